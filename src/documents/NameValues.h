#pragma once

#include <QString>
#include <QStringList>

// A list of NAME=VALUE lines: the data of a report row, a batch record or
// the variables of a report. The name is what comes before the first "=".
// Names are found without regard to case (a-z); the first line of a name
// wins, as in the lists the pages build.
//
// A list may also be made of its names and values apart: the rows of a
// long report then share one list of names and no line is formatted, nor
// split again when the report reads it. The lines are made only when they
// are asked for, or before a change.
class TNameValues {
public:
    TNameValues() = default;
    explicit TNameValues(QStringList lines)
        : m_lines(std::move(lines))
    {
    }
    // The lines names[i] "=" values[from + i]: the values of many rows may
    // be one list. The names hold no "=".
    TNameValues(QStringList names, QStringList values, qsizetype from = 0);

    // Appends a line, even when the name is already there.
    void Add(const QString& name, const QString& value);
    // Replaces the value of a name, or appends it; an empty value removes
    // the name.
    void SetValue(const QString& name, const QString& value);
    // Empty when the list does not hold the name.
    QString Value(const QString& name) const;
    bool Contains(const QString& name) const { return IndexOfName(name) >= 0; }
    // The value of the line at a position; empty beyond the list.
    QString ValueAt(qsizetype position) const;
    QString NameAt(qsizetype position) const;
    qsizetype Count() const { return m_split ? m_names.size() : m_lines.size(); }
    void Clear();

    const QStringList& Lines() const;
    void SetLines(const QStringList& lines);

private:
    qsizetype IndexOfName(const QString& name) const;
    // Names and values kept apart become lines, before a change.
    void JoinLines();

    // The lines; made from the names and values on demand while they are
    // kept apart.
    mutable QStringList m_lines;
    QStringList m_names;
    QStringList m_values;
    qsizetype m_from = 0;
    bool m_split = false;
};
