// The technical page's upgrade and SQLite backup on a generated school of
// 1,500 pupils a year with 8 years of history, each beside its floor: the
// same upgrade statements through QSqlQuery alone, and a bare VACUUM INTO of
// the same database (a plain file copy is no floor: it is not a consistent
// snapshot of a database in use).
#include "BenchDatabase.h"
#include "KeptForRun.h"
#include "SchoolGenerator.h"
#include "core/DatabaseBackup.h"
#include "core/DatabaseCreator.h"
#include "core/DatabaseUpgrade.h"
#include "core/SqlScript.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
struct GeneratedSchool {
    BenchDatabase database;

    GeneratedSchool()
    {
        GenerateSchool(database.db(), 1500, 2005, 8);
        // Up to date before anything is measured: the first upgrade of the
        // generated rows does work that later ones find done.
        UpgradeDatabase(database.dataModule());
    }
};

GeneratedSchool& school()
{
    return KeptForRun<GeneratedSchool>("technique-school");
}
}  // namespace

static void BM_UpgradeUpToDate(benchmark::State& state)
{
    TDataModule1& dataModule = school().database.dataModule();
    qsizetype failures = 0;
    for (auto _ : state)
        failures = UpgradeDatabase(dataModule).size();
    state.counters["failures"] = static_cast<double>(failures);
}
BENCHMARK(BM_UpgradeUpToDate)->Unit(benchmark::kMillisecond);

static void BM_UpgradeStatementsAlone(benchmark::State& state)
{
    QSqlDatabase db = school().database.db();
    const QStringList statements
        = SplitSqlScript(DatabaseCreator::ScriptLines(QStringLiteral(":/sql/upgrade.sql")));
    for (auto _ : state) {
        for (const QString& statement : statements) {
            QSqlQuery query(db);
            benchmark::DoNotOptimize(query.exec(statement));
        }
    }
    state.counters["statements"] = static_cast<double>(statements.size());
}
BENCHMARK(BM_UpgradeStatementsAlone)->Unit(benchmark::kMillisecond);

static void BM_SqliteBackup(benchmark::State& state)
{
    TDataModule1& dataModule = school().database.dataModule();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ecole.orvo"));
    for (auto _ : state) {
        // A SQLite backup ends within Start.
        TDatabaseBackup backup(dataModule);
        BackupOutcome outcome;
        QObject::connect(
            &backup, &TDatabaseBackup::Finished, [&](const BackupOutcome& ended) { outcome = ended; });
        backup.Start(path);
        if (!outcome.done)
            state.SkipWithError(outcome.message.toStdString().c_str());
    }
    state.counters["bytes"] = static_cast<double>(QFile(path).size());
}
BENCHMARK(BM_SqliteBackup)->Unit(benchmark::kMillisecond);

static void BM_VacuumIntoAlone(benchmark::State& state)
{
    QSqlDatabase db = school().database.db();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ecole.orvo"));
    for (auto _ : state) {
        QFile::remove(path);
        QSqlQuery query(db);
        query.prepare(QStringLiteral("VACUUM INTO ?"));
        query.addBindValue(path);
        if (!query.exec())
            state.SkipWithError("VACUUM INTO failed");
    }
}
BENCHMARK(BM_VacuumIntoAlone)->Unit(benchmark::kMillisecond);
