#include "shell/FrmMain.h"

#include "core/DataModule.h"
#include "core/DatabaseCreator.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/GlobalParams.h"
#include "core/Holidays.h"
#include "core/LanguageGlobals.h"
#include "core/NumberText.h"
#include "core/SettingsStore.h"
#include "core/TextCase.h"
#include "documents/FrmEditeur.h"
#include "documents/FrmPrintWizard.h"
#include "model/Classe.h"
#include "model/CodesDocuments.h"
#include "model/Documents.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Etudes.h"
#include "model/Grilles.h"
#include "model/Matieres.h"
#include "model/MetaClasses.h"
#include "model/ModeleJustificatifs.h"
#include "model/ParamDiplomes.h"
#include "model/Parametres.h"
#include "model/Pays.h"
#include "model/Professeurs.h"
#include "model/Traductions.h"
#include "model/TypeSanctions.h"
#include "model/TypesLibrarie.h"
#include "model/Utilisateurs.h"
#include "shell/EditorRibbon.h"
#include "shell/MainInput.h"
#include "shell/ParcoursExport.h"
#include "shell/ProgramLanguage.h"
#include "widgets/BandeauEleve.h"
#include "widgets/ControlHelpers.h"
#include "widgets/EcoleTree.h"
#include "widgets/FormTranslation.h"
#include "widgets/TreeSearchEdit.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

TFrmMain* FrmMain = nullptr;

namespace {
using P = TRibbonPageId;

// The first session result of a pupil who has to sit the second session.
constexpr int ResultatAjourne = 3;

// Builds the new collection before the old one goes, so that a failure
// leaves the old one in place.
template <class T> void Replace(T*& global, T* fresh)
{
    delete global;
    global = fresh;
}

// Where the application's default handler would show an error: the
// message, and the window stays usable.
template <class F> void ShowingErrors(F&& body)
{
    try {
        body();
    } catch (const EOrvoError& error) {
        Dialogs().messageBox(error.message());
    }
}

class TWaitCursor {
public:
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// Pages that never show the pupil banner, known by their class name.
bool IsBannerlessPage(const TOrvoForm* page)
{
    QString name = QString::fromLatin1(page->metaObject()->className());
    name = name.mid(name.lastIndexOf(u':') + 1);
    return name == u"TFrmInscription" || name == u"TFrmPhotos" || name == u"TFrmPhotoClasse";
}

// What the user answers about the template editor's typed template before
// the program ends.
TLeaveAnswer AskEditorLeave(QWidget* editorPanel, TMainRibbon& ribbon)
{
    auto* editor = qobject_cast<TFrmEditeur*>(HostedForm(editorPanel));
    if (!editor || !editor->HasTypedChanges())
        return {};
    // The question is about the template in front of the user.
    ribbon.SetActivePage(P::Editeur);
    return editor->AskLeave();
}

// Where the window's place and the tree's width are kept, for the user.
const QString GeometryKey = QStringLiteral("FrmMain/Geometry");
const QString SplitterKey = QStringLiteral("FrmMain/Splitter");

// The window's size the first time (bounded by the screen), and the tree's.
constexpr QSize DefaultWindowSize(1280, 860);
constexpr int TreeWidth = 260;
constexpr int TreeMinimumWidth = 160;

QString YearCaption(int year)
{
    return QString::number(year) + QStringLiteral(" - ") + QString::number(year + 1);
}
}  // namespace

TSessionRole SessionRole()
{
    if (LoggedProfesseur && !LoggedUtilisateur)
        return TSessionRole::Professeur;
    if (LoggedUtilisateur
        && UpperAZ(LoggedUtilisateur->CODE_UTILISATEUR) == DatabaseCreator::AdministratorCode())
        return TSessionRole::Administrateur;
    return TSessionRole::Utilisateur;
}

TFrmMain::TFrmMain(TDataModule1& dataModule, QWidget* parent)
    : TFrmMain(dataModule, parent, TStartUp::Run)
{
}

TFrmMain::TFrmMain(TDataModule1& dataModule, QWidget* parent, TStartUp startUp)
    : TOrvoForm(parent, Qt::Window)
    , FDataModule(dataModule)
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("ORVO"));
    setAttribute(Qt::WA_QuitOnClose, true);
    TranslateWhenShown();
    DeclareMessages({WM_ORVO_ELEVE_CHANGED, WM_ORVO_REBUILD_TREE, WM_ORVO_SELECT_ELEVE, WM_ORVO_ELEVE_REMOVED,
        WM_ORVO_ANNEE_CHANGED, WM_ORVO_BANDEAU_REFRESH, WM_ORVO_ELEVE_REFRESH});
    buildActions();
    buildApplicationMenu();
    buildLayout();
    if (startUp == TStartUp::Skip)
        return;
    restoreLayout();
    FKeys = new TKeyForwarder(this);
}

