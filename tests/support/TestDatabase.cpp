#include "TestDatabase.h"

#include "core/DatabaseCreator.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>

namespace {
QAtomicInt databaseCounter;

QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

}  // namespace

QVariantList ScopedTestDatabase::AdminQuery(const QString& sql, const QVariantList& values)
{
    const QString connection = QStringLiteral("orvo-test-admin");
    QString error;
    QVariantList firstColumn;
    {
        const ConnectionTarget admin = postgresAdminTarget();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(admin.host);
        db.setPort(admin.port);
        db.setDatabaseName(admin.databaseName);
        db.setUserName(admin.user);
        if (!db.open()) {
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
    target.port = env("ORVO_TEST_PGPORT").isEmpty() ? 5432 : env("ORVO_TEST_PGPORT").toInt();
    target.user = env("ORVO_TEST_PGUSER").isEmpty() ? QStringLiteral("postgres") : env("ORVO_TEST_PGUSER");
    target.databaseName = database;
    return target;
}

ScopedTestDatabase::ScopedTestDatabase(DatabaseBackend backend)
{
    if (backend == DatabaseBackend::SQLite) {
        m_target.backend = DatabaseBackend::SQLite;
        m_target.sqlitePath = m_dir.filePath(QStringLiteral("ORVO.sqlite"));
        return;
    }
    const QString name = QStringLiteral("orvo_t_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(databaseCounter.fetchAndAddRelaxed(1));
    AdminQuery(QStringLiteral("CREATE DATABASE %1").arg(name));
    m_target = postgresAdminTarget(name);
}

ScopedTestDatabase::~ScopedTestDatabase()
{
    if (m_target.backend != DatabaseBackend::PostgreSQL)
        return;
    try {
        AdminQuery(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_target.databaseName));
    } catch (const std::exception&) {
        // The cluster is thrown away at the end of the run anyway.
    }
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
    if (GetParam() == DatabaseBackend::PostgreSQL && !ScopedTestDatabase::postgresAvailable()) {
        if (ScopedTestDatabase::postgresRequired())
            FAIL() << "the PostgreSQL test cluster is not running";
        GTEST_SKIP() << "no PostgreSQL test cluster (run the tests through test.sh)";
    }
    m_database = std::make_unique<ScopedTestDatabase>(GetParam());
}

void BackendTest::TearDown()
{
    m_dataModule.reset();
    m_database.reset();
}

TDataModule1& BackendTest::dataModule()
{
    if (!m_dataModule) {
        m_dataModule = std::make_unique<TDataModule1>(m_settings);
        m_dataModule->Connect(target(), true);
    }
    return *m_dataModule;
}

void BackendTest::exec(const QString& sql)
{
    QSqlQuery query(dataModule().Database());
    ASSERT_TRUE(query.exec(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
}

void BackendTest::createSchoolSchema(const QString& langue)
{
    TDataModule1& dm = dataModule();
    auto run = [&dm](const QString& resource) {
        const QList<ScriptFailure> failures = dm.RunScript(DatabaseCreator::ScriptLines(resource));
        for (const ScriptFailure& failure : failures)
            ASSERT_TRUE(IsAlreadyExistsFailure(failure)) << failure.message.toStdString();
    };
    run(QStringLiteral(":/sql/schema.sql"));
    exec(QStringLiteral("INSERT INTO PARAMETRE (PARAMETRE_ID, VALEUR) VALUES (16, '%1')").arg(langue));
    run(QStringLiteral(":/sql/upgrade.sql"));
}
