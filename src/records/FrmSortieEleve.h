#pragma once

#include "core/DateTime.h"

#include <QDialog>

class QDateEdit;
class QPushButton;

// "Départ d'un élève": asks the day the pupil leaves the school, today by
// default, and has the leaving confirmed. Nothing is written here: the
// caller stores the date once the dialog closes with OK.
class TFrmSortieEleve : public QDialog {
    Q_OBJECT
public:
    // The pupil's surname and first name, as the confirmation names him.
    explicit TFrmSortieEleve(const QString& nomPrenom, QWidget* parent = nullptr);

    // The chosen day, without time.
    TDateTime DateSortie() const;

    QDateEdit* dtpDateSortie = nullptr;
    QPushButton* AdvGlowButton1 = nullptr;  // "Valider"
    QPushButton* AdvGlowButton2 = nullptr;  // "Annuler"

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString FNomPrenom;
};
