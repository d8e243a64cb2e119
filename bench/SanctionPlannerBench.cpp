// The sanction planner on SQLite: its list of a month's detentions in a
// school of 1,500 pupils a year with 8 years of history, where 300 pupils
// have entries to do that month (each a sanction of three weekly entries,
// some done) and others have facts outside the month. Floor: the school's
// search alone over the same data (as BM_SanctionsPlanned); the rows must
// add no statement to it.
#include "BenchApplication.h"
#include "BenchDatabase.h"
#include "KeptForRun.h"
#include "SchoolGenerator.h"
#include "core/DateTime.h"
#include "core/GlobalParams.h"
#include "discipline/FrmGestionSanction3.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/TypeSanctions.h"

#include <QDateEdit>
#include <QSqlQuery>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace {
// LastYear is 2005 + 8 − 1 = 2012, the year whose pupils get the facts.
constexpr int FirstYear = 2005;
constexpr int Years = 8;
constexpr int LastYear = FirstYear + Years - 1;
constexpr int PupilsWithEntries = 300;

struct PlannerSchool {
    BenchDatabase database;
    std::unique_ptr<TTypeSanctions> kinds;
    std::unique_ptr<TEcole> ecole;

    // This generates the school, then inserts every fact in one transaction through three
    // statements prepared once and rebound for each row.
    PlannerSchool()
    {
        QSqlDatabase db = database.db();
        GenerateSchool(db, 1500, FirstYear, Years);
        db.transaction();
        QSqlQuery fait(db), sanction(db), horaire(db), pupils(db);
        fait.prepare(QStringLiteral("INSERT INTO FAIT_DISCIPLINE (FAIT_ID, ELEVE_ID, DATE_FAIT, RESUMES, "
                                    "NOM_PROFESSEUR, AGRAVATION) VALUES (?, ?, ?, ?, ?, ?)"));
        sanction.prepare(
            QStringLiteral("INSERT INTO SANCTION_DISCIPLINE (SANCTION_ID, FAIT_ID, TYPE, REALISE, "
                           "AGRAV_LVL, DATECOURIER) VALUES (?, ?, ?, '1', 0, ?)"));
        horaire.prepare(QStringLiteral("INSERT INTO SANCTION_PLANIFICATION (SANCTION_PLANIFICATION_ID, "
                                       "SANCTION_ID, DATESANCTION, HEURE_DEBUT, HEURE_FIN, REALISE) "
                                       "VALUES (?, ?, ?, ?, ?, ?)"));
        // Ordering by ELEVE_ID makes n, and with it every choice below, fall on the same pupils
        // each run.
        pupils.prepare(
            QStringLiteral("SELECT DISTINCT ELEVE_ID FROM ETUDES WHERE ANNEE = ? ORDER BY ELEVE_ID"));
        pupils.addBindValue(LastYear);
        pupils.exec();
        int id = 0;
        int n = 0;
        // Ids come from one counter in call order: the first call gives the fact 1, its sanction 2
        // and its entries 3 to 5. The fact is dated two days before day. Every fifth pupil's fact
        // is marked aggravated, and every fourth pupil's sanction gets a letter date of the day
        // before. The three entries fall on day, day + 7 and day + 14, from 15:30 to 16:30, and
        // the first `done` of them are marked done.
        const auto addFact = [&](int eleveId, TDateTime day, int done) {
            const int faitId = ++id;
            fait.addBindValue(faitId);
            fait.addBindValue(eleveId);
            fait.addBindValue(DateTimeToSql(day - 2));
            fait.addBindValue(QStringLiteral("Bavardage en classe"));
            fait.addBindValue(QStringLiteral("M. Dupont"));
            fait.addBindValue(n % 5 == 0 ? QStringLiteral("1") : QStringLiteral("0"));
            fait.exec();
            const int sanctionId = ++id;
            sanction.addBindValue(sanctionId);
            sanction.addBindValue(faitId);
            sanction.addBindValue(QStringLiteral("Retenue 1H"));
            sanction.addBindValue(n % 4 == 0 ? QVariant(DateTimeToSql(day - 1)) : QVariant());
            sanction.exec();
            for (int i = 0; i < 3; ++i) {
                horaire.addBindValue(++id);
                horaire.addBindValue(sanctionId);
                horaire.addBindValue(DateTimeToSql(day + 7 * i));
                horaire.addBindValue(DateTimeToSql(EncodeTime(15, 30)));
                horaire.addBindValue(DateTimeToSql(EncodeTime(16, 30)));
                horaire.addBindValue(i < done ? QStringLiteral("1") : QStringLiteral("0"));
                horaire.exec();
            }
        };
        // For pupil n = 13, the month's fact gives entries on 22 and 29 January and 5 February.
        // Because n % 14 is at most 13, the last entry falls by 5 February, inside monthEnd. The
        // autumn facts start by 11 November and end in November, outside the range.
        while (pupils.next()) {
            const int eleveId = pupils.value(0).toInt();
            ++n;
            // A fact in the autumn for one pupil in three, done or not.
            if (n % 3 == 0)
                addFact(eleveId, EncodeDate(LastYear, 10, 3) + n % 40, n % 4);
            // The month's detentions, spread over its first three weeks.
            if (n <= PupilsWithEntries)
                addFact(eleveId, monthStart() + n % 14, n % 2);
        }
        db.commit();
        // The kinds are loaded after the commit. GlobalParams keeps a raw pointer to kinds, which
        // is owned here.
        kinds = std::make_unique<TTypeSanctions>(database.dataModule());
        GlobalParams.TypeSanctions = kinds.get();
        ecole = std::make_unique<TEcole>(database.dataModule(), LastYear);
    }

