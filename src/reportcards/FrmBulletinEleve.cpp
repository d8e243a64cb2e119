/*
 * The page shows and edits one pupil's report card in a grid: the periodic view, the annual view
 * with totals, or an earlier card on its own tab, either alone, embedded in a teacher page, or in
 * deliberation mode. Setup and pupil-change messages lead to LoadEleve, which reads the card
 * (generating it once when missing), then ResetGrid, BuildColumns, FillRows and fitTexts rebuild
 * the grid. Row 1 of each column holds the period it belongs to and each later cell holds the
 * subject row it shows, so the edit handlers, the colour callback and the comment panels cast
 * these back. FBulletin is null whenever the grid holds no card, which is how the handlers refuse
 * edits. Printing broadcasts a request, and the reply is printed as a card or as deliberation
 * documents.
 */
#include "reportcards/FrmBulletinEleve.h"

#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/GlobalParams.h"
#include "core/LanguageGlobals.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/SchoolYear.h"
#include "deliberation/DeliberationDocumentsDE.h"
#include "deliberation/DeliberationPrinting.h"
#include "model/BulletinEleve.h"
#include "model/Classe.h"
#include "model/ClassesBulletins.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/GradeScales.h"
#include "model/Matieres.h"
#include "model/MatieresClasse.h"
#include "model/ModelesBulletins.h"
#include "model/Parametres.h"
#include "reportcards/BulletinCellColors.h"
#include "reportcards/BulletinColumns.h"
#include "reportcards/BulletinMessages.h"
#include "reportcards/BulletinPrinting.h"
#include "reportcards/DecisionButton.h"
#include "widgets/ExceptionGuard.h"
#include "widgets/HyperGrid.h"
#include "widgets/StoredAndTyped.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Key of the general communication in Parametres: ShowPeriodComments reads it and
// edComGeneraleExit saves it under the same key.
constexpr int ParametreComGenerale = 14;
// Heights of the supplement strip, closed and open; in deliberation hauteurOuverte may raise the
// open height to the result panels' own.
constexpr int HauteurSupplement = 60;
constexpr int HauteurSupplementOuvert = 111;
// Length limits: the synthesis is cut by LimitLength, the two communications by the line edits'
// own maximum length.
constexpr int SyntheseLength = 1000;
constexpr int ComGeneraleLength = 80;
constexpr int ComEleveLength = 250;
// Subjects whose class subject has this TYPE_MATIERE are listed apart, below a separator row, when
// the card is in competence mode.
constexpr int CategorieCompetence = 5;

// Background of the pupil panel and every column title, and the colour of the TOTAUX group's
// cells.
const QColor CouleurTitre(0xCC, 0xCC, 0xFF);
const QColor CouleurTotaux(0xFA, 0xFA, 0xFA);

// Builds a label with an object name, so that it can be found by name like the other widgets built
// below.
QLabel* NewLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QWidget* NewPanel(const char* name, QWidget* parent)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    return panel;
}

QToolButton* NewToggle(const QString& caption, const QString& hint, const char* name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolTip(hint);
    button->setCheckable(true);
    button->setAutoRaise(true);
    return button;
}

// A plain-text editor has no length of its own: what goes beyond is cut
// as it is typed or pasted.
void LimitLength(QPlainTextEdit* editor, int length)
{
    // The limit is enforced after the change: a paste of 300 characters into a 250-character
    // editor keeps the first 250.
    QObject::connect(editor, &QPlainTextEdit::textChanged, editor, [editor, length] {
        const QString text = editor->toPlainText();
        if (text.size() <= length)
            return;
        // Without the blocker, setPlainText would raise textChanged again and re-enter this
        // lambda.
        const QSignalBlocker blocker(editor);
        editor->setPlainText(text.left(length));
        // setPlainText leaves the cursor at the start; moving it to the end lets typing go on
        // where it stopped.
        editor->moveCursor(QTextCursor::End);
    });
}

// Both the main Return key and the keypad's Enter count, so either one stores a communication or
// synthesis.
bool IsEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Null for any other object or for null, which is how the handlers tell a period cell (row 1 and
// the last row) from a subject cell.
TBulletinElevePeriode* AsPeriode(TBaseObject* object)
{
    return dynamic_cast<TBulletinElevePeriode*>(object);
}

TBulletinEleveMatiere* AsMatiere(TBaseObject* object)
{
    return dynamic_cast<TBulletinEleveMatiere*>(object);
}

// Category 0 when the row has no class subject or that has no subject, so such rows list with the
// ordinary subjects.
int CategorieMatiere(const TBulletinEleveMatiere* row)
{
    const TMatiereClasse* matiere = row->MatiereClasse();
    return matiere && matiere->Matiere ? matiere->Matiere->TYPE_MATIERE : 0;
}

}  // namespace

// Titles and lock colours are read here for a stand-alone page; Setup reads the lock colours again
// for the embedded case and showEvent re-reads the titles.
TFrmBulletinEleve::TFrmBulletinEleve(QWidget* owner)
    : TOrvoForm(owner)
{
    setObjectName(QStringLiteral("FrmBulletinEleve"));
    resize(790, 530);
    buildLayout();
    buildPopupMenu();
    // Only these messages reach the page: pupil and class changes reload it, the print pair drives
    // WMPrint and WMPrintReply.
    DeclareMessages({WM_ORVO_ELEVE_CHANGED, WM_ORVO_CLASSE_CHANGED, WM_ORVO_PRINT, WM_ORVO_PRINT_REPLY});
    ListeBulletins = TBulletinPrinting::TitresBulletins(GlobalParams.Langue);
    ListeDelibe = TBulletinPrinting::TitresDelibe(GlobalParams.Langue);
    const TBulletinLockColors lock = BulletinLockColors(false);
    CouleurVerrou = lock.Verrou;
    CouleurEchecVerrou = lock.EchecVerrou;
    CouleurTexteVerrou = lock.TexteVerrou;
    const TBulletinTitles titles = BulletinTitles(GlobalParams.Langue);
    TitreCote = titles.Cote;
    TitreComportement = titles.Comportement;
    TitreRemarques = titles.Remarques;
}

TFrmBulletinEleve::~TFrmBulletinEleve()
{
    // The grid points into the pupil's cards; it goes first.
    if (grdBulletin)
        grdBulletin->Clear();
}

// ---------------------------------------------------------------- layout

