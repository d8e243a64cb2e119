#pragma once

#include <QObject>
#include <QProcess>
#include <QString>

#include <memory>

class QTemporaryFile;
class TDataModule1;

// What a backup answers: done, or why not (in French), with the tool's own
// output as detail when there is one; cancelled when the user stopped it.
struct BackupOutcome {
    bool done = false;
    QString message;
    QString detail;
    bool cancelled = false;
};

// Backs the school database up into one file, written whole or not at all:
// into a temporary file beside the target, renamed over it (atomically,
// never deleting the former backup first) only once complete; a failure
// leaves the former file as it was and nothing half-written. The open
// SQLite database itself, by whatever path, is never a target.
//   SQLite: "VACUUM INTO" the temporary file on a short-lived connection of
//   its own (the shared one may hold statements open), a consistent copy of
//   the database that opens as it is; done within Start.
//   PostgreSQL: pg_dump in its custom format (pg_restore reads it), the
//   server's major version's when installed, else the one on the PATH; the
//   account's password only in the child's environment. The dump runs while
//   the program goes on (it may wait behind another workstation's lock for
//   as long as that lock is held) and can be cancelled; however the dump
//   ends, its session on the server ends with it.
class TDatabaseBackup : public QObject {
    Q_OBJECT
public:
    // pgDump: the pg_dump program to run; empty: found as above.
    explicit TDatabaseBackup(TDataModule1& dataModule, const QString& pgDump = {}, QObject* parent = nullptr);
    ~TDatabaseBackup() override;

    // Starts the backup into `target`; Finished tells how it ended, before
    // Start returns when nothing is left running.
    void Start(const QString& target);
    // Whether pg_dump is at work.
    bool Running() const;
    // Stops a running backup: pg_dump is asked to end, which cancels its
    // statement on the server, and killed if it lingers. Finished follows,
    // cancelled; the former file stays as it was.
    void Cancel();

signals:
    void Finished(const BackupOutcome& outcome);

private:
    BackupOutcome backupSqlite();
    // False with the outcome when pg_dump cannot start.
    bool startPgDump(BackupOutcome& outcome);
    void dumpEnded();
    // Ends pg_dump's session on the server, found by its application name.
    void endServerSession();
    QString findPgDump(int serverMajor) const;
    // Renames the complete temporary file over the target, drops it
    // otherwise, and tells.
    void finish(BackupOutcome outcome);

    TDataModule1& m_dataModule;
    QString m_pgDump;
    QString m_target;
    std::unique_ptr<QTemporaryFile> m_temporary;
    QProcess m_dump;
    QString m_applicationName;
    bool m_cancelled = false;
};
