// What a teacher teaches, for a generated school of 1,500 pupils a year with
// 8 years of history, its grids with their subjects and split groups, class
// cards and cards: the teacher's six subjects over twelve grids with their
// pupils, as the teacher page's tree asks for them, and the cards of one
// class of his tree, as each build of its grid reads them. The statements
// the connection runs are counted by SQLite; the raw SELECTs of the same
// rows give the floor.
#include "BenchDatabase.h"
#include "KeptForRun.h"
#include "SchoolGenerator.h"
#include "model/BulletinEleve.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Matieres.h"
#include "model/Professeurs.h"
#include "model/ProfesseursEffectifs.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

namespace {
constexpr int FirstYear = 2005;
constexpr int Years = 8;
constexpr int LastYear = FirstYear + Years - 1;
constexpr int Periods = 6;

struct GeneratedSchool {
    BenchDatabase database;

    GeneratedSchool()
    {
        GenerateSchool(database.db(), 1500, FirstYear, Years);
        GenerateGrilles(database.db(), FirstYear, Years);
        GenerateBulletins(database.db(), LastYear, Periods);
    }
};

GeneratedSchool& school()
{
    GeneratedSchool& generated = KeptForRun<GeneratedSchool>("teacher-school");
    return generated;
}

// The school as the teacher page holds it: its pupils with their records of
// the year, its subjects and teachers.
struct DisplayedSchool {
    TEcole ecole;
    TProfesseur* professeur;

    explicit DisplayedSchool(TDataModule1& dataModule)
        : ecole(dataModule, LastYear)
        , professeur(ecole.Professeurs()->FindById(GeneratedTeacher))
    {
        ecole.Matieres();
        if (ecole.Total() > 0)
            ecole.GetEleve(0)->Etude();
    }
};
}  // namespace

static void BM_TeacherTree(benchmark::State& state)
{
    GeneratedSchool& s = school();
    DisplayedSchool displayed(s.database.dataModule());
    if (!displayed.professeur) {
        state.SkipWithError("the generated teacher is missing");
        return;
    }
    std::size_t entries = 0;
    qsizetype pupils = 0;
    const long long before = s.database.statements();
    for (auto _ : state) {
        TMatieresProfesseur matieres;
        displayed.ecole.ProfesseursEffectifs()->LoadMatieres(matieres, *displayed.professeur);
        entries = matieres.size();
        pupils = 0;
        for (const auto& matiere : matieres)
            pupils += matiere->Eleves.size();
    }
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["pupils"] = static_cast<double>(pupils);
    state.counters["statements_per_tree"]
        = static_cast<double>(s.database.statements() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TeacherTree)->Unit(benchmark::kMicrosecond);

// The teacher's subject rows of the year and his groups' pupils, read and
// dropped.
static void BM_TeacherTreeRawSelects(benchmark::State& state)
{
    GeneratedSchool& s = school();
    const QString grilles = QStringLiteral(
        "SELECT MATIERES_CLASSES.MATIEREID, TAB2.MATIEREID, MATIERES_CLASSES.CODEETUDE, "
        "MATIERES_CLASSES.CODEGRILLE FROM MATIERES_CLASSES "
        "LEFT JOIN MATIERES_CLASSES TAB2 ON MATIERES_CLASSES.ROOT_MATIERECLASSE = TAB2.MATIERESCLASSEID "
        "WHERE MATIERES_CLASSES.PROFID = ? AND MATIERES_CLASSES.ANNEESCOLAIRE = ?");
    const QString groupes
        = QStringLiteral("SELECT TAB1.MATIEREID, TAB2.MATIEREID, E.ELEVE_ID, TAB1.CODEETUDE, TAB1.CODEGRILLE "
                         "FROM MATIERES_CLASSES_PROFS_ELEVES E JOIN MATIERES_CLASSES_PROFS P "
                         "ON P.MATIERESCLASSESPROF_ID = E.MATIERESCLASSESPROF_ID "
                         "JOIN MATIERES_CLASSES TAB1 ON TAB1.MATIERESCLASSEID = P.MATIERESCLASSEID "
                         "LEFT JOIN MATIERES_CLASSES TAB2 ON TAB1.ROOT_MATIERECLASSE = TAB2.MATIERESCLASSEID "
                         "WHERE P.PROFESSEUR_ID = ? AND TAB1.ANNEESCOLAIRE = ? AND TAB1.PROFID IS NULL");
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const QString& sql : {grilles, groupes}) {
            QSqlQuery query(s.database.db());
            query.setForwardOnly(true);
            query.prepare(sql);
            query.addBindValue(GeneratedTeacher);
            query.addBindValue(LastYear);
            query.exec();
            const int columns = query.record().count();
            while (query.next()) {
                for (int i = 0; i < columns; ++i)
                    benchmark::DoNotOptimize(query.value(i));
                ++rows;
            }
        }
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_TeacherTreeRawSelects)->Unit(benchmark::kMicrosecond);