    // This is the planner's range, 9 January to 8 February of the year after LastYear, and all
    // month entries fall inside it.
    static TDateTime monthStart() { return EncodeDate(LastYear + 1, 1, 9); }
    static TDateTime monthEnd() { return EncodeDate(LastYear + 1, 2, 8); }

    // Each pupil's discipline registers are dropped so the next list or search reads them from the
    // database again.
    void freeRegisters()
    {
        for (int i = 0; i < ecole->Total(); ++i)
            ecole->GetEleve(i)->FreeRegistresDiscipline();
    }
};

// Both benchmarks share this under one key.
PlannerSchool& school()
{
    return KeptForRun<PlannerSchool>("planner-school");
}
}  // namespace

// The page's list of the month, built afresh (the registers read again) as
// on its first display of that range.
static void BM_SanctionPlanner(benchmark::State& state)
{
    if (!EnsureApplication()) {
        state.SkipWithError("no QApplication");
        return;
    }
    PlannerSchool& s = school();
    GlobalParams.TypeSanctions = s.kinds.get();
    CurrentEcole = s.ecole.get();
    TFrmGestionSanction3 page;
    page.resize(1200, 800);
    page.show();
    page.DateTimePicker1->setDate(DateFromDateTime(PlannerSchool::monthStart()));
    page.DateTimePicker2->setDate(DateFromDateTime(PlannerSchool::monthEnd()));
    long long selects = 0;
    for (auto _ : state) {
        // Clearing the tree and the registers and taking the SELECT baseline all stay outside
        // timing, so only building the list is timed.
        state.PauseTiming();
        page.DCTreeGrid1->clear();
        s.freeRegisters();
        const long long before = s.database.statements("SELECT");
        state.ResumeTiming();
        // Closing the second date picker is what builds the list for the range set above.
        page.DateTimePicker2CloseUp();
        benchmark::DoNotOptimize(page.DCTreeGrid1->topLevelItemCount());
        // The counts are summed over iterations, then averaged below.
        selects += s.database.statements("SELECT") - before;
    }
    // rows counts the rows of the last list built.
    state.counters["rows"] = page.DCTreeGrid1->topLevelItemCount();
    state.counters["selects_per_list"]
        = static_cast<double>(selects) / static_cast<double>(state.iterations());
    // CurrentEcole is reset, while GlobalParams.TypeSanctions keeps pointing at the kept kinds.
    page.close();
    CurrentEcole = nullptr;
}
BENCHMARK(BM_SanctionPlanner)->Unit(benchmark::kMillisecond);

// The floor: the school's search alone over the same month.
static void BM_SanctionPlannerSearch(benchmark::State& state)
{
    // No application is needed, because only the school's search runs, over "Retenue" entries of
    // the same range.
    PlannerSchool& s = school();
    GlobalParams.TypeSanctions = s.kinds.get();
    QList<THoraireSanction*> result;
    long long selects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.freeRegisters();
        const long long before = s.database.statements("SELECT");
        state.ResumeTiming();
        s.ecole->FindSanctionsPlanifiees(
            QStringLiteral("Retenue"), result, PlannerSchool::monthStart(), PlannerSchool::monthEnd());
        selects += s.database.statements("SELECT") - before;
    }
    // result is the same list passed to every search, and entries is its size after the last one.
    state.counters["entries"] = static_cast<double>(result.size());
    state.counters["selects_per_search"]
        = static_cast<double>(selects) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SanctionPlannerSearch)->Unit(benchmark::kMillisecond);
