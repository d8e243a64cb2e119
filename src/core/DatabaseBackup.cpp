#include "core/DatabaseBackup.h"

#include "core/DataModule.h"
#include "core/FrenchCollation.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
// Numbers the backups' own SQLite connections and pg_dump sessions.
QAtomicInt backupNumbers;

BackupOutcome failed(const QString& message, const QString& detail = {})
{
    return {false, message, detail};
}

// How long pg_dump is given to end once asked to.
constexpr int kKillAfterMilliseconds = 5000;

const QString kFailed = QStringLiteral("La sauvegarde de la base de données a échoué : %1");

// The major version of "pg_dump (PostgreSQL) 15.8 (Debian 15.8-0+deb12u1)".
int majorOfVersionText(const QString& text)
{
    static const QRegularExpression version(QStringLiteral("\\)\\s*(\\d+)"));
    const QRegularExpressionMatch match = version.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// Whether both names lead to one file, whatever the path that names it (a
// link, a relative path, a hard link): the same device and inode.
bool IsSameFile(const QString& first, const QString& second)
{
    struct stat one { };
    struct stat other { };
    return ::stat(QFile::encodeName(first).constData(), &one) == 0
        && ::stat(QFile::encodeName(second).constData(), &other) == 0 && one.st_dev == other.st_dev
        && one.st_ino == other.st_ino;
}
}  // namespace

TDatabaseBackup::TDatabaseBackup(TDataModule1& dataModule, const QString& pgDump, QObject* parent)
    : QObject(parent)
    , m_dataModule(dataModule)
    , m_pgDump(pgDump)
{
    connect(&m_dump, &QProcess::finished, this, &TDatabaseBackup::dumpEnded);
}

TDatabaseBackup::~TDatabaseBackup()
{
    // Freed while pg_dump runs (the program ends): the dump ends with it,
    // unheard; the temporary file goes with its object.
    disconnect(&m_dump, nullptr, this, nullptr);
    if (Running()) {
        m_dump.kill();
        m_dump.waitForFinished();
        endServerSession();
    }
}

void TDatabaseBackup::Start(const QString& target)
{
    m_target = target;
    // Renamed over the open database, the backup would leave the program
    // writing to a file that is gone: refused before anything is written.
    if (m_dataModule.Backend() == DatabaseBackend::SQLite
        && IsSameFile(target, m_dataModule.Target().sqlitePath)) {
        finish(failed(kFailed.arg(QStringLiteral("le fichier « %1 » est la base de données en cours "
                                                 "d'utilisation. Choisissez un autre fichier.")
                                      .arg(QDir::toNativeSeparators(target)))));
        return;
    }
    const QFileInfo info(target);
    // Reserves a name beside the target: the backup is written there and
    // renamed over the target once complete. The name is short whatever the
    // target's: a file name has at most 255 bytes.
    m_temporary
        = std::make_unique<QTemporaryFile>(info.absoluteDir().filePath(QStringLiteral(".orvo.XXXXXX")));
    if (!m_temporary->open()) {
        finish(failed(kFailed.arg(QStringLiteral("le dossier « %1 » n'accepte pas de nouveau fichier.")
                                      .arg(QDir::toNativeSeparators(info.absolutePath()))),
            m_temporary->errorString()));
        return;
    }
    m_temporary->close();
    if (m_dataModule.Backend() == DatabaseBackend::SQLite) {
        finish(backupSqlite());
        return;
    }
    BackupOutcome outcome;
    if (!startPgDump(outcome))
        finish(outcome);
}

bool TDatabaseBackup::Running() const
{
    return m_dump.state() != QProcess::NotRunning;
}

void TDatabaseBackup::Cancel()
{
    if (!Running())
        return;
    m_cancelled = true;
    // pg_dump ends on SIGTERM once it has sent the server a cancel request.
    m_dump.terminate();
    QTimer::singleShot(kKillAfterMilliseconds, &m_dump, [this] {
        if (Running())
            m_dump.kill();
    });
}

void TDatabaseBackup::finish(BackupOutcome outcome)
{
    // rename() replaces the target in one step: a reader sees the former
    // backup or the new one, never a part.
    if (outcome.done) {
        if (std::rename(QFile::encodeName(m_temporary->fileName()).constData(),
                QFile::encodeName(m_target).constData())
            == 0) {
            m_temporary->setAutoRemove(false);
            outcome.message = QStringLiteral("La sauvegarde de la base de données est terminée : %1")
                                  .arg(QDir::toNativeSeparators(m_target));
        } else {
            const int error = errno;
            outcome = failed(kFailed.arg(QStringLiteral("le fichier « %1 » n'a pas pu être remplacé.")
                                             .arg(QDir::toNativeSeparators(m_target))),
                QString::fromLocal8Bit(std::strerror(error)));
        }
    }
    if (m_temporary) {
        const QString temporary = m_temporary->fileName();
        m_temporary.reset();
        // SQLite's journal of the copy stays when a write fails halfway (a
        // full disk): it goes with the rest of the attempt.
        for (const QLatin1String suffix :
            {QLatin1String("-journal"), QLatin1String("-wal"), QLatin1String("-shm")})
            QFile::remove(temporary + suffix);
    }
    emit Finished(outcome);
}

