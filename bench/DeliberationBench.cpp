// The French minutes of deliberation (first session) of every class of a
// generated school (1,500 pupils a year, 8 years of history, the grids and
// the cards of the last year, decisions and certificates), built as the
// print builds them: every class's teachers, decision groups and remarks,
// and the certificate results of the classes that lead to one. The
// statements the connection runs are counted by SQLite; the floor reads the
// same card rows class card by class card, the study records of the year
// and the diplomas with raw SELECTs. Cards are read a class at a time and
// the diplomas once, so the statements grow with the classes, not the
// pupils.
#include "BenchDatabase.h"
#include "RawValueReads.h"
#include "SchoolGenerator.h"
#include "core/GlobalParams.h"
#include "deliberation/DeliberationPV.h"
#include "documents/Rapport.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/MetaClasses.h"
#include "model/ParamDiplomes.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

#include <benchmark/benchmark.h>

namespace {
constexpr int FirstYear = 2005;
constexpr int Years = 8;
constexpr int LastYear = FirstYear + Years - 1;
constexpr int Periods = 6;

void Run(QSqlDatabase db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query(db);
    query.prepare(sql);
    for (const QVariant& value : values)
        query.addBindValue(value);
    query.exec();
}

BenchDatabase& school()
{
    return KeptDatabase("deliberation-school", [](BenchDatabase& database) {
        QSqlDatabase db = database.db();
        GenerateSchool(db, 1500, FirstYear, Years);
        GenerateGrilles(db, FirstYear, Years);
        GenerateBulletins(db, LastYear, Periods);
        GenerateAdressesAndDiplomes(db, FirstYear, Years);
        db.transaction();
        // Every class of the year in the class table (its code starts with
        // its level), the sixth years leading to the certificate of
        // qualification, which their generated certificates become.
        QSqlQuery classes(db);
        classes.prepare(QStringLiteral("SELECT DISTINCT CLASSE_CODE FROM ETUDES WHERE ANNEE = ? ORDER BY 1"));
        classes.addBindValue(LastYear);
        classes.exec();
        int id = 1;
        while (classes.next()) {
            const QString code = classes.value(0).toString();
            Run(db,
                QStringLiteral(
                    "INSERT INTO METACLASSE (METACLASSE_ID, CLASSE_CODE, NIVEAU, TYPE_ENSEIGNEMENT) "
                    "VALUES (?, ?, ?, 1)"),
                {id++, code, code.left(1).toInt()});
        }
        Run(db, QStringLiteral("DELETE FROM PARAM_CERTIFICAT"));
        Run(db,
            QStringLiteral("INSERT INTO PARAM_CERTIFICAT (NIVEAU, TYPE_ENSEIGNEMENT, TYPE_CERTIFICAT) VALUES "
                           "(6, 1, 4)"));
        Run(db,
            QStringLiteral(
                "UPDATE DIPLOME SET TYPE_CERTIFICAT = 4 WHERE TYPE_CERTIFICAT = 2 AND ANNEE_SCOLAIRE = ?"),
            {LastYear});
        // Decisions of every kind the minutes group, postponed subjects
        // now and then.
        Run(db, QStringLiteral("UPDATE ETUDES SET RESULTAT_SESSION1 = 1 + ELEVE_ID % 4 WHERE ANNEE = ?"),
            {LastYear});
        Run(db,
            QStringLiteral("UPDATE BULLETIN_ELEVE_MATIERE SET AJOURNE = 1 WHERE PERIODE_NUM = 1 AND "
                           "(BULLETINID * 7 + MATIEREID) % 29 = 0"));
        db.commit();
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
}  // namespace

static void BM_DeliberationMinutesEveryClass(benchmark::State& state)
{
    BenchDatabase& database = school();
    GlobalParams.Langue = QStringLiteral("F");
    TEcole ecole(database.dataModule(), LastYear);
    TMetaClasses metaClasses(database.dataModule());
    ecole.MetaClasses = &metaClasses;
    TParamDiplomes rules(database.dataModule());
    ParamDiplomes = &rules;
    CurrentEcole = &ecole;
    QList<TClasse*> classes;
    for (int i = 0; i < ecole.ClasseCount(); ++i)
        classes.append(ecole.GetClasse(i));
    // What the page's school holds already (study records, grids, their
    // subjects and teachers, the attestations) is read before the runs.
    PVDocument(ecole, classes, 1, nullptr);
    const long long before = database.statements();
    int eleves = 0;
    std::size_t engines = 0;
    for (auto _ : state) {
        const TDeliberationDocument document = PVDocument(ecole, classes, 1, nullptr);
        eleves = document.Eleves;
        engines = document.Engines.size();
    }
    const double runs = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["classes"] = static_cast<double>(classes.size());
    state.counters["pupil_rows"] = eleves;
    state.counters["engines"] = static_cast<double>(engines);
    state.counters["statements"] = static_cast<double>(database.statements() - before) / runs;
    CurrentEcole = nullptr;
    ParamDiplomes = nullptr;
}
BENCHMARK(BM_DeliberationMinutesEveryClass)->Unit(benchmark::kMillisecond);

// The card rows of every class card of the year (three SELECTs each), the
// study records of the year and the diplomas, read and dropped.
static void BM_DeliberationMinutesRawSelects(benchmark::State& state)
{
    BenchDatabase& database = school();
    const QList<int> classCards = classCardsOf(database.db(), LastYear);
    const long long before = database.statements();
    int rows = 0;
    const auto read = [&](QSqlQuery& query) {
        query.exec();
        while (query.next())
            ++rows;
    };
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
                read(query);
            }
        }
        QSqlQuery etudes(database.db());
        etudes.setForwardOnly(true);
        etudes.prepare(QStringLiteral("SELECT * FROM ETUDES WHERE ANNEE = ?"));
        etudes.addBindValue(LastYear);
        read(etudes);
        QSqlQuery diplomes(database.db());
        diplomes.setForwardOnly(true);
        diplomes.prepare(QStringLiteral("SELECT * FROM DIPLOME"));
        read(diplomes);
    }
    const double runs = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["rows"] = rows;
    state.counters["class_cards"] = static_cast<double>(classCards.size());
    state.counters["statements"] = static_cast<double>(database.statements() - before) / runs;
}
BENCHMARK(BM_DeliberationMinutesRawSelects)->Unit(benchmark::kMillisecond);

