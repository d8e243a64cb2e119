#pragma once

#include "MemorySettings.h"
#include "ScriptedDialogs.h"
#include "core/ConnectionTarget.h"
#include "core/DataModule.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QVariantList>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A fresh database on one backend, dropped at the end of the test: empty,
// or a copy of the school template of a language (see SchoolTemplates.h).
// PostgreSQL databases are created on the throwaway cluster that test.sh
// starts (ORVO_TEST_PGHOST, ORVO_TEST_PGPORT, ORVO_TEST_PGUSER). Throws
// std::runtime_error when it cannot be made.
class ScopedTestDatabase {
public:
    explicit ScopedTestDatabase(DatabaseBackend backend, const QString& schoolLangue = QString());
    ~ScopedTestDatabase();
    ScopedTestDatabase(const ScopedTestDatabase&) = delete;
    ScopedTestDatabase& operator=(const ScopedTestDatabase&) = delete;

    const ConnectionTarget& target() const { return m_target; }
    // Replaces the database, under the same name, by a copy of the school
    // template of that language (see SchoolTemplates.h). Nothing may be
    // connected to it meanwhile. Throws std::runtime_error on failure.
    void BecomeSchool(const QString& langue);

    // Whether the PostgreSQL cluster of the test command is there, and
    // whether its absence must fail the tests (ORVO_TEST_PG_REQUIRED).
    static bool postgresAvailable();
    static bool postgresRequired();
    // Runs one statement as the cluster's superuser on its maintenance
    // database; answers the first column of its rows. Throws
    // std::runtime_error with the server's message on failure.
    static QVariantList AdminQuery(const QString& sql, const QVariantList& values = {});
    // The superuser target of the cluster's maintenance database.
    static ConnectionTarget postgresAdminTarget(const QString& database = QStringLiteral("postgres"));
    // Adds a connection of that name as the cluster's superuser on its
    // maintenance database and opens it; the caller checks isOpen() and
    // removes the connection.
    static QSqlDatabase OpenAdminConnection(const QString& connectionName);

private:
    // Creates the database on the cluster: empty, or from the school
    // template of that language.
    void createOnCluster(const QString& schoolLangue);

    ConnectionTarget m_target;
    QTemporaryDir m_dir;
};

std::string BackendName(const ::testing::TestParamInfo<DatabaseBackend>& info);
// Prints a backend by its name, so CTest lists "SQLite" rather than the
// bytes of the enum.
void PrintTo(DatabaseBackend backend, std::ostream* os);

// Base of the tests that run each case on SQLite and on PostgreSQL.
class BackendTest : public ::testing::TestWithParam<DatabaseBackend> {
protected:
    void SetUp() override;
    void TearDown() override;

    // A data module connected to this test's database.
    TDataModule1& dataModule();
    // The test's database: empty, made at the first use unless
    // createSchoolSchema made it first.
    const ConnectionTarget& target() const { return database().target(); }
    // Runs one statement on the test's connection, failing the test on error.
    void exec(const QString& sql);
    // The tables of a school database with the upgrade's seeds, in the
    // language given ("F" or "D"), without reference data or users: the
    // test's database is replaced by a copy of the template of that
    // language, and the data module, if it was connected, connects again.
    void createSchoolSchema(const QString& langue = QStringLiteral("F"));

    MemorySettings m_settings;
    ScriptedDialogs m_dialogs;
    // Made at its first use, so that a school database is copied at once
    // rather than made empty first.
    mutable std::unique_ptr<ScopedTestDatabase> m_database;
    std::unique_ptr<TDataModule1> m_dataModule;

private:
    const ScopedTestDatabase& database() const;
};

// A test on a school database: the tables with the upgrade's seeds, in
// French, created before each case.
class SchoolDatabaseTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createSchoolSchema();
    }
};

// In the SetUp of a test that needs the PostgreSQL cluster of the test
// command: skips the test without it, or fails it when the cluster is
// required (ORVO_TEST_PG_REQUIRED).
#define ORVO_REQUIRE_POSTGRES()                                                                              \
    do {                                                                                                     \
        if (!ScopedTestDatabase::postgresAvailable()) {                                                      \
            if (ScopedTestDatabase::postgresRequired())                                                      \
                FAIL() << "the PostgreSQL test cluster is not running";                                      \
            GTEST_SKIP() << "no PostgreSQL test cluster";                                                    \
        }                                                                                                    \
    } while (false)

#define ORVO_INSTANTIATE_BACKENDS(Suite)                                                                     \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                                \
        ::testing::Values(DatabaseBackend::SQLite, DatabaseBackend::PostgreSQL), BackendName)
