#pragma once

#include <QString>
#include <QVariant>

// The rules every text the domain writes must meet, checked before the
// statement is sent, so that both backends refuse the same texts in the same
// words: PostgreSQL would refuse a NUL or a text longer than its column in
// English, SQLite would store it, or keep the text only up to the NUL.

// Whether the text holds a character no field may hold: a control character
// other than the tab and the line breaks of multi-line fields (one-line
// editors replace pasted line breaks by a blank), a NUL, or a broken
// character (half of a surrogate pair).
bool HasForbiddenCharacter(QStringView text);

// The length of a text as the database counts it: in characters, a pair of
// surrogates being one.
qsizetype CharacterCount(QStringView text);

// Raises EIncorrectText when a text value holds a forbidden character, or
// when it is longer than maxLength characters (0: the column has no limit).
// Values that are not texts pass.
void CheckWrittenText(const QString& column, const QVariant& value, int maxLength);
