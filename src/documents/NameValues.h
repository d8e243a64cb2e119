#pragma once

#include <QString>
#include <QStringList>

// A list of NAME=VALUE lines: the data of a report row, a batch record or
// the variables of a report. The name is what comes before the first "=".
// Names are found without regard to case (a-z); the first line of a name
// wins, as in the lists the pages build.
class TNameValues {
public:
    TNameValues() = default;
    explicit TNameValues(QStringList lines)
        : m_lines(std::move(lines))
    {
    }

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
    qsizetype Count() const { return m_lines.size(); }
    void Clear() { m_lines.clear(); }

    const QStringList& Lines() const { return m_lines; }
    void SetLines(const QStringList& lines) { m_lines = lines; }

private:
    qsizetype IndexOfName(const QString& name) const;

    QStringList m_lines;
};
