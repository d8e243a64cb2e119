#pragma once

#include "core/DateTime.h"
#include "widgets/OrvoForm.h"

#include <QList>
#include <QStringList>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TEleve;

// Absence statistics: the current pupil's figures of the school year, the
// pupils with many unjustified half-days, and the pupils whose half-days of
// one criterion over a period meet a condition. The two lists come from the
// school-wide statistics the database computes; names, classes and ages are
// those of the loaded school. Prints either list, or merges an absence
// letter for the pupils picked in it.
class TFrmStatistiqueAbsence : public TOrvoForm {
    Q_OBJECT
public:
    explicit TFrmStatistiqueAbsence(QWidget* parent = nullptr);
    ~TFrmStatistiqueAbsence() override;

    // The titles offered to the print wizard: the active page's list, then
    // the absence letters.
    const QStringList& PrintableDocuments() const { return FReports; }
    // The pupil a list item carries.
    static TEleve* EleveOf(const QTreeWidgetItem* item);

    // The handlers of the page's controls, callable as the controls call them.
    void cmblisteChange();
    void ListView1ColumnClick(int column);
    void AdvListView1ColumnClick(int column);
    void cmbConditionChange();
    void rbAnneeClick();
    void rbPeriodeClick();
    void RbAOAClick();
    void btnRefreshClick();

    QTabWidget* cxPageControl1 = nullptr;
    QWidget* TabRecapitulatif = nullptr;
    QWidget* TabEleveIrregulier = nullptr;
    QWidget* pgStatistique = nullptr;

    QLineEdit* edAbsNj = nullptr;
    QLineEdit* edAbsJus = nullptr;
    QLineEdit* edAbsTot = nullptr;
    QLineEdit* edRetNj = nullptr;
    QLineEdit* edRetJus = nullptr;
    QLineEdit* edRetTotal = nullptr;
    QLineEdit* edAbsCertif = nullptr;
    QLineEdit* edAbsMot = nullptr;
    QLineEdit* edAbsJus2 = nullptr;

    QComboBox* cmbliste = nullptr;
    QTreeWidget* ListView1 = nullptr;

    QRadioButton* RbAOA = nullptr;
    QRadioButton* rbAob = nullptr;
    QRadioButton* rbAoc = nullptr;
    QRadioButton* rbExclusion = nullptr;
    QRadioButton* rbAnnee = nullptr;
    QRadioButton* rbPeriode = nullptr;
    QDateEdit* dtDate1 = nullptr;
    QLabel* lblAu = nullptr;
    QDateEdit* dtDate2 = nullptr;
    QComboBox* cmbCondition = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* lblEt = nullptr;
    QLineEdit* Edit2 = nullptr;
    QTreeWidget* AdvListView1 = nullptr;
    QPushButton* btnRefresh = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void WMEleveChanged() override;
    void WMPrint() override;
    void WMPrintReply(const TPrintReply& reply) override;

private:
    enum class TCritere { NonJustifiees, Certificat, Mot, Exclusion };

    void buildLayout();
    QWidget* buildRecapitulatif();
    QWidget* buildIrreguliers();
    QWidget* buildStatistique();
    void FormShow();
    void cxPageControl1Change();
    void RefreshRecapitulatif();
    void FillPrintableDocuments();
    TCritere Critere() const;
    // Adds the pupils of a result who are in the school and have not left.
    void AddEleves(QTreeWidget* list, const QStringList& ids, const QStringList& counts, bool irregular);
    void PrintStatistique();
    void PrintIrreguliers();
    void PrintLettre(int letterIndex);

    QStringList FReports;
    // The templates of the titles after the first, by id.
    QList<int> FLetterIds;
    bool FPageChanged = false;
    // What the statistic list shows: its criterion and the days it covers.
    TCritere FStatCritere = TCritere::NonJustifiees;
    TDateTime FStatDebut = 0;
    TDateTime FStatFin = 0;
};
