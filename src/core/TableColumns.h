#pragma once

#include "core/TextCase.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class QSqlDatabase;

// The columns of one table, learnt once per table and connection: a SELECT
// that joins other tables reads columns the table lacks, and only the
// table's own can be written or compared.
struct TTableColumns {
    QSet<QString> Names;   // upper case
    QSet<QString> Binary;  // the picture and template columns, upper case
    // The declared length of the text columns that have one, upper case.
    QHash<QString, int> Lengths;

    // SQLite: the columns in the order SELECT * answers them, with what
    // decides the value a row stores: the column's affinity and whether a
    // row inserted without it holds anything but NULL (a DEFAULT, the key).
    enum class TAffinity : char { Text, Numeric, Integer, Real, Blob };
    struct TStoredColumn {
        QString name;  // upper case
        TAffinity affinity;
        bool defaulted;
        bool key;  // part of the primary key: a NULL may become a row number
    };
    QList<TStoredColumn> Stored;
    std::shared_ptr<const QStringList> StoredNames;  // their names, in that order
    QHash<QString, int> StoredPosition;              // upper case

    // The names the program writes are mostly upper case already: looked
    // for as they are first, and a second time upper-cased only when that
    // changes them.
    bool Has(const QString& column) const
    {
        return Names.contains(column) || (!IsPlainUpper(column) && Names.contains(column.toUpper()));
    }
    bool IsBinary(const QString& column) const
    {
        return Binary.contains(column) || (!IsPlainUpper(column) && Binary.contains(column.toUpper()));
    }
    // The most characters the column holds; 0 when it has no limit.
    int MaxLength(const QString& column) const
    {
        const auto found = Lengths.constFind(column);
        if (found != Lengths.cend())
            return *found;
        return IsPlainUpper(column) ? 0 : Lengths.value(column.toUpper());
    }
};

const TTableColumns& TableColumns(const QSqlDatabase& db, const QString& table);
// After the connection has changed its tables (a script of ALTER TABLE):
// each is learnt again at its next use.
void ForgetTableColumns(const QSqlDatabase& db);
