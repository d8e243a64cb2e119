#pragma once

#include "widgets/OrvoForm.h"

#include <QIcon>
#include <QList>
#include <QStringList>

#include <functional>

class QComboBox;
class QDateEdit;
class QStatusBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TEcole;
class TEleve;
class TFrmAgravation2;
class TFrmRepportSanction;
class THoraireSanction;

// "Gestionnaire de Sanctions": the schedule entries still to be done of one
// family of sanctions over a range of days, for every pupil of the school
// shown when the page opened. Checked rows are validated as done, the
// selected row postponed or aggravated; each change is saved at once through
// the pupil's reduced register and the list rebuilt from it.
class TFrmGestionSanction3 : public TOrvoForm {
    Q_OBJECT
public:
    explicit TFrmGestionSanction3(QWidget* parent = nullptr);
    ~TFrmGestionSanction3() override;

    // How the page's dialogs are run: modally by default; a test drives
    // them instead and answers their result.
    std::function<int(TFrmRepportSanction&)> ExecRepport;
    std::function<int(TFrmAgravation2&)> ExecAgravation;

    enum Column {
        ColNom,
        ColClasse,
        ColSanction,
        ColDate,
        ColDebut,
        ColFin,
        ColProfesseur,
        ColRemarque,
        ColCourrier,
        ColumnCount
    };
    // The images a row shows: an aggravation in the name column, a letter
    // sent in the "*" column.
    static constexpr int ImageAggravation = 9;
    static constexpr int ImageCourrier = 11;
    // The image of a row's cell; -1 for none.
    static int RowImage(const QTreeWidgetItem* item, int column);
    static THoraireSanction* EntryOf(const QTreeWidgetItem* item);

    // The titles offered to the print wizard: the planning, then the
    // discipline letters.
    const QStringList& PrintableDocuments() const { return FReports; }

    // The handlers of the page's controls, callable as the controls call them.
    void DateTimePicker1CloseUp() { BuildList(); }
    void DateTimePicker2CloseUp() { BuildList(); }
    void cmbFamilleSanctionChange() { BuildList(); }
    void SpeedButton1Click();
    void btnRepportClick();
    void btnAgravSancClick();

    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QComboBox* cmbFamilleSanction = nullptr;
    QToolButton* btnAgravSanc = nullptr;
    QToolButton* btnRepport = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QTreeWidget* DCTreeGrid1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void WMPrint() override;
    void WMPrintReply(const TPrintReply& reply) override;

private:
    void buildLayout();
    void BuildList();
    // The row of an entry of that pupil (none: a pupil of another year).
    QTreeWidgetItem* NewRow(THoraireSanction* horaire, const TEleve* eleve) const;
    void SetImage(QTreeWidgetItem& item, int column, int image) const;
    void ShowCount(int count);
    TEleve* EleveOf(const THoraireSanction* horaire) const;
    // The checked rows' entries, in row order.
    QList<THoraireSanction*> CheckedEntries() const;
    THoraireSanction* SelectedEntry() const;
    // Marks the entry done by the logged user and saves it; false, said
    // so, when the save was refused.
    bool Valider(THoraireSanction* horaire, const QString& controleur);
    void FillPrintableDocuments();
    void PrintPlanning();
    void PrintLettre(int letterIndex);

    TEcole* FEcole = nullptr;
    bool FShown = false;
    QIcon FAggravationIcon;
    QIcon FCourrierIcon;
    QStringList FReports;
    // The templates of the titles after the first, by id.
    QList<int> FLetterIds;
};
