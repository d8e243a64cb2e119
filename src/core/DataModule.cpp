#include "core/DataModule.h"

#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/FrenchCollation.h"
#include "core/SettingsStore.h"
#include "core/SqliteDirect.h"
#include "core/TableColumns.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QSysInfo>

#include <sqlite3.h>

#include <optional>
#include <stdexcept>
#include <utility>

TDataModule1* DataModule1 = nullptr;

namespace {
QAtomicInt connectionCounter;

const QString kAccountUser = QStringLiteral("lusmrspxv");
const QString kAccountPassword = QStringLiteral("Qm840317");

// The server names the account in some refusals ("password authentication
// failed for user ..."): the account is never shown.
QString WithoutAccount(QString text, const ConnectionTarget& target)
{
    for (const QString& secret : {target.user, target.password}) {
        if (secret.isEmpty())
            continue;
        const QRegularExpression word(
            QStringLiteral("(?<![\\w.-])%1(?![\\w.-])").arg(QRegularExpression::escape(secret)),
            QRegularExpression::UseUnicodePropertiesOption);
        text.replace(word, QStringLiteral("…"));
    }
    return text;
}

// A connection registered under that name, closed (a connection lost on the
// server releases its socket before it opens again), or a new one. The same
// driver serves the reopened connection, so that the queries made on it
// stay usable.
QSqlDatabase Reopenable(const QString& driver, const QString& connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return QSqlDatabase::addDatabase(driver, connectionName);
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    db.close();
    return db;
}

// The server ended the session: the connection failures of SQLSTATE class
// 08, the shutdowns of class 57P (an administrator's termination, a crash,
// a server that starts or stops) and the idle timeouts. The FATAL message
// can reach the program as the answer to its next statement while libpq
// still calls the connection open.
bool IsSessionEnded(const QString& sqlState)
{
    static const QStringList ending{QStringLiteral("57P01"), QStringLiteral("57P02"), QStringLiteral("57P03"),
        QStringLiteral("57P05"), QStringLiteral("25P03")};
    return sqlState.startsWith(QLatin1String("08")) || ending.contains(sqlState);
}

// SQLite's SQLITE_FULL, and a write the file system refused (a file-size
// limit reached); PostgreSQL's disk_full.
bool IsDiskFull(DatabaseBackend backend, const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    if (backend == DatabaseBackend::SQLite)
        return code == QLatin1String("13") || code == QLatin1String("778");
    return code == QLatin1String("53100");
}

enum class TDirectRun { Done, Failed, LeftToDriver };

// Runs a statement that answers no rows as the driver's exec does: reset,
// every value bound, one step, reset. Whatever the driver would treat
// otherwise (a count that differs, a value it converts, a failed reset or
// bind) is left to it before anything runs.
TDirectRun RunAsDriver(sqlite3_stmt* statement, const QVariantList& values, QSqlError& error)
{
    TBoundTexts texts;
    // The texts bound go with this call: nothing may point at them after.
    const auto unbind = qScopeGuard([statement] { sqlite3_clear_bindings(statement); });
    if (sqlite3_column_count(statement) != 0 || !BindAsDriver(statement, values, texts))
        return TDirectRun::LeftToDriver;
    const int stepped = sqlite3_step(statement);
    if (stepped == SQLITE_DONE) {
        sqlite3_reset(statement);
        return TDirectRun::Done;
    }
    error = SqliteStepError(statement, stepped);
    return TDirectRun::Failed;
}

void RemoveConnection(const QString& connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    QSqlDatabase::database(connectionName, false).close();
    QSqlDatabase::removeDatabase(connectionName);
}
}  // namespace

