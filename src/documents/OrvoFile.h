#pragma once

#include "documents/LetterTemplate.h"

#include <QByteArray>
#include <QString>

// A letter template exported to a ".orvo" file, to move it from one school
// or workstation to another: our own versioned format (a JSON object,
// docs/letter-templates.md describes it). A database backup also ends in
// ".orvo"; it is told apart and refused.
struct TOrvoDocument {
    QString Nom;
    int Module = 0;  // index into ModulesDocument
    TLetterMargins Marges;
    QByteArray Content;  // the template's rich text, as stored in the database
};

// The version this program writes; it reads this one and the older ones.
inline constexpr int OrvoDocumentVersion = 1;

QByteArray WriteOrvoDocument(const TOrvoDocument& document);

// Reads a whole file's bytes. An empty text and the document when they are
// one of ours; otherwise the message saying why it is refused (not ours,
// damaged or cut short, of a newer version, a database backup, margins off
// the page or negative, content that is not a letter template).
QString ReadOrvoDocument(const QByteArray& bytes, TOrvoDocument& document);

// The largest file an import reads.
inline constexpr qint64 MaxOrvoFileSize = 64 * 1024 * 1024;