// The page's own statements for the same rows (the three card statements
// of each class card, the study records of the year and the diplomas),
// every column of every row read out as the loaders read it: the floor
// above only steps over the rows.
static void BM_DeliberationMinutesRawValues(benchmark::State& state)
{
    BenchDatabase& database = school();
    const QList<int> classCards = classCardsOf(database.db(), LastYear);
    const long long before = database.statements();
    int values = 0;
    for (auto _ : state) {
        values = 0;
        for (int classCard : classCards)
            values += ReadClassCardValues(database.db(), LastYear, classCard);
        QSqlQuery etudes(database.db());
        etudes.setForwardOnly(true);
        etudes.prepare(QStringLiteral("SELECT * FROM ETUDES WHERE ANNEE = ?"));
        etudes.addBindValue(LastYear);
        values += ReadEveryValue(etudes);
        QSqlQuery diplomes(database.db());
        diplomes.setForwardOnly(true);
        diplomes.prepare(QStringLiteral("SELECT * FROM DIPLOME"));
        values += ReadEveryValue(diplomes);
    }
    const double runs = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["values"] = values;
    state.counters["class_cards"] = static_cast<double>(classCards.size());
    state.counters["statements"] = static_cast<double>(database.statements() - before) / runs;
}
BENCHMARK(BM_DeliberationMinutesRawValues)->Unit(benchmark::kMillisecond);
