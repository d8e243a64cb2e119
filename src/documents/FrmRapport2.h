#pragma once

#include "widgets/OrvoForm.h"

#include <QPointer>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TCodeDocument;
class TFilterCheckList;
class TRepport;
class TRepports;
class TReportTable;
class TReportTableModel;
struct TReportOutput;

// "Gestionnaire de Rapports": list reports over the pupils of the displayed
// school year. Ticking a catalogue field (CodesRapports) makes it a column of
// the result grid; each column takes a title, up to two filters, a place in
// the sort order (clicks on its title) and may group the rows. The design is
// printed or exported at once.
//
// Two modes, set by the opener before Setup: free (0), where the design is
// editable at once and the name box a free drop-down of the saved reports;
// management (1), where the saved reports are browsed and the design is
// editable only after the ribbon's New or Edit, until Save or Delete.
// Set-up happens once: a later hosting in the other mode keeps the
// controls as the first one left them. Save and Delete each write the
// report and all its columns in one transaction; a report changed on
// another workstation is not overwritten (it is read again with its columns
// and shown as stored, the design refused dropped), one deleted there
// counts as deleted.
class TFrmRapport2 : public TOrvoForm {
    Q_OBJECT
public:
    explicit TFrmRapport2(QWidget* parent = nullptr);
    ~TFrmRapport2() override;

    static constexpr int FilterMark = 17;  // the state image of a filtered field

    int Flag = 0;
    void Setup(int flag);

    // The catalogue entry of a node (a heading or a field).
    static TCodeDocument* CodeOf(const QTreeWidgetItem* node);
    QTreeWidgetItem* NodeOf(const TCodeDocument* code) const;
    static bool HasFilterMark(const QTreeWidgetItem* node);
    // Whether the grid's title of that column shows the ascending marker.
    bool TitleHasMarker(int column) const;
    // The result table and the grid's model over it.
    const TReportTable& Table() const;
    const TReportTableModel& GridModel() const;
    TRepports* Repports() const { return FRepports.get(); }
    TRepport* CurrentReport() const { return FCurrent; }
    // The output list of the design: what is printed and exported.
    TReportOutput BuildOutputList() const;

    // The handlers bound to the controls, callable by name.
    void TreeChampsCheckClick(QTreeWidgetItem* node);
    void TreeChampsSelectionChanged();
    void edTitreChampsExit();
    void cmbOperatorChange();
    void cmbOperator2Change();
    void cmbFiltreCheckItem(int index);
    void cmbFiltre2CheckItem(int index);
    void BitBtn1Click();
    void BitBtn2Click();
    void cmbGroupeChange();
    void cmbRapportClick();
    void Image2Click();
    void Image3Click();
    void DBGridEh1TitleBtnClick(int column);
    void DBGridEh1ColumnMoved();
    void ExportationversExcel1Click();
    void ExportationversunFichier1Click();

    QTreeWidget* TreeChamps = nullptr;
    QTreeWidget* TreeView1 = nullptr;  // hidden: the engine's tree, unused in column mode
    QWidget* PanNom = nullptr;
    QLabel* lblNom = nullptr;
    QComboBox* cmbRapport = nullptr;
    QToolButton* btnEtape1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* ExportationversExcel1 = nullptr;
    QAction* ExportationversunFichier1 = nullptr;
    QGroupBox* grpInfoChamps = nullptr;
    QLineEdit* edTitreChamps = nullptr;
    QComboBox* cmbOperator = nullptr;
    TFilterCheckList* cmbFiltre = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QComboBox* cmbOperator2 = nullptr;
    TFilterCheckList* cmbFiltre2 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QGroupBox* grpOrientation = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Image3 = nullptr;
    QRadioButton* rbPortrait = nullptr;
    QRadioButton* rbPaysage = nullptr;
    QGroupBox* grpGroupe = nullptr;
    QComboBox* cmbGroupe = nullptr;
    QCheckBox* cbPrintTotalGroupe = nullptr;
    QCheckBox* cbGroupeParPage = nullptr;
    QWidget* PanProgress = nullptr;
    QProgressBar* pbar = nullptr;
    QWidget* PanBottom = nullptr;
    QTableView* DBGridEh1 = nullptr;
    QLabel* PanTotal = nullptr;

protected:
    void WMNew() override;
    void WMEdit() override;
    void WMSave() override;
    void WMDelete() override;
    void WMRapportReset() override;
    void WMPrint() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TData;

    void buildLayout();
    void buildTree();
    void fillRapports(TRepport* shown);
    void enableDesign(bool enabled);
    void setNameEditable(bool editable);
    void loadData();

    void showColumn(TCodeDocument* code);
    void hideColumn(TCodeDocument* code);
    void showDetails(QTreeWidgetItem* node);
    void fillChoices();
    void filterCheckItem(TFilterCheckList* list, int index, int& lastChecked, bool second);
    void applyFilter();
    void rebuildFromConditions();
    void rebuildFromExpressions();
    void resort();
    void showTotal();
    void resetPage();
    void loadReport(TRepport* report);
    void backToList(TRepport* shown);
    // After a refused save: the report and its columns read again and shown
    // as if chosen again from the list. False when the report is gone: the
    // page is then back at the list.
    bool showStoredAgain(TRepport* report);
    void refreshGroupes();
    void setFilterMark(QTreeWidgetItem* node, bool marked);
    void setTicked(QTreeWidgetItem* node, bool ticked);
    void syncPlaces();
    void clearDetails();
    void refreshGrid();
    TCodeDocument* selectedCode() const;

    std::unique_ptr<TRepports> FRepports;
    TRepport* FCurrent = nullptr;
    std::unique_ptr<TData> FData;
    int FLastChecked1 = -1;
    int FLastChecked2 = -1;
    bool FSetUp = false;
    bool FTreeQuiet = false;               // check marks set by the page itself
    bool FSizing = false;                  // column widths set by the page itself
    std::unique_ptr<TRepport> FNewReport;  // made by New, the page's until added
};