void TFrmMain::CollectDesignedCaptions(TDataModule1& dataModule, QStringList& captions)
{
    TFrmMain window(dataModule, nullptr, TStartUp::Skip);
    CollectCaptions(&window, captions);
}

TFrmMain::~TFrmMain()
{
    // The hosted page goes before the schools it may point into; the
    // editor before the ribbon widgets it drives.
    if (PanMain)
        FreeHostedForm(PanMain);
    if (PanEditeur)
        FreeHostedForm(PanEditeur);
    freeRetiredSchools();
    if (FrmMain == this)
        FrmMain = nullptr;
}

// ---------------------------------------------------------------- layout

void TFrmMain::buildActions()
{
    auto action = [this](QAction*& field, const QString& name, const QString& caption) {
        field = new QAction(caption, this);
        field->setObjectName(name);
    };
    action(Print, QStringLiteral("Print"), QStringLiteral("Imprimer"));
    action(Save, QStringLiteral("Save"), QStringLiteral("Sauvegarder"));
    action(New, QStringLiteral("New"), QStringLiteral("Ajouter"));
    action(Edit, QStringLiteral("Edit"), QStringLiteral("Modifier"));
    action(Delete, QStringLiteral("Delete"), QStringLiteral("Supprimer"));
    action(Exporter, QStringLiteral("Exporter"), QStringLiteral("Exporter"));
    action(Quitter, QStringLiteral("Quitter"), QStringLiteral("Quitter"));

    connect(Save, &QAction::triggered, this, [this] { sendCommand(WM_ORVO_SAVE); });
    connect(New, &QAction::triggered, this, [this] { sendCommand(WM_ORVO_NEW); });
    connect(Edit, &QAction::triggered, this, [this] { sendCommand(WM_ORVO_EDIT); });
    connect(Delete, &QAction::triggered, this, [this] { sendCommand(WM_ORVO_DELETE); });
    connect(Print, &QAction::triggered, this, [this] { ShowingErrors([this] { printPage(); }); });
    connect(Exporter, &QAction::triggered, this, [this] { ShowingErrors([this] { exportParcours(); }); });
    connect(Quitter, &QAction::triggered, this, &QWidget::close);
}

void TFrmMain::buildApplicationMenu()
{
    applicationMenu = new QMenu(this);
    applicationMenu->setObjectName(QStringLiteral("AdvPreviewMenu1"));
    applicationMenu->addActions({New, Edit, Delete, Save, Print, Exporter});
    applicationMenu->addSeparator();

    QMenu* affichage = applicationMenu->addMenu(QStringLiteral("Affichage"));
    affichage->setObjectName(QStringLiteral("mnuAffichage"));
    QMenu* eleves = affichage->addMenu(QStringLiteral("Affichage des élèves"));
    mnuEleveRadie = eleves->addAction(QStringLiteral("Inclure les élèves radiés"));
    mnuEleveRadie->setObjectName(QStringLiteral("mnuEleveRadie"));
    mnuEleveRadie->setCheckable(true);
    connect(mnuEleveRadie, &QAction::triggered, this, [this] { ShowingErrors([this] { toggleRadies(); }); });
    mnuEleveAjourne = eleves->addAction(QStringLiteral("Limiter aux élèves ajournés"));
    mnuEleveAjourne->setObjectName(QStringLiteral("mnuEleveAjourne"));
    mnuEleveAjourne->setCheckable(true);
    connect(
        mnuEleveAjourne, &QAction::triggered, this, [this] { ShowingErrors([this] { toggleAjournes(); }); });

    QMenu* espace = affichage->addMenu(QStringLiteral("Espace de travail"));
    mnuBandeauEleve = espace->addAction(QStringLiteral("Afficher le bandeau élève"));
    mnuBandeauEleve->setObjectName(QStringLiteral("mnuBandeauEleve"));
    mnuBandeauEleve->setCheckable(true);
    connect(
        mnuBandeauEleve, &QAction::triggered, this, [this] { ShowingErrors([this] { toggleBandeau(); }); });

    PopAnneeScolaire = affichage->addMenu(QStringLiteral("Année Scolaire"));
    PopAnneeScolaire->setObjectName(QStringLiteral("PopAnneeScolaire"));
    FYearGroup = new QActionGroup(this);
    FYearGroup->setExclusive(true);

    applicationMenu->addSeparator();
    applicationMenu->addAction(Quitter);
}

