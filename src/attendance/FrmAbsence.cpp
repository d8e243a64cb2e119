/*
 * Runs the daily absence page: a day bar chooses the date and the code to mark with, and a grid
 * shows one row per pupil still in the current class, with one column per period of the day. Marks
 * come from the mouse, the keyboard, the forwarded main-window keys or the popup menu, and `mark`
 * writes them into the pupil's absence register through `SetAbsences`. After each mark the row,
 * the recap list and the cell detail panel are refreshed. `FCells` mirrors each period cell's type
 * and justification so that the grid can colour it and the menu and detail panel can find its
 * justification. A class change loads the registers of the whole class for the school year; they
 * are freed when the class changes or the page closes. Print replies are routed to the recap, the
 * letter, the monthly register or a stored letter template.
 */
#include "attendance/FrmAbsence.h"

#include "attendance/AbsenceDetailText.h"
#include "attendance/AbsenceLetterDocument.h"
#include "attendance/AbsenceRecapDocument.h"
#include "attendance/AbsenceRecapText.h"
#include "attendance/AttendanceRegisterDocument.h"
#include "attendance/FrmDetailJustificatif.h"
#include "attendance/FrmInfoAbsence.h"
#include "attendance/LongDateEdit.h"
#include "core/Clock.h"
#include "core/DateParts.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/FrenchCollation.h"
#include "core/GlobalParams.h"
#include "core/Holidays.h"
#include "core/Messages.h"
#include "core/PrintProtocol.h"
#include "documents/FrmApercu.h"
#include "documents/LetterLog.h"
#include "documents/LetterTemplate.h"
#include "model/AbsenceCounting.h"
#include "model/AbsenceRegisters.h"
#include "model/Absences.h"
#include "model/Classe.h"
#include "model/Documents.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/ModeleJustificatifs.h"
#include "model/Utilisateurs.h"
#include "widgets/HtmlList.h"
#include "widgets/HyperGrid.h"
#include "widgets/WindowsColor.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Windows virtual-key codes of the keys the main window passes on.
enum VirtualKey : int {
    VkDelete = 46,
    Vk0 = 48,
    Vk9 = 57,
    VkNumpad0 = 96,
    VkNumpad9 = 105,
    VkMultiply = 106,
    VkAdd = 107,
    VkSubtract = 109,
    VkDivide = 111,
};

constexpr int PupilColumnWidth = 150;
constexpr int PeriodColumnWidth = 21;
// Heights of the recap panel when open and when folded; `SpeedButton1Click` tells the two states
// apart by comparing the panel's current height with the folded one.
constexpr int RecapHeight = 90;
constexpr int RecapFoldedHeight = 27;

void Colour(QWidget* widget, int windowsColour)
{
    // Without auto-fill the palette's Window colour would not be painted behind the widget.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, WindowsColor(windowsColour));
    widget->setPalette(palette);
}

QLabel* Title(const QString& caption, QWidget* parent)
{
    auto* title = new QLabel(caption, parent);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    return title;
}

// The pictures the lists of the page may name.
QPixmap BlueBar()
{
    QPixmap bar(140, 3);
    bar.fill(QColor(0x40, 0x40, 0xFF));
    return bar;
}

QPixmap UserPicture()
{
    // A small person figure: a circle for the head, and a chord spanning 0 to 180 degrees (Qt
    // counts in sixteenths of a degree, hence 180 * 16), which gives the upper half-disc for the
    // shoulders.
    QPixmap picture(12, 12);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x40, 0x40, 0xFF));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(3.5, 0.5, 5, 5));
    painter.drawChord(QRectF(1, 6, 10, 10), 0, 180 * 16);
    return picture;
}

QPixmap NotePicture()
{
    QPixmap picture(12, 12);
    picture.fill(QColor(0xFF, 0xF0, 0x80));
    QPainter painter(&picture);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    // With the default one-pixel pen, the rectangle from 0 to 11 outlines the edge of the 12-pixel
    // square.
    painter.drawRect(0, 0, 11, 11);
    return picture;
}

// A pupil's row title, as the tree names him.
QString RowText(const TEleve& eleve)
{
    // Surname, a space, then first name; `shownEleves` sorts by this text and `rowsMatch` compares
    // it, so a renamed pupil makes the grid rebuild.
    return eleve.NOM + u' ' + eleve.PRENOM;
}

// The page's lists: a small font, and the pictures their texts may name.
void PrepareList(THtmlList* list)
{
    QFont font = list->font();
    font.setPointSize(8);
    list->setFont(font);
    // Texts set into these lists name the pictures by these keys.
    list->AddPicture(QStringLiteral("BlueBar"), BlueBar());
    list->AddPicture(QStringLiteral("User"), UserPicture());
    list->AddPicture(QStringLiteral("Note"), NotePicture());
}

}  // namespace

TFrmAbsence::TFrmAbsence(QWidget* parent)
    : TOrvoForm(parent)
{
    setObjectName(QStringLiteral("FrmAbsence"));
    DeclareMessages(
        {WM_ORVO_CLASSE_CHANGED, WM_ORVO_ELEVE_CHANGED, WM_ORVO_KEY, WM_ORVO_PRINT, WM_ORVO_PRINT_REPLY});
    TranslateWhenShown();
    // `mark` and `btnDetailJustificatif2Click` run their dialogs only through these callables, so
    // replacing them changes how the dialogs get answered.
    ExecInfoAbsence = [](TFrmInfoAbsence& dialog) { return dialog.exec(); };
    ExecDetailJustificatif = [](TFrmDetailJustificatif& dialog) { return dialog.exec(); };
    buildLayout();
    // FormCreate: today, no class.
    SetDateJour(CurrentClock().Today());
    PanTop->hide();
    Panel2->hide();
}

TFrmAbsence::~TFrmAbsence()
{
    freeClassRegisters();
}

