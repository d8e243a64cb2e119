#pragma once

#include <QByteArray>
#include <QString>

// What the absence documents share: their shipped templates and the word
// that there is nothing to print.

// The shipped template ":/reports/<name>.xml".
QByteArray AbsenceDocumentTemplate(const QString& name);
// "Aucune information à imprimer".
void ShowNothingToPrint();
