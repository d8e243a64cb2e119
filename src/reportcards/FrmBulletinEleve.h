#pragma once

#include "widgets/OrvoForm.h"

#include "model/ParamDiplomes.h"

#include <QColor>
#include <QStringList>

class QAction;
class QActionGroup;
class QComboBox;
class QRadioButton;
class QScrollArea;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QTabBar;
class QTextEdit;
class QToolButton;
class QWidget;
class TBulletinEleve;
class TDecisionButton;
class TBulletinEleveMatiere;
class TBulletinElevePeriode;
class TClasse;
class TEcole;
class TEleve;
class THyperGrid;
class TFrmState;

// The working page of one pupil's report card for the displayed school
// year: a grid of subjects against periods on which the secretariat types
// grades, behaviour and work-attitude grades, mentions, teachers' remarks
// and the educators' global grade, with the communications and the class
// teacher's synthesis of each period below it.
//
// The main window hosts one instance for grade entry (mode 0) and for the
// class council's deliberation (mode 1), switching modes through Setup; the
// teacher page embeds instances of its own. Every value is read and written
// through the report-card domain; an edit is stored as soon as its cell or
// editor is left.
//
// Object names of the controls are those tests and translations know:
// PanMain, grdBulletin, PanInfoEleve, PanSupplement, PanBoutonSupplement,
// btnSynthese, btnCommunication, btnRemarques, btnCertificat, PanSynthese,
// lblPanSynthese, memSynthese, PanCadenas, btnMotivation, PanCommunication,
// lblPanCommunicationTitre, edComGenerale, edComEleve, edComClasse,
// PanRemarques, lblTitreCommentaire, Memo1, PanMoyenne, RichInfo,
// PanCertificat, PanResultat, PanResultat1Degre, TabVue, popBulletinEleve,
// LockPeriode, UnlockPeriode, mnuRecopier, lblPourcentage, chklstMotivation.
class TFrmBulletinEleve : public TOrvoForm {
    Q_OBJECT
public:
    // Tabs of TabVue.
    enum { TabPeriodique = 0, TabAnnuel = 1, TabPrecedent = 2 };

    explicit TFrmBulletinEleve(QWidget* owner = nullptr);
    ~TFrmBulletinEleve() override;

    // Prepares the page for a mode and, when a pupil is given, loads him.
    // The main window calls it right after hosting the page (and again when
    // the other mode's button shows the same instance); the teacher page
    // once, embedded.
    void Setup(TEcole* ecole, bool deliberation, int tabIndex, TEleve* eleve, bool embedded);
    // Selects the tab and loads that pupil's card without making him the
    // page's pupil (the teacher page).
    void ShowTab(TEleve* eleve, int tabIndex);
    void ShowSynthese(bool visible);
    // True: the synthesis and every remarks column editable; false: read
    // only. Every other column becomes read-only either way.
    void SetSyntheseEditable(bool editable);
    // The last column takes what the other columns leave of the page's
    // width, less 30 pixels, at least 250.
    void FitLastColumn();

    // Loads the pupil's card on the selected tab.
    void LoadEleve(TEleve* eleve);
    // Loads the page's pupil again and puts the focus back on the cell it
    // had.
    void ReloadKeepingCell();

    // The period the communications and the synthesis refer to while that
    // column has the focus; null when none.
    TBulletinElevePeriode* CurrentPeriod(int col);
    void ShowPeriodComments(TBulletinElevePeriode* periode);

    // State, for the pages that build on this one.
    TEcole* Ecole() const { return FEcole; }
    TEleve* Eleve() const { return FEleve; }
    TClasse* Classe() const { return FClasse; }
    TBulletinEleve* Bulletin() const { return FBulletin; }
    bool Deliberation() const { return FDeliberation; }
    bool Embedded() const { return FEmbedded; }
    int Session() const { return FSession; }
    bool ModeCompetence() const { return FModeCompetence; }
    bool ModeMaxima() const { return FModeMaxima; }
    int TabIndex() const;
    bool PeriodsLocked() const;  // "&Actif" checked
    THyperGrid* Grid() const { return grdBulletin; }

