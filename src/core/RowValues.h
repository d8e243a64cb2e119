#pragma once

#include "core/DateTime.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <utility>
#include <vector>

class QSqlQuery;

// A read value as the program takes it: 0, an empty text or the date 0 for
// a NULL.
int IntOf(const QVariant& value);
QString StrOf(const QVariant& value);
TDateTime DateOf(const QVariant& value);

// The columns a collection writes for one record, in the order written.
// Values are bound, never spliced into the statement.
class TRowWriter {
public:
    void Set(const QString& column, const QVariant& value);
    // The same for a value made for the row (most are): taken, not copied.
    void Set(const QString& column, QVariant&& value);
    // Room for that many columns, so that a wide row grows once.
    void Reserve(qsizetype columns) { m_columns.reserve(columns); }
    const QList<QPair<QString, QVariant>>& Columns() const { return m_columns; }
    bool Has(const QString& column) const;
    QVariant ValueOf(const QString& column) const;

private:
    // The column's place, -1 when it is not set yet; `bit` is its name's
    // (RowValues.cpp).
    qsizetype indexOf(const QString& column, int bit) const;

    QList<QPair<QString, QVariant>> m_columns;
    // A save sets some thirty columns, each looked for among those set
    // before: a bit per name set, from its length and letters, tells most
    // new names without a look at the others.
    quint64 m_nameBits[2] = {0, 0};
};

// What was read of one row: its columns (upper case, shared by the rows of
// one statement) and their values. Dates are kept as the text the program
// writes, so that they can be bound back and compared exactly.
struct TRowSnapshot {
    std::shared_ptr<const QStringList> Columns;
    QVariantList Values;

    bool IsEmpty() const { return !Columns || Columns->isEmpty(); }
    int IndexOf(const QString& column) const;
};

// Reads the columns of the current row of a query, or of a snapshot, by
// name, without regard to case (PostgreSQL answers column names in lower
// case). The positions are looked up once per reader, not once per row. A
// reader serves one execution of its query.
class TRowReader {
public:
    explicit TRowReader(const QSqlQuery& query);
    explicit TRowReader(const TRowSnapshot& snapshot);

    // The position of a column in the rows (raises EDatabaseError when the
    // statement has no such column): a loop over many rows looks its
    // columns up once and reads them by position.
    int Position(const QString& column) const { return indexOf(column); }
    const QVariant& At(int position) const { return valueAt(position); }
    int IntAt(int position) const;       // 0 when NULL
    double FloatAt(int position) const;  // 0 when NULL
    QString StrAt(int position) const;   // empty when NULL
    // The current row's values in the statement's order, each taken from
    // the driver once: a loop that reads many columns of a row asks the
    // query where it stands once, then reads them by position.
    const QVariantList& Values() const { return rowValues(); }

    QVariant Value(const QString& column) const;
    bool IsNull(const QString& column) const;
    int Int(const QString& column) const;         // 0 when NULL
    double Float(const QString& column) const;    // 0 when NULL
    QString Str(const QString& column) const;     // empty when NULL
    TDateTime Date(const QString& column) const;  // 0 when NULL
    QByteArray Bytes(const QString& column) const;
    bool Has(const QString& column) const;

    // The current row as read.
    TRowSnapshot Snapshot() const;
    const std::shared_ptr<const QStringList>& Columns() const { return m_columns; }

private:
    int indexOf(const QString& column) const;
    const QVariant& valueAt(int position) const;
    const QVariantList& rowValues() const;

    const QSqlQuery* m_query = nullptr;
    const TRowSnapshot* m_snapshot = nullptr;
    std::shared_ptr<const QStringList> m_columns;
    mutable std::vector<std::pair<QString, int>> m_positions;  // in the order asked
    mutable std::size_t m_next = 0;
    // The values of the query's current row (row number m_cachedAt).
    mutable QVariantList m_cache;
    mutable int m_cachedAt = -1;
};
