// The model wizard's "&Terminer" on a generated year of 1,500 pupils: a
// 6-period model given to every class grid (their class cards saved with
// the model in one transaction), then every pupil's card with a period per
// class-card period and a row per top-level grid subject. Time and the
// statements SQLite counts, against the floor: the same rows inserted by
// prepared statements in one transaction. The counter statements say
// whether ids are taken per row or in blocks. Argument: backend (0 SQLite,
// 1 PostgreSQL; statements are counted on SQLite only).
#include "BenchDatabase.h"
#include "KeptForRun.h"
#include "SchoolGenerator.h"
#include "attribution/BulletinsAttribution.h"
#include "core/DateTime.h"
#include "model/Classe.h"
#include "model/ClassesBulletins.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Matieres.h"
#include "model/MatieresClasse.h"
#include "model/ModelesBulletins.h"
#include "model/Professeurs.h"

#include <QSqlQuery>
#include <QVariant>

#include <benchmark/benchmark.h>

namespace {
// With Years at 1 the generated school covers only FirstYear, so Year is that one school year and
// every class card, pupil card and period date below is for it.
constexpr int FirstYear = 2011;
constexpr int Years = 1;
constexpr int Year = FirstYear;
constexpr int Periods = 6;
// Fill writes this id into BULLETIN_MODELE, the wizard side finds the model with FindById and the
// floor writes it into BULLETIN_CLASSE, so both benchmarks use the same six-period model.
constexpr int ModeleId = 500;

DatabaseBackend backendOf(const benchmark::State& state)
{
    // A range(0) of 0 picks SQLite; any other value picks PostgreSQL.
    return state.range(0) == 0 ? DatabaseBackend::SQLite : DatabaseBackend::PostgreSQL;
}

void Fill(BenchDatabase& database);

// One generated year per backend for the whole run, made on first use.
BenchDatabase& database(DatabaseBackend backend)
{
    // Each backend has its own key, so the SQLite and PostgreSQL years are kept side by side for
    // the run and each is generated once.
    const std::string key
        = backend == DatabaseBackend::SQLite ? "attribution-bulletins" : "attribution-bulletins-postgresql";
    // Checked before KeptForRun creates the database, so Fill runs only for a newly made one and
    // the second benchmark reuses the year the first one generated.
    const bool made = FindKeptForRun(key) != nullptr;
    BenchDatabase& database = KeptForRun<BenchDatabase>(key, backend);
    if (!made)
        Fill(database);
    return database;
}

void Fill(BenchDatabase& database)
{
    {
        GenerateSchool(database.db(), 1500, FirstYear, Years);
        GenerateGrilles(database.db(), FirstYear, Years);
        QSqlQuery query(database.db());
        // The model row the wizard reads back; its periods are inserted next with the same
        // statement object, re-prepared for each period.
        query.prepare(
            QStringLiteral("INSERT INTO BULLETIN_MODELE (MODELEID, LIBELLE, TYPE_TOTAL) VALUES (?, ?, 1)"));
        query.addBindValue(ModeleId);
        query.addBindValue(QStringLiteral("Six périodes"));
        query.exec();
        for (int num = 1; num <= Periods; ++num) {
            query.prepare(QStringLiteral(
                "INSERT INTO BULLETIN_MODELE_PERIODE (MODELEID, PERIODENUM, LIBELLE, DATE_DEBUT, DATE_FIN, "
                "COTE_TOTAL, COTE_COMPOR, TYPE_COTE_COMPORT, OUVERT, TYPE_PERIODE) "
                "VALUES (?, ?, ?, ?, ?, 20, 10, '1', '0', 1)"));
            query.addBindValue(ModeleId);
            query.addBindValue(num);
            query.addBindValue(QStringLiteral("Période %1").arg(num));
            // Period num starts 40*(num-1) after 1 September of Year and ends 40*num-1 after it,
            // so the periods are consecutive with no overlap: num 1 spans offsets 0 to 39 and num
            // 6 spans 200 to 239; the floor writes the same dates.
            query.addBindValue(DateTimeToSql(EncodeDate(Year, 9, 1) + 40 * (num - 1)));
            query.addBindValue(DateTimeToSql(EncodeDate(Year, 9, 1) + 40 * num - 1));
            query.exec();
        }
    }
}

// Takes back what a run wrote, so that the next one starts from the same
// year.
void ClearCards(BenchDatabase& database)
{
    // Child tables are emptied before their parents (card rows and periods before BULLETIN_ELEVE,
    // class periods before BULLETIN_CLASSE); the model rows written by Fill are kept, so FindById
    // still finds ModeleId.
    QSqlQuery query(database.db());
    for (const char* table : {"BULLETIN_ELEVE_MATIERE", "BULLETIN_ELEVE_PERIODE", "BULLETIN_ELEVE",
             "BULLETIN_CLASSE_PERIODE", "BULLETIN_CLASSE"})
        query.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
}

// A snapshot of the SQLite statement counters; counters holds the UPDATE statements, reported as
// counter_updates. On PostgreSQL no statement is traced and all three stay 0.
struct Counts {
    long long statements = 0;
    long long counters = 0;
    long long inserts = 0;
};

Counts Since(const BenchDatabase& database, const Counts& before)
{
    // Each field is the current counter minus the snapshot, so only the statements sent between
    // Now and Since are counted.
    return {database.statements() - before.statements, database.statements("UPDATE") - before.counters,
        database.statements("INSERT") - before.inserts};
}

Counts Now(const BenchDatabase& database)
{
    return {database.statements(), database.statements("UPDATE"), database.statements("INSERT")};
}

void Report(benchmark::State& state, const Counts& total, long long cards)
{
    // Totals are averaged over the iterations, floored at 1 so a benchmark skipped before its
    // first iteration does not divide by zero; for example 2 iterations totalling 10,000 inserts
    // report 5,000. pupil_cards is the count left by the last run, not an average.
    const double runs = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["statements"] = static_cast<double>(total.statements) / runs;
    state.counters["inserts"] = static_cast<double>(total.inserts) / runs;
    state.counters["counter_updates"] = static_cast<double>(total.counters) / runs;
    state.counters["pupil_cards"] = static_cast<double>(cards);
}

long long PupilCards(BenchDatabase& database)
{
    QSqlQuery query(QStringLiteral("SELECT COUNT(*) FROM BULLETIN_ELEVE"), database.db());
    // An empty result gives 0 rather than an error.
    return query.next() ? query.value(0).toLongLong() : 0;
}
}  // namespace