    // The class council's deliberation (mode 1) and the certificates.
    void ShowPupilInfo(TEleve* eleve);
    void ShowSession();
    void ShowDecision(TEleve* eleve);
    void SetDecision(int code);
    void FillCouncilComments(int code);
    void BuildFirstDegreePanel(TClasse* classe, bool forced);
    void CheckFirstDegree(int code);
    void FillMotivations();
    void PlaceMotivations();
    void RefreshCertificats(TEleve* eleve);
    void BuildCertificats(TCertificats certificats);
    void ShowCertificats(TEleve* eleve);
    void SetCertificat(TEleve* eleve, int result, int typeCertificat, int session);
    void ResetMatiereAjourne(TEleve* eleve);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The exits and Enter keys of the comment editors.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void WMEleveChanged() override;
    void WMClasseChanged() override { }
    // The print request and the wizard's reply (BulletinPrinting.h,
    // DeliberationPrinting.h).
    void WMPrint() override;
    void WMPrintReply(const TPrintReply& reply) override;

private:
    // Building blocks of the layout.
    void buildLayout();
    QWidget* buildSupplement();
    void buildPopupMenu();

    // Loading.
    void loadEleve(TEleve* eleve);
    void ResetGrid();
    void BuildColumns(TBulletinEleve* bulletin, bool withDate);
    void FillRows(TBulletinEleve* bulletin);
    void FillMentionItems(QStringList& items) const;
    void SelectFirstEditable();
    void ShowRecap(TBulletinEleve* bulletin);
    void updateTabs(TEleve* eleve, TBulletinEleve* previous, bool previousKnown);
    void emptyGrid(const QString& caption);
    void TabVueClick(int index);
    // Selects a tab without loading (signals blocked by the caller).
    void selectTab(int index);
    QString cellText(const QString& prefix, TBulletinEleveMatiere* matiere) const;
    // Writes again the cells of the period's rows, as stored.
    void refreshPeriodCells(TBulletinElevePeriode* periode);
    void refreshRecap();

    // Grid events.
    void grdBulletinSelectCell(int col, int row, bool& canSelect);
    void grdBulletinExitCell(int col, int row);
    void grdBulletinCellEdited(int col, int row);
    void grdBulletinComboSelection(int col, int row, int index);
    // Whether an edit of the cell has somewhere to go: a row's or a
    // period's value the column stands for.
    bool isStorable(int col, int row) const;
    // Each answers false when the value was refused or has nowhere to go.
    bool editMatiere(int col, int row, TBulletinEleveMatiere* matiere);
    bool editPeriode(int col, int row, TBulletinElevePeriode* periode);
    void grdBulletinKeyDown(QKeyEvent* event);
    QPixmap grdBulletinGetCellImage(int col, int row);
    void grdBulletinChangeCellAttributes(int col, int row, struct TGridCellAttributes& attributes);
    void RefreshTotals(TBulletinEleveMatiere* matiere, int row);

    // Comments.
    void edComGeneraleExit();
    void edComEleveExit();
    void memSyntheseExit();

    // Lock and copy.
    void popBulletinElevePopup();
    void LockPeriodeClick();
    void UnlockPeriodeClick();
    void mnuRecopierClick();
    void supplementButtonClick(QToolButton* button);

    // Deliberation: building and events.
    void buildPupilInfo(QWidget* parent);
    void buildResultat();
    void buildResultat1Degre();
    void buildCertificat();
    void showDeliberationPanels(TBulletinEleve* bulletin);
    void btnSessionClick();
    void decisionMouseDown(int code, Qt::MouseButton button);
    TDecisionButton* decisionButton(int code) const;
    void checkDecision(int code);
    void setAjourneVisible(bool visible);
    // The comment area's open height: in deliberation, tall enough for every
    // control the decision panel in front shows.
    int hauteurOuverte() const;
    // Widens the subject column and the periods' columns so that their
    // texts show whole where the page has room.
    void fitTexts();
    void fitDeliberation();
    void showStoredDecision(const QString& message);
    // The council's text of the shown pupil's record, as the panel shows it.
    QString storedConseil() const;
    // Saves the decision of the checked one of A, B and C; nothing when
    // none is.
    void edConseilExit();
    void cmbFormeChange();
    void grdBulletinMouseDown(QMouseEvent* event, int col, int row);
    void btnMotivationClick();
    void chklstMotivationClickCheck(int index);
    void certificatPressed(int result, int typeCertificat);
    bool deliberationEventFilter(QObject* watched, QEvent* event);

