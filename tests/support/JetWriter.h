#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

// Writes a small Access (Jet 4) database from rows given in code, for the
// tests of the Access reader: page 0 with its masked header, the catalogue
// (MSysObjects) at page 2, and per table a definition page and its data
// pages, each table's pages listed in a usage map of type 0. No index. Text
// is stored compressed when every character fits in a byte, else as plain
// UCS-2; memos inline.
namespace jet {

enum class Type { Long, Text, Memo, Date, Ole };

struct Column {
    QString name;
    Type type = Type::Text;
};

// A null QVariant is NULL; a Long takes an int, a Date a QDate or QDateTime,
// the others a text.
struct Table {
    QString name;
    QList<Column> columns;
    QList<QVariantList> rows;
};

struct Layout {
    // The first page of each table's definition, in the order given.
    QList<int> definitionPages;
    // The data pages of each table.
    QList<QList<int>> dataPages;
};

// The file's bytes; `ace` sets the version byte of an .accdb. `layout`, when
// given, receives where each table went.
QByteArray WriteDatabase(const QList<Table>& tables, bool ace = false, Layout* layout = nullptr);

constexpr int PageSize = 4096;

}  // namespace jet
