#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class QSqlDatabase;

// The columns of one table, learnt once per table and connection: a SELECT
// that joins other tables reads columns the table lacks, and only the
// table's own can be written or compared.
struct TTableColumns {
    QSet<QString> Names;   // upper case
    QSet<QString> Binary;  // the picture and template columns, upper case
    // The declared length of the text columns that have one, upper case.
    QHash<QString, int> Lengths;

    bool Has(const QString& column) const { return Names.contains(column.toUpper()); }
    bool IsBinary(const QString& column) const { return Binary.contains(column.toUpper()); }
    // The most characters the column holds; 0 when it has no limit.
    int MaxLength(const QString& column) const { return Lengths.value(column.toUpper()); }
};

const TTableColumns& TableColumns(const QSqlDatabase& db, const QString& table);
