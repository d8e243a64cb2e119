/*
 * Gives each test its own database and removes it afterwards. On SQLite, ScopedTestDatabase points
 * at a file in its own folder. On PostgreSQL it creates a database with a process-unique name on
 * the test cluster, through short-lived admin connections. Either kind starts empty or as a copy
 * of a school template, and BecomeSchool replaces it in place. BackendTest, parameterised on the
 * backend, skips or fails PostgreSQL runs without a cluster, creates the database and the data
 * module lazily, and tears the data module down before the database.
 */
#include "TestDatabase.h"

#include "SchoolTemplates.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>

namespace {
// Shared by all tests of the process and incremented atomically, so no two databases get the same
// name, even when they are created from several threads.
QAtomicInt databaseCounter;

QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

}  // namespace

// Opens a connection of its own for each call and removes it before returning, even when the
// statement failed; any error is thrown only after that cleanup. Returns the first column of every
// result row, which is empty for a statement without rows.
QVariantList ScopedTestDatabase::AdminQuery(const QString& sql, const QVariantList& values)
{
    const QString connection = QStringLiteral("orvo-test-admin");
    QString error;
    QVariantList firstColumn;
    {
        QSqlDatabase db = OpenAdminConnection(connection);
        if (!db.isOpen()) {
            error = db.lastError().text();
        } else {
            // QPSQL prepares with an SQL PREPARE, which takes no CREATE or
            // DROP: a statement without values runs as it is.
            QSqlQuery query(db);
            bool done = false;
            if (values.isEmpty()) {
                done = query.exec(sql);
            } else if (query.prepare(sql)) {
                for (const QVariant& value : values)
                    query.addBindValue(value);
                done = query.exec();
            }
            if (!done)
                error = query.lastError().text();
            while (query.next())
                firstColumn.append(query.value(0));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!error.isEmpty())
        throw std::runtime_error((sql + QLatin1String(": ") + error).toStdString());
    return firstColumn;
}

QSqlDatabase ScopedTestDatabase::OpenAdminConnection(const QString& connectionName)
{
    const ConnectionTarget admin = postgresAdminTarget();
    // No password is set. The result of open is left to the caller, who checks isOpen.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(admin.host);
    db.setPort(admin.port);
    db.setDatabaseName(admin.databaseName);
    db.setUserName(admin.user);
    db.open();
    return db;
}

bool ScopedTestDatabase::postgresAvailable()
{
    return !env("ORVO_TEST_PGHOST").isEmpty();
}

bool ScopedTestDatabase::postgresRequired()
{
    return env("ORVO_TEST_PG_REQUIRED") == QLatin1String("1");
}

ConnectionTarget ScopedTestDatabase::postgresAdminTarget(const QString& database)
{
    ConnectionTarget target;
    target.backend = DatabaseBackend::PostgreSQL;
    target.host = env("ORVO_TEST_PGHOST");
    // An unset port gives 5432 and an unset user gives postgres. The host has no default, because
    // postgresAvailable tests for it.
    target.port = env("ORVO_TEST_PGPORT").isEmpty() ? 5432 : env("ORVO_TEST_PGPORT").toInt();
    target.user = env("ORVO_TEST_PGUSER").isEmpty() ? QStringLiteral("postgres") : env("ORVO_TEST_PGUSER");
    target.databaseName = database;
    return target;
}

ScopedTestDatabase::ScopedTestDatabase(DatabaseBackend backend, const QString& schoolLangue)
{
    if (backend == DatabaseBackend::SQLite) {
        m_target.backend = DatabaseBackend::SQLite;
        // The file exists only once a language is given and the template is copied; otherwise the
        // path names a file that does not exist yet.
        m_target.sqlitePath = m_dir.filePath(QStringLiteral("ORVO.sqlite"));
        if (!schoolLangue.isEmpty())
            BecomeSchool(schoolLangue);
        return;
    }
    // Names take the form orvo_t_<pid>_<n>: the third database of process 4321 is orvo_t_4321_2,
    // since the counter starts at 0.
    const QString name = QStringLiteral("orvo_t_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(databaseCounter.fetchAndAddRelaxed(1));
    m_target = postgresAdminTarget(name);
    createOnCluster(schoolLangue);
}

void ScopedTestDatabase::createOnCluster(const QString& schoolLangue)
{
    // Without a language the database is empty; with one, it is copied from that language's
    // template, which is built on the first request.
    if (schoolLangue.isEmpty())
        AdminQuery(QStringLiteral("CREATE DATABASE %1").arg(m_target.databaseName));
    else
        AdminQuery(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2")
                       .arg(m_target.databaseName, SchoolTemplates::PostgresDatabase(schoolLangue)));
}

ScopedTestDatabase::~ScopedTestDatabase()
{
    if (m_target.backend != DatabaseBackend::PostgreSQL)
        return;
    // A destructor must not throw, so a failed drop is ignored. WITH (FORCE) ends any sessions
    // still connected to the database.
    try {
        AdminQuery(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_target.databaseName));
    } catch (const std::exception&) {
        // The cluster is thrown away at the end of the run anyway.
    }
}

void ScopedTestDatabase::BecomeSchool(const QString& langue)
{
    if (m_target.backend == DatabaseBackend::SQLite) {
        const QString source = SchoolTemplates::SqliteFile(langue);
        // QFile::copy does not overwrite an existing file, so any earlier file is removed first.
        QFile::remove(m_target.sqlitePath);
        if (!QFile::copy(source, m_target.sqlitePath))
            throw std::runtime_error("cannot copy " + source.toStdString());
        return;
    }
    // The database is dropped and created again under the same name, so m_target stays valid.
    AdminQuery(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_target.databaseName));
    createOnCluster(langue);
}