void TFrmAbsence::buildLayout()
{
    Colour(this, 15983834);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PanTop = new QWidget(this);
    PanTop->setObjectName(QStringLiteral("PanTop"));
    PanTop->setFixedHeight(30);
    Colour(PanTop, 16767935);
    auto* top = new QHBoxLayout(PanTop);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    PanLeft = new QWidget(PanTop);
    PanLeft->setObjectName(QStringLiteral("PanLeft"));
    // 233 pixels, or more when the language's longest date needs it.
    PanLeft->setMinimumWidth(233);
    PanLeft->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* left = new QHBoxLayout(PanLeft);
    left->setContentsMargins(4, 2, 4, 2);
    left->setSpacing(2);
    dtDateJour = new TLongDateEdit(PanLeft);
    dtDateJour->setObjectName(QStringLiteral("dtDateJour"));
    btnMoins = new QToolButton(PanLeft);
    btnMoins->setObjectName(QStringLiteral("btnMoins"));
    btnMoins->setArrowType(Qt::LeftArrow);
    btnMoins->setToolTip(QStringLiteral("- 1 jour"));
    btnPlus = new QToolButton(PanLeft);
    btnPlus->setObjectName(QStringLiteral("btnPlus"));
    btnPlus->setArrowType(Qt::RightArrow);
    btnPlus->setToolTip(QStringLiteral("+ 1 jour"));
    left->addWidget(btnMoins);
    left->addWidget(dtDateJour, 1);
    left->addWidget(btnPlus);
    ScrollBox1 = new QScrollArea(PanTop);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The code area has no layout: `createCodeButtons` places each button by geometry and sizes
    // the area itself.
    auto* codes = new QWidget;
    Colour(codes, 16767935);
    ScrollBox1->setWidget(codes);
    top->addWidget(PanLeft);
    top->addWidget(ScrollBox1, 1);
    connect(btnMoins, &QToolButton::clicked, this, &TFrmAbsence::btnMoinsClick);
    connect(btnPlus, &QToolButton::clicked, this, &TFrmAbsence::btnPlusClick);
    connect(dtDateJour, &QDateEdit::dateChanged, this, &TFrmAbsence::dtDateJourChange);
    // Moving the mouse over the day bar activates the page, so that it gets
    // the keys.
    PanLeft->setMouseTracking(true);
    ScrollBox1->setMouseTracking(true);
    PanLeft->installEventFilter(this);
    ScrollBox1->installEventFilter(this);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* work = new QHBoxLayout(Panel2);
    work->setContentsMargins(0, 0, 0, 0);
    work->setSpacing(0);
    FViews = new QStackedWidget(Panel2);
    GrdAbsence = new THyperGrid(FViews);
    GrdAbsence->setObjectName(QStringLiteral("GrdAbsence"));
    GrdAbsence->setFont(QFont(QStringLiteral("Tahoma")));
    GrdAbsence->SetSelectionColors(WindowsColor(13434879), Qt::black);
    GrdAbsence->setContextMenuPolicy(Qt::CustomContextMenu);
    GrdAbsence->installEventFilter(this);
    GrdAbsence->viewport()->installEventFilter(this);
    GrdAbsence->OnSelectCell
        = [this](int col, int row, bool& canSelect) { GrdAbsenceSelectCell(col, row, canSelect); };
    GrdAbsence->OnChangeCellAttributes = [this](int col, int row, TGridCellAttributes& attributes) {
        // Only the period cells of pupil rows are styled; the pupil column and the title row keep
        // their column colours.
        if (col < 1 || row < 1 || col > heures())
            return;
        attributes.Bold = true;
        // `FCells` can be smaller than the grid, for instance while `buildGrid` adds columns and
        // rows before it assigns `FCells`, so an uncovered cell counts as empty.
        const TCellState* state
            = row < int(FCells.size()) && col < int(FCells[row].size()) ? &FCells[row][col] : nullptr;
        // A justification wins over the plain type: its model's colour is used, and a justified
        // late arrival also gets a background.
        if (state && state->Justificatif) {
            if (state->Justificatif->Modele)
                attributes.FontColor = WindowsColor(state->Justificatif->Modele->COULEUR);
            if (state->TypeAbsence == taRetard)
                attributes.Background = WindowsColor(16764153);
        } else if (state && state->TypeAbsence == taAbsent) {
            attributes.FontColor = WindowsColor(255);
        } else if (state && state->TypeAbsence == taRetard) {
            attributes.FontColor = WindowsColor(128);
        }
        // Applied last, so on a holiday the whole period area takes this background whatever was
        // set above.
        if (IsConge(DateJour()))
            attributes.Background = WindowsColor(16053492);
    };
    connect(GrdAbsence, &THyperGrid::MouseDown, this, &TFrmAbsence::GrdAbsenceMouseDown);
    connect(GrdAbsence, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        // The menu texts and visible items are recomputed for the current code and cell just
        // before each showing.
        popPeriodePopup();
        popPeriode->exec(GrdAbsence->viewport()->mapToGlobal(point));
    });
    HtmLstDetail = new THtmlList(FViews);
    HtmLstDetail->setObjectName(QStringLiteral("HtmLstDetail"));
    PrepareList(HtmLstDetail);
    connect(HtmLstDetail, &THtmlList::AnchorClicked, this, &TFrmAbsence::HtmLstDetailAnchorClick);
    FViews->addWidget(GrdAbsence);
    FViews->addWidget(HtmLstDetail);

    PanInfo = new QWidget(Panel2);
    PanInfo->setObjectName(QStringLiteral("PanInfo"));
    PanInfo->setFixedWidth(160);
    auto* info = new QVBoxLayout(PanInfo);
    info->setContentsMargins(0, 0, 0, 0);
    info->setSpacing(0);
    PanRecapitulatif = new QWidget(PanInfo);
    PanRecapitulatif->setObjectName(QStringLiteral("PanRecapitulatif"));
    PanRecapitulatif->setFixedHeight(RecapHeight);
    auto* recap = new QVBoxLayout(PanRecapitulatif);
    recap->setContentsMargins(0, 0, 0, 0);
    recap->setSpacing(0);
    recap->addWidget(Title(QStringLiteral("  Récapitulatif"), PanRecapitulatif));
    HtmLstRecap = new THtmlList(PanRecapitulatif);
    HtmLstRecap->setObjectName(QStringLiteral("HtmLstRecap"));
    PrepareList(HtmLstRecap);
    recap->addWidget(HtmLstRecap, 1);
    PanDetail = new QWidget(PanInfo);
    PanDetail->setObjectName(QStringLiteral("PanDetail"));
    auto* detail = new QVBoxLayout(PanDetail);
    detail->setContentsMargins(0, 0, 0, 0);
    detail->setSpacing(0);
    auto* detailTitle = new QHBoxLayout;
    detailTitle->addWidget(Title(QStringLiteral("  Détail"), PanDetail), 1);
    SpeedButton1 = new QToolButton(PanDetail);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("^"));
    SpeedButton1->setAutoRaise(true);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmAbsence::SpeedButton1Click);
    detailTitle->addWidget(SpeedButton1);
    detail->addLayout(detailTitle);
    HtmlLstJustif = new THtmlList(PanDetail);
    HtmlLstJustif->setObjectName(QStringLiteral("HtmlLstJustif"));
    PrepareList(HtmlLstJustif);
    // The panel is narrow: remarks go on over as many lines as they need.
    HtmlLstJustif->SetWordWrap(true);
    detail->addWidget(HtmlLstJustif, 1);
    // The detail panel appears only when a cell or a day in the detail list has justifications to
    // show.
    PanDetail->hide();
    info->addWidget(PanRecapitulatif);
    info->addWidget(PanDetail, 1);
    info->addStretch(0);
    work->addWidget(FViews, 1);
    work->addWidget(PanInfo);

    TabVue = new QTabBar(this);
    TabVue->setObjectName(QStringLiteral("TabVue"));
    TabVue->setShape(QTabBar::RoundedSouth);
    TabVue->addTab(QStringLiteral("Aperçu Quotidien"));
    TabVue->addTab(QStringLiteral("Détail des absences"));
    connect(TabVue, &QTabBar::currentChanged, this, &TFrmAbsence::TabVueClick);

    layout->addWidget(PanTop);
    layout->addWidget(Panel2, 1);
    // Keeps the tabs at the bottom while the working area is hidden.
    layout->addStretch(0);
    layout->addWidget(TabVue);

    popPeriode = new QMenu(this);
    popPeriode->setObjectName(QStringLiteral("popPeriode"));
    // Every action except the justification editor marks the current pupil on `DateJour`, with the
    // code that is down.
    Matin1 = popPeriode->addAction(QStringLiteral("&Matin"), this, &TFrmAbsence::Matin1Click);
    ApresMidi1 = popPeriode->addAction(QStringLiteral("&Apres Midi"), this, &TFrmAbsence::ApresMidi1Click);
    Journe1 = popPeriode->addAction(QStringLiteral("&Journée"), this, &TFrmAbsence::Journe1Click);
    duau1 = popPeriode->addAction(QStringLiteral("&Du ... au ..."), this, &TFrmAbsence::duau1Click);
    N1 = popPeriode->addSeparator();
    Modifierlejustificatif1 = popPeriode->addAction(
        QStringLiteral("Modifier le justificatif"), this, &TFrmAbsence::Modifierlejustificatif1Click);
    Matin1->setObjectName(QStringLiteral("Matin1"));
    ApresMidi1->setObjectName(QStringLiteral("ApresMidi1"));
    Journe1->setObjectName(QStringLiteral("Journe1"));
    duau1->setObjectName(QStringLiteral("duau1"));
    N1->setObjectName(QStringLiteral("N1"));
    Modifierlejustificatif1->setObjectName(QStringLiteral("Modifierlejustificatif1"));
}

