#pragma once

#include "core/ConnectionTarget.h"
#include "core/SettingsStore.h"
#include "core/SqlScript.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

struct TTableColumns;

// The program's single data module: the shared database connection (and,
// on PostgreSQL, the id counters' own), the script runner and the server
// name.
class TDataModule1 {
public:
    explicit TDataModule1(SettingsStore& settings);
    ~TDataModule1();
    TDataModule1(const TDataModule1&) = delete;
    TDataModule1& operator=(const TDataModule1&) = delete;

    // Reads the server name (machine scope, then user scope) and connects;
    // no name anywhere means the embedded database file. Throws
    // EConnectionFailed with the reason when the database cannot be used;
    // nothing is created or changed then.
    void ConnectToServer();

    // Asks for the server name; a non-blank answer is stored, trimmed, in
    // the machine scope when writable, else in the user scope.
    void AskServerName();
    bool ReadServerName(SettingsScope scope);
    // The stored server name: the machine scope's, else the user scope's.
    void ReadStoredServerName();
    bool CanWriteMachineKey() const;
    bool WriteServerName(SettingsScope scope);

    // Connects to an explicit target. With allowCreate an SQLite file that
    // does not exist yet is created (a new school database); otherwise a
    // missing file is an error.
    void Connect(const ConnectionTarget& target, bool allowCreate = false);
    void Disconnect();
    bool IsConnected() const;

    // The next key of the named counter. On PostgreSQL it is taken through
    // a second connection of the data module, in a short transaction of its
    // own, so that a save never holds a counter row while it waits (a
    // rolled-back save leaves a gap); on SQLite, whose writers are
    // serialised anyway, on the shared connection, inside the save's
    // transaction. Outside a transaction a failure shows its message and
    // answers -1; inside one it raises instead (EDatabaseError,
    // EConnectionLost), so that no message waits for the user while the
    // transaction holds locks.
    int NextId(const QString& counterName);
    // A block of `count` (at least 1) consecutive keys in one statement, for
    // work that creates many rows: answers the first. Fails as NextId.
    int NextIds(const QString& counterName, int count);
    // Takes `count` keys of the counter ahead, in one statement, for the
    // rows the open transaction is about to create one save at a time:
    // NextId and NextIds of that counter give them out while enough are
    // left, then take their own. Taken as NextIds takes them (never holding
    // the counter on PostgreSQL); what is left when the transaction ends is
    // a gap. Only inside a transaction; raises on failure.
    void ReserveIds(const QString& counterName, int count);
    // The next key, taken on the shared connection inside its transaction:
    // for a database whose counters that transaction is creating, which no
    // other connection sees yet. Raises on failure.
    int NextIdInTransaction(const QString& counterName);

    // Runs a script statement by statement (SplitSqlScript). A failing
    // statement is passed over; the failures are answered to the caller.
    QList<ScriptFailure> RunScript(const QStringList& lines);

    // Every school year present in the studies, in order, as text.
    void FillSchoolYears(QStringList& years);
    // The workstation's name.
    QString GetHostName() const;
    // The machine that holds the database: this workstation for an SQLite
    // file or a PostgreSQL server on loopback, a local socket or an address
    // of this machine, else the configured host.
    QString GetServerMachineName() const;

