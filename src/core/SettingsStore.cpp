#include "core/SettingsStore.h"

#include <QSettings>

#include <memory>

namespace {
QSettings::Scope toQt(SettingsScope scope)
{
    return scope == SettingsScope::Machine ? QSettings::SystemScope : QSettings::UserScope;
}

std::unique_ptr<QSettings> open(SettingsScope scope)
{
    return std::make_unique<QSettings>(
        QSettings::IniFormat, toQt(scope), QStringLiteral("Tervolan"), QStringLiteral("ORVO2"));
}
}  // namespace

QString SettingsStore::lookup(const QString& key, const QString& defaultValue) const
{
    QString found = value(SettingsScope::Machine, key);
    if (found.trimmed().isEmpty())
        found = value(SettingsScope::User, key);
    return found.trimmed().isEmpty() ? defaultValue : found;
}

QString QSettingsStore::value(SettingsScope scope, const QString& key) const
{
    return open(scope)->value(key).toString();
}

bool QSettingsStore::setValue(SettingsScope scope, const QString& key, const QString& value)
{
    const auto settings = open(scope);
    if (!settings->isWritable())
        return false;
    settings->setValue(key, value);
    settings->sync();
    return settings->status() == QSettings::NoError;
}

bool QSettingsStore::isWritable(SettingsScope scope) const
{
    return open(scope)->isWritable();
}
