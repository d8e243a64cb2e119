#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class TNameValues;

// Collects the NAME=VALUE fields of one printed card with the rules every
// card template relies on: an empty value leaves the name out (and takes
// out what an earlier setting put there), and a name that differs from an
// earlier one only in the case of a-z replaces that one's value in place.
//
// A card carries several hundred names, so names are found through an index
// rather than by scanning the lines as TNameValues does.
class TBulletinRecordWriter {
public:
    void Set(const QString& name, const QString& value);
    bool Contains(const QString& name) const;
    QString Value(const QString& name) const;
    // The lines set, in the order their names first appeared.
    QStringList Lines() const;
    // Hands the lines to a batch record.
    void WriteTo(TNameValues& record) const;

private:
    QStringList m_names;
    QStringList m_values;  // a null text marks a name taken out
    QHash<QString, qsizetype> m_index;
};
