#pragma once

#include <QString>

// The settings of the workstation: where the database is ("Serveur"), the
// database account and how the connection is secured. Machine scope is
// shared by every user of the workstation (an administrator writes it); user
// scope is the fallback.
enum class SettingsScope { Machine, User };

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual QString value(SettingsScope scope, const QString& key) const = 0;
    // False when the scope cannot be written.
    virtual bool setValue(SettingsScope scope, const QString& key, const QString& value) = 0;
    virtual bool isWritable(SettingsScope scope) const = 0;

    // The value of the machine scope, else of the user scope, else the default.
    QString lookup(const QString& key, const QString& defaultValue = {}) const;
};

// The settings files of organisation "Tervolan", application "ORVO2", in
// INI format: on Linux /etc/xdg/Tervolan/ORVO2.conf for the workstation and
// ~/.config/Tervolan/ORVO2.conf for the user (docs/database.md). Earlier
// versions wrote ORVO2.ini beside each: a key missing from the .conf file is
// still read there, and a new value goes to the .conf file.
class QSettingsStore final : public SettingsStore {
public:
    struct Files {
        QString current;  // read first, written
        QString earlier;  // read when the current file lacks the key
    };

    // The standard files of each scope.
    QSettingsStore();
    QSettingsStore(Files machine, Files user);

    static Files StandardFiles(SettingsScope scope);

    QString value(SettingsScope scope, const QString& key) const override;
    bool setValue(SettingsScope scope, const QString& key, const QString& value) override;
    bool isWritable(SettingsScope scope) const override;

private:
    const Files& filesOf(SettingsScope scope) const;

    Files m_machine;
    Files m_user;
};

namespace SettingKeys {
inline const QString Serveur = QStringLiteral("Serveur");
inline const QString DatabaseUser = QStringLiteral("DatabaseUser");
inline const QString DatabasePassword = QStringLiteral("DatabasePassword");
// PostgreSQL's sslmode ("prefer" when not set, as libpq) and the file of the
// root certificates that verify the server (libpq's sslrootcert).
inline const QString DatabaseSslMode = QStringLiteral("DatabaseSslMode");
inline const QString DatabaseSslRootCert = QStringLiteral("DatabaseSslRootCert");
}  // namespace SettingKeys
