// Loading the school of a year: the pupils with their study record of the
// year, and the classes and grids built from them, for a generated school of
// 1,500 pupils a year with 8 years of history, on SQLite. The statements
// the connection runs are counted by SQLite itself.
#include "SchoolGenerator.h"
#include "core/DataModule.h"
#include "core/DatabaseCreator.h"
#include "core/SettingsStore.h"
#include "model/Ecole.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {
constexpr int FirstYear = 2005;
constexpr int Years = 8;
constexpr int LastYear = FirstYear + Years - 1;

class NoSettings final : public SettingsStore {
public:
    QString value(SettingsScope, const QString&) const override { return {}; }
    bool setValue(SettingsScope, const QString&, const QString&) override { return false; }
    bool isWritable(SettingsScope) const override { return false; }
};

// One generated database for every benchmark of the run.
struct GeneratedSchool {
    QTemporaryDir dir;
    NoSettings settings;
    std::unique_ptr<TDataModule1> dataModule;
    long long statements = 0;

    GeneratedSchool()
    {
        ConnectionTarget target;
        target.backend = DatabaseBackend::SQLite;
        target.sqlitePath = dir.filePath(QStringLiteral("bench.sqlite"));
        dataModule = std::make_unique<TDataModule1>(settings);
        dataModule->Connect(target, true);
        NewDatabaseOptions options;
        options.adminPassword = QStringLiteral("bench");
        DatabaseCreator(*dataModule).Create(options);
        GenerateSchool(dataModule->Database(), 1500, FirstYear, Years);
        const QVariant handle = dataModule->Database().driver()->handle();
        auto* sqlite = *static_cast<sqlite3* const*>(handle.data());
        sqlite3_trace_v2(sqlite, SQLITE_TRACE_STMT, &GeneratedSchool::count, this);
    }

    static int count(unsigned, void* context, void*, void*)
    {
        ++static_cast<GeneratedSchool*>(context)->statements;
        return 0;
    }
};

GeneratedSchool& school()
{
    static GeneratedSchool generated;
    return generated;
}
}  // namespace

static void BM_EcoleLoad(benchmark::State& state)
{
    GeneratedSchool& s = school();
    int pupils = 0;
    const long long before = s.statements;
    for (auto _ : state) {
        TEcole ecole(*s.dataModule, LastYear);
        pupils = ecole.Total();
        benchmark::DoNotOptimize(ecole.ClasseCount());
    }
    state.counters["pupils"] = pupils;
    state.counters["statements_per_load"]
        = static_cast<double>(s.statements - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EcoleLoad)->Unit(benchmark::kMillisecond);

// The same SELECT, its rows read and dropped: the floor of the load.
static void BM_EcoleSelectAlone(benchmark::State& state)
{
    GeneratedSchool& s = school();
    int rows = 0;
    const long long before = s.statements;
    for (auto _ : state) {
        QSqlQuery query(s.dataModule->Database());
        query.setForwardOnly(true);
        query.prepare(ElevesOfYearSql());
        for (int i = 0; i < 3; ++i)
            query.addBindValue(LastYear);
        query.exec();
        rows = 0;
        while (query.next())
            ++rows;
    }
    state.counters["rows"] = rows;
    state.counters["statements_per_load"]
        = static_cast<double>(s.statements - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EcoleSelectAlone)->Unit(benchmark::kMillisecond);
