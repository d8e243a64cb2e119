#include "records/FrmSortieEleve.h"

#include "core/Clock.h"
#include "core/Dialogs.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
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
    dtpDateSortie->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    form->addRow(QStringLiteral("Date de Sortie:"), dtpDateSortie);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AdvGlowButton1 = new QPushButton(QStringLiteral("Valider"), this);
    AdvGlowButton1->setObjectName(QStringLiteral("AdvGlowButton1"));
    AdvGlowButton1->setDefault(true);
    AdvGlowButton2 = new QPushButton(QStringLiteral("Annuler"), this);
    AdvGlowButton2->setObjectName(QStringLiteral("AdvGlowButton2"));
    buttons->addWidget(AdvGlowButton1);
    buttons->addWidget(AdvGlowButton2);
    layout->addLayout(buttons);
    connect(AdvGlowButton1, &QPushButton::clicked, this, &QDialog::accept);
    connect(AdvGlowButton2, &QPushButton::clicked, this, &QDialog::reject);
}

TDateTime TFrmSortieEleve::DateSortie() const
{
    return DateTimeFromQDate(dtpDateSortie->date());
}

void TFrmSortieEleve::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        dtpDateSortie->setDate(DateFromDateTime(CurrentClock().Today()));
}

void TFrmSortieEleve::done(int result)
{
    if (result == QDialog::Accepted
        && ShowConfirmation(
               QStringLiteral("Confirmez-vous la sortie de l'élève ") + FNomPrenom + QStringLiteral(" ?"))
            != mrCustom1)
        return;
    QDialog::done(result);
}
