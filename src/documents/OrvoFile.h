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

// Reads a whole file's bytes, `fileName` being its path, for the messages.
// An empty text and the document when they are one of ours; otherwise the
// message saying why it is refused (not ours, damaged or cut short, of a
// newer version, a database backup, margins off the page or negative,
// content that is not a letter template), naming the file.
QString ReadOrvoDocument(const QByteArray& bytes, const QString& fileName, TOrvoDocument& document);

// The message refusing the import of a file: "Le fichier « <path> » <why> :
// il ne peut pas être importé.", `why` ending the sentence ("n'est pas un
// document ORVO, ou il est incomplet").
QString OrvoFileRefusedMessage(const QString& fileName, const QString& why);

// The largest file an import reads; a larger one is refused unread. It is
// the most an export of a template within its bounds can write: its text as
// a JSON string, six bytes for a byte at worst (a control character is
// written "\u0001", a quote or a backslash doubles, the rest stays as it
// is); its pictures in base64, four characters for three bytes, each
// picture rounded up to a group of four; and room for the name (200
// characters, six bytes each at worst), the margins, the keys and the
// indentation.
inline constexpr qint64 MaxOrvoFileSize = 6 * qint64(MaxLetterSize) + qint64(MaxLetterPicturesSize) * 4 / 3
    + 4 * qint64(MaxLetterPictures) + 4 * 1024;
