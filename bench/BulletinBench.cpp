// The report cards of one class: a class of 30 pupils, 6 periods and 14
// subjects, every card opened together and every pupil's totals and
// percentages computed, as the class pages and the printing do. The
// statements the connection runs are counted by SQLite; the raw SELECTs of
// the same rows give the floor.
#include "BenchDatabase.h"
#include "ClassCardsGenerator.h"
#include "KeptForRun.h"
#include "RawValueReads.h"
#include "model/BulletinEleve.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
constexpr int Year = 2012;
constexpr int Pupils = 30;
constexpr int Periods = 6;
constexpr int Subjects = 14;
constexpr int ClassCard = 1;

// Grid 3A/GEN with its subjects, a model with its periods and class card,
// and every pupil's card with a grade in every row.
struct GeneratedClass {
    BenchDatabase database;

    GeneratedClass()
    {
        ClassCardsShape shape;
        shape.year = Year;
        shape.pupils = Pupils;
        shape.periods = Periods;
        shape.subjects = Subjects;
        shape.classCard = ClassCard;
        GenerateClassCards(database.db(), shape);
    }
};

GeneratedClass& generated()
{
    GeneratedClass& instance = KeptForRun<GeneratedClass>("bulletin-class");
    return instance;
}
}  // namespace

static void BM_ClassCardsOpenAndTotals(benchmark::State& state)
{
    GeneratedClass& g = generated();
    TEcole ecole(g.database.dataModule(), Year);
    TGrilleClasse* grille = ecole.FindGrille(QStringLiteral("3A"), QStringLiteral("GEN"));
    if (!grille || grille->EleveCount() != Pupils) {
        state.SkipWithError("the generated class is missing");
        return;
    }
    grille->MatieresClasse();  // the grid and its class card are the page's, read once
    grille->ClasseBulletin();
    const long long before = g.database.statements();
    for (auto _ : state) {
        for (int i = 0; i < grille->EleveCount(); ++i)
            grille->GetEleve(i)->FreeBulletins();
        grille->LoadBulletins();
        TDecimal sum;
        for (int i = 0; i < grille->EleveCount(); ++i) {
            TBulletinEleve* bulletin = grille->GetEleve(i)->Bulletin();
            sum += bulletin->Pourcentage() + TDecimal(bulletin->EchecCount());
            for (int p = 0; p < bulletin->Periodes->Total(); ++p)
                benchmark::DoNotOptimize(bulletin->Periodes->GetItem(p)->PourcentageText());
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["statements_per_class"]
        = static_cast<double>(g.database.statements() - before) / static_cast<double>(state.iterations());
    state.counters["pupils"] = grille->EleveCount();
}
BENCHMARK(BM_ClassCardsOpenAndTotals)->Unit(benchmark::kMillisecond);

namespace {
// The cards of the class read to be consulted, as the class overview reads
// them: every period's rows over the year, or those of the fourth period
// only. The cards of the previous reading are freed as the page frees them,
// when the next one starts.
void LoadCards(benchmark::State& state, bool annual)
{
    GeneratedClass& g = generated();
    TEcole ecole(g.database.dataModule(), Year);
    TGrilleClasse* grille = ecole.FindGrille(QStringLiteral("3A"), QStringLiteral("GEN"));
    if (!grille || grille->EleveCount() != Pupils || !grille->ClasseBulletin()) {
        state.SkipWithError("the generated class is missing");
        return;
    }
    QList<TEleve*> eleves;
    for (int i = 0; i < grille->EleveCount(); ++i)
        eleves.append(grille->GetEleve(i));
    TMatieresClasse* matieres = grille->MatieresClasse();
    TClasseBulletin* classe = grille->ClasseBulletin();
    constexpr int Shown = 3;  // the position of the fourth period
    std::vector<std::unique_ptr<TBulletinsElevesSingle>> lists;
    int rows = 0;
    for (auto _ : state) {
        lists.clear();
        lists = annual ? TBulletinsElevesSingle::LoadClasse(
                    g.database.dataModule(), eleves, matieres, classe, Year, TCardReading::ToConsult)
                       : TBulletinsElevesSingle::LoadClassePeriode(
                           g.database.dataModule(), eleves, matieres, classe, Year, Shown);
    }
    for (const auto& list : lists) {
        const TBulletinEleve* bulletin = list->GetItem(0);
        for (int p = 0; bulletin && p < bulletin->Periodes->Total(); ++p)
            rows += bulletin->Periodes->GetItem(p)->Matieres->Total();
    }
    state.counters["rows"] = rows;
}
}  // namespace

// Against BM_ClassCardsRawValues.
static void BM_ClassCardsLoadAnnual(benchmark::State& state)
{
    LoadCards(state, true);
}
BENCHMARK(BM_ClassCardsLoadAnnual)->Unit(benchmark::kMillisecond);

// Against BM_ClassCardsRawValuesOnePeriod.
static void BM_ClassCardsLoadOnePeriod(benchmark::State& state)
{
    LoadCards(state, false);
}
BENCHMARK(BM_ClassCardsLoadOnePeriod)->Unit(benchmark::kMillisecond);

// The same rows of the class read by three SELECTs and dropped.
static void BM_ClassCardsRawSelects(benchmark::State& state)
{
    GeneratedClass& g = generated();
    const long long before = g.database.statements();
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const char* table : {"BULLETIN_ELEVE", "BULLETIN_ELEVE_PERIODE", "BULLETIN_ELEVE_MATIERE"}) {
            QSqlQuery query(g.database.db());
            query.setForwardOnly(true);
            query.prepare(QStringLiteral("SELECT * FROM %1 WHERE BULLETINID IN (SELECT BULLETINID FROM "
                                         "BULLETIN_ELEVE WHERE BULLETINCLASSEID = ?)")
                              .arg(QLatin1String(table)));
            query.addBindValue(ClassCard);
            query.exec();
            while (query.next())
                ++rows;
        }
    }
    state.counters["rows"] = rows;
    state.counters["statements_per_class"]
        = static_cast<double>(g.database.statements() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ClassCardsRawSelects)->Unit(benchmark::kMillisecond);

// The loader's own statements for the same rows, every column of every row
// read out as the loader reads it: the floor above only steps over the
// rows.
static void BM_ClassCardsRawValues(benchmark::State& state)
{
    GeneratedClass& g = generated();
    int values = 0;
    for (auto _ : state)
        values = ReadClassCardValues(g.database.db(), Year, ClassCard);
    state.counters["values"] = values;
}
BENCHMARK(BM_ClassCardsRawValues)->Unit(benchmark::kMillisecond);

// The statements of one period shown alone, as the class overview sends
// them: every card and period of the class card, the rows of the fourth
// period only, each read out whole. The floor of a period's overview.
static void BM_ClassCardsRawValuesOnePeriod(benchmark::State& state)
{
    GeneratedClass& g = generated();
    const QString cards = QStringLiteral("B.ANNEESCOLAIRE = ? AND B.BULLETINCLASSEID = ?");
    const QStringList statements = {
        QStringLiteral("SELECT * FROM BULLETIN_ELEVE B WHERE %1 ORDER BY BULLETINID").arg(cards),
        QStringLiteral("SELECT P.* FROM BULLETIN_ELEVE_PERIODE P WHERE P.BULLETINID IN (SELECT B.BULLETINID "
                       "FROM BULLETIN_ELEVE B WHERE %1) ORDER BY P.BULLETINID, P.PERIODE_NUM")
            .arg(cards),
        QStringLiteral("SELECT M.* FROM BULLETIN_ELEVE_MATIERE M WHERE M.BULLETINID IN (SELECT B.BULLETINID "
                       "FROM BULLETIN_ELEVE B WHERE %1) AND M.PERIODE_NUM IN (?) "
                       "ORDER BY M.BULLETINID, M.PERIODE_NUM, M.MATIEREID")
            .arg(cards)};
    constexpr int Shown = 4;
    int values = 0;
    for (auto _ : state) {
        values = 0;
        for (const QString& sql : statements) {
            QSqlQuery query(g.database.db());
            query.setForwardOnly(true);
            query.prepare(sql);
            query.addBindValue(Year);
            query.addBindValue(ClassCard);
            if (sql.contains(QLatin1String("PERIODE_NUM IN")))
                query.addBindValue(Shown);
            values += ReadEveryValue(query);
        }
    }
    state.counters["values"] = values;
}
BENCHMARK(BM_ClassCardsRawValuesOnePeriod)->Unit(benchmark::kMillisecond);
