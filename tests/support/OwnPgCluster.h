#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// Sets an environment variable for the life of the object (the tests'
// database helpers read the cluster's address from it).
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(const char* name, const QString& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value.toLocal8Bit());
    }
    ~ScopedEnvironmentVariable()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// A throwaway PostgreSQL cluster of one test, driven by the tests' cluster
// script (ORVO_PG_CLUSTER_SCRIPT): the shared cluster serves other tests
// meanwhile, whatever this one does to its server. Once started, the tests'
// database helpers connect to it for as long as it lives.
class OwnPgCluster {
public:
    OwnPgCluster()
    {
        // The server's account must reach its folder.
        QFile::setPermissions(m_parent.path(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                | QFile::ReadOther | QFile::ExeOther);
        m_started = run(QStringLiteral("start"));
        if (m_started) {
            m_host.emplace("ORVO_TEST_PGHOST", folder());
            m_port.emplace("ORVO_TEST_PGPORT", QStringLiteral("5432"));
            m_user.emplace("ORVO_TEST_PGUSER", QStringLiteral("orvo_test"));
        }
    }
    ~OwnPgCluster() { run(QStringLiteral("stop")); }
    OwnPgCluster(const OwnPgCluster&) = delete;
    OwnPgCluster& operator=(const OwnPgCluster&) = delete;

    bool started() const { return m_started; }
    QString folder() const { return m_parent.filePath(QStringLiteral("cluster")); }
    // Stops the server at once, as a crash or "pg_ctl stop -m immediate".
    bool halt() { return run(QStringLiteral("halt")); }
    // Starts it again (stopping it first when it runs).
    bool restart() { return run(QStringLiteral("restart")); }
    const QString& output() const { return m_output; }

private:
    bool run(const QString& action)
    {
        QProcess script;
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(QStringLiteral(ORVO_PG_CLUSTER_SCRIPT), {action, folder()});
        const bool done = script.waitForFinished(120000) && script.exitStatus() == QProcess::NormalExit
            && script.exitCode() == 0;
        m_output = QString::fromLocal8Bit(script.readAll());
        return done;
    }

    QTemporaryDir m_parent;
    QString m_output;
    bool m_started = false;
    std::optional<ScopedEnvironmentVariable> m_host;
    std::optional<ScopedEnvironmentVariable> m_port;
    std::optional<ScopedEnvironmentVariable> m_user;
};
