#pragma once

#include <QString>

class TDataModule1;

// What a backup answers: done, or why not (in French), with the tool's own
// output as detail when there is one.
struct BackupOutcome {
    bool done = false;
    QString message;
    QString detail;
};

// Backs the school database up into one file, written whole or not at all:
// into a temporary file beside the target, renamed over it (atomically,
// never deleting the former backup first) only once complete; a failure
// leaves the former file as it was and nothing half-written.
//   SQLite: "VACUUM INTO" the temporary file on a short-lived connection of
//   its own (the shared one may hold statements open), a consistent copy of
//   the database that opens as it is.
//   PostgreSQL: pg_dump in its custom format (pg_restore reads it), the
//   server's major version's when installed, else the one on the PATH; the
//   account's password only in the child's environment.
class TDatabaseBackup {
public:
    // pgDump: the pg_dump program to run; empty: found as above.
    explicit TDatabaseBackup(TDataModule1& dataModule, const QString& pgDump = {});

    BackupOutcome BackupTo(const QString& target);

private:
    BackupOutcome backupSqlite(const QString& temporary);
    BackupOutcome backupPostgres(const QString& temporary);
    QString findPgDump(int serverMajor) const;

    TDataModule1& m_dataModule;
    QString m_pgDump;
};