void TFrmBulletinEleve::buildLayout()
{
    // Top to bottom: the pupil panel (deliberation only), the grid beside the averages panel, the
    // supplement strip with the comment panels, and the tab bar choosing the view.
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Fixed height and title colour; hidden until Setup runs in deliberation mode.
    PanInfoEleve = NewPanel("PanInfoEleve", this);
    PanInfoEleve->setFixedHeight(99);
    PanInfoEleve->setAutoFillBackground(true);
    QPalette infoPalette = PanInfoEleve->palette();
    infoPalette.setColor(QPalette::Window, CouleurTitre);
    PanInfoEleve->setPalette(infoPalette);
    {
        auto* detail = NewPanel("PanInfoEleveDetail", PanInfoEleve);
        auto* info = new QHBoxLayout(PanInfoEleve);
        info->addWidget(detail);
        auto* grid = new QGridLayout(detail);
        ImagePhoto = NewLabel(QStringLiteral("aucune photo"), "ImagePhoto", detail);
        lblNom = NewLabel(QString(), "lblNom", detail);
        lblClasse = NewLabel(QString(), "lblClasse", detail);
        lblAge = NewLabel(QString(), "lblAge", detail);
        lblTitulaire = NewLabel(QString(), "lblTitulaire", detail);
        grid->addWidget(ImagePhoto, 0, 0, 3, 1);
        grid->addWidget(lblNom, 0, 1);
        grid->addWidget(lblClasse, 1, 1);
        grid->addWidget(lblAge, 2, 1);
        grid->addWidget(NewLabel(QStringLiteral("Nom du Titulaire:"), "lblNomTitulaire", detail), 0, 2);
        grid->addWidget(lblTitulaire, 0, 3);
        grid->addWidget(
            NewLabel(QStringLiteral("Pourcentage annuel:"), "lblPourcentageAnnuel", detail), 1, 2);
        lblPourcentage = NewLabel(QString(), "lblPourcentage", detail);
        grid->addWidget(lblPourcentage, 1, 3);
        auto* sessionPanel = NewPanel("PanButtonSession", detail);
        auto* sessionLayout = new QVBoxLayout(sessionPanel);
        btnSession = new QToolButton(sessionPanel);
        btnSession->setObjectName(QStringLiteral("btnSession"));
        sessionLayout->addWidget(btnSession);
        connect(
            btnSession, &QToolButton::clicked, this, [this] { RunGuarded([this] { btnSessionClick(); }); });
        grid->addWidget(sessionPanel, 0, 4, 3, 1);
        grid->setColumnStretch(3, 1);
    }
    PanInfoEleve->hide();
    root->addWidget(PanInfoEleve);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    PanMain = NewPanel("PanMain", this);
    auto* mainLayout = new QGridLayout(PanMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    PanMainCaption = NewLabel(QString(), "PanMainCaption", PanMain);
    PanMainCaption->setAlignment(Qt::AlignCenter);
    PanMainCaption->setWordWrap(true);
    grdBulletin = new THyperGrid(PanMain);
    grdBulletin->setObjectName(QStringLiteral("grdBulletin"));
    grdBulletin->setFont(QFont(QStringLiteral("Tahoma")));
    grdBulletin->setContextMenuPolicy(Qt::CustomContextMenu);
    // Caption and grid share the cell (0,0): emptyGrid shows the caption and hides the grid, a
    // successful load does the reverse.
    mainLayout->addWidget(PanMainCaption, 0, 0);
    mainLayout->addWidget(grdBulletin, 0, 0);
    grdBulletin->hide();
    middle->addWidget(PanMain, 1);

    // Shown by ShowRecap only for cards whose model has a total type of 2; it lists the percentage
    // per subject category.
    PanMoyenne = NewPanel("PanMoyenne", this);
    PanMoyenne->setFixedWidth(230);
    {
        auto* moyenne = new QVBoxLayout(PanMoyenne);
        moyenne->addWidget(NewLabel(QStringLiteral("Moyennes"), "lblMoyennes", PanMoyenne));
        RichInfo = new QTextEdit(PanMoyenne);
        RichInfo->setObjectName(QStringLiteral("RichInfo"));
        RichInfo->setReadOnly(true);
        moyenne->addWidget(RichInfo);
    }
    PanMoyenne->hide();
    middle->addWidget(PanMoyenne);
    root->addLayout(middle, 1);

    root->addWidget(buildSupplement());

    // Tabs in order: periodic and annual; updateTabs adds a third one for the previous card when
    // the pupil has one.
    TabVue = new QTabBar(this);
    TabVue->setObjectName(QStringLiteral("TabVue"));
    TabVue->setShape(QTabBar::RoundedSouth);
    TabVue->addTab(QStringLiteral("Aperçu Périodique"));
    TabVue->addTab(QStringLiteral("Aperçu Annuel"));
    root->addWidget(TabVue);
    connect(TabVue, &QTabBar::currentChanged, this,
        [this](int index) { RunGuarded([&] { TabVueClick(index); }); });

    chklstMotivation = new QListWidget(this);
    chklstMotivation->setObjectName(QStringLiteral("chklstMotivation"));
    chklstMotivation->hide();

    // The grid's callbacks: only cells that isStorable accepts can be edited, so every editable
    // cell is one that editMatiere or editPeriode knows how to store.
    grdBulletin->OnSelectCell = [this](int col, int row, bool& canSelect) {
        RunGuarded([&] { grdBulletinSelectCell(col, row, canSelect); });
    };
    // The colour callback runs at each painting of a cell and is not wrapped in RunGuarded.
    grdBulletin->OnChangeCellAttributes = [this](int col, int row, TGridCellAttributes& attributes) {
        grdBulletinChangeCellAttributes(col, row, attributes);
    };
    grdBulletin->OnGetCellImage = [this](int col, int row) { return grdBulletinGetCellImage(col, row); };
    grdBulletin->OnGetReadOnly = [this](int col, int row) { return !isStorable(col, row); };
    connect(grdBulletin, &THyperGrid::ExitCell, this,
        [this](int col, int row) { RunGuarded([&] { grdBulletinExitCell(col, row); }); });
    connect(grdBulletin, &THyperGrid::CellEdited, this,
        [this](int col, int row) { RunGuarded([&] { grdBulletinCellEdited(col, row); }); });
    connect(grdBulletin, &THyperGrid::ComboSelection, this, [this](int col, int row, int index) {
        RunGuarded([&] { grdBulletinComboSelection(col, row, index); });
    });
    connect(grdBulletin, &THyperGrid::KeyDown, this,
        [this](QKeyEvent* event) { RunGuarded([&] { grdBulletinKeyDown(event); }); });
    connect(grdBulletin, &THyperGrid::MouseDown, this, [this](QMouseEvent* event, int col, int row) {
        RunGuarded([&] { grdBulletinMouseDown(event, col, row); });
    });
    connect(chklstMotivation, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        RunGuarded([&] { chklstMotivationClickCheck(chklstMotivation->row(item)); });
    });
}

// Builds the strip below the grid: four toggles on the left and, on the right, panels stacked in
// one grid cell, of which the toggles choose which show and which lies in front.
QWidget* TFrmBulletinEleve::buildSupplement()
{
    PanSupplement = NewPanel("PanSupplement", this);
    PanSupplement->setFixedHeight(HauteurSupplement);
    auto* layout = new QHBoxLayout(PanSupplement);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    PanBoutonSupplement = NewPanel("PanBoutonSupplement", PanSupplement);
    auto* buttons = new QGridLayout(PanBoutonSupplement);
    buttons->setContentsMargins(1, 1, 1, 1);
    buttons->setSpacing(1);
    btnSynthese = NewToggle(
        QStringLiteral("T"), QStringLiteral("Commentaires du titulaire"), "btnSynthese", PanBoutonSupplement);
    btnCommunication = NewToggle(
        QStringLiteral("C"), QStringLiteral("Communications"), "btnCommunication", PanBoutonSupplement);
    btnRemarques = NewToggle(QStringLiteral("P"), QStringLiteral("Commentaires du professeur"),
        "btnRemarques", PanBoutonSupplement);
    btnCertificat = NewToggle(
        QStringLiteral("Ce"), QStringLiteral("Certificats"), "btnCertificat", PanBoutonSupplement);
    buttons->addWidget(btnSynthese, 0, 0);
    buttons->addWidget(btnCommunication, 0, 1);
    buttons->addWidget(btnRemarques, 1, 0);
    buttons->addWidget(btnCertificat, 1, 1);
    // The button is captured so that supplementButtonClick knows which panel to bring forward.
    for (QToolButton* button : {btnSynthese, btnCommunication, btnRemarques, btnCertificat})
        connect(button, &QToolButton::clicked, this, [this, button] { supplementButtonClick(button); });
    layout->addWidget(PanBoutonSupplement, 0, Qt::AlignTop);

    // The panels lie on one another; a button brings its own to the front.
    auto* stack = new QWidget(PanSupplement);
    auto* panels = new QGridLayout(stack);
    panels->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack, 1);

    PanSynthese = NewPanel("PanSynthese", stack);
    {
        auto* synthese = new QGridLayout(PanSynthese);
        synthese->setContentsMargins(2, 2, 2, 2);
        lblPanSynthese = NewLabel(QStringLiteral("Commentaires du Titulaire"), "lblPanSynthese", PanSynthese);
        memSynthese = new QPlainTextEdit(PanSynthese);
        memSynthese->setObjectName(QStringLiteral("memSynthese"));
        // Unlike QLineEdit, the plain-text editor needs LimitLength to keep the synthesis within
        // 1000 characters.
        LimitLength(memSynthese, SyntheseLength);
        PanCadenas = NewLabel(QStringLiteral("🔒"), "PanCadenas", PanSynthese);
        PanCadenas->setToolTip(QStringLiteral("Verrouillé"));
        btnMotivation = new QToolButton(PanSynthese);
        btnMotivation->setObjectName(QStringLiteral("btnMotivation"));
        btnMotivation->setText(QStringLiteral("M"));
        btnMotivation->setToolTip(QStringLiteral("Motivations"));
        btnMotivation->setCheckable(true);
        // Hidden here; Setup shows it in deliberation mode except for German.
        btnMotivation->hide();
        connect(btnMotivation, &QToolButton::clicked, this, [this] { btnMotivationClick(); });
        synthese->addWidget(lblPanSynthese, 0, 0);
        synthese->addWidget(PanCadenas, 0, 1);
        synthese->addWidget(btnMotivation, 0, 2);
        synthese->addWidget(memSynthese, 1, 0, 1, 3);
        synthese->setColumnStretch(0, 1);
    }
    PanCommunication = NewPanel("PanCommunication", stack);
    {
        auto* communication = new QGridLayout(PanCommunication);
        communication->setContentsMargins(2, 2, 2, 2);
        lblPanCommunicationTitre
            = NewLabel(QStringLiteral("Communications"), "lblPanCommunicationTitre", PanCommunication);
        edComGenerale = new QLineEdit(PanCommunication);
        edComGenerale->setObjectName(QStringLiteral("edComGenerale"));
        edComGenerale->setMaxLength(ComGeneraleLength);
        edComEleve = new QLineEdit(PanCommunication);
        edComEleve->setObjectName(QStringLiteral("edComEleve"));
        edComEleve->setMaxLength(ComEleveLength);
        edComClasse = new QLineEdit(PanCommunication);
        edComClasse->setObjectName(QStringLiteral("edComClasse"));
        // Hidden, but still watched by the event filter and routed to edComEleveExit like the
        // pupil communication.
        edComClasse->hide();
        communication->addWidget(lblPanCommunicationTitre, 0, 0, 1, 4);
        communication->addWidget(
            NewLabel(QStringLiteral("Générale:"), "lblComGenerale", PanCommunication), 1, 0);
        communication->addWidget(edComGenerale, 1, 1);
        communication->addWidget(NewLabel(QStringLiteral("Elève:"), "lblComEleve", PanCommunication), 1, 2);
        communication->addWidget(edComEleve, 1, 3);
        communication->setColumnStretch(1, 1);
        communication->setColumnStretch(3, 2);
        communication->setRowStretch(2, 1);
    }
    PanRemarques = NewPanel("PanRemarques", stack);
    {
        auto* remarques = new QVBoxLayout(PanRemarques);
        remarques->setContentsMargins(2, 2, 2, 2);
        lblTitreCommentaire = NewLabel(QString(), "lblTitreCommentaire", PanRemarques);
        Memo1 = new QPlainTextEdit(PanRemarques);
        Memo1->setObjectName(QStringLiteral("Memo1"));
        Memo1->setReadOnly(true);
        remarques->addWidget(lblTitreCommentaire);
        remarques->addWidget(Memo1, 1);
    }
    PanCertificat = NewPanel("PanCertificat", stack);
    PanResultat = NewPanel("PanResultat", stack);
    PanResultat1Degre = NewPanel("PanResultat1Degre", stack);
    // These three start hidden; every panel sits in the same cell (0,0), so they overlap.
    for (QWidget* panel : {PanCertificat, PanResultat, PanResultat1Degre}) {
        panel->hide();
        panels->addWidget(panel, 0, 0);
    }
    for (QWidget* panel : {PanRemarques, PanSynthese, PanCommunication})
        panels->addWidget(panel, 0, 0);
    // Opaque, so that the panel in front hides those behind it.
    for (QWidget* panel :
        {PanSynthese, PanCommunication, PanRemarques, PanCertificat, PanResultat, PanResultat1Degre})
        panel->setAutoFillBackground(true);
    // The communications are in front until a button says otherwise.
    PanCommunication->raise();
    buildResultat();
    buildResultat1Degre();
    buildCertificat();

    // Leaving one of these editors, or pressing Enter in it, stores its text through eventFilter.
    for (QWidget* editor : {static_cast<QWidget*>(edComGenerale), static_cast<QWidget*>(edComEleve),
             static_cast<QWidget*>(edComClasse), static_cast<QWidget*>(memSynthese)})
        editor->installEventFilter(this);
    // No period chosen yet: the editors start read-only with the padlock shown.
    ShowPeriodComments(nullptr);
    return PanSupplement;
}

