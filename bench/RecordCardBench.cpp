// The pupil record card stepping through 30 pupils of a class on each of its
// tabs, offscreen, in a generated school of 1,500 pupils a year with 8 years
// of history, addresses and diplomas, on SQLite: per pupil, the broadcast
// the tree's selection sends and the filling of the active tab, and the
// statements the connection runs, counted by SQLite. Each round shows
// pupils the school has not read yet; what the school reads once for all
// its pupils (the year's records, the teachers, every diploma) is read
// before the clock runs. The floor runs the two raw SELECTs of a pupil's
// addresses and study records and reads every value.
#include "BenchApplication.h"
#include "BenchDatabase.h"
#include "KeptForRun.h"
#include "SchoolGenerator.h"
#include "core/GlobalParams.h"
#include "core/Messages.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Grilles.h"
#include "model/Pays.h"
#include "model/Professeurs.h"
#include "model/TypesLibrarie.h"
#include "records/FrmSignaletique.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
constexpr int FirstYear = 2005;
constexpr int Years = 8;
constexpr int LastYear = FirstYear + Years - 1;
constexpr int Pupils = 30;

struct RecordCardSchool {
    BenchDatabase database;
    std::unique_ptr<TTypesLibrarie> types;
    std::unique_ptr<TAllPays> pays;
    std::unique_ptr<TGrilles> grilles;
    std::unique_ptr<TProfesseurs> professeurs;

    RecordCardSchool()
    {
        GenerateSchool(database.db(), 1500, FirstYear, Years);
        GenerateAdressesAndDiplomes(database.db(), FirstYear, Years);
        types = std::make_unique<TTypesLibrarie>(database.dataModule());
        pays = std::make_unique<TAllPays>(database.dataModule());
        grilles = std::make_unique<TGrilles>(database.dataModule());
        professeurs = std::make_unique<TProfesseurs>(database.dataModule());
    }
};

RecordCardSchool& school()
{
    RecordCardSchool& generated = KeptForRun<RecordCardSchool>("record-card-school");
    return generated;
}

// The school of the last year as the main window holds it, with the loads
// it makes once for all its pupils already made.
std::unique_ptr<TEcole> FreshEcole(RecordCardSchool& s)
{
    auto ecole = std::make_unique<TEcole>(s.database.dataModule(), LastYear);
    ecole->Grilles = s.grilles.get();
    TEleve* other = ecole->GetEleve(ecole->Total() - 1);
    other->Etude();
    other->DiplomesList();
    ecole->Professeurs();
    return ecole;
}

// The first class with enough pupils; null when none.
TClasse* ClassOf(TEcole& ecole)
{
    for (int i = 0; i < ecole.ClasseCount(); ++i) {
        if (ecole.GetClasse(i)->EleveCount() >= Pupils)
            return ecole.GetClasse(i);
    }
    return nullptr;
}

void perPupil(benchmark::State& state, long long statements)
{
    const double steps
        = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations())) * Pupils;
    state.counters["statements_per_pupil"] = static_cast<double>(statements) / steps;
    state.counters["seconds_per_pupil"] = benchmark::Counter(
        Pupils, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
}  // namespace

static void BM_RecordCardStep(benchmark::State& state)
{
    if (!EnsureApplication()) {
        state.SkipWithError("another benchmark made an application without widgets");
        return;
    }
    RecordCardSchool& s = school();
    NoDialogs dialogs;
    SetDialogService(&dialogs);
    GlobalParams.Langue = QStringLiteral("F");
    GlobalParams.TypesLibrarie = s.types.get();
    GlobalParams.Pays = s.pays.get();
    GlobalParams.Grilles = s.grilles.get();
    AllProfesseurs = s.professeurs.get();
    auto page = std::make_unique<TFrmSignaletique>();
    page->resize(1000, 700);
    page->show();
    page->cxPageControl1->setCurrentIndex(int(state.range(0)));
    long long statements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CurrentEleve = nullptr;
        std::unique_ptr<TEcole> ecole = FreshEcole(s);
        CurrentEcole = ecole.get();
        TClasse* classe = ClassOf(*ecole);
        if (!classe) {
            state.SkipWithError("the generated school has no class of 30 pupils");
            break;
        }
        const long long before = s.database.statements();
        state.ResumeTiming();
        for (int i = 0; i < Pupils; ++i) {
            CurrentEleve = classe->GetEleve(i);
            BroadcastMessage(WM_ORVO_ELEVE_CHANGED);
        }
        state.PauseTiming();
        statements += s.database.statements() - before;
        CurrentEleve = nullptr;
        CurrentEcole = nullptr;
        ecole.reset();
        state.ResumeTiming();
    }
    perPupil(state, statements);
    state.SetLabel(page->cxPageControl1->tabText(int(state.range(0))).toStdString());
    page.reset();
    AllProfesseurs = nullptr;
    GlobalParams.TypesLibrarie = nullptr;
    GlobalParams.Pays = nullptr;
    GlobalParams.Grilles = nullptr;
    SetDialogService(nullptr);
    if (!dialogs.failure.isEmpty())
        state.SkipWithError(dialogs.failure.toStdString().c_str());
}
BENCHMARK(BM_RecordCardStep)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The raw SELECTs of each pupil's addresses and study records, every value
// read: what showing his card must at least do.
static void BM_RecordCardFloor(benchmark::State& state)
{
    RecordCardSchool& s = school();
    QList<int> ids;
    {
        std::unique_ptr<TEcole> ecole = FreshEcole(s);
        TClasse* classe = ClassOf(*ecole);
        if (!classe) {
            state.SkipWithError("the generated school has no class of 30 pupils");
            return;
        }
        for (int i = 0; i < Pupils; ++i)
            ids.append(classe->GetEleve(i)->Id);
    }
    const QString sql[] = {QStringLiteral("SELECT * FROM ADRESSE WHERE ELEVE_ID = ? ORDER BY ADRESSE_ID"),
        QStringLiteral("SELECT * FROM ETUDES WHERE ELEVE_ID = ? ORDER BY ETUDE_ID")};
    const long long before = s.database.statements();
    for (auto _ : state) {
        for (const int id : ids) {
            for (const QString& statement : sql) {
                QSqlQuery query(s.database.db());
                query.setForwardOnly(true);
                query.prepare(statement);
                query.addBindValue(id);
                query.exec();
                while (query.next()) {
                    for (int col = 0; col < query.record().count(); ++col)
                        benchmark::DoNotOptimize(query.value(col));
                }
            }
        }
    }
    perPupil(state, s.database.statements() - before);
}
BENCHMARK(BM_RecordCardFloor)->Unit(benchmark::kMillisecond);
