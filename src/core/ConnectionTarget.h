#pragma once

#include <QString>

// Where the school database lives, as the "Serveur" setting names it.
enum class DatabaseBackend { SQLite, PostgreSQL };

struct ConnectionTarget {
    DatabaseBackend backend = DatabaseBackend::SQLite;

    // SQLite: the database file. `embedded` marks the default file of the
    // user's data folder, which the first start may create.
    QString sqlitePath;
    bool embedded = false;

    // PostgreSQL: a host name, an address or a socket directory.
    QString host;
    int port = 5432;
    QString databaseName = QStringLiteral("ORVO");
    QString user;
    QString password;

    // What the program shows of the target (never the account).
    QString displayName() const;
    // The host part of a PostgreSQL target is this workstation.
    bool isLocalServer() const;
};

// The meaning of the "Serveur" setting: no value means the embedded file
// given; a path (with "/" or ending in ".sqlite") an SQLite file; anything
// else a PostgreSQL host, with ":5432" when it names no port.
ConnectionTarget TargetForServerName(const QString& serverName, const QString& embeddedPath);
