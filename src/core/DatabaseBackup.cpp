#include "core/DatabaseBackup.h"

#include "core/DataModule.h"
#include "core/FrenchCollation.h"

#include <QAtomicInt>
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

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
QAtomicInt backupConnections;

BackupOutcome failed(const QString& message, const QString& detail = {})
{
    return {false, message, detail};
}

const QString kFailed = QStringLiteral("La sauvegarde de la base de données a échoué : %1");

// The major version of "pg_dump (PostgreSQL) 15.8 (Debian 15.8-0+deb12u1)".
int majorOfVersionText(const QString& text)
{
    static const QRegularExpression version(QStringLiteral("\\)\\s*(\\d+)"));
    const QRegularExpressionMatch match = version.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}
}  // namespace

TDatabaseBackup::TDatabaseBackup(TDataModule1& dataModule, const QString& pgDump)
    : m_dataModule(dataModule)
    , m_pgDump(pgDump)
{
}

BackupOutcome TDatabaseBackup::BackupTo(const QString& target)
{
    const QFileInfo info(target);
    // Reserves a name beside the target: the backup is written there and
    // renamed over the target once complete.
    QTemporaryFile temporary(info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
    if (!temporary.open())
        return failed(kFailed.arg(QStringLiteral("le dossier « %1 » n'accepte pas de nouveau fichier.")
                                      .arg(QDir::toNativeSeparators(info.absolutePath()))),
            temporary.errorString());
    temporary.close();

    BackupOutcome outcome = m_dataModule.Backend() == DatabaseBackend::SQLite
        ? backupSqlite(temporary.fileName())
        : backupPostgres(temporary.fileName());
    if (!outcome.done)
        return outcome;  // the temporary file goes with its object

    // rename() replaces the target in one step: a reader sees the former
    // backup or the new one, never a part.
    if (std::rename(
            QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(target).constData())
        != 0) {
        const int error = errno;
        return failed(kFailed.arg(QStringLiteral("le fichier « %1 » n'a pas pu être remplacé.")
                                      .arg(QDir::toNativeSeparators(target))),
            QString::fromLocal8Bit(std::strerror(error)));
    }
    temporary.setAutoRemove(false);
    return {true,
        QStringLiteral("La sauvegarde de la base de données est terminée : %1")
            .arg(QDir::toNativeSeparators(target)),
        {}};
}

BackupOutcome TDatabaseBackup::backupSqlite(const QString& temporary)
{
    const QString name = QStringLiteral("orvo-backup-%1").arg(backupConnections.fetchAndAddRelaxed(1));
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
            query.addBindValue(temporary);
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

BackupOutcome TDatabaseBackup::backupPostgres(const QString& temporary)
{
    int serverMajor = 0;
    {
        QSqlQuery query(m_dataModule.Database());
        if (query.exec(QStringLiteral("SHOW server_version_num")) && query.next())
            serverMajor = query.value(0).toInt() / 10000;
    }
    const QString program = findPgDump(serverMajor);
    if (program.isEmpty() || !QFileInfo(program).isExecutable())
        return failed(kFailed.arg(QStringLiteral("le programme pg_dump est introuvable. Installez les outils "
                                                 "clients de PostgreSQL %1 sur ce poste.")
                                      .arg(serverMajor)));

    // An older pg_dump refuses a newer server: say it with both versions.
    QProcess version;
    version.start(program, {QStringLiteral("--version")});
    version.waitForFinished(-1);
    const int dumpMajor = majorOfVersionText(QString::fromLocal8Bit(version.readAllStandardOutput()));
    if (dumpMajor > 0 && serverMajor > 0 && dumpMajor < serverMajor)
        return failed(
            kFailed.arg(QStringLiteral("pg_dump est de la version %1, plus ancienne que celle du "
                                       "serveur PostgreSQL (%2). Installez pg_dump %2 sur ce poste.")
                            .arg(dumpMajor)
                            .arg(serverMajor)));

    const ConnectionTarget& target = m_dataModule.Target();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), target.password);
    environment.insert(QStringLiteral("PGSSLMODE"), target.sslMode);
    if (!target.sslRootCert.isEmpty())
        environment.insert(QStringLiteral("PGSSLROOTCERT"), target.sslRootCert);
    environment.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));

    QProcess dump;
    dump.setProcessEnvironment(environment);
    dump.setProcessChannelMode(QProcess::SeparateChannels);
    dump.setStandardOutputFile(QProcess::nullDevice());
    dump.start(program,
        {QStringLiteral("--format=custom"), QStringLiteral("--file"), temporary, QStringLiteral("--host"),
            target.host.isEmpty() ? QStringLiteral("localhost") : target.host, QStringLiteral("--port"),
            QString::number(target.port), QStringLiteral("--username"), target.user,
            QStringLiteral("--dbname"), target.databaseName, QStringLiteral("--no-password")});
    if (!dump.waitForStarted(-1))
        return failed(
            kFailed.arg(QStringLiteral("le programme pg_dump n'a pas pu être lancé.")), dump.errorString());
    // As long as it takes: a large school takes minutes.
    dump.waitForFinished(-1);
    const QString output = QString::fromLocal8Bit(dump.readAllStandardError()).trimmed();
    if (dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0)
        return failed(kFailed.arg(QStringLiteral("pg_dump s'est arrêté sur une erreur.")), output);
    return {true, {}, {}};
}
