#pragma once

#include <QGroupBox>

class QLineEdit;
class TAdresse;
class TAllPays;
class TTypesLibrarie;

// The read-only box of one legal guardian and his address on the pupil
// record card. The edits are named as on the card's first box, followed by
// the suffix ("", "2" or "3") of their box.
class TResponsableBox : public QGroupBox {
    Q_OBJECT
public:
    TResponsableBox(const QString& title, const QString& suffix, QWidget* parent = nullptr);

    // Shows the address; codes read through the lists when they are given,
    // an unknown code shows nothing.
    void Fill(const TAdresse& adresse, const TTypesLibrarie* types, const TAllPays* pays);
    void Clear();

    QLineEdit* edAdresse = nullptr;
    QLineEdit* edNumero = nullptr;
    QLineEdit* edBoite = nullptr;
    QLineEdit* edCP = nullptr;
    QLineEdit* edLocalite = nullptr;
    QLineEdit* edPays = nullptr;
    QLineEdit* edTitResp = nullptr;
    QLineEdit* edNomResp = nullptr;
    QLineEdit* edPrenomResp = nullptr;
    QLineEdit* edQualiteResp = nullptr;
    QLineEdit* edTelResp = nullptr;
    QLineEdit* edTelBurResp = nullptr;
    QLineEdit* edGsmResp = nullptr;
    QLineEdit* edEmailResp = nullptr;
};
