// Splitting the upgrade script that every new database and every upgrade runs.
#include "core/SqlScript.h"

#include <QFile>

#include <benchmark/benchmark.h>

static void BM_SplitUpgradeScript(benchmark::State& state)
{
    QFile file(QStringLiteral(":/sql/upgrade.sql"));
    file.open(QIODevice::ReadOnly);
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (auto _ : state)
        benchmark::DoNotOptimize(SplitSqlScript(lines));
    state.SetItemsProcessed(state.iterations() * lines.size());
}
BENCHMARK(BM_SplitUpgradeScript);