// The context menu: the lock submenu's two actions exclude each other through the group, with
// "Actif" checked by default; PeriodsLocked reads that choice when the columns are built.
void TFrmBulletinEleve::buildPopupMenu()
{
    popBulletinEleve = new QMenu(this);
    popBulletinEleve->setObjectName(QStringLiteral("popBulletinEleve"));
    mnuVerrouillage = popBulletinEleve->addMenu(QStringLiteral("&Verrouillage des Périodes"));
    mnuVerrouillage->setObjectName(QStringLiteral("mnuVerrouillage"));
    auto* group = new QActionGroup(this);
    LockPeriode = mnuVerrouillage->addAction(QStringLiteral("&Actif"));
    LockPeriode->setObjectName(QStringLiteral("LockPeriode"));
    UnlockPeriode = mnuVerrouillage->addAction(QStringLiteral("&Innactif"));
    UnlockPeriode->setObjectName(QStringLiteral("UnlockPeriode"));
    for (QAction* action : {LockPeriode, UnlockPeriode}) {
        action->setCheckable(true);
        group->addAction(action);
    }
    LockPeriode->setChecked(true);
    mnuRecopier = popBulletinEleve->addAction(QStringLiteral("&Recopier les points du bulletin"));
    mnuRecopier->setObjectName(QStringLiteral("mnuRecopier"));
    // Hidden until the menu opens on the previous-card tab, where popBulletinElevePopup shows it.
    mnuRecopier->setVisible(false);

    connect(popBulletinEleve, &QMenu::aboutToShow, this, [this] { popBulletinElevePopup(); });
    connect(LockPeriode, &QAction::triggered, this, [this] { RunGuarded([this] { LockPeriodeClick(); }); });
    connect(
        UnlockPeriode, &QAction::triggered, this, [this] { RunGuarded([this] { UnlockPeriodeClick(); }); });
    connect(mnuRecopier, &QAction::triggered, this, [this] { RunGuarded([this] { mnuRecopierClick(); }); });
    // The request gives a position in viewport coordinates; the popup needs a global one.
    connect(grdBulletin, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { popBulletinEleve->popup(grdBulletin->viewport()->mapToGlobal(at)); });
}

// ---------------------------------------------------------------- modes

void TFrmBulletinEleve::showEvent(QShowEvent* event)
{
    // Each showing re-reads the titles in the current language and drops the pending edit flags
    // and the certificate state.
    TOrvoForm::showEvent(event);
    const TBulletinTitles titles = BulletinTitles(GlobalParams.Langue);
    TitreCote = titles.Cote;
    TitreComportement = titles.Comportement;
    TitreRemarques = titles.Remarques;
    if (GlobalParams.Langue == QLatin1String("D"))
        btnMotivation->hide();
    ClassePremierDegre = nullptr;
    CertificatsAffiches.reset();
    FormeModifiee = false;
    RestrictionModifiee = false;
    ModeleAModifie = false;
}

// The periodic view lets its last column take the room left; other views recompute the widths from
// texts. A column count of 1 means only the subject column, with no card shown.
void TFrmBulletinEleve::resizeEvent(QResizeEvent* event)
{
    TOrvoForm::resizeEvent(event);
    if (TabIndex() == TabPeriodique && grdBulletin->ColCount() > 1)
        FitLastColumn();
    else if (grdBulletin->ColCount() > 1)
        fitTexts();
    if (chklstMotivation->isVisible())
        PlaceMotivations();
}

// Three modes: deliberation (pupil panel, annual tab, supplement opened), embedded (tab given by
// the caller, tab bar and toggle buttons hidden), or stand-alone with the strip closed. The pupil,
// when given, is loaded once the mode is set.
void TFrmBulletinEleve::Setup(TEcole* ecole, bool deliberation, int tabIndex, TEleve* eleve, bool embedded)
{
    FEcole = ecole;
    FDeliberation = deliberation;
    FEmbedded = embedded;
    PanInfoEleve->setVisible(deliberation);
    const TBulletinLockColors lock = BulletinLockColors(embedded);
    CouleurVerrou = lock.Verrou;
    CouleurEchecVerrou = lock.EchecVerrou;
    CouleurTexteVerrou = lock.TexteVerrou;
    PanBoutonSupplement->setVisible(!embedded);
    // The session is worked out once, from the school year and the current time; a later Setup
    // keeps it.
    if (FSession == 0)
        FSession = SessionOf(ecole ? ecole->Year() : 0, CurrentClock().Now());
    {
        // Blocking the tab bar keeps the tab change from loading the pupil through TabVueClick
        // before FEleve and the panels are set.
        const QSignalBlocker blocker(TabVue);
        if (deliberation) {
            PanSupplement->setFixedHeight(hauteurOuverte());
            TabVue->setCurrentIndex(TabAnnuel);
        } else if (embedded) {
            PanSupplement->setFixedHeight(HauteurSupplementOuvert);
            selectTab(tabIndex);
            TabVue->hide();
        } else {
            PanSupplement->setFixedHeight(HauteurSupplement);
        }
    }
    // Updates the menu's enabled state for the mode just chosen.
    popBulletinElevePopup();
    // The decision panel belongs to the mode; a load places the panels over
    // it for the pupil's class.
    PanResultat->setVisible(deliberation);
    PanResultat1Degre->hide();
    if (eleve) {
        FEleve = eleve;
        FClasse = eleve->Classe();
        LoadEleve(eleve);
    }
    btnMotivation->setVisible(deliberation && !IsGermanLanguage(GlobalParams.Langue));
    if (deliberation) {
        ShowSession();
        FillMotivations();
    }
}

// The blocker stops the tab change from loading the pupil shown before; the explicit LoadEleve
// then loads the asked one once.
void TFrmBulletinEleve::ShowTab(TEleve* eleve, int tabIndex)
{
    {
        const QSignalBlocker blocker(TabVue);
        selectTab(tabIndex);
    }
    LoadEleve(eleve);
}

void TFrmBulletinEleve::selectTab(int index)
{
    // The previous-card tab is there only while a pupil has such a card;
    // asked for, it is put back and the load takes it away again when the
    // pupil has none.
    if (index == TabPrecedent && TabVue->count() == TabPrecedent)
        TabVue->addTab(QStringLiteral("Bulletin Précédent"));
    TabVue->setCurrentIndex(index);
}

void TFrmBulletinEleve::ShowSynthese(bool visible)
{
    PanSynthese->setVisible(visible);
}

// Only the remarks columns follow the flag; every other column past the subject one becomes
// read-only, whatever the flag.
void TFrmBulletinEleve::SetSyntheseEditable(bool editable)
{
    memSynthese->setReadOnly(!editable);
    PanCadenas->setVisible(!editable);
    for (int col = 1; col < grdBulletin->ColCount(); ++col) {
        const bool remarques = grdBulletin->Column(col).Name == BulletinPrefix::Remarques;
        grdBulletin->SetColumnReadOnly(col, !(remarques && editable));
    }
}

