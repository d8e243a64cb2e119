/*
 * Gives each benchmark a freshly created database: a SQLite file at bench.sqlite under m_dir, or a
 * PostgreSQL database named after the process id, created and later dropped over a separate admin
 * connection to the postgres database. On SQLite the constructor installs a statement trace on the
 * raw handle, so each statement the driver runs adds to a total and to a count under its first
 * word, which statements() reads back; PostgreSQL statements are not counted. KeptDatabase keeps
 * one per key for the run and fills it only when it is first made.
 */
#include "BenchDatabase.h"

#include "KeptForRun.h"
#include "core/ConnectionTarget.h"
#include "core/DatabaseCreator.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <cctype>
#include <stdexcept>

#include <sqlite3.h>

namespace {
QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

ConnectionTarget postgresTarget(const QString& database)
{
    ConnectionTarget target;
    target.backend = DatabaseBackend::PostgreSQL;
    target.host = env("ORVO_TEST_PGHOST");
    // An unset port gives 5432 and an unset user gives postgres; a port that is not a number gives
    // 0.
    target.port = env("ORVO_TEST_PGPORT").isEmpty() ? 5432 : env("ORVO_TEST_PGPORT").toInt();
    target.user = env("ORVO_TEST_PGUSER").isEmpty() ? QStringLiteral("postgres") : env("ORVO_TEST_PGUSER");
    target.databaseName = database;
    return target;
}
}  // namespace

bool BenchDatabase::PostgresAvailable()
{
    return !env("ORVO_TEST_PGHOST").isEmpty();
}

void BenchDatabase::adminExec(const ConnectionTarget& admin, const QString& sql)
{
    // The inner block destroys the connection and its query before removeDatabase, which Qt
    // expects of a connection it removes.
    const QString connection = QStringLiteral("orvo_bench_admin");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(admin.host);
        db.setPort(admin.port);
        db.setDatabaseName(admin.databaseName);
        db.setUserName(admin.user);
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        QSqlQuery query(db);
        if (!query.exec(sql))
            throw std::runtime_error(query.lastError().text().toStdString());
    }
    QSqlDatabase::removeDatabase(connection);
}

BenchDatabase::BenchDatabase(DatabaseBackend backend)
{
    if (backend == DatabaseBackend::PostgreSQL) {
        // The process id in the name keeps concurrent runs on one cluster apart; CREATE DATABASE
        // runs over the admin connection to the postgres database.
        m_target = postgresTarget(QStringLiteral("orvo_bench_%1").arg(QCoreApplication::applicationPid()));
        adminExec(postgresTarget(QStringLiteral("postgres")),
            QStringLiteral("CREATE DATABASE %1").arg(m_target.databaseName));
    } else {
        m_target.backend = DatabaseBackend::SQLite;
        m_target.sqlitePath = m_dir.filePath(QStringLiteral("bench.sqlite"));
    }
    m_dataModule = std::make_unique<TDataModule1>(m_settings);
    m_dataModule->Connect(m_target, true);
    NewDatabaseOptions options;
    options.adminPassword = QStringLiteral("bench");
    DatabaseCreator(*m_dataModule).Create(options);
    if (backend != DatabaseBackend::SQLite)
        return;
    // For the SQLite driver the handle is a QVariant holding a sqlite3 pointer, so data() points
    // at that pointer and is dereferenced once more.
    const QVariant handle = m_dataModule->Database().driver()->handle();
    auto* sqlite = *static_cast<sqlite3* const*>(handle.data());
    sqlite3_trace_v2(sqlite, SQLITE_TRACE_STMT, &BenchDatabase::count, this);
}

BenchDatabase::~BenchDatabase()
{
    if (m_target.backend != DatabaseBackend::PostgreSQL)
        return;
    // The data module goes first, closing its connection, before the database is dropped; WITH
    // (FORCE) also ends any other session still on it.
    m_dataModule.reset();
    try {
        adminExec(postgresTarget(QStringLiteral("postgres")),
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_target.databaseName));
    } catch (const std::exception&) {
        // A database left behind goes with the throwaway cluster.
    }
}

int BenchDatabase::count(unsigned, void* context, void*, void* sql)
{
    auto* database = static_cast<BenchDatabase*>(context);
    ++database->m_statements;
    // The first word of the statement's text, upper-cased.
    std::string keyword;
    // Leading non-letters are skipped and the letters up to the first non-letter are kept, at most
    // 16: "  insert into T" counts as INSERT, a statement opening with WITH counts as WITH.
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
    // find does not insert, so an unseen keyword reads as 0 without adding an entry.
    return found == m_byKeyword.end() ? 0 : found->second;
}

BenchDatabase& KeptDatabase(const std::string& key, const std::function<void(BenchDatabase&)>& fill)
{
    // The same check as before creation: fill runs only for the call that made the database.
    const bool made = FindKeptForRun(key) != nullptr;
    BenchDatabase& database = KeptForRun<BenchDatabase>(key);
    if (!made)
        fill(database);
    return database;
}
