/*
 * Shows a pupil's discipline register as a list of facts, with state icons and postponement child
 * rows, plus two detail tabs: the fact and its sanction with a schedule grid. Pupil, class and
 * year messages reload or clear the page. Selecting a row sets FFait and fills the tabs while
 * FFilling is set, so that filling marks nothing as modified. Typed edits set FFaitsModified or
 * FSanctionModified, and leaving a tab, moving, changing pupil or closing asks whether to save or
 * drop them. SaveFait and SaveSanction check the input and copy only changed values into the
 * model; Save then stores the register and rebuilds the list. Postponing and aggravating go
 * through helpers that run their dialogs via ExecRepport and ExecAgravation. Print replies produce
 * the register report or a merged letter.
 */
#include "discipline/FrmDiscipline2.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/DateText.h"
#include "core/Dialogs.h"
#include "core/GlobalParams.h"
#include "core/TextHelpers.h"
#include "discipline/DateTyping.h"
#include "discipline/FrmAgravationSanction.h"
#include "discipline/FrmRepportSanction.h"
#include "discipline/SanctionActions.h"
#include "discipline/ScheduleGrid.h"
#include "documents/FrmApercu.h"
#include "documents/LetterLog.h"
#include "documents/Rapport.h"
#include "model/Adresses.h"
#include "model/Classe.h"
#include "model/DisciplineRegistre.h"
#include "model/Documents.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/TypeSanctions.h"
#include "model/Utilisateurs.h"
#include "widgets/ControlHelpers.h"
#include "widgets/TextLimits.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QStyle>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

// The lengths of the columns the fields are stored in, or the smaller
// limits the page has always kept.
constexpr int MaxMemo = 5000;
constexpr int MaxTravail = 4000;
constexpr int MaxProfesseur = 80;
constexpr int MaxLocal = 10;
constexpr int MaxDocument = 50;
constexpr int MaxType = 50;
constexpr int MaxLieu = 20;

// The state images of the register's rows.
constexpr int ImageDone = 22;
constexpr int ImageOpen = 20;
constexpr int ImageOpenAggravation = 21;
// The row state is stored on column 0 beside the fact pointer kept in Qt::UserRole, so that
// RowImage can read it back from an item.
constexpr int ImageRole = Qt::UserRole + 1;

// The discipline module's letters (index into ModulesDocument).
constexpr int DisciplineModule = 4;

const QString BadDate = QStringLiteral("La date introduite est incorrecte.");

const QString SanctionMandatory
    = QStringLiteral("La sanction attribuée et une date de sanction sont des informations obligatoires");

// Linear search by Id. Null when no document carries it.
const TDocument* FindDocument(const TDocuments& documents, int id)
{
    for (int i = 0; i < documents.Total(); ++i) {
        if (documents.GetItem(i)->Id == id)
            return documents.GetItem(i);
    }
    return nullptr;
}

// Only fact rows carry the pointer. A postponement child row has no such data, so it gives null,
// as does a null item.
TFaitDiscipline* FaitOf(const QTreeWidgetItem* item)
{
    return item ? static_cast<TFaitDiscipline*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

// The state values only serve as keys for standard style icons. Any other value gives an empty
// icon.
QIcon StateIcon(const QWidget& widget, int image)
{
    switch (image) {
    case ImageDone:
        return widget.style()->standardIcon(QStyle::SP_DialogApplyButton);
    case ImageOpen:
        return widget.style()->standardIcon(QStyle::SP_MessageBoxWarning);
    case ImageOpenAggravation:
        return widget.style()->standardIcon(QStyle::SP_MessageBoxCritical);
    default:
        return {};
    }
}

// An auto-raised icon button whose tooltip names its action. The icon comes from the parent's
// style.
QToolButton* ToolButton(QWidget* parent, const char* name, const QString& hint, QStyle::StandardPixmap icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setAutoRaise(true);
    return button;
}

QLineEdit* LineEdit(QWidget* parent, const char* name, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    return edit;
}

QString DateOrEmpty(TDateTime date)
{
    return FormatDateOrEmpty(date);
}

}  // namespace

// By default both runners just execute the dialog modally. ClearPage leaves every tool button
// disabled and the detail tabs hidden until a pupil is shown.
TFrmDiscipline2::TFrmDiscipline2(QWidget* parent)
    : TOrvoForm(parent)
    , ExecRepport([](TFrmRepportSanction& dialog) { return dialog.exec(); })
    , ExecAgravation([](TFrmAgravation2& dialog) { return dialog.exec(); })
{
    setObjectName(QStringLiteral("FrmDiscipline2"));
    setWindowTitle(QStringLiteral("Registre de discipline"));
    DeclareMessages({WM_ORVO_ELEVE_CHANGED, WM_ORVO_CLASSE_CHANGED, WM_ORVO_ANNEE_CHANGED, WM_ORVO_PRINT,
        WM_ORVO_PRINT_REPLY});
    TranslateWhenShown();
    buildLayout();
    ClearPage();
}

TFrmDiscipline2::~TFrmDiscipline2() = default;

