// The report-card page stepping through the pupils of a class on its annual
// tab, offscreen: per pupil, from the tree's selection (the broadcast the
// main window sends) to the painted grid, and the statements the connection
// runs, counted by SQLite. The floor reads the same card with its raw
// SELECTs and paints a plain table of the same texts. A small class shows
// that the statements per pupil do not grow with periods or subjects; the
// edit benchmark counts the statements of one accepted grade.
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
#include "reportcards/FrmBulletinEleve.h"
#include "widgets/HyperGrid.h"

#include <QSqlQuery>
#include <QTabBar>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// A generated class per shape (periods, subjects), kept for the run.
BenchDatabase& classDatabase(int periods, int subjects)
{
    // The key carries the shape, so Args({6, 14}) and Args({3, 7}) each get their own database,
    // named "class-6x14" and "class-3x7". The lambda fills that database with the generated class
    // of the given shape.
    return KeptDatabase("class-" + std::to_string(periods) + "x" + std::to_string(subjects),
        [periods, subjects](BenchDatabase& database) {
            // Only periods and subjects are set here. The other fields keep the defaults of
            // ClassCardsShape, which the benchmarks read back (its year and pupil count) to find
            // and check the class.
            ClassCardsShape shape;
            shape.periods = periods;
            shape.subjects = subjects;
            GenerateClassCards(database.db(), shape);
        });
}

// The page as the main window hosts it, on the school of the generated
// class, today in its first period.
struct HostedPage {
    // Members are built in declaration order, so parametres and ecole read the database before
    // page exists. The clock is set to 15 September of the generated year.
    explicit HostedPage(BenchDatabase& database)
        : parametres(database.dataModule())
        , ecole(database.dataModule(), ClassCardsShape().year)
        , clock(EncodeDate(ClassCardsShape().year, 9, 15))
    {
        // The body runs after every member, the page included, has been built. The globals set
        // here are therefore in place for Setup and for the broadcasts that come later.
        SetDialogService(&dialogs);
        SetCurrentClock(&clock);
        Parametres = &parametres;
        GlobalParams.Langue = QStringLiteral("F");
        FillLanguageGlobals(GlobalParams.Langue);
        CurrentEcole = &ecole;
        // This is null when the school has no grid "GEN" for class "3A", and each benchmark checks
        // it before use.
        grille = ecole.FindGrille(QStringLiteral("3A"), QStringLiteral("GEN"));
        // The page is shown at a fixed size so that each grab paints the same area.
        page.resize(1000, 600);
        page.show();
    }
    // This clears every global the page may reach, including the pupil and class the benchmarks
    // set, before the members are destroyed. A later benchmark then finds no pointers to them.
    ~HostedPage()
    {
        CurrentEleve = nullptr;
        CurrentClasse = nullptr;
        CurrentEcole = nullptr;
        Parametres = nullptr;
        SetCurrentClock(nullptr);
        SetDialogService(nullptr);
        ClearLanguageGlobals();
    }

    // What the tree's selection of a pupil does to the page, then painting.
    void select(TEleve* eleve)
    {
        // The current pupil and class are set before the broadcast, so whatever handles
        // WM_ORVO_ELEVE_CHANGED reads the new pupil.
        CurrentEleve = eleve;
        CurrentClasse = eleve->Classe();
        BroadcastMessage(WM_ORVO_ELEVE_CHANGED);
        // Grabbing the grid makes it paint now, and DoNotOptimize keeps the pixmap from being
        // optimised away.
        benchmark::DoNotOptimize(page.Grid()->grab());
    }

    // A requested dialog is recorded as failure text, which the benchmarks turn into a skipped
    // run.
    NoDialogs dialogs;
    TParametres parametres;
    TEcole ecole;
    ManualClock clock;
    TGrilleClasse* grille = nullptr;
    // The page is declared last, so it is built after the objects it uses and destroyed before
    // them.
    TFrmBulletinEleve page;
};

