// Completing the report cards of a grid whose subjects changed, as the
// subject-attribution wizard's "&Terminer" does: a grid of 30 pupils with 6
// periods and 14 subjects, whose cards lack the rows of the last `k`
// subjects. The statements sent to complete every card should not grow
// with k; they are counted by SQLite, per grid, beside the rows written.
#include "BenchDatabase.h"
#include "ClassCardsGenerator.h"
#include "KeptForRun.h"
#include "attribution/AttributionFinish.h"
#include "attribution/AttributionGrilles.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Matieres.h"
#include "model/Professeurs.h"

#include <QSqlQuery>
#include <QVariant>

#include <benchmark/benchmark.h>

namespace {
constexpr int Year = 2012;
constexpr int Pupils = 30;
constexpr int Periods = 6;
constexpr int Subjects = 14;

struct GeneratedGrid {
    BenchDatabase database;

    GeneratedGrid()
    {
        ClassCardsShape shape;
        shape.year = Year;
        shape.pupils = Pupils;
        shape.periods = Periods;
        shape.subjects = Subjects;
        GenerateClassCards(database.db(), shape);
    }
};

// Takes the rows of the grid's last `k` subjects out of every card.
void dropLastSubjects(QSqlDatabase db, int k)
{
    QSqlQuery query(db);
    query.prepare(
        QStringLiteral("DELETE FROM BULLETIN_ELEVE_MATIERE WHERE MATIEREID IN (SELECT MATIERESCLASSEID "
                       "FROM MATIERES_CLASSES ORDER BY POS DESC, MATIERESCLASSEID DESC LIMIT ?)"));
    query.addBindValue(k);
    query.exec();
}
}  // namespace

static void BM_AttributionCompletesCards(benchmark::State& state)
{
    const int missing = static_cast<int>(state.range(0));
    GeneratedGrid& g = KeptForRun<GeneratedGrid>("attribution-grid");
    TMatieres matieres(g.database.dataModule());
    TProfesseurs professeurs(g.database.dataModule());
    long long statements = 0;
    long long inserts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dropLastSubjects(g.database.db(), missing);
        TEcole ecole(g.database.dataModule(), Year);
        TGrilleClasse* grille = ecole.FindGrille(QStringLiteral("3A"), QStringLiteral("GEN"));
        if (!grille || grille->EleveCount() != Pupils) {
            state.SkipWithError("the generated grid is missing");
            return;
        }
        TAttributionGrilles grilles(ecole, matieres, professeurs);
        grilles.Of(grille);
        grille->ClasseBulletin();
        const long long before = g.database.statements();
        const long long insertsBefore = g.database.statements("INSERT");
        state.ResumeTiming();
        const QStringList failed = CompleterBulletins(grilles, {grille}, {});
        state.PauseTiming();
        statements += g.database.statements() - before;
        inserts += g.database.statements("INSERT") - insertsBefore;
        if (!failed.isEmpty())
            state.SkipWithError("a card could not be completed");
        state.ResumeTiming();
    }
    const auto perGrid = [&state](long long total) {
        return static_cast<double>(total) / static_cast<double>(state.iterations());
    };
    state.counters["statements_per_grid"] = perGrid(statements);
    state.counters["inserts_per_grid"] = perGrid(inserts);
    state.counters["rows_per_grid"] = Pupils * Periods * missing;
}
BENCHMARK(BM_AttributionCompletesCards)->Arg(1)->Arg(4)->Arg(14)->Unit(benchmark::kMillisecond);
