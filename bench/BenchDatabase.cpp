#include "BenchDatabase.h"

#include "core/ConnectionTarget.h"
#include "core/DatabaseCreator.h"

#include <QSqlDriver>

#include <sqlite3.h>

#include <cctype>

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

int BenchDatabase::count(unsigned, void* context, void*, void* sql)
{
    auto* database = static_cast<BenchDatabase*>(context);
    ++database->m_statements;
    // The first word of the statement's text, upper-cased.
    std::string keyword;
    for (const char* c = static_cast<const char*>(sql); c && *c && keyword.size() < 16; ++c) {
        if (std::isalpha(static_cast<unsigned char>(*c)))
            keyword += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
        else if (!keyword.empty())
            break;
    }
    ++database->m_byKeyword[keyword];
    return 0;
}

long long BenchDatabase::statements(const std::string& keyword) const
{
    const auto found = m_byKeyword.find(keyword);
    return found == m_byKeyword.end() ? 0 : found->second;
}