// The cards of one class node of the teacher's tree (his Math pupils of
// 3A), read afresh as each build of the annual grid reads them.
static void BM_TeacherClassCards(benchmark::State& state)
{
    GeneratedSchool& s = school();
    DisplayedSchool displayed(s.database.dataModule());
    TMatieresProfesseur matieres;
    if (displayed.professeur)
        displayed.ecole.ProfesseursEffectifs()->LoadMatieres(matieres, *displayed.professeur);
    QList<TEleve*> eleves;
    for (const auto& matiere : matieres) {
        if (matiere->LIBELLE_OFFICIEL == u"Math" && !matiere->Eleves.isEmpty()) {
            TProfesseursEffectifs::FilterEleves(eleves, matiere->Eleves, matiere->Eleves.first()->Classe());
            break;
        }
    }
    if (eleves.isEmpty()) {
        state.SkipWithError("the generated teacher's class is missing");
        return;
    }
    int rows = 0;
    const long long before = s.database.statements();
    for (auto _ : state) {
        // Freeing the cards of the previous build is not part of the read.
        state.PauseTiming();
        for (TEleve* eleve : eleves)
            eleve->FreeBulletins();
        state.ResumeTiming();
        TEleve::LoadBulletins(eleves);
        rows = 0;
        for (TEleve* eleve : eleves) {
            const TBulletinEleve* bulletin = eleve->Bulletin();
            for (int p = 0; p < bulletin->Periodes->Total(); ++p)
                rows += bulletin->Periodes->GetItem(p)->Matieres->Total();
        }
    }
    state.counters["pupils"] = static_cast<double>(eleves.size());
    state.counters["rows"] = rows;
    state.counters["statements_per_class"]
        = static_cast<double>(s.database.statements() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TeacherClassCards)->Unit(benchmark::kMillisecond);

// The same cards, periods and rows of the class card read by three SELECTs
// and dropped.
static void BM_TeacherClassCardsRawSelects(benchmark::State& state)
{
    GeneratedSchool& s = school();
    QSqlQuery card(s.database.db());
    card.prepare(QStringLiteral("SELECT BULLETINCLASSEID FROM BULLETIN_CLASSE WHERE ANNEESCOLAIRE = ? AND "
                                "CODEETUDE = ? AND CODEGRILLE = ?"));
    card.addBindValue(LastYear);
    card.addBindValue(QStringLiteral("3A"));
    card.addBindValue(QStringLiteral("GEN"));
    if (!card.exec() || !card.next()) {
        state.SkipWithError("the generated class card is missing");
        return;
    }
    const int classCard = card.value(0).toInt();
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const char* table : {"BULLETIN_ELEVE", "BULLETIN_ELEVE_PERIODE", "BULLETIN_ELEVE_MATIERE"}) {
            QSqlQuery query(s.database.db());
            query.setForwardOnly(true);
            query.prepare(QStringLiteral("SELECT * FROM %1 WHERE BULLETINID IN (SELECT BULLETINID FROM "
                                         "BULLETIN_ELEVE WHERE BULLETINCLASSEID = ?)")
                              .arg(QLatin1String(table)));
            query.addBindValue(classCard);
            query.exec();
            const int columns = query.record().count();
            while (query.next()) {
                for (int i = 0; i < columns; ++i)
                    benchmark::DoNotOptimize(query.value(i));
                ++rows;
            }
        }
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_TeacherClassCardsRawSelects)->Unit(benchmark::kMillisecond);