// These are per-pupil figures over the whole run. With 2 iterations over a class of 30, 1,200
// statements give 1200 / (2 × 30) = 20 per pupil. The max(1) keeps the division defined when no
// iteration ran.
void perPupil(benchmark::State& state, long long statements, int pupils)
{
    const double steps
        = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations())) * pupils;
    state.counters["statements_per_pupil"] = static_cast<double>(statements) / steps;
    // A rate of pupils × iterations per second, once inverted, reads as seconds per pupil.
    state.counters["seconds_per_pupil"] = benchmark::Counter(
        pupils, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

static void BM_ReportCardPageStep(benchmark::State& state)
{
    // EnsureApplication fails when an application without widgets already exists, and the page
    // cannot be shown in that case.
    if (!EnsureApplication()) {
        state.SkipWithError("another benchmark made an application without widgets");
        return;
    }
    BenchDatabase& database = classDatabase(int(state.range(0)), int(state.range(1)));
    HostedPage hosted(database);
    // The class must hold exactly the pupils the shape generates, so every shape steps through the
    // same number of cards.
    if (!hosted.grille || hosted.grille->EleveCount() != ClassCardsShape().pupils) {
        state.SkipWithError("the generated class is missing");
        return;
    }
    const int pupils = hosted.grille->EleveCount();
    TEleve* first = hosted.grille->GetEleve(0);
    CurrentEleve = first;
    CurrentClasse = first->Classe();
    // The first pupil is made current and set up before timing, on the periodic tab. The tab bar
    // named "TabVue" then switches the page to the annual tab, which every selection in the loop
    // repaints.
    hosted.page.Setup(&hosted.ecole, false, TFrmBulletinEleve::TabPeriodique, first, false);
    hosted.page.findChild<QTabBar*>(QStringLiteral("TabVue"))->setCurrentIndex(TFrmBulletinEleve::TabAnnuel);
    // The baselines are taken after setup, so only the selections in the loop are counted.
    const long long before = database.statements();
    const long long selects = database.statements("SELECT");
    // Each iteration starts from index 0, which was selected at setup, and selects (i + 1) %
    // pupils. With 3 pupils it shows 1, 2, then 0, so every step changes pupil and the next
    // iteration starts from the same one.
    for (auto _ : state) {
        for (int i = 0; i < pupils; ++i)
            hosted.select(hosted.grille->GetEleve((i + 1) % pupils));
    }
    perPupil(state, database.statements() - before, pupils);
    // This is the same division as in perPupil, for the SELECTs alone.
    state.counters["selects_per_pupil"] = static_cast<double>(database.statements("SELECT") - selects)
        / (static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations())) * pupils);
    // The grid's column count after the last step shows how wide the annual tab was for this
    // shape.
    state.counters["columns"] = hosted.page.Grid()->ColCount();
    // This is checked after the counters are set, so a run in which a dialog was asked for is
    // marked with its text.
    if (!hosted.dialogs.failure.isEmpty())
        state.SkipWithError(hosted.dialogs.failure.toStdString().c_str());
}
// The second shape has half the periods and half the subjects of the first. Comparing
// statements_per_pupil between the two shows whether the count follows periods or subjects.
BENCHMARK(BM_ReportCardPageStep)->Args({6, 14})->Args({3, 7})->Unit(benchmark::kMillisecond);

