#pragma once

#include "core/DateTime.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QPushButton;

// "Repport d'une Sanction": asks the new day and times of a schedule entry
// that is moved. Nothing is written here: the caller moves the entry with
// the values read once the dialog closes with OK.
class TFrmRepportSanction : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRepportSanction(QWidget* parent = nullptr);

    // The entry's current day and times; a time of 0 leaves its edit empty.
    void Prepare(TDateTime day, TDateTime start, TDateTime end);

    // The values chosen: the day without time part, each time 0 when its
    // edit is left empty.
    TDateTime Day() const;
    TDateTime HeureDebut() const;
    TDateTime HeureFin() const;

    QDateEdit* dtDateRepportSanction = nullptr;
    QLineEdit* MaskEdit1 = nullptr;  // start
    QLineEdit* MaskEdit2 = nullptr;  // end
    QPushButton* BitBtn1 = nullptr;  // "Valider"
    QPushButton* BitBtn2 = nullptr;  // "Annuler"

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool CheckTime(QLineEdit* edit);
    void BitBtn1Click();
};