std::string BackendName(const ::testing::TestParamInfo<DatabaseBackend>& info)
{
    return info.param == DatabaseBackend::SQLite ? "SQLite" : "PostgreSQL";
}

void PrintTo(DatabaseBackend backend, std::ostream* os)
{
    *os << (backend == DatabaseBackend::SQLite ? "SQLite" : "PostgreSQL");
}

void BackendTest::SetUp()
{
    // FAIL() returns from SetUp, so GTEST_SKIP is reached only when the cluster is optional.
    if (GetParam() == DatabaseBackend::PostgreSQL && !ScopedTestDatabase::postgresAvailable()) {
        if (ScopedTestDatabase::postgresRequired())
            FAIL() << "the PostgreSQL test cluster is not running";
        GTEST_SKIP() << "no PostgreSQL test cluster (run the tests through test.sh)";
    }
}

const ScopedTestDatabase& BackendTest::database() const
{
    // Created empty on first use, from a const method.
    if (!m_database)
        m_database = std::make_unique<ScopedTestDatabase>(GetParam());
    return *m_database;
}

void BackendTest::TearDown()
{
    // The data module goes first, so its connection is closed before the database is dropped.
    m_dataModule.reset();
    m_database.reset();
}

TDataModule1& BackendTest::dataModule()
{
    if (!m_dataModule) {
        m_dataModule = std::make_unique<TDataModule1>(m_settings);
        // Built and connected on first use, to the database given by target().
        m_dataModule->Connect(target(), true);
    }
    return *m_dataModule;
}

void BackendTest::exec(const QString& sql)
{
    QSqlQuery query(dataModule().Database());
    // ASSERT_TRUE returns only from exec, not from the test that called it.
    ASSERT_TRUE(query.exec(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
}

void BackendTest::createSchoolSchema(const QString& langue)
{
    try {
        if (!m_database) {
            m_database = std::make_unique<ScopedTestDatabase>(GetParam(), langue);
            return;
        }
        // The database is in use already: replaced under the same name,
        // the data module disconnected meanwhile.
        const bool connected = m_dataModule != nullptr;
        // The data module is disconnected around the replacement, since a dropped PostgreSQL
        // database or a replaced SQLite file would leave its connection on the old one.
        if (connected)
            m_dataModule->Disconnect();
        m_database->BecomeSchool(langue);
        if (connected)
            m_dataModule->Connect(target(), true);
    } catch (const std::exception& e) {
        // Errors from building or copying a template become a test failure instead of an exception
        // leaving the test.
        FAIL() << e.what();
    }
}
