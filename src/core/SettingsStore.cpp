/*
 * Reads and writes the workstation's settings in INI files, one pair per scope. lookup asks the
 * machine scope first, then the user scope. QSettingsStore reads a key from the scope's current
 * file and falls back to its earlier file only when the current one lacks the key; setValue writes
 * only to the current file.
 */
#include "core/SettingsStore.h"

#include <QSettings>

#include <utility>

namespace {
QSettings::Scope toQt(SettingsScope scope)
{
    return scope == SettingsScope::Machine ? QSettings::SystemScope : QSettings::UserScope;
}
}  // namespace

QString SettingsStore::lookup(const QString& key, const QString& defaultValue) const
{
    QString found = value(SettingsScope::Machine, key);
    // A value of only whitespace counts as unset, so a blank machine entry does not hide the
    // user's; the value found is returned untrimmed.
    if (found.trimmed().isEmpty())
        found = value(SettingsScope::User, key);
    return found.trimmed().isEmpty() ? defaultValue : found;
}

QSettingsStore::QSettingsStore()
    : QSettingsStore(StandardFiles(SettingsScope::Machine), StandardFiles(SettingsScope::User))
{
}

QSettingsStore::QSettingsStore(Files machine, Files user)
    : m_machine(std::move(machine))
    , m_user(std::move(user))
{
}

QSettingsStore::Files QSettingsStore::StandardFiles(SettingsScope scope)
{
    // Where QSettings puts the INI file of the organisation and application
    // (and where earlier versions wrote it), with the suffix of the
    // platform's own settings files on Linux.
    Files files;
    files.earlier
        = QSettings(QSettings::IniFormat, toQt(scope), QStringLiteral("Tervolan"), QStringLiteral("ORVO2"))
              .fileName();
    files.current = files.earlier;
    // A path ending in ORVO2.ini becomes ORVO2.conf in the same folder; any other name simply
    // gains .conf.
    if (files.current.endsWith(QLatin1String(".ini")))
        files.current.chop(4);
    files.current += QStringLiteral(".conf");
    return files;
}

const QSettingsStore::Files& QSettingsStore::filesOf(SettingsScope scope) const
{
    return scope == SettingsScope::Machine ? m_machine : m_user;
}

QString QSettingsStore::value(SettingsScope scope, const QString& key) const
{
    const Files& files = filesOf(scope);
    const QSettings current(files.current, QSettings::IniFormat);
    // Presence decides, not emptiness: a key that is present but empty in the current file hides
    // the earlier file's value.
    if (current.contains(key))
        return current.value(key).toString();
    return QSettings(files.earlier, QSettings::IniFormat).value(key).toString();
}

bool QSettingsStore::setValue(SettingsScope scope, const QString& key, const QString& value)
{
    QSettings settings(filesOf(scope).current, QSettings::IniFormat);
    if (!settings.isWritable())
        return false;
    settings.setValue(key, value);
    // sync writes the file at once, so that status reports a failure to write.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool QSettingsStore::isWritable(SettingsScope scope) const
{
    return QSettings(filesOf(scope).current, QSettings::IniFormat).isWritable();
}
