#include "core/MultiRowInsert.h"

#include "core/DataModule.h"
#include "core/QueryInternal.h"
#include "core/TableColumns.h"
#include "core/WrittenText.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <stdexcept>

int RowsPerInsert(int columns)
{
    return std::max(1, MaxBoundValues / std::max(1, columns));
}

QList<TRowWriter> WithoutNullColumns(const QList<TRowWriter>& rows)
{
    if (rows.isEmpty())
        return rows;
    const qsizetype columns = rows.first().Columns().size();
    QList<bool> valued(columns, false);
    for (const TRowWriter& row : rows) {
        if (row.Columns().size() != columns)
            throw std::invalid_argument("WithoutNullColumns: every row holds the same columns");
        for (qsizetype c = 0; c < columns; ++c)
            valued[c] = valued.at(c) || !row.Columns().at(c).second.isNull();
    }
    QList<TRowWriter> result;
    result.reserve(rows.size());
    for (const TRowWriter& row : rows) {
        TRowWriter trimmed;
        for (qsizetype c = 0; c < columns; ++c) {
            if (valued.at(c))
                trimmed.Set(row.Columns().at(c).first, row.Columns().at(c).second);
        }
        result.append(trimmed);
    }
    return result;
}

namespace {
QString insertStatement(const QString& table, const QStringList& names, qsizetype rows)
{
    const QString row = QLatin1Char('(')
        + QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3 RETURNING *")
        .arg(table, names.join(QStringLiteral(", ")), QStringList(rows, row).join(QLatin1Char(',')));
}
}  // namespace

void InsertRows(TDataModule1& dataModule, const QString& table, const QList<TRowWriter>& rows,
    const std::function<void(const TRowReader&)>& stored)
{
    if (rows.isEmpty())
        return;
    // Every text before the first statement: nothing is sent for a refused one.
    const TTableColumns& columns = TableColumns(dataModule.Database(), table);
    for (const TRowWriter& row : rows) {
        for (const auto& [column, value] : row.Columns())
            CheckWrittenText(column, value, columns.MaxLength(column));
    }
    InsertCheckedRows(dataModule, table, rows, stored);
}

void InsertCheckedRows(TDataModule1& dataModule, const QString& table, const QList<TRowWriter>& rows,
    const std::function<void(const TRowReader&)>& stored)
{
    if (rows.isEmpty())
        return;
    QStringList names;
    for (const auto& column : rows.first().Columns())
        names.append(column.first);
    const qsizetype perStatement = RowsPerInsert(static_cast<int>(names.size()));
    for (qsizetype first = 0; first < rows.size(); first += perStatement) {
        const qsizetype count = std::min(perStatement, rows.size() - first);
        QVariantList values;
        values.reserve(count * names.size());
        for (qsizetype r = first; r < first + count; ++r) {
            const auto& columns = rows.at(r).Columns();
            if (columns.size() != names.size())
                throw std::invalid_argument("InsertRows: every row holds the same columns");
            for (qsizetype c = 0; c < columns.size(); ++c) {
                if (columns.at(c).first.compare(names.at(c), Qt::CaseInsensitive) != 0)
                    throw std::invalid_argument("InsertRows: every row holds the same columns");
                values.append(columns.at(c).second);
            }
        }
        const QString sql = insertStatement(table, names, count);
        if (dataModule.Backend() != DatabaseBackend::SQLite) {
            TQueryInternal query(dataModule);
            query.setForwardOnly(true);
            query.Run(sql, values);
            TRowReader row(query);
            while (query.next())
                stored(row);
            continue;
        }
        // The saves of one kind of record send the same shapes again and
        // again: each is parsed once.
        dataModule.EnsureOpen();
        QSqlError error;
        QSqlQuery* query = dataModule.KeptStatement(sql, error);
        if (!query)
            TQueryInternal::Raise(dataModule, error);
        for (const QVariant& value : std::as_const(values))
            query->addBindValue(value);
        if (!query->exec())
            TQueryInternal::Raise(dataModule, query->lastError());
        // Reset however the reading ends, so that it holds nothing open.
        const auto reset = qScopeGuard([query] { query->finish(); });
        TRowReader row(*query);
        while (query->next())
            stored(row);
    }
}
