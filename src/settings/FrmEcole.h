#pragma once

#include "widgets/OrvoForm.h"

#include <QImage>
#include <QList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TParametres;
class TTypesLibrarie;

// "Informations relatives à l'établissement scolaire": the school's identity
// (settings 1 to 12) and its logo, read-only until Edit. Save writes the
// trimmed fields and, only when a new picture was chosen, the logo, all in
// one transaction. A setting that has no row keeps having none. What the
// documents print is the identity read at the program's start: saving here
// changes it from the next start.
class TFrmEcole : public TOrvoForm {
    Q_OBJECT
public:
    explicit TFrmEcole(QWidget* parent = nullptr);
    TFrmEcole(TParametres& parametres, const TTypesLibrarie* types, QWidget* parent = nullptr);

    void btnEtape1Click();

    static QString NotAPicture(const QString& path);

    QGroupBox* grpDetail = nullptr;
    QLineEdit* edNomEcoleOfficiel = nullptr;
    QLineEdit* edAdresse = nullptr;
    QLineEdit* edNumero = nullptr;
    QLineEdit* edBoite = nullptr;
    QLineEdit* edCP = nullptr;
    QLineEdit* edLocalite = nullptr;
    QLineEdit* edTelephone = nullptr;
    QLineEdit* edFax = nullptr;
    QLineEdit* edEmail = nullptr;
    QComboBox* edTitreDir = nullptr;
    QLineEdit* edNomDir = nullptr;
    QLineEdit* edPrenomDir = nullptr;
    QGroupBox* grpLogo = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* btnEtape1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void WMEdit() override;
    void WMSave() override;

private:
    void FormShow();
    void SetEditing(bool editing);
    void ShowLogo();
    // The field of setting 1 + index, and its text.
    QWidget* Field(int index) const;
    QString FieldText(int index) const;
    void SetFieldText(int index, const QString& text);

    TParametres& FParametres;
    const TTypesLibrarie* FTypes;
    QImage FLogo;
    bool FLogoChosen = false;
};
