/*
 * Reads absence-report templates from the Qt resources and shows the shared nothing-to-print
 * message.
 */
#include "attendance/AbsenceDocumentSupport.h"

#include "core/Dialogs.h"

#include <QFile>

QByteArray AbsenceDocumentTemplate(const QString& name)
{
    QFile file(QStringLiteral(":/reports/%1.xml").arg(name));
    // A missing or unreadable resource gives an empty byte array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ShowNothingToPrint()
{
    Dialogs().messageBox(QStringLiteral("Aucune information à imprimer"));
}
