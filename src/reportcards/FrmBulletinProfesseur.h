#pragma once

#include "model/ProfesseursEffectifs.h"
#include "reportcards/BulletinProfColumns.h"
#include "widgets/OrvoForm.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <typeinfo>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;
class TBandeauEleve;
class TBulletinEleve;
class TBulletinEleveMatiere;
class TBulletinElevePeriode;
class TClasse;
class TEcole;
class TEleve;
class TFrmBulletinEleve;
class THyperGrid;
class TProfesseur;
class TProfsBulletin;
struct TGridCellAttributes;
struct TGridColumn;

// The page on which a teacher enters, for one of his subjects and one class
// at a time, the grades, behaviour and work-attitude grades, mentions and
// remarks of his pupils in the period that is open, and reviews the year
// of that subject. A user picks any teacher in the combo; a teacher's
// session is locked on him.
//
// The tree lists the chosen teacher's subjects, each with the classes of
// his pupils and their pupils. The grid shows the pupils of the class node
// clicked last: tab 0 the active period, editable, tab 1 the whole year,
// read-only; tabs 2 and 3 embed the pupil's report-card page. The right
// part also hosts a form of another page (the absence register, for
// consultation) in front of the grid, and the grade-book panel, which the
// page's own button "Carnet de notes" brings forward: it reads a teacher's
// grade book "Cote.txt" from a chosen folder into the cards' open period,
// in a teacher's session for his own pupils and subjects alone. Every
// accepted edit is written at once.
//
// Object names: cmbProf, TreeNT1, btnCarnet, PanCoteDroit, PanBandeau,
// grdBulletin, Panel4, ImageCadenas, PanRight, PanDisquette, edTargetLoad,
// btnSource, btnLoad, Button4, PanProgress2, ProgressBar2, lblState2,
// lblDetail2, TabVue.
class TFrmBulletinProfesseur : public TOrvoForm {
    Q_OBJECT
public:
    enum { TabActive = 0, TabAnnuel = 1, TabBulletin = 2, TabSynthese = 3 };

    explicit TFrmBulletinProfesseur(QWidget* owner = nullptr);
    ~TFrmBulletinProfesseur() override;

    // Fills the teacher combo the first time only: every teacher of the
    // school, or that teacher alone, chosen at once and locked.
    void Setup(TEcole* ecole, TProfesseur* professeur);
    // Brings the grid's panel in front of a hosted form.
    void ShowBulletinPanel();
    // Puts a new form of class T into the hosting panel and brings it to
    // the front; false, changing nothing, when the panel already holds one
    // of that class.
    template <class T> bool HostForm(QPointer<T>& form);
    // Runs the tree's selection again and brings the hosted form in front.
    void ShowHostedForm();
    // Brings the grade-book panel in front (the button "Carnet de notes"),
    // or takes it back to the panel it covered.
    void ShowCarnetPanel(bool show);

    // Between a grade-book record's reading and its write; a test changes
    // the row on another connection there.
    std::function<void()> BeforeCarnetSave;

    // The sound of a key refused in a full remark; a test replaces it.
    std::function<void()> Beep;

