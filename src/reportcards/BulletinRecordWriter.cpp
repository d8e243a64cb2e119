/*
 * Keeps names and values in two parallel lists plus a hash from each name's UpperAZ form to its
 * position; Set rewrites a found entry in place or appends a new one, and Contains, Value and
 * Lines all read through those same positions.
 */
#include "reportcards/BulletinRecordWriter.h"

#include "core/TextCase.h"
#include "documents/NameValues.h"

void TBulletinRecordWriter::Set(const QString& name, const QString& value)
{
    const QString key = UpperAZ(name);
    const auto found = m_index.constFind(key);
    if (found != m_index.constEnd()) {
        m_names[*found] = name;
        // An empty value is stored as null, which marks the name taken out but keeps its slot:
        // Lines skips it and Contains is false, while a later Set refills it at its first
        // position.
        m_values[*found] = value.isEmpty() ? QString() : value;
        return;
    }
    if (value.isEmpty())
        return;
    m_index.insert(key, m_names.size());
    m_names.append(name);
    m_values.append(value);
}

bool TBulletinRecordWriter::Contains(const QString& name) const
{
    const auto found = m_index.constFind(UpperAZ(name));
    return found != m_index.constEnd() && !m_values.at(*found).isNull();
}

QString TBulletinRecordWriter::Value(const QString& name) const
{
    const auto found = m_index.constFind(UpperAZ(name));
    return found != m_index.constEnd() ? m_values.at(*found) : QString();
}

QStringList TBulletinRecordWriter::Lines() const
{
    QStringList lines;
    lines.reserve(m_names.size());
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        if (!m_values.at(i).isNull())
            lines.append(m_names.at(i) + u'=' + m_values.at(i));
    }
    return lines;
}

void TBulletinRecordWriter::WriteTo(TNameValues& record) const
{
    record.SetLines(Lines());
}