// --- State ------------------------------------------------------------------

TDateTime TFrmAbsence::DateJour() const
{
    // The date edit is the only store of the page's day; every mark and refill reads it here.
    return DateTimeFromQDate(dtDateJour->date());
}

void TFrmAbsence::SetDateJour(TDateTime date)
{
    dtDateJour->setDate(CalendarDate(date));
}

QToolButton* TFrmAbsence::CodeButton(int index) const
{
    // An index outside the created buttons gives nullptr rather than failing.
    return index >= 0 && index < CodeButtonCount() ? FCodes[index].Button : nullptr;
}

QStringList TFrmAbsence::CodeLetters() const
{
    QStringList letters;
    for (const TCode& code : FCodes)
        letters.append(code.Letter);
    return letters;
}

QString TFrmAbsence::DownLetter() const
{
    const TCode* code = downCode();
    return code ? code->Letter : QString();
}

TJustificatifAbsence* TFrmAbsence::CellJustificatif(int col, int row) const
{
    // Row 0 and column 0 are the fixed titles. The bounds come from `FCells`, so a cell beyond the
    // built state has no justification.
    if (row < 1 || row >= int(FCells.size()) || col < 1 || col >= int(FCells[row].size()))
        return nullptr;
    return FCells[row][col].Justificatif;
}

int TFrmAbsence::heures() const
{
    // Keeps the period count between 0 and `TPeriodSet::MaxPeriod`; a negative setting gives a
    // grid with no period columns.
    return std::clamp(GlobalParams.HeuresParJour, 0, TPeriodSet::MaxPeriod);
}

TDateTime TFrmAbsence::yearStart() const
{
    // 0 without a school; `buildGrid` loads registers only when `FEcole` is set.
    return FEcole ? FEcole->SchoolYearStart() : 0;
}

TDateTime TFrmAbsence::yearEnd() const
{
    return FEcole ? FEcole->SchoolYearEnd() : 0;
}

TEleve* TFrmAbsence::rowEleve(int row) const
{
    if (row < 1 || row >= GrdAbsence->RowCount())
        return nullptr;
    // `buildGrid` stores each pupil as the object of his column-0 cell, so row numbers map back to
    // pupils here.
    return static_cast<TEleve*>(GrdAbsence->CellObject(0, row));
}

int TFrmAbsence::rowOf(const TEleve* eleve) const
{
    // Linear scan over the pupil rows; -1 when the pupil has no row, for instance a pupil who left
    // or a grid never built in consultation.
    for (int row = 1; row < GrdAbsence->RowCount(); ++row) {
        if (GrdAbsence->CellObject(0, row) == eleve)
            return row;
    }
    return -1;
}

// --- Showing ----------------------------------------------------------------

void TFrmAbsence::showEvent(QShowEvent* event)
{
    TOrvoForm::showEvent(event);
    // Only shows the application itself asks for run the setup; window-system shows, such as
    // restoring, do not.
    if (!event->spontaneous())
        FormShow();
}

void TFrmAbsence::FormShow()
{
    // The printable titles are listed once, on the first show.
    if (FReports.isEmpty())
        FillPrintableDocuments();
    if (!FEcole)
        FEcole = CurrentEcole;
    if (!FEcole) {
        Dialogs().messageBox(QStringLiteral("ATTENTION: Structure TEcole non initialisée !"));
        // Returning here leaves the code buttons unmade, so the next show tries again.
        return;
    }
    // The code buttons depend on the loaded justification models, so they are created on the first
    // show that has a school, and only once.
    if (FCodes.empty())
        createCodeButtons();
}

