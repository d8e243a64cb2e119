#pragma once

#include "core/DataModule.h"
#include "core/SettingsStore.h"

#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>

// A new school database in a temporary SQLite file for a benchmark, with the
// statements its connection runs counted by SQLite itself.
class BenchDatabase {
public:
    BenchDatabase();

    TDataModule1& dataModule() { return *m_dataModule; }
    QSqlDatabase db() { return m_dataModule->Database(); }
    // Statements run on the connection since it was opened.
    long long statements() const { return m_statements; }
    // Those of them whose SQL starts with that keyword ("SELECT", "UPDATE",
    // "BEGIN"...), in capitals.
    long long statements(const std::string& keyword) const;

private:
    class NoSettings final : public SettingsStore {
    public:
        QString value(SettingsScope, const QString&) const override { return {}; }
        bool setValue(SettingsScope, const QString&, const QString&) override { return false; }
        bool isWritable(SettingsScope) const override { return false; }
    };

    static int count(unsigned, void* context, void*, void*);

    QTemporaryDir m_dir;
    NoSettings m_settings;
    std::unique_ptr<TDataModule1> m_dataModule;
    long long m_statements = 0;
    std::map<std::string, long long> m_byKeyword;
};
