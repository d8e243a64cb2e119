#include "core/DataModule.h"

#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/FrenchCollation.h"
#include "core/SettingsStore.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QSysInfo>

#include <utility>

TDataModule1* DataModule1 = nullptr;

namespace {
QAtomicInt connectionCounter;

const QString kAccountUser = QStringLiteral("lusmrspxv");
const QString kAccountPassword = QStringLiteral("Qm840317");

QString errorText(const QSqlError& error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}
}  // namespace

TDataModule1::TDataModule1(SettingsStore& settings)
    : m_settings(settings)
    , m_connectionName(QStringLiteral("orvo-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
}

TDataModule1::~TDataModule1()
{
    Disconnect();
}

QString TDataModule1::EmbeddedDatabasePath() const
{
    if (!m_embeddedPath.isEmpty())
        return m_embeddedPath;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(folder).filePath(QStringLiteral("ORVO.sqlite"));
}

bool TDataModule1::ReadServerName(SettingsScope scope)
{
    m_serverName = m_settings.value(scope, SettingKeys::Serveur);
    return true;
}

void TDataModule1::ReadStoredServerName()
{
    ReadServerName(SettingsScope::Machine);
    if (m_serverName.trimmed().isEmpty())
        ReadServerName(SettingsScope::User);
}

bool TDataModule1::CanWriteMachineKey() const
{
    return m_settings.isWritable(SettingsScope::Machine);
}

bool TDataModule1::WriteServerName(SettingsScope scope)
{
    return m_settings.setValue(scope, SettingKeys::Serveur, m_serverName);
}

void TDataModule1::AskServerName()
{
    const QString footer = CanWriteMachineKey()
        ? QString()
        : QStringLiteral("Attention : Afin de ne plus afficher ce message, "
                         "veuillez exécuter cette opération avec un compte "
                         "administrateur");
    const QString answer = ShowInputDialog(QStringLiteral("Identification du Serveur ORVO"),
        QStringLiteral("Veuillez indiquer ci-dessous le nom du serveur ORVO ou son adresse réseau :"),
        QString(), m_serverName, footer);
    if (answer.trimmed().isEmpty())
        return;
    m_serverName = answer.trimmed();
    if (CanWriteMachineKey())
        WriteServerName(SettingsScope::Machine);
    else
        WriteServerName(SettingsScope::User);
}

ConnectionTarget TDataModule1::ResolveTarget() const
{
    ConnectionTarget target = TargetForServerName(m_serverName, EmbeddedDatabasePath());
    target.user = m_settings.lookup(SettingKeys::DatabaseUser, kAccountUser);
    target.password = m_settings.lookup(SettingKeys::DatabasePassword, kAccountPassword);
    return target;
}

void TDataModule1::ConnectToServer()
{
    ReadStoredServerName();

    // No name stored anywhere means the embedded database file, as an
    // installer would have set it; the question is asked through the link
    // of the connection dialog.
    Connect(ResolveTarget(), false);
}

void TDataModule1::Connect(const ConnectionTarget& target, bool allowCreate)
{
    Disconnect();
    m_target = target;
    if (target.backend == DatabaseBackend::SQLite)
        openSqlite(target, allowCreate);
    else
        openPostgres(target);
}

void TDataModule1::openSqlite(const ConnectionTarget& target, bool allowCreate)
{
    const QFileInfo file(target.sqlitePath);
    if (target.sqlitePath.trimmed().isEmpty())
        throw EConnectionFailed(QStringLiteral("Aucun fichier de base de données n'est indiqué."));
    if (!file.exists()) {
        if (!allowCreate)
            throw EConnectionFailed(
                QStringLiteral("Le fichier de base de données « %1 » n'existe pas.").arg(target.sqlitePath));
        if (!QDir().mkpath(file.absolutePath()))
            throw EConnectionFailed(
                QStringLiteral("Le dossier « %1 » ne peut pas être créé.").arg(file.absolutePath()));
    } else {
        if (!file.isFile())
            throw EConnectionFailed(
                QStringLiteral("« %1 » n'est pas un fichier de base de données.").arg(target.sqlitePath));
        if (!file.isWritable())
            throw EConnectionFailed(
                QStringLiteral("Le fichier de base de données « %1 » est en lecture seule.")
                    .arg(target.sqlitePath));
    }

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(target.sqlitePath);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open()) {
            const QString message = errorText(db.lastError());
            Disconnect();
            throw EConnectionFailed(QStringLiteral("La base de données « %1 » ne peut pas être ouverte : %2")
                                        .arg(target.sqlitePath, message));
        }
        // Reading the catalogue fails on a file that is not an SQLite
        // database, before anything is written to it.
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            const QString message = errorText(probe.lastError());
            probe = QSqlQuery();
            Disconnect();
            throw EConnectionFailed(
                QStringLiteral("Le fichier « %1 » n'est pas une base de données ORVO : %2")
                    .arg(target.sqlitePath, message));
        }
        probe.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        RegisterFrenchCollation(db);
    }
}