// The last column takes the width PanMain leaves after the others, less 30, but never under 250:
// with PanMain 900 wide and others 500 it gets 370, with others 700 it gets 250.
void TFrmBulletinEleve::FitLastColumn()
{
    const int last = grdBulletin->ColCount() - 1;
    if (last < 0)
        return;
    int others = 0;
    for (int col = 0; col < last; ++col)
        others += grdBulletin->ColWidth(col);
    grdBulletin->SetColWidth(last, std::max(250, PanMain->width() - others - 30));
}

int TFrmBulletinEleve::TabIndex() const
{
    return TabVue->currentIndex();
}

bool TFrmBulletinEleve::PeriodsLocked() const
{
    return LockPeriode->isChecked();
}

// ---------------------------------------------------------------- printing

void TFrmBulletinEleve::WMPrint()
{
    // The request goes out as a broadcast, offering the card titles or the deliberation titles by
    // mode; the reply comes back through WMPrintReply.
    TPrintRequest request;
    request.AskWho = 1;
    request.Reports = FDeliberation ? &ListeDelibe : &ListeBulletins;
    request.AskDates = 0;
    request.Requester = this;
    BroadcastRecord(request);
}

void TFrmBulletinEleve::WMPrintReply(const TPrintReply& reply)
{
    if (FDeliberation) {
        // Deliberation prints through the German documents for German, and only when a school is
        // set.
        if (!IsGermanLanguage(GlobalParams.Langue))
            TDeliberationPrinting(FEcole, this, FSession).PrintReply(reply);
        else if (FEcole)
            TDeliberationDocumentsDE(*FEcole, FSession, this).Print(reply);
        return;
    }
    TBulletinPrinting(FEcole, this).PrintReply(reply, GlobalParams.Langue);
}

void TFrmBulletinEleve::WMEleveChanged()
{
    if (FLoading) {
        // The load running uses the cards of the pupil shown: they are freed
        // once it ends, and the new pupil loaded then.
        FEleveChangedMeanwhile = true;
        return;
    }
    // The old pupil's cards are freed only after emptyGrid, since the grid's cells point into
    // them.
    if (FEleve && FEleve != CurrentEleve) {
        emptyGrid(QString());
        FEleve->FreeBulletins();
    }
    FEleve = CurrentEleve;
    FClasse = CurrentClasse;
    // A pending edit of the pupil shown before is no edit of the new one.
    FormeModifiee = false;
    RestrictionModifiee = false;
    ModeleAModifie = false;
    if (FEleve) {
        LoadEleve(FEleve);
    } else {
        // No pupil: nothing left on screen that an edit could reach.
        emptyGrid(QString());
        FShown = nullptr;
    }
    btnMotivation->setVisible(FDeliberation && !IsGermanLanguage(GlobalParams.Langue));
}

// Reloads the pupil last loaded, not the current one, so the view changes for what is on screen.
void TFrmBulletinEleve::TabVueClick(int)
{
    if (FShown)
        LoadEleve(FShown);
}

// ---------------------------------------------------------------- loading

void TFrmBulletinEleve::LoadEleve(TEleve* eleve)
{
    // Guards against a second load while one runs, since loadEleve processes events. The scope
    // guard clears the flag even when the load throws; a pupil change that came meanwhile is
    // replayed once it ends.
    if (FLoading || !eleve)
        return;
    FLoading = true;
    {
        const auto done = qScopeGuard([this] { FLoading = false; });
        loadEleve(eleve);
    }
    if (FEleveChangedMeanwhile) {
        FEleveChangedMeanwhile = false;
        WMEleveChanged();
    }
}

// FBulletin is cleared first so that isStorable and the edit handlers refuse any edit while no
// card is shown.
void TFrmBulletinEleve::emptyGrid(const QString& caption)
{
    FBulletin = nullptr;
    grdBulletin->Clear();
    grdBulletin->hide();
    PanMainCaption->setText(caption);
    PanMainCaption->show();
    ShowPeriodComments(nullptr);
    Memo1->clear();
    lblTitreCommentaire->clear();
}

// Loads the card for the tab shown, trying at most twice: when the pupil has no card it is
// generated, the cards freed and the load run again; a second miss or a generation failure ends in
// a caption.
void TFrmBulletinEleve::loadEleve(TEleve* eleve)
{
    FShown = eleve;
    TBulletinEleve* previous = nullptr;
    bool previousKnown = false;
    bool created = false;
    for (;;) {
        try {
            // Null while the grid is rebuilt, so that a handler reached through the grid's signals
            // finds no card; it is set once rows are filled.
            FBulletin = nullptr;
            TBulletinEleve* bulletin = nullptr;
            if (TabIndex() == TabPrecedent) {
                // Read at most once per load; previousKnown tells updateTabs the answer so the
                // earlier card is not read again.
                previous = eleve->PreviousBulletin();
                previousKnown = true;
                bulletin = previous;
                // A pupil without an earlier card has no such tab: his own
                // card shows on the annual one.
                if (!previous && !FDeliberation)
                    updateTabs(eleve, nullptr, true);
            }
            if (!bulletin)
                bulletin = eleve->Bulletin();
            const TModeleBulletin* modele = bulletin->Modele();
            // The total type of the card's model chooses the modes: 3 sets competence mode, 5 or 7
            // maxima mode, and no model counts as 0.
            const int typeTotal = modele ? modele->TYPE_TOTAL : 0;
            FModeCompetence = typeTotal == 3;
            FModeMaxima = typeTotal == 5 || typeTotal == 7;
            ResetGrid();
            const bool periodique = TabIndex() == TabPeriodique;
            // The teacher page's annual and previous views have no synthesis panel.
            if (!periodique && FEmbedded)
                PanSynthese->hide();
            BuildColumns(bulletin, periodique);
            FillRows(bulletin);
            fitTexts();
            FBulletin = bulletin;
            // The adjournment column is hidden in the deliberation's annual view;
            // ReloadKeepingCell may show it again through setAjourneVisible.
            if (FDeliberation && !periodique) {
                const int ajourne = grdBulletin->ColumnByName(BulletinPrefix::Ajourne);
                if (ajourne >= 0)
                    grdBulletin->SetColumnVisible(ajourne, false);
            }
            SelectFirstEditable();
            // The comment panels follow the cell the selection landed on.
            ShowPeriodComments(CurrentPeriod(grdBulletin->Col()));
            ShowRecap(bulletin);
            lblPourcentage->setText(bulletin->PourcentageText());
            showDeliberationPanels(bulletin);
            RefreshCertificats(eleve);
            PanMainCaption->hide();
            grdBulletin->show();
            // Lets the grid paint without taking user input; queued messages may still arrive,
            // which is why WMEleveChanged checks FLoading.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            break;
        } catch (const ENoBulletinEleve& error) {
            if (created) {
                // Made once and still not found: say so rather than loop.
                emptyGrid(error.message());
                break;
            }
            // The caption tells the user the card is being made, and events are processed so it
            // paints before the generation runs.
            emptyGrid(CreationBulletinMessage());
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            try {
                eleve->GenerateBulletin();
            } catch (const EGenerateBulletinError& failure) {
                // Shown here as the application shows a failure, so that
                // the broadcast that asked for the pupil still reaches the
                // other windows.
                emptyGrid(failure.message());
                Dialogs().messageBox(failure.message());
                break;
            }
            // Freed so that the next pass's Bulletin() reads the card just generated rather than
            // the miss.
            eleve->FreeBulletins();
            created = true;
        } catch (const EOrvoError& error) {
            emptyGrid(error.message());
            break;
        }
    }
    // Outside deliberation the third tab follows whether the pupil has an earlier card; a failure
    // to read it counts as none.
    if (!FDeliberation) {
        try {
            updateTabs(eleve, previous, previousKnown);
        } catch (const EOrvoError&) {
            // Without an earlier card to be found the tab simply stays away.
            updateTabs(eleve, nullptr, true);
        }
    }
}

// With two tabs and an earlier card the third is added; with three and none it is removed.
// Blocking signals keeps the change from reloading the pupil through TabVueClick.
void TFrmBulletinEleve::updateTabs(TEleve* eleve, TBulletinEleve* previous, bool previousKnown)
{
    const bool hasPrevious = (previousKnown ? previous : eleve->PreviousBulletin()) != nullptr;
    const QSignalBlocker blocker(TabVue);
    if (TabVue->count() == 2 && hasPrevious)
        TabVue->addTab(QStringLiteral("Bulletin Précédent"));
    else if (TabVue->count() == 3 && !hasPrevious)
        TabVue->removeTab(TabPrecedent);
}