    TEcole* FEcole = nullptr;
    TEleve* FEleve = nullptr;
    TClasse* FClasse = nullptr;
    TBulletinEleve* FBulletin = nullptr;
    bool FDeliberation = false;
    bool FEmbedded = false;
    int FSession = 0;
    bool FModeCompetence = false;
    bool FModeMaxima = false;
    bool FLoading = false;                // a load runs: a second one waits for none and frees nothing
    bool FEleveChangedMeanwhile = false;  // the current pupil changed while a load ran
    TEleve* FShown = nullptr;             // the pupil whose card the grid shows
    QColor CouleurVerrou;
    QColor CouleurEchecVerrou;
    QColor CouleurTexteVerrou;
    QString TitreCote;
    QString TitreComportement;
    QString TitreRemarques;
    int ColonneMention = -1;
    int LigneCompetences = -1;
    QStringList ListeBulletins;
    QStringList ListeDelibe;
    TFrmState* Progression = nullptr;

    QWidget* PanMain = nullptr;
    QLabel* PanMainCaption = nullptr;
    THyperGrid* grdBulletin = nullptr;
    QWidget* PanInfoEleve = nullptr;
    QLabel* lblPourcentage = nullptr;
    QWidget* PanSupplement = nullptr;
    QWidget* PanBoutonSupplement = nullptr;
    QToolButton* btnSynthese = nullptr;
    QToolButton* btnCommunication = nullptr;
    QToolButton* btnRemarques = nullptr;
    QToolButton* btnCertificat = nullptr;
    QWidget* PanSynthese = nullptr;
    QLabel* lblPanSynthese = nullptr;
    QPlainTextEdit* memSynthese = nullptr;
    QWidget* PanCadenas = nullptr;
    QToolButton* btnMotivation = nullptr;
    QWidget* PanCommunication = nullptr;
    QLabel* lblPanCommunicationTitre = nullptr;
    QLineEdit* edComGenerale = nullptr;
    QLineEdit* edComEleve = nullptr;
    QLineEdit* edComClasse = nullptr;
    QWidget* PanRemarques = nullptr;
    QLabel* lblTitreCommentaire = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QWidget* PanMoyenne = nullptr;
    QTextEdit* RichInfo = nullptr;
    QWidget* PanCertificat = nullptr;
    QWidget* PanResultat = nullptr;
    QWidget* PanResultat1Degre = nullptr;
    QTabBar* TabVue = nullptr;
    QMenu* popBulletinEleve = nullptr;
    QMenu* mnuVerrouillage = nullptr;
    QAction* LockPeriode = nullptr;
    QAction* UnlockPeriode = nullptr;
    QAction* mnuRecopier = nullptr;
    QListWidget* chklstMotivation = nullptr;

    // Deliberation.
    TClasse* ClassePremierDegre = nullptr;
    TCertificats CertificatsAffiches;
    bool FormeModifiee = false;
    bool RestrictionModifiee = false;
    bool ModeleAModifie = false;
    QLabel* ImagePhoto = nullptr;
    QLabel* lblNom = nullptr;
    QLabel* lblClasse = nullptr;
    QLabel* lblAge = nullptr;
    QLabel* lblTitulaire = nullptr;
    QToolButton* btnSession = nullptr;
    QLabel* Panel1 = nullptr;
    TDecisionButton* RbAOA = nullptr;
    TDecisionButton* rbAob = nullptr;
    TDecisionButton* rbAoc = nullptr;
    TDecisionButton* rbAjourne = nullptr;
    QComboBox* cmbModeleA = nullptr;
    QComboBox* cmbCommentaireConseil = nullptr;
    QPlainTextEdit* edConseil = nullptr;
    QWidget* PanRestriction = nullptr;
    QLabel* lblForme = nullptr;
    QListWidget* cmbForme = nullptr;
    QComboBox* cmbRestrictionSection = nullptr;
    QComboBox* cmbRestrictionSubdivision = nullptr;
    QWidget* ScrollBox1 = nullptr;
    QScrollArea* ScrollBox1Area = nullptr;
    QWidget* sbCertificat = nullptr;
};
