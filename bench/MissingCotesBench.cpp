// The missing-grade check over a generated school of 1,500 pupils a year
// with 8 years of history, its grids and the cards of the last year, a
// grade now and then left empty in the open period: the whole check as the
// button runs it, progress window included, and the statements the
// connection runs per class card, counted by SQLite. The floor reads the
// same card rows with the raw SELECTs of each class card; the progress
// window's steps alone show what the window costs.
#include "BenchApplication.h"
#include "BenchDatabase.h"
#include "RawValueReads.h"
#include "SchoolGenerator.h"
#include "core/GlobalParams.h"
#include "core/LanguageGlobals.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "reportcards/FrmBulletinStatisque.h"
#include "widgets/FrmState.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace {
constexpr int FirstYear = 2005;
constexpr int Years = 8;
constexpr int LastYear = FirstYear + Years - 1;
constexpr int Periods = 6;

BenchDatabase& school()
{
    return KeptDatabase("missing-cotes-school", [](BenchDatabase& database) {
        GenerateSchool(database.db(), 1500, FirstYear, Years);
        GenerateGrilles(database.db(), FirstYear, Years);
        GenerateBulletins(database.db(), LastYear, Periods);
        // The generated cards are graded everywhere; the last period, the
        // open one, gets a few holes.
        QSqlQuery query(database.db());
        query.prepare(QStringLiteral("UPDATE BULLETIN_ELEVE_MATIERE SET COTE = ? WHERE PERIODE_NUM = ? "
                                     "AND (BULLETINID * 7 + MATIEREID) % 53 = 0"));
        query.addBindValue(QString());
        query.addBindValue(Periods);
        query.exec();
    });
}

QList<int> classCardsOf(QSqlDatabase db, int year)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT BULLETINCLASSEID FROM BULLETIN_CLASSE WHERE ANNEESCOLAIRE = ?"));
    query.addBindValue(year);
    query.exec();
    QList<int> ids;
    while (query.next())
        ids.append(query.value(0).toInt());
    return ids;
}

struct Language {
    Language()
    {
        GlobalParams.Langue = QStringLiteral("F");
        FillLanguageGlobals(GlobalParams.Langue);
    }
    ~Language()
    {
        ClearLanguageGlobals();
        GlobalParams.Langue.clear();
    }
};
}  // namespace

static void BM_MissingCotesCheck(benchmark::State& state)
{
    if (!EnsureApplication()) {
        state.SkipWithError("another benchmark made an application without widgets");
        return;
    }
    BenchDatabase& database = school();
    const Language language;
    NoDialogs dialogs;
    SetDialogService(&dialogs);
    TEcole ecole(database.dataModule(), LastYear);
    CurrentEcole = &ecole;
    TFrmBulletinStatisque page;
    page.resize(800, 600);
    page.show();
    const long long before = database.statements();
    for (auto _ : state) {
        page.ListView1->clear();
        page.BitBtn1Click();
    }
    const double runs = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["pupils"] = ecole.Total();
    state.counters["items"] = page.ListView1->topLevelItemCount();
    state.counters["statements_per_class_card"] = static_cast<double>(database.statements() - before)
        / (runs * static_cast<double>(classCardsOf(database.db(), LastYear).size()));
    CurrentEcole = nullptr;
    SetDialogService(nullptr);
    if (!dialogs.failure.isEmpty())
        state.SkipWithError(dialogs.failure.toStdString().c_str());
}
BENCHMARK(BM_MissingCotesCheck)->Unit(benchmark::kMillisecond);

// The card rows of every class card of the year, three SELECTs each.
static void BM_MissingCotesRawSelects(benchmark::State& state)
{
    BenchDatabase& database = school();
    const QList<int> classCards = classCardsOf(database.db(), LastYear);
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (int classCard : classCards) {
            for (const char* table : {"BULLETIN_ELEVE", "BULLETIN_ELEVE_PERIODE", "BULLETIN_ELEVE_MATIERE"}) {
                QSqlQuery query(database.db());
                query.setForwardOnly(true);
                query.prepare(QStringLiteral("SELECT * FROM %1 WHERE BULLETINID IN (SELECT BULLETINID FROM "
                                             "BULLETIN_ELEVE WHERE BULLETINCLASSEID = ?)")
                                  .arg(QLatin1String(table)));
                query.addBindValue(classCard);
                query.exec();
                while (query.next())
                    ++rows;
            }
        }
    }
    state.counters["rows"] = rows;
    state.counters["class_cards"] = static_cast<double>(classCards.size());
}
BENCHMARK(BM_MissingCotesRawSelects)->Unit(benchmark::kMillisecond);

// The loader's own statements for the same rows (three for each class
// card), every column of every row read out as the loader reads it: the
// floor above only steps over the rows.
static void BM_MissingCotesRawValues(benchmark::State& state)
{
    BenchDatabase& database = school();
    const QList<int> classCards = classCardsOf(database.db(), LastYear);
    int values = 0;
    for (auto _ : state) {
        values = 0;
        for (int classCard : classCards)
            values += ReadClassCardValues(database.db(), LastYear, classCard);
    }
    state.counters["values"] = values;
    state.counters["class_cards"] = static_cast<double>(classCards.size());
}
BENCHMARK(BM_MissingCotesRawValues)->Unit(benchmark::kMillisecond);

// The progress window shown and stepped as the check steps it over the
// pupils of a year, with nothing else done: its share of the check.
static void BM_MissingCotesProgressOnly(benchmark::State& state)
{
    if (!EnsureApplication()) {
        state.SkipWithError("another benchmark made an application without widgets");
        return;
    }
    constexpr int Pupils = 1500;
    for (auto _ : state) {
        TFrmState progress;
        progress.SetCaption(QStringLiteral("Vérification des bulletins"),
            QStringLiteral("Recherche des cotes manquantes..."));
        progress.show();
        // As the check steps it: once per hundredth of the pupils.
        for (int i = 0; i < Pupils; i += Pupils / 100)
            progress.SetProgress(i, Pupils - 1, QStringLiteral("DUPONT Élève %1").arg(i));
    }
}
BENCHMARK(BM_MissingCotesProgressOnly)->Unit(benchmark::kMillisecond);
