/*
 * Keeps a NAME=VALUE list in one of two forms: formatted lines in m_lines, or a list of names with
 * a slice of a values list starting at m_from, chosen by m_split. Reads work on whichever form is
 * current and never join it. Add and SetValue first call JoinLines, which builds the lines through
 * Lines() and leaves the split form for good. Clear and SetLines also drop it.
 */
#include "documents/NameValues.h"

#include "core/TextCase.h"

#include <QStringView>

namespace {
// The view stops before the first "=", or covers the whole line when it has none, so comparing
// names copies nothing; "a=b=c" gives "a".
QStringView NamePart(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QStringView(line) : QStringView(line).left(eq);
}

// Everything after the first "=", so "a=b=c" gives "b=c"; a line without "=" gives a null string.
QString ValuePart(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.mid(eq + 1);
}

// The value of a line "name=" is empty, never null.
QString NotNull(const QString& value)
{
    return value.isNull() ? QStringLiteral("") : value;
}
}  // namespace

TNameValues::TNameValues(QStringList names, QStringList values, qsizetype from)
    : m_names(std::move(names))
    , m_values(std::move(values))
    , m_from(from)
    , m_split(true)
{
    // The values must reach one value per name from m_from on: 3 names from 6 need at least 9
    // values.
    Q_ASSERT(m_from >= 0 && m_from + m_names.size() <= m_values.size());
}

void TNameValues::Add(const QString& name, const QString& value)
{
    // Joined first: Count and the reads look only at the names while split, so a line appended
    // then would not be seen.
    JoinLines();
    m_lines.append(name + u'=' + value);
}

void TNameValues::SetValue(const QString& name, const QString& value)
{
    JoinLines();
    // The lookup follows JoinLines, so the index is one of m_lines; an empty value removes only
    // the first line of the name, and a later duplicate made by Add then becomes the one found.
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
    if (index < 0)
        return QString();
    return m_split ? NotNull(m_values.at(m_from + index)) : ValuePart(m_lines.at(index));
}

QString TNameValues::ValueAt(qsizetype position) const
{
    if (position < 0 || position >= Count())
        return QString();
    return m_split ? NotNull(m_values.at(m_from + position)) : ValuePart(m_lines.at(position));
}

QString TNameValues::NameAt(qsizetype position) const
{
    if (position < 0 || position >= Count())
        return QString();
    return m_split ? m_names.at(position) : NamePart(m_lines.at(position)).toString();
}

void TNameValues::Clear()
{
    m_lines.clear();
    m_names.clear();
    m_values.clear();
    m_from = 0;
    m_split = false;
}

const QStringList& TNameValues::Lines() const
{
    // Built once: afterwards m_lines holds one line per name, so later calls return it unchanged;
    // m_lines is mutable for this.
    if (m_split && m_lines.size() != m_names.size()) {
        QStringList lines;
        lines.reserve(m_names.size());
        for (qsizetype i = 0; i < m_names.size(); ++i)
            lines.append(m_names.at(i) + u'=' + m_values.at(m_from + i));
        m_lines = std::move(lines);
    }
    return m_lines;
}

void TNameValues::SetLines(const QStringList& lines)
{
    m_lines = lines;
    m_names.clear();
    m_values.clear();
    m_from = 0;
    m_split = false;
}

void TNameValues::JoinLines()
{
    if (!m_split)
        return;
    // Fills m_lines from the names and values before they are cleared.
    Lines();
    m_names.clear();
    m_values.clear();
    m_from = 0;
    m_split = false;
}

qsizetype TNameValues::IndexOfName(const QString& name) const
{
    if (m_split) {
        for (qsizetype i = 0; i < m_names.size(); ++i) {
            if (SameTextAZ(m_names.at(i), name))
                return i;
        }
        return -1;
    }
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (SameTextAZ(NamePart(m_lines.at(i)), name))
            return i;
    }
    return -1;
}