void TFrmDiscipline2::buildLayout()
{
    // The toolbar sits above the tabs, with no outer margin.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PanToolBar = new QWidget(this);
    PanToolBar->setObjectName(QStringLiteral("PanToolBar"));
    auto* tools = new QHBoxLayout(PanToolBar);
    tools->setContentsMargins(2, 2, 2, 2);
    // The seven tool buttons are in the same order as in ClearPage and SetButtons, which enable
    // and disable them together.
    btnAjoutFait
        = ToolButton(PanToolBar, "btnAjoutFait", QStringLiteral("Ajout d'un fait"), QStyle::SP_FileIcon);
    btnDeleteFait = ToolButton(
        PanToolBar, "btnDeleteFait", QStringLiteral("Supression d'un fait"), QStyle::SP_TrashIcon);
    btnAjoutSanc = ToolButton(
        PanToolBar, "btnAjoutSanc", QStringLiteral("Ajout d'une Sanction"), QStyle::SP_FileDialogNewFolder);
    btnDeleteSanc = ToolButton(PanToolBar, "btnDeleteSanc", QStringLiteral("Supression d'une Sanction"),
        QStyle::SP_DialogDiscardButton);
    btnAgravSanc = ToolButton(
        PanToolBar, "btnAgravSanc", QStringLiteral("Aggravation d'une Sanction"), QStyle::SP_ArrowUp);
    btnRepport = ToolButton(
        PanToolBar, "btnRepport", QStringLiteral("Report d'une Sanction"), QStyle::SP_ArrowForward);
    btnSave = new QToolButton(PanToolBar);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setText(QStringLiteral("Valider"));
    for (QToolButton* button :
        {btnAjoutFait, btnDeleteFait, btnAjoutSanc, btnDeleteSanc, btnAgravSanc, btnRepport, btnSave})
        tools->addWidget(button);
    tools->addStretch();
    layout->addWidget(PanToolBar);

    PgDiscipline = new QTabWidget(this);
    PgDiscipline->setObjectName(QStringLiteral("PgDiscipline"));
    TabResume = new QWidget(PgDiscipline);
    TabResume->setObjectName(QStringLiteral("TabResume"));
    auto* resume = new QVBoxLayout(TabResume);
    LstRegistre = new QTreeWidget(TabResume);
    LstRegistre->setObjectName(QStringLiteral("LstRegistre"));
    LstRegistre->setHeaderLabels({QStringLiteral("Date des faits"), QStringLiteral("Résumé des faits"),
        QStringLiteral("Sanction"), QStringLiteral("Date Sanction"), QStringLiteral("Date Courrier")});
    LstRegistre->setSelectionMode(QAbstractItemView::SingleSelection);
    LstRegistre->setSelectionBehavior(QAbstractItemView::SelectRows);
    LstRegistre->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LstRegistre->setRootIsDecorated(true);
    // Room for the state image and a whole date, and most of a summary.
    const int widths[] = {140, 320, 170, 110};
    // Only the first four columns get a width; the letter date column keeps the default one.
    for (int col = 0; col < int(std::size(widths)); ++col)
        LstRegistre->setColumnWidth(col, widths[col]);
    resume->addWidget(LstRegistre);
    PgDiscipline->addTab(TabResume, QStringLiteral("Registre disciplinaire"));
    TabFaits = buildFaitsTab();
    PgDiscipline->addTab(TabFaits, QStringLiteral("Détail des faits"));
    TabSanction = buildSanctionTab();
    PgDiscipline->addTab(TabSanction, QStringLiteral("Détail de la sanction"));
    layout->addWidget(PgDiscipline);
    // PgDisciplineChange compares the new tab with FActiveTab to know which tab was left, so it
    // must start on the tab shown first.
    FActiveTab = TabResume;

    // The connections follow the tab building: btnPlus and btnMoins are created in buildFaitsTab,
    // and here they would still be null before it.
    connect(btnAjoutFait, &QToolButton::clicked, this, &TFrmDiscipline2::btnAjoutFaitClick);
    connect(btnDeleteFait, &QToolButton::clicked, this, &TFrmDiscipline2::btnDeleteFaitClick);
    connect(btnAjoutSanc, &QToolButton::clicked, this, &TFrmDiscipline2::btnAjoutSancClick);
    connect(btnDeleteSanc, &QToolButton::clicked, this, &TFrmDiscipline2::btnDeleteSancClick);
    connect(btnAgravSanc, &QToolButton::clicked, this, &TFrmDiscipline2::btnAgravSancClick);
    connect(btnRepport, &QToolButton::clicked, this, &TFrmDiscipline2::btnRepportClick);
    connect(btnSave, &QToolButton::clicked, this, &TFrmDiscipline2::spbtSaveClick);
    connect(btnPlus, &QToolButton::clicked, this, &TFrmDiscipline2::btnPlusClick);
    connect(btnMoins, &QToolButton::clicked, this, &TFrmDiscipline2::btnMoinsClick);
    // While LoadRegistre or ClearPage refill the list, selection changes are ignored. LoadRegistre
    // shows the chosen row itself once the list is whole.
    connect(LstRegistre, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!FFilling)
            ShowSelectedRow();
    });
    // A double click opens the fact detail only while that tab is shown; it is hidden when the
    // list is empty.
    connect(LstRegistre, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (!PgDiscipline->isTabVisible(PgDiscipline->indexOf(TabFaits)))
            return;
        PgDiscipline->setCurrentWidget(TabFaits);
    });
    connect(PgDiscipline, &QTabWidget::currentChanged, this, &TFrmDiscipline2::PgDisciplineChange);
}

QWidget* TFrmDiscipline2::buildFaitsTab()
{
    auto* tab = new QWidget(PgDiscipline);
    tab->setObjectName(QStringLiteral("TabFaits"));
    auto* form = new QFormLayout(tab);
    auto* when = new QHBoxLayout;
    dtDateFait = new QDateEdit(tab);
    dtDateFait->setObjectName(QStringLiteral("dtDateFait"));
    dtDateFait->setCalendarPopup(true);
    SetDatePickerFormat(dtDateFait);
    // The picker's text is read back by SaveFait, so typing over the whole selection must give the
    // date as typed.
    AcceptTypingOverSelection(dtDateFait);
    dtHeureFait = new QTimeEdit(tab);
    dtHeureFait->setObjectName(QStringLiteral("dtHeureFait"));
    dtHeureFait->setDisplayFormat(QStringLiteral("HH:mm"));
    btnMoins = ToolButton(tab, "btnMoins", QStringLiteral("Fait précédent"), QStyle::SP_ArrowBack);
    btnPlus = ToolButton(tab, "btnPlus", QStringLiteral("Fait suivant"), QStyle::SP_ArrowForward);
    when->addWidget(dtDateFait);
    when->addWidget(new QLabel(QStringLiteral("Heure:"), tab));
    when->addWidget(dtHeureFait);
    when->addStretch();
    when->addWidget(btnMoins);
    when->addWidget(btnPlus);
    form->addRow(QStringLiteral("Date:"), when);
    edProfesseur = LineEdit(tab, "edProfesseur", MaxProfesseur);
    form->addRow(QStringLiteral("Professeur:"), edProfesseur);
    edLocal = LineEdit(tab, "edLocal", MaxLocal);
    form->addRow(QStringLiteral("Local:"), edLocal);
    cmbDocDisc = FreeTextCombo(tab, "cmbDocDisc", MaxDocument);
    form->addRow(QStringLiteral("Document:"), cmbDocDisc);
    // Never shown, but its text is stored and compared like the other fields. SaveFait clears it
    // when the document name is empty.
    edDocNum = LineEdit(tab, "edDocNum", MaxDocument);
    edDocNum->setReadOnly(true);
    edDocNum->hide();
    Memo1 = Memo(tab, "Memo1", MaxMemo);
    form->addRow(QStringLiteral("Résumé"), Memo1);
    Memo2 = Memo(tab, "Memo2", MaxMemo);
    form->addRow(QStringLiteral("Détail"), Memo2);

    // Any change typed (or picked) in the fact's fields is a pending change.
    const auto modified = [this] {
        if (!FFilling)
            FFaitsModified = true;
    };
    // textEdited only reports user edits, but the date, time, combo and memo signals also fire
    // when the code sets values. That is why the FFilling guard is needed.
    connect(dtDateFait, &QDateEdit::dateChanged, this, modified);
    connect(dtHeureFait, &QTimeEdit::timeChanged, this, modified);
    connect(edProfesseur, &QLineEdit::textEdited, this, modified);
    connect(edLocal, &QLineEdit::textEdited, this, modified);
    connect(cmbDocDisc, &QComboBox::editTextChanged, this, modified);
    connect(Memo1, &QPlainTextEdit::textChanged, this, modified);
    connect(Memo2, &QPlainTextEdit::textChanged, this, modified);
    return tab;
}

