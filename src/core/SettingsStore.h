#pragma once

#include <QString>

// The machine settings of the program: the "Serveur" value and the database
// account. Machine scope is shared by every user of the workstation (an
// administrator writes it); user scope is the fallback.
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

// The settings of organisation "Tervolan", application "ORVO2", through
// QSettings in INI format (system scope, then user scope).
class QSettingsStore final : public SettingsStore {
public:
    QString value(SettingsScope scope, const QString& key) const override;
    bool setValue(SettingsScope scope, const QString& key, const QString& value) override;
    bool isWritable(SettingsScope scope) const override;
};

namespace SettingKeys {
inline const QString Serveur = QStringLiteral("Serveur");
inline const QString DatabaseUser = QStringLiteral("DatabaseUser");
inline const QString DatabasePassword = QStringLiteral("DatabasePassword");
}  // namespace SettingKeys
