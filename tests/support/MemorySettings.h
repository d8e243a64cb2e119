#pragma once

#include "core/SettingsStore.h"

#include <QHash>
#include <QString>

// Settings held in memory, with a machine scope that a test can make
// read-only (as for a workstation user who is not an administrator).
class MemorySettings final : public SettingsStore {
public:
    bool machineWritable = true;
    bool userWritable = true;
    QHash<QString, QString> machine;
    QHash<QString, QString> user;

    QString value(SettingsScope scope, const QString& key) const override
    {
        return (scope == SettingsScope::Machine ? machine : user).value(key);
    }
    bool setValue(SettingsScope scope, const QString& key, const QString& value) override
    {
        if (!isWritable(scope))
            return false;
        (scope == SettingsScope::Machine ? machine : user).insert(key, value);
        return true;
    }
    bool isWritable(SettingsScope scope) const override
    {
        return scope == SettingsScope::Machine ? machineWritable : userWritable;
    }
};