QWidget* TFrmDiscipline2::buildSanctionTab()
{
    auto* tab = new QWidget(PgDiscipline);
    tab->setObjectName(QStringLiteral("TabSanction"));
    auto* form = new QFormLayout(tab);
    cmbTypeSanction = FreeTextCombo(tab, "cmbTypeSanction", MaxType);
    form->addRow(QStringLiteral("Sanction Attribuée:"), cmbTypeSanction);
    cmbLieuSanction = FreeTextCombo(tab, "cmbLieuSanction", MaxLieu);
    form->addRow(QStringLiteral("Lieu de la sanction:"), cmbLieuSanction);
    HyperGrid2 = new TScheduleGrid(true, tab);
    HyperGrid2->setObjectName(QStringLiteral("HyperGrid2"));
    form->addRow(QStringLiteral("Planification:"), HyperGrid2);
    memTravail = Memo(tab, "memTravail", MaxTravail);
    form->addRow(QStringLiteral("Travail Imposé:"), memTravail);
    // The letter date is kept only as text and is never shown or read back to the sanction.
    edDateImpression = LineEdit(tab, "edDateImpression", 10);
    edDateImpression->setReadOnly(true);
    edDateImpression->hide();

    // Same guard as for the fact fields: filling the sanction tab must not count as a change.
    const auto modified = [this] {
        if (!FFilling)
            FSanctionModified = true;
    };
    connect(cmbTypeSanction, &QComboBox::editTextChanged, this, modified);
    connect(cmbLieuSanction, &QComboBox::editTextChanged, this, modified);
    connect(memTravail, &QPlainTextEdit::textChanged, this, modified);

    // Each row's entry lives as the object of its date cell. The result is null for a row that
    // holds none yet.
    const auto entryOf = [this](int row) {
        return static_cast<THoraireSanction*>(HyperGrid2->CellObject(TScheduleGrid::ColDate, row));
    };
    // A done entry is read-only.
    HyperGrid2->OnGetReadOnly = [entryOf](int, int row) {
        const THoraireSanction* entry = entryOf(row);
        return entry && entry->Realise;
    };
    // Only the done column of a row that holds an entry gets an image: a tick when done, a cancel
    // mark otherwise. Row 0 never gets one.
    HyperGrid2->OnGetCellImage = [this, entryOf](int col, int row) {
        const THoraireSanction* entry = row > 0 ? entryOf(row) : nullptr;
        if (col != TScheduleGrid::ColRealise || !entry)
            return QPixmap();
        return style()
            ->standardIcon(entry->Realise ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogCancelButton)
            .pixmap(16, 16);
    };
    connect(HyperGrid2, &TScheduleGrid::RowEdited, this, &TFrmDiscipline2::CopyRow);
    connect(HyperGrid2, &TScheduleGrid::CellChecked, this, &TFrmDiscipline2::ShowDays);
    // Clicks go to ScheduleCellClicked with the cell under the mouse, which toggles the done mark.
    connect(HyperGrid2, &THyperGrid::MouseDown, this,
        [this](QMouseEvent*, int col, int row) { ScheduleCellClicked(col, row); });
    return tab;
}

TRegistreDiscipline* TFrmDiscipline2::Registre() const
{
    // Null while no pupil is shown, which makes every save and load below a no-op.
    return FEleve ? FEleve->RegistreDiscipline() : nullptr;
}

int TFrmDiscipline2::RowImage(const QTreeWidgetItem* item)
{
    // -1 for a null item or a row without a state, such as a postponement row.
    const QVariant image = item ? item->data(0, ImageRole) : QVariant();
    return image.isValid() ? image.toInt() : -1;
}

// The document titles and the sanction kinds are filled once, lazily. The combo is refilled only
// while empty, so later showings add no duplicates.
void TFrmDiscipline2::showEvent(QShowEvent* event)
{
    TOrvoForm::showEvent(event);
    if (FReports.isEmpty())
        FillPrintableDocuments();
    if (cmbTypeSanction->count() == 0 && GlobalParams.TypeSanctions) {
        for (int i = 0; i < GlobalParams.TypeSanctions->Total(); ++i)
            cmbTypeSanction->addItem(GlobalParams.TypeSanctions->GetItem(i)->LIBELLE);
    }
}

void TFrmDiscipline2::closeEvent(QCloseEvent* event)
{
    // The answer cannot keep the page open: the close goes on, whatever was chosen or saved.
    AskPendingChanges();
    TOrvoForm::closeEvent(event);
}

void TFrmDiscipline2::WMEleveChanged()
{
    // A repeated message for the same pupil neither asks nor reloads.
    if (CurrentEleve == FEleve)
        return;
    AskPendingChanges();
    if (!CurrentEleve) {
        ClearPage();
        return;
    }
    FEleve = CurrentEleve;
    // No fact of the former pupil may stay selected: LoadRegistre then falls back to the first
    // row.
    FFait = nullptr;
    LoadRegistre();
}

// Typed changes are asked about before the page is cleared.
void TFrmDiscipline2::WMClasseChanged()
{
    AskPendingChanges();
    ClearPage();
}

void TFrmDiscipline2::WMAnneeChanged()
{
    // A year change reloads only when it also changes the current pupil.
    WMEleveChanged();
}

void TFrmDiscipline2::ShowTab(QWidget* tab, bool visible)
{
    PgDiscipline->setTabVisible(PgDiscipline->indexOf(tab), visible);
}

void TFrmDiscipline2::ClearPage()
{
    FEleve = nullptr;
    FFait = nullptr;
    FAddingFait = false;
    FAddingSanction = false;
    FFaitsModified = false;
    FSanctionModified = false;
    // The grid lets go of the entries of a register that may be freed.
    FShownHoraires.clear();
    HyperGrid2->Reset();
    FNewHoraires.clear();
    // FFilling keeps the list clear and the tab change from running the selection and tab
    // handlers.
    FFilling = true;
    LstRegistre->clear();
    ShowTab(TabFaits, false);
    ShowTab(TabSanction, false);
    PgDiscipline->setCurrentWidget(TabResume);
    FActiveTab = TabResume;
    FFilling = false;
    for (QToolButton* button :
        {btnAjoutFait, btnDeleteFait, btnAjoutSanc, btnDeleteSanc, btnAgravSanc, btnRepport, btnSave})
        button->setEnabled(false);
}

