// A PostgreSQL server named by a settings file written by hand, and the SSL
// mode of the settings: the test cluster, reached over TCP as a workstation
// reaches a server.
#include "LocalSocketTcpProxy.h"
#include "MemorySettings.h"
#include "TestDatabase.h"
#include "core/DataModule.h"
#include "core/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

namespace PostgresSettingsTestFile {

using namespace Qt::StringLiterals;

namespace {

// Checks, without a server, which SSL modes ConnectionTarget accepts, whether they demand
// encryption, and the connection options they produce.
TEST(PostgresOptions, CarryTheSslSettings)
{
    const struct {
        QString mode;
        QString rootCert;
        QString options;  // empty: refused
        bool requiresSsl;
    } cases[] = {
        {u"prefer"_s, {}, u"connect_timeout=10;sslmode=prefer"_s, false},
        {{}, {}, u"connect_timeout=10;sslmode=prefer"_s, false},
        {u"disable"_s, {}, u"connect_timeout=10;sslmode=disable"_s, false},
        {u"allow"_s, {}, u"connect_timeout=10;sslmode=allow"_s, false},
        {u"require"_s, {}, u"connect_timeout=10;sslmode=require"_s, true},
        {u"verify-ca"_s, {}, u"connect_timeout=10;sslmode=verify-ca"_s, true},
        {u" Verify-Full "_s, u"/etc/orvo/l'école\\racine.crt"_s,
            u"connect_timeout=10;sslmode=verify-full;sslrootcert='/etc/orvo/l\\'école\\\\racine.crt'"_s,
            true},
        {u"verify-full"_s, u"/etc/orvo/a;b.crt"_s, {}, true},
        {u"maybe"_s, {}, {}, false},
        // Another option never rides in with the mode.
        {u"disable host=ailleurs"_s, {}, {}, false},
    };
    for (const auto& c : cases) {
        ConnectionTarget target;
        target.backend = DatabaseBackend::PostgreSQL;
        target.sslMode = c.mode;
        target.sslRootCert = c.rootCert;
        // Checked before the options, so even a refused row must report its flag: "maybe" gives
        // false, and verify-full with a refused certificate gives true.
        EXPECT_EQ(target.requiresSsl(), c.requiresSsl) << c.mode.toStdString();
        try {
            // A refused row that does not throw fails here, because its expected options are
            // empty.
            EXPECT_EQ(target.postgresConnectOptions(), c.options) << c.mode.toStdString();
        } catch (const EConnectionFailed& e) {
            EXPECT_TRUE(c.options.isEmpty()) << c.mode.toStdString() << ": " << e.what();
            // The message must quote the certificate when one is set, otherwise the trimmed mode;
            // for "disable host=ailleurs" that is the whole text.
            EXPECT_TRUE(e.message().contains(c.rootCert.isEmpty() ? c.mode.trimmed() : c.rootCert))
                << e.what();
        }
    }
}

class PostgresSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORVO_REQUIRE_POSTGRES();
        // The host of the admin target is the directory of the cluster's Unix socket. The proxy
        // listens on a TCP port and forwards to the socket file .s.PGSQL.<port> in that directory,
        // so the data module reaches the cluster over TCP.
        const ConnectionTarget cluster = ScopedTestDatabase::postgresAdminTarget();
        proxy = std::make_unique<LocalSocketTcpProxy>(
            QDir(cluster.host).filePath(u".s.PGSQL.%1"_s.arg(cluster.port)));
        // Port 0 means the proxy is not listening; this fatal failure ends SetUp and gtest then
        // skips the test body.
        ASSERT_NE(proxy->port(), 0);
    }

    // The workstation's file, as docs/database.md shows it.
    QSettingsStore settingsFile(const QByteArray& text)
    {
        // The file lives under the temporary directory, so each test starts from an empty tree.
        const QString path = dir.filePath(u"etc/Tervolan/ORVO2.conf"_s);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        // Only the .conf is written here; the other three paths are handed to the store but never
        // created.
        return QSettingsStore({path, dir.filePath(u"etc/Tervolan/ORVO2.ini"_s)},
            {dir.filePath(u"home/Tervolan/ORVO2.conf"_s), dir.filePath(u"home/Tervolan/ORVO2.ini"_s)});
    }

