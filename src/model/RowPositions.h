#pragma once

#include "core/RowValues.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Reading a record's columns by their positions in the rows of one
// statement, found once for the statement (the names upper case, as a
// TRowReader lists them) rather than by name on every row: the loaders of a
// whole school read thousands of rows.

// The column's position; raises EDatabaseError when the rows lack it.
int RequiredColumn(const QStringList& columns, const QString& name);
// -1 when the rows lack it.
int OptionalColumn(const QStringList& columns, const QString& name);

// The positions of one record's columns (Columns built from the column
// names) for the statement a reader serves, found again only when the
// reader changes statement.
template <class Columns> class TColumnsOfReader {
public:
    const Columns& Of(const TRowReader& row)
    {
        const std::shared_ptr<const QStringList>& names = row.Columns();
        if (!FColumns || FNames.lock() != names) {
            FColumns.emplace(*names);
            FNames = names;
        }
        return *FColumns;
    }

private:
    std::weak_ptr<const QStringList> FNames;
    std::optional<Columns> FColumns;
};