void TFrmAbsence::createCodeButtons()
{
    FCodeGroup = new QButtonGroup(this);
    // Exclusive, so exactly one code is down at a time; `downCode` looks for it.
    FCodeGroup->setExclusive(true);
    QWidget* area = ScrollBox1->widget();
    auto add
        = [&](const QString& letter, int colour, const QString& hint, int type, TModeleJustificatif* kind) {
              auto* button = new QToolButton(area);
              button->setObjectName(QStringLiteral("btnCode%1").arg(FCodes.size()));
              button->setCheckable(true);
              button->setText(letter);
              button->setToolTip(hint);
              // Buttons sit 23 pixels apart, starting 4 pixels in: the third button (index 2) goes
              // at x = 50.
              button->setGeometry(4 + 23 * int(FCodes.size()), 4, 20, 20);
              QFont font = button->font();
              font.setBold(true);
              button->setFont(font);
              QPalette palette = button->palette();
              palette.setColor(QPalette::ButtonText, WindowsColor(colour));
              button->setPalette(palette);
              button->show();
              FCodeGroup->addButton(button);
              FCodes.push_back({letter, type, kind, button});
          };
    // The plain absence and late codes come first and carry no model; each justification model
    // then adds a button of its own letter and colour, typed as an absence.
    add(QStringLiteral("O"), 255, QStringLiteral("Absent"), taAbsent, nullptr);
    add(QStringLiteral("R"), 128, QStringLiteral("Retard"), taRetard, nullptr);
    if (TModeleJustificatifs* kinds = GlobalParams.ModeleJustificatifs) {
        for (int i = 0; i < kinds->Total(); ++i) {
            TModeleJustificatif* kind = kinds->GetItem(i);
            add(kind->CODE_JUSTIF, kind->COULEUR, kind->LIBELLE, taAbsent, kind);
        }
    }
    // The first button is pressed so that `downCode` finds a code as soon as the buttons exist.
    FCodes.front().Button->setChecked(true);
    // Wide enough for every button: with five codes, 4 + 23 * 5 = 119 pixels.
    area->resize(4 + 23 * int(FCodes.size()), 28);
}

const TFrmAbsence::TCode* TFrmAbsence::downCode() const
{
    for (const TCode& code : FCodes) {
        if (code.Button->isChecked())
            return &code;
    }
    return nullptr;
}

void TFrmAbsence::pressCode(const QString& letter)
{
    // A letter that matches no code changes nothing.
    for (const TCode& code : FCodes) {
        if (code.Letter == letter) {
            code.Button->setChecked(true);
            return;
        }
    }
}

void TFrmAbsence::Setup(TEcole* ecole, bool consultation)
{
    FEcole = ecole;
    FConsultation = consultation;
    // In normal mode only the school and the flag are stored; consultation also hides the day bar,
    // the tabs and the recap.
    if (!consultation)
        return;
    PanTop->hide();
    // Changing the tab index emits `currentChanged`, so `TabVueClick` switches to the detail list.
    TabVue->setCurrentIndex(1);
    TabVue->hide();
    PanRecapitulatif->hide();
}

void TFrmAbsence::WMClasseChanged()
{
    TClasse* classe = CurrentClasse;
    if (!classe)
        return;
    // The selected pupil and every list are reset before the grid is reconsidered.
    FEleve = nullptr;
    hideCellDetail();
    HtmLstRecap->Clear();
    HtmLstDetail->Clear();
    // The day bar stays hidden while the page only consults.
    PanTop->setVisible(!FConsultation);
    Panel2->show();
    // The same class keeps its loaded registers; the grid is rebuilt only when its rows no longer
    // match the pupils.
    if (classe == FClasse) {
        // A pupil enrolled, moved in or renamed since the grid was built
        // takes his place in it; the registers already read are kept.
        if (!FConsultation && !rowsMatch(shownEleves()))
            buildGrid();
        return;
    }
    // The previous class's registers are freed before the new class is taken, so that only one
    // class is held at a time.
    freeClassRegisters();
    if (!FEcole)
        FEcole = classe->Owner();
    FClasse = classe;
    // In consultation no grid is built; the page works only through the detail list.
    if (!FConsultation)
        buildGrid();
}

void TFrmAbsence::buildGrid()
{
    const int periods = heures();
    GrdAbsence->Clear();
    FCells.clear();
    // One fixed title row and one fixed pupil column, so grid column p is period p and grid row r
    // is the r-th pupil.
    GrdAbsence->SetFixedRows(1);
    GrdAbsence->SetFixedCols(1);
    // A fresh grid has had no press inside its marking area yet, so a stray double-click does not
    // mark.
    FInsideGrid = false;
    TGridColumn pupils;
    pupils.Name = QStringLiteral("Eleve");
    pupils.Title = FClasse->Key;
    pupils.Width = PupilColumnWidth;
    pupils.ReadOnly = true;
    pupils.Alignment = Qt::AlignCenter;
    pupils.Color = WindowsColor(16707310);
    pupils.TitleColor = WindowsColor(16764108);
    GrdAbsence->AddColumn(pupils);
    // Columns are named P1, P2 and so on, and titled with their period number.
    for (int p = 1; p <= periods; ++p) {
        TGridColumn period;
        period.Name = QStringLiteral("P%1").arg(p);
        period.Title = QString::number(p);
        period.Width = PeriodColumnWidth;
        period.ReadOnly = true;
        period.Alignment = Qt::AlignCenter;
        period.TitleColor = WindowsColor(16764108);
        GrdAbsence->AddColumn(period);
    }
    GrdAbsence->AddRow();
    GrdAbsence->SetCell(0, 0, FClasse->Key);

    const QList<TEleve*> eleves = shownEleves();
    // The registers of the whole class over the school year at once, so that
    // stepping through the days reads nothing more.
    if (FEcole)
        TEleve::LoadAbsences(eleves, yearStart(), yearEnd());
    // One more row and column than the pupils and periods, so that `FCells` is indexed by grid
    // coordinates: 20 pupils and 8 periods give 21 by 9 states.
    FCells.assign(eleves.size() + 1, std::vector<TCellState>(periods + 1));
    const TDateTime date = DateJour();
    for (TEleve* eleve : std::as_const(eleves)) {
        const int row = GrdAbsence->AddRow();
        GrdAbsence->SetCell(0, row, RowText(*eleve));
        GrdAbsence->SetCellObject(0, row, eleve);
        fillRow(row, date);
    }
    // The focus starts on the first period of the first pupil.
    GrdAbsence->FocusCell(1, 1);
    HtmLstRecap->Clear();
}