    // Transactions of the shared connection. Nested calls are counted: only
    // the outermost commit or rollback reaches the database, and an inner
    // rollback makes the outermost commit fail. A transaction whose
    // connection was lost runs nothing more: its outermost end reconnects,
    // undoes the records in memory (the rollback actions) and, for a commit,
    // raises EConnectionLost. A connection lost during the COMMIT itself
    // leaves the outcome unknown: Commit reconnects, runs neither the commit
    // nor the rollback actions and raises ECommitUnknown.
    void BeginTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return m_transactionDepth > 0; }

    // A part of the open transaction that may fail alone (one imported row
    // of several sent in one transaction, to spare a disk sync per row).
    // RollbackSavepoint takes back its statements, runs the rollback actions
    // registered since BeginSavepoint (in reverse order) and drops its
    // commit actions: the work before it stays, for the outermost commit.
    // ReleaseSavepoint keeps it and runs its commit actions at once: what it
    // wrote counts as stored for the parts after it, and the rollback
    // actions put it back if the transaction fails later. One at a time,
    // inside a transaction; the
    // transactions begun within it have ended (or failed) by then. When the
    // transaction itself is lost, RollbackSavepoint raises EConnectionLost
    // and leaves everything to the outermost Rollback.
    void BeginSavepoint();
    void ReleaseSavepoint();
    void RollbackSavepoint();
    bool InSavepoint() const { return m_savepoint.open; }

    // What the program must do to its records in memory once the outermost
    // transaction is committed (run at once outside a transaction), or
    // undo when it is rolled back (run in reverse order).
    void OnCommit(std::function<void()> action);
    void OnRollback(std::function<void()> action);

    // To be called with the error of every failed statement on the shared
    // connection, before raising the caller's own error: when the error means
    // the connection is gone (the server restarted or cannot be reached, the
    // database file is no longer there), raises EConnectionLost with one
    // French message, having reconnected when no transaction is open, or
    // else marked the transaction lost. Nothing is repeated. Returns
    // otherwise.
    void CheckConnectionLost(const QSqlError& error);
    // The same, and raises EDiskFull when the disk that holds the database
    // is full: what every failed statement of a save goes through, so that
    // the user reads the program's message rather than the database's.
    void CheckStatementFailure(const QSqlError& error);
    // Before a statement on the shared connection: reopens it when an
    // earlier reconnection failed and left it closed (the server or the
    // file is back), and raises EConnectionLost when it still cannot open.
    // Inside a transaction it leaves the connection alone.
    void EnsureOpen();
    // The messages of a lost connection and of a commit whose outcome is
    // unknown, for the current target.
    QString ConnectionLostMessage() const;
    QString CommitUnknownMessage() const;

    // Whether the school tables exist (a new database has none).
    bool HasSchema() const;

    QSqlDatabase Database() const;
    const QString& ServerName() const { return m_serverName; }
    void SetServerName(const QString& name) { m_serverName = name; }
    const ConnectionTarget& Target() const { return m_target; }
    DatabaseBackend Backend() const { return m_target.backend; }

    // The target the current server name stands for, with the account of
    // the settings (the embedded file when no name is set).
    ConnectionTarget ResolveTarget() const;

    // The embedded database: ORVO.sqlite in the user's data folder, unless
    // another file was set (tests, or a portable installation).
    QString EmbeddedDatabasePath() const;
    void SetEmbeddedDatabasePath(const QString& path) { m_embeddedPath = path; }

    // The settings of the workstation the program runs with.
    SettingsStore& Settings() const { return m_settings; }

    // A statement kept prepared on the shared connection under its text, for
    // the inserts the program repeats with one shape: SQLite parses each
    // statement it prepares, and Qt names every "?" anew, which costs more
    // than running it. Prepared again after the connection reopens, dropped
    // with it. Null, keeping nothing, when it does not prepare: `error` then
    // says why.
    QSqlQuery* KeptStatement(const QString& sql, QSqlError& error);
    // Runs a statement KeptStatement answered, its "?" taking the values in
    // order; answers as QSqlQuery::exec, `error` saying why it failed. On
    // SQLite a statement that answers no rows, with values of the kinds the
    // driver binds as they are (NULL, text, bytes, integers, reals, flags),
    // is bound and run through SQLite's own calls exactly as the driver runs
    // it: Qt first files every bound value under a ":N" name it builds,
    // which costs more than SQLite's own work for a short row. Any other
    // statement goes through Qt. The caller reads and finishes as after exec.
    bool ExecKept(QSqlQuery& query, const QVariantList& values, QSqlError& error);

    // The description of a table of the shared connection (TableColumns),
    // found by the table's name alone: every save asks for it, and asking
    // the connection for its name and settings each time costs more than
    // the lookup. Learnt again after the connection reopens or a script
    // ran.
    const TTableColumns& Columns(const QString& table);

private:
    // Both open the connection of that name, reopening the one registered
    // under it (the queries made on it stay usable) or registering it.
    void openSqlite(const ConnectionTarget& target, const QString& connectionName, bool allowCreate);
    void openPostgres(const ConnectionTarget& target, const QString& connectionName);
    void openShared(bool allowCreate);
    bool reconnect();
    bool isBroken(const QSqlDatabase& db, const QSqlError& error) const;
    QSqlDatabase countersDatabase();
    int takeIds(const QSqlDatabase& db, const QString& counterName, int count);
    bool execTransactionStatement(
        const QString& sqliteStatement, bool (QSqlDatabase::*driverCall)(), QSqlError& error);
    void finishRollback();

    SettingsStore& m_settings;
    QString m_connectionName;
    // PostgreSQL only: the connection NextId takes its keys through, opened
    // at its first use.
    QString m_countersConnectionName;
    QString m_serverName;
    QString m_embeddedPath;
    ConnectionTarget m_target;
    int m_transactionDepth = 0;
    bool m_rollbackOnly = false;
    bool m_transactionLost = false;
    QList<std::function<void()>> m_commitActions;
    QList<std::function<void()>> m_rollbackActions;
    struct TSavepoint {
        bool open = false;
        int depth = 0;
        bool rollbackOnly = false;
        qsizetype commitActions = 0;
        qsizetype rollbackActions = 0;
    };
    TSavepoint m_savepoint;
    // Keys reserved for the open transaction, by counter: [next, end).
    struct TReservedIds {
        int next = 0;
        int end = 0;
        bool inSavepoint = false;  // taken back with it on SQLite
    };
    QHash<QString, TReservedIds> m_reservedIds;
    void endTransactionState();
    void runSavepointStatement(const QString& statement);
    struct TKeptStatement {
        QSqlQuery query;
        int opening = 0;  // the opening of the connection it was prepared on
    };
    QHash<QString, TKeptStatement> m_keptStatements;
    // The statements answered lately, by their texts' very strings: the
    // saves send the same few strings again and again, found then without
    // hashing them. Valid until the kept statements change (their places
    // move).
    struct TRecentKept {
        QString sql;
        QSqlQuery* query = nullptr;
        int opening = 0;
    };
    std::array<TRecentKept, 8> m_recentKept;
    std::size_t m_nextRecentKept = 0;
    QSqlQuery* rememberKept(const QString& sql, QSqlQuery* query);
    void forgetKeptStatements();
    struct TKnownColumns {
        const TTableColumns* columns = nullptr;
        int opening = 0;  // the opening of the connection it was learnt on
    };
    QHash<QString, TKnownColumns> m_tableColumns;
    int m_openings = 0;
};

// The database's own message of an error, else the driver's.
QString SqlErrorText(const QSqlError& error);

// The program's data module, created first at start-up.
extern TDataModule1* DataModule1;
