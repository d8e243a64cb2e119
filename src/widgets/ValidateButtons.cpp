/*
 * Adds a right-aligned Valider and Annuler row to a dialog's layout and returns both buttons.
 */
#include "widgets/ValidateButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

TValidateButtons AddValidateButtons(
    QDialog* dialog, QBoxLayout* layout, const char* validerName, const char* annulerName)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* valider = new QPushButton(QStringLiteral("Valider"), dialog);
    valider->setObjectName(QLatin1String(validerName));
    valider->setDefault(true);
    auto* annuler = new QPushButton(QStringLiteral("Annuler"), dialog);
    annuler->setObjectName(QLatin1String(annulerName));
    row->addWidget(valider);
    row->addWidget(annuler);
    layout->addLayout(row);
    // Annuler rejects the dialog. Valider is only the default button, taking Enter; the caller
    // connects it to what it validates.
    QObject::connect(annuler, &QPushButton::clicked, dialog, &QDialog::reject);
    return {valider, annuler};
}
