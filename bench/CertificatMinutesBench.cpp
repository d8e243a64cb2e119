// The minutes of one certificate type over a generated school of 1,500
// pupils with their diplomas, on SQLite: per build, the school of the year
// read afresh, the year's diplomas of the type read and the rows of the
// four parts of the document built, with the statements the connection
// runs. The floor, BM_CertificatMinutesRawSelects, runs the raw SELECTs of
// the same pupil, study and diploma rows and reads every value.
#include "BenchDatabase.h"
#include "SchoolGenerator.h"
#include "deliberation/CertificatPrinting.h"
#include "model/CertificatResult.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Grilles.h"
#include "model/MetaClasses.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
constexpr int Year = 2012;
constexpr int Type = 1;  // the generator gives it to the second-level classes
constexpr int Document = 22;

BenchDatabase& certificateDatabase()
{
    return KeptDatabase("certificate-school", [](BenchDatabase& database) {
        QSqlDatabase db = database.db();
        GenerateSchool(db, 1500, Year, 1);
        GenerateAdressesAndDiplomes(db, Year, 1);
        // The class table: the level is the code's first digit, every class
        // of the general transition form.
        QSqlQuery codes(db);
        codes.exec(QStringLiteral("SELECT DISTINCT CLASSE_CODE FROM ETUDES ORDER BY CLASSE_CODE"));
        QStringList classes;
        while (codes.next())
            classes.append(codes.value(0).toString());
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("INSERT INTO METACLASSE (METACLASSE_ID, CLASSE_CODE, NIVEAU, "
                                      "TYPE_ENSEIGNEMENT) VALUES (?, ?, ?, 2)"));
        for (int i = 0; i < classes.size(); ++i) {
            insert.addBindValue(i + 1);
            insert.addBindValue(classes[i]);
            insert.addBindValue(classes[i].left(1).toInt());
            insert.exec();
        }
    });
}

// The classes the rules of the type keep: those of the second level.
QList<TClasse*> ClassesOfType(const TEcole& ecole)
{
    QList<TClasse*> classes;
    for (int i = 0; i < ecole.ClasseCount(); ++i) {
        if (ecole.GetClasse(i)->Niveau() == 2)
            classes.append(ecole.GetClasse(i));
    }
    return classes;
}
}  // namespace

static void BM_CertificatMinutesRows(benchmark::State& state)
{
    BenchDatabase& database = certificateDatabase();
    TMetaClasses metaClasses(database.dataModule());
    TGrilles grilles(database.dataModule());
    const long long before = database.statements();
    int pupils = 0;
    for (auto _ : state) {
        TEcole ecole(database.dataModule(), Year);
        ecole.MetaClasses = &metaClasses;
        ecole.Grilles = &grilles;
        const QList<TClasse*> classes = ClassesOfType(ecole);
        const TDiplomesCertificat diplomes = ReadDiplomesCertificat(database.dataModule(), Year, Type);
        pupils = 0;
        for (const TPartieProtokoll& partie : PartiesProtokoll(Document)) {
            const TReportTree tree = ProtokollTree(ecole, classes, diplomes, 1, partie);
            pupils += CountNodes(tree);
        }
        benchmark::DoNotOptimize(pupils);
    }
    state.counters["statements_per_build"]
        = static_cast<double>(database.statements() - before) / static_cast<double>(state.iterations());
    state.counters["nodes"] = pupils;
}
BENCHMARK(BM_CertificatMinutesRows)->Unit(benchmark::kMillisecond);

static void BM_CertificatMinutesRawSelects(benchmark::State& state)
{
    BenchDatabase& database = certificateDatabase();
    const long long before = database.statements();
    for (auto _ : state) {
        long long values = 0;
        const auto readAll = [&](const QString& sql, const QVariantList& bound) {
            QSqlQuery query(database.db());
            query.setForwardOnly(true);
            query.prepare(sql);
            for (const QVariant& value : bound)
                query.addBindValue(value);
            query.exec();
            const int columns = query.record().count();
            while (query.next()) {
                for (int i = 0; i < columns; ++i)
                    values += query.value(i).isValid() ? 1 : 0;
            }
        };
        // The pupils with their records, the year's records, the diplomas.
        readAll(ElevesOfYearSql(), {Year, Year, Year});
        readAll(QStringLiteral("SELECT * FROM ETUDES WHERE ANNEE = ?"), {Year});
        readAll(QStringLiteral("SELECT * FROM DIPLOME WHERE ANNEE_SCOLAIRE = ? AND TYPE_CERTIFICAT = ?"),
            {Year, Type});
        benchmark::DoNotOptimize(values);
    }
    state.counters["statements_per_build"]
        = static_cast<double>(database.statements() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CertificatMinutesRawSelects)->Unit(benchmark::kMillisecond);
