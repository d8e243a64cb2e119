#pragma once

#include <QCollatorSortKey>
#include <QString>
#include <QStringView>

class QSqlDatabase;

// Names and labels in lists sort in French dictionary order: accents and
// letter case weigh less than the letters themselves, so "de Smet",
// "dubois", "Dupont", "Étienne" and "Zimmer" follow one another and
// "Égypte" comes before "Espagne". The order is ICU's French collation, the
// same in memory, on SQLite and on PostgreSQL, whatever the locale of the
// workstation or of the server. Texts that differ only by accents or case
// still compare unequal (lower case first), but an ORDER BY ends with the
// key anyway, so that the order is total.

// Compares two texts in that order: negative, zero or positive.
int CompareFrench(QStringView a, QStringView b);

// True when a sorts before b.
inline bool FrenchLess(QStringView a, QStringView b)
{
    return CompareFrench(a, b) < 0;
}

// The key of a text in that order: comparing two keys (compare()) answers
// what CompareFrench answers for the texts, faster when a text is compared
// many times (a sort).
QCollatorSortKey FrenchSortKey(QStringView text);

// The name both backends know the collation by: PostgreSQL's predefined
// ICU collation (a server built with ICU has it whatever its own locale);
// on SQLite, the one RegisterFrenchCollation installs.
inline constexpr char FrenchCollationName[] = "fr-x-icu";

// The clause that follows a text column of an ORDER BY, for .arg():
// QStringLiteral("NOM %1, PAYS_ID").arg(FrenchCollate()). After a UNION,
// PostgreSQL accepts it only on a column of a derived table
// ("SELECT * FROM (… UNION …) U ORDER BY U.NOM COLLATE …").
QString FrenchCollate();

// Installs the collation on an open SQLite connection, comparing with
// CompareFrench; every SQLite connection needs it before its first sorted
// SELECT ("no such collation sequence" otherwise). False for a connection
// that is not an open SQLite one.
bool RegisterFrenchCollation(const QSqlDatabase& database);
