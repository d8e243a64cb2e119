/*
 * Builds and caches template school databases per language: an SQLite file and a PostgreSQL
 * database, both named after a hash of the schema and upgrade scripts, so a change to either
 * script gives a new template. Build runs the schema, stores the language as parameter 16 and then
 * runs the upgrade. SqliteFile builds under a process-specific name and renames the file only once
 * it is complete. PostgresDatabase checks a per-process list, then a marker file in the template
 * folder, and builds only while TemplateLock holds a cluster-wide lock, also building under a
 * temporary name before a rename. A static mutex in each function serialises threads of one
 * process.
 */
#include "SchoolTemplates.h"

#include "MemorySettings.h"
#include "TestDatabase.h"
#include "core/DataModule.h"
#include "core/DatabaseCreator.h"
#include "core/SqlScript.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>

namespace SchoolTemplates {

namespace {
const QString schemaScript = QStringLiteral(":/sql/schema.sql");
const QString upgradeScript = QStringLiteral(":/sql/upgrade.sql");

QString ShortHash(const QByteArray& data)
{
    // Keeps the first 12 hex characters of the SHA-1, that is 48 bits.
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex().left(12));
}

// A hash of both scripts: a template is only ever used with the scripts it
// was built from.
QString ScriptsKey()
{
    // Computed once per process. If a script is missing the initialiser throws, and C++ then
    // retries the initialisation on the next call.
    static const QString key = [] {
        QByteArray scripts;
        for (const QString& resource : {schemaScript, upgradeScript}) {
            QFile file(resource);
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error("missing script " + resource.toStdString());
            scripts += file.readAll();
        }
        return ShortHash(scripts);
    }();
    return key;
}

QString TemplateFolder()
{
    // A shared folder lets several processes reuse one set of templates; without it, a
    // QTemporaryDir of this process is used and is removed when the process exits.
    const QString shared = qEnvironmentVariable("ORVO_TEST_TEMPLATE_DIR");
    if (!shared.isEmpty()) {
        QDir().mkpath(shared);
        return shared;
    }
    static QTemporaryDir own;
    return own.path();
}

// Failures that IsAlreadyExistsFailure accepts are ignored; any other throws with the resource
// name and the first such message.
void RunOrThrow(TDataModule1& dataModule, const QString& resource)
{
    const QList<ScriptFailure> failures = dataModule.RunScript(DatabaseCreator::ScriptLines(resource));
    for (const ScriptFailure& failure : failures) {
        if (!IsAlreadyExistsFailure(failure))
            throw std::runtime_error((resource + QLatin1String(": ") + failure.message).toStdString());
    }
}

// A connection of the cluster's superuser that holds a session lock while
// one process builds a template, so that two never build the same one.
class TemplateLock {
public:
    TemplateLock()
    {
        // Opens a named admin connection and blocks in pg_advisory_lock until no other session
        // holds the lock. The error text is read before release removes the connection.
        QSqlDatabase db = ScopedTestDatabase::OpenAdminConnection(m_name);
        if (!db.isOpen() || !QSqlQuery(db).exec(QStringLiteral("SELECT pg_advisory_lock(2611)"))) {
            const QString error = db.lastError().text();
            release();
            throw std::runtime_error("template lock: " + error.toStdString());
        }
    }
    ~TemplateLock() { release(); }
    TemplateLock(const TemplateLock&) = delete;
    TemplateLock& operator=(const TemplateLock&) = delete;

private:
    // database(m_name, false) fetches the connection without reopening it before it is closed.
    void release()
    {
        if (QSqlDatabase::contains(m_name)) {
            // Closing the session releases its lock.
            QSqlDatabase::database(m_name, false).close();
            QSqlDatabase::removeDatabase(m_name);
        }
    }

    // A fixed connection name allows one TemplateLock per process at a time, which the mutex in
    // PostgresDatabase ensures.
    const QString m_name = QStringLiteral("orvo-test-template-lock");
};
}  // namespace