// The card's three raw SELECTs for each pupil, then a plain table of the
// same texts painted: what any page showing the card must at least do.
static void BM_ReportCardPageFloor(benchmark::State& state)
{
    if (!EnsureApplication()) {
        state.SkipWithError("another benchmark made an application without widgets");
        return;
    }
    const int periods = int(state.range(0));
    const int subjects = int(state.range(1));
    BenchDatabase& database = classDatabase(periods, subjects);
    const int pupils = ClassCardsShape().pupils;
    // Period p gets two columns starting at 2p − 1, one for the grade and the next for behaviour.
    // Period 3 fills columns 5 and 6, so 6 periods reach column 12 of 16. The last row, subjects +
    // 1, takes the period rows.
    QTableWidget table(subjects + 2, periods * 2 + 4);
    table.resize(1000, 600);
    table.show();
    const long long before = database.statements();
    for (auto _ : state) {
        // Pupil ids are read as 1 through the class size, with one card each for the generated
        // year.
        for (int e = 1; e <= pupils; ++e) {
            // Each pupil costs three SELECTs (card, periods and subject rows), with each query
            // prepared anew.
            QSqlQuery card(database.db());
            card.setForwardOnly(true);
            card.prepare(
                QStringLiteral("SELECT * FROM BULLETIN_ELEVE WHERE ELEVEID = ? AND ANNEESCOLAIRE = ?"));
            card.addBindValue(e);
            card.addBindValue(ClassCardsShape().year);
            card.exec();
            // The card's first column is taken as its id, which keys the two reads that follow.
            card.next();
            const QVariant id = card.value(0);
            QSqlQuery periodes(database.db());
            periodes.setForwardOnly(true);
            periodes.prepare(QStringLiteral("SELECT * FROM BULLETIN_ELEVE_PERIODE WHERE BULLETINID = ?"));
            periodes.addBindValue(id);
            periodes.exec();
            // The fourth column of each period row goes into the last row, under that period's
            // grade column.
            while (periodes.next())
                table.setItem(subjects + 1, periodes.value(1).toInt() * 2 - 1,
                    new QTableWidgetItem(periodes.value(3).toString()));
            QSqlQuery rows(database.db());
            rows.setForwardOnly(true);
            rows.prepare(QStringLiteral("SELECT PERIODE_NUM, MATIEREID, COTE, COTE_COMPORTEMENT FROM "
                                        "BULLETIN_ELEVE_MATIERE WHERE BULLETINID = ?"));
            rows.addBindValue(id);
            rows.exec();
            while (rows.next()) {
                // The row is the subject id as stored. Grade and behaviour sit side by side in the
                // period's two columns.
                const int col = rows.value(0).toInt() * 2 - 1;
                const int row = rows.value(1).toInt();
                table.setItem(row, col, new QTableWidgetItem(rows.value(2).toString()));
                table.setItem(row, col + 1, new QTableWidgetItem(rows.value(3).toString()));
            }
            // The table is painted once per pupil, just as the page benchmark grabs once per
            // selection.
            benchmark::DoNotOptimize(table.grab());
        }
    }
    // These are the same counters as in the page benchmark, so the two can be read side by side.
    perPupil(state, database.statements() - before, pupils);
}
BENCHMARK(BM_ReportCardPageFloor)->Args({6, 14})->Args({3, 7})->Unit(benchmark::kMillisecond);

// One accepted grade typed into the running period: its statements.
static void BM_ReportCardPageEdit(benchmark::State& state)
{
    if (!EnsureApplication()) {
        state.SkipWithError("another benchmark made an application without widgets");
        return;
    }
    // Only the larger shape is edited.
    BenchDatabase& database = classDatabase(6, 14);
    HostedPage hosted(database);
    TEleve* eleve = hosted.grille ? hosted.grille->GetEleve(0) : nullptr;
    if (!eleve) {
        state.SkipWithError("the generated class is missing");
        return;
    }
    CurrentEleve = eleve;
    CurrentClasse = eleve->Classe();
    // The page is set up on the periodic tab, which holds the running period's grade column.
    hosted.page.Setup(&hosted.ecole, false, TFrmBulletinEleve::TabPeriodique, eleve, false);
    THyperGrid* grid = hosted.page.Grid();
    // A negative column means the grid has no grade column by that name.
    const int col = grid->ColumnByName(QStringLiteral("COTATION_MATIERE"));
    // Row 2 is fixed, and the run is skipped unless that cell in the grade column takes input.
    const int row = 2;
    if (col < 0 || !grid->IsCellEditable(col, row)) {
        state.SkipWithError("no editable grade cell");
        return;
    }
    const long long before = database.statements();
    const long long updates = database.statements("UPDATE");
    const long long selects = database.statements("SELECT");
    int grade = 0;
    for (auto _ : state) {
        // grade++ % 10 + 10 cycles the text through 10 to 19, so each edit differs from the one
        // before: the first writes "10", the tenth "19", and the eleventh "10" again. CellEdited
        // is then emitted as an accepted edit would emit it.
        grid->SetCell(col, row, QString::number(10 + grade++ % 10));
        emit grid->CellEdited(col, row);
    }
    // Iterations are floored at 1 so the averages stay defined.
    const double edits = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["statements_per_edit"] = static_cast<double>(database.statements() - before) / edits;
    state.counters["updates_per_edit"] = static_cast<double>(database.statements("UPDATE") - updates) / edits;
    state.counters["selects_per_edit"] = static_cast<double>(database.statements("SELECT") - selects) / edits;
    if (!hosted.dialogs.failure.isEmpty())
        state.SkipWithError(hosted.dialogs.failure.toStdString().c_str());
}
// Timing is in microseconds because each iteration is a single edit.
BENCHMARK(BM_ReportCardPageEdit)->Unit(benchmark::kMicrosecond);