void TFrmMain::buildLayout()
{
    AdvToolBar = new TMainRibbon(this);
    connect(AdvToolBar, &QTabWidget::currentChanged, this, [this] { AdvToolBarChange(); });
    connect(AdvToolBar, &TMainRibbon::commandTriggered, this,
        [this](const TRibbonCommand* command) { ShowingErrors([this, command] { RunCommand(*command); }); });

    // The application menu and the quick-access buttons, left of the tabs.
    auto* corner = new QWidget(AdvToolBar);
    auto* cornerLayout = new QHBoxLayout(corner);
    cornerLayout->setContentsMargins(0, 0, 4, 0);
    cornerLayout->setSpacing(0);
    btnMenu = new QToolButton(corner);
    btnMenu->setObjectName(QStringLiteral("btnMenu"));
    btnMenu->setText(QStringLiteral("ORVO"));
    btnMenu->setPopupMode(QToolButton::InstantPopup);
    btnMenu->setMenu(applicationMenu);
    cornerLayout->addWidget(btnMenu);
    quickAccessBar = new QWidget(corner);
    quickAccessBar->setObjectName(QStringLiteral("AdvQuickAccessToolBar1"));
    auto* quick = new QHBoxLayout(quickAccessBar);
    quick->setContentsMargins(0, 0, 0, 0);
    quick->setSpacing(0);
    auto quickButton = [this, quick](QToolButton*& field, const QString& name, QAction* action) {
        field = new QToolButton(quickAccessBar);
        field->setObjectName(name);
        field->setDefaultAction(action);
        field->setAutoRaise(true);
        field->hide();
        quick->addWidget(field);
    };
    quickButton(btnDelete, QStringLiteral("btnDelete"), Delete);
    quickButton(btnEdit, QStringLiteral("btnEdit"), Edit);
    quickButton(btnNew, QStringLiteral("btnNew"), New);
    quickButton(btnSave, QStringLiteral("btnSave"), Save);
    quickButton(btnPrint, QStringLiteral("btnPrint"), Print);
    cornerLayout->addWidget(quickAccessBar);
    AdvToolBar->setCornerWidget(corner, Qt::TopLeftCorner);

    // The user moves the border between the tree and the pages; the pages
    // take what the window gains.
    FSplitter = new QSplitter(Qt::Horizontal, this);
    FSplitter->setObjectName(QStringLiteral("splitter"));
    FSplitter->setChildrenCollapsible(false);
    FSplitter->addWidget(buildTreePanel());
    FSplitter->addWidget(buildRightPanel());
    FSplitter->setStretchFactor(0, 0);
    FSplitter->setStretchFactor(1, 1);
    FSplitter->setSizes({TreeWidth, DefaultWindowSize.width() - TreeWidth});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(AdvToolBar);
    layout->addWidget(FSplitter, 1);
}

void TFrmMain::restoreLayout()
{
    const SettingsStore& settings = FDataModule.Settings();
    const QByteArray geometry
        = QByteArray::fromBase64(settings.value(SettingsScope::User, GeometryKey).toLatin1());
    // The place is kept per account of the workstation, shared by every
    // login on it. The login maximises the window; its normal size (what
    // shows where no window manager maximises it, and what un-maximising
    // gives) is one the user can work in at once, whatever an earlier
    // session left.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(), DefaultWindowSize);
    const QSize least = DefaultWindowSize.boundedTo(available.size() * 9 / 10).expandedTo(minimumSizeHint());
    QRect normal;
    if (!geometry.isEmpty() && restoreGeometry(geometry))
        normal = normalGeometry();
    if (normal.width() < least.width() || normal.height() < least.height()) {
        normal.setSize(normal.size().expandedTo(least));
        normal.moveCenter(available.center());
        setWindowState(windowState() & ~Qt::WindowMaximized);
        setGeometry(normal);
    }
    const QByteArray splitter
        = QByteArray::fromBase64(settings.value(SettingsScope::User, SplitterKey).toLatin1());
    if (!splitter.isEmpty())
        FSplitter->restoreState(splitter);
}

