/*
 * Tests TDataModule1: how the "Serveur" setting becomes a ConnectionTarget, how the server name is
 * read from the machine and user setting scopes or asked through ScriptedDialogs, and how bad
 * SQLite files and PostgreSQL servers are refused without touching files or showing passwords. The
 * fixtures parameterised by backend then cover the key counters (NextId, NextIds, ReserveIds) with
 * and without transactions, scripts, school years, nested transactions with savepoints and their
 * handlers, and kept prepared statements. The two-process test starts this same test program twice
 * with a filter that runs only the disabled worker test, handing it the target through environment
 * variables, and checks the keys both wrote into one database.
 */
#include "core/DataModule.h"
#include "MemorySettings.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "core/ConnectionTarget.h"
#include "core/Exceptions.h"
#include "core/QueryInternal.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <thread>

#include <unistd.h>

namespace DataModuleTestFile {

namespace {

// ---- The meaning of the "Serveur" setting -------------------------------

struct ServerNameCase {
    // Used as the case's test name, both by PrintTo and by the name generator of
    // INSTANTIATE_TEST_SUITE_P.
    const char* name;
    QString serveur;
    DatabaseBackend backend;
    // Compared with sqlitePath for SQLite cases and with host otherwise; port is checked only for
    // server cases.
    QString pathOrHost;
    int port;
    bool embedded;
};

// Lets gtest print the case by its name instead of dumping the struct's bytes.
void PrintTo(const ServerNameCase& c, std::ostream* os)
{
    *os << c.name;
}

class ServerNameMeaning : public ::testing::TestWithParam<ServerNameCase> { };

TEST_P(ServerNameMeaning, GivesTheConnection)
{
    const ServerNameCase& c = GetParam();
    // The second argument is the embedded file used when the setting is empty or blank.
    const ConnectionTarget t = TargetForServerName(c.serveur, QStringLiteral("/data/ORVO.sqlite"));
    EXPECT_EQ(t.backend, c.backend);
    EXPECT_EQ(t.embedded, c.embedded);
    if (c.backend == DatabaseBackend::SQLite) {
        EXPECT_EQ(t.sqlitePath, c.pathOrHost);
    } else {
        EXPECT_EQ(t.host, c.pathOrHost);
        EXPECT_EQ(t.port, c.port);
        // Every server target uses the database name ORVO.
        EXPECT_EQ(t.databaseName, QStringLiteral("ORVO"));
    }
}

const ServerNameCase serverNameCases[] = {
    {"NothingMeansTheEmbeddedFile", QString(), DatabaseBackend::SQLite, QStringLiteral("/data/ORVO.sqlite"),
        0, true},
    {"BlanksCountAsNothing", QStringLiteral("   "), DatabaseBackend::SQLite,
        QStringLiteral("/data/ORVO.sqlite"), 0, true},
    {"AbsolutePath", QStringLiteral("/srv/ecole/ORVO.db"), DatabaseBackend::SQLite,
        QStringLiteral("/srv/ecole/ORVO.db"), 0, false},
    {"RelativeSqliteFile", QStringLiteral("ecole.sqlite"), DatabaseBackend::SQLite,
        QStringLiteral("ecole.sqlite"), 0, false},
    {"HostGetsTheDefaultPort", QStringLiteral("serveur-orvo"), DatabaseBackend::PostgreSQL,
        QStringLiteral("serveur-orvo"), 5432, false},
    {"HostIsTrimmed", QStringLiteral("  serveur-orvo "), DatabaseBackend::PostgreSQL,
        QStringLiteral("serveur-orvo"), 5432, false},
    {"HostWithPort", QStringLiteral("10.0.0.5:5433"), DatabaseBackend::PostgreSQL, QStringLiteral("10.0.0.5"),
        5433, false},
    {"BracketedIPv6WithPort", QStringLiteral("[fe80::1]:6000"), DatabaseBackend::PostgreSQL,
        QStringLiteral("fe80::1"), 6000, false},
    {"BareIPv6", QStringLiteral("::1"), DatabaseBackend::PostgreSQL, QStringLiteral("::1"), 5432, false},
    {"NonNumericPortStaysInTheName", QStringLiteral("serveur:abc"), DatabaseBackend::PostgreSQL,
        QStringLiteral("serveur:abc"), 5432, false},
};

// Names each instance after the case, e.g.
// Cases/ServerNameMeaning.GivesTheConnection/HostWithPort.
INSTANTIATE_TEST_SUITE_P(Cases, ServerNameMeaning, ::testing::ValuesIn(serverNameCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConnectionTarget, LocalServerIsThisWorkstation)
{
    const struct {
        QString serveur;
        bool local;
    } cases[] = {
        {QStringLiteral("/srv/ORVO.sqlite"), true},
        {QStringLiteral("localhost"), true},
        {QStringLiteral("127.0.0.1:5433"), true},
        {QStringLiteral("[::1]:5432"), true},
        {QStringLiteral("127.1.2.3"), true},
        {QStringLiteral("serveur-orvo"), false},
        {QStringLiteral("10.0.0.5"), false},
        {QStringLiteral("127.0.0.256"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TargetForServerName(c.serveur, QString()).isLocalServer(), c.local)
            << c.serveur.toStdString();
}

// ---- Server name in the settings ----------------------------------------

class ServerNameSettings : public ::testing::Test {
protected:
    MemorySettings settings;
    ScriptedDialogs dialogs;
    // Declared after settings, since members are built in declaration order and dm keeps the
    // settings it is given.
    TDataModule1 dm{settings};
};

TEST_F(ServerNameSettings, MachineScopeFirstThenUserScope)
{
    settings.user.insert(SettingKeys::Serveur, QStringLiteral("serveur-utilisateur"));
    // Reading the machine scope alone ignores the user scope's value.
    dm.ReadServerName(SettingsScope::Machine);
    EXPECT_TRUE(dm.ServerName().isEmpty());
    // A value of blanks in the machine scope falls back to the user scope.
    settings.machine.insert(SettingKeys::Serveur, QStringLiteral("  "));
    // The connection attempt fails, but first it reads the name: blanks in the machine scope fall
    // back to the user scope.
    EXPECT_THROW(dm.ConnectToServer(), EConnectionFailed);
    EXPECT_EQ(dm.ServerName(), QStringLiteral("serveur-utilisateur"));

    settings.machine.insert(SettingKeys::Serveur, QStringLiteral("/nowhere/ORVO.sqlite"));
    // A machine-scope path is preferred over the user value, and a missing file is refused without
    // being created.
    EXPECT_THROW(dm.ConnectToServer(), EConnectionFailed);
    EXPECT_EQ(dm.ServerName(), QStringLiteral("/nowhere/ORVO.sqlite"));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/nowhere/ORVO.sqlite")));
}

TEST_F(ServerNameSettings, AccountComesFromTheSettingsWithItsDefaults)
{
    dm.SetServerName(QStringLiteral("serveur"));
    // Without settings, the target uses the program's default account.
    ConnectionTarget target = dm.ResolveTarget();
    EXPECT_EQ(target.user, QStringLiteral("lusmrspxv"));
    EXPECT_EQ(target.password, QStringLiteral("Qm840317"));
    // The user name is set in the user scope and the password in the machine scope; both are
    // found, so each key is looked up in both scopes.
    settings.user.insert(SettingKeys::DatabaseUser, QStringLiteral("ecole"));
    settings.machine.insert(SettingKeys::DatabasePassword, QStringLiteral("secret"));
    target = dm.ResolveTarget();
    EXPECT_EQ(target.user, QStringLiteral("ecole"));
    EXPECT_EQ(target.password, QStringLiteral("secret"));
}

TEST_F(ServerNameSettings, AskServerNameStoresTheTrimmedAnswerInTheMachineScope)
{
    dm.SetServerName(QStringLiteral("ancien"));
    // The answer's surrounding blanks must not be stored.
    dialogs.answerNextInput(QStringLiteral("  nouveau-serveur  "));
    dm.AskServerName();

    const auto& call = dialogs.last();
    EXPECT_EQ(call.heading, QStringLiteral("Identification du Serveur ORVO"));
    EXPECT_EQ(call.text,
        QStringLiteral("Veuillez indiquer ci-dessous le nom du serveur ORVO ou son adresse réseau :"));
    // The dialog opens on the current name, and with no footer when the machine scope can be
    // written.
    EXPECT_EQ(call.initialText, QStringLiteral("ancien"));
    EXPECT_TRUE(call.footer.isEmpty());
    EXPECT_EQ(dm.ServerName(), QStringLiteral("nouveau-serveur"));
    EXPECT_EQ(settings.machine.value(SettingKeys::Serveur), QStringLiteral("nouveau-serveur"));
    EXPECT_FALSE(settings.user.contains(SettingKeys::Serveur));
}

TEST_F(ServerNameSettings, AskServerNameFallsBackToTheUserScopeWithAWarning)
{
    // With a read-only machine scope the answer goes to the user scope, and the dialog's footer
    // warns about it.
    settings.machineWritable = false;
    dialogs.answerNextInput(QStringLiteral("serveur"));
    dm.AskServerName();
    EXPECT_EQ(dialogs.last().footer,
        QStringLiteral("Attention : Afin de ne plus afficher ce message, veuillez "
                       "exécuter cette opération avec un compte administrateur"));
    EXPECT_EQ(settings.user.value(SettingKeys::Serveur), QStringLiteral("serveur"));
    EXPECT_FALSE(settings.machine.contains(SettingKeys::Serveur));
}

TEST_F(ServerNameSettings, BlankOrCancelledAnswerChangesNothing)
{
    dm.SetServerName(QStringLiteral("ancien"));
    // Cancel, empty and blank answers are each tried in turn; none may change the name or write a
    // setting.
    const std::optional<QString> answers[] = {std::nullopt, QString(), QStringLiteral("   ")};
    for (const std::optional<QString>& answer : answers) {
        if (answer)
            dialogs.answerNextInput(*answer);
        else
            dialogs.cancelNextInput();
        dm.AskServerName();
        EXPECT_EQ(dm.ServerName(), QStringLiteral("ancien"));
        EXPECT_TRUE(settings.machine.isEmpty());
        EXPECT_TRUE(settings.user.isEmpty());
    }
}

// ---- Connection failures: a reason, nothing touched ---------------------

TEST(SqliteConnection, RefusesWhatIsNotAnOrvoDatabaseAndLeavesItAlone)
{
    QTemporaryDir dir;
    MemorySettings settings;
    TDataModule1 dm(settings);

    ConnectionTarget target;
    target.sqlitePath = dir.filePath(QStringLiteral("notes.txt"));
    // Plain text repeated 200 times, long enough to look like a file, yet not a SQLite database;
    // it is compared byte for byte afterwards to prove the refused connection wrote nothing.
    const QByteArray content = QByteArrayLiteral("Ceci n'est pas une base de données.\n").repeated(200);
    {
        QFile file(target.sqlitePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    EXPECT_THROW(dm.Connect(target), EConnectionFailed);
    EXPECT_FALSE(dm.IsConnected());
    QFile file(target.sqlitePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content);

    // A missing file is not created unless a new database is asked for.
    target.sqlitePath = dir.filePath(QStringLiteral("absent.sqlite"));
    // The refusal's message must say the file does not exist, and the file must not be created.
    try {
        dm.Connect(target);
        FAIL() << "a missing file was opened";
    } catch (const EConnectionFailed& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("n'existe pas"))) << e.what();
    }
    EXPECT_FALSE(QFile::exists(target.sqlitePath));

    // A folder is not a database file.
    target.sqlitePath = dir.path();
    EXPECT_THROW(dm.Connect(target), EConnectionFailed);
}

TEST(SqliteConnection, RefusesAReadOnlyFile)
{
    // Permissions do not stop root from writing, so the test cannot fail the open as root and is
    // skipped.
    if (QFileInfo(QStringLiteral("/")).isWritable() && ::geteuid() == 0)
        GTEST_SKIP() << "every file is writable for root";
    QTemporaryDir dir;
    MemorySettings settings;
    ConnectionTarget target;
    target.sqlitePath = dir.filePath(QStringLiteral("ORVO.sqlite"));
    {
        TDataModule1 dm(settings);
        // The second argument asks for a new database, so this call may create the missing file,
        // unlike a plain Connect.
        dm.Connect(target, true);
        QSqlQuery(dm.Database()).exec(QStringLiteral("CREATE TABLE T (X INTEGER)"));
    }
    // Only the owner's read bit is left, so the next Connect must refuse the file with a "lecture
    // seule" message.
    QFile::setPermissions(target.sqlitePath, QFile::ReadOwner);
    TDataModule1 dm(settings);
    try {
        dm.Connect(target);
        FAIL() << "a read-only file was opened";
    } catch (const EConnectionFailed& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("lecture seule"))) << e.what();
    }
}

class PostgresConnection : public ::testing::Test {
protected:
    // Every test of this fixture needs a PostgreSQL server and goes through ORVO_REQUIRE_POSTGRES
    // first.
    void SetUp() override { ORVO_REQUIRE_POSTGRES(); }
    MemorySettings settings;
};

TEST_F(PostgresConnection, ReportsWhatIsWrong)
{
    TDataModule1 dm(settings);
    struct Case {
        const char* what;
        ConnectionTarget target;
    };
    // Three separate failures: a database that is not there, a wrong password, and a host that is
    // an empty socket folder, where no server listens.
    ConnectionTarget missingDatabase
        = ScopedTestDatabase::postgresAdminTarget(QStringLiteral("ORVO_ABSENTE"));
    ConnectionTarget wrongPassword = ScopedTestDatabase::postgresAdminTarget();
    wrongPassword.user = QStringLiteral("lusmrspxv");
    wrongPassword.password = QStringLiteral("pas-le-bon");
    QTemporaryDir emptySocketDir;
    ConnectionTarget noServer = ScopedTestDatabase::postgresAdminTarget();
    noServer.host = emptySocketDir.path();
    const Case cases[] = {
        {"missing database", missingDatabase}, {"wrong credentials", wrongPassword}, {"no server", noServer}};
    for (const Case& c : cases) {
        try {
            dm.Connect(c.target);
            ADD_FAILURE() << c.what << ": connected";
        } catch (const EConnectionFailed& e) {
            // Each message names the target, never the refused password and never the account
            // name.
            EXPECT_TRUE(e.message().contains(c.target.displayName())) << c.what << ": " << e.what();
            EXPECT_FALSE(e.message().contains(QStringLiteral("pas-le-bon"))) << "the password leaked";
            // The server names the account it refused; the program does not.
            EXPECT_FALSE(e.message().contains(c.target.user)) << c.what << ": " << e.what();
        }
        // A failed Connect leaves the module disconnected.
        EXPECT_FALSE(dm.IsConnected()) << c.what;
    }
}

TEST_F(PostgresConnection, TheDefaultAccountConnects)
{
    TDataModule1 dm(settings);
    ConnectionTarget target = ScopedTestDatabase::postgresAdminTarget();
    target.user = QStringLiteral("lusmrspxv");
    target.password = QStringLiteral("Qm840317");
    dm.Connect(target);
    EXPECT_TRUE(dm.IsConnected());
    // The test server is reached on this workstation, so its machine name is this host's.
    EXPECT_EQ(dm.GetServerMachineName(), QSysInfo::machineHostName());
}

// ---- Counters, scripts, school years on both backends -------------------

class DataModuleOnBackend : public BackendTest {
protected:
    // One counter, ELEVE, at 41, so the next key is 42.
    void createCounters()
    {
        exec(QStringLiteral("CREATE TABLE COUNTERS (TABLE_NAME VARCHAR(50) NOT NULL PRIMARY KEY, "
                            "VALEUR INTEGER NOT NULL)"));
        exec(QStringLiteral("INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES ('ELEVE', 41)"));
    }
    int counter(const QString& name)
    {
        QSqlQuery q(dataModule().Database());
        q.prepare(QStringLiteral("SELECT VALEUR FROM COUNTERS WHERE TABLE_NAME = ?"));
        q.addBindValue(name);
        EXPECT_TRUE(q.exec());
        // Answers -1 when the counter has no row, which tells a missing counter from any real
        // value.
        return q.next() ? q.value(0).toInt() : -1;
    }
};

TEST_P(DataModuleOnBackend, NextIdAnswersAndLeavesTheNextValue)
{
    createCounters();
    // NextId raises the counter and answers the new value: 41 becomes 42 and 42 is stored; the
    // next call gives 43.
    EXPECT_EQ(dataModule().NextId(QStringLiteral("ELEVE")), 42);
    EXPECT_EQ(counter(QStringLiteral("ELEVE")), 42);
    EXPECT_EQ(dataModule().NextId(QStringLiteral("ELEVE")), 43);
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

// The empty name and lower-case "eleve" are missing too: the lookup does not fold case to find
// ELEVE.
TEST_P(DataModuleOnBackend, NextIdOfAMissingCounterSaysSoAndAnswersMinusOne)
{
    createCounters();
    const struct {
        QString name;
        QString message;
    } cases[] = {
        {QStringLiteral("ABSENT"), QStringLiteral("Le compteur de table ABSENT n'existe pas !")},
        {QString(), QStringLiteral("Le compteur de table  n'existe pas !")},
        {QStringLiteral("eleve"), QStringLiteral("Le compteur de table eleve n'existe pas !")},
    };
    for (const auto& c : cases) {
        m_dialogs.clear();
        // A missing counter answers -1 and shows one message naming the table.
        EXPECT_EQ(dataModule().NextId(c.name), -1);
        ASSERT_EQ(m_dialogs.calls().size(), 1);
        EXPECT_EQ(m_dialogs.last().kind, ScriptedDialogs::Kind::Message);
        EXPECT_EQ(m_dialogs.last().text, c.message);
    }
    // The failed lookups left ELEVE where it was.
    EXPECT_EQ(counter(QStringLiteral("ELEVE")), 41);
}

TEST_P(DataModuleOnBackend, NextIdWithoutTheTableShowsTheDatabaseMessage)
{
    // Without the COUNTERS table, NextId answers -1 and shows the database's own message.
    EXPECT_EQ(dataModule().NextId(QStringLiteral("ELEVE")), -1);
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_FALSE(m_dialogs.last().text.isEmpty());
}

TEST_P(DataModuleOnBackend, TwoWorkstationsNeverGetTheSameId)
{
    createCounters();
    // Two threads of 500 keys each: every key must be unique and above 41, and the counter must
    // end at 41 + 1000 = 1041.
    constexpr int perWorkstation = 500;
    QList<int> ids[2];
    // Each thread has its own settings, data module and connection, like a separate workstation;
    // ids[index] is written only by its own thread.
    auto workstation = [this, &ids](int index) {
        MemorySettings settings;
        TDataModule1 dm(settings);
        dm.Connect(target());
        for (int i = 0; i < perWorkstation; ++i)
            ids[index].append(dm.NextId(QStringLiteral("ELEVE")));
    };
    std::thread first(workstation, 0);
    std::thread second(workstation, 1);
    first.join();
    second.join();

    QSet<int> all;
    for (const auto& list : ids) {
        ASSERT_EQ(list.size(), perWorkstation);
        for (int id : list) {
            EXPECT_GT(id, 41);
            all.insert(id);
        }
    }
    EXPECT_EQ(all.size(), 2 * perWorkstation);
    EXPECT_EQ(counter(QStringLiteral("ELEVE")), 41 + 2 * perWorkstation);
}

TEST_P(DataModuleOnBackend, NextIdsTakesABlockOfKeysInOneStatement)
{
    createCounters();
    TDataModule1& dm = dataModule();
    // A block of 5 answers its first key, 42, and stores the last, 46, so the next single key is
    // 47; the missing counter and a count of 0 take nothing.
    EXPECT_EQ(dm.NextIds(QStringLiteral("ELEVE"), 5), 42);
    EXPECT_EQ(counter(QStringLiteral("ELEVE")), 46);
    EXPECT_EQ(dm.NextId(QStringLiteral("ELEVE")), 47);
    EXPECT_EQ(dm.NextIds(QStringLiteral("ABSENT"), 3), -1);
    EXPECT_EQ(m_dialogs.last().text, QStringLiteral("Le compteur de table ABSENT n'existe pas !"));
    EXPECT_THROW(dm.NextIds(QStringLiteral("ELEVE"), 0), std::invalid_argument);
    EXPECT_EQ(counter(QStringLiteral("ELEVE")), 47);
}

TEST_P(DataModuleOnBackend, InsideATransactionNextIdRaisesRatherThanShowAMessage)
{
    // A message box would keep the transaction's locks while it waits for
    // the user.
    createCounters();
    TDataModule1& dm = dataModule();
    // The counter is looked up inside an open transaction, where a missing counter must throw
    // instead of showing a message.
    dm.BeginTransaction();
    for (const auto& take : {std::function<int()>([&dm] { return dm.NextId(QStringLiteral("ABSENT")); }),
             std::function<int()>([&dm] { return dm.NextIds(QStringLiteral("ABSENT"), 2); })}) {
        try {
            take();
            ADD_FAILURE() << "a missing counter gave a key";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Le compteur de table ABSENT n'existe pas !"));
        }
    }
    // No dialog was shown, not even after the rollback.
    dm.Rollback();
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

TEST_P(DataModuleOnBackend, ASaveHoldsNoCounterRowOnPostgresAndTakesItsKeysInItsTransactionOnSqlite)
{
    createCounters();
    TDataModule1& dm = dataModule();
    dm.BeginTransaction();
    EXPECT_EQ(dm.NextId(QStringLiteral("ELEVE")), 42);
    if (GetParam() == DatabaseBackend::PostgreSQL) {
        // Another workstation gets its key while the save is still open.
        MemorySettings settings;
        TDataModule1 other(settings);
        other.Connect(target());
        // A held counter row now fails the other workstation after three seconds instead of making
        // it wait forever.
        QSqlQuery(other.Database()).exec(QStringLiteral("SET lock_timeout = '3s'"));
        EXPECT_EQ(other.NextId(QStringLiteral("ELEVE")), 43);
        EXPECT_TRUE(m_dialogs.calls().isEmpty());
    }
    dm.Rollback();
    // PostgreSQL: the key was taken outside the save, a gap is left; SQLite:
    // it went back with the save.
    EXPECT_EQ(counter(QStringLiteral("ELEVE")), GetParam() == DatabaseBackend::PostgreSQL ? 43 : 41);
}

TEST_P(DataModuleOnBackend, ADatabaseBeingCreatedTakesItsFirstKeysInItsOwnTransaction)
{
    TDataModule1& dm = dataModule();
    dm.BeginTransaction();
    exec(QStringLiteral(
        "CREATE TABLE COUNTERS (TABLE_NAME VARCHAR(50) NOT NULL PRIMARY KEY, VALEUR INTEGER NOT NULL)"));
    exec(QStringLiteral("INSERT INTO COUNTERS VALUES ('UTILISATEUR', 0)"));
    // The counter is read inside the transaction that created it, so the table not yet committed
    // is visible: 0 gives 1; a missing counter throws instead of showing a message.
    EXPECT_EQ(dm.NextIdInTransaction(QStringLiteral("UTILISATEUR")), 1);
    EXPECT_THROW(dm.NextIdInTransaction(QStringLiteral("ABSENT")), EDatabaseError);
    dm.Commit();
    EXPECT_EQ(counter(QStringLiteral("UTILISATEUR")), 1);
}

// Two workstations saving at once, each taking keys of two counters in the
// opposite order of the other while its save is open: run as two processes
// of this test program (the worker below), on one database.
namespace TwoProcesses {
// Each worker makes 30 saves, each taking 1 key of one counter and a block of 3 of the other.
constexpr int Saves = 30;
constexpr int Block = 3;
// Filter passed to the child process so that it runs only the worker test.
const char* const WorkerFilter = "--gtest_filter=DISABLED_NextIdWorker.*";

// The parent tells the worker its target through environment variables: a SQLite path, or a
// PostgreSQL database name on the admin target.
ConnectionTarget TargetFromEnvironment()
{
    ConnectionTarget target;
    if (qEnvironmentVariable("ORVO_IDS_BACKEND") == QLatin1String("sqlite")) {
        target.sqlitePath = qEnvironmentVariable("ORVO_IDS_PATH");
        return target;
    }
    target = ScopedTestDatabase::postgresAdminTarget(qEnvironmentVariable("ORVO_IDS_DATABASE"));
    return target;
}
}  // namespace TwoProcesses

// The DISABLED_ prefix keeps the worker out of ordinary runs; the parent turns it on with
// --gtest_also_run_disabled_tests.
TEST(DISABLED_NextIdWorker, SavesTakingKeysOfTwoCounters)
{
    const QString worker = qEnvironmentVariable("ORVO_IDS_WORKER");
    // Run by hand, without ORVO_IDS_WORKER, the worker only skips.
    if (worker.isEmpty())
        GTEST_SKIP() << "run by TwoProcessesTakingKeysInTheirSaves";
    // Worker 0 takes A then B, worker 1 B then A: the opposite order is what could deadlock the
    // two saves.
    const QString first = worker == QLatin1String("0") ? QStringLiteral("A") : QStringLiteral("B");
    const QString second = worker == QLatin1String("0") ? QStringLiteral("B") : QStringLiteral("A");
    MemorySettings settings;
    ScriptedDialogs dialogs;
    TDataModule1 dm(settings);
    dm.Connect(TwoProcesses::TargetFromEnvironment());
    const QString insert = QStringLiteral("INSERT INTO T_KEY (COUNTER, KEY_VALUE, WORKER) VALUES (?, ?, ?)");
    for (int save = 0; save < TwoProcesses::Saves; ++save) {
        dm.BeginTransaction();
        const int key = dm.NextId(first);
        // T_KEY's primary key (COUNTER, KEY_VALUE) refuses a key given twice, which would fail
        // this worker.
        TQueryInternal(dm).Run(insert, {first, key, worker});
        // The save goes on while the other process takes its keys.
        QThread::msleep(5);
        // The block's keys are block, block+1 and block+2, each stored as a row.
        const int block = dm.NextIds(second, TwoProcesses::Block);
        for (int i = 0; i < TwoProcesses::Block; ++i)
            TQueryInternal(dm).Run(insert, {second, block + i, worker});
        dm.Commit();
    }
    // Any counter failure would have shown a dialog, so none may have been shown.
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

TEST_P(DataModuleOnBackend, TwoProcessesTakingKeysInTheirSavesGetNoDuplicateAndNoDeadlock)
{
    exec(QStringLiteral("CREATE TABLE COUNTERS (TABLE_NAME VARCHAR(50) NOT NULL PRIMARY KEY, "
                        "VALEUR INTEGER NOT NULL)"));
    // Both counters start at 41, so each one's keys should be 42 upward.
    exec(QStringLiteral("INSERT INTO COUNTERS VALUES ('A', 41), ('B', 41)"));
    exec(QStringLiteral("CREATE TABLE T_KEY (COUNTER VARCHAR(10) NOT NULL, KEY_VALUE INTEGER NOT NULL, "
                        "WORKER INTEGER NOT NULL, PRIMARY KEY (COUNTER, KEY_VALUE))"));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (GetParam() == DatabaseBackend::SQLite) {
        environment.insert(QStringLiteral("ORVO_IDS_BACKEND"), QStringLiteral("sqlite"));
        environment.insert(QStringLiteral("ORVO_IDS_PATH"), target().sqlitePath);
    } else {
        environment.insert(QStringLiteral("ORVO_IDS_BACKEND"), QStringLiteral("pg"));
        environment.insert(QStringLiteral("ORVO_IDS_DATABASE"), target().databaseName);
    }
    QProcess workers[2];
    for (int i = 0; i < 2; ++i) {
        // setProcessEnvironment stores its own copy, so changing the worker number for the second
        // process leaves the first one's as it was.
        environment.insert(QStringLiteral("ORVO_IDS_WORKER"), QString::number(i));
        workers[i].setProcessEnvironment(environment);
        // Merged output, read after the end and shown in any failure.
        workers[i].setProcessChannelMode(QProcess::MergedChannels);
        workers[i].start(QCoreApplication::applicationFilePath(),
            {QString::fromLatin1(TwoProcesses::WorkerFilter),
                QStringLiteral("--gtest_also_run_disabled_tests")});
    }
    for (QProcess& worker : workers) {
        // A deadlock would be broken by the server, failing one of them; a
        // wait that never ends shows here.
        EXPECT_TRUE(worker.waitForFinished(120000));
        const QByteArray output = worker.readAll();
        EXPECT_EQ(worker.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(worker.exitCode(), 0) << output.toStdString();
        // A skipped worker also exits with 0, so the PASSED line is what proves it really ran.
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    }

    // Every key once (the table's key refuses a duplicate), none lost: each
    // counter handed out one key and one block per save of each process.
    constexpr int perCounter = TwoProcesses::Saves * (1 + TwoProcesses::Block);
    for (const QString& name : {QStringLiteral("A"), QStringLiteral("B")}) {
        QSqlQuery q(dataModule().Database());
        q.prepare(
            QStringLiteral("SELECT COUNT(*), MIN(KEY_VALUE), MAX(KEY_VALUE) FROM T_KEY WHERE COUNTER = ?"));
        q.addBindValue(name);
        ASSERT_TRUE(q.exec() && q.next()) << q.lastError().text().toStdString();
        EXPECT_EQ(q.value(0).toInt(), perCounter) << name.toStdString();
        EXPECT_EQ(q.value(1).toInt(), 42) << name.toStdString();
        EXPECT_EQ(q.value(2).toInt(), 41 + perCounter) << name.toStdString();
        EXPECT_EQ(counter(name), 41 + perCounter) << name.toStdString();
    }
}

TEST_P(DataModuleOnBackend, RunScriptPassesOverAFailingStatementAndReportsIt)
{
    // The script fails only at the duplicate insert and carries on: "GO" and the commented-out
    // line run nothing, so T ends as {1, 2}.
    const QStringList script = {
        QStringLiteral("CREATE TABLE T (X INTEGER PRIMARY KEY);"),
        QStringLiteral("INSERT INTO T (X) VALUES (1);"),
        QStringLiteral("INSERT INTO T (X) VALUES (1);"),  // duplicate key
        QStringLiteral("GO"),
        QStringLiteral("/* INSERT INTO T (X) VALUES (5); */"),
        QStringLiteral("INSERT INTO T (X) VALUES (2);"),
    };
    // The second pass drops T and runs the same script inside a transaction; a failed statement
    // must not undo the others.
    for (bool inTransaction : {false, true}) {
        if (inTransaction) {
            exec(QStringLiteral("DROP TABLE T"));
            dataModule().BeginTransaction();
        }
        const QList<ScriptFailure> failures = dataModule().RunScript(script);
        if (inTransaction)
            dataModule().Commit();
        ASSERT_EQ(failures.size(), 1);
        // The failure gives the statement without its trailing semicolon, with a non-empty
        // message.
        EXPECT_EQ(failures.first().statement, QStringLiteral("INSERT INTO T (X) VALUES (1)"));
        EXPECT_FALSE(failures.first().message.isEmpty());
        // A duplicate key is not counted as an object that already exists.
        EXPECT_FALSE(IsAlreadyExistsFailure(failures.first()));

        QSqlQuery q(dataModule().Database());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT X FROM T ORDER BY X")));
        QList<int> values;
        while (q.next())
            values.append(q.value(0).toInt());
        EXPECT_EQ(values, (QList<int>{1, 2})) << "in transaction: " << inTransaction;
    }
}

TEST_P(DataModuleOnBackend, AlreadyExistingObjectsAreRecognised)
{
    exec(QStringLiteral("CREATE TABLE T (X INTEGER)"));
    // Existing table, existing column, and an index created twice on one line; the line is split
    // into its statements, so the second one fails alone.
    const QList<ScriptFailure> failures = dataModule().RunScript(
        {QStringLiteral("CREATE TABLE T (X INTEGER);"), QStringLiteral("ALTER TABLE T ADD COLUMN X INTEGER;"),
            QStringLiteral("CREATE INDEX IX ON T (X); CREATE INDEX IX ON T (X);")});
    // Each of the three failures is recognised as an object that already exists.
    ASSERT_EQ(failures.size(), 3);
    for (const ScriptFailure& f : failures)
        EXPECT_TRUE(IsAlreadyExistsFailure(f)) << f.message.toStdString();
}

TEST_P(DataModuleOnBackend, FillSchoolYearsListsTheYearsInOrder)
{
    exec(QStringLiteral("CREATE TABLE ETUDES (ETUDE_ID INTEGER PRIMARY KEY, ANNEE INTEGER)"));
    // The earlier contents are cleared, so an empty table gives an empty list.
    QStringList years{QStringLiteral("stale")};
    dataModule().FillSchoolYears(years);
    EXPECT_TRUE(years.isEmpty());

    exec(QStringLiteral("INSERT INTO ETUDES VALUES (1, 2012), (2, 2010), (3, 2012), (4, 2011)"));
    // Four rows give three distinct years, in ascending order.
    dataModule().FillSchoolYears(years);
    EXPECT_EQ(years, (QStringList{QStringLiteral("2010"), QStringLiteral("2011"), QStringLiteral("2012")}));
}

TEST_P(DataModuleOnBackend, NestedTransactionsCommitOnlyAtTheOutermost)
{
    exec(QStringLiteral("CREATE TABLE T (X INTEGER)"));
    TDataModule1& dm = dataModule();
    dm.BeginTransaction();
    dm.BeginTransaction();
    exec(QStringLiteral("INSERT INTO T VALUES (1)"));
    dm.Rollback();  // the inner part failed: the whole is undone
    EXPECT_TRUE(dm.InTransaction());
    // Commit after a rolled-back inner level throws and ends the transaction; nothing was stored.
    EXPECT_THROW(dm.Commit(), EDatabaseError);
    EXPECT_FALSE(dm.InTransaction());

    QSqlQuery q(dm.Database());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM T")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
}

// Parts of one transaction: a failed part goes alone, with its own undo;
// a kept part counts as stored at once; the transaction commits the rest.
TEST_P(DataModuleOnBackend, ASavepointTakesBackItsPartAloneAndTheTransactionKeepsTheRest)
{
    createCounters();
    exec(QStringLiteral("CREATE TABLE T (X INTEGER)"));
    TDataModule1& dm = dataModule();
    QStringList ran;
    const auto insert = [this](int x) { exec(QStringLiteral("INSERT INTO T VALUES (%1)").arg(x)); };
    // Reserving keys needs an open transaction.
    EXPECT_THROW(dm.ReserveIds(QStringLiteral("ELEVE"), 2), std::logic_error);
    dm.BeginTransaction();
    // Reserving 3 moves ELEVE from 41 to 44 at once; keys 42 to 44 are kept for this transaction's
    // NextId calls.
    dm.ReserveIds(QStringLiteral("ELEVE"), 3);
    EXPECT_EQ(counter(QStringLiteral("ELEVE")), 44);

    dm.BeginSavepoint();
    insert(1);
    // NextId takes the first reserved key, 42.
    EXPECT_EQ(dm.NextId(QStringLiteral("ELEVE")), 42);
    dm.OnCommit([&ran] { ran.append(QStringLiteral("kept")); });
    dm.OnRollback([&ran] { ran.append(QStringLiteral("kept undone")); });
    // Releasing the savepoint runs its commit handler at once and drops its rollback handler.
    dm.ReleaseSavepoint();
    EXPECT_EQ(ran, QStringList{QStringLiteral("kept")});

    dm.BeginSavepoint();
    // A transaction begun inside the savepoint nests in it, so its Rollback marks the part as
    // failed without ending the outer transaction.
    dm.BeginTransaction();
    insert(2);
    // The second reserved key, 43, is used by the part undone below and is not given again.
    EXPECT_EQ(dm.NextId(QStringLiteral("ELEVE")), 43);
    dm.OnCommit([&ran] { ran.append(QStringLiteral("failed stored")); });
    dm.OnRollback([&ran] { ran.append(QStringLiteral("failed undone 1")); });
    dm.OnRollback([&ran] { ran.append(QStringLiteral("failed undone 2")); });
    dm.Rollback();  // the part's own failure
    // Taking the savepoint back undoes insert 2 and runs the part's rollback handlers from the
    // last registered to the first; its commit handler never runs.
    dm.RollbackSavepoint();
    EXPECT_EQ(ran,
        (QStringList{
            QStringLiteral("kept"), QStringLiteral("failed undone 2"), QStringLiteral("failed undone 1")}));
    EXPECT_TRUE(dm.InTransaction());
    // The last reserved key, then a block of its own.
    EXPECT_EQ(dm.NextIds(QStringLiteral("ELEVE"), 1), 44);
    EXPECT_EQ(dm.NextIds(QStringLiteral("ELEVE"), 2), 45);
    ASSERT_NO_THROW(dm.Commit());
    QSqlQuery sum(dm.Database());
    ASSERT_TRUE(sum.exec(QStringLiteral("SELECT SUM(X) FROM T")) && sum.next());
    // Only the kept part's insert, 1, was committed.
    EXPECT_EQ(sum.value(0).toInt(), 1);
    // The commit runs no handler again: they already ran when their parts ended.
    EXPECT_EQ(ran.size(), 3);
    EXPECT_TRUE(m_dialogs.calls().isEmpty());

    // Keys reserved inside a part taken back are never given twice: on
    // SQLite the counter went back with the part, and so did the
    // reservation; on PostgreSQL the counter kept them, and they are given.
    dm.BeginTransaction();
    dm.BeginSavepoint();
    dm.ReserveIds(QStringLiteral("ELEVE"), 5);
    dm.RollbackSavepoint();
    // SQLite: the counter went back to 46, so 47 comes from the counter. PostgreSQL: the counter
    // kept 47 to 51 reserved, and 47 is the first of them.
    EXPECT_EQ(dm.NextId(QStringLiteral("ELEVE")), 47);
    dm.Commit();
    // The reservation ends with its transaction: the rest is a gap.
    EXPECT_EQ(dm.NextId(QStringLiteral("ELEVE")), GetParam() == DatabaseBackend::SQLite ? 48 : 52);
}

// A kept statement run with its values stores what the driver's own exec
// stores, value kind by value kind, and fails with the driver's error.
TEST_P(DataModuleOnBackend, AKeptStatementStoresAndFailsAsTheDriversExec)
{
    // On SQLite the comparison includes typeof(V); on PostgreSQL it includes whether V is NULL.
    const bool sqlite = GetParam() == DatabaseBackend::SQLite;
    // SQLite keeps each value's own kind in a column declared without one;
    // PostgreSQL's values all go through the driver.
    exec(sqlite ? QStringLiteral("CREATE TABLE T (K INTEGER PRIMARY KEY, V)")
                : QStringLiteral("CREATE TABLE T (K INTEGER PRIMARY KEY, V TEXT)"));
    TDataModule1& dm = dataModule();
    const QString insert = QStringLiteral("INSERT INTO T (K, V) VALUES (?, ?)");
    // On SQLite, every kind of value: nulls typed and untyped, empty and accented texts, leading
    // zeros, an emoji and a tab, a long text, integers of several sizes, a bool, a double, byte
    // arrays, a date, a date-time, a time and the largest unsigned 64-bit value.
    const QList<QVariant> values = sqlite
        ? QList<QVariant>{QVariant(), QVariant(QMetaType::fromType<QString>()), QString(), QStringLiteral(""),
            QStringLiteral("Liège"), QStringLiteral("0042"), QStringLiteral("\U0001F600 école\tcôté"),
            QString(2000, u'é'), QVariant(7), QVariant(true), QVariant(-3LL), QVariant(4000000000U),
            QVariant(2.5), QByteArray("\x01\x02", 2), QByteArray(), QVariant(QDate(2001, 2, 3)),
            QVariant(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6))), QVariant(QTime(7, 8, 9)),
            QVariant(18446744073709551615ULL)}
        : QList<QVariant>{QVariant(), QStringLiteral("Liège")};
    QSqlError error;
    // Each value is stored twice: by the kept statement under key 2i, and by the driver's own
    // prepare and exec under 2i + 1.
    for (int i = 0; i < values.size(); ++i) {
        QSqlQuery* kept = dm.KeptStatement(insert, error);
        ASSERT_NE(kept, nullptr) << SqlErrorText(error).toStdString();
        ASSERT_TRUE(dm.ExecKept(*kept, {2 * i, values.at(i)}, error))
            << i << SqlErrorText(error).toStdString();
        // finish releases the kept statement's results, so the next loop can run it again.
        kept->finish();
        QSqlQuery own(dm.Database());
        ASSERT_TRUE(own.prepare(insert));
        own.addBindValue(2 * i + 1);
        own.addBindValue(values.at(i));
        ASSERT_TRUE(own.exec()) << i << SqlErrorText(own.lastError()).toStdString();
    }
    QSqlQuery read(dm.Database());
    ASSERT_TRUE(read.exec(sqlite ? QStringLiteral("SELECT K, V, typeof(V) FROM T ORDER BY K")
                                 : QStringLiteral("SELECT K, V, V IS NULL FROM T ORDER BY K")));
    qsizetype pairs = 0;
    // Rows come in pairs ordered by key, kept first and the driver's own second; both value and
    // kind must be equal.
    while (read.next()) {
        const QVariant keptValue = read.value(1);
        const QVariant keptKind = read.value(2);
        ASSERT_TRUE(read.next());
        EXPECT_EQ(read.value(0).toInt(), 2 * pairs + 1);
        EXPECT_EQ(keptValue, read.value(1)) << "value " << pairs;
        EXPECT_EQ(keptKind, read.value(2)) << "value " << pairs;
        ++pairs;
    }
    EXPECT_EQ(pairs, values.size());

    // A key given twice: the driver's error, whichever way it ran.
    QSqlQuery* kept = dm.KeptStatement(insert, error);
    ASSERT_NE(kept, nullptr);
    // Key 0 is already there, so both ways must fail, and the kept statement's error must match
    // the driver's field by field.
    ASSERT_FALSE(dm.ExecKept(*kept, {0, QStringLiteral("again")}, error));
    kept->finish();
    QSqlQuery own(dm.Database());
    ASSERT_TRUE(own.prepare(insert));
    own.addBindValue(0);
    own.addBindValue(QStringLiteral("again"));
    ASSERT_FALSE(own.exec());
    EXPECT_EQ(error.type(), own.lastError().type());
    EXPECT_EQ(error.nativeErrorCode(), own.lastError().nativeErrorCode());
    EXPECT_EQ(error.databaseText(), own.lastError().databaseText());
    EXPECT_EQ(error.driverText(), own.lastError().driverText());
    // IsKeyRefusal recognises the error a duplicate key gives.
    EXPECT_TRUE(IsKeyRefusal(error));
    // The statement runs again after its failure.
    EXPECT_TRUE(dm.ExecKept(*kept, {1000, QStringLiteral("after")}, error));
    kept->finish();
    // A script may change the tables: the same text is prepared again, the
    // statement kept before it is gone.
    ASSERT_TRUE(dm.RunScript({QStringLiteral("CREATE TABLE U (X INTEGER);")}).isEmpty());
    QSqlQuery* again = dm.KeptStatement(insert, error);
    ASSERT_NE(again, nullptr);
    // The statement prepared again after the script still runs.
    EXPECT_TRUE(dm.ExecKept(*again, {1001, QStringLiteral("after a script")}, error));
    again->finish();
}

TEST_P(DataModuleOnBackend, ServerMachineOfALocalDatabaseIsThisWorkstation)
{
    // The test database runs on this workstation, so the server's machine name and the host name
    // are both this host's name.
    EXPECT_EQ(dataModule().GetServerMachineName(), QSysInfo::machineHostName());
    EXPECT_EQ(dataModule().GetHostName(), QSysInfo::machineHostName());
}

// Runs each DataModuleOnBackend test once per database backend.
ORVO_INSTANTIATE_BACKENDS(DataModuleOnBackend);

}  // namespace

}  // namespace DataModuleTestFile