void TFrmDiscipline2::LoadRegistre()
{
    FFilling = true;
    LstRegistre->clear();
    TRegistreDiscipline* registre = Registre();
    QTreeWidgetItem* current = nullptr;
    // A null register gives an empty list.
    for (int i = 0; registre && i < registre->Total(); ++i) {
        TFaitDiscipline* fait = registre->GetItem(i);
        auto* item = new QTreeWidgetItem(LstRegistre);
        item->setText(0, DateToStrOrEmpty(fait->DATE_FAIT));
        item->setText(1, CRLFToSpace(fait->GetResumeOrDetails()));
        item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(fait)));
        // A row is marked done when it has no sanction or its sanction is done. An open one is
        // marked as aggravation or plain. For example, an undone sanction on a fact that is itself
        // an aggravation gives ImageOpenAggravation.
        int image = ImageDone;
        if (TSanction* sanction = fait->GetSanction()) {
            item->setText(2, QStringLiteral("  ") + sanction->TYPE);
            item->setText(3, DateOrEmpty(sanction->NextDate()));
            item->setText(4, DateOrEmpty(sanction->DATECOURIER));
            if (!sanction->IsDone())
                image = fait->IsAggravation() ? ImageOpenAggravation : ImageOpen;
        }
        item->setData(0, ImageRole, image);
        item->setIcon(0, StateIcon(*this, image));
        // Each former sanction of an aggravated fact gets a bold blue child row headed "repport".
        // It carries no fact pointer and no state.
        if (fait->IsAggravated()) {
            for (int p = 0; p < fait->PreviousSanctionCount(); ++p) {
                TSanction* previous = fait->GetPreviousSanction(p);
                auto* child = new QTreeWidgetItem(item);
                child->setText(0, QStringLiteral("repport"));
                child->setText(2, previous->TYPE);
                child->setText(3, DateOrEmpty(previous->NextDate()));
                child->setText(4, DateOrEmpty(previous->DATECOURIER));
                QFont font = child->font(0);
                font.setBold(true);
                for (int col = 0; col < LstRegistre->columnCount(); ++col) {
                    child->setFont(col, font);
                    child->setForeground(col, Qt::blue);
                }
            }
            item->setExpanded(true);
        }
        // The fact shown before is selected again if it is still in the register; otherwise the
        // first row is.
        if (fait == FFait)
            current = item;
    }
    if (!current && LstRegistre->topLevelItemCount() > 0)
        current = LstRegistre->topLevelItem(0);
    // Filling ends before the selection, so that the tabs are filled from the selected row.
    FFilling = false;
    if (current) {
        LstRegistre->setCurrentItem(current);
        ShowSelectedRow();
    } else {
        FFait = nullptr;
        ShowTab(TabFaits, false);
        ShowTab(TabSanction, false);
        PgDiscipline->setCurrentWidget(TabResume);
    }
    // A reload shows the stored fact, so nothing typed remains pending for it.
    FFaitsModified = false;
    SetButtons();
}

void TFrmDiscipline2::ShowSelectedRow()
{
    ShowTab(TabFaits, LstRegistre->topLevelItemCount() > 0);
    // A postponement row yields no fact and leaves FFait on the fact shown before, so the tabs
    // keep showing that fact.
    if (TFaitDiscipline* fait = FaitOf(LstRegistre->currentItem()))
        FFait = fait;
    if (FFait)
        ShowFait();
    SetButtons();
}

void TFrmDiscipline2::ShowFait()
{
    ShowFaitFields();
    TSanction* sanction = FFait->GetSanction();
    // The sanction tab is shown only for a fact that has a sanction.
    ShowTab(TabSanction, sanction != nullptr);
    if (sanction) {
        ShowSanction(sanction);
    } else {
        // No row may keep an entry of another sanction, or one freed since.
        FShownHoraires.clear();
        HyperGrid2->Reset();
        FNewHoraires.clear();
    }
}

void TFrmDiscipline2::ShowFaitFields()
{
    // The fields are filled under FFilling, then the fact counts as unchanged.
    FFilling = true;
    dtDateFait->setDate(DateFromDateTime(FFait->DATE_FAIT));
    dtHeureFait->setTime(TimeFromDateTime(FFait->HEURE));
    Memo1->setPlainText(FFait->RESUMES);
    Memo2->setPlainText(FFait->DETAILS);
    edLocal->setText(FFait->LOCAL);
    cmbDocDisc->setEditText(FFait->DOCUMENT);
    edDocNum->setText(FFait->NUM_DOCUMENT);
    edProfesseur->setText(FFait->NOM_PROFESSEUR);
    FFilling = false;
    FFaitsModified = false;
}

void TFrmDiscipline2::ShowSanction(TSanction* sanction)
{
    FFilling = true;
    // The snapshots and the grid are dropped first, so no row keeps an entry of the former
    // sanction.
    FShownHoraires.clear();
    HyperGrid2->Reset();
    FNewHoraires.clear();
    // Only as many entries as the grid has rows are shown and snapshotted. Any others stay
    // untouched by the page.
    const int shown = std::min(sanction->HoraireCount(), int(TScheduleGrid::EntryRows));
    for (int i = 0; i < shown; ++i) {
        THoraireSanction* entry = sanction->GetHoraire(i);
        // The snapshot keeps the stored values. CopyRow changes the entry itself, so Differs and
        // PutBack need them to detect and undo edits.
        FShownHoraires.push_back({entry, entry->DateSanction, entry->HeureDebut, entry->HeureFin,
            entry->Realise, entry->Controleur});
        const int row = i + 1;
        HyperGrid2->SetCell(TScheduleGrid::ColDate, row, DateToStrOrEmpty(entry->DateSanction));
        HyperGrid2->SetCell(TScheduleGrid::ColDebut, row, FormatTimeOrEmpty(entry->HeureDebut));
        HyperGrid2->SetCell(TScheduleGrid::ColFin, row, FormatTimeOrEmpty(entry->HeureFin));
        HyperGrid2->SetCell(TScheduleGrid::ColControleur, row, entry->Controleur);
        HyperGrid2->SetCellObject(TScheduleGrid::ColDate, row, entry);
    }
    // A stored kind missing from the list leaves the kind field empty.
    cmbTypeSanction->setCurrentIndex(cmbTypeSanction->findText(sanction->TYPE));
    if (cmbTypeSanction->currentIndex() < 0)
        cmbTypeSanction->setEditText(QString());
    cmbLieuSanction->setEditText(sanction->LIEU);
    memTravail->setPlainText(sanction->TRAVAIL);
    edDateImpression->setText(DateOrEmpty(sanction->DATECOURIER));
    FFilling = false;
    FSanctionModified = false;
}

void TFrmDiscipline2::SetButtons()
{
    // Each button needs what the one before needs: a pupil, then a fact, then a sanction.
    // Deleting, postponing and aggravating need a sanction.
    const bool active = FEleve != nullptr;
    const bool hasFait = active && FFait != nullptr;
    const bool hasSanction = hasFait && FFait->GetSanction() != nullptr;
    btnAjoutFait->setEnabled(active);
    btnSave->setEnabled(active);
    btnDeleteFait->setEnabled(hasFait);
    btnAjoutSanc->setEnabled(hasFait);
    btnDeleteSanc->setEnabled(hasSanction);
    btnRepport->setEnabled(hasSanction);
    btnAgravSanc->setEnabled(hasSanction);
    SetMoveButtons();
}