QString SqlErrorText(const QSqlError& error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

TDataModule1::TDataModule1(SettingsStore& settings)
    : m_settings(settings)
    , m_connectionName(QStringLiteral("orvo-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
    , m_countersConnectionName(m_connectionName + QStringLiteral("-counters"))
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
    const std::optional<QString> answer = ShowInputDialog(QStringLiteral("Identification du Serveur ORVO"),
        QStringLiteral("Veuillez indiquer ci-dessous le nom du serveur ORVO ou son adresse réseau :"),
        QString(), m_serverName, footer);
    // Cancelled, or nothing typed: the name stays what it was.
    if (!answer || answer->trimmed().isEmpty())
        return;
    m_serverName = answer->trimmed();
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
    target.sslMode = m_settings.lookup(SettingKeys::DatabaseSslMode, target.sslMode);
    target.sslRootCert = m_settings.lookup(SettingKeys::DatabaseSslRootCert);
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
    try {
        openShared(allowCreate);
    } catch (...) {
        Disconnect();
        throw;
    }
}

void TDataModule1::openShared(bool allowCreate)
{
    // Statements prepared on a former opening are finalized.
    ++m_openings;
    if (m_target.backend == DatabaseBackend::SQLite)
        openSqlite(m_target, m_connectionName, allowCreate);
    else
        openPostgres(m_target, m_connectionName);
}

void TDataModule1::openSqlite(const ConnectionTarget& target, const QString& connectionName, bool allowCreate)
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

    QString message;
    {
        QSqlDatabase db = Reopenable(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(target.sqlitePath);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open())
            throw EConnectionFailed(QStringLiteral("La base de données « %1 » ne peut pas être ouverte : %2")
                                        .arg(target.sqlitePath, SqlErrorText(db.lastError())));
        // Reading the catalogue fails on a file that is not an SQLite
        // database, before anything is written to it.
        QSqlQuery probe(db);
        if (probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            probe.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
            RegisterFrenchCollation(db);
        } else
            message = SqlErrorText(probe.lastError());
    }
    if (!message.isNull())
        throw EConnectionFailed(QStringLiteral("Le fichier « %1 » n'est pas une base de données ORVO : %2")
                                    .arg(target.sqlitePath, message));
}

void TDataModule1::openPostgres(const ConnectionTarget& target, const QString& connectionName)
{
    const QString options = target.postgresConnectOptions();
    const QString message = [&] {
        QSqlDatabase db = Reopenable(QStringLiteral("QPSQL"), connectionName);
        db.setHostName(target.host);
        db.setPort(target.port);
        db.setDatabaseName(target.databaseName);
        db.setUserName(target.user);
        db.setPassword(target.password);
        db.setConnectOptions(options);
        if (!db.open())
            return WithoutAccount(SqlErrorText(db.lastError()), target);
        // The upgrade's "IF NOT EXISTS" would otherwise fill the terminal
        // with notices.
        QSqlQuery(db).exec(QStringLiteral("SET client_min_messages TO warning"));
        return QString();
    }();
    if (!message.isNull()) {
        if (const QString sslFailure = target.sslFailureMessage(message); !sslFailure.isEmpty())
            throw EConnectionFailed(sslFailure);
        throw EConnectionFailed(
            QStringLiteral("Le serveur « %1 » refuse la connexion : %2").arg(target.displayName(), message));
    }
}

void TDataModule1::Disconnect()
{
    m_transactionDepth = 0;
    m_rollbackOnly = false;
    m_transactionLost = false;
    m_commitActions.clear();
    m_rollbackActions.clear();
    endTransactionState();
    forgetKeptStatements();
    m_tableColumns.clear();
    RemoveConnection(m_countersConnectionName);
    RemoveConnection(m_connectionName);
}

bool TDataModule1::reconnect()
{
    // The counters' connection opens again at its next use.
    if (QSqlDatabase::contains(m_countersConnectionName))
        QSqlDatabase::database(m_countersConnectionName, false).close();
    try {
        openShared(false);
        return true;
    } catch (const EOrvoError&) {
        // Still unreachable: the connection stays closed, and the next
        // statement that fails on it tries again.
        QSqlDatabase::database(m_connectionName, false).close();
        return false;
    }
}

QSqlQuery* TDataModule1::KeptStatement(const QString& sql, QSqlError& error)
{
    // Enough for the shapes one save sends; a long session's others go.
    constexpr qsizetype MaxKept = 64;
    for (const TRecentKept& recent : m_recentKept) {
        if (recent.query && recent.opening == m_openings && recent.sql.constData() == sql.constData()
            && recent.sql.size() == sql.size())
            return recent.query;
    }
    const auto found = m_keptStatements.find(sql);
    if (found != m_keptStatements.end() && found->opening == m_openings)
        return rememberKept(sql, &found->query);
    m_recentKept.fill(TRecentKept{});
    if (found != m_keptStatements.end())
        m_keptStatements.erase(found);
    if (m_keptStatements.size() >= MaxKept)
        m_keptStatements.clear();
    QSqlQuery query(Database());
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        error = query.lastError();
        return nullptr;
    }
    const auto kept = m_keptStatements.insert(sql, TKeptStatement{query, m_openings});
    return rememberKept(sql, &kept->query);
}

