// Discipline on SQLite: a pupil's register of 30 facts, each with a
// sanction of 3 schedule entries, read in three statements whatever the
// number of facts (floor: the same rows by raw SELECTs); and the search of
// the schedule entries still to be done over a month of a school of 1,500
// pupils a year with 8 years of history and a year of discipline (floor: one
// raw SELECT of the same rows).
#include "BenchDatabase.h"
#include "KeptForRun.h"
#include "SchoolGenerator.h"
#include "core/DateTime.h"
#include "core/GlobalParams.h"
#include "model/DisciplineRegistre.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/TypeSanctions.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

namespace {
// LastYear comes to 2012. The discipline year starts in September of LastYear, and the month that
// is searched is January of the year after.
constexpr int FirstYear = 2005;
constexpr int Years = 8;
constexpr int LastYear = FirstYear + Years - 1;
// These facts go to one pupil only. At three schedule entries each, that pupil's register holds 90
// entries.
constexpr int RegisterFacts = 30;

// A single counter is shared by facts, sanctions and schedule entries, so ids never repeat across
// the three tables. The first id handed out is 1.
class Ids {
public:
    int next() { return ++m_last; }

private:
    int m_last = 0;
};

// One fact with a sanction of three weekly entries from `day`; `open`
// entries (from the first) are still to be done.
void addFact(
    QSqlQuery& fait, QSqlQuery& sanction, QSqlQuery& horaire, Ids& ids, int eleveId, TDateTime day, int open)
{
    // Each fact takes five ids in a row: the fact, its sanction and three entries. The values are
    // bound by position, in the order of the prepared INSERT's placeholders.
    const int faitId = ids.next();
    fait.addBindValue(faitId);
    fait.addBindValue(eleveId);
    fait.addBindValue(DateTimeToSql(day));
    fait.addBindValue(QStringLiteral("Bavardage en classe"));
    fait.exec();
    const int sanctionId = ids.next();
    sanction.addBindValue(sanctionId);
    sanction.addBindValue(faitId);
    sanction.addBindValue(QStringLiteral("Retenue 1H"));
    sanction.exec();
    for (int i = 0; i < 3; ++i) {
        horaire.addBindValue(ids.next());
        horaire.addBindValue(sanctionId);
        // The entries fall 7, 14 and 21 days after the fact.
        horaire.addBindValue(DateTimeToSql(day + 7 * (i + 1)));
        // With open = 3 every entry stays to be done, and with open = 0 all are done.
        horaire.addBindValue(i < open ? QStringLiteral("0") : QStringLiteral("1"));
        horaire.exec();
    }
}

struct DisciplineSchool {
    BenchDatabase database;
    std::unique_ptr<TEcole> ecole;
    // This stays 0 until the first pupil of LastYear, in ELEVE_ID order, is met. That pupil then
    // receives the 30-fact register.
    int heavyPupil = 0;

    DisciplineSchool()
    {
        QSqlDatabase db = database.db();
        GenerateSchool(db, 1500, FirstYear, Years);
        // One transaction wraps every discipline insert and is committed after the loop.
        db.transaction();
        QSqlQuery fait(db), sanction(db), horaire(db), pupils(db);
        fait.prepare(QStringLiteral(
            "INSERT INTO FAIT_DISCIPLINE (FAIT_ID, ELEVE_ID, DATE_FAIT, RESUMES) VALUES (?, ?, ?, ?)"));
        sanction.prepare(
            QStringLiteral("INSERT INTO SANCTION_DISCIPLINE (SANCTION_ID, FAIT_ID, TYPE, REALISE, "
                           "AGRAV_LVL) VALUES (?, ?, ?, '1', 0)"));
        horaire.prepare(QStringLiteral("INSERT INTO SANCTION_PLANIFICATION (SANCTION_PLANIFICATION_ID, "
                                       "SANCTION_ID, DATESANCTION, REALISE) VALUES (?, ?, ?, ?)"));
        pupils.prepare(
            QStringLiteral("SELECT DISTINCT ELEVE_ID FROM ETUDES WHERE ANNEE = ? ORDER BY ELEVE_ID"));
        pupils.addBindValue(LastYear);
        pupils.exec();
        Ids ids;
        // The heavy pupil's facts fall every 9 days from 5 September, so the last one lands 261
        // days later, before 30 June.
        const TDateTime start = EncodeDate(LastYear, 9, 5);
        int n = 0;
        while (pupils.next()) {
            const int eleveId = pupils.value(0).toInt();
            if (heavyPupil == 0) {
                heavyPupil = eleveId;
                for (int f = 0; f < RegisterFacts; ++f)
                    addFact(fait, sanction, horaire, ids, eleveId, start + 9 * f, 3);
                // The heavy pupil skips the one-in-three rule and is not counted in n.
                continue;
            }
            // A year of discipline: a fact for one pupil in three, spread
            // over the year, some of their entries done.
            if (++n % 3 == 0)
                addFact(fait, sanction, horaire, ids, eleveId, start + (n * 7) % 250, n % 4);
        }
        db.commit();
        // The sanction types are kept in the global that the register benchmark passes on. The
        // school is built only after the commit, so it reads the finished data.
        GlobalParams.TypeSanctions = new TTypeSanctions(database.dataModule());
        ecole = std::make_unique<TEcole>(database.dataModule(), LastYear);
    }
};

DisciplineSchool& school()
{
    // Every discipline benchmark of the run asks for this key, so they all share one generated
    // school.
    DisciplineSchool& saved = KeptForRun<DisciplineSchool>("discipline-school");
    return saved;
}

// The raw floor turns this month into start <= date < monthEnd() + 1, so 31 January is included.
TDateTime monthStart()
{
    return EncodeDate(LastYear + 1, 1, 1);
}
TDateTime monthEnd()
{
    return EncodeDate(LastYear + 1, 1, 31);
}

// The total counts non-null values, not rows. It adds to the caller's running total, which can
// span several queries.
void readAll(QSqlQuery& query, long long& values)
{
    while (query.next()) {
        const int columns = query.record().count();
        for (int c = 0; c < columns; ++c)
            values += query.value(c).isNull() ? 0 : 1;
    }
}
}  // namespace