void TFrmMain::saveLayout()
{
    SettingsStore& settings = FDataModule.Settings();
    settings.setValue(SettingsScope::User, GeometryKey, QString::fromLatin1(saveGeometry().toBase64()));
    // A session without the tree keeps the border the user last set.
    if (PanTree->isVisible())
        settings.setValue(
            SettingsScope::User, SplitterKey, QString::fromLatin1(FSplitter->saveState().toBase64()));
}

QWidget* TFrmMain::buildTreePanel()
{
    PanTree = new QWidget(this);
    PanTree->setObjectName(QStringLiteral("PanTree"));
    PanTree->setMinimumWidth(TreeMinimumWidth);
    auto* layout = new QVBoxLayout(PanTree);
    layout->setContentsMargins(4, 4, 4, 4);

    // The label lies under the button and gives it its (translatable)
    // caption.
    lblAnneeScolaire = new QLabel(QStringLiteral("Année Scolaire"), PanTree);
    lblAnneeScolaire->setObjectName(QStringLiteral("lblAnneeScolaire"));
    lblAnneeScolaire->hide();
    btnAnneeScolaire = new QPushButton(lblAnneeScolaire->text(), PanTree);
    btnAnneeScolaire->setObjectName(QStringLiteral("btnAnneeScolaire"));
    btnAnneeScolaire->setMenu(PopAnneeScolaire);
    layout->addWidget(lblAnneeScolaire);
    layout->addWidget(btnAnneeScolaire);

    ecoleTree = new QTreeWidget(PanTree);
    ecoleTree->setObjectName(QStringLiteral("cxTreeView1"));
    ecoleTree->setHeaderHidden(true);
    ecoleTree->setColumnCount(1);
    ecoleTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ecoleTree->setSelectionMode(QAbstractItemView::SingleSelection);
    ecoleTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    ecoleTree->header()->setStretchLastSection(true);
    connect(ecoleTree, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* node) { ShowingErrors([this, node] { treeChange(node); }); });
    layout->addWidget(ecoleTree, 1);

    edSearch = new TTreeSearchEdit(PanTree);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->SetTree(ecoleTree);
    layout->addWidget(edSearch);
    return PanTree;
}

QWidget* TFrmMain::buildRightPanel()
{
    PanRight = new QWidget(this);
    PanRight->setObjectName(QStringLiteral("PanRight"));
    auto* layout = new QVBoxLayout(PanRight);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PanBandeau = new TBandeauEleve(PanRight);
    PanBandeau->setObjectName(QStringLiteral("PanBandeau"));
    PanBandeau->hide();
    layout->addWidget(PanBandeau);

    FPages = new QStackedWidget(PanRight);
    FPages->setObjectName(QStringLiteral("PanPages"));
    PanMain = new QWidget(FPages);
    PanMain->setObjectName(QStringLiteral("PanMain"));
    // The template editor page lives here.
    PanEditeur = new QWidget(FPages);
    PanEditeur->setObjectName(QStringLiteral("PanEditeur"));
    FMainArea = NewScrollingHost(PanMain, FPages);
    FEditeurArea = NewScrollingHost(PanEditeur, FPages);
    FPages->addWidget(FMainArea);
    FPages->addWidget(FEditeurArea);
    layout->addWidget(FPages, 1);
    return PanRight;
}

// ---------------------------------------------------------------- opening

void TFrmMain::showEvent(QShowEvent* event)
{
    TOrvoForm::showEvent(event);
    if (FOpened || FOpenFailed)
        return;
    FInShowEvent = true;
    FormShow();
    FInShowEvent = false;
}

bool TFrmMain::FormShow()
{
    if (FOpened || FOpenFailed)
        return FOpened;
    try {
        open();
        FOpened = true;
    } catch (const EOrvoError& error) {
        endSession(error.message());
    } catch (const std::exception& error) {
        endSession(QString::fromUtf8(error.what()));
    }
    return FOpened;
}

void TFrmMain::endSession(const QString& message)
{
    // A half-loaded session would leave the pages without the lists they
    // read: the program stops here.
    FOpenFailed = true;
    Dialogs().messageBox(message);
    if (FInShowEvent)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    else
        close();
}