QList<QTreeWidgetItem*> TFrmDiscipline2::Rows() const
{
    QList<QTreeWidgetItem*> rows;
    // Pre-order walk: each fact row comes just before its postponement rows. Moving therefore
    // steps through those rows too.
    for (QTreeWidgetItemIterator it(LstRegistre); *it; ++it)
        rows.append(*it);
    return rows;
}

void TFrmDiscipline2::SetMoveButtons()
{
    const QList<QTreeWidgetItem*> rows = Rows();
    // With no current row the index is -1, and both move buttons are disabled.
    const int index = static_cast<int>(rows.indexOf(LstRegistre->currentItem()));
    btnMoins->setEnabled(index > 0);
    btnPlus->setEnabled(index >= 0 && index < rows.size() - 1);
}

void TFrmDiscipline2::PgDisciplineChange(int)
{
    // Tab switches made by the filling code neither ask nor move FActiveTab.
    if (FFilling)
        return;
    const QWidget* left = FActiveTab;
    FActiveTab = PgDiscipline->currentWidget();
    // The question is about the tab left, not the tab reached. For example, going from the fact
    // tab to the sanction tab with the fact edited asks about the fact.
    if (left != FActiveTab)
        AskPendingChanges(left);
    SetMoveButtons();
}

bool TFrmDiscipline2::AskPendingChanges(const QWidget* activeTab, QuestionButtons buttons)
{
    const TLeaveAnswer answer = pendingChanges(activeTab, buttons);
    // Only with "Annuler" offered may the answer keep the user where he is. SettleLeave then
    // decides what runs.
    if (buttons == QuestionButtons::YesNoCancel)
        return SettleLeave({answer});
    // No staying: what was declined goes whatever the saves give.
    const bool kept = !answer.Save || answer.Save();
    if (answer.Drop)
        answer.Drop();
    return kept;
}

TLeaveAnswer TFrmDiscipline2::pendingChanges(const QWidget* activeTab, QuestionButtons buttons)
{
    // Without "Annuler", any answer but "Oui" declines the typed changes.
    const auto ask = [buttons](const QString& question) {
        const int answer = Dialogs().questionBox(question, buttons);
        return buttons == QuestionButtons::YesNoCancel || answer == mrYes ? answer : int(mrNo);
    };
    TLeaveAnswer leave;
    bool saveFait = false;
    bool dropFait = false;
    // A fact or sanction being added is always asked about. An edit is asked about only when the
    // tab passed in is the tab it was made on.
    if (FAddingFait || (activeTab == TabFaits && FFaitsModified)) {
        switch (ask(QStringLiteral("Voulez-vous Sauvegarder les modifications apportées à ce fait ?"))) {
        case mrYes:
            saveFait = true;
            break;
        case mrNo:
            dropFait = true;
            break;
        default:
            leave.Stay = true;
            // Staying drops every choice made so far, including a "Oui" to the fact question.
            return leave;
        }
    }
    bool saveSanction = false;
    bool dropSanction = false;
    if (FAddingSanction || (activeTab == TabSanction && FSanctionModified)) {
        switch (
            ask(QStringLiteral("Voulez-vous Sauvegarder les modifications apportées à cette sanction ?"))) {
        case mrYes:
            saveSanction = true;
            break;
        case mrNo:
            dropSanction = true;
            break;
        default:
            leave.Stay = true;
            return leave;
        }
    }
    if (saveFait || saveSanction) {
        // Each save is called before being combined with kept, so the sanction is still saved when
        // the fact save failed.
        leave.Save = [this, saveFait, saveSanction] {
            bool kept = true;
            if (saveFait)
                kept = SaveFait() && kept;
            if (saveSanction)
                kept = SaveSanction() && kept;
            return kept;
        };
    }
    if (dropFait || dropSanction) {
        // Dropping only ends the pending state and shows the stored values again. Nothing of the
        // model is written.
        leave.Drop = [this, dropFait, dropSanction] {
            if (dropFait) {
                FAddingFait = false;
                FFaitsModified = false;
                ShowStoredFait();
            }
            if (dropSanction) {
                FAddingSanction = false;
                FSanctionModified = false;
                ShowStoredSanction();
            }
        };
    }
    return leave;
}

void TFrmDiscipline2::ShowStoredFait()
{
    // Also used after dropping a new fact: FFait is still the fact shown before, and its fields
    // come back.
    ShowTab(TabFaits, LstRegistre->topLevelItemCount() > 0);
    if (FFait) {
        ShowFaitFields();
        ShowTab(TabSanction, FFait->GetSanction() != nullptr);
    }
    FFaitsModified = false;
    SetButtons();
}

void TFrmDiscipline2::ShowStoredSanction()
{
    // Values changed in place by CopyRow are put back before ShowSanction takes new snapshots from
    // the entries. In the other order, the edits would become the stored state.
    for (const TShownHoraire& shown : FShownHoraires)
        shown.PutBack();
    TSanction* sanction = FFait ? FFait->GetSanction() : nullptr;
    ShowTab(TabSanction, sanction != nullptr);
    if (sanction)
        ShowSanction(sanction);
    FSanctionModified = false;
    SetButtons();
}

bool TFrmDiscipline2::TShownHoraire::Differs() const
{
    // An entry differs as soon as any of the five snapshotted values differs.
    return Entry->DateSanction != Day || Entry->HeureDebut != Debut || Entry->HeureFin != Fin
        || Entry->Realise != Realise || Entry->Controleur != Controleur;
}

void TFrmDiscipline2::TShownHoraire::PutBack() const
{
    Entry->DateSanction = Day;
    Entry->HeureDebut = Debut;
    Entry->HeureFin = Fin;
    Entry->Realise = Realise;
    Entry->Controleur = Controleur;
}

void TFrmDiscipline2::btnAjoutFaitClick()
{
    if (!FEleve)
        return;
    // The fields are emptied under FFilling. FAddingFait, set at the end, is what makes the new
    // fact a pending change.
    FFilling = true;
    ShowTab(TabFaits, true);
    ShowTab(TabSanction, false);
    PgDiscipline->setCurrentWidget(TabFaits);
    FActiveTab = TabFaits;
    for (QToolButton* button : {btnDeleteFait, btnAjoutSanc, btnDeleteSanc, btnAgravSanc, btnRepport})
        button->setEnabled(false);
    btnAjoutFait->setEnabled(true);
    btnSave->setEnabled(true);
    Memo1->clear();
    Memo2->clear();
    edLocal->clear();
    cmbDocDisc->setEditText(QString());
    edDocNum->clear();
    edProfesseur->clear();
    // The clock gives the default day and time, with the time cut to the minute. FFait stays on
    // the former fact until SaveFait makes the new one.
    const QDateTime now = QDateTimeFromDateTime(CurrentClock().Now());
    dtDateFait->setDate(now.date());
    dtHeureFait->setTime(QTime(now.time().hour(), now.time().minute()));
    FFilling = false;
    dtDateFait->setFocus();
    FAddingFait = true;
}

