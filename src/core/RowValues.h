#pragma once

#include "core/DateTime.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

class QSqlQuery;

// The columns a collection writes for one record, in the order written.
// Values are bound, never spliced into the statement.
class TRowWriter {
public:
    void Set(const QString& column, const QVariant& value);
    const QList<QPair<QString, QVariant>>& Columns() const { return m_columns; }
    bool Has(const QString& column) const;
    QVariant ValueOf(const QString& column) const;

private:
    QList<QPair<QString, QVariant>> m_columns;
};

// Reads the columns of the current row of a query by name, without regard to
// case (PostgreSQL answers column names in lower case). The positions are
// looked up once per query, not once per row.
class TRowReader {
public:
    explicit TRowReader(const QSqlQuery& query);

    QVariant Value(const QString& column) const;
    bool IsNull(const QString& column) const;
    int Int(const QString& column) const;         // 0 when NULL
    double Float(const QString& column) const;    // 0 when NULL
    QString Str(const QString& column) const;     // empty when NULL
    TDateTime Date(const QString& column) const;  // 0 when NULL
    QByteArray Bytes(const QString& column) const;
    bool Has(const QString& column) const;

private:
    int indexOf(const QString& column) const;

    const QSqlQuery& m_query;
    QSqlRecord m_record;
    mutable QHash<QString, int> m_positions;
};
