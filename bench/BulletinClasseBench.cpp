// The class overview of grades on a class of 30 pupils, 6 periods and 14
// subjects, offscreen: one build per iteration (the cards read afresh, the
// grid filled, the statistics computed, the grid painted), in period mode
// and over the year, with the statements the connection runs per build.
// The floors are BM_ClassCardsRawValues (every period's rows, each value
// read) over the year and BM_ClassCardsRawValuesOnePeriod (the rows of the
// period shown) in period mode.
#include "BenchApplication.h"
#include "BenchDatabase.h"
#include "ClassCardsGenerator.h"
#include "core/Clock.h"
#include "core/GlobalParams.h"
#include "core/LanguageGlobals.h"
#include "core/Messages.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Parametres.h"
#include "reportcards/FrmBulletinClasse.h"
#include "widgets/HyperGrid.h"

#include <QComboBox>
#include <QRadioButton>

#include <benchmark/benchmark.h>

namespace {

BenchDatabase& overviewDatabase()
{
    // The same generated class as the report-card page's benchmark.
    return KeptDatabase("class-6x14", [](BenchDatabase& database) {
        ClassCardsShape shape;
        shape.periods = 6;
        shape.subjects = 14;
        GenerateClassCards(database.db(), shape);
    });
}

struct HostedOverview {
    explicit HostedOverview(BenchDatabase& database)
        : parametres(database.dataModule())
        , ecole(database.dataModule(), ClassCardsShape().year)
        , clock(EncodeDate(ClassCardsShape().year, 9, 15))
    {
        SetDialogService(&dialogs);
        SetCurrentClock(&clock);
        Parametres = &parametres;
        GlobalParams.Langue = QStringLiteral("F");
        FillLanguageGlobals(GlobalParams.Langue);
        CurrentEcole = &ecole;
        for (int i = 0; i < ecole.ClasseCount(); ++i) {
            if (ecole.GetClasse(i)->Key == QLatin1String("3A"))
                classe = ecole.GetClasse(i);
        }
        page.resize(1200, 700);
        page.show();
    }
    ~HostedOverview()
    {
        CurrentClasse = nullptr;
        CurrentEcole = nullptr;
        Parametres = nullptr;
        SetCurrentClock(nullptr);
        SetDialogService(nullptr);
        ClearLanguageGlobals();
    }

    NoDialogs dialogs;
    TParametres parametres;
    TEcole ecole;
    ManualClock clock;
    TClasse* classe = nullptr;
    TFrmBulletinClasse page;
};

void Overview(benchmark::State& state, bool annual)
{
    if (!EnsureApplication()) {
        state.SkipWithError("another benchmark made an application without widgets");
        return;
    }
    BenchDatabase& database = overviewDatabase();
    HostedOverview hosted(database);
    if (!hosted.classe || hosted.classe->EleveCount() != ClassCardsShape().pupils) {
        state.SkipWithError("the generated class is missing");
        return;
    }
    CurrentClasse = hosted.classe;
    hosted.page.Dispatch(WM_ORVO_CLASSE_CHANGED);
    (annual ? hosted.page.rbTotAn : hosted.page.rbTotPeriode)->setChecked(true);
    const int periode = std::min(3, hosted.page.cmbPeriode->count() - 1);
    const long long before = database.statements();
    for (auto _ : state) {
        if (annual)
            hosted.page.rbTotPeriodeClick();
        else
            hosted.page.cmbPeriodeChange(periode);
        benchmark::DoNotOptimize(hosted.page.grdBullClasse->grab());
    }
    if (!hosted.dialogs.failure.isEmpty()) {
        state.SkipWithError(hosted.dialogs.failure.toStdString().c_str());
        return;
    }
    state.counters["statements_per_build"]
        = static_cast<double>(database.statements() - before) / static_cast<double>(state.iterations());
    state.counters["rows"] = hosted.page.grdBullClasse->RowCount();
    state.counters["cols"] = hosted.page.grdBullClasse->ColCount();
}

}  // namespace

static void BM_ClassOverviewPeriod(benchmark::State& state)
{
    Overview(state, false);
}
BENCHMARK(BM_ClassOverviewPeriod)->Unit(benchmark::kMillisecond);

static void BM_ClassOverviewAnnual(benchmark::State& state)
{
    Overview(state, true);
}
BENCHMARK(BM_ClassOverviewAnnual)->Unit(benchmark::kMillisecond);

// The grid of a period built once, then painted whole at each iteration.
static void BM_ClassOverviewPaint(benchmark::State& state)
{
    if (!EnsureApplication()) {
        state.SkipWithError("another benchmark made an application without widgets");
        return;
    }
    BenchDatabase& database = overviewDatabase();
    HostedOverview hosted(database);
    if (!hosted.classe) {
        state.SkipWithError("the generated class is missing");
        return;
    }
    CurrentClasse = hosted.classe;
    hosted.page.Dispatch(WM_ORVO_CLASSE_CHANGED);
    hosted.page.cmbPeriodeChange(std::min(3, hosted.page.cmbPeriode->count() - 1));
    for (auto _ : state)
        benchmark::DoNotOptimize(hosted.page.grdBullClasse->grab());
    state.counters["rows"] = hosted.page.grdBullClasse->RowCount();
    state.counters["cols"] = hosted.page.grdBullClasse->ColCount();
}
BENCHMARK(BM_ClassOverviewPaint)->Unit(benchmark::kMillisecond);