void TDataModule1::openPostgres(const ConnectionTarget& target)
{
    const QString message = [&] {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
        db.setHostName(target.host);
        db.setPort(target.port);
        db.setDatabaseName(target.databaseName);
        db.setUserName(target.user);
        db.setPassword(target.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
        if (!db.open())
            return errorText(db.lastError());
        // The upgrade's "IF NOT EXISTS" would otherwise fill the terminal
        // with notices.
        QSqlQuery(db).exec(QStringLiteral("SET client_min_messages TO warning"));
        return QString();
    }();
    if (!message.isNull()) {
        Disconnect();
        throw EConnectionFailed(
            QStringLiteral("Le serveur « %1 » refuse la connexion : %2").arg(target.displayName(), message));
    }
}

void TDataModule1::Disconnect()
{
    m_transactionDepth = 0;
    m_rollbackOnly = false;
    m_commitActions.clear();
    m_rollbackActions.clear();
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool TDataModule1::IsConnected() const
{
    return QSqlDatabase::contains(m_connectionName) && Database().isOpen();
}

QSqlDatabase TDataModule1::Database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool TDataModule1::HasSchema() const
{
    const QStringList tables = Database().tables();
    for (const QString& table : tables) {
        if (table.compare(QLatin1String("COUNTERS"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void TDataModule1::CheckConnectionLost(const QSqlError& error)
{
    if (error.type() == QSqlError::ConnectionError || !Database().isOpen())
        throw EConnectionLost(QStringLiteral("La connexion à la base de données ORVO a été perdue."));
}

int TDataModule1::NextId(const QString& counterName)
{
    // One atomic statement: two workstations never get the same key.
    QSqlQuery query(Database());
    query.prepare(
        QStringLiteral("UPDATE COUNTERS SET VALEUR = VALEUR + 1 WHERE TABLE_NAME = ? RETURNING VALEUR"));
    query.addBindValue(counterName);
    if (!query.exec()) {
        const QString message = errorText(query.lastError());
        Dialogs().messageBox(message);
        return -1;
    }
    if (!query.next()) {
        Dialogs().messageBox(
            QStringLiteral("Le compteur de table ") + counterName + QStringLiteral(" n'existe pas !"));
        return -1;
    }
    return query.value(0).toInt();
}

QList<ScriptFailure> TDataModule1::RunScript(const QStringList& lines)
{
    QList<ScriptFailure> failures;
    QSqlDatabase db = Database();
    // Inside a transaction each statement runs under a savepoint, so that a
    // failing one (PostgreSQL aborts the whole transaction otherwise) is
    // passed over like outside.
    const bool guarded = InTransaction();
    const QStringList statements = SplitSqlScript(lines);
    for (const QString& statement : statements) {
        QSqlQuery query(db);
        if (guarded)
            query.exec(QStringLiteral("SAVEPOINT orvo_script"));
        if (query.exec(statement)) {
            if (guarded)
                query.exec(QStringLiteral("RELEASE SAVEPOINT orvo_script"));
            continue;
        }
        failures.append({statement, errorText(query.lastError()), query.lastError().nativeErrorCode()});
        if (guarded) {
            QSqlQuery undo(db);
            undo.exec(QStringLiteral("ROLLBACK TO SAVEPOINT orvo_script"));
            undo.exec(QStringLiteral("RELEASE SAVEPOINT orvo_script"));
        }
    }
    return failures;
}

void TDataModule1::FillSchoolYears(QStringList& years)
{
    years.clear();
    QSqlQuery query(Database());
    if (!query.exec(QStringLiteral("select distinct ANNEE from ETUDES order by ANNEE")))
        throw EDatabaseError(errorText(query.lastError()));
    while (query.next())
        years.append(query.value(0).toString());
}

QString TDataModule1::GetHostName() const
{
    return QSysInfo::machineHostName();
}

QString TDataModule1::GetServerMachineName() const
{
    if (m_target.isLocalServer())
        return QSysInfo::machineHostName();
    return m_target.host;
}

bool TDataModule1::execTransactionStatement(
    const QString& sqliteStatement, bool (QSqlDatabase::*driverCall)())
{
    QSqlDatabase db = Database();
    if (m_target.backend == DatabaseBackend::SQLite) {
        QSqlQuery query(db);
        if (query.exec(sqliteStatement))
            return true;
        m_lastTransactionError = errorText(query.lastError());
        return false;
    }
    if ((db.*driverCall)())
        return true;
    m_lastTransactionError = errorText(db.lastError());
    return false;
}

void TDataModule1::BeginTransaction()
{
    if (m_transactionDepth == 0) {
        // SQLite: take the write lock at once, so that two connections never
        // both read and then both wait to write.
        if (!execTransactionStatement(QStringLiteral("BEGIN IMMEDIATE"), &QSqlDatabase::transaction))
            throw EDatabaseError(m_lastTransactionError);
        m_rollbackOnly = false;
    }
    ++m_transactionDepth;
}

void TDataModule1::Commit()
{
    if (m_transactionDepth == 0)
        return;
    if (--m_transactionDepth > 0)
        return;
    if (m_rollbackOnly) {
        finishRollback();
        throw EDatabaseError(QStringLiteral("La transaction a été annulée."));
    }
    if (!execTransactionStatement(QStringLiteral("COMMIT"), &QSqlDatabase::commit)) {
        const QString message = m_lastTransactionError;
        finishRollback();
        throw EDatabaseError(message);
    }
    const QList<std::function<void()>> actions = std::exchange(m_commitActions, {});
    m_rollbackActions.clear();
    for (const auto& action : actions)
        action();
}

void TDataModule1::Rollback()
{
    if (m_transactionDepth == 0)
        return;
    if (--m_transactionDepth > 0) {
        m_rollbackOnly = true;
        return;
    }
    finishRollback();
}

void TDataModule1::finishRollback()
{
    execTransactionStatement(QStringLiteral("ROLLBACK"), &QSqlDatabase::rollback);
    m_rollbackOnly = false;
    m_commitActions.clear();
    const QList<std::function<void()>> actions = std::exchange(m_rollbackActions, {});
    for (auto it = actions.crbegin(); it != actions.crend(); ++it)
        (*it)();
}

void TDataModule1::OnCommit(std::function<void()> action)
{
    if (m_transactionDepth == 0)
        action();
    else
        m_commitActions.append(std::move(action));
}

void TDataModule1::OnRollback(std::function<void()> action)
{
    if (m_transactionDepth > 0)
        m_rollbackActions.append(std::move(action));
}
