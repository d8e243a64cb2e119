#pragma once

#include "core/DateTime.h"
#include "widgets/OrvoForm.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QAction;
class QButtonGroup;
class QDateEdit;
class QLabel;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QToolButton;
class TClasse;
class TEcole;
class TEleve;
class TFrmDetailJustificatif;
class TFrmInfoAbsence;
class THtmlList;
class THyperGrid;
class TJustificatifAbsence;
class TModeleJustificatif;

// The absence register page: the pupils of a class against the lesson
// periods of one day, marked with the code button that is down (absent,
// late, or a kind of justification) by double click, popup menu or keys;
// beside it the pupil's recapitulation of the year, and, on the second tab,
// the detail of all his absences of the school year. Every marking is
// written at once through the pupil's register.
//
// In consultation mode (Setup) there is no grid and no marking: the page
// shows the detail view of each pupil it is told about.
class TFrmAbsence : public TOrvoForm {
    Q_OBJECT
public:
    explicit TFrmAbsence(QWidget* parent = nullptr);
    ~TFrmAbsence() override;

    // Called by a page hosting this one: the school to work in, and whether
    // the page only consults.
    void Setup(TEcole* ecole, bool consultation);

    // How the page's dialogs are run: by default modally; a test drives the
    // dialog instead and answers its result.
    std::function<int(TFrmInfoAbsence&)> ExecInfoAbsence;
    std::function<int(TFrmDetailJustificatif&)> ExecDetailJustificatif;

    // The titles the print wizard offers, built when the page is shown:
    // the fixed documents of the school's language, then the letter
    // templates of the absence module.
    const QStringList& PrintableDocuments() const { return FReports; }

    TDateTime DateJour() const;
    void SetDateJour(TDateTime date);
    TEleve* Eleve() const { return FEleve; }
    TClasse* Classe() const { return FClasse; }
    bool IsConsultation() const { return FConsultation; }
    int CodeButtonCount() const { return static_cast<int>(FCodes.size()); }
    QToolButton* CodeButton(int index) const;
    // The letters of the code buttons, in button order.
    QStringList CodeLetters() const;
    // The letter of the button that is down; empty before the buttons exist.
    QString DownLetter() const;
    // The justification of the period cell; null when none.
    TJustificatifAbsence* CellJustificatif(int col, int row) const;

    // The handlers of the page's controls, callable as the controls call them.
    void btnMoinsClick();
    void btnPlusClick();
    void popPeriodePopup();
    void Matin1Click();
    void ApresMidi1Click();
    void Journe1Click();
    void duau1Click();
    void Modifierlejustificatif1Click();
    void TabVueClick();
    void HtmLstDetailAnchorClick(const QString& href);
    void SpeedButton1Click();

    QWidget* PanTop = nullptr;
    QWidget* PanLeft = nullptr;
    QDateEdit* dtDateJour = nullptr;
    QToolButton* btnMoins = nullptr;
    QToolButton* btnPlus = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QWidget* Panel2 = nullptr;
    QStackedWidget* FViews = nullptr;  // the grid or the detail view in front
    THyperGrid* GrdAbsence = nullptr;
    THtmlList* HtmLstDetail = nullptr;
    QWidget* PanInfo = nullptr;
    QWidget* PanRecapitulatif = nullptr;
    THtmlList* HtmLstRecap = nullptr;
    QWidget* PanDetail = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    THtmlList* HtmlLstJustif = nullptr;
    QTabBar* TabVue = nullptr;
    QMenu* popPeriode = nullptr;
    QAction* Matin1 = nullptr;
    QAction* ApresMidi1 = nullptr;
    QAction* Journe1 = nullptr;
    QAction* duau1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Modifierlejustificatif1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void WMClasseChanged() override;
    void WMEleveChanged() override;
    void WMKey(int key) override;
    void WMPrint() override;
    void WMPrintReply(const TPrintReply& reply) override;

private:
    // One code button: "O" absent, "R" late, or a kind of justification.
    struct TCode {
        QString Letter;
        int TypeAbsence = 0;
        TModeleJustificatif* Kind = nullptr;
        QToolButton* Button = nullptr;
    };
    // What a period cell shows, beside its text.
    struct TCellState {
        int TypeAbsence = 0;
        TJustificatifAbsence* Justificatif = nullptr;
    };

    void buildLayout();
    void buildGrid();
    void FormShow();
    void createCodeButtons();
    const TCode* downCode() const;
    void pressCode(const QString& letter);

    int heures() const;
    TDateTime yearStart() const;
    TDateTime yearEnd() const;
    // The pupils of the shown class who have not left, in the rows' order.
    QList<TEleve*> shownEleves() const;
    // Whether the rows show exactly those pupils under their present names.
    bool rowsMatch(const QList<TEleve*>& eleves) const;
    TEleve* rowEleve(int row) const;
    int rowOf(const TEleve* eleve) const;
    void clearPeriodCells();
    void fillRow(int row, TDateTime date);
    void fillAllRows();
    void fillRecap(TEleve* eleve);
    void fillDetailView();
    void showCellDetail(int col, int row);
    void hideCellDetail();
    void refreshCurrentCell();
    void freeClassRegisters();
    void selectRowPupil();

    void GrdAbsenceSelectCell(int col, int row, bool& canSelect);
    void GrdAbsenceMouseDown(QMouseEvent* event, int col, int row);
    void GrdAbsenceDblClick();
    void dtDateJourChange();
    void mark(int selector, int heure, TDateTime first, TDateTime last);
    void clearCurrentPeriod();
    void btnDetailJustificatif2Click();
    void FillPrintableDocuments();
    void PrintLettreModele(int letterIndex, const QList<TEleve*>& eleves, TDateTime debut, TDateTime fin);

    TEcole* FEcole = nullptr;
    TClasse* FClasse = nullptr;
    TEleve* FEleve = nullptr;
    bool FConsultation = false;
    bool FShown = false;
    bool FInsideGrid = false;
    std::vector<TCode> FCodes;
    QButtonGroup* FCodeGroup = nullptr;
    // FCells[row][period], for the pupil rows (index 0 unused) and periods
    // 1 to N (index 0 unused).
    std::vector<std::vector<TCellState>> FCells;
    QStringList FReports;
    // The templates of the titles after the fixed documents, by id: the
    // list of templates may be read again while the page lives.
    QList<int> FLetterIds;
};
