// The teacher page's grid for one subject of a generated class: the annual
// view built from the class node (cards read afresh, cells filled, grid
// painted) and the statements the connection runs, counted by SQLite. The
// floor reads the same cards with their raw SELECTs and paints a plain table
// of the same texts. Two class sizes show that the statements do not grow
// with the pupils; the edit benchmark counts the statements of one accepted
// grade.
#include "BenchApplication.h"
#include "BenchDatabase.h"
#include "ClassCardsGenerator.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/GlobalParams.h"
#include "core/LanguageGlobals.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Parametres.h"
#include "model/Professeurs.h"
#include "reportcards/FrmBulletinProfesseur.h"
#include "widgets/HyperGrid.h"

#include <QSqlQuery>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace {

constexpr int ProfId = 1;

// A generated class per size whose first subject one teacher teaches, the
// model's first period open.
BenchDatabase& teacherDatabase(int pupils)
{
    return KeptDatabase("teacher-" + std::to_string(pupils), [pupils](BenchDatabase& database) {
        ClassCardsShape shape;
        shape.pupils = pupils;
        GenerateClassCards(database.db(), shape);
        QSqlQuery query(database.db());
        query.exec(
            QStringLiteral("INSERT INTO PROFESSEUR (PROFESSEUR_ID, NOM, PRENOM) VALUES (1, 'PROF', 'Banc')"));
        query.exec(QStringLiteral("UPDATE MATIERES_CLASSES SET PROFID = 1 WHERE MATIERESCLASSEID = 1"));
        query.exec(QStringLiteral("UPDATE BULLETIN_MODELE_PERIODE SET OUVERT = '1' WHERE PERIODENUM = 1"));
    });
}

// The teacher's page as his session shows it, on the generated school.
struct TeacherPage {
    explicit TeacherPage(BenchDatabase& database)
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
        teacher.Id = ProfId;
        page.resize(1000, 600);
        page.show();
        page.Setup(&ecole, &teacher);
    }
    ~TeacherPage()
    {
        CurrentEleve = nullptr;
        CurrentClasse = nullptr;
        CurrentEcole = nullptr;
        Parametres = nullptr;
        SetCurrentClock(nullptr);
        SetDialogService(nullptr);
        ClearLanguageGlobals();
    }

    // The first pupil of the class node, clicked.
    bool clickFirstPupil()
    {
        QTreeWidget* tree = page.Tree();
        QTreeWidgetItem* subject = tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : nullptr;
        QTreeWidgetItem* classe = subject && subject->childCount() > 0 ? subject->child(0) : nullptr;
        if (!classe || classe->childCount() == 0)
            return false;
        tree->setCurrentItem(classe->child(0));
        return true;
    }

    void showTab(int tab)
    {
        page.findChild<QTabBar*>(QStringLiteral("TabVue"))->setCurrentIndex(tab);
        benchmark::DoNotOptimize(page.Grid()->grab());
    }

    NoDialogs dialogs;
    TParametres parametres;
    TEcole ecole;
    ManualClock clock;
    TProfesseur teacher;
    TFrmBulletinProfesseur page;
};

}  // namespace

static void BM_TeacherAnnualGrid(benchmark::State& state)
{
    if (!EnsureApplication()) {
        state.SkipWithError("another benchmark made an application without widgets");
        return;
    }
    const int pupils = int(state.range(0));
    BenchDatabase& database = teacherDatabase(pupils);
    TeacherPage teacher(database);
    if (!teacher.clickFirstPupil()) {
        state.SkipWithError("the teacher's tree is empty");
        return;
    }
    long long statements = 0;
    long long selects = 0;
    for (auto _ : state) {
        // The active view in between, so that the annual one is built anew.
        state.PauseTiming();
        teacher.showTab(TFrmBulletinProfesseur::TabActive);
        const long long before = database.statements();
        const long long selectsBefore = database.statements("SELECT");
        state.ResumeTiming();
        teacher.showTab(TFrmBulletinProfesseur::TabAnnuel);
        state.PauseTiming();
        statements += database.statements() - before;
        selects += database.statements("SELECT") - selectsBefore;
        state.ResumeTiming();
    }
    const double builds = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["statements_per_build"] = static_cast<double>(statements) / builds;
    state.counters["selects_per_build"] = static_cast<double>(selects) / builds;
    state.counters["rows"] = teacher.page.Grid()->RowCount();
    state.counters["columns"] = teacher.page.Grid()->ColCount();
    if (!teacher.dialogs.failure.isEmpty())
        state.SkipWithError(teacher.dialogs.failure.toStdString().c_str());
}
BENCHMARK(BM_TeacherAnnualGrid)->Arg(30)->Arg(10)->Unit(benchmark::kMillisecond);