static void BM_DisciplineRegisterLoad(benchmark::State& state)
{
    DisciplineSchool& s = school();
    // The count of SELECTs taken before the loop, divided by the iterations, gives the statements
    // of one load. The header states that this should be three.
    const long long before = s.database.statements("SELECT");
    long long entries = 0;
    for (auto _ : state) {
        // This range runs from 1 September to 30 June and covers all 30 of the heavy pupil's
        // facts.
        TRegistreDiscipline reg(s.database.dataModule(), s.heavyPupil, GlobalParams.TypeSanctions,
            EncodeDate(LastYear, 9, 1), EncodeDate(LastYear + 1, 6, 30));
        for (int i = 0; i < reg.Total(); ++i)
            entries += reg.GetItem(i)->GetSanction()->HoraireCount();
    }
    benchmark::DoNotOptimize(entries);
    state.counters["selects_per_load"] = static_cast<double>(s.database.statements("SELECT") - before)
        / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DisciplineRegisterLoad)->Unit(benchmark::kMicrosecond);

static void BM_DisciplineRegisterRaw(benchmark::State& state)
{
    DisciplineSchool& s = school();
    const QVariantList range{s.heavyPupil, DateTimeToSql(EncodeDate(LastYear, 9, 1)),
        DateTimeToSql(EncodeDate(LastYear + 1, 6, 30))};
    const QString where = QStringLiteral("F.ELEVE_ID = ? AND F.DATE_FAIT >= ? AND F.DATE_FAIT <= ?");
    // Each of the three SELECTs reads one table, filtered through the fact's pupil and date range.
    // The same three values are bound to every one of them.
    const QStringList selects{
        QStringLiteral("SELECT * FROM FAIT_DISCIPLINE F WHERE ") + where,
        QStringLiteral(
            "SELECT S.* FROM SANCTION_DISCIPLINE S JOIN FAIT_DISCIPLINE F ON F.FAIT_ID = S.FAIT_ID "
            "WHERE ")
            + where,
        QStringLiteral(
            "SELECT P.* FROM SANCTION_PLANIFICATION P JOIN SANCTION_DISCIPLINE S ON S.SANCTION_ID = "
            "P.SANCTION_ID JOIN FAIT_DISCIPLINE F ON F.FAIT_ID = S.FAIT_ID WHERE ")
            + where,
    };
    long long values = 0;
    for (auto _ : state) {
        for (const QString& sql : selects) {
            QSqlQuery query(s.database.db());
            query.prepare(sql);
            for (const QVariant& v : range)
                query.addBindValue(v);
            query.exec();
            readAll(query, values);
        }
    }
    benchmark::DoNotOptimize(values);
}
BENCHMARK(BM_DisciplineRegisterRaw)->Unit(benchmark::kMicrosecond);

static void BM_SanctionsPlanned(benchmark::State& state)
{
    DisciplineSchool& s = school();
    QList<THoraireSanction*> result;
    long long selects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The registers are freed outside the timing, so every timed search starts from the same
        // state and not from what the previous search left.
        for (int i = 0; i < s.ecole->Total(); ++i)
            s.ecole->GetEleve(i)->FreeRegistresDiscipline();
        const long long before = s.database.statements("SELECT");
        state.ResumeTiming();
        s.ecole->FindSanctionsPlanifiees(QStringLiteral("Retenue"), result, monthStart(), monthEnd());
        selects += s.database.statements("SELECT") - before;
    }
    // This counts the entries of the last search only.
    state.counters["entries"] = static_cast<double>(result.size());
    state.counters["selects_per_search"]
        = static_cast<double>(selects) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SanctionsPlanned)->Unit(benchmark::kMillisecond);

static void BM_SanctionsPlannedRawSelect(benchmark::State& state)
{
    DisciplineSchool& s = school();
    long long values = 0;
    for (auto _ : state) {
        QSqlQuery query(s.database.db());
        query.prepare(QStringLiteral("SELECT F.*, S.*, P.* FROM SANCTION_PLANIFICATION P "
                                     "JOIN SANCTION_DISCIPLINE S ON S.SANCTION_ID = P.SANCTION_ID "
                                     "JOIN FAIT_DISCIPLINE F ON F.FAIT_ID = S.FAIT_ID "
                                     "WHERE P.DATESANCTION >= ? AND P.DATESANCTION < ? AND P.REALISE = ?"));
        query.addBindValue(DateTimeToSql(monthStart()));
        // The upper bound is exclusive and the filter keeps only entries with REALISE = '0', the
        // ones still to be done.
        query.addBindValue(DateTimeToSql(monthEnd() + 1));
        query.addBindValue(QStringLiteral("0"));
        query.exec();
        readAll(query, values);
    }
    benchmark::DoNotOptimize(values);
}
BENCHMARK(BM_SanctionsPlannedRawSelect)->Unit(benchmark::kMillisecond);
