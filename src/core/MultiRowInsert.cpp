#include "core/MultiRowInsert.h"

#include "core/DataModule.h"
#include "core/QueryInternal.h"
#include "core/TableColumns.h"
#include "core/WrittenText.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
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
QString insertStatement(const QString& table, const QStringList& names, qsizetype rows, bool returning = true)
{
    const QString row = QLatin1Char('(')
        + QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3%4")
        .arg(table, names.join(QStringLiteral(", ")), QStringList(rows, row).join(QLatin1Char(',')),
            returning ? QStringLiteral(" RETURNING *") : QString());
}

using TWritten = QList<QPair<QString, QVariant>>;

// Whether the names are those of the written columns, in the same order.
// The names mostly come from the same literals: a name that shares its
// characters needs no comparison.
bool SameNames(const QStringList& names, const TWritten& written)
{
    if (names.size() != written.size())
        return false;
    for (qsizetype c = 0; c < names.size(); ++c) {
        const QString& a = names.at(c);
        const QString& b = written.at(c).first;
        if (a.size() != b.size() || (a.constData() != b.constData() && a != b))
            return false;
    }
    return true;
}

using TPositions = QVarLengthArray<int, 64>;

// The text of a shape sent lately: the saves of one kind of record send
// the same few shapes again and again, and each is built once. A shape is
// the table's columns sent, by their positions in its description; one
// that names a column the table lacks is built again each time. The answer
// holds until the next call.
const QString& recentInsertStatement(const TTableColumns& description, const QString& table,
    const TPositions& positions, qsizetype rows, bool returning, const std::function<QStringList()>& names)
{
    struct TShape {
        const TTableColumns* description = nullptr;
        QString table;
        TPositions positions;
        qsizetype rows = 0;
        bool returning = false;
        QString sql;
    };
    thread_local std::array<TShape, 8> recent;
    thread_local std::size_t next = 0;
    const bool known = !positions.contains(-1);
    for (const TShape& shape : recent) {
        if (known && shape.description == &description && !shape.sql.isEmpty() && shape.rows == rows
            && shape.returning == returning && shape.positions == positions && shape.table == table)
            return shape.sql;
    }
    TShape& slot = recent[next];
    next = (next + 1) % recent.size();
    slot = TShape{known ? &description : nullptr, table, positions, rows, returning,
        insertStatement(table, names(), rows, returning)};
    return slot.sql;
}

using TAffinity = TTableColumns::TAffinity;

// Whether Qt's driver sends the value as NULL.
bool BoundAsNull(const QVariant& value)
{
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(value.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(value.constData())->isNull();
    default:
        return false;
    }
}

// Whether SQLite stores the text as it is in a column of that affinity: a
// text column or one of no affinity keeps any text; the others turn a text
// that reads as a number into that number, so only a text holding a
// character no number is written with is certain to stay.
bool KeptAsText(const QString& text, TAffinity affinity)
{
    if (affinity == TAffinity::Text || affinity == TAffinity::Blob)
        return true;
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        const bool numberLike = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z')
            || (u >= u'A' && u <= u'Z') || u == u'+' || u == u'-' || u == u'.' || u == u' '
            || (u >= 0x09 && u <= 0x0d);
        return !numberLike;
    });
}

// The value SQLite stores for a bound one, as Qt's driver reads it back: a
// NULL as a null text, an integer as a 64-bit one, a text as itself. False
// when it is not certain (a number the column turns into another kind, a
// NULL a key column may replace, any other kind of value).
bool StoredValue(const QVariant& value, const TTableColumns::TStoredColumn& column, QVariant& stored)
{
    if (BoundAsNull(value)) {
        stored = QVariant(QMetaType::fromType<QString>());
        return !column.key;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong: {
        if (column.affinity == TAffinity::Real)
            return false;
        const qlonglong number = value.typeId() == QMetaType::Int
            ? *static_cast<const int*>(value.constData())
            : *static_cast<const qlonglong*>(value.constData());
        stored = column.affinity == TAffinity::Text ? QVariant(QString::number(number)) : QVariant(number);
        return true;
    }
    case QMetaType::QString:
        stored = value;
        return KeptAsText(*static_cast<const QString*>(value.constData()), column.affinity);
    default:
        return false;
    }
}