void TFrmMain::open()
{
    TDataModule1& dm = FDataModule;
    Replace(Parametres, new TParametres(dm));
    FRole = SessionRole();
    showRibbonOfRole();
    ShowElevesRadies = false;
    Replace(ParamDiplomes, new TParamDiplomes(dm));
    Replace(CodesRapports, new TCodesDocuments(dm, 2));
    Replace(CodesDocuments, new TCodesDocuments(dm, 1));
    Replace(GlobalParams.Traductions, new TTraductions(dm));
    TranslateForm(this, *GlobalParams.Traductions);
    Replace(GlobalParams.TypesLibrarie, new TTypesLibrarie(dm));
    Replace(GlobalParams.Pays, new TAllPays(dm));
    Replace(GlobalParams.MetaClasses, new TMetaClasses(dm));
    Replace(GlobalParams.Grilles, new TGrilles(dm));
    Replace(GlobalParams.ModeleJustificatifs, new TModeleJustificatifs(dm));
    Replace(GlobalParams.Documents, new TDocuments(dm));
    // A database without the kinds of sanction still opens; the list then
    // stays null.
    delete GlobalParams.TypeSanctions;
    GlobalParams.TypeSanctions = nullptr;
    try {
        GlobalParams.TypeSanctions = new TTypeSanctions(dm);
    } catch (const EOrvoError&) {
    }

    FillGlobalParams(GlobalParams, [](int id) { return Parametres->Find(id)->VALEUR; });
    GlobalParams.Logo = Parametres->LoadLogo();
    FillLanguageGlobals(GlobalParams.Langue);
    ProgramLanguage::ApplySchoolLanguage(GlobalParams.Langue);
    FillJoursConge(GlobalParams.Langue);
    const QString currentYear = Parametres->Find(15)->VALEUR;
    if (!ParseInteger(currentYear))
        throw EOrvoError(QStringLiteral("L'année scolaire en cours enregistrée dans les paramètres (« ")
            + currentYear + QStringLiteral(" ») n'est pas un nombre entier."));

    FDataModule.FillSchoolYears(AnneesScolaires);
    fillSchoolYearMenu();

    CurrentEleve = nullptr;
    CurrentClasse = nullptr;
    AlbumEleves.clear();
    Replace(CurrentEcole, new TEcole(dm, GlobalParams.AnneeScolaire));
    AnneeAffichee = GlobalParams.AnneeScolaire;
    Replace(AllMatieres, new TMatieres(dm));
    FillTree();
    // Made once the school's language is known, hidden until a page asks
    // to print; it lives as long as the window.
    FrmPrintWizard = new TFrmPrintWizard(this);
    if (FRole == TSessionRole::Administrateur)
        hostEditor();
}

void TFrmMain::hostEditor()
{
    // Once for the session: the editor keeps its state while other ribbon
    // pages are active.
    auto* editor
        = new TFrmEditeur(*GlobalParams.Documents, *CodesDocuments, *Parametres, GlobalParams, PanEditeur);
    auto* layout = new QVBoxLayout(PanEditeur);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor);
    FillEditorRibbon(*AdvToolBar, *editor);
}

void TFrmMain::showRibbonOfRole()
{
    const QList<P>& pages = RolePages(FRole);
    AdvToolBar->KeepPages(pages);
    if (FRole == TSessionRole::Professeur) {
        if (QGroupBox* absences = AdvToolBar->Group(QStringLiteral("atbAbsence")))
            absences->setVisible(Parametres->Find(18)->IsTrue());
    }
    PanTree->setVisible(FRole == TSessionRole::Utilisateur);
    AdvToolBar->SetActivePage(pages.first());
    AdvToolBarChange();
}

void TFrmMain::fillSchoolYearMenu()
{
    PopAnneeScolaire->clear();
    for (QAction* item : FYearGroup->actions())
        FYearGroup->removeAction(item);
    // The most recent year first.
    for (auto year = AnneesScolaires.crbegin(); year != AnneesScolaires.crend(); ++year) {
        const int value = year->toInt();
        QAction* item = PopAnneeScolaire->addAction(YearCaption(value));
        item->setObjectName(QStringLiteral("mnuAnnee") + *year);
        item->setData(value);
        item->setCheckable(true);
        item->setChecked(value == GlobalParams.AnneeScolaire);
        FYearGroup->addAction(item);
        connect(item, &QAction::triggered, this,
            [this, value] { ShowingErrors([this, value] { SelectSchoolYear(value); }); });
    }
}

