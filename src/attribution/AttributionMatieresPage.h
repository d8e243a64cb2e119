#pragma once

#include "widgets/WizardFrame.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTableWidget;
class TAttributionGrilles;
class TMatiere;

// The first page of the subject-attribution wizard: the school's catalogue
// of subjects, one tab per kind (general subjects, religion courses,
// language courses), with the detail of the chosen subject.
class TAttributionMatieresPage : public TWizardPage {
    Q_OBJECT
public:
    explicit TAttributionMatieresPage(QWidget* parent = nullptr);

    // The catalogue and the grid lists the page works on; shows the first
    // tab.
    void Setup(TAttributionGrilles& grilles);

    // The handlers, callable as the controls call them.
    void TabSet1Click(int tab);
    void grdMatieresClick(int row);
    void cmbCategorieMatiereChange();
    void btnAjoutMatiereClick();
    void btnModifieMatiereClick();
    void btnEffaceMatiereClick();

    // The subject of a row of the list; null for an empty row.
    TMatiere* RowMatiere(int row) const;

    QTabBar* TabSet1 = nullptr;
    QTableWidget* grdMatieres = nullptr;
    QLineEdit* edLibelleOfficiel = nullptr;
    QLabel* lblCategorieMatiere = nullptr;
    QComboBox* cmbCategorieMatiere = nullptr;
    QLabel* lblCodeLien = nullptr;
    QLineEdit* edCodeLien = nullptr;
    QLabel* lblTypeSousMatiere = nullptr;
    QComboBox* cmbTypeSousMatiere = nullptr;
    QPushButton* btnAjoutMatiere = nullptr;
    QPushButton* btnModifieMatiere = nullptr;
    QPushButton* btnEffaceMatiere = nullptr;

private:
    void fillList();
    bool listed(const TMatiere* matiere) const;
    void clearDetail();
    void showSousMatiere();
    int selectedRow() const;

    TAttributionGrilles* FGrilles = nullptr;
};
