#pragma once

#include "widgets/WizardFrame.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TAttributionGrilles;
class TProfesseur;

// The second page of the subject-attribution wizard: the school's teachers.
// No password is ever shown: "Mot de passe:" sets a new one, and the row's
// image tells whether the teacher has one.
class TAttributionProfsPage : public TWizardPage {
    Q_OBJECT
public:
    explicit TAttributionProfsPage(QWidget* parent = nullptr);

    void Setup(TAttributionGrilles& grilles);

    void grdProfsClick(int row);
    void btnAjourProfClick();
    void Button2Click();  // "Modification"
    void Button3Click();  // "Supression"

    TProfesseur* RowProfesseur(int row) const;
    // Whether the row shows the image of a teacher with a password.
    bool RowHasPasswordImage(int row) const;

    QTableWidget* grdProfs = nullptr;
    QComboBox* cmbTitre = nullptr;
    QLineEdit* edNom = nullptr;
    QLineEdit* edPrenom = nullptr;
    QLineEdit* edMotDePasse = nullptr;
    QPushButton* btnAjourProf = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;

private:
    void fillList();
    void showRow(int row, TProfesseur* professeur);
    void clearDetail();

    TAttributionGrilles* FGrilles = nullptr;
};
