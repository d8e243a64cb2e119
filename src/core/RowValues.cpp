#include "core/RowValues.h"

#include "core/Exceptions.h"

#include <QSqlQuery>
#include <QSqlRecord>

void TRowWriter::Set(const QString& column, const QVariant& value)
{
    for (auto& entry : m_columns) {
        if (entry.first.compare(column, Qt::CaseInsensitive) == 0) {
            entry.second = value;
            return;
        }
    }
    m_columns.append({column, value});
}

bool TRowWriter::Has(const QString& column) const
{
    for (const auto& entry : m_columns) {
        if (entry.first.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QVariant TRowWriter::ValueOf(const QString& column) const
{
    for (const auto& entry : m_columns) {
        if (entry.first.compare(column, Qt::CaseInsensitive) == 0)
            return entry.second;
    }
    return {};
}

int TRowSnapshot::IndexOf(const QString& column) const
{
    if (!Columns)
        return -1;
    return static_cast<int>(Columns->indexOf(column.toUpper()));
}

TRowReader::TRowReader(const QSqlQuery& query)
    : m_query(&query)
{
    const QSqlRecord record = query.record();
    QStringList columns;
    columns.reserve(record.count());
    for (int i = 0; i < record.count(); ++i)
        columns.append(record.fieldName(i).toUpper());
    m_columns = std::make_shared<const QStringList>(std::move(columns));
}

TRowReader::TRowReader(const TRowSnapshot& snapshot)
    : m_snapshot(&snapshot)
    , m_columns(snapshot.Columns ? snapshot.Columns : std::make_shared<const QStringList>())
{
}

int TRowReader::indexOf(const QString& column) const
{
    const auto found = m_positions.constFind(column);
    if (found != m_positions.constEnd())
        return *found;
    const int position = static_cast<int>(m_columns->indexOf(column.toUpper()));
    if (position < 0)
        throw EDatabaseError(QStringLiteral("La colonne %1 est absente du résultat.").arg(column));
    m_positions.insert(column, position);
    return position;
}

QVariant TRowReader::valueAt(int position) const
{
    if (m_query)
        return m_query->value(position);
    return m_snapshot->Values.value(position);
}

bool TRowReader::Has(const QString& column) const
{
    return m_positions.contains(column) || m_columns->contains(column.toUpper());
}

QVariant TRowReader::Value(const QString& column) const
{
    return valueAt(indexOf(column));
}

bool TRowReader::IsNull(const QString& column) const
{
    return valueAt(indexOf(column)).isNull();
}

int TRowReader::Int(const QString& column) const
{
    return valueAt(indexOf(column)).toInt();
}

double TRowReader::Float(const QString& column) const
{
    return valueAt(indexOf(column)).toDouble();
}

QString TRowReader::Str(const QString& column) const
{
    return valueAt(indexOf(column)).toString();
}

TDateTime TRowReader::Date(const QString& column) const
{
    return DateTimeFromSql(valueAt(indexOf(column)));
}

QByteArray TRowReader::Bytes(const QString& column) const
{
    return valueAt(indexOf(column)).toByteArray();
}

TRowSnapshot TRowReader::Snapshot() const
{
    if (m_snapshot)
        return *m_snapshot;
    TRowSnapshot snapshot{m_columns, {}};
    snapshot.Values.reserve(m_columns->size());
    for (int i = 0; i < m_columns->size(); ++i) {
        QVariant value = m_query->value(i);
        // PostgreSQL answers a date as a QDateTime; the program writes it as
        // text, and only that form compares exactly when bound back.
        const int type = value.metaType().id();
        if (!value.isNull() && (type == QMetaType::QDateTime || type == QMetaType::QDate))
            value = DateTimeToSql(DateTimeFromSql(value));
        snapshot.Values.append(std::move(value));
    }
    return snapshot;
}