void Build(TDataModule1& dataModule, const QString& langue)
{
    // Order matters: parameter 16 is written between the schema and the upgrade scripts, and a
    // failed insert throws like a script error.
    RunOrThrow(dataModule, schemaScript);
    QSqlQuery query(dataModule.Database());
    query.prepare(QStringLiteral("INSERT INTO PARAMETRE (PARAMETRE_ID, VALEUR) VALUES (16, ?)"));
    query.addBindValue(langue);
    if (!query.exec())
        throw std::runtime_error("PARAMETRE 16: " + query.lastError().text().toStdString());
    RunOrThrow(dataModule, upgradeScript);
}

QString SqliteFile(const QString& langue)
{
    // Serialises threads of this process; other processes are kept apart by the rename below.
    static QMutex mutex;
    const QMutexLocker locker(&mutex);
    // For example school-F-<12 hex>.sqlite; an existing file is taken as complete, because only
    // whole files get this name.
    const QString path
        = QDir(TemplateFolder()).filePath(QStringLiteral("school-%1-%2.sqlite").arg(langue, ScriptsKey()));
    if (QFileInfo::exists(path))
        return path;
    // Built under a name of this process, then renamed in one step: another
    // process either finds no template or a complete one.
    const QString building = path + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
    // Removes what an earlier run with the same pid may have left.
    QFile::remove(building);
    {
        MemorySettings settings;
        TDataModule1 dataModule(settings);
        ConnectionTarget target;
        target.backend = DatabaseBackend::SQLite;
        target.sqlitePath = building;
        dataModule.Connect(target, true);
        try {
            Build(dataModule, langue);
        } catch (...) {
            dataModule.Disconnect();
            QFile::remove(building);
            throw;
        }
        // Disconnects before the rename so the database file is closed when it is moved.
        dataModule.Disconnect();
    }
    if (std::rename(QFile::encodeName(building).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(building);
        throw std::runtime_error("cannot store the template " + path.toStdString());
    }
    return path;
}

QString PostgresDatabase(const QString& langue)
{
    static QMutex mutex;
    static QStringList ready;
    const QMutexLocker locker(&mutex);
    // The language is lowercased because the name appears unquoted in CREATE and ALTER, which
    // PostgreSQL folds to lower case, while pg_database is searched with the exact string.
    const QString name = QStringLiteral("orvo_tpl_%1_%2").arg(langue.toLower(), ScriptsKey());
    // A test may start a cluster of its own: what is known is known of one
    // cluster.
    const ConnectionTarget admin = ScopedTestDatabase::postgresAdminTarget();
    // The cluster is keyed by a hash of host:port, so the caches below never mix up two clusters.
    const QString cluster = ShortHash((admin.host + u':' + QString::number(admin.port)).toUtf8());
    const QString known = name + u'@' + cluster;
    if (ready.contains(known))
        return name;
    // Once a template is on the cluster, a file of the run says so, and the
    // next processes take it without asking the cluster.
    const QString marker
        = QDir(TemplateFolder()).filePath(name + u'-' + cluster + QStringLiteral(".on-cluster"));
    if (QFileInfo::exists(marker)) {
        ready.append(known);
        return name;
    }

    // The lock is held to the end of the function, marker write included; the check below runs
    // again under it because another process may have just built the template.
    const TemplateLock lock;
    const QVariantList found = ScopedTestDatabase::AdminQuery(
        QStringLiteral("SELECT datname FROM pg_database WHERE datname = ?"), {name});
    if (found.isEmpty()) {
        // Builds under a _new name, dropping any leftover first, and renames it only when
        // complete, so the final name never refers to a half-built database.
        const QString building = name + QStringLiteral("_new");
        ScopedTestDatabase::AdminQuery(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(building));
        ScopedTestDatabase::AdminQuery(QStringLiteral("CREATE DATABASE %1").arg(building));
        {
            MemorySettings settings;
            TDataModule1 dataModule(settings);
            dataModule.Connect(ScopedTestDatabase::postgresAdminTarget(building));
            try {
                Build(dataModule, langue);
            } catch (...) {
                dataModule.Disconnect();
                ScopedTestDatabase::AdminQuery(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(building));
                throw;
            }
            dataModule.Disconnect();
        }
        ScopedTestDatabase::AdminQuery(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, name));
    }
    // An empty marker file; if it cannot be created, the name is still returned and later
    // processes check the cluster again.
    QFile file(marker);
    if (file.open(QIODevice::WriteOnly))
        file.close();
    ready.append(known);
    return name;
}

}  // namespace SchoolTemplates
