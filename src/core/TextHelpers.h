#pragma once

#include <QString>
#include <QStringList>

#include <span>

// Small text routines of the pages and documents.

// The position (from 0) of the first element equal to the text, case
// sensitive; -1 when there is none.
qsizetype IndexOfString(const QString& text, std::span<const QString> list);

// Reads one token from a 1-based position: skips any run of separators,
// answers the characters up to the next separator or the end of the text and
// moves the position just past that separator (just past the end, length +
// 1, when the token ends the text). When only separators remain the token is
// empty. A position below 1 reads from the start.
QString NextToken(const QString& text, QChar separator, qsizetype& position);

// Appends to the list the tokens of NextToken read from position 1 while the
// position lies within the text. Runs of separators count as one, so empty
// fields disappear, except that a text ending with two or more separators
// gives one empty token at its end ("a;b;;" gives a, b and ""). Not a field
// splitter for files such as CSV, whose empty fields count.
void SplitString(const QString& text, QChar separator, QStringList& list);

// A copy in which every carriage-return line-feed pair is one blank; a lone
// carriage return or line feed stays.
QString CRLFToSpace(const QString& text);