BackupOutcome TDatabaseBackup::backupSqlite()
{
    const QString name = QStringLiteral("orvo-backup-%1").arg(backupNumbers.fetchAndAddRelaxed(1));
    BackupOutcome outcome;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_dataModule.Target().sqlitePath);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open()) {
            outcome = failed(kFailed.arg(QStringLiteral("la base de données ne s'ouvre pas.")),
                SqlErrorText(db.lastError()));
        } else {
            // Indexes on names sort with the French collation.
            RegisterFrenchCollation(db);
            QSqlQuery query(db);
            query.prepare(QStringLiteral("VACUUM INTO ?"));
            query.addBindValue(m_temporary->fileName());
            if (query.exec())
                outcome.done = true;
            else
                outcome = failed(kFailed.arg(QStringLiteral("le fichier n'a pas pu être écrit entièrement "
                                                            "(disque plein ou dossier protégé ?).")),
                    SqlErrorText(query.lastError()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return outcome;
}

QString TDatabaseBackup::findPgDump(int serverMajor) const
{
    if (!m_pgDump.isEmpty())
        return m_pgDump;
    // Debian installs each major version's tools in a folder of its own.
    const QString versioned = QStringLiteral("/usr/lib/postgresql/%1/bin/pg_dump").arg(serverMajor);
    if (serverMajor > 0 && QFileInfo(versioned).isExecutable())
        return versioned;
    return QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
}

bool TDatabaseBackup::startPgDump(BackupOutcome& outcome)
{
    int serverMajor = 0;
    {
        QSqlQuery query(m_dataModule.Database());
        if (query.exec(QStringLiteral("SHOW server_version_num")) && query.next())
            serverMajor = query.value(0).toInt() / 10000;
    }
    const QString program = findPgDump(serverMajor);
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
        outcome
            = failed(kFailed.arg(QStringLiteral("le programme pg_dump est introuvable. Installez les outils "
                                                "clients de PostgreSQL %1 sur ce poste.")
                                     .arg(serverMajor)));
        return false;
    }

    // An older pg_dump refuses a newer server: say it with both versions.
    QProcess version;
    version.start(program, {QStringLiteral("--version")});
    version.waitForFinished(-1);
    const int dumpMajor = majorOfVersionText(QString::fromLocal8Bit(version.readAllStandardOutput()));
    if (dumpMajor > 0 && serverMajor > 0 && dumpMajor < serverMajor) {
        outcome
            = failed(kFailed.arg(QStringLiteral("pg_dump est de la version %1, plus ancienne que celle du "
                                                "serveur PostgreSQL (%2). Installez pg_dump %2 sur ce poste.")
                                     .arg(dumpMajor)
                                     .arg(serverMajor)));
        return false;
    }

    const ConnectionTarget& target = m_dataModule.Target();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), target.password);
    environment.insert(QStringLiteral("PGSSLMODE"), target.sslMode);
    if (!target.sslRootCert.isEmpty())
        environment.insert(QStringLiteral("PGSSLROOTCERT"), target.sslRootCert);
    environment.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    // The name its session carries on the server, where the program finds
    // it when the dump ends before its end.
    m_applicationName = QStringLiteral("orvo-backup-%1-%2")
                            .arg(QCoreApplication::applicationPid())
                            .arg(backupNumbers.fetchAndAddRelaxed(1));
    environment.insert(QStringLiteral("PGAPPNAME"), m_applicationName);

    m_dump.setProcessEnvironment(environment);
    m_dump.setProcessChannelMode(QProcess::SeparateChannels);
    m_dump.setStandardOutputFile(QProcess::nullDevice());
    m_dump.start(program,
        {QStringLiteral("--format=custom"), QStringLiteral("--file"), m_temporary->fileName(),
            QStringLiteral("--host"), target.host.isEmpty() ? QStringLiteral("localhost") : target.host,
            QStringLiteral("--port"), QString::number(target.port), QStringLiteral("--username"), target.user,
            QStringLiteral("--dbname"), target.databaseName, QStringLiteral("--no-password")});
    // Only the start is waited for: the dump itself may take minutes.
    if (!m_dump.waitForStarted(-1)) {
        outcome = failed(
            kFailed.arg(QStringLiteral("le programme pg_dump n'a pas pu être lancé.")), m_dump.errorString());
        return false;
    }
    return true;
}

void TDatabaseBackup::endServerSession()
{
    // pg_dump killed, or stopped and then killed, sends the server no
    // cancel: its session would wait on behind the lock it queued for, and
    // take it when released. Ended through the program's own connection,
    // as far as that connection answers.
    QSqlQuery query(m_dataModule.Database());
    query.prepare(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                 "WHERE application_name = ? AND datname = current_database() "
                                 "AND pid <> pg_backend_pid()"));
    query.addBindValue(m_applicationName);
    query.exec();
}

void TDatabaseBackup::dumpEnded()
{
    const bool done = !m_cancelled && m_dump.exitStatus() == QProcess::NormalExit && m_dump.exitCode() == 0;
    if (!done)
        endServerSession();
    if (m_cancelled) {
        finish({false, {}, {}, true});
        return;
    }
    const QString output = QString::fromLocal8Bit(m_dump.readAllStandardError()).trimmed();
    if (!done)
        finish(failed(kFailed.arg(QStringLiteral("pg_dump s'est arrêté sur une erreur.")), output));
    else
        finish({true, {}, {}});
}
