#pragma once

#include "core/QueryInternal.h"
#include "core/RowValues.h"

#include <memory>
#include <optional>

class TDataModule1;
class TRepeatedTexts;
struct TBoundTexts;
struct sqlite3_stmt;

// The rows of a SELECT on the shared connection, read forward once. On
// SQLite the statement Qt prepared is bound and stepped through SQLite's own
// calls, each row's values made in one list as Qt's driver makes them: the
// driver would copy every text to UTF-16 and keep a cached copy of the row
// besides. Elsewhere, or with a value the driver converts before binding,
// the query runs through Qt. Either way a failure raises as
// TQueryInternal::Run raises.
class TSelectRows {
public:
    TSelectRows(TDataModule1& dataModule, const QString& sql, const QVariantList& values = {});
    ~TSelectRows();

    // Steps to the next row; false after the last.
    bool Next();
    // The current row, by name or position. A snapshot taken of it keeps
    // its values after the next step.
    const TRowReader& Row() const { return *m_row; }

private:
    TDataModule1& m_dataModule;
    TQueryInternal m_query;
    sqlite3_stmt* m_statement = nullptr;  // when stepped here
    bool m_done = false;
    TRowSnapshot m_current;
    std::optional<TRowReader> m_row;
    std::unique_ptr<TRepeatedTexts> m_texts;
    // The texts bound to the statement, in place while it runs.
    std::unique_ptr<TBoundTexts> m_bound;
};
