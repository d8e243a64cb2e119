#pragma once

#include "core/DateTime.h"
#include "core/Dialogs.h"
#include "widgets/OrvoForm.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTimeEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TEleve;
class TFaitDiscipline;
class TFrmAgravation2;
class TFrmRepportSanction;
class THoraireSanction;
class TRegistreDiscipline;
class TSanction;
class TScheduleGrid;

// "Registre de discipline": the facts of the current pupil's school year
// with their sanctions, the detail of one fact and of its sanction with up
// to six schedule entries. Each "Valider" and each deletion is saved at
// once through the pupil's register; typed changes are never dropped
// without asking.
class TFrmDiscipline2 : public TOrvoForm {
    Q_OBJECT
public:
    explicit TFrmDiscipline2(QWidget* parent = nullptr);
    ~TFrmDiscipline2() override;

    // How the page's dialogs are run: modally by default; a test drives
    // them instead and answers their result.
    std::function<int(TFrmRepportSanction&)> ExecRepport;
    std::function<int(TFrmAgravation2&)> ExecAgravation;

    TEleve* Eleve() const { return FEleve; }
    TFaitDiscipline* CurrentFait() const { return FFait; }
    // The titles offered to the print wizard: the register, then the
    // discipline letters.
    const QStringList& PrintableDocuments() const { return FReports; }
    // The state image of a register row (20, 21 or 22); -1 for none.
    static int RowImage(const QTreeWidgetItem* item);

    // The handlers of the page's controls, callable as the controls call them.
    void btnAjoutFaitClick();
    void btnDeleteFaitClick();
    void btnAjoutSancClick();
    void btnDeleteSancClick();
    void btnAgravSancClick();
    void btnRepportClick();
    void spbtSaveClick();
    void btnPlusClick();
    void btnMoinsClick();
    // Asks about typed changes; false when the page must stay as it is.
    bool AskPendingChanges() { return AskPendingChanges(FActiveTab); }
    // Before the program ends: the same questions, with "Annuler" to stay.
    TLeaveAnswer AskLeave() override { return pendingChanges(FActiveTab, QuestionButtons::YesNoCancel); }

    QWidget* PanToolBar = nullptr;
    QToolButton* btnAjoutFait = nullptr;
    QToolButton* btnDeleteFait = nullptr;
    QToolButton* btnAjoutSanc = nullptr;
    QToolButton* btnDeleteSanc = nullptr;
    QToolButton* btnAgravSanc = nullptr;
    QToolButton* btnRepport = nullptr;
    QToolButton* btnSave = nullptr;
    QTabWidget* PgDiscipline = nullptr;
    QWidget* TabResume = nullptr;
    QWidget* TabFaits = nullptr;
    QWidget* TabSanction = nullptr;
    QTreeWidget* LstRegistre = nullptr;
    QDateEdit* dtDateFait = nullptr;
    QTimeEdit* dtHeureFait = nullptr;
    QToolButton* btnMoins = nullptr;
    QToolButton* btnPlus = nullptr;
    QLineEdit* edProfesseur = nullptr;
    QLineEdit* edLocal = nullptr;
    QComboBox* cmbDocDisc = nullptr;
    QLineEdit* edDocNum = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QComboBox* cmbTypeSanction = nullptr;
    QComboBox* cmbLieuSanction = nullptr;
    TScheduleGrid* HyperGrid2 = nullptr;
    QPlainTextEdit* memTravail = nullptr;
    QLineEdit* edDateImpression = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void WMEleveChanged() override;
    void WMClasseChanged() override;
    void WMAnneeChanged() override;
    void WMPrint() override;
    void WMPrintReply(const TPrintReply& reply) override;

private:
    // The current entry of the current fact's sanction, which a postponement
    // or an aggravation acts on; null when there is none or (said so) when
    // the sanction is done.
    THoraireSanction* OpenEntry() const;
    bool AskPendingChanges(const QWidget* activeTab, QuestionButtons buttons = QuestionButtons::YesNo);
    TLeaveAnswer pendingChanges(const QWidget* activeTab, QuestionButtons buttons);
    // Shows the current fact and its sanction as stored, once their typed
    // changes were declined.
    void ShowStoredFait();
    void ShowStoredSanction();
    // Every row of the list in its order, postponement rows included.
    QList<QTreeWidgetItem*> Rows() const;
    void PgDisciplineChange(int index);
    void buildLayout();
    QWidget* buildFaitsTab();
    QWidget* buildSanctionTab();
    void ClearPage();
    void LoadRegistre();
    void ShowSelectedRow();
    void ShowFait();
    void ShowFaitFields();
    void ShowSanction(TSanction* sanction);
    void SetButtons();
    void SetMoveButtons();
    void ShowTab(QWidget* tab, bool visible);
    bool SaveFait();
    bool SaveSanction();
    bool Save();
    void CopyRow(int row);
    void ShowDays();
    void ScheduleCellClicked(int col, int row);
    void MoveBy(int step);
    TRegistreDiscipline* Registre() const;
    void FillPrintableDocuments();
    void PrintRegistre();
    void PrintLettre(int letterIndex, TFaitDiscipline* fait);

    TEleve* FEleve = nullptr;
    TFaitDiscipline* FFait = nullptr;
    bool FAddingFait = false;
    bool FAddingSanction = false;
    bool FFaitsModified = false;
    bool FSanctionModified = false;
    bool FFilling = false;  // the page itself is writing the fields
    const QWidget* FActiveTab = nullptr;
    QStringList FReports;
    // The templates of the titles after the first, by id: the list of
    // templates may be read again while the page lives.
    QList<int> FLetterIds;
    // Entries typed into empty rows, until a sanction takes them.
    std::vector<std::unique_ptr<THoraireSanction>> FNewHoraires;
    // The stored entries the grid shows, as read: the grid edits them in
    // place, so a declined change is put back from here and a save writes
    // only those that differ.
    struct TShownHoraire {
        THoraireSanction* Entry;
        TDateTime Day;
        TDateTime Debut;
        TDateTime Fin;
        bool Realise;
        QString Controleur;
        bool Differs() const;
        void PutBack() const;
    };
    std::vector<TShownHoraire> FShownHoraires;
};