// Row 0 holds the titles, row 1 the maxima and each column's period, subject rows start at 2.
// Competence mode adds a threshold column as column 1 after the subject column.
void TFrmBulletinEleve::ResetGrid()
{
    grdBulletin->Clear();
    grdBulletin->SetSelectionColors(QColor(0xFF, 0xFF, 0xCC), Qt::black);
    grdBulletin->SetFixedRows(1);
    grdBulletin->SetFixedCols(1);
    grdBulletin->SetRowCount(2);
    TGridColumn matieres;
    matieres.Name = QStringLiteral("Matieres");
    matieres.Width = 155;
    matieres.ReadOnly = true;
    matieres.EllipsisTitles = true;
    grdBulletin->AddColumn(matieres);
    grdBulletin->SetCell(0, 1, QStringLiteral("Matieres"));
    grdBulletin->SetRowHeight(0, 55);
    // Both stay -1 unless BuildColumns finds a mention column or FillRows adds the competence
    // separator.
    ColonneMention = -1;
    LigneCompetences = -1;
    if (FModeCompetence) {
        TGridColumn seuil;
        seuil.Name = BulletinPrefix::Seuil;
        seuil.Title = QStringLiteral("Tot.");
        seuil.Width = 35;
        seuil.Bold = true;
        seuil.Alignment = Qt::AlignCenter;
        seuil.ReadOnly = true;
        seuil.TitleFontColor = Qt::white;
        grdBulletin->AddColumn(seuil);
    }
}

void TFrmBulletinEleve::FillMentionItems(QStringList& items) const
{
    items = MentionItems(GlobalParams.BulletinAlternatif);
}

// withDate is true for the periodic view: only the periods ShownPeriods picks from their dates and
// today get columns. Otherwise every period is shown, followed by a TOTAUX group. Each group gets
// a heading over its columns, and row 1 holds each column's maximum and period.
void TFrmBulletinEleve::BuildColumns(TBulletinEleve* bulletin, bool withDate)
{
    const TBulletinElevePeriodes& periodes = *bulletin->Periodes;
    const TDateTime today = CurrentClock().Today();
    QList<int> shown;
    if (withDate) {
        QList<TPeriodDates> dates;
        for (int p = 0; p < periodes.Total(); ++p)
            dates.append({periodes.GetItem(p)->DateDebut(), periodes.GetItem(p)->DateFin()});
        shown = ShownPeriods(dates, today);
    } else {
        for (int p = 0; p < periodes.Total(); ++p)
            shown.append(p);
    }
    const TModeleBulletin* modele = bulletin->Modele();
    const TBulletinColumnRules rules{
        modele ? modele->TYPE_TOTAL : 0, TabIndex(), {TitreCote, TitreComportement, TitreRemarques}};
    // Adds one period's columns and a heading spanning them; an empty column list adds neither.
    const auto addGroup = [this](const QString& caption, const QList<TBulletinColumn>& columns,
                              TBulletinElevePeriode* periode, const QColor& color, const QColor& fontColor) {
        if (columns.isEmpty())
            return;
        const int first = grdBulletin->ColCount();
        for (const TBulletinColumn& shown : columns) {
            TGridColumn column;
            column.Name = shown.Prefix;
            column.Title = shown.Title;
            column.Width = shown.Width;
            column.ReadOnly = shown.ReadOnly;
            column.Alignment = Qt::AlignCenter;
            column.TitleColor = CouleurTitre;
            column.Editor = shown.Editor;
            column.MaxLength = shown.MaxLength;
            // A locked column takes the lock colours instead of the group's.
            column.Color = shown.Locked ? CouleurVerrou : color;
            column.FontColor = shown.Locked ? CouleurTexteVerrou : fontColor;
            // Mention columns get their combo items, and the column index is kept for cellText and
            // editMatiere.
            if (shown.Prefix == BulletinPrefix::Mention)
                FillMentionItems(column.Items);
            if (shown.Prefix == BulletinPrefix::Ajourne)
                column.FontColor = Qt::white;
            const int col = grdBulletin->AddColumn(column);
            if (shown.Prefix == BulletinPrefix::Mention)
                ColonneMention = col;
            grdBulletin->SetCell(col, 1, shown.Maximum);
            grdBulletin->SetCellObject(col, 1, periode);
        }
        grdBulletin->AddHeading({caption, first, grdBulletin->ColCount() - 1, CouleurTitre});
    };
    for (int p : std::as_const(shown)) {
        TBulletinElevePeriode* periode = periodes.GetItem(p);
        // Whether a period is locked depends on the tab, embedded mode, whether today falls within
        // the period, and the lock chosen in the menu.
        const bool running = IsPeriodRunning(periode->DateDebut(), periode->DateFin(), today);
        const TBulletinPeriodKind kind{periode->TypePeriode, periode->TypeCoteComport(), periode->CoteTotal(),
            periode->CoteCompor(), IsPeriodLocked(TabIndex(), FEmbedded, running, PeriodsLocked())};
        addGroup(periode->Libelle(), PeriodColumns(rules, kind), periode, QColor(), QColor());
    }
    // The totals group carries the first period, so its row-1 cell still names a period; a card
    // without periods gets no totals.
    if (!withDate && periodes.Total() > 0)
        addGroup(QStringLiteral("TOTAUX"), TotalColumns(FDeliberation), periodes.GetItem(0), CouleurTotaux,
            CouleurTexteVerrou);
    if (withDate)
        FitLastColumn();
}

void TFrmBulletinEleve::fitTexts()
{
    const QFontMetrics metrics(grdBulletin->font());
    constexpr int Marge = 10;
    // The subject column shows its longest text whole, up to a bound.
    constexpr int MatieresMax = 280;
    // The subject column only widens, to its longest label plus 10 but never past 280; a label 400
    // wide gives 280.
    int matieres = grdBulletin->ColWidth(0);
    for (int row = 2; row < grdBulletin->RowCount(); ++row)
        matieres = std::max(
            matieres, std::min(MatieresMax, metrics.horizontalAdvance(grdBulletin->Cell(0, row)) + Marge));
    grdBulletin->SetColWidth(0, matieres);
    // A column's own title whole.
    for (int col = 1; col < grdBulletin->ColCount(); ++col) {
        const int title = metrics.horizontalAdvance(grdBulletin->Column(col).Title) + 6;
        if (grdBulletin->ColWidth(col) < title)
            grdBulletin->SetColWidth(col, title);
    }
    // A period's heading widens its columns while the grid still fits the
    // page: first so that each heading fits on two lines, then on one.
    int total = 0;
    for (int col = 0; col < grdBulletin->ColCount(); ++col)
        total += grdBulletin->Column(col).Visible ? grdBulletin->ColWidth(col) : 0;
    // The width the grid can fill without a horizontal scroll bar: PanMain less the frame and a
    // vertical scroll bar.
    const int room = PanMain->width() - 2 * grdBulletin->frameWidth()
        - grdBulletin->verticalScrollBar()->sizeHint().width();
    const auto widen = [&](const TGridHeading& heading, int needed) {
        QList<int> cols;
        int width = 0;
        for (int col = heading.FirstCol; col <= heading.LastCol; ++col) {
            if (grdBulletin->Column(col).Visible) {
                cols.append(col);
                width += grdBulletin->ColWidth(col);
            }
        }
        // The widening is capped by the room left: a heading needing 120 over columns 100 wide,
        // with 15 to spare, gets 15.
        const int missing = std::min(needed - width, room - total);
        if (cols.isEmpty() || missing <= 0)
            return;
        for (qsizetype k = 0; k < cols.size(); ++k) {
            // The extra is spread over the visible columns, the first ones taking the remainder: 7
            // over 3 columns gives 3, 2 and 2.
            const int extra = int(missing / cols.size() + (k < missing % cols.size() ? 1 : 0));
            grdBulletin->SetColWidth(cols[k], grdBulletin->ColWidth(cols[k]) + extra);
        }
        total += missing;
    };
    // The narrowest width, tried in steps of 2 from half the caption's length, at which the
    // wrapped caption fits two lines; when none does, the full length.
    const auto twoLines = [&metrics](const QString& caption) {
        const int line = metrics.horizontalAdvance(caption);
        for (int width = line / 2; width < line; width += 2) {
            if (metrics.boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, caption).height()
                <= 2 * metrics.height())
                return width;
        }
        return line;
    };
    // Two passes: every heading first gets room for two lines, then what room remains lets
    // headings fit on one.
    for (int i = 0; i < grdBulletin->HeadingCount(); ++i)
        widen(grdBulletin->Heading(i), twoLines(grdBulletin->Heading(i).Caption) + Marge);
    for (int i = 0; i < grdBulletin->HeadingCount(); ++i)
        widen(grdBulletin->Heading(i), metrics.horizontalAdvance(grdBulletin->Heading(i).Caption) + Marge);
    if (TabIndex() == TabPeriodique)
        FitLastColumn();
}