void TFrmDiscipline2::btnAjoutSancClick()
{
    // A fact has at most one sanction here: adding is refused when it already has one.
    if (!FFait || FFait->GetSanction())
        return;
    FFilling = true;
    ShowTab(TabSanction, true);
    PgDiscipline->setCurrentWidget(TabSanction);
    FActiveTab = TabSanction;
    // The new sanction starts with an empty grid. Any entries of the sanction shown before are no
    // longer referenced by the rows.
    FNewHoraires.clear();
    HyperGrid2->Reset();
    cmbTypeSanction->setCurrentIndex(-1);
    cmbTypeSanction->setEditText(QString());
    cmbLieuSanction->setEditText(QString());
    memTravail->clear();
    edDateImpression->clear();
    FFilling = false;
    SetButtons();
    cmbTypeSanction->setFocus();
    FAddingSanction = true;
}

void TFrmDiscipline2::spbtSaveClick()
{
    // Saves only the tab in front. On the register tab it does nothing.
    if (PgDiscipline->currentWidget() == TabFaits)
        SaveFait();
    else if (PgDiscipline->currentWidget() == TabSanction)
        SaveSanction();
}

bool TFrmDiscipline2::SaveFait()
{
    TRegistreDiscipline* registre = Registre();
    if (!registre)
        return false;
    // Without a fact and not adding one there is nothing to save, so only a beep is given.
    if (!FAddingFait && !FFait) {
        QApplication::beep();
        return false;
    }
    // The day as typed, which the picker has not taken yet when "Valider"
    // is clicked with the focus still in it. It is checked before a fact is
    // made or changed, so that a refused day leaves the detail open with
    // what was typed.
    bool readable = false;
    const TDateTime day = ParseDate(dtDateFait->text(), &readable);
    if (!readable) {
        ShowInformation(BadDate);
        dtDateFait->setFocus();
        return false;
    }
    // The day must fall between the register's first and last day. Otherwise the register's
    // out-of-range message is shown and nothing changes.
    if (day < registre->Debut() || day > registre->Fin()) {
        ShowInformation(EFaitDisciplineHorsDate().message());
        return false;
    }
    std::unique_ptr<TFaitDiscipline> made;
    TFaitDiscipline* fait = FFait;
    // A new fact is built on the register's data module and is owned by made until it is added.
    if (FAddingFait) {
        made = std::make_unique<TFaitDiscipline>(Registre()->DataModule());
        fait = made.get();
    }
    if (cmbDocDisc->currentText().trimmed().isEmpty())
        edDocNum->clear();
    const TDateTime heure = DateTimeFromQTime(dtHeureFait->time());
    // Only a fact that changed is written: its row is checked whole against
    // changes made elsewhere, and an unchanged one need not be.
    const bool changed = made || fait->DATE_FAIT != day || fait->HEURE != heure
        || fait->RESUMES != Memo1->toPlainText() || fait->DETAILS != Memo2->toPlainText()
        || fait->LOCAL != edLocal->text() || fait->DOCUMENT != cmbDocDisc->currentText()
        || fait->NOM_PROFESSEUR != edProfesseur->text() || fait->NUM_DOCUMENT != edDocNum->text();
    if (changed) {
        fait->DATE_FAIT = day;
        fait->HEURE = heure;
        fait->RESUMES = Memo1->toPlainText();
        fait->DETAILS = Memo2->toPlainText();
        fait->LOCAL = edLocal->text();
        fait->DOCUMENT = cmbDocDisc->currentText();
        fait->NOM_PROFESSEUR = edProfesseur->text();
        fait->NUM_DOCUMENT = edDocNum->text();
        registre->Add(fait);
    }
    made.release();
    FFait = fait;
    // After a save, nothing is being added any more: a pending new sanction ends as well.
    FAddingFait = false;
    FAddingSanction = false;
    FFaitsModified = false;
    return Save();
}

bool TFrmDiscipline2::SaveSanction()
{
    if (!FFait)
        return false;
    // The cell being edited is committed first, so that CopyRow has copied it into its entry.
    HyperGrid2->CommitEdit();
    const QString kind = cmbTypeSanction->currentText();
    if (kind.trimmed().isEmpty()) {
        ShowInformation(SanctionMandatory);
        return false;
    }
    // Every entry is stored with its day: a time typed alone is refused
    // before anything is written.
    if (HyperGrid2->RowWithTimeButNoDay() != 0) {
        ShowInformation(
            QStringLiteral("Une date de sanction est obligatoire pour chaque horaire introduit."));
        return false;
    }
    QList<THoraireSanction*> entries;
    for (int row = 1; row <= TScheduleGrid::EntryRows; ++row) {
        auto* entry = static_cast<THoraireSanction*>(HyperGrid2->CellObject(TScheduleGrid::ColDate, row));
        if (entry && entry->DateSanction != 0)
            entries.append(entry);
    }
    // A kind whose label belongs to a family needs at least one dated entry. With an empty family,
    // the schedule may stay empty.
    const TTypeSanctions* kinds = Registre() ? Registre()->TypeSanctions() : nullptr;
    const QString famille = kinds ? kinds->FamilyOfLabel(kind) : QString();
    if (!famille.isEmpty() && entries.isEmpty()) {
        ShowInformation(SanctionMandatory);
        return false;
    }
    std::unique_ptr<TSanction> made;
    // FAddingSanction decides between the fact's stored sanction and a new one built on the
    // register's data module.
    TSanction* sanction = FAddingSanction ? nullptr : FFait->GetSanction();
    if (FAddingSanction) {
        made = std::make_unique<TSanction>(Registre()->DataModule());
        sanction = made.get();
    }
    if (!sanction)
        return false;
    // Only the entries typed or changed are written, each row checked whole
    // against changes made elsewhere.
    for (THoraireSanction* entry : entries) {
        // Entries made on this page are released from FNewHoraires to the sanction. A stored entry
        // shown unchanged is skipped, unless the sanction is new.
        const auto owned = std::find_if(FNewHoraires.begin(), FNewHoraires.end(),
            [entry](const std::unique_ptr<THoraireSanction>& held) { return held.get() == entry; });
        const auto shown = std::find_if(FShownHoraires.begin(), FShownHoraires.end(),
            [entry](const TShownHoraire& held) { return held.Entry == entry; });
        if (owned != FNewHoraires.end())
            owned->release();
        else if (!made && shown != FShownHoraires.end() && !shown->Differs())
            continue;
        sanction->AddHoraire(entry);
    }
    // Rows typed and emptied again hold entries that are not kept: the grid
    // lets go of them before they are freed.
    for (int row = 1; row <= TScheduleGrid::EntryRows; ++row) {
        TBaseObject* held = HyperGrid2->CellObject(TScheduleGrid::ColDate, row);
        if (held
            && std::any_of(FNewHoraires.begin(), FNewHoraires.end(),
                [held](const std::unique_ptr<THoraireSanction>& left) { return left.get() == held; }))
            HyperGrid2->SetCellObject(TScheduleGrid::ColDate, row, nullptr);
    }
    FNewHoraires.clear();
    const QString lieu = cmbLieuSanction->currentText();
    const QString travail = memTravail->toPlainText();
    // The sanction's own fields are written and the sanction is handed to the fact only when new
    // or changed. A new one is released from made.
    if (made || sanction->TYPE != kind || sanction->LIEU != lieu || sanction->TRAVAIL != travail) {
        sanction->TYPE = kind;
        sanction->LIEU = lieu;
        sanction->TRAVAIL = travail;
        FFait->AddSanction(made ? made.release() : sanction);
    }
    FAddingFait = false;
    FAddingSanction = false;
    FSanctionModified = false;
    return Save();
}

