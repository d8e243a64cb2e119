#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TJustificatifAbsence;
class TModeleJustificatifs;

// "Détail du Justificatif": shows a justification and, once the change is
// confirmed, gives it the kind, number and remarks typed. Nothing is written
// here: the caller writes the justification when the dialog closes with OK.
class TFrmDetailJustificatif : public QDialog {
    Q_OBJECT
public:
    TFrmDetailJustificatif(
        TModeleJustificatifs* modeles, TJustificatifAbsence* justificatif, QWidget* parent = nullptr);

    QComboBox* cmbJustificatif = nullptr;
    QLineEdit* edNumero = nullptr;
    QPlainTextEdit* memRemarques = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "Modifier"
    QPushButton* BitBtn2 = nullptr;  // "Fermer"

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BitBtn1Click();

    TModeleJustificatifs* FModeles;
    TJustificatifAbsence* FJustificatif;
};