QList<TEleve*> TFrmAbsence::shownEleves() const
{
    QList<TEleve*> eleves;
    if (!FClasse)
        return eleves;
    for (int i = 0; i < FClasse->EleveCount(); ++i) {
        TEleve* eleve = FClasse->GetEleve(i);
        // Pupils who left get no row here, although the monthly register still lists them.
        if (!eleve->IsSorti())
            eleves.append(eleve);
    }
    // The class lists its pupils by surname, then first name; the rows
    // follow the tree's order, which sorts the whole names.
    std::stable_sort(eleves.begin(), eleves.end(),
        [](const TEleve* a, const TEleve* b) { return FrenchLess(RowText(*a), RowText(*b)); });
    return eleves;
}

bool TFrmAbsence::rowsMatch(const QList<TEleve*>& eleves) const
{
    // The grid has one title row above the pupils, so 25 pupils need 26 rows.
    if (GrdAbsence->RowCount() != eleves.size() + 1)
        return false;
    for (int row = 1; row < GrdAbsence->RowCount(); ++row) {
        const TEleve* eleve = eleves.at(row - 1);
        // The pupil object and the row text are both compared, so a moved pupil or a renamed pupil
        // makes the rows differ.
        if (rowEleve(row) != eleve || GrdAbsence->Cell(0, row) != RowText(*eleve))
            return false;
    }
    return true;
}

void TFrmAbsence::WMEleveChanged()
{
    FEleve = nullptr;
    TEleve* eleve = CurrentEleve;
    if (!eleve)
        return;
    // The class handler resets `FEleve`, so the pupil is stored only after this dispatch.
    Dispatch(WM_ORVO_CLASSE_CHANGED);
    FEleve = eleve;
    const int row = rowOf(eleve);
    // Focus moves only when the pupil has a row; the current column is kept, but never the pupil
    // column.
    if (row > 0) {
        const int col = std::max(GrdAbsence->Col(), 1);
        GrdAbsence->FocusCell(col, row);
        refreshCurrentCell();
    }
    fillRecap(eleve);
    if (TabVue->currentIndex() == 1)
        fillDetailView();
    Panel2->show();
    PanTop->setVisible(!FConsultation);
}

void TFrmAbsence::freeClassRegisters()
{
    if (!FClasse)
        return;
    // Every pupil of the class is freed, including those who left and had no row.
    for (int i = 0; i < FClasse->EleveCount(); ++i)
        FClasse->GetEleve(i)->FreeAbsences();
    // Clearing `FClasse` makes the next class message rebuild, even for the same class.
    FClasse = nullptr;
    FEleve = nullptr;
}

void TFrmAbsence::closeEvent(QCloseEvent* event)
{
    // Registers are freed when the page closes, as well as in the destructor.
    freeClassRegisters();
    TOrvoForm::closeEvent(event);
}

// --- The grid ---------------------------------------------------------------

void TFrmAbsence::clearPeriodCells()
{
    for (int row = 1; row < GrdAbsence->RowCount(); ++row) {
        // Texts are emptied and every `FCells` state is reset, so the colours and the menu see
        // empty cells too.
        for (int col = 1; col <= heures(); ++col)
            GrdAbsence->SetCell(col, row, QString());
    }
    for (auto& cells : FCells)
        std::fill(cells.begin(), cells.end(), TCellState{});
}

void TFrmAbsence::fillRow(int row, TDateTime date)
{
    TEleve* eleve = rowEleve(row);
    if (!eleve || row >= int(FCells.size()))
        return;
    const TJourAbsence* jour = eleve->Absences()->GetJour(date);
    // A day with no record leaves the row untouched; `fillAllRows` clears every cell first so that
    // no older day shows through.
    if (!jour)
        return;
    for (int p = 1; p < int(FCells[row].size()); ++p) {
        const THeureAbsence* period = jour->GetHeure(p);
        TCellState state;
        QString text;
        if (period) {
            // A justified period shows its model's code, or nothing if it has no model; otherwise
            // "O" for absent, "R" for late, and an empty text for other types.
            state = {period->TypeAbsence, period->Justificatif};
            if (period->Justificatif)
                text = period->Justificatif->Modele ? period->Justificatif->Modele->CODE_JUSTIF : QString();
            else if (period->TypeAbsence == taAbsent)
                text = QStringLiteral("O");
            else if (period->TypeAbsence == taRetard)
                text = QStringLiteral("R");
        }
        FCells[row][p] = state;
        GrdAbsence->SetCell(p, row, text);
    }
}

void TFrmAbsence::fillAllRows()
{
    // Clearing must come first, because `fillRow` skips pupils without a record on the day.
    clearPeriodCells();
    const TDateTime date = DateJour();
    for (int row = 1; row < GrdAbsence->RowCount(); ++row)
        fillRow(row, date);
    refreshCurrentCell();
}

void TFrmAbsence::refreshCurrentCell()
{
    GrdAbsence->viewport()->update();
    // The cell detail belongs only to the grid view; the detail list manages the panel itself.
    if (FViews->currentWidget() == GrdAbsence)
        showCellDetail(GrdAbsence->Col(), GrdAbsence->Row());
}

void TFrmAbsence::GrdAbsenceSelectCell(int col, int row, bool& canSelect)
{
    // The pupil column and the title row cannot be selected; a period cell shows its justification
    // as it is selected.
    canSelect = col >= 1 && col <= heures() && row >= 1;
    if (canSelect)
        showCellDetail(col, row);
}

void TFrmAbsence::showCellDetail(int col, int row)
{
    const TJustificatifAbsence* justificatif = CellJustificatif(col, row);
    // The panel opens only with a chosen pupil, on the daily tab, for a justified cell; anything
    // else closes it.
    if (!FEleve || TabVue->currentIndex() != 0 || !justificatif) {
        hideCellDetail();
        return;
    }
    HtmlLstJustif->SetItems(JustificatifPanelItems(*justificatif));
    PanDetail->show();
}

