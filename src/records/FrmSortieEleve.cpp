/*
 * Builds the leaving dialog: one calendar date field above the shared Valider/Annuler pair, with
 * Valider wired to accept. Each show the program makes resets the date to the clock's today and
 * centres the dialog on its screen. An acceptance passes through done, which asks for a
 * confirmation naming the pupil; if that is not given, the dialog stays open with the chosen date,
 * so exec only returns Accepted once the leaving is confirmed. DateSortie turns the edited date
 * back into the program's date type.
 */
#include "records/FrmSortieEleve.h"

#include "core/Clock.h"
#include "core/Dialogs.h"

#include "widgets/ControlHelpers.h"
#include "widgets/ValidateButtons.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

TFrmSortieEleve::TFrmSortieEleve(const QString& nomPrenom, QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , FNomPrenom(nomPrenom)
{
    setObjectName(QStringLiteral("FrmSortieEleve"));
    setWindowTitle(QStringLiteral("Départ d'un élève"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    dtpDateSortie = new QDateEdit(this);
    dtpDateSortie->setObjectName(QStringLiteral("dtpDateSortie"));
    dtpDateSortie->setCalendarPopup(true);
    SetDatePickerFormat(dtpDateSortie);
    form->addRow(QStringLiteral("Date de Sortie:"), dtpDateSortie);
    layout->addLayout(form);

    const TValidateButtons buttons = AddValidateButtons(this, layout, "AdvGlowButton1", "AdvGlowButton2");
    AdvGlowButton1 = buttons.Valider;
    AdvGlowButton2 = buttons.Annuler;
    connect(AdvGlowButton1, &QPushButton::clicked, this, &QDialog::accept);
}

TDateTime TFrmSortieEleve::DateSortie() const
{
    return DateTimeFromQDate(dtpDateSortie->date());
}

void TFrmSortieEleve::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show that comes from the window system, such as restoring a minimised window, keeps the
    // date the user may already have changed.
    if (event->spontaneous())
        return;
    dtpDateSortie->setDate(DateFromDateTime(CurrentClock().Today()));
    // Centred on the screen, not on the page that opened it.
    if (const QScreen* shown = screen())
        move(shown->availableGeometry().center() - rect().center());
}

void TFrmSortieEleve::done(int result)
{
    // Only an acceptance is confirmed, and a rejection closes without asking. Any answer other
    // than mrCustom1 returns without calling QDialog::done, so the dialog stays open.
    if (result == QDialog::Accepted
        && ShowConfirmation(
               QStringLiteral("Confirmez-vous la sortie de l'élève ") + FNomPrenom + QStringLiteral(" ?"))
            != mrCustom1)
        return;
    QDialog::done(result);
}
