// The enrolment wizard's work on a generated school of 1,500 pupils a year
// with 8 years of history, on SQLite: the second school the class passage
// loads, and 30 pupils sent to a class of the next year, each against its
// raw statements. The statements the connection runs are counted by SQLite
// itself.
#include "BenchDatabase.h"
#include "KeptForRun.h"
#include "SchoolGenerator.h"
#include "model/Ecole.h"
#include "model/Eleve.h"

#include <QSqlQuery>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {
constexpr int FirstYear = 2005;
constexpr int Years = 8;
constexpr int LastYear = FirstYear + Years - 1;
constexpr int Sent = 30;

struct GeneratedSchool {
    BenchDatabase database;

    GeneratedSchool()
    {
        GenerateSchool(database.db(), 1500, FirstYear, Years);
        // The generator writes its own ids: the counter takes up after them.
        QSqlQuery counter(database.db());
        counter.prepare(QStringLiteral(
            "UPDATE COUNTERS SET VALEUR = (SELECT MAX(ETUDE_ID) FROM ETUDES) WHERE TABLE_NAME = ?"));
        counter.addBindValue(QStringLiteral("ETUDES"));
        counter.exec();
    }
};

GeneratedSchool& school()
{
    GeneratedSchool& generated = KeptForRun<GeneratedSchool>("enrolment-school");
    return generated;
}

// Takes the records of the year after the last one away again.
void dropNextYear(QSqlDatabase db)
{
    QSqlQuery drop(db);
    drop.prepare(QStringLiteral("DELETE FROM ETUDES WHERE ANNEE = ?"));
    drop.addBindValue(LastYear + 1);
    drop.exec();
}

void perIteration(benchmark::State& state, const char* name, long long statements)
{
    state.counters[name] = static_cast<double>(statements) / static_cast<double>(state.iterations());
}
}  // namespace

// The passage's second school: a year the main window has not loaded.
static void BM_PassageSecondSchool(benchmark::State& state)
{
    GeneratedSchool& s = school();
    int pupils = 0;
    const long long before = s.database.statements();
    for (auto _ : state) {
        TEcole ecole(s.database.dataModule(), LastYear - 1);
        pupils = ecole.Total();
    }
    state.counters["pupils"] = pupils;
    perIteration(state, "statements", s.database.statements() - before);
}
BENCHMARK(BM_PassageSecondSchool)->Unit(benchmark::kMillisecond);

static void BM_PassageSecondSchoolSelectAlone(benchmark::State& state)
{
    GeneratedSchool& s = school();
    for (auto _ : state) {
        QSqlQuery query(s.database.db());
        query.setForwardOnly(true);
        query.prepare(ElevesOfYearSql());
        for (int i = 0; i < 3; ++i)
            query.addBindValue(LastYear - 1);
        query.exec();
        int rows = 0;
        while (query.next())
            ++rows;
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_PassageSecondSchoolSelectAlone)->Unit(benchmark::kMillisecond);

// 30 pupils of the last year sent to one class of the year after, then
// taken back out of the timing. The passage page has read both schools
// and the left one's records (its tree leaves out those who left) before
// anything is sent: that reading is not part of the send.
static void BM_PassageSend30(benchmark::State& state)
{
    GeneratedSchool& s = school();
    TEcole from(s.database.dataModule(), LastYear);
    QList<TEleve*> pupils;
    for (int i = 0; i < Sent && i < from.Total(); ++i) {
        pupils.append(from.GetEleve(i));
        benchmark::DoNotOptimize(from.GetEleve(i)->IsSorti());
    }
    long long statements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TEcole to(s.database.dataModule(), LastYear + 1);
        state.ResumeTiming();
        const long long before = s.database.statements();
        const QList<TEleve*> placed
            = to.InscrireEleves(pupils, QStringLiteral("9Z"), QStringLiteral("GEN"), {});
        statements += s.database.statements() - before;
        state.PauseTiming();
        dropNextYear(s.database.db());
        benchmark::DoNotOptimize(placed.size());
        state.ResumeTiming();
    }
    perIteration(state, "statements", statements);
}
BENCHMARK(BM_PassageSend30)->Unit(benchmark::kMillisecond);

// The floor: the same 30 rows in one multi-row INSERT, committed like a
// send (on its own, the statement could stay in an open implicit
// transaction and never reach the disk within the timing).
static void BM_PassageSend30RawInsert(benchmark::State& state)
{
    GeneratedSchool& s = school();
    TDataModule1& dm = s.database.dataModule();
    int id = 10'000'000;
    for (auto _ : state) {
        dm.BeginTransaction();
        QStringList rows;
        QVariantList values;
        for (int i = 0; i < Sent; ++i) {
            rows.append(QStringLiteral("(?, ?, ?, ?, ?)"));
            values << ++id << (i + 1) << LastYear + 1 << QStringLiteral("9Z") << QStringLiteral("GEN");
        }
        QSqlQuery insert(s.database.db());
        insert.prepare(
            QStringLiteral("INSERT INTO ETUDES (ETUDE_ID, ELEVE_ID, ANNEE, CLASSE_CODE, GRILLE_CODE) VALUES ")
            + rows.join(QLatin1Char(',')));
        for (const QVariant& value : std::as_const(values))
            insert.addBindValue(value);
        insert.exec();
        insert.finish();
        dm.Commit();
        state.PauseTiming();
        dropNextYear(s.database.db());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PassageSend30RawInsert)->Unit(benchmark::kMillisecond);