void TFrmAbsence::hideCellDetail()
{
    PanDetail->hide();
    HtmlLstJustif->Clear();
}

void TFrmAbsence::GrdAbsenceMouseDown(QMouseEvent* event, int col, int row)
{
    Q_UNUSED(col);
    // The marking area: the period cells of the pupil rows, and a margin
    // of 10 pixels right of the last column.
    int width = 0;
    // Total width of the period columns and total height of the pupil rows, summed from their
    // current sizes.
    for (int c = 1; c < GrdAbsence->ColCount(); ++c)
        width += GrdAbsence->ColWidth(c);
    int height = 0;
    for (int r = 1; r < GrdAbsence->RowCount(); ++r)
        height += GrdAbsence->RowHeight(r);
    const QPoint point = event->position().toPoint();
    // Remembered for the double-click: a press on the title row or below the last pupil does not
    // mark.
    FInsideGrid = row != 0 && point.x() < width + 10 && point.y() < height;
    if (FInsideGrid && event->button() == Qt::RightButton) {
        // `indexAt` gives view coordinates without the fixed row and column, so the fixed counts
        // are added to reach grid coordinates before a right-click selects the cell.
        const QModelIndex index = GrdAbsence->indexAt(point);
        if (index.isValid())
            GrdAbsence->SelectCell(
                index.column() + GrdAbsence->FixedCols(), index.row() + GrdAbsence->FixedRows());
    }
}

void TFrmAbsence::GrdAbsenceDblClick()
{
    const int col = GrdAbsence->Col();
    // A double-click marks only the single period under the cursor, and only after a press inside
    // the marking area.
    if (FInsideGrid && col >= 1 && col <= heures())
        mark(hsPeriod, col, DateJour(), DateJour());
}

void TFrmAbsence::selectRowPupil()
{
    TEleve* eleve = rowEleve(GrdAbsence->Row());
    if (!eleve)
        return;
    // The whole application learns the current pupil from the grid row.
    CurrentEleve = eleve;
    BroadcastMessage(WM_ORVO_ELEVE_CHANGED);
}

bool TFrmAbsence::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == PanLeft || watched == ScrollBox1) && event->type() == QEvent::MouseMove) {
        // The page is activated on mouse movement only when it is not already active.
        if (!isActiveWindow())
            activateWindow();
    } else if (watched == GrdAbsence->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            // Releasing a mouse button on the grid makes that row's pupil the current one.
            selectRowPupil();
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            // Its first press made the cell current.
            GrdAbsenceDblClick();
        }
    } else if (watched == GrdAbsence) {
        if (event->type() == QEvent::KeyPress) {
            // The code letters typed on the grid press their button.
            const QString typed = static_cast<QKeyEvent*>(event)->text().toUpper();
            // Letter codes typed on the grid are consumed; digits and other keys go on to the
            // grid.
            if (!typed.isEmpty() && typed.at(0).isLetter() && CodeLetters().contains(typed)) {
                pressCode(typed);
                return true;
            }
        } else if (event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Auto-repeated arrows are ignored, so holding a key down broadcasts one pupil change
            // when the key is let go rather than one per row passed.
            if ((key == Qt::Key_Up || key == Qt::Key_Down) && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
                selectRowPupil();
        }
    }
    return TOrvoForm::eventFilter(watched, event);
}

void TFrmAbsence::keyPressEvent(QKeyEvent* event)
{
    // FormKeyPress: a typed code letter presses its button.
    const QString typed = event->text().toUpper();
    // Unlike the grid filter there is no letter test here: any typed text equal to a code letter
    // presses that code.
    if (!typed.isEmpty() && CodeLetters().contains(typed)) {
        pressCode(typed);
        return;
    }
    TOrvoForm::keyPressEvent(event);
}

void TFrmAbsence::WMKey(int key)
{
    // A consulting page takes no key from the main window.
    if (FConsultation)
        return;
    const TDateTime date = DateJour();
    if (key == VkDelete) {
        clearCurrentPeriod();
    } else if (key == Vk0 || key == VkNumpad0) {
        // 0 on either keyboard row marks the whole day.
        mark(hsDay, 0, date, date);
    } else if ((key > Vk0 && key <= Vk9) || (key > VkNumpad0 && key <= VkNumpad9)) {
        // The period is the digit itself: the virtual key 51 gives 51 - 48 = 3, and the numpad key
        // 99 gives 99 - 96 = 3. A period beyond the day's count is ignored.
        const int heure = key - (key >= VkNumpad0 ? VkNumpad0 : Vk0);
        if (heure <= heures())
            mark(hsPeriod, heure, date, date);
    } else if (key == VkDivide) {
        mark(hsMorning, 0, date, date);
    } else if (key == VkMultiply) {
        mark(hsAfternoon, 0, date, date);
    } else if (key == VkAdd) {
        btnPlusClick();
    } else if (key == VkSubtract) {
        btnMoinsClick();
    } else if (key > 0 && key <= 0xFFFF) {
        // Any other key code is taken as a character and presses the code of that letter, if there
        // is one.
        pressCode(QString(QChar(key)));
    }
}

// --- The day bar ------------------------------------------------------------

void TFrmAbsence::btnMoinsClick()
{
    TDateTime date = DateJour() - 1;
    // Stepping back onto a Sunday skips to Friday: Monday minus 1 is Sunday, minus 2 more is
    // Friday.
    if (CalendarDate(date).dayOfWeek() == Qt::Sunday)
        date -= 2;
    SetDateJour(date);
}

void TFrmAbsence::btnPlusClick()
{
    TDateTime date = DateJour() + 1;
    // Stepping forward onto a Saturday skips to Monday: Friday plus 1 is Saturday, plus 2 more is
    // Monday.
    if (CalendarDate(date).dayOfWeek() == Qt::Saturday)
        date += 2;
    SetDateJour(date);
}

void TFrmAbsence::dtDateJourChange()
{
    // Changing the day only rereads the loaded registers; nothing is filled without a class or in
    // consultation.
    if (FClasse && !FConsultation)
        fillAllRows();
}

// --- Marking ----------------------------------------------------------------