// Rows follow the first period's subject list: ordinary subjects, then, in competence mode, a
// separator and the competence subjects, then the educators' row. Each period column then finds
// its own row for each subject by Id.
void TFrmBulletinEleve::FillRows(TBulletinEleve* bulletin)
{
    TBulletinElevePeriodes& periodes = *bulletin->Periodes;
    QList<TBulletinEleveMatiere*> listed;  // in grid-row order, from row 2
    if (periodes.Total() > 0) {
        TBulletinElevePeriode* first = periodes.GetItem(0);
        // A first period without subject rows gets the missing ones added before listing.
        if (!first->Matieres || first->Matieres->Total() == 0)
            bulletin->AddMissingMatieres();
        const TBulletinEleveMatieres& rows = *first->Matieres;
        const auto list = [&](bool competences) {
            for (int i = 0; i < rows.Total(); ++i) {
                TBulletinEleveMatiere* row = rows.GetItem(i);
                if ((CategorieMatiere(row) == CategorieCompetence) != competences)
                    continue;
                const int r = grdBulletin->AddRow();
                grdBulletin->SetCell(0, r, row->LibelleCours());
                const TMatiereClasse* matiere = row->MatiereClasse();
                if (FModeCompetence) {
                    grdBulletin->SetCell(
                        1, r, matiere && matiere->SEUIL != 0 ? QString::number(matiere->SEUIL) : QString());
                    // The threshold cell answers for its row's category in
                    // the colour rules.
                    grdBulletin->SetCellObject(1, r, row);
                }
                listed.append(row);
            }
        };
        list(false);
        if (FModeCompetence) {
            LigneCompetences = grdBulletin->AddRow();
            grdBulletin->SetCell(0, LigneCompetences, QStringLiteral("Compétences comportementales"));
            grdBulletin->SetRowHeight(LigneCompetences, 20);
            // A null entry keeps listed aligned with the grid, entry i being row i + 2; the
            // separator row gets no cell objects.
            listed.append(nullptr);
            list(true);
        }
    }
    const int last = grdBulletin->AddRow();
    grdBulletin->SetCell(0, last, QStringLiteral("Note Globale des éducateurs"));
    grdBulletin->SetRowHeight(last, 20);

    for (int col = 1; col < grdBulletin->ColCount(); ++col) {
        TBulletinElevePeriode* periode = AsPeriode(grdBulletin->CellObject(col, 1));
        if (!periode)
            continue;
        const QString prefix = grdBulletin->Column(col).Name;
        const TBulletinEleveMatieres* rows = periode->Matieres.get();
        for (int i = 0; rows && i < listed.size(); ++i) {
            if (!listed[i])
                continue;
            // The periods list their rows in one order; look further only
            // when a period lacks one.
            TBulletinEleveMatiere* row = i < rows->Total() && rows->GetItem(i)->Id == listed[i]->Id
                ? rows->GetItem(i)
                : rows->FindById(listed[i]->Id);
            if (!row)
                continue;
            grdBulletin->SetCell(col, i + 2, cellText(prefix, row));
            grdBulletin->SetCellObject(col, i + 2, row);
        }
        // The educators' row shows the period's grade under grade and behaviour columns and its
        // remarks under remarks; every period column holds the period there, which editPeriode
        // uses.
        if (prefix == BulletinPrefix::Cote || prefix == BulletinPrefix::Comportement)
            grdBulletin->SetCell(col, last, periode->CoteEducateurText());
        else if (prefix == BulletinPrefix::Remarques)
            grdBulletin->SetCell(col, last, periode->REMARQUES_EDUCATEUR);
        grdBulletin->SetCellObject(col, last, periode);
    }
}

// The text of one subject cell for the column's prefix; an unknown prefix gives an empty cell.
QString TFrmBulletinEleve::cellText(const QString& prefix, TBulletinEleveMatiere* matiere) const
{
    if (prefix == BulletinPrefix::MaxMatiere)
        return FloatToStrOrEmpty(matiere->MaxPeriode());
    if (prefix == BulletinPrefix::Cote)
        return matiere->CoteText();
    if (prefix == BulletinPrefix::Mention) {
        // MENTION_TYPE indexes the mention column's items; outside them, as with -1 or no mention
        // column, the cell is empty.
        const QStringList items
            = ColonneMention >= 0 ? grdBulletin->Column(ColonneMention).Items : QStringList();
        return matiere->MENTION_TYPE >= 0 && matiere->MENTION_TYPE < items.size()
            ? items[matiere->MENTION_TYPE]
            : QString();
    }
    if (prefix == BulletinPrefix::Comportement)
        return matiere->COTE_COMPORTEMENT;
    if (prefix == BulletinPrefix::Attitude)
        return matiere->COTE_AT;
    if (prefix == BulletinPrefix::Remarques)
        return matiere->REMARQUES;
    if (prefix == BulletinPrefix::TotalAn)
        return matiere->TotalAnnuel().ToGeneral(4);
    if (prefix == BulletinPrefix::TotalMax)
        return matiere->TotalMax().ToGeneral(15);
    if (prefix == BulletinPrefix::Pourcent)
        return matiere->PourcentageText();
    return QString();
}

// Focuses row 2 of the first visible writable column; with no row past the two fixed ones it does
// nothing.
void TFrmBulletinEleve::SelectFirstEditable()
{
    if (grdBulletin->RowCount() <= 2)
        return;
    for (int col = 1; col < grdBulletin->ColCount(); ++col) {
        const TGridColumn& column = grdBulletin->Column(col);
        if (!column.ReadOnly && column.Visible) {
            grdBulletin->FocusCell(col, 2);
            return;
        }
    }
}

// Runs after FBulletin is set in loadEleve; refreshRecap does nothing without it or while the
// panel is hidden.
void TFrmBulletinEleve::ShowRecap(TBulletinEleve* bulletin)
{
    const TModeleBulletin* modele = bulletin->Modele();
    PanMoyenne->setVisible(modele && modele->TYPE_TOTAL == 2);
    Memo1->clear();
    lblTitreCommentaire->clear();
    refreshRecap();
}

void TFrmBulletinEleve::refreshRecap()
{
    if (!FBulletin || PanMoyenne->isHidden())
        return;
    // One line per category 0 to 2, with its title and the card's percentage for it.
    QList<TRecapLine> lines;
    for (int category = 0; category <= 2; ++category)
        lines.append(
            {TypesMatiereClasse[category].toString(), FBulletin->PourcentageCategorie(category).ToDouble()});
    RichInfo->setHtml(RecapHtml(lines));
}

// Reloads the pupil and puts the focus back on the same cell when the new grid still has it, so a
// lock change does not lose the user's place.
void TFrmBulletinEleve::ReloadKeepingCell()
{
    const int col = grdBulletin->Col();
    const int row = grdBulletin->Row();
    if (FShown)
        LoadEleve(FShown);
    if (FBulletin && col >= 0 && row >= 0 && col < grdBulletin->ColCount() && row < grdBulletin->RowCount()) {
        grdBulletin->FocusCell(col, row);
        grdBulletin->setFocus();
    }
    // The adjournment column shows when its radio button is checked or in session 2.
    setAjourneVisible(rbAjourne->isChecked() || FSession == 2);
}

// ---------------------------------------------------------------- grid events

void TFrmBulletinEleve::grdBulletinSelectCell(int col, int row, bool& canSelect)
{
    // Only writable columns below the two fixed rows can be selected; the comment panels still
    // follow the column either way.
    canSelect = col >= 0 && col < grdBulletin->ColCount() && !grdBulletin->Column(col).ReadOnly && row > 1;
    TBulletinElevePeriode* periode = CurrentPeriod(col);
    ShowPeriodComments(periode);
    if (!canSelect)
        return;
    const TBulletinEleveMatiere* matiere = AsMatiere(grdBulletin->CellObject(col, row));
    if (!matiere)
        return;
    const TBulletinElevePeriode* colonne = AsPeriode(grdBulletin->CellObject(col, 1));
    // The remark title names the subject and, when known, the period: a subject row in a period
    // labelled P1 reads "<subject> (P1)".
    lblTitreCommentaire->setText(matiere->LibelleCours()
        + (colonne ? QStringLiteral(" (") + colonne->Libelle() + QLatin1Char(')') : QString()));
    Memo1->setPlainText(matiere->REMARQUES);
}

void TFrmBulletinEleve::grdBulletinExitCell(int col, int row)
{
    // Leaving a cell that holds no subject row clears the teacher remark shown.
    if (!AsMatiere(grdBulletin->CellObject(col, row)))
        Memo1->clear();
}

// Subject cells store grades, behaviour, attitude, remarks and mention; period cells on the
// educators' row store grade, behaviour and remarks; every other cell is read-only.
bool TFrmBulletinEleve::isStorable(int col, int row) const
{
    if (!FBulletin || row < 2 || col < 1 || col >= grdBulletin->ColCount())
        return false;
    const QString& prefix = grdBulletin->Column(col).Name;
    TBaseObject* object = grdBulletin->CellObject(col, row);
    if (AsMatiere(object))
        return prefix == BulletinPrefix::Cote || prefix == BulletinPrefix::Comportement
            || prefix == BulletinPrefix::Attitude || prefix == BulletinPrefix::Remarques
            || prefix == BulletinPrefix::Mention;
    if (AsPeriode(object))
        return prefix == BulletinPrefix::Cote || prefix == BulletinPrefix::Comportement
            || prefix == BulletinPrefix::Remarques;
    return false;
}

void TFrmBulletinEleve::grdBulletinComboSelection(int col, int row, int)
{
    // A combo choice is handled as an edit of the cell's new text.
    grdBulletinCellEdited(col, row);
}