void TFrmMain::closeEvent(QCloseEvent* event)
{
    SendControlExit(this);
    // Typed work is settled before the program ends, the hosted page's and
    // the template editor's; a session that failed to open holds none.
    if (!FOpenFailed && !workLetsGo()) {
        event->ignore();
        return;
    }
    if (isVisible())
        saveLayout();
    TOrvoForm::closeEvent(event);
    if (QThread::currentThread()->loopLevel() == 0)
        return;  // no loop to end
    // The program ends. The pages go first, while the loop still runs: once
    // it has ended, whatever they asked or waited for would keep the
    // program alive with no window left. Hidden, they know it is ending.
    hide();
    FreeHostedForm(PanMain);
    FreeHostedForm(PanEditeur);
    QCoreApplication::exit(FOpenFailed ? 1 : 0);
}

// ---------------------------------------------------------------- ribbon

void TFrmMain::AdvToolBarChange()
{
    const P active = AdvToolBar->ActivePage();
    const bool editing = active == P::Parametre || active == P::Editeur;
    const bool printing = FRole != TSessionRole::Professeur;
    for (QToolButton* button : {btnDelete, btnEdit, btnNew, btnSave}) {
        button->setVisible(editing);
        button->defaultAction()->setEnabled(editing);
    }
    btnPrint->setVisible(printing);
    Print->setEnabled(printing);
    Exporter->setEnabled(printing);
    if (active == P::Editeur) {
        FPages->setCurrentWidget(FEditeurArea);
        PanTree->hide();
    } else {
        FPages->setCurrentWidget(FMainArea);
    }
}

TOrvoForm* TFrmMain::ActivePage() const
{
    return HostedForm(AdvToolBar->ActivePage() == P::Editeur ? PanEditeur : PanMain);
}

void TFrmMain::RunCommand(const TRibbonCommand& command)
{
    // The ribbon holds the role's pages alone; a command of another page
    // that comes some other way is refused all the same.
    if (!command.open || !FOpened || !RolePages(FRole).contains(command.page))
        return;
    FPageKept = false;
    command.open(*this, command);
    if (command.then && !FPageKept)
        BroadcastMessage(command.then);
}

void TFrmMain::OpenTeacherGradePage()
{
    if (!FOpened || FRole != TSessionRole::Professeur)
        return;
    // Runs once the teacher page exists; until then its button is disabled
    // and the session starts on the empty panel.
    if (const TRibbonCommand* bulletin = FindRibbonCommand(QStringLiteral("AdvGlowButton3")))
        ShowingErrors([this, bulletin] { RunCommand(*bulletin); });
}

void TFrmMain::sendCommand(int command)
{
    ShowingErrors([this, command] { SendCommandToActivePage(ActivePage(), command); });
}

void TFrmMain::printPage()
{
    SendControlExit(this);
    // The hosted page stays behind the template editor while it is active
    // and must not print with it.
    if (AdvToolBar->ActivePage() == P::Editeur) {
        if (TOrvoForm* editor = HostedForm(PanEditeur))
            editor->Dispatch(WM_ORVO_PRINT);
        return;
    }
    BroadcastMessage(WM_ORVO_PRINT);
}

void TFrmMain::hostedPageChanged(const QPointer<TOrvoForm>& before)
{
    // A page freed and a new one made at the same address is a change too.
    if (!before || HostedForm(PanMain) != before.data())
        freeRetiredSchools();
}

bool TFrmMain::hostedPageLetsGo()
{
    TOrvoForm* page = HostedForm(PanMain);
    bool letsGo = false;
    ShowingErrors([page, &letsGo] { letsGo = !page || page->QueryLeave(); });
    return letsGo;
}

bool TFrmMain::workLetsGo()
{
    // Every question is answered before anything typed goes: "Annuler" to
    // the last keeps what the first was told to drop.
    bool letsGo = false;
    ShowingErrors([this, &letsGo] {
        QList<TLeaveAnswer> answers;
        if (TOrvoForm* page = HostedForm(PanMain))
            answers.append(page->AskLeave());
        if (answers.isEmpty() || !answers.last().Stay)
            answers.append(AskEditorLeave(PanEditeur, *AdvToolBar));
        letsGo = SettleLeave(answers);
    });
    return letsGo;
}

