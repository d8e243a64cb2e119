#include "BenchDatabase.h"

#include "core/ConnectionTarget.h"
#include "core/DatabaseCreator.h"

#include <QSqlDriver>

#include <sqlite3.h>

BenchDatabase::BenchDatabase()
{
    ConnectionTarget target;
    target.backend = DatabaseBackend::SQLite;
    target.sqlitePath = m_dir.filePath(QStringLiteral("bench.sqlite"));
    m_dataModule = std::make_unique<TDataModule1>(m_settings);
    m_dataModule->Connect(target, true);
    NewDatabaseOptions options;
    options.adminPassword = QStringLiteral("bench");
    DatabaseCreator(*m_dataModule).Create(options);
    const QVariant handle = m_dataModule->Database().driver()->handle();
    auto* sqlite = *static_cast<sqlite3* const*>(handle.data());
    sqlite3_trace_v2(sqlite, SQLITE_TRACE_STMT, &BenchDatabase::count, this);
}

int BenchDatabase::count(unsigned, void* context, void*, void*)
{
    ++static_cast<BenchDatabase*>(context)->m_statements;
    return 0;
}