    // State, for the openers and the tests.
    TProfesseur* Professeur() const { return FProfesseur; }
    TEleve* Eleve() const { return FEleve; }
    int ActiveIndex() const { return FActiveIndex; }
    bool ModeCompetence() const { return FModeCompetence; }
    bool ModeMaxima() const { return FModeMaxima; }
    THyperGrid* Grid() const { return grdBulletin; }
    QTreeWidget* Tree() const { return TreeNT1; }
    TFrmBulletinEleve* EmbeddedPage() const { return FBulletinEleve; }
    QWidget* HostedForm() const;
    // How many times the grid was built (the tests' view of the rebuild
    // rule).
    int BuildCount() const { return FBuildCount; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void WMBandeauToggled() override;
    // A remark's editor beeps at a key it refuses for want of room.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    QWidget* placeHosted(QWidget* form);
    void fillTree();
    void clearTree();

    // Handlers.
    void cmbProfClick(int index);
    void TreeNT1Click();
    void TabVueClick(int index);
    void grdBulletinSelectCell(int col, int row, bool& canSelect);
    void grdBulletinEnterCell(int col, int row);
    void grdBulletinCellEdited(int col, int row);
    void grdBulletinKeyDown(class QKeyEvent* event);
    void grdBulletinComboSelection(int col, int row, int index);
    void grdBulletinChangeCellAttributes(int col, int row, TGridCellAttributes& attributes);
    void btnSourceClick();
    void Button4Click();

    // The grid.
    QList<TEleve*> classEleves() const;
    void buildGrid();
    void readModes(TBulletinEleve* bulletin);
    void resetGrid();
    // Appends the column; its cells show the subject row of the period at
    // that position (-1: none).
    int addColumn(const TGridColumn& column, int position);
    TBulletinProfRules rules(bool active) const;
    // False, showing the padlock, when no period is open.
    bool layoutActive(TBulletinEleve* bulletin);
    void layoutAnnuel(TBulletinEleve* bulletin);
    void addPeriodGroup(TBulletinElevePeriode* periode, int position, bool active);
    void fitRemarques();
    // False when a card lacks the subject: the rest stays empty.
    bool fillCells();
    // The pupil's subject row in the period at that position; null when
    // his card lacks it.
    TBulletinEleveMatiere* rowOf(TBulletinEleve* bulletin, int position) const;
    QString cellText(const QString& prefix, TBulletinEleveMatiere* row) const;
    QString seuilText(TBulletinEleveMatiere* row) const;
    void addMoyenneRow();
    void showPadlock(bool padlock);

    // Editing.
    void showRefusal(const QString& prefix, TBulletinEleveMatiere* row);
    void refreshRow(int row);
    bool mayLeaveRow(int row);

    // Tabs 2 and 3.
    void showEmbedded(int tab);
    void freeEmbedded();
    bool isTitulaire(TEleve* eleve);
    bool hasOpenPeriod(TEleve* eleve);

    void refreshBandeau();

    // The grade-book panel.
    QWidget* buildCarnetPanel();
    // Puts that panel in front; leaving the grade-book panel unchecks its
    // button.
    void showRight(QWidget* panel);
    // The grid and the embedded card page let go of the pupils' cards, which
    // the import frees record by record.
    void releaseCards();

    TEcole* FEcole = nullptr;
    std::unique_ptr<TProfsBulletin> FProfs;
    TProfesseur* FProfesseur = nullptr;
    TMatieresProfesseur FMatieres;  // the tree's subject entries
    const TMatiereProfesseur* FMatiere = nullptr;
    QTreeWidgetItem* FClassNode = nullptr;
    TEleve* FEleve = nullptr;
    int FActiveIndex = -1;
    QTreeWidgetItem* FBuiltNode = nullptr;
    int FBuiltTab = -1;
    bool FModeCompetence = false;
    bool FModeMaxima = false;
    int FTypeTotal = 0;
    QList<int> FColumnPeriod;  // by column: the period position its cells show
    bool FMoyenne = false;
    bool FMessageShown = false;
    bool FFilling = false;
    int FBuildCount = 0;
    QString TitreCote;
    QString TitreComportement;
    QString TitreRemarques;
    TFrmBulletinEleve* FBulletinEleve = nullptr;
    bool FSessionProfesseur = false;  // set up for a teacher's session
    bool FImporting = false;
    QWidget* FBeforeCarnet = nullptr;  // the panel the grade-book panel covers

    QComboBox* cmbProf = nullptr;
    QTreeWidget* TreeNT1 = nullptr;
    QPushButton* btnCarnet = nullptr;
    QStackedWidget* FRight = nullptr;
    QWidget* PanCoteDroit = nullptr;
    TBandeauEleve* PanBandeau = nullptr;
    QStackedWidget* FCentre = nullptr;  // the grid, the padlock or the embedded page
    THyperGrid* grdBulletin = nullptr;
    QWidget* Panel4 = nullptr;
    QLabel* ImageCadenas = nullptr;
    QWidget* PanRight = nullptr;
    QWidget* PanDisquette = nullptr;
    QLineEdit* edTargetLoad = nullptr;
    QPushButton* btnLoad = nullptr;
    QPushButton* Button4 = nullptr;
    QWidget* PanProgress2 = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QLabel* lblState2 = nullptr;
    QLabel* lblDetail2 = nullptr;
    QTabBar* TabVue = nullptr;
};

template <class T> bool TFrmBulletinProfesseur::HostForm(QPointer<T>& form)
{
    QWidget* held = HostedForm();
    if (held && typeid(*held) == typeid(T))
        return false;
    auto* created = new T(this);
    form = created;
    placeHosted(created);
    return true;
}