void TFrmMain::freeRetiredSchools()
{
    for (TEcole* school : std::as_const(FRetiredSchools)) {
        if (CurrentEleve && CurrentEleve->Owner() == school)
            CurrentEleve = nullptr;
        if (CurrentClasse && CurrentClasse->Owner() == school)
            CurrentClasse = nullptr;
        AlbumEleves.removeIf([school](const TEleve* eleve) { return eleve->Owner() == school; });
        delete school;
    }
    FRetiredSchools.clear();
}

// ---------------------------------------------------------------- tree

void TFrmMain::FillTree()
{
    if (!CurrentEcole) {
        ecoleTree->clear();
        return;
    }
    CurrentEcole->MetaClasses = GlobalParams.MetaClasses;
    CurrentEcole->Grilles = GlobalParams.Grilles;
    btnAnneeScolaire->setText(lblAnneeScolaire->text() + u' ' + CurrentEcole->SchoolYearLabel());
    FillEcoleTree(CurrentEcole, ecoleTree, true, EcoleTreeClasses, ShowElevesRadies);
    // The filter stays applied to every refill while it is checked.
    if (mnuEleveAjourne->isChecked())
        pruneToAjournes();
}

void TFrmMain::treeChange(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // An edit in progress on the page is committed to the pupil or class
    // it was made for, before either changes. The tree and the search box
    // hold none.
    if (!PanTree->isAncestorOf(QApplication::focusWidget()))
        SendControlExit(this);
    if (TEleve* eleve = NodeEleve(node)) {
        if (eleve != CurrentEleve && !hostedPageLetsGo()) {
            // Once the tree has finished its own handling of the click.
            QTimer::singleShot(0, this, [this] { selectNodeOf(CurrentEleve); });
            return;
        }
        CurrentEleve = eleve;
        CurrentClasse = eleve->Classe();
        BroadcastMessage(WM_ORVO_ELEVE_CHANGED);
    } else if (TClasse* classe = NodeClasse(node)) {
        CurrentClasse = classe;
        BroadcastMessage(WM_ORVO_CLASSE_CHANGED);
    }
}

void TFrmMain::selectNodeOf(TEleve* eleve)
{
    if (!eleve)
        return;
    QTreeWidgetItem* node = FindNodeByData(ecoleTree, QVariant::fromValue(eleve));
    if (!node)
        return;
    // The selection follows the pupil without announcing him again.
    const QSignalBlocker quiet(ecoleTree);
    ecoleTree->setCurrentItem(node);
    ecoleTree->scrollToItem(node);
}

void TFrmMain::toggleRadies()
{
    ShowElevesRadies = mnuEleveRadie->isChecked();
    FillTree();
}

void TFrmMain::toggleAjournes()
{
    if (mnuEleveAjourne->isChecked()) {
        const TWaitCursor wait;
        pruneToAjournes();
    } else {
        FillTree();
    }
}

void TFrmMain::pruneToAjournes()
{
    const QSignalBlocker quiet(ecoleTree);
    for (int i = ecoleTree->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* classNode = ecoleTree->topLevelItem(i);
        for (int j = classNode->childCount() - 1; j >= 0; --j) {
            TEleve* eleve = NodeEleve(classNode->child(j));
            if (eleve && eleve->Etude()->RESULTAT_SESSION1 != ResultatAjourne)
                delete classNode->child(j);
        }
    }
    DeleteEmptyNodes(ecoleTree, 0);
}

void TFrmMain::SelectSchoolYear(int year)
{
    if (CurrentEcole && CurrentEcole->Year() == year)
        return;
    if (!hostedPageLetsGo()) {
        for (QAction* item : FYearGroup->actions())
            item->setChecked(CurrentEcole && item->data().toInt() == CurrentEcole->Year());
        return;
    }
    const TWaitCursor wait;
    // No page may keep pupils of the school that goes: the hosted page
    // closes first, and the user opens it again on the new year.
    FreeHostedForm(PanMain);
    freeRetiredSchools();
    CurrentEleve = nullptr;
    CurrentClasse = nullptr;
    TEcole* fresh = nullptr;
    try {
        fresh = new TEcole(FDataModule, year);
    } catch (const EOrvoError&) {
        // The displayed school stays, and so does its check mark.
        for (QAction* item : FYearGroup->actions())
            item->setChecked(CurrentEcole && item->data().toInt() == CurrentEcole->Year());
        throw;
    }
    AlbumEleves.clear();
    Replace(CurrentEcole, fresh);
    if (FrmPrintWizard)
        FrmPrintWizard->SchoolReplaced();
    AnneeAffichee = year;
    for (QAction* item : FYearGroup->actions())
        item->setChecked(item->data().toInt() == year);
    FillTree();
}

