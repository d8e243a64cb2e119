// The five school-wide absence statistics on a generated school of 1,500
// pupils a year with 8 years of history, each one statement computed by the
// database, on SQLite and, when the test cluster is named
// (ORVO_TEST_PGHOST...), on PostgreSQL. The floor is the raw SELECT of the
// same year's ABSENCES rows, read and dropped. On top of it, the statistics
// page's "Actualiser" over the school year: the statistic, then the pupils'
// names, classes and leaving from the loaded school.
#include "BenchApplication.h"
#include "BenchDatabase.h"
#include "KeptForRun.h"
#include "SchoolGenerator.h"
#include "attendance/FrmStatistiqueAbsence.h"
#include "core/Clock.h"
#include "model/AbsencesGlobale.h"
#include "model/Ecole.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStringList>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace {
constexpr int FirstYear = 2005;
constexpr int Years = 8;
constexpr int LastYear = FirstYear + Years - 1;
const TDateTime YearStart = EncodeDate(LastYear, 9, 1);
const TDateTime YearEnd = EncodeDate(LastYear + 1, 6, 30);

struct GeneratedAbsences {
    BenchDatabase database;

    explicit GeneratedAbsences(DatabaseBackend backend)
        : database(backend)
    {
        GenerateSchool(database.db(), 1500, FirstYear, Years);
        GenerateAbsences(database.db(), FirstYear, Years);
    }
};

// One generated database per backend for the whole run, made on first use.
GeneratedAbsences& school(DatabaseBackend backend)
{
    if (backend == DatabaseBackend::SQLite) {
        return KeptForRun<GeneratedAbsences>("absence-statistics-sqlite", DatabaseBackend::SQLite);
    }
    return KeptForRun<GeneratedAbsences>("absence-statistics-postgresql", DatabaseBackend::PostgreSQL);
}

DatabaseBackend backendOf(const benchmark::State& state)
{
    return state.range(0) == 0 ? DatabaseBackend::SQLite : DatabaseBackend::PostgreSQL;
}

void skipWithoutBackend(benchmark::State& state)
{
    if (backendOf(state) == DatabaseBackend::PostgreSQL && !BenchDatabase::PostgresAvailable())
        state.SkipWithError("no PostgreSQL cluster named (ORVO_TEST_PGHOST)");
}

const char* const Selections[]
    = {"non justifiés (année)", "non justifiés (entre)", "justifications générales", "excuses", "exclusions"};
}  // namespace

// Arguments: backend (0 SQLite, 1 PostgreSQL), selection (0 to 4).
static void BM_AbsenceStatistics(benchmark::State& state)
{
    skipWithoutBackend(state);
    if (state.error_occurred())
        return;
    GeneratedAbsences& s = school(backendOf(state));
    TAbsencesGlobale globale(s.database.dataModule(), 1, 1, YearStart, YearEnd);
    QStringList ids;
    QStringList counts;
    const long long before = s.database.statements();
    for (auto _ : state) {
        switch (state.range(1)) {
        case 0:
            globale.SelectNonJustifiesAnnee(1, 1000, ids, counts);
            break;
        case 1:
            globale.SelectNonJustifiesEntre(1, 1000, YearStart, YearEnd, ids, counts);
            break;
        case 2:
            globale.SelectJustifGenerales(1, 1000, YearStart, YearEnd, ids, counts);
            break;
        case 3:
            globale.SelectExcuses(1, 1000, YearStart, YearEnd, ids, counts);
            break;
        default:
            globale.SelectExclusions(1, 1000, YearStart, YearEnd, ids, counts);
            break;
        }
        benchmark::DoNotOptimize(ids.size());
    }
    state.SetLabel(Selections[state.range(1)]);
    state.counters["pupils"] = static_cast<double>(ids.size());
    if (backendOf(state) == DatabaseBackend::SQLite)
        state.counters["statements_per_run"]
            = static_cast<double>(s.database.statements() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AbsenceStatistics)
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3, 4}})
    ->ArgNames({"pg", "selection"})
    ->Unit(benchmark::kMillisecond);

// The floor: the same year's rows of ABSENCES, read and dropped.
static void BM_AbsenceStatisticsRaw(benchmark::State& state)
{
    skipWithoutBackend(state);
    if (state.error_occurred())
        return;
    GeneratedAbsences& s = school(backendOf(state));
    int rows = 0;
    for (auto _ : state) {
        QSqlQuery query(s.database.db());
        query.setForwardOnly(true);
        query.prepare(
            QStringLiteral("SELECT ELEVE_ID, DATE_ABS, HEURE, TYPE_ABSENCE, JUSTIF_ID FROM ABSENCES "
                           "WHERE DATE_ABS >= ? AND DATE_ABS <= ?"));
        query.addBindValue(DateTimeToSql(YearStart));
        query.addBindValue(DateTimeToSql(YearEnd));
        query.exec();
        rows = 0;
        while (query.next())
            ++rows;
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_AbsenceStatisticsRaw)->Arg(0)->Arg(1)->ArgName("pg")->Unit(benchmark::kMillisecond);

// The page's "Actualiser" with "Année scolaire", "Injustifiées" and ">= 1",
// today being the last day of the year: every pupil with an unjustified
// half-day, listed from the loaded school.
static void BM_AbsenceStatisticsPage(benchmark::State& state)
{
    skipWithoutBackend(state);
    if (state.error_occurred())
        return;
    if (!EnsureApplication()) {
        state.SkipWithError("no QApplication");
        return;
    }
    GeneratedAbsences& s = school(backendOf(state));
    ManualClock clock(YearEnd + 0.5);
    SetCurrentClock(&clock);
    TEcole ecole(s.database.dataModule(), LastYear);
    CurrentEcole = &ecole;
    {
        TFrmStatistiqueAbsence page;
        page.rbAnnee->setChecked(true);
        page.rbAnneeClick();
        page.cmbCondition->setCurrentText(QStringLiteral(">="));
        page.Edit1->setText(QStringLiteral("1"));
        // The school's study records, read once by the first list.
        page.btnRefreshClick();
        const long long before = s.database.statements();
        for (auto _ : state)
            page.btnRefreshClick();
        state.counters["pupils"] = page.AdvListView1->topLevelItemCount();
        if (backendOf(state) == DatabaseBackend::SQLite)
            state.counters["statements_per_run"] = static_cast<double>(s.database.statements() - before)
                / static_cast<double>(state.iterations());
    }
    CurrentEcole = nullptr;
    SetCurrentClock(nullptr);
}
BENCHMARK(BM_AbsenceStatisticsPage)->Arg(0)->Arg(1)->ArgName("pg")->Unit(benchmark::kMillisecond);