    QByteArray serveur() const { return "127.0.0.1:" + QByteArray::number(proxy->port()); }

    QTemporaryDir dir;
    // Declared after dir, so the proxy is destroyed first; QTemporaryDir removes its tree when it
    // is destroyed.
    std::unique_ptr<LocalSocketTcpProxy> proxy;
};

// Runs one statement as the cluster's superuser.
void adminExec(const QString& sql)
{
    // A failing statement is recorded but does not stop the test.
    EXPECT_NO_THROW(ScopedTestDatabase::AdminQuery(sql));
}

TEST_F(PostgresSettings, TheServerOfAFileWrittenByHandConnectsWithItsSslMode)
{
    // The school's database, as docs/database.md has it created on the
    // server; no other test uses this name.
    adminExec(u"DROP DATABASE IF EXISTS \"ORVO\" WITH (FORCE)"_s);
    // Dropping first clears a database that an interrupted run left behind, since the final drop
    // is skipped whenever an assertion in the loop ends the test.
    adminExec(u"CREATE DATABASE \"ORVO\" OWNER lusmrspxv"_s);
    // Only modes that need no encryption are expected to connect to a cluster without a
    // certificate; allow and prefer must settle on an unencrypted session.
    for (const char* mode : {"disable", "allow", "prefer"}) {
        QSettingsStore settings = settingsFile("[General]\n"
                                               "Serveur="
            + serveur()
            + "\n"
              "DatabaseUser=lusmrspxv\n"
              "DatabasePassword=Qm840317\n"
              "DatabaseSslMode="
            + mode + "\n");
        TDataModule1 dm(settings);
        ASSERT_NO_THROW(dm.ConnectToServer()) << mode;
        EXPECT_EQ(dm.Target().host, u"127.0.0.1"_s);
        // The mode is kept as the file spells it.
        EXPECT_EQ(dm.Target().sslMode, QString::fromLatin1(mode));
        QSqlQuery query(dm.Database());
        ASSERT_TRUE(query.exec(u"SELECT current_database(), current_user"_s) && query.next());
        // The file names no database, yet the session must land in the one created above, under
        // the file's account.
        EXPECT_EQ(query.value(0).toString(), u"ORVO"_s);
        EXPECT_EQ(query.value(1).toString(), u"lusmrspxv"_s);
    }
    adminExec(u"DROP DATABASE \"ORVO\" WITH (FORCE)"_s);
}

TEST_F(PostgresSettings, AnSslModeTheServerRefusesSaysSoInFrench)
{
    // The test cluster has no certificate: it cannot encrypt.
    for (const char* mode : {"require", "verify-ca", "verify-full"}) {
        QSettingsStore settings
            = settingsFile("[General]\nServeur=" + serveur() + "\nDatabaseSslMode=" + mode + "\n");
        TDataModule1 dm(settings);
        try {
            dm.ConnectToServer();
            // Reached only if the connection succeeded against a cluster that cannot encrypt.
            ADD_FAILURE() << mode << ": connected without encryption";
        } catch (const EConnectionFailed& e) {
            const QString message = e.message();
            EXPECT_TRUE(message.startsWith(u"La connexion chiffrée au serveur « 127.0.0.1:"_s)) << e.what();
            EXPECT_TRUE(message.contains(u"(mode SSL « %1 »)"_s.arg(QString::fromLatin1(mode)))) << e.what();
            // This file names no account, yet the message must still not carry the account name
            // used by the other test.
            EXPECT_FALSE(message.contains(u"lusmrspxv"_s)) << "the account was shown: " << e.what();
        }
        // A refused connection leaves the module disconnected.
        EXPECT_FALSE(dm.IsConnected()) << mode;
    }

    QSettingsStore settings
        = settingsFile("[General]\nServeur=" + serveur() + "\nDatabaseSslMode=toujours\n");
    TDataModule1 dm(settings);
    try {
        dm.ConnectToServer();
        ADD_FAILURE() << "an unknown SSL mode was accepted";
    } catch (const EConnectionFailed& e) {
        // An unknown mode is refused with its text quoted in the message.
        EXPECT_TRUE(e.message().contains(u"Le mode SSL « toujours »"_s)) << e.what();
    }
}

}  // namespace

}  // namespace PostgresSettingsTestFile
