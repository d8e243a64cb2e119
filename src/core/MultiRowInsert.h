#pragma once

#include "core/RowValues.h"

#include <QList>
#include <QString>

#include <functional>

class TDataModule1;

// The most values one statement binds: SQLite builds before 3.32 refuse
// more than 999, and both backends take that many.
inline constexpr int MaxBoundValues = 999;

// How many rows of that many columns one INSERT carries.
int RowsPerInsert(int columns);

// The rows without the columns that are NULL in every one of them, for a
// table where a column left out is NULL too (no DEFAULT): fewer values to
// bind. Every row holds the same columns in the same order; those kept
// stay in that order.
QList<TRowWriter> WithoutNullColumns(const QList<TRowWriter>& rows);

// Inserts rows of one table on the shared connection, as many rows per
// statement as RowsPerInsert allows, every value bound. Every row holds the
// same columns in the same order. Each row as stored (RETURNING *) is handed
// to `stored`. A text no column may hold raises EIncorrectText before the
// first statement. Raises as TQueryInternal::Run: the caller's transaction makes
// the chunks all or nothing.
void InsertRows(TDataModule1& dataModule, const QString& table, const QList<TRowWriter>& rows,
    const std::function<void(const TRowReader&)>& stored);
// The same, for rows whose texts the caller has checked already.
void InsertCheckedRows(TDataModule1& dataModule, const QString& table, const QList<TRowWriter>& rows,
    const std::function<void(const TRowReader&)>& stored);