// Saves the register and shows it again. A save that failed has read the
// register again: what it could not store is dropped, so that the page
// shows the register as read and nothing is left to write, and its message
// is shown.
bool TFrmDiscipline2::Save()
{
    // The refusal text is kept, so that its message is shown after the reload has put the page
    // back to what was read.
    TRegistreDiscipline* registre = Registre();
    QString refusal;
    try {
        registre->Save();
    } catch (const EOrvoError& error) {
        refusal = error.message();
        // A fact that was never stored or is gone from the register is not reselected.
        // LoadRegistre then falls back to the first row.
        if (FFait && (FFait->State() == osNew || registre->IndexOf(FFait) < 0))
            FFait = nullptr;
        registre->DropUnstored();
    }
    LoadRegistre();
    if (refusal.isEmpty())
        return true;
    ShowInformation(refusal);
    return false;
}

void TFrmDiscipline2::btnDeleteFaitClick()
{
    TRegistreDiscipline* registre = Registre();
    if (!FFait || !registre)
        return;
    // Only an explicit "Oui" deletes.
    if (Dialogs().questionBox(QStringLiteral("Désirez-vous supprimer ce fait ?"), QuestionButtons::YesNo)
        != mrYes)
        return;
    // The sanction rows go at once and the fact row with the save: one
    // transaction, so that a failure leaves the fact whole.
    TDataModule1& dataModule = Registre()->DataModule();
    dataModule.BeginTransaction();
    try {
        registre->Delete(FFait);
        registre->Save();
        dataModule.Commit();
    } catch (const EOrvoError& error) {
        dataModule.Rollback();
        ShowInformation(error.message());
    }
    // Whatever the outcome, the selection is reset: the reload shows the first row of the register
    // as it now stands.
    FFait = nullptr;
    LoadRegistre();
}

void TFrmDiscipline2::btnDeleteSancClick()
{
    TSanction* sanction = FFait ? FFait->GetSanction() : nullptr;
    if (!sanction)
        return;
    if (Dialogs().questionBox(
            QStringLiteral("Désirez-vous supprimer cette sanction ?"), QuestionButtons::YesNo)
        != mrYes)
        return;
    TDataModule1& dataModule = Registre()->DataModule();
    dataModule.BeginTransaction();
    try {
        FFait->DeleteSanction(sanction);
        Registre()->Save();
        dataModule.Commit();
    } catch (const EOrvoError& error) {
        dataModule.Rollback();
        ShowInformation(error.message());
    }
    // The reload decides the tabs again. A user on a detail tab is taken to the fact tab, since
    // the sanction tab may now be hidden.
    FSanctionModified = false;
    LoadRegistre();
    if (PgDiscipline->currentWidget() != TabResume)
        PgDiscipline->setCurrentWidget(TabFaits);
}

THoraireSanction* TFrmDiscipline2::OpenEntry() const
{
    TSanction* sanction = FFait ? FFait->GetSanction() : nullptr;
    if (!sanction)
        return nullptr;
    // A done sanction cannot be postponed or aggravated. A message says so and null is returned.
    if (sanction->IsDone()) {
        ShowInformation(QStringLiteral("Cette sanction a déjà été effectuée."));
        return nullptr;
    }
    return sanction->CurrentHoraire();
}

void TFrmDiscipline2::btnRepportClick()
{
    THoraireSanction* entry = OpenEntry();
    // The helper runs the dialog through ExecRepport. The list is reloaded only when it reports a
    // change.
    if (entry && PostponeEntry(this, *Registre(), *entry, ExecRepport))
        LoadRegistre();
}

void TFrmDiscipline2::btnAgravSancClick()
{
    THoraireSanction* entry = OpenEntry();
    // Same pattern as postponing. The old sanction is passed along, so the dialog can name its
    // kind and keep its work.
    if (entry && AggravateEntry(this, *Registre(), *entry, *FFait->GetSanction(), ExecAgravation))
        LoadRegistre();
}

// The postponement rows count: a move may select one, which keeps the
// current fact.
void TFrmDiscipline2::MoveBy(int step)
{
    // Pending edits are asked about before the selection moves. For example, with rows [fact A,
    // its postponement, fact B] and A current, a step of 1 selects the postponement row.
    AskPendingChanges();
    const QList<QTreeWidgetItem*> rows = Rows();
    const qsizetype current = rows.indexOf(LstRegistre->currentItem());
    const qsizetype index = current >= 0 ? current + step : -1;
    if (index >= 0 && index < rows.size())
        LstRegistre->setCurrentItem(rows.at(index));
    SetMoveButtons();
}

void TFrmDiscipline2::btnPlusClick()
{
    MoveBy(1);
}

void TFrmDiscipline2::btnMoinsClick()
{
    MoveBy(-1);
}

// A row's entry follows its cells; an empty or unreadable day keeps the
// entry's day.
void TFrmDiscipline2::CopyRow(int row)
{
    auto* entry = static_cast<THoraireSanction*>(HyperGrid2->CellObject(TScheduleGrid::ColDate, row));
    if (!entry) {
        // A row typed into for the first time gets a new entry, owned by FNewHoraires until
        // SaveSanction releases it or the grid is reset.
        FNewHoraires.push_back(std::make_unique<THoraireSanction>());
        entry = FNewHoraires.back().get();
        HyperGrid2->SetCellObject(TScheduleGrid::ColDate, row, entry);
    }
    if (const TDateTime day = HyperGrid2->DayOf(row); day != 0)
        entry->DateSanction = day;
    entry->HeureDebut = HyperGrid2->DebutOf(row);
    entry->HeureFin = HyperGrid2->FinOf(row);
    // The controller code comes from its cell, which ScheduleCellClicked fills before calling
    // here.
    entry->Controleur = HyperGrid2->Cell(TScheduleGrid::ColControleur, row);
    if (!FFilling)
        FSanctionModified = true;
}

void TFrmDiscipline2::ShowDays()
{
    for (int row = 1; row <= TScheduleGrid::EntryRows; ++row) {
        // Each date cell is rewritten from its entry's day. A day typed but not taken shows its
        // entry's day again, or nothing for a new row.
        if (auto* entry = static_cast<THoraireSanction*>(HyperGrid2->CellObject(TScheduleGrid::ColDate, row)))
            HyperGrid2->SetCell(TScheduleGrid::ColDate, row, FormatDateOrEmpty(entry->DateSanction));
    }
}

