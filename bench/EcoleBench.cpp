// Loading the school of a year: the pupils with their study record of the
// year, and the classes and grids built from them, for a generated school of
// 1,500 pupils a year with 8 years of history, on SQLite. The statements
// the connection runs are counted by SQLite itself.
#include "BenchDatabase.h"
#include "KeptForRun.h"
#include "SchoolGenerator.h"
#include "model/Ecole.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace {
constexpr int FirstYear = 2005;
constexpr int Years = 8;
constexpr int LastYear = FirstYear + Years - 1;

// One generated database for every benchmark of the run.
struct GeneratedSchool {
    BenchDatabase database;

    GeneratedSchool() { GenerateSchool(database.db(), 1500, FirstYear, Years); }
};

GeneratedSchool& school()
{
    GeneratedSchool& generated = KeptForRun<GeneratedSchool>("ecole-school");
    return generated;
}
}  // namespace

static void BM_EcoleLoad(benchmark::State& state)
{
    GeneratedSchool& s = school();
    int pupils = 0;
    const long long before = s.database.statements();
    for (auto _ : state) {
        TEcole ecole(s.database.dataModule(), LastYear);
        pupils = ecole.Total();
        benchmark::DoNotOptimize(ecole.ClasseCount());
    }
    state.counters["pupils"] = pupils;
    state.counters["statements_per_load"]
        = static_cast<double>(s.database.statements() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EcoleLoad)->Unit(benchmark::kMillisecond);

// The same SELECT, its rows read and dropped: the floor of the load.
static void BM_EcoleSelectAlone(benchmark::State& state)
{
    GeneratedSchool& s = school();
    int rows = 0;
    const long long before = s.database.statements();
    for (auto _ : state) {
        QSqlQuery query(s.database.db());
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
        = static_cast<double>(s.database.statements() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EcoleSelectAlone)->Unit(benchmark::kMillisecond);