// The class's cards, periods and rows in their three raw SELECTs, then a
// plain table of the same texts painted: what any page showing the year of
// one subject for the class must at least do.
static void BM_TeacherAnnualGridFloor(benchmark::State& state)
{
    if (!EnsureApplication()) {
        state.SkipWithError("another benchmark made an application without widgets");
        return;
    }
    const int pupils = int(state.range(0));
    BenchDatabase& database = teacherDatabase(pupils);
    const int periods = ClassCardsShape().periods;
    QTableWidget table(pupils + 2, periods * 2 + 4);
    table.resize(1000, 600);
    table.show();
    long long selects = 0;
    for (auto _ : state) {
        const long long before = database.statements("SELECT");
        QSqlQuery cards(database.db());
        cards.setForwardOnly(true);
        cards.prepare(
            QStringLiteral("SELECT * FROM BULLETIN_ELEVE WHERE BULLETINCLASSEID = ? AND ANNEESCOLAIRE = ?"));
        cards.addBindValue(ClassCardsShape().classCard);
        cards.addBindValue(ClassCardsShape().year);
        cards.exec();
        std::map<int, int> rowOfCard;
        while (cards.next())
            rowOfCard[cards.value(0).toInt()] = int(rowOfCard.size()) + 2;
        QSqlQuery periodes(database.db());
        periodes.setForwardOnly(true);
        periodes.prepare(QStringLiteral("SELECT P.* FROM BULLETIN_ELEVE_PERIODE P JOIN BULLETIN_ELEVE B ON "
                                        "B.BULLETINID = P.BULLETINID WHERE B.BULLETINCLASSEID = ?"));
        periodes.addBindValue(ClassCardsShape().classCard);
        periodes.exec();
        while (periodes.next())
            benchmark::DoNotOptimize(periodes.value(1));
        QSqlQuery rows(database.db());
        rows.setForwardOnly(true);
        rows.prepare(QStringLiteral("SELECT M.BULLETINID, M.PERIODE_NUM, M.COTE, M.COTE_COMPORTEMENT FROM "
                                    "BULLETIN_ELEVE_MATIERE M JOIN BULLETIN_ELEVE B ON B.BULLETINID = "
                                    "M.BULLETINID WHERE B.BULLETINCLASSEID = ? AND M.MATIEREID = 1"));
        rows.addBindValue(ClassCardsShape().classCard);
        rows.exec();
        while (rows.next()) {
            const int row = rowOfCard[rows.value(0).toInt()];
            const int col = rows.value(1).toInt() * 2 - 1;
            table.setItem(row, col, new QTableWidgetItem(rows.value(2).toString()));
            table.setItem(row, col + 1, new QTableWidgetItem(rows.value(3).toString()));
        }
        benchmark::DoNotOptimize(table.grab());
        selects += database.statements("SELECT") - before;
    }
    state.counters["selects_per_build"] = static_cast<double>(selects)
        / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}
BENCHMARK(BM_TeacherAnnualGridFloor)->Arg(30)->Arg(10)->Unit(benchmark::kMillisecond);

// One accepted grade typed into the active period: its statements, for two
// class sizes.
static void BM_TeacherGradeEdit(benchmark::State& state)
{
    if (!EnsureApplication()) {
        state.SkipWithError("another benchmark made an application without widgets");
        return;
    }
    BenchDatabase& database = teacherDatabase(int(state.range(0)));
    TeacherPage teacher(database);
    if (!teacher.clickFirstPupil()) {
        state.SkipWithError("the teacher's tree is empty");
        return;
    }
    THyperGrid* grid = teacher.page.Grid();
    const int col = grid->ColumnByName(QStringLiteral("COTATION_MATIERE"));
    const int row = 2;
    if (col < 0 || !grid->IsCellEditable(col, row)) {
        state.SkipWithError("no editable grade cell");
        return;
    }
    const long long before = database.statements();
    const long long updates = database.statements("UPDATE");
    int grade = 0;
    for (auto _ : state) {
        grid->SetCell(col, row, QString::number(10 + grade++ % 10));
        emit grid->CellEdited(col, row);
    }
    const double edits = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["statements_per_edit"] = static_cast<double>(database.statements() - before) / edits;
    state.counters["updates_per_edit"] = static_cast<double>(database.statements("UPDATE") - updates) / edits;
    if (!teacher.dialogs.failure.isEmpty())
        state.SkipWithError(teacher.dialogs.failure.toStdString().c_str());
}
BENCHMARK(BM_TeacherGradeEdit)->Arg(30)->Arg(10)->Unit(benchmark::kMicrosecond);
