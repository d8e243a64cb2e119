#pragma once

#include "documents/LetterTemplate.h"

#include <QList>
#include <QStringList>

#include <memory>

class QWidget;
class TDocument;
class TEleve;

// The letters of the documents chosen at the end of an enrolment, merged
// for the pupil alone: each template merged on its own, under its own
// bounds, and its letter joined after the others', from a new page, on the
// page setup of the first template merged. The joined letters are the
// program's own: no bound applies to their sum.
struct TInscriptionLetters {
    std::unique_ptr<TLetterDocument> Letters;  // null when no template could be merged
    TLetterMargins Marges;
    // Why each template was left out (not a letter template, or beyond its
    // bounds): one sentence each, naming it.
    QStringList Refused;
};

// Throws EOrvoError when the pupil's values cannot be read.
TInscriptionLetters MergeInscriptionDocuments(const QList<const TDocument*>& documents, TEleve& eleve);

// What the wizard says once the pupil is stored when his documents, or
// `partly` some of them, could not be prepared, and why.
QString DocumentsNotPreparedMessage(const TEleve& eleve, const QString& why, bool partly);

// Merges the documents and previews them, modally, having said first which
// were left out. Nothing is logged.
void PreviewInscriptionDocuments(const QList<const TDocument*>& documents, TEleve* eleve, QWidget* owner);