// A click on the done mark of an entry toggles it; a done entry carries the
// code of the user who checked it.
void TFrmDiscipline2::ScheduleCellClicked(int col, int row)
{
    if (col != TScheduleGrid::ColRealise || row < 1)
        return;
    auto* entry = static_cast<THoraireSanction*>(HyperGrid2->CellObject(TScheduleGrid::ColDate, row));
    if (!entry)
        return;
    // The date cell takes the focus before the toggle, so no cell of this row stays in edit.
    HyperGrid2->FocusCell(TScheduleGrid::ColDate, row);
    entry->Realise = !entry->Realise;
    // The controller cell is set before CopyRow, which copies it into the entry. Unchecking clears
    // it, and so does a check with no logged user.
    HyperGrid2->SetCell(TScheduleGrid::ColControleur, row,
        entry->Realise && LoggedUtilisateur ? LoggedUtilisateur->CODE_UTILISATEUR : QString());
    CopyRow(row);
    HyperGrid2->viewport()->update();
}

void TFrmDiscipline2::FillPrintableDocuments()
{
    // The register's title keeps its historical spelling: schools find
    // their print under it.
    FReports = {QStringLiteral("Registe Disciplinaire")};
    FLetterIds.clear();
    if (GlobalParams.Documents)
        GlobalParams.Documents->AppendTitles(DisciplineModule, FReports, FLetterIds);
}

void TFrmDiscipline2::WMPrint()
{
    if (FReports.isEmpty())
        FillPrintableDocuments();
    // The request lists the titles only. The choice comes back in WMPrintReply.
    TPrintRequest request;
    request.AskWho = 0;
    request.Reports = &FReports;
    request.AskDates = 0;
    request.Requester = this;
    BroadcastRecord(request);
}

void TFrmDiscipline2::WMPrintReply(const TPrintReply& reply)
{
    // A postponement row carries no fact: nothing to print from it.
    TFaitDiscipline* fait = FaitOf(LstRegistre->currentItem());
    if (!FEleve || !fait)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait cursor is restored on every way out, including when printing throws.
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    if (reply.ReportIndex == 0)
        PrintRegistre();
    else
        PrintLettre(reply.ReportIndex - 1, fait);
}

// The selected fact's letter for the shown pupil, previewed; logged in his
// document log when the template says so and the letter was printed.
void TFrmDiscipline2::PrintLettre(int letterIndex, TFaitDiscipline* fait)
{
    if (letterIndex < 0 || letterIndex >= FLetterIds.size() || !GlobalParams.Documents)
        return;
    const TDocument* document = FindDocument(*GlobalParams.Documents, FLetterIds.at(letterIndex));
    if (!document)
        return;  // deleted since the titles were listed
    // The merge is for the shown pupil and the selected fact only.
    const QList<TEleve*> eleves{FEleve};
    TFrmApercu apercu(this);
    // The preview's own message says when the template is not a letter.
    if (!apercu.PreviewMergeDiscipline(TLetterTemplate::FromDocument(*document), eleves, {fait}))
        return;
    apercu.ShowModal();
    // The log is called with whether the preview was printed.
    LogPrintedLetter(*document, apercu.Printed(), eleves);
}

void TFrmDiscipline2::PrintRegistre()
{
    // One root node per fact, keyed by its Id. The sanction values are added only for a fact that
    // has a sanction.
    TReportTree tree;
    TRegistreDiscipline* registre = Registre();
    for (int i = 0; registre && i < registre->Total(); ++i) {
        TFaitDiscipline* fait = registre->GetItem(i);
        TReportNode& node = tree.AddRoot(QString::number(fait->Id));
        node.Values.Add(QStringLiteral("DateFait"), DateToStrOrEmpty(fait->DATE_FAIT));
        node.Values.Add(QStringLiteral("NomProf"), fait->NOM_PROFESSEUR);
        node.Values.Add(QStringLiteral("Local"), fait->LOCAL);
        node.Values.Add(QStringLiteral("DetailFait"), fait->GetDetailsOrResume());
        // The summary too when the detail is printed in its place, on a line
        // of its own above it.
        const bool both = !fait->RESUMES.trimmed().isEmpty() && !fait->DETAILS.trimmed().isEmpty();
        node.Values.Add(QStringLiteral("ResumeFait"), both ? fait->RESUMES + QLatin1Char('\n') : QString());
        if (TSanction* sanction = fait->GetSanction()) {
            node.Values.Add(QStringLiteral("Sanction"), sanction->TYPE);
            node.Values.Add(QStringLiteral("DateSanction"), FormatDateOrEmpty(sanction->NextDate()));
        }
    }

    QFile file(QStringLiteral(":/reports/RegistreDisciplinaire.xml"));
    // The layout comes from the resources. If it cannot be opened, the report gets an empty
    // layout.
    const QByteArray layout = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    TRapport rapport(QStringLiteral("Registre Disciplinaire"), std::move(tree), layout, this);
    rapport.SetVariable(QStringLiteral("NomEleve"), FEleve->NOM);
    rapport.SetVariable(QStringLiteral("PrenomEleve"), FEleve->PRENOM);
    rapport.SetVariable(QStringLiteral("Classe"), FEleve->Classe() ? FEleve->Classe()->Key : QString());
    TAdresses* adresses = FEleve->Adresses();
    // Only the pupil's first address gives the guardian's details. With none, those variables are
    // not set.
    if (const TAdresse* adresse = adresses && adresses->Total() > 0 ? adresses->GetItem(0) : nullptr) {
        rapport.SetVariable(QStringLiteral("NomResponsable"), adresse->NOM_RESPONSABLE);
        rapport.SetVariable(QStringLiteral("PrenomResponsable"), adresse->PRENOM_RESPONSABLE);
        rapport.SetVariable(
            QStringLiteral("AdresseResponsable"), adresse->ADRESSE + QStringLiteral(", ") + adresse->NUMERO);
        rapport.SetVariable(QStringLiteral("CPResponsable"), adresse->CODE_POSTAL);
        rapport.SetVariable(QStringLiteral("LocaliteResponsable"), adresse->LOCALITE);
        rapport.SetVariable(QStringLiteral("TelBureau"), adresse->TEL_BUREAU);
        rapport.SetVariable(QStringLiteral("TelDomicile"), adresse->TEL_DOMICILE);
        rapport.SetVariable(QStringLiteral("TelGSM"), adresse->TEL_GSM);
    }
    rapport.SetVariable(QStringLiteral("NomEcole"), GlobalParams.NomEcole);
    if (CurrentEcole)
        rapport.SetVariable(QStringLiteral("AnneeScolaire"), CurrentEcole->SchoolYearLabel());
    rapport.ShowReport();
}
