#pragma once

#include "core/ConnectionTarget.h"
#include "core/SettingsStore.h"
#include "core/SqlScript.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <functional>

// The program's single data module: the one database connection, the id
// counters, the script runner and the server name.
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

    // The next key of the named counter, or -1 after showing a message.
    int NextId(const QString& counterName);

    // Runs a script statement by statement (SplitSqlScript). A failing
    // statement is passed over; the failures are answered to the caller.
    QList<ScriptFailure> RunScript(const QStringList& lines);

    // Every school year present in the studies, in order, as text.
    void FillSchoolYears(QStringList& years);
    // The workstation's name.
    QString GetHostName() const;
    // The machine that holds the database: this workstation for an SQLite
    // file or a PostgreSQL server on loopback or a local socket, else the
    // configured host.
    QString GetServerMachineName() const;

    // Transactions of the shared connection. Nested calls are counted: only
    // the outermost commit or rollback reaches the database, and an inner
    // rollback makes the outermost commit fail.
    void BeginTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return m_transactionDepth > 0; }

    // What the program must do to its records in memory once the outermost
    // transaction is committed (run at once outside a transaction), or
    // undo when it is rolled back (run in reverse order).
    void OnCommit(std::function<void()> action);
    void OnRollback(std::function<void()> action);

    // To be called with the error of every failed statement on the shared
    // connection, before raising the caller's own error: when the error means
    // the connection is gone, reports it as EConnectionLost (nothing is
    // repeated). Returns otherwise.
    void CheckConnectionLost(const QSqlError& error);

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

private:
    void openSqlite(const ConnectionTarget& target, bool allowCreate);
    void openPostgres(const ConnectionTarget& target);
    bool execTransactionStatement(const QString& sqliteStatement, bool (QSqlDatabase::*driverCall)());
    void finishRollback();

    SettingsStore& m_settings;
    QString m_connectionName;
    QString m_serverName;
    QString m_embeddedPath;
    ConnectionTarget m_target;
    int m_transactionDepth = 0;
    bool m_rollbackOnly = false;
    QString m_lastTransactionError;
    QList<std::function<void()>> m_commitActions;
    QList<std::function<void()>> m_rollbackActions;
};

// The program's data module, created first at start-up.
extern TDataModule1* DataModule1;
