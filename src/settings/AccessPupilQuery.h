#pragma once

#include "settings/AccessReader.h"

#include <QList>
#include <QString>
#include <QStringList>

// The pupils of the other program's Access database: seven tables joined in
// memory (libmdb runs no query) as the import's source query joins them,
// giving per record its 29 fields in the query's order, sorted by class,
// group number (as a number), surname and first name, empty values first,
// texts in French order.
//
// A field named without its table is the one of the seven tables that has
// a column of that name (names compare without case, as Access compares
// them); a name no table has, or that two tables have, is refused. Text
// join keys compare without case; an empty key (NULL) matches nothing.

// The seven tables, in the order the reader is asked for them.
const QStringList& AccessPupilTables();

// The 29 fields' names as the query writes them ("[T Elèves].[Langue 2 ID]"
// or "[Nom]").
const QStringList& AccessPupilFields();

// False with the French message in `error` when a table, a field or a join
// column is missing or ambiguous. The tables are taken, so that a value
// moves into its record. `unjoined`, when given, receives the French
// message that counts and names the enrolments ([T Classes Elèves] rows)
// giving no record, as a key of theirs found no partner; empty when every
// one gives a record.
bool JoinAccessPupils(
    QList<TAccessTable> tables, QList<QStringList>& records, QString& error, QString* unjoined = nullptr);
