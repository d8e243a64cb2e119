// Saving one pupil whose name was changed, in a generated school of 1,500
// pupils a year on SQLite: the statements of one save and its time. The
// check against a change made on another workstation rides in the UPDATE,
// so a save stays at its transaction and one statement.
#include "BenchDatabase.h"
#include "KeptForRun.h"
#include "SchoolGenerator.h"
#include "model/Ecole.h"
#include "model/Eleve.h"

#include <benchmark/benchmark.h>

namespace {
constexpr int FirstYear = 2005;
constexpr int Years = 2;
constexpr int LastYear = FirstYear + Years - 1;

struct SavedSchool {
    BenchDatabase database;
    std::unique_ptr<TEcole> ecole;

    SavedSchool()
    {
        GenerateSchool(database.db(), 1500, FirstYear, Years);
        ecole = std::make_unique<TEcole>(database.dataModule(), LastYear);
    }
};

SavedSchool& school()
{
    SavedSchool& saved = KeptForRun<SavedSchool>("eleve-save-school");
    return saved;
}
}  // namespace

static void BM_EleveSave(benchmark::State& state)
{
    SavedSchool& s = school();
    TEleve* eleve = s.ecole->GetEleve(s.ecole->Total() / 2);
    const QString nom = eleve->NOM;
    int round = 0;
    const long long before = s.database.statements();
    for (auto _ : state) {
        eleve->NOM = nom + QString::number(++round % 2);
        s.ecole->AddEleve(eleve);
        s.ecole->Save();
    }
    state.counters["statements_per_save"]
        = static_cast<double>(s.database.statements() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EleveSave)->Unit(benchmark::kMicrosecond);
