#include "core/SelectRows.h"

#include "core/DataModule.h"
#include "core/RepeatedTexts.h"
#include "core/SqliteDirect.h"

#include <sqlite3.h>

#include <memory>

namespace {

// The columns as the driver names them, upper case as the reader keeps
// them: the driver drops the quotes of a quoted name.
std::shared_ptr<const QStringList> ColumnsOf(sqlite3_stmt* statement)
{
    const int count = sqlite3_column_count(statement);
    QStringList columns;
    columns.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString name(static_cast<const QChar*>(sqlite3_column_name16(statement, i)));
        columns.append(name.remove(u'"').toUpper());
    }
    return std::make_shared<const QStringList>(std::move(columns));
}

}  // namespace

TSelectRows::TSelectRows(TDataModule1& dataModule, const QString& sql, const QVariantList& values)
    : m_dataModule(dataModule)
    , m_query(dataModule)
{
    m_query.setForwardOnly(true);
    if (dataModule.Backend() == DatabaseBackend::SQLite) {
        dataModule.EnsureOpen();
        if (!m_query.prepare(sql))
            TQueryInternal::Raise(dataModule, m_query.lastError());
        sqlite3_stmt* statement = SqliteStatementOf(m_query);
        m_bound = std::make_unique<TBoundTexts>();
        if (statement && sqlite3_column_count(statement) > 0 && BindAsDriver(statement, values, *m_bound)) {
            m_statement = statement;
            m_texts = std::make_unique<TRepeatedTexts>();
            m_current.Columns = ColumnsOf(statement);
            m_current.Values = QVariantList(m_current.Columns->size());
            m_row.emplace(m_current);
            return;
        }
        // Bound by the driver on the statement it prepared.
        for (const QVariant& value : values)
            m_query.addBindValue(value);
        if (!m_query.exec())
            TQueryInternal::Raise(dataModule, m_query.lastError());
    } else {
        m_query.Run(sql, values);
    }
    m_row.emplace(m_query);
}

TSelectRows::~TSelectRows() = default;

bool TSelectRows::Next()
{
    if (!m_statement)
        return m_query.next();
    if (m_done)
        return false;
    const int stepped = sqlite3_step(m_statement);
    if (stepped == SQLITE_ROW) {
        // A snapshot of the previous row keeps its list.
        if (!m_current.Values.isDetached())
            m_current.Values = QVariantList(m_current.Columns->size());
        ReadSqliteRow(m_statement, m_current.Values, *m_texts);
        return true;
    }
    m_done = true;
    if (stepped == SQLITE_DONE) {
        // The read ends: SQLite lets go of the file.
        sqlite3_reset(m_statement);
        return false;
    }
    TQueryInternal::Raise(m_dataModule, SqliteStepError(m_statement, stepped));
}
