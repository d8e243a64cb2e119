#include "core/RowValues.h"

#include "core/Exceptions.h"

#include <QSqlQuery>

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

TRowReader::TRowReader(const QSqlQuery& query)
    : m_query(query)
    , m_record(query.record())
{
}

int TRowReader::indexOf(const QString& column) const
{
    const auto found = m_positions.constFind(column);
    if (found != m_positions.constEnd())
        return *found;
    const int position = m_record.indexOf(column);
    if (position < 0)
        throw EDatabaseError(QStringLiteral("La colonne %1 est absente du résultat.").arg(column));
    m_positions.insert(column, position);
    return position;
}

bool TRowReader::Has(const QString& column) const
{
    return m_positions.contains(column) || m_record.indexOf(column) >= 0;
}

QVariant TRowReader::Value(const QString& column) const
{
    return m_query.value(indexOf(column));
}

bool TRowReader::IsNull(const QString& column) const
{
    return m_query.isNull(indexOf(column));
}

int TRowReader::Int(const QString& column) const
{
    return m_query.value(indexOf(column)).toInt();
}

double TRowReader::Float(const QString& column) const
{
    return m_query.value(indexOf(column)).toDouble();
}

QString TRowReader::Str(const QString& column) const
{
    return m_query.value(indexOf(column)).toString();
}

TDateTime TRowReader::Date(const QString& column) const
{
    return DateTimeFromSql(m_query.value(indexOf(column)));
}

QByteArray TRowReader::Bytes(const QString& column) const
{
    return m_query.value(indexOf(column)).toByteArray();
}
