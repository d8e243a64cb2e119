#pragma once

#include <QString>
#include <QVarLengthArray>
#include <QVariant>

class QSqlError;
class QSqlQuery;
class TRepeatedTexts;
struct sqlite3_stmt;

// SQLite's own calls on a statement Qt's SQLite driver prepared, doing what
// the driver does without the work Qt adds around it (a ":N" name filed for
// every bound value, a cached copy of every row read). Each function keeps
// to the driver's own conversions and error texts, so that a caller cannot
// tell which way a statement went.

// SQLite's statement under a query Qt prepared on SQLite; null otherwise,
// or once the driver has finalized it (its connection closed).
sqlite3_stmt* SqliteStatementOf(const QSqlQuery& query);

// Resets the statement and binds the values to its "?" in order, as the
// driver binds NULLs, texts, bytes, integers, reals and flags. False, with
// the statement left for the driver to bind again, when the driver would
// treat them otherwise: a count that differs, a value it converts first (a
// date, a time, any other kind), a failed reset or bind. The texts are
// bound from `texts`, which must outlive the statement's run: bind again
// or clear the bindings before it goes.
struct TBoundTexts {
    QVarLengthArray<char, 4096> bytes;
};
bool BindAsDriver(sqlite3_stmt* statement, const QVariantList& values, TBoundTexts& texts);

// The driver's error for a step that answered `stepped`: its text, SQLite's
// message and code (the reset's, for a generic or constraint failure, which
// names it precisely). Leaves the statement reset.
QSqlError SqliteStepError(sqlite3_stmt* statement, int stepped);

// The values of the row the statement stands on, made as the driver makes
// them: an integer as a qlonglong, a real as a double, a text as a QString,
// bytes as a QByteArray, NULL as a null QString. `values` holds one per
// column; each is made in its place.
void ReadSqliteRow(sqlite3_stmt* statement, QVariantList& values, TRepeatedTexts& texts);
