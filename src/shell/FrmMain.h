#pragma once

#include "model/Globals.h"
#include "shell/MainRibbon.h"
#include "widgets/FormHosting.h"
#include "widgets/OrvoForm.h"

#include <QList>
#include <QPointer>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TBandeauEleve;
class TDataModule1;
class TEcole;
class TEleve;
class TKeyForwarder;
class TTreeSearchEdit;

// The role of the session: a teacher's when a teacher logged in and no
// user, the administrator's when the user's code upper-cased (a-z) is the
// administrator code, else an ordinary user's.
TSessionRole SessionRole();

// The main window of a session: the ribbon of the role that logged in, the
// class and pupil tree with its search box, the pupil banner and the panel
// that hosts one working page at a time, the tree and the pages split by a
// border the user moves. It opens where the user left it (its place and the
// tree's width are kept in the user's settings). Closing it ends the
// program.
class TFrmMain : public TOrvoForm {
    Q_OBJECT
public:
    explicit TFrmMain(TDataModule1& dataModule, QWidget* parent = nullptr);
    ~TFrmMain() override;

    // Appends the captions of the window as laid out, from a copy that
    // neither takes the user's window place nor listens to the keyboard.
    static void CollectDesignedCaptions(TDataModule1& dataModule, QStringList& captions);

    // The opening: loads the settings, the reference lists and the school
    // of the current year, shows the ribbon of the role and fills the tree.
    // Runs once; the first showing of the window runs it. When loading
    // fails the message is shown, the window closes and the program ends:
    // answers false.
    bool FormShow();
    bool IsOpened() const { return FOpened; }
    TSessionRole Role() const { return FRole; }

    // Runs a ribbon command: hosts its page, then broadcasts its message.
    // Nothing for a command of a ribbon page outside the session's role
    // (whoever asks), nor for one whose page the program does not have yet.
    void RunCommand(const TRibbonCommand& command);
    // Hosts a page of class T for the command (its tree and banner rules)
    // and answers it.
    template <class T> T* HostPage(const TRibbonCommand& command);
    // A teacher's session starts on the grade page: the teacher page's
    // "Bulletin" command.
    void OpenTeacherGradePage();

    // The page the ribbon's commands reach: the template editor while its
    // ribbon page is active, else the hosted page (null when none).
    TOrvoForm* ActivePage() const;
    QWidget* HostPanel() const { return PanMain; }

    // Fills the class and pupil tree from CurrentEcole.
    void FillTree();
    // Makes the school of that year the displayed one (the school-year
    // menu).
    void SelectSchoolYear(int year);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    void WMEleveChanged() override;
    void WMRebuildTree() override;
    void WMSelectEleve() override;
    void WMEleveRemoved() override;
    void WMAnneeChanged() override;
    void WMBandeauRefresh() override;
    void WMEleveRefresh() override { }

private:
    // The layout alone, for reading its captions.
    enum class TStartUp { Run, Skip };
    TFrmMain(TDataModule1& dataModule, QWidget* parent, TStartUp startUp);

    void buildLayout();
    // The window's place and the tree's width as the user left them.
    void restoreLayout();
    void saveLayout();
    QWidget* buildTreePanel();
    QWidget* buildRightPanel();
    void buildActions();
    void buildApplicationMenu();
    void open();
    void showRibbonOfRole();
    // The template editor of an administrator's session, in PanEditeur.
    void hostEditor();
    void fillSchoolYearMenu();
    void endSession(const QString& message);
    void AdvToolBarChange();
    void sendCommand(int command);
    void printPage();
    void exportParcours();
    void treeChange(QTreeWidgetItem* node);
    void selectNodeOf(TEleve* eleve);
    void toggleRadies();
    void toggleAjournes();
    void pruneToAjournes();
    void toggleBandeau();
    void refreshBandeau();
    // The hosted page changed: the schools kept for the previous one go.
    void hostedPageChanged(const QPointer<TOrvoForm>& before);
    void freeRetiredSchools();
    // The hosted page settles its typed changes before its pupil, its year
    // or the page itself goes; false when the user stays on it.
    bool hostedPageLetsGo();
    // The same for the hosted page and the template editor together, before
    // the program ends.
    bool workLetsGo();
    QWidget* bannerPanel() const;

    TDataModule1& FDataModule;
    TSessionRole FRole = TSessionRole::Utilisateur;
    bool FOpened = false;
    bool FOpenFailed = false;
    bool FInShowEvent = false;
    bool FPageKept = false;  // the last hosting was refused by the hosted page

    TMainRibbon* AdvToolBar = nullptr;
    QWidget* quickAccessBar = nullptr;
    QToolButton* btnSave = nullptr;
    QToolButton* btnNew = nullptr;
    QToolButton* btnEdit = nullptr;
    QToolButton* btnDelete = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnMenu = nullptr;
    QAction* Print = nullptr;
    QAction* Save = nullptr;
    QAction* New = nullptr;
    QAction* Edit = nullptr;
    QAction* Delete = nullptr;
    QAction* Exporter = nullptr;
    QAction* Quitter = nullptr;
    QMenu* applicationMenu = nullptr;
    QAction* mnuEleveRadie = nullptr;
    QAction* mnuEleveAjourne = nullptr;
    QAction* mnuBandeauEleve = nullptr;
    QMenu* PopAnneeScolaire = nullptr;
    QActionGroup* FYearGroup = nullptr;

    QSplitter* FSplitter = nullptr;
    QWidget* PanTree = nullptr;
    QLabel* lblAnneeScolaire = nullptr;
    QPushButton* btnAnneeScolaire = nullptr;
    QTreeWidget* ecoleTree = nullptr;  // the class and pupil tree
    TTreeSearchEdit* edSearch = nullptr;
    QWidget* PanRight = nullptr;
    TBandeauEleve* PanBandeau = nullptr;
    QStackedWidget* FPages = nullptr;
    QWidget* PanMain = nullptr;
    QWidget* PanEditeur = nullptr;
    // The two panels above in the scroll areas that hold them.
    QScrollArea* FMainArea = nullptr;
    QScrollArea* FEditeurArea = nullptr;
    TKeyForwarder* FKeys = nullptr;

    // Schools replaced while a page that may still hold their pupils stayed
    // hosted; freed with that page.
    QList<TEcole*> FRetiredSchools;
};

template <class T> T* TFrmMain::HostPage(const TRibbonCommand& command)
{
    const QPointer<TOrvoForm> before = HostedForm(PanMain);
    FPageKept = before && typeid(*before) != typeid(T) && !hostedPageLetsGo();
    if (FPageKept)
        return nullptr;
    QPointer<T> created;
    ShowFormInPanel(created, PanMain, command.bannerOption && ShowBandeau, bannerPanel(), PanTree,
        !command.keepsTree, this);
    hostedPageChanged(before);
    return static_cast<T*>(HostedForm(PanMain));
}

// The opener of a ribbon command whose page needs nothing but hosting.
template <class T> void OpenRibbonPage(TFrmMain& main, const TRibbonCommand& command)
{
    main.HostPage<T>(command);
}

extern TFrmMain* FrmMain;
