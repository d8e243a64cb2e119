#pragma once

#include "core/Distributor.h"
#include "core/QueryInternal.h"
#include "core/RowValues.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

#include <type_traits>

// The detail rows of several masters read in one statement, grouped by the
// master key of each row, for the masters' collections to take. Rows no
// master takes are freed with the group.
template <class T> class TDetailRows {
public:
    // `read` makes the record of the current row, or answers null to skip
    // it. The statement is run at once and its rows read to the end, so it
    // must come after the masters' own rows are in: PostgreSQL drops the rest
    // of a result when another query runs on the connection.
    template <class Read>
    TDetailRows(TDataModule1& dataModule, const QString& sql, const QVariantList& values,
        const QString& masterColumn, Read read)
    {
        TQueryInternal query(dataModule);
        // Read once, in order: a scrollable result would have the driver
        // keep a copy of every row besides the records made of them.
        query.setForwardOnly(true);
        query.Run(sql, values);
        TRowReader row(query);
        while (query.next()) {
            if (T* record = read(row)) {
                // A record of a collection keeps what was read of its row;
                // a wrapper's reader does it for the record it wraps.
                if constexpr (std::is_base_of_v<TBaseObject, T>)
                    TDistributor::KeepReadRow(record, row);
                m_rows[row.Int(masterColumn)].append(record);
            }
        }
    }
    ~TDetailRows()
    {
        for (const QList<T*>& rows : std::as_const(m_rows))
            qDeleteAll(rows);
    }
    TDetailRows(const TDetailRows&) = delete;
    TDetailRows& operator=(const TDetailRows&) = delete;

    // The master's rows, in the statement's order; the caller owns them.
    QList<T*> Take(int masterId) { return m_rows.take(masterId); }

private:
    QHash<int, QList<T*>> m_rows;
};