void TFrmBulletinEleve::grdBulletinCellEdited(int col, int row)
{
    // Nothing is stored without a card or on the two fixed rows.
    if (!FBulletin || row < 2)
        return;
    TBaseObject* object = grdBulletin->CellObject(col, row);
    bool accepted = false;
    if (TBulletinEleveMatiere* matiere = AsMatiere(object))
        accepted = editMatiere(col, row, matiere);
    else if (TBulletinElevePeriode* periode = AsPeriode(object))
        accepted = editPeriode(col, row, periode);
    // Once an edit is stored, the pupil's percentage is shown again and the other windows are told
    // to refresh their banner.
    if (accepted && FBulletin) {
        lblPourcentage->setText(FBulletin->PourcentageText());
        BroadcastMessage(WM_ORVO_BANDEAU_REFRESH);
    }
}

// The setters check the value: an incorrect one raises EIncorrectValue, a message names the
// allowed range or hint, and the cell goes back to the stored text without saving. A stored edit
// saves the period's rows; a grade also refreshes the row's totals and the recap.
bool TFrmBulletinEleve::editMatiere(int col, int row, TBulletinEleveMatiere* matiere)
{
    const QString prefix = grdBulletin->Column(col).Name;
    const QString text = grdBulletin->Cell(col, row);
    try {
        if (prefix == BulletinPrefix::Cote) {
            matiere->SetCote(text);
        } else if (prefix == BulletinPrefix::Comportement) {
            matiere->SetCoteComportement(text);
        } else if (prefix == BulletinPrefix::Attitude) {
            matiere->SetCoteAttitude(text);
        } else if (prefix == BulletinPrefix::Remarques) {
            matiere->REMARQUES = text;
        } else if (prefix == BulletinPrefix::Mention) {
            // A text not among the mention items stores -1, and a non-blank such text is cleared
            // from the cell.
            const int index
                = ColonneMention >= 0 ? grdBulletin->Column(ColonneMention).Items.indexOf(text) : -1;
            matiere->MENTION_TYPE = index;
            if (index < 0 && !text.trimmed().isEmpty())
                grdBulletin->SetCell(col, row, QString());
        } else {
            return false;
        }
        // A grade shows as stored: the not-graded code, the letters upper-cased.
        if (prefix == BulletinPrefix::Cote || prefix == BulletinPrefix::Comportement
            || prefix == BulletinPrefix::Attitude)
            grdBulletin->SetCell(col, row, cellText(prefix, matiere));
    } catch (const EIncorrectValue&) {
        // A grade message depends on whether the subject has a threshold and on its maximum; the
        // other grades show the period's hint.
        if (prefix == BulletinPrefix::Cote) {
            const TMatiereClasse* seuil = matiere->MatiereClasse();
            ShowTaskDialog(TaskDialogIcon::Information, QString(),
                CoteIncorrecteMessage(seuil && seuil->SEUIL != 0, matiere->MaxCote()));
        } else {
            ShowTaskDialog(TaskDialogIcon::Information, QString(),
                ComportementIncorrectMessage(
                    matiere->Periode ? matiere->Periode->ComportementHint() : QString()));
        }
        grdBulletin->SetCell(col, row, cellText(prefix, matiere));
        return false;
    }
    TBulletinElevePeriode* periode = matiere->Periode;
    try {
        periode->Matieres->Add(matiere);
        periode->Matieres->Save();
    } catch (const EConcurrentChange& change) {
        // The period's rows were read again: show what is stored now.
        refreshPeriodCells(periode);
        ShowTaskDialog(TaskDialogIcon::Information, QString(), change.message());
        // Still true: the period was read again, so the percentage and banner must follow it.
        return true;
    }
    if (prefix == BulletinPrefix::Cote) {
        RefreshTotals(matiere, row);
        refreshRecap();
    }
    return true;
}

// Stores the educators' grade or remarks of the period on the last row and saves every period. An
// exception from SetCoteEducateur is not caught here; it reaches the RunGuarded wrapper of the
// grid's signal.
bool TFrmBulletinEleve::editPeriode(int col, int row, TBulletinElevePeriode* periode)
{
    const QString prefix = grdBulletin->Column(col).Name;
    const QString text = grdBulletin->Cell(col, row);
    if (prefix == BulletinPrefix::Cote || prefix == BulletinPrefix::Comportement)
        periode->SetCoteEducateur(text);
    else if (prefix == BulletinPrefix::Remarques)
        periode->REMARQUES_EDUCATEUR = text;
    else
        return false;
    try {
        FBulletin->Periodes->Add(periode);
        FBulletin->Periodes->SaveAll();
    } catch (const EConcurrentChange& change) {
        // On a concurrent change the cell shows the value read again.
        grdBulletin->SetCell(col, row,
            prefix == BulletinPrefix::Remarques ? periode->REMARQUES_EDUCATEUR
                                                : periode->CoteEducateurText());
        ShowTaskDialog(TaskDialogIcon::Information, QString(), change.message());
    }
    return true;
}

// Rewrites every subject cell of that period from the rows read again, leaving the other periods'
// cells as they were.
void TFrmBulletinEleve::refreshPeriodCells(TBulletinElevePeriode* periode)
{
    for (int row = 2; row < grdBulletin->RowCount(); ++row) {
        for (int col = 1; col < grdBulletin->ColCount(); ++col) {
            TBulletinEleveMatiere* matiere = AsMatiere(grdBulletin->CellObject(col, row));
            if (matiere && matiere->Periode == periode)
                grdBulletin->SetCell(col, row, cellText(grdBulletin->Column(col).Name, matiere));
        }
    }
}

void TFrmBulletinEleve::RefreshTotals(TBulletinEleveMatiere* matiere, int row)
{
    for (const QString& prefix :
        {BulletinPrefix::TotalAn, BulletinPrefix::TotalMax, BulletinPrefix::Pourcent}) {
        const int col = grdBulletin->ColumnByName(prefix);
        if (col < 0)
            continue;
        // A total cell holds the row of the first period; the rows of every
        // period compute the same totals.
        TBulletinEleveMatiere* held = AsMatiere(grdBulletin->CellObject(col, row));
        grdBulletin->SetCell(col, row, cellText(prefix, held ? held : matiere));
    }
}

// Delete clears a writable grade, behaviour or remarks cell of a subject row and stores that like
// an edit; attitude and mention cells keep their value.
void TFrmBulletinEleve::grdBulletinKeyDown(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Delete)
        return;
    const int col = grdBulletin->Col();
    const int row = grdBulletin->Row();
    if (row <= 1 || col <= 0 || !AsMatiere(grdBulletin->CellObject(col, row)))
        return;
    // A locked cell keeps its value: the focus may rest on one.
    if (!grdBulletin->IsCellEditable(col, row))
        return;
    const QString prefix = grdBulletin->Column(col).Name;
    if (prefix != BulletinPrefix::Cote && prefix != BulletinPrefix::Comportement
        && prefix != BulletinPrefix::Remarques)
        return;
    event->accept();
    grdBulletin->SetCell(col, row, QString());
    grdBulletinCellEdited(col, row);
}

// The colour rules are gathered at each painting; failure is computed only for grade cells, and
// annual failure only for annual total and percentage cells.
void TFrmBulletinEleve::grdBulletinChangeCellAttributes(int col, int row, TGridCellAttributes& attributes)
{
    TBulletinColorRules rules;
    rules.Competence = FModeCompetence;
    rules.Alternatif = GlobalParams.BulletinAlternatif;
    rules.Embedded = FEmbedded;
    rules.Lock = {CouleurVerrou, CouleurEchecVerrou, CouleurTexteVerrou};
    rules.GridBackground = grdBulletin->palette().color(QPalette::Base);

    TBulletinCell cell;
    cell.Col = col;
    cell.Row = row;
    if (col >= 0 && col < grdBulletin->ColCount()) {
        const TGridColumn& column = grdBulletin->Column(col);
        cell.Prefix = column.Name;
        cell.ColumnReadOnly = column.ReadOnly;
    }
    cell.Text = grdBulletin->Cell(col, row);
    // The last grid row is the educators' row, painted apart.
    cell.LastRow = row >= 2 && row == grdBulletin->RowCount() - 1;
    cell.SeparatorRow = LigneCompetences;
    if (const TBulletinEleveMatiere* matiere
        = row >= 2 ? AsMatiere(grdBulletin->CellObject(col, row)) : nullptr) {
        cell.HasMatiere = true;
        const TMatiereClasse* classe = matiere->MatiereClasse();
        cell.CategorieClasse = classe ? classe->TYPE_MATIERE : 0;
        if (cell.Prefix == BulletinPrefix::Cote)
            cell.Echec = matiere->IsEchec();
        else if (cell.Prefix == BulletinPrefix::TotalAn || cell.Prefix == BulletinPrefix::Pourcent)
            cell.EchecAnnuel = matiere->IsEchecAnnuel();
    }
    ApplyBulletinCellColors(rules, cell, attributes);
}

// ---------------------------------------------------------------- comments