static void BM_AttributionBulletins(benchmark::State& state)
{
    if (backendOf(state) == DatabaseBackend::PostgreSQL && !BenchDatabase::PostgresAvailable()) {
        state.SkipWithError("no PostgreSQL cluster named (ORVO_TEST_PGHOST)");
        return;
    }
    BenchDatabase& db = database(backendOf(state));
    TDataModule1& dm = db.dataModule();
    Counts total;
    long long cards = 0;
    for (auto _ : state) {
        // ClearCards and the school's load stay outside the timing, so each timed run starts from
        // the same year with no cards.
        state.PauseTiming();
        ClearCards(db);
        // The displayed school, as the wizard finds it.
        TEcole ecole(dm, Year);
        // Taken before ResumeTiming and before the models are read, so the reads of models, class
        // cards, subjects and teachers count as the wizard's statements.
        const Counts before = Now(db);
        state.ResumeTiming();
        TModelesBulletins modeles(dm);
        TClassesBulletins classes(dm, Year, &modeles);
        TMatieres matieres(dm);
        TProfesseurs professeurs(dm);
        TModeleBulletin* modele = modeles.FindById(ModeleId);
        modele->AdaptPeriodsToYear(Year);
        modeles.Add(modele);
        QList<TGrilleAttribuee> grilles;
        // Each grid of the displayed school is paired with its class card, created with the model
        // when missing; these pairs drive the pupils' cards.
        for (int i = 0; i < ecole.GrilleCount(); ++i) {
            TGrilleClasse* grille = ecole.GetGrille(i);
            grilles.append({grille, classes.GetOrCreate(grille->CLASSE_CODE, grille->GRILLE_CODE, modele)});
        }
        // The model and class cards are saved before the pupils' cards are created, since a
        // pupil's card refers to its class card (BULLETINCLASSEID in the floor).
        SaveModelesEtClasses(dm, modeles, classes);
        const QStringList failures = CreateBulletinsEleves(dm, Year, grilles, matieres, professeurs);
        state.PauseTiming();
        // Since runs before PupilCards, so the COUNT(*) query is not counted as a statement of the
        // run.
        const Counts run = Since(db, before);
        total.statements += run.statements;
        total.counters += run.counters;
        total.inserts += run.inserts;
        cards = PupilCards(db);
        if (!failures.isEmpty())
            state.SkipWithError(failures.join(QLatin1Char('\n')).toStdString().c_str());
        state.ResumeTiming();
    }
    Report(state, total, cards);
}
// Two fixed iterations, each clearing and rewriting every card of the year; the per-run counters
// are the average of these two runs.
BENCHMARK(BM_AttributionBulletins)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("pg")
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// The floor: the same class cards, periods, pupils' cards, periods and rows
// inserted by prepared statements in one transaction, keys given.
static void BM_AttributionBulletinsFloor(benchmark::State& state)
{
    if (backendOf(state) == DatabaseBackend::PostgreSQL && !BenchDatabase::PostgresAvailable()) {
        state.SkipWithError("no PostgreSQL cluster named (ORVO_TEST_PGHOST)");
        return;
    }
    BenchDatabase& db = database(backendOf(state));
    TDataModule1& dm = db.dataModule();
    Counts total;
    long long cards = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClearCards(db);
        // The school, subjects and teachers are loaded while timing is paused: the floor times
        // only the writes.
        TEcole ecole(dm, Year);
        TMatieres matieres(dm);
        TProfesseurs professeurs(dm);
        // The grids' top-level subjects, read beforehand: the floor writes.
        QList<QList<int>> subjects;
        for (int i = 0; i < ecole.GrilleCount(); ++i) {
            TGrilleClasse* grille = ecole.GetGrille(i);
            TMatieresClasse list(dm, grille->CLASSE_CODE, grille->GRILLE_CODE, Year, matieres, professeurs);
            QList<int> ids;
            for (int m = 0; m < list.Total(); ++m) {
                // Only subjects without a Parent get rows, matching the wizard's row per top-level
                // grid subject.
                if (!list.GetItem(m)->Parent)
                    ids.append(list.GetItem(m)->Id);
            }
            subjects.append(ids);
        }
        const Counts before = Now(db);
        state.ResumeTiming();
        // All inserts share one transaction, committed once after every grid.
        QSqlDatabase sql = db.db();
        sql.transaction();
        QSqlQuery classe(sql);
        classe.prepare(QStringLiteral("INSERT INTO BULLETIN_CLASSE (BULLETINCLASSEID, CODEETUDE, CODEGRILLE, "
                                      "ANNEESCOLAIRE, MODELEID) VALUES (?, ?, ?, ?, ?)"));
        QSqlQuery classePeriode(sql);
        classePeriode.prepare(QStringLiteral(
            "INSERT INTO BULLETIN_CLASSE_PERIODE (BULLETINCLASSEID, LIBELLE, PERIODENUM, DATE_DEBUT, "
            "DATE_FIN, COTE_TOTAL, COTE_COMPOR, TYPE_COTE_COMPORT) VALUES (?, ?, ?, ?, ?, 20, 10, 1)"));
        QSqlQuery carte(sql);
        carte.prepare(QStringLiteral("INSERT INTO BULLETIN_ELEVE (BULLETINID, ELEVEID, ANNEESCOLAIRE, "
                                     "BULLETINCLASSEID) VALUES (?, ?, ?, ?)"));
        QSqlQuery periode(sql);
        periode.prepare(
            QStringLiteral("INSERT INTO BULLETIN_ELEVE_PERIODE (BULLETINID, PERIODE_NUM) VALUES (?, ?)"));
        QSqlQuery ligne(sql);
        ligne.prepare(
            QStringLiteral("INSERT INTO BULLETIN_ELEVE_MATIERE (BULLETINID, PERIODE_NUM, MATIEREID, "
                           "MENTION_TYPE) VALUES (?, ?, ?, 0)"));
        // Keys are given by hand and start at 1, which ClearCards makes free; cardId runs on
        // across grids, so each card's id is unique in the year.
        int cardId = 1;
        for (int i = 0; i < ecole.GrilleCount(); ++i) {
            TGrilleClasse* grille = ecole.GetGrille(i);
            // Grid i's class card gets id i+1, written into its periods and into each of its
            // pupils' cards.
            const int classeId = i + 1;
            classe.addBindValue(classeId);
            classe.addBindValue(grille->CLASSE_CODE);
            classe.addBindValue(grille->GRILLE_CODE);
            classe.addBindValue(Year);
            classe.addBindValue(ModeleId);
            classe.exec();
            for (int num = 1; num <= Periods; ++num) {
                classePeriode.addBindValue(classeId);
                classePeriode.addBindValue(QStringLiteral("Période %1").arg(num));
                classePeriode.addBindValue(num);
                classePeriode.addBindValue(DateTimeToSql(EncodeDate(Year, 9, 1) + 40 * (num - 1)));
                classePeriode.addBindValue(DateTimeToSql(EncodeDate(Year, 9, 1) + 40 * num - 1));
                classePeriode.exec();
            }
            // A grid of 25 pupils with s top-level subjects gives 25 cards, 150 periods and 150*s
            // subject rows.
            for (int e = 0; e < grille->EleveCount(); ++e, ++cardId) {
                carte.addBindValue(cardId);
                carte.addBindValue(grille->GetEleve(e)->Id);
                carte.addBindValue(Year);
                carte.addBindValue(classeId);
                carte.exec();
                for (int num = 1; num <= Periods; ++num) {
                    periode.addBindValue(cardId);
                    periode.addBindValue(num);
                    periode.exec();
                    // subjects.at(i) holds grid i's subjects because both loops walk the same
                    // TEcole in the same order.
                    for (int matiere : subjects.at(i)) {
                        ligne.addBindValue(cardId);
                        ligne.addBindValue(num);
                        ligne.addBindValue(matiere);
                        ligne.exec();
                    }
                }
            }
        }
        sql.commit();
        state.PauseTiming();
        const Counts run = Since(db, before);
        total.statements += run.statements;
        total.counters += run.counters;
        total.inserts += run.inserts;
        cards = PupilCards(db);
        state.ResumeTiming();
    }
    Report(state, total, cards);
}
// Same two iterations as the wizard's benchmark, so their per-run counters compare directly.
BENCHMARK(BM_AttributionBulletinsFloor)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("pg")
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