void TFrmAbsence::popPeriodePopup()
{
    const TCode* code = downCode();
    // The menu is worded with the chosen model's label, or "Absent" for the two plain codes.
    const QString prefix = code && code->Kind ? code->Kind->LIBELLE : QStringLiteral("Absent");
    Matin1->setText(prefix + QStringLiteral(" le matin"));
    ApresMidi1->setText(prefix + QStringLiteral(" l'après midi"));
    Journe1->setText(prefix + QStringLiteral(" la journée"));
    duau1->setText(prefix + QStringLiteral(" du .. au .."));
    // Editing a justification is offered only when the current cell has one.
    const bool justified = CellJustificatif(GrdAbsence->Col(), GrdAbsence->Row()) != nullptr;
    N1->setVisible(justified);
    Modifierlejustificatif1->setVisible(justified);
}

void TFrmAbsence::Matin1Click()
{
    mark(hsMorning, 0, DateJour(), DateJour());
}

void TFrmAbsence::ApresMidi1Click()
{
    mark(hsAfternoon, 0, DateJour(), DateJour());
}

void TFrmAbsence::Journe1Click()
{
    mark(hsDay, 0, DateJour(), DateJour());
}

void TFrmAbsence::duau1Click()
{
    // The later end only makes `mark` see a range and open the dialog; the dates actually marked
    // are the ones the user enters there.
    mark(hsDay, 0, DateJour(), DateJour() + 1);
}

void TFrmAbsence::mark(int selector, int heure, TDateTime first, TDateTime last)
{
    const int row = GrdAbsence->Row();
    TEleve* eleve = rowEleve(row);
    const TCode* code = downCode();
    // Nothing is marked without a pupil row or a code that is down.
    if (!eleve || !code)
        return;
    TModeleJustificatif* kind = code->Kind;
    const bool information = kind && kind->TYPE_JUSTIF == TModeleJustificatif::Information;
    // An information model marks with `taNone`, any other model as absent, and a plain code with
    // its own type.
    int type = kind ? (information ? taNone : taAbsent) : code->TypeAbsence;
    TAbsences* absences = eleve->Absences();
    TJustificatifAbsence* justificatif = nullptr;
    const bool range = last > first;
    // The dialog opens for a date range or a justification code; a plain single-day mark writes at
    // once.
    if (range || kind) {
        TFrmInfoAbsence dialog(this);
        dialog.Setup(
            range, kind != nullptr, QString(), DateJour(), absences, kind != nullptr, kind && !information);
        if (ExecInfoAbsence(dialog) != QDialog::Accepted)
            return;
        if (range) {
            first = dialog.Date1();
            last = dialog.Date2();
        }
        justificatif = dialog.Justificatif();
        // A new justification is made only when the dialog returned none; it records the logged
        // user and, when the model asks for a number and a user is logged, takes the user's next
        // counter.
        if (!justificatif && kind) {
            auto* made = new TJustificatifAbsence;
            made->Modele = kind;
            made->USER_CODE = LoggedUtilisateur ? LoggedUtilisateur->CODE_UTILISATEUR : QString();
            if (kind->GET_NUMERO && LoggedUtilisateur)
                made->JUSTIF_NUM = LoggedUtilisateur->NextCompteur();
            made->REMARQUES = dialog.Remarques();
            if (!information)
                type = dialog.IsRetard() ? taRetard : taAbsent;
            justificatif = made;
        }
    }
    // `heure` is the period for `hsPeriod` and 0 for the morning, afternoon and day selectors.
    absences->SetAbsences(selector, heure, 0, justificatif, type, first, last);
    // Only the current row, the recap and the current cell are refreshed; the other rows cannot
    // have changed.
    fillRow(row, DateJour());
    fillRecap(eleve);
    refreshCurrentCell();
}

void TFrmAbsence::clearCurrentPeriod()
{
    const int col = GrdAbsence->Col();
    const int row = GrdAbsence->Row();
    TEleve* eleve = rowEleve(row);
    if (!eleve || col < 1 || col > heures())
        return;
    // Delete acts only on a period cell of a pupil row, on the page's day.
    eleve->Absences()->ClearPeriod(col, true, DateJour());
    fillRow(row, DateJour());
    fillRecap(eleve);
    refreshCurrentCell();
}

void TFrmAbsence::Modifierlejustificatif1Click()
{
    btnDetailJustificatif2Click();
}

void TFrmAbsence::btnDetailJustificatif2Click()
{
    const int row = GrdAbsence->Row();
    TJustificatifAbsence* justificatif = CellJustificatif(GrdAbsence->Col(), row);
    TEleve* eleve = rowEleve(row);
    if (!justificatif || !eleve)
        return;
    {
        TFrmDetailJustificatif dialog(GlobalParams.ModeleJustificatifs, justificatif, this);
        if (ExecDetailJustificatif(dialog) != QDialog::Accepted)
            return;
    }
    QString changedElsewhere;
    try {
        eleve->Absences()->ChangeJustificatif(justificatif,
            LoggedUtilisateur ? LoggedUtilisateur->CODE_UTILISATEUR : QString(), yearStart(), yearEnd());
    } catch (const EConcurrentChange& change) {
        // The justification was read again: the row shows what is stored.
        changedElsewhere = change.message();
    }
    fillRow(row, DateJour());
    fillRecap(eleve);
    refreshCurrentCell();
    if (!changedElsewhere.isEmpty())
        ShowTaskDialog(TaskDialogIcon::Information, QString(), changedElsewhere);
}

// --- The lists --------------------------------------------------------------

void TFrmAbsence::fillRecap(TEleve* eleve)
{
    // The recap text is laid out with the list's own font metrics.
    HtmLstRecap->SetItems({RecapitulatifText(RecapCountsOf(*eleve), QFontMetrics(HtmLstRecap->font()))});
}