QSqlQuery* TDataModule1::rememberKept(const QString& sql, QSqlQuery* query)
{
    m_recentKept[m_nextRecentKept] = TRecentKept{sql, query, m_openings};
    m_nextRecentKept = (m_nextRecentKept + 1) % m_recentKept.size();
    return query;
}

void TDataModule1::forgetKeptStatements()
{
    m_recentKept.fill(TRecentKept{});
    m_keptStatements.clear();
}

bool TDataModule1::ExecKept(QSqlQuery& query, const QVariantList& values, QSqlError& error)
{
    if (m_target.backend == DatabaseBackend::SQLite) {
        if (sqlite3_stmt* statement = SqliteStatementOf(query)) {
            switch (RunAsDriver(statement, values, error)) {
            case TDirectRun::Done:
                return true;
            case TDirectRun::Failed:
                return false;
            case TDirectRun::LeftToDriver:
                break;
            }
        }
    }
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (query.exec())
        return true;
    error = query.lastError();
    return false;
}

bool TDataModule1::IsConnected() const
{
    return QSqlDatabase::contains(m_connectionName) && Database().isOpen();
}

const TTableColumns& TDataModule1::Columns(const QString& table)
{
    const auto found = std::as_const(m_tableColumns).constFind(table);
    if (found != m_tableColumns.cend() && found->opening == m_openings)
        return *found->columns;
    // TableColumns keeps every description it answered, replaced or not.
    const TTableColumns& columns = TableColumns(Database(), table);
    m_tableColumns.insert(table, TKnownColumns{&columns, m_openings});
    return columns;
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

bool TDataModule1::isBroken(const QSqlDatabase& db, const QSqlError& error) const
{
    if (!db.isOpen())
        return true;
    // QSQLite gives every failed step the type ConnectionError, a broken
    // constraint too: an SQLite connection is lost with its file.
    if (m_target.backend == DatabaseBackend::SQLite)
        return !QFileInfo::exists(m_target.sqlitePath);
    // QPSQL's isOpen() answers libpq's own status of the connection: false
    // once a statement has met a server that restarted or went away.
    if (error.type() == QSqlError::ConnectionError || IsSessionEnded(error.nativeErrorCode()))
        return true;
    // The server's errors carry an SQLSTATE, libpq's own do not. A server
    // gone without a word (stopped at once, crashed, out of reach) leaves
    // libpq's "server closed the connection unexpectedly" while the
    // connection may still count as open: a statement of nothing tells.
    if (!error.nativeErrorCode().isEmpty())
        return false;
    QSqlQuery probe(db);
    if (probe.exec(QStringLiteral("SELECT 1")))
        return false;
    const QSqlError probed = probe.lastError();
    return !db.isOpen() || probed.type() == QSqlError::ConnectionError || probed.nativeErrorCode().isEmpty()
        || IsSessionEnded(probed.nativeErrorCode());
}

QString TDataModule1::ConnectionLostMessage() const
{
    if (m_target.backend == DatabaseBackend::SQLite)
        return QStringLiteral("Le fichier de base de données « %1 » n'est plus accessible : l'opération en "
                              "cours n'a pas été effectuée. Recommencez-la lorsque le fichier sera de "
                              "nouveau disponible.")
            .arg(QDir::toNativeSeparators(m_target.sqlitePath));
    return QStringLiteral("La connexion au serveur ORVO « %1 » a été interrompue : l'opération en cours n'a "
                          "pas été effectuée. Recommencez-la ; la connexion est rétablie dès que le serveur "
                          "répond.")
        .arg(m_target.displayName());
}

QString TDataModule1::CommitUnknownMessage() const
{
    return QStringLiteral("La connexion au serveur ORVO « %1 » a été interrompue pendant l'enregistrement : "
                          "les modifications ont peut-être été enregistrées. Vérifiez les données avant de "
                          "les modifier à nouveau.")
        .arg(m_target.displayName());
}

void TDataModule1::CheckConnectionLost(const QSqlError& error)
{
    if (!isBroken(Database(), error))
        return;
    if (m_transactionDepth > 0) {
        // Nothing more may run in the lost transaction, not even on an SQLite
        // connection that still answers: closed, the connection refuses
        // every statement until the transaction's end reconnects.
        m_transactionLost = true;
        Database().close();
    } else {
        reconnect();
    }
    throw EConnectionLost(ConnectionLostMessage());
}

void TDataModule1::CheckStatementFailure(const QSqlError& error)
{
    CheckConnectionLost(error);
    if (IsDiskFull(m_target.backend, error))
        throw EDiskFull();
}

void TDataModule1::EnsureOpen()
{
    if (m_transactionDepth > 0 || !QSqlDatabase::contains(m_connectionName) || Database().isOpen())
        return;
    if (!reconnect())
        throw EConnectionLost(ConnectionLostMessage());
}

QSqlDatabase TDataModule1::countersDatabase()
{
    if (m_target.backend == DatabaseBackend::SQLite) {
        EnsureOpen();
        return Database();
    }
    QSqlDatabase db = QSqlDatabase::database(m_countersConnectionName, false);
    if (!db.isOpen())
        openPostgres(m_target, m_countersConnectionName);
    return QSqlDatabase::database(m_countersConnectionName, false);
}

int TDataModule1::takeIds(const QSqlDatabase& db, const QString& counterName, int count)
{
    // One atomic statement: two workstations never get the same key.
    const QString sql
        = QStringLiteral("UPDATE COUNTERS SET VALEUR = VALEUR + ? WHERE TABLE_NAME = ? RETURNING VALEUR");
    // SQLite takes them on the shared connection, at every save and every
    // few rows of an import: the statement is kept prepared there.
    std::optional<QSqlQuery> own;
    QSqlQuery* kept = nullptr;
    QSqlError keptError;
    if (m_target.backend == DatabaseBackend::SQLite && db.connectionName() == m_connectionName)
        kept = KeptStatement(sql, keptError);
    if (!kept)
        own.emplace(db);
    QSqlQuery& query = kept ? *kept : *own;
    const bool prepared = kept || (keptError.type() == QSqlError::NoError && query.prepare(sql));
    if (prepared) {
        query.addBindValue(count);
        query.addBindValue(counterName);
    }
    if (!prepared || !query.exec()) {
        const QSqlError error = keptError.type() != QSqlError::NoError ? keptError : query.lastError();
        if (db.connectionName() == m_connectionName) {
            CheckStatementFailure(error);
        } else if (isBroken(db, error)) {
            // The counters' connection holds no transaction: it opens again
            // at the next key.
            QSqlDatabase(db).close();
            throw EConnectionLost(ConnectionLostMessage());
        }
        throw EDatabaseError(SqlErrorText(error));
    }
    // A kept statement holds nothing open once its row is read.
    const auto reset = qScopeGuard([kept] {
        if (kept)
            kept->finish();
    });
    if (!query.next())
        throw EDatabaseError(
            QStringLiteral("Le compteur de table ") + counterName + QStringLiteral(" n'existe pas !"));
    return query.value(0).toInt() - count + 1;
}

int TDataModule1::NextId(const QString& counterName)
{
    return NextIds(counterName, 1);
}

int TDataModule1::NextIds(const QString& counterName, int count)
{
    if (count < 1)
        throw std::invalid_argument("NextIds: a block holds at least one key");
    if (InTransaction()) {
        const auto reserved = m_reservedIds.find(counterName);
        if (reserved != m_reservedIds.end() && reserved->end - reserved->next >= count) {
            const int first = reserved->next;
            reserved->next += count;
            return first;
        }
    }
    try {
        return takeIds(countersDatabase(), counterName, count);
    } catch (const EOrvoError& e) {
        if (InTransaction())
            throw;
        Dialogs().messageBox(e.message());
        return -1;
    }
}

void TDataModule1::ReserveIds(const QString& counterName, int count)
{
    if (!InTransaction())
        throw std::logic_error("ReserveIds: keys are reserved for an open transaction");
    if (count < 1)
        throw std::invalid_argument("ReserveIds: a block holds at least one key");
    const int first = takeIds(countersDatabase(), counterName, count);
    // The keys left of an earlier reservation stay a gap.
    m_reservedIds.insert(counterName, TReservedIds{first, first + count, m_savepoint.open});
}

int TDataModule1::NextIdInTransaction(const QString& counterName)
{
    EnsureOpen();
    return takeIds(Database(), counterName, 1);
}

QList<ScriptFailure> TDataModule1::RunScript(const QStringList& lines)
{
    QList<ScriptFailure> failures;
    EnsureOpen();
    QSqlDatabase db = Database();
    // Inside a transaction each statement runs under a savepoint, so that a
    // failing one (PostgreSQL aborts the whole transaction otherwise) is
    // passed over like outside.
    const bool guarded = InTransaction();
    // A script may change tables: nothing prepared or learnt on their former
    // shape is used again (Qt's SQLite driver crashes when a kept statement
    // answering every column runs again after its table gained one).
    const auto forget = qScopeGuard([this, &db] {
        forgetKeptStatements();
        m_tableColumns.clear();
        ForgetTableColumns(db);
    });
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
        // A lost connection would fail every statement after this one.
        CheckConnectionLost(query.lastError());
        failures.append({statement, SqlErrorText(query.lastError()), query.lastError().nativeErrorCode()});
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
    EnsureOpen();
    QSqlQuery query(Database());
    if (!query.exec(QStringLiteral("select distinct ANNEE from ETUDES order by ANNEE"))) {
        CheckStatementFailure(query.lastError());
        throw EDatabaseError(SqlErrorText(query.lastError()));
    }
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
    // A server reached by a name or an address of this very machine: the
    // connection's two ends have one address.
    const QSqlDatabase db = Database();
    QSqlQuery query(db);
    if (db.isOpen() && query.exec(QStringLiteral("SELECT inet_client_addr() = inet_server_addr()"))
        && query.next() && query.value(0).toBool())
        return QSysInfo::machineHostName();
    return m_target.host;
}

bool TDataModule1::execTransactionStatement(
    const QString& sqliteStatement, bool (QSqlDatabase::*driverCall)(), QSqlError& error)
{
    QSqlDatabase db = Database();
    if (m_target.backend == DatabaseBackend::SQLite) {
        QSqlQuery query(db);
        if (query.exec(sqliteStatement))
            return true;
        error = query.lastError();
        return false;
    }
    if ((db.*driverCall)())
        return true;
    error = db.lastError();
    return false;
}

void TDataModule1::BeginTransaction()
{
    if (m_transactionDepth > 0) {
        if (m_transactionLost)
            throw EConnectionLost(ConnectionLostMessage());
        ++m_transactionDepth;
        return;
    }
    EnsureOpen();
    // SQLite: take the write lock at once, so that two connections never
    // both read and then both wait to write.
    QSqlError error;
    if (!execTransactionStatement(QStringLiteral("BEGIN IMMEDIATE"), &QSqlDatabase::transaction, error)) {
        CheckStatementFailure(error);
        throw EDatabaseError(SqlErrorText(error));
    }
    m_rollbackOnly = false;
    m_transactionLost = false;
    ++m_transactionDepth;
}

void TDataModule1::Commit()
{
    if (m_transactionDepth == 0)
        return;
    if (--m_transactionDepth > 0)
        return;
    endTransactionState();
    if (m_transactionLost) {
        // The server ended the transaction with the connection: nothing of
        // it is stored.
        finishRollback();
        throw EConnectionLost(ConnectionLostMessage());
    }
    if (m_rollbackOnly) {
        finishRollback();
        throw EDatabaseError(QStringLiteral("La transaction a été annulée."));
    }
    QSqlError error;
    if (!execTransactionStatement(QStringLiteral("COMMIT"), &QSqlDatabase::commit, error)) {
        const bool lost = isBroken(Database(), error);
        if (lost && m_target.backend == DatabaseBackend::PostgreSQL) {
            // The answer went with the connection: the changes may be stored
            // or not, so the records in memory are neither marked saved nor
            // put back.
            m_commitActions.clear();
            m_rollbackActions.clear();
            m_rollbackOnly = false;
            reconnect();
            throw ECommitUnknown(CommitUnknownMessage());
        }
        // SQLite's answer is certain: a commit that failed stored nothing.
        const QString message = SqlErrorText(error);
        m_transactionLost = lost;
        finishRollback();
        if (lost)
            throw EConnectionLost(ConnectionLostMessage());
        if (IsDiskFull(m_target.backend, error))
            throw EDiskFull();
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
    // A lost transaction needs no ROLLBACK: the server dropped it with the
    // connection, and closing an SQLite connection rolls back.
    bool lost = m_transactionLost;
    QSqlError error;
    if (!lost && !execTransactionStatement(QStringLiteral("ROLLBACK"), &QSqlDatabase::rollback, error))
        lost = isBroken(Database(), error);
    if (lost)
        reconnect();
    m_transactionLost = false;
    m_rollbackOnly = false;
    endTransactionState();
    m_commitActions.clear();
    const QList<std::function<void()>> actions = std::exchange(m_rollbackActions, {});
    for (auto it = actions.crbegin(); it != actions.crend(); ++it)
        (*it)();
}

void TDataModule1::endTransactionState()
{
    m_savepoint = TSavepoint();
    m_reservedIds.clear();
}

void TDataModule1::runSavepointStatement(const QString& statement)
{
    // An import sends these around every row: SQLite parses each statement
    // it runs, so they are kept prepared. PostgreSQL prepares none of them.
    if (m_target.backend == DatabaseBackend::SQLite) {
        QSqlError error;
        if (QSqlQuery* kept = KeptStatement(statement, error)) {
            const bool done = ExecKept(*kept, {}, error);
            kept->finish();
            if (done)
                return;
        }
        CheckStatementFailure(error);
        throw EDatabaseError(SqlErrorText(error));
    }
    QSqlQuery query(Database());
    if (query.exec(statement))
        return;
    CheckStatementFailure(query.lastError());
    throw EDatabaseError(SqlErrorText(query.lastError()));
}

void TDataModule1::BeginSavepoint()
{
    if (!InTransaction() || m_savepoint.open)
        throw std::logic_error("BeginSavepoint: one savepoint, inside a transaction");
    if (m_transactionLost)
        throw EConnectionLost(ConnectionLostMessage());
    runSavepointStatement(QStringLiteral("SAVEPOINT orvo_unit"));
    m_savepoint = TSavepoint{
        true, m_transactionDepth, m_rollbackOnly, m_commitActions.size(), m_rollbackActions.size()};
}

void TDataModule1::ReleaseSavepoint()
{
    if (!m_savepoint.open)
        return;
    const TSavepoint savepoint = std::exchange(m_savepoint, TSavepoint());
    for (TReservedIds& reserved : m_reservedIds)
        reserved.inSavepoint = false;
    runSavepointStatement(QStringLiteral("RELEASE SAVEPOINT orvo_unit"));
    // The records the part wrote count as stored for the parts after it
    // (a new record saved again would be inserted twice); should the
    // transaction fail later, its rollback actions put them back.
    const QList<std::function<void()>> actions = m_commitActions.mid(savepoint.commitActions);
    m_commitActions.resize(qMin(m_commitActions.size(), savepoint.commitActions));
    for (const auto& action : actions)
        action();
}

void TDataModule1::RollbackSavepoint()
{
    if (!m_savepoint.open)
        return;
    if (m_transactionLost)
        throw EConnectionLost(ConnectionLostMessage());
    const TSavepoint savepoint = std::exchange(m_savepoint, TSavepoint());
    runSavepointStatement(QStringLiteral("ROLLBACK TO SAVEPOINT orvo_unit"));
    runSavepointStatement(QStringLiteral("RELEASE SAVEPOINT orvo_unit"));
    m_transactionDepth = savepoint.depth;
    m_rollbackOnly = savepoint.rollbackOnly;
    // On SQLite the counter's update went back with the savepoint: its keys
    // would be given twice.
    for (auto it = m_reservedIds.begin(); it != m_reservedIds.end();) {
        if (it->inSavepoint && m_target.backend == DatabaseBackend::SQLite)
            it = m_reservedIds.erase(it);
        else
            ++it;
    }
    m_commitActions.resize(qMin(m_commitActions.size(), savepoint.commitActions));
    QList<std::function<void()>> actions = m_rollbackActions.mid(savepoint.rollbackActions);
    m_rollbackActions.resize(qMin(m_rollbackActions.size(), savepoint.rollbackActions));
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
