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
    // libpq's sslmode: "disable", "allow", "prefer", "require", "verify-ca"
    // or "verify-full"; and the file of the root certificates that verify
    // the server (empty: libpq's ~/.postgresql/root.crt).
    QString sslMode = QStringLiteral("prefer");
    QString sslRootCert;

    // What the program shows of the target (never the account).
    QString displayName() const;
    // The host part of a PostgreSQL target is this workstation.
    bool isLocalServer() const;

    // The QPSQL driver's connect options, which it hands on to libpq:
    // the connection timeout and the SSL settings. Throws EConnectionFailed
    // when the SSL mode is not one of libpq's.
    QString postgresConnectOptions() const;
    // Whether the SSL mode refuses a connection that is not encrypted.
    bool requiresSsl() const;
    // The message of a failed connection whose driver text tells of SSL or
    // of the server's certificate while the settings require encryption;
    // an empty text for any other failure.
    QString sslFailureMessage(const QString& driverText) const;
};

// The meaning of the "Serveur" setting: no value means the embedded file
// given; a path (with "/" or ending in ".sqlite") an SQLite file; anything
// else a PostgreSQL host, with ":5432" when it names no port.
ConnectionTarget TargetForServerName(const QString& serverName, const QString& embeddedPath);