void TFrmAbsence::fillDetailView()
{
    HtmLstDetail->Clear();
    if (!FEleve)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const struct Restore {
        // The destructor restores the cursor however the function is left, including through an
        // exception.
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // The detail covers the whole school year of the selected pupil.
    HtmLstDetail->SetItems(DetailAbsencesItems(*FEleve->Absences(), yearStart(), yearEnd()));
}

void TFrmAbsence::TabVueClick()
{
    const bool daily = TabVue->currentIndex() == 0;
    // The day bar is used only on the daily tab; the justification panel is emptied on every
    // switch.
    PanLeft->setVisible(daily);
    ScrollBox1->setVisible(daily);
    HtmlLstJustif->Clear();
    if (daily) {
        FViews->setCurrentWidget(GrdAbsence);
        refreshCurrentCell();
    } else {
        fillDetailView();
        FViews->setCurrentWidget(HtmLstDetail);
    }
}

void TFrmAbsence::HtmLstDetailAnchorClick(const QString& href)
{
    HtmlLstJustif->Clear();
    bool ok = false;
    // Each link of the detail list carries a date; a link that does not parse as one changes
    // nothing.
    const TDateTime date = ParseDate(href, &ok);
    if (!FEleve || !ok)
        return;
    if (const TJourAbsence* jour = FEleve->Absences()->FindJour(date))
        HtmlLstJustif->SetItems(JourJustificatifsItems(*jour, heures()));
    PanDetail->show();
}

void TFrmAbsence::SpeedButton1Click()
{
    const bool folded = PanRecapitulatif->height() == RecapFoldedHeight;
    // Folding keeps the panel's title visible and hides its list; the same click opens it again.
    PanRecapitulatif->setFixedHeight(folded ? RecapHeight : RecapFoldedHeight);
    HtmLstRecap->setVisible(folded);
}

// --- Printing ---------------------------------------------------------------

namespace {

// The absence module's letters (index into ModulesDocument).
constexpr int AbsenceModule = 2;

const TDocument* FindDocument(const TDocuments& documents, int id)
{
    // Linear search by id; nullptr when no document has it.
    for (int i = 0; i < documents.Total(); ++i) {
        if (documents.GetItem(i)->Id == id)
            return documents.GetItem(i);
    }
    return nullptr;
}

bool IsGerman()
{
    return GlobalParams.Langue == QLatin1String("D");
}

}  // namespace

void TFrmAbsence::FillPrintableDocuments()
{
    // German has only the recap; French lists three fixed titles. Document titles follow in both
    // cases.
    if (IsGerman()) {
        FReports = {QStringLiteral("Zusammenfassung der Abwesenheiten")};
    } else {
        FReports = {QStringLiteral("Récapitulatif des absences"), QStringLiteral("Lettre d'absence"),
            QStringLiteral("Registre de fréquentation")};
    }
    FLetterIds.clear();
    // Letter titles are appended after the fixed ones, and `WMPrintReply` maps a report index past
    // the fixed titles onto `FLetterIds`.
    if (GlobalParams.Documents)
        GlobalParams.Documents->AppendTitles(AbsenceModule, FReports, FLetterIds);
}

void TFrmAbsence::WMPrint()
{
    if (FReports.isEmpty())
        FillPrintableDocuments();
    TPrintRequest request;
    // The request asks for pupils or classes and for dates, and names this page as the one to
    // reply to.
    request.AskWho = 1;
    request.Reports = &FReports;
    request.AskDates = 1;
    request.Requester = this;
    BroadcastRecord(request);
}

void TFrmAbsence::WMPrintReply(const TPrintReply& reply)
{
    TEcole* ecole = FEcole ? FEcole : CurrentEcole;
    // Only the two languages the documents exist in print anything.
    const bool german = IsGerman();
    // Without a school nothing prints.
    if (!ecole || (!german && GlobalParams.Langue != QLatin1String("F")))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor on every way out of the function.
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });

    // The chosen pupils, then the pupils still in each chosen class.
    QList<TEleve*> eleves = reply.Eleves ? *reply.Eleves : QList<TEleve*>();
    const QList<TClasse*> classes = reply.Classes ? *reply.Classes : QList<TClasse*>();
    for (TClasse* classe : classes) {
        for (int i = 0; i < classe->EleveCount(); ++i) {
            if (!classe->GetEleve(i)->IsSorti())
                eleves.append(classe->GetEleve(i));
        }
    }
    const TDateTime debut = reply.DateFrom;
    const TDateTime fin = reply.DateTo;
    // The number of fixed titles before the letters: 1 in German, 3 in French.
    const int fixed = german ? 1 : 3;
    // An index below the fixed count picks a fixed document; any other index becomes a letter
    // index. In French, report 4 gives letter 1; in German, report 1 gives letter 0.
    switch (reply.ReportIndex < fixed ? reply.ReportIndex : -1) {
    case 0:
        PrintAbsenceRecap(*ecole, eleves, debut, fin, german, this);
        break;
    case 1:
        PrintAbsenceLetter(*ecole, eleves, debut, fin, this);
        break;
    case 2:
        // The register takes the chosen classes, not the pupil list, and only the start date,
        // whose month it prints.
        PrintAttendanceRegister(*ecole, classes, debut, this);
        break;
    default:
        PrintLettreModele(reply.ReportIndex - fixed, eleves, debut, fin);
        break;
    }
}

// A letter template merged for the pupils who have a day with unjustified
// periods in the range; an empty list still opens its (empty) preview.
void TFrmAbsence::PrintLettreModele(
    int letterIndex, const QList<TEleve*>& eleves, TDateTime debut, TDateTime fin)
{
    // An index outside the listed letters prints nothing; negative indexes from the reply end
    // here.
    if (letterIndex < 0 || letterIndex >= FLetterIds.size() || !GlobalParams.Documents)
        return;
    const TDocument* document = FindDocument(*GlobalParams.Documents, FLetterIds.at(letterIndex));
    if (!document)
        return;  // deleted since the titles were listed
    TEcole* ecole = FEcole ? FEcole : CurrentEcole;
    QList<TEleve*> absents;
    {
        const TAbsenceRegisters registers(ecole->DataModule(), eleves, debut, fin);
        for (TEleve* eleve : eleves) {
            std::vector<std::unique_ptr<TJourCarteAbsence>> jours;
            registers.Of(eleve)->CollectJoursNonJustifies(jours, debut, fin);
            // Only pupils with at least one day of unjustified periods in the range get the
            // letter.
            if (!jours.empty())
                absents.append(eleve);
        }
    }
    TFrmApercu apercu(this);
    // The preview's own message says when the template is not a letter.
    if (!apercu.PreviewMergeAbsences(TLetterTemplate::FromDocument(*document), absents, debut, fin))
        return;
    apercu.ShowModal();
    // The log records the document, what the preview reports as printed, and the pupils merged.
    LogPrintedLetter(*document, apercu.Printed(), absents);
}
