#include "documents/NameValues.h"

#include "core/TextCase.h"

namespace {
QString NamePart(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? line : line.left(eq);
}

QString ValuePart(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.mid(eq + 1);
}
}  // namespace

void TNameValues::Add(const QString& name, const QString& value)
{
    m_lines.append(name + u'=' + value);
}

void TNameValues::SetValue(const QString& name, const QString& value)
{
    const qsizetype index = IndexOfName(name);
    if (value.isEmpty()) {
        if (index >= 0)
            m_lines.removeAt(index);
    } else if (index >= 0) {
        m_lines[index] = name + u'=' + value;
    } else {
        Add(name, value);
    }
}

QString TNameValues::Value(const QString& name) const
{
    const qsizetype index = IndexOfName(name);
    return index >= 0 ? ValuePart(m_lines.at(index)) : QString();
}

QString TNameValues::ValueAt(qsizetype position) const
{
    return position >= 0 && position < m_lines.size() ? ValuePart(m_lines.at(position)) : QString();
}

QString TNameValues::NameAt(qsizetype position) const
{
    return position >= 0 && position < m_lines.size() ? NamePart(m_lines.at(position)) : QString();
}

qsizetype TNameValues::IndexOfName(const QString& name) const
{
    const QString upper = UpperAZ(name);
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (UpperAZ(NamePart(m_lines.at(i))) == upper)
            return i;
    }
    return -1;
}