// The column's position in the table's order, -1 when it has none; the
// names written are mostly upper case already.
int StoredPositionOf(const TTableColumns& table, const QString& name)
{
    const auto found = table.StoredPosition.constFind(name);
    return found != table.StoredPosition.cend() ? *found : table.StoredPosition.value(name.toUpper(), -1);
}

// The position of each column written in the table's order, -1 for a name
// it lacks.
TPositions StoredPositions(const TTableColumns& table, const TWritten& written)
{
    TPositions positions;
    positions.reserve(written.size());
    for (const auto& column : written)
        positions.append(StoredPositionOf(table, column.first));
    return positions;
}

// The positions of names written lately: the saves of one kind of record
// write the same names again and again, and each name costs a hash lookup.
// A description is never freed while the program runs (TableColumns keeps
// the replaced ones), so its address tells it apart from the one learnt
// after a change of the table.
const TPositions& RecentStoredPositions(const TTableColumns& table, const TWritten& written)
{
    struct TShape {
        const TTableColumns* table = nullptr;
        QStringList names;
        TPositions positions;
    };
    thread_local std::array<TShape, 8> recent;
    thread_local std::size_t next = 0;
    for (const TShape& shape : recent) {
        if (shape.table == &table && SameNames(shape.names, written))
            return shape.positions;
    }
    TShape& slot = recent[next];
    next = (next + 1) % recent.size();
    QStringList names;
    names.reserve(written.size());
    for (const auto& column : written)
        names.append(column.first);
    slot = TShape{&table, std::move(names), StoredPositions(table, written)};
    return slot.positions;
}

// The rows as SQLite stores them, made from the values sent when that is
// certain: every column left out has no default and no key, and each value
// is stored as sent (StoredValue). Then the INSERT needs no RETURNING, for
// which SQLite gathers the rows in a temporary table and Qt describes every
// column again on each run. False otherwise.
bool StoredRows(const TTableColumns& table, const TPositions& positions, const QVariantList& values,
    QList<TRowSnapshot>& stored)
{
    if (table.Stored.isEmpty() || positions.isEmpty())
        return false;
    // On the stack: a save of one row asks this for every row it writes.
    // Which value sent each stored column takes, -1 for none.
    QVarLengthArray<qsizetype, 64> sentAt(table.Stored.size(), -1);
    for (qsizetype c = 0; c < positions.size(); ++c) {
        const int position = positions.at(c);
        if (position < 0 || sentAt.at(position) >= 0)
            return false;
        sentAt[position] = c;
    }
    for (qsizetype c = 0; c < table.Stored.size(); ++c) {
        if (sentAt.at(c) < 0 && (table.Stored.at(c).defaulted || table.Stored.at(c).key))
            return false;
    }
    const qsizetype width = positions.size();
    const qsizetype count = values.size() / width;
    stored.clear();
    stored.reserve(count);
    for (qsizetype r = 0; r < count; ++r) {
        QVariantList row;
        row.reserve(table.Stored.size());
        for (qsizetype position = 0; position < table.Stored.size(); ++position) {
            const qsizetype sent = sentAt.at(position);
            if (sent < 0)
                row.emplace_back(QMetaType::fromType<QString>());
            else if (!StoredValue(values.at(r * width + sent), table.Stored.at(position), row.emplace_back()))
                return false;
        }
        stored.append(TRowSnapshot{table.StoredNames, std::move(row)});
    }
    return true;
}

using TKept = QVarLengthArray<bool, 64>;

