#pragma once

#include "core/DateTime.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TAbsences;
class TJustificatifAbsence;

// "Saisie des Justificatifs": completes a marking of the absence register
// with its date range, its justification (a new one or one the pupil has),
// whether it justifies an absence or a late arrival, and remarks. The caller
// shows only the panels the marking needs; the window shrinks by the others.
class TFrmInfoAbsence : public QDialog {
    Q_OBJECT
public:
    explicit TFrmInfoAbsence(QWidget* parent = nullptr);

    // `absences` gives the pupil's known justifications; may be null.
    void Setup(bool showDates, bool showJustificatifs, const QString& label, TDateTime day,
        TAbsences* absences, bool showRemarques, bool showTypeAbsence);

    TDateTime Date1() const;
    TDateTime Date2() const;
    QString Remarques() const;
    // The known justification chosen in the list; null for a new one.
    TJustificatifAbsence* Justificatif() const { return FJustificatif; }
    // "Retard" rather than "Absence" is chosen.
    bool IsRetard() const;

    QWidget* PanDate = nullptr;
    QWidget* PanNumero = nullptr;
    QWidget* PanTypeAbs = nullptr;
    QWidget* PanRemarque = nullptr;
    QWidget* PanButton = nullptr;
    QDateEdit* dtpDate1 = nullptr;
    QDateEdit* dtpDate2 = nullptr;
    QComboBox* cmbJustificatif = nullptr;
    QRadioButton* rbAbsence = nullptr;
    QRadioButton* rbRetard = nullptr;
    QPlainTextEdit* memRemarques = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "Valider"
    QPushButton* BitBtn2 = nullptr;  // "Annuler"

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmbJustificatifChange(int index);
    void valider();

    TJustificatifAbsence* FJustificatif = nullptr;
};