TBulletinElevePeriode* TFrmBulletinEleve::CurrentPeriod(int col)
{
    if (FEmbedded && TabIndex() == TabAnnuel) {
        // The teacher page's annual view speaks of the pupil's own card.
        if (FShown) {
            try {
                FBulletin = FShown->Bulletin();
            } catch (const EOrvoError&) {
                return nullptr;
            }
        }
        return FBulletin && FBulletin->Periodes && FBulletin->Periodes->Total() > 0
            ? FBulletin->Periodes->GetItem(0)
            : nullptr;
    }
    if (FEmbedded && TabIndex() != TabPeriodique)
        return nullptr;
    if (!FBulletin || col < 0 || col >= grdBulletin->ColCount())
        return nullptr;
    // Outside the teacher page a read-only column selects no period.
    if (!FEmbedded && grdBulletin->Column(col).ReadOnly)
        return nullptr;
    return AsPeriode(grdBulletin->CellObject(col, 1));
}

// Without a period every editor is read-only and the padlock shows. With one, they show its
// communication and synthesis; the motivation boxes are unchecked.
void TFrmBulletinEleve::ShowPeriodComments(TBulletinElevePeriode* periode)
{
    if (!periode) {
        for (QLineEdit* edit : {edComGenerale, edComClasse, edComEleve})
            edit->setReadOnly(true);
        memSynthese->setReadOnly(true);
        PanCadenas->show();
        return;
    }
    const TParametre* generale = Parametres ? Parametres->Find(ParametreComGenerale) : nullptr;
    edComGenerale->setText(generale ? generale->VALEUR : QString());
    // The general communication is the whole school's: the teacher page
    // only shows it.
    edComGenerale->setReadOnly(FEmbedded);
    edComEleve->setText(periode->REMCOMPETDISCIPLINE);
    edComEleve->setReadOnly(false);
    memSynthese->setReadOnly(false);
    PanCadenas->hide();
    for (int i = 0; i < chklstMotivation->count(); ++i)
        chklstMotivation->item(i)->setCheckState(Qt::Unchecked);
    memSynthese->setPlainText(periode->REM_TITULAIRE);
    lblPanCommunicationTitre->setText(CommunicationTitre(periode->Libelle()));
    lblPanSynthese->setText(SyntheseTitre(periode->Libelle()));
}

void TFrmBulletinEleve::edComGeneraleExit()
{
    // Saves only a text the user changed in an editable field, and marks it unmodified so a second
    // exit does not save again.
    if (!edComGenerale->isModified() || edComGenerale->isReadOnly() || !Parametres)
        return;
    Parametres->SetValue(ParametreComGenerale, edComGenerale->text().trimmed());
    Parametres->Save();
    edComGenerale->setModified(false);
}

void TFrmBulletinEleve::edComEleveExit()
{
    TBulletinElevePeriode* periode = CurrentPeriod(grdBulletin->Col());
    // Nothing is saved when the text equals the stored one, so focus moves without typing cause no
    // write.
    if (!periode || !FBulletin || edComEleve->isReadOnly()
        || periode->REMCOMPETDISCIPLINE == edComEleve->text())
        return;
    periode->REMCOMPETDISCIPLINE = edComEleve->text();
    FBulletin->Periodes->Add(periode);
    try {
        FBulletin->Periodes->SaveAll();
    } catch (const EConcurrentChange& change) {
        edComEleve->setText(periode->REMCOMPETDISCIPLINE);
        ShowTaskDialog(TaskDialogIcon::Information, QString(), change.message());
    }
}

void TFrmBulletinEleve::memSyntheseExit()
{
    if (memSynthese->isReadOnly())
        return;
    TBulletinElevePeriode* periode = CurrentPeriod(grdBulletin->Col());
    if (!periode || !FBulletin || periode->REM_TITULAIRE == memSynthese->toPlainText())
        return;
    // The text read before is kept so that, on a concurrent change, ShowStoredAndTyped can show
    // both it and the typed text.
    const QString read = periode->REM_TITULAIRE;
    const QString typed = memSynthese->toPlainText();
    periode->REM_TITULAIRE = typed;
    FBulletin->Periodes->Add(periode);
    try {
        FBulletin->Periodes->SaveAll();
    } catch (const EConcurrentChange& change) {
        // Read again: the synthesis stored meanwhile above the typed one,
        // written only when the user leaves the memo again.
        ShowStoredAndTyped(memSynthese, read, typed, periode->REM_TITULAIRE);
        ShowTaskDialog(TaskDialogIcon::Information, QString(), change.message());
    }
}

// A focus loss is first offered to deliberationEventFilter; when it handles it, nothing is stored
// here. Otherwise focus loss or Enter stores the watched editor, and Enter selects a line edit's
// text. The event is always passed on.
bool TFrmBulletinEleve::eventFilter(QObject* watched, QEvent* event)
{
    const bool exit = event->type() == QEvent::FocusOut;
    const bool enter = IsEnter(event);
    if (exit) {
        bool handled = false;
        RunGuarded([&] { handled = deliberationEventFilter(watched, event); });
        if (handled)
            return TOrvoForm::eventFilter(watched, event);
    }
    if (!exit && !enter)
        return TOrvoForm::eventFilter(watched, event);
    RunGuarded([&] {
        if (watched == edComGenerale) {
            edComGeneraleExit();
        } else if (watched == edComEleve || watched == edComClasse) {
            edComEleveExit();
        } else if (watched == memSynthese) {
            memSyntheseExit();
        }
    });
    if (enter) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            edit->selectAll();
    }
    return TOrvoForm::eventFilter(watched, event);
}

// ---------------------------------------------------------------- lock and copy

void TFrmBulletinEleve::popBulletinElevePopup()
{
    // The lock is the grade-entry page's own; its items follow the submenu
    // so that neither can be triggered from the teacher page.
    for (QAction* action : {mnuVerrouillage->menuAction(), LockPeriode, UnlockPeriode})
        action->setEnabled(!FEmbedded);
    // Copying points is offered only on the previous-card tab.
    mnuRecopier->setVisible(TabIndex() == TabPrecedent);
}

// The reload rebuilds the columns with the new lock; the synthesis is then emptied and locked
// until a period is chosen again.
void TFrmBulletinEleve::LockPeriodeClick()
{
    LockPeriode->setChecked(true);
    ReloadKeepingCell();
    memSynthese->setReadOnly(true);
    PanCadenas->show();
    memSynthese->clear();
    lblPanSynthese->setText(SyntheseTitre());
}

void TFrmBulletinEleve::UnlockPeriodeClick()
{
    UnlockPeriode->setChecked(true);
    ReloadKeepingCell();
    memSynthese->setReadOnly(false);
    PanCadenas->hide();
}

void TFrmBulletinEleve::mnuRecopierClick()
{
    // The copy goes from the earlier card shown on its own tab.
    if (!FShown || TabIndex() != TabPrecedent || ShowConfirmation(RecopierConfirmation()) == mrCustom2)
        return;
    QStringList copied;
    FShown->CopyPreviousCotes(copied);
}

// The panels set in play grow with the button: synthesis or communication covers those two,
// remarks adds its own, any other adds certificates. Each shows as its toggle is checked, the
// clicked one comes to the front, and the strip opens when any toggle is checked or in
// deliberation.
void TFrmBulletinEleve::supplementButtonClick(QToolButton* button)
{
    QList<QPair<QToolButton*, QWidget*>> known;
    if (button == btnSynthese || button == btnCommunication)
        known = {{btnSynthese, PanSynthese}, {btnCommunication, PanCommunication}};
    else if (button == btnRemarques)
        known = {
            {btnSynthese, PanSynthese}, {btnCommunication, PanCommunication}, {btnRemarques, PanRemarques}};
    else
        known = {{btnSynthese, PanSynthese}, {btnCommunication, PanCommunication},
            {btnRemarques, PanRemarques}, {btnCertificat, PanCertificat}};
    for (const auto& [toggle, panel] : std::as_const(known))
        panel->setVisible(toggle->isChecked());
    for (const auto& [toggle, panel] : std::as_const(known)) {
        if (toggle == button)
            panel->raise();
    }
    const bool open = FDeliberation || std::any_of(known.cbegin(), known.cend(), [](const auto& pair) {
        return pair.first->isChecked();
    });
    PanSupplement->setFixedHeight(open ? hauteurOuverte() : HauteurSupplement);
}

// In deliberation the open height grows to fit a shown result panel: with a size hint of 140 the
// strip is 140 high instead of 111.
int TFrmBulletinEleve::hauteurOuverte() const
{
    int hauteur = HauteurSupplementOuvert;
    if (!FDeliberation)
        return hauteur;
    for (const QWidget* panel : {PanResultat, PanResultat1Degre}) {
        if (!panel->isHidden())
            hauteur = std::max(hauteur, panel->sizeHint().height());
    }
    return hauteur;
}

// Re-fits the strip to the result panels after they change; outside deliberation the height stays
// as it is.
void TFrmBulletinEleve::fitDeliberation()
{
    if (FDeliberation)
        PanSupplement->setFixedHeight(hauteurOuverte());
}