// The values of the chunk's rows to bind, row after row, without the
// columns NULL in every row where leaving one out stores NULL too (no
// DEFAULT, no key): fewer values to bind. `kept` tells which columns
// written are sent, `sentPositions` gives theirs.
QVariantList SentValues(const TTableColumns& table, const QList<TRowWriter>& rows, qsizetype first,
    qsizetype count, const TPositions& positions, TKept& kept, TPositions& sentPositions)
{
    const qsizetype width = positions.size();
    kept.resize(width);
    std::fill(kept.begin(), kept.end(), true);
    if (!table.Stored.isEmpty()) {
        for (qsizetype c = 0; c < width; ++c) {
            const int position = positions.at(c);
            if (position < 0 || table.Stored.at(position).defaulted || table.Stored.at(position).key)
                continue;
            kept[c] = false;
            for (qsizetype r = first; r < first + count && !kept.at(c); ++r)
                kept[c] = !BoundAsNull(rows.at(r).Columns().at(c).second);
        }
    }
    sentPositions.clear();
    for (qsizetype c = 0; c < width; ++c) {
        if (kept.at(c))
            sentPositions.append(positions.at(c));
    }
    QVariantList values;
    values.reserve(count * sentPositions.size());
    for (qsizetype r = first; r < first + count; ++r) {
        const auto& columns = rows.at(r).Columns();
        for (qsizetype c = 0; c < width; ++c) {
            if (kept.at(c))
                values.append(columns.at(c).second);
        }
    }
    return values;
}
}  // namespace

void InsertRows(TDataModule1& dataModule, const QString& table, const QList<TRowWriter>& rows,
    const std::function<void(const TRowReader&)>& stored)
{
    if (rows.isEmpty())
        return;
    // Every text before the first statement: nothing is sent for a refused one.
    const TTableColumns& columns = dataModule.Columns(table);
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
    const TWritten& written = rows.first().Columns();
    const qsizetype perStatement = RowsPerInsert(static_cast<int>(written.size()));
    for (qsizetype first = 0; first < rows.size(); first += perStatement) {
        const qsizetype count = std::min(perStatement, rows.size() - first);
        for (qsizetype r = first; r < first + count; ++r) {
            const auto& columns = rows.at(r).Columns();
            if (columns.size() != written.size())
                throw std::invalid_argument("InsertRows: every row holds the same columns");
            // The names are the first row's own.
            for (qsizetype c = 0; r > 0 && c < columns.size(); ++c) {
                if (columns.at(c).first.compare(written.at(c).first, Qt::CaseInsensitive) != 0)
                    throw std::invalid_argument("InsertRows: every row holds the same columns");
            }
        }
        if (dataModule.Backend() != DatabaseBackend::SQLite) {
            QStringList names;
            names.reserve(written.size());
            for (const auto& column : written)
                names.append(column.first);
            QVariantList values;
            values.reserve(count * names.size());
            for (qsizetype r = first; r < first + count; ++r) {
                for (const auto& column : rows.at(r).Columns())
                    values.append(column.second);
            }
            const QString sql = insertStatement(table, names, count);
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
        const TTableColumns& description = dataModule.Columns(table);
        const TPositions& positions = RecentStoredPositions(description, written);
        TKept kept;
        TPositions sentPositions;
        const QVariantList values
            = SentValues(description, rows, first, count, positions, kept, sentPositions);
        QList<TRowSnapshot> known;
        const bool composed = StoredRows(description, sentPositions, values, known);
        const auto sentNames = [&written, &kept] {
            QStringList names;
            names.reserve(written.size());
            for (qsizetype c = 0; c < written.size(); ++c) {
                if (kept.at(c))
                    names.append(written.at(c).first);
            }
            return names;
        };
        QSqlError error;
        QSqlQuery* query = dataModule.KeptStatement(
            recentInsertStatement(description, table, sentPositions, count, !composed, sentNames), error);
        if (!query)
            TQueryInternal::Raise(dataModule, error);
        if (!dataModule.ExecKept(*query, values, error))
            TQueryInternal::Raise(dataModule, error);
        // Reset however the reading ends, so that it holds nothing open.
        const auto reset = qScopeGuard([query] { query->finish(); });
        if (composed) {
            for (const TRowSnapshot& row : std::as_const(known))
                stored(TRowReader(row));
            continue;
        }
        TRowReader row(*query);
        while (query->next())
            stored(row);
    }
}
