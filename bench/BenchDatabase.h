#pragma once

#include "core/ConnectionTarget.h"
#include "core/DataModule.h"
#include "core/SettingsStore.h"

#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <string>

// A new school database for a benchmark: in a temporary SQLite file, with
// the statements its connection runs counted by SQLite itself, or on the
// PostgreSQL cluster that the ORVO_TEST_PG* variables name (the one the
// tests use), dropped at the end.
class BenchDatabase {
public:
    explicit BenchDatabase(DatabaseBackend backend = DatabaseBackend::SQLite);
    ~BenchDatabase();
    BenchDatabase(const BenchDatabase&) = delete;
    BenchDatabase& operator=(const BenchDatabase&) = delete;

    // Whether a PostgreSQL cluster is named for the benchmarks.
    static bool PostgresAvailable();

    TDataModule1& dataModule() { return *m_dataModule; }
    QSqlDatabase db() { return m_dataModule->Database(); }
    // Statements run on the connection since it was opened; SQLite only.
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
    // Runs one statement on the cluster's maintenance database.
    static void adminExec(const ConnectionTarget& admin, const QString& sql);

    QTemporaryDir m_dir;
    NoSettings m_settings;
    std::unique_ptr<TDataModule1> m_dataModule;
    ConnectionTarget m_target;
    long long m_statements = 0;
    std::map<std::string, long long> m_byKeyword;
};

// A database kept for the whole run under its key (see KeptForRun.h): made
// and filled by `fill` the first time the key is asked for.
BenchDatabase& KeptDatabase(const std::string& key, const std::function<void(BenchDatabase&)>& fill);
