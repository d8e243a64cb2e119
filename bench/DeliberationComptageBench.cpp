// "Verliehene Studiennachweise", the count of the studies certificates
// awarded, over a generated school year of 500 and of 1,500 pupils with
// their diplomas, on SQLite: one build of the document's rows per
// iteration, from the school as the report-card page holds it (its pupils
// and study records read), with the statements the connection runs per
// build, which must not grow with the pupils. The floor is
// BM_DeliberationComptageRawSelects: the raw SELECT of the same diploma
// rows, every value read.
#include "BenchDatabase.h"
#include "KeptForRun.h"
#include "SchoolGenerator.h"
#include "core/GlobalParams.h"
#include "deliberation/DeliberationDocumentsDE.h"
#include "model/Ecole.h"
#include "model/MetaClasses.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int Year = 2012;

// The generator leaves the class table empty: each class gets its level
// from its code and one of the teaching types the count has rows for.
void InsertMetaClasses(QSqlDatabase db)
{
    QSqlQuery codes(db);
    codes.exec(QStringLiteral("SELECT DISTINCT CLASSE_CODE FROM ETUDES ORDER BY CLASSE_CODE"));
    QStringList list;
    while (codes.next())
        list.append(codes.value(0).toString());
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO METACLASSE (METACLASSE_ID, CLASSE_CODE, NIVEAU, "
                                  "TYPE_ENSEIGNEMENT) VALUES (?, ?, ?, ?)"));
    int id = 1;
    for (const QString& code : std::as_const(list)) {
        const int level = code.left(1).toInt();
        const int section = code.size() > 1 ? code.at(1).unicode() - u'A' : 0;
        const QList<int> types = level <= 2 ? QList<int>{6, 2} : QList<int>{1, 3, 2, 10};
        insert.addBindValue(id++);
        insert.addBindValue(code);
        insert.addBindValue(level);
        insert.addBindValue(types.at(section % types.size()));
        insert.exec();
    }
}

struct ComptageSchool {
    BenchDatabase database;
    std::unique_ptr<TMetaClasses> metaClasses;

    explicit ComptageSchool(int pupils)
    {
        GenerateSchool(database.db(), pupils, Year, 1);
        GenerateAdressesAndDiplomes(database.db(), Year, 1);
        InsertMetaClasses(database.db());
        metaClasses = std::make_unique<TMetaClasses>(database.dataModule());
    }
};

ComptageSchool& school(int pupils)
{
    return KeptForRun<ComptageSchool>("comptage-school-" + std::to_string(pupils), pupils);
}

}  // namespace

static void BM_DeliberationComptage(benchmark::State& state)
{
    ComptageSchool& s = school(int(state.range(0)));
    GlobalParams.Langue = QStringLiteral("D");
    long long statements = 0;
    int counted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The page's school: pupils and records read, diplomas not yet.
        TEcole ecole(s.database.dataModule(), Year);
        ecole.MetaClasses = s.metaClasses.get();
        const long long before = s.database.statements();
        state.ResumeTiming();
        const TDeliberationDocumentsDE::Document document = TDeliberationDocumentsDE(ecole, 1).Comptage();
        state.PauseTiming();
        statements += s.database.statements() - before;
        counted = 0;
        const TNameValues& values = document.Tree.Roots().front().Values;
        for (qsizetype i = 0; i < values.Count(); ++i)
            counted += values.ValueAt(i).toInt();
        state.ResumeTiming();
    }
    GlobalParams.Langue.clear();
    state.counters["statements_per_build"]
        = static_cast<double>(statements) / static_cast<double>(std::max<long long>(1, state.iterations()));
    state.counters["counted"] = counted;
}
BENCHMARK(BM_DeliberationComptage)->Arg(500)->Arg(1500)->Unit(benchmark::kMillisecond);

static void BM_DeliberationComptageRawSelects(benchmark::State& state)
{
    ComptageSchool& s = school(int(state.range(0)));
    long long values = 0;
    for (auto _ : state) {
        QSqlQuery query(s.database.db());
        query.setForwardOnly(true);
        query.exec(
            QStringLiteral("SELECT DIPLOME_ID, ELEVE_ID, CLASSE_CODE, GRILLE_CODE, ANNEE_SCOLAIRE, "
                           "TYPE_CERTIFICAT, TYPE_RESULTAT_SESSION1, TYPE_RESULTAT_SESSION2 FROM DIPLOME "
                           "ORDER BY DIPLOME_ID"));
        while (query.next()) {
            for (int i = 0; i < query.record().count(); ++i)
                benchmark::DoNotOptimize(query.value(i));
            ++values;
        }
    }
    state.counters["rows"]
        = static_cast<double>(values) / static_cast<double>(std::max<long long>(1, state.iterations()));
}
BENCHMARK(BM_DeliberationComptageRawSelects)->Arg(500)->Arg(1500)->Unit(benchmark::kMillisecond);