// ---------------------------------------------------------------- banner

void TFrmMain::toggleBandeau()
{
    ShowBandeau = mnuBandeauEleve->isChecked();
    if (ShowBandeau) {
        const TOrvoForm* hosted = HostedForm(PanMain);
        if (hosted && !IsBannerlessPage(hosted)) {
            PanBandeau->setVisible(!PanTree->isHidden());
            PanBandeau->Fill(CurrentEleve);
        }
    } else {
        PanBandeau->hide();
    }
    BroadcastMessage(WM_ORVO_BANDEAU_TOGGLED);
}

QWidget* TFrmMain::bannerPanel() const
{
    return PanBandeau;
}

void TFrmMain::refreshBandeau()
{
    if (PanBandeau->isVisibleTo(this))
        PanBandeau->Fill(CurrentEleve);
}

// ---------------------------------------------------------------- messages

void TFrmMain::WMEleveChanged()
{
    refreshBandeau();
    selectNodeOf(CurrentEleve);
}

void TFrmMain::WMRebuildTree()
{
    FillTree();
}

void TFrmMain::WMSelectEleve()
{
    TEleve* eleve = CurrentEleve;
    FillTree();
    if (!eleve)
        return;
    if (QTreeWidgetItem* node = FindNodeByData(ecoleTree, QVariant::fromValue(eleve))) {
        ecoleTree->setCurrentItem(node);
        ecoleTree->scrollToItem(node);
        ecoleTree->setFocus();
    }
}

void TFrmMain::WMEleveRemoved()
{
    const QSignalBlocker quiet(ecoleTree);
    const QList<QTreeWidgetItem*> selected = ecoleTree->selectedItems();
    QTreeWidgetItem* node = selected.isEmpty() ? nullptr : selected.first();
    // No pupil is current any more, so no pupil node may stay highlighted:
    // a deleted current node would otherwise hand the highlight, unannounced,
    // to its neighbour. The tree is left as a refill leaves it, with no node.
    if (NodeEleve(ecoleTree->currentItem())) {
        ecoleTree->setCurrentItem(nullptr);
        ecoleTree->clearSelection();
    }
    if (node && CurrentEleve && NodeEleve(node) == CurrentEleve) {
        QTreeWidgetItem* classNode = node->parent();
        if (classNode && classNode->childCount() == 1)
            delete classNode;
        else
            delete node;
    }
    CurrentEleve = nullptr;
}

void TFrmMain::WMAnneeChanged()
{
    // Hidden, the window is ending the program: a page that announces the
    // change as it closes gets no school read again for no one to see.
    if (!isVisible())
        return;
    // The enrolment wizard that announces the new year is the hosted page
    // and may still hold pupils of the previous school: that school is
    // kept until the page goes.
    auto* fresh = new TEcole(FDataModule, AnneeAffichee);
    if (CurrentEcole)
        FRetiredSchools.append(CurrentEcole);
    CurrentEcole = fresh;
    FillTree();
}

void TFrmMain::WMBandeauRefresh()
{
    refreshBandeau();
}

// ---------------------------------------------------------------- export

void TFrmMain::exportParcours()
{
    FileDialogOptions options;
    options.caption = QStringLiteral("Exporter le parcours scolaire des élèves de l'année");
    options.filter = QStringLiteral("*.csv");
    options.defaultSuffix = QStringLiteral("csv");
    const QString fileName = Dialogs().saveFileName(options);
    if (fileName.isEmpty() || !CurrentEcole)
        return;
    const QString failure = ExportParcours(CurrentEcole, fileName);
    if (failure.isEmpty())
        ShowInformation(ExportTermineMessage());
    else  // the reason names the file: shown as it is, never as markup
        ShowTaskDialog(TaskDialogIcon::Error, QString(), failure.toHtmlEscaped());
}
