// The report cards of one class: a class of 30 pupils, 6 periods and 14
// subjects, every card opened together and every pupil's totals and
// percentages computed, as the class pages and the printing do. The
// statements the connection runs are counted by SQLite; the raw SELECTs of
// the same rows give the floor.
#include "BenchDatabase.h"
#include "core/DateTime.h"
#include "model/BulletinEleve.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"

#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {
constexpr int Year = 2012;
constexpr int Pupils = 30;
constexpr int Periods = 6;
constexpr int Subjects = 14;
constexpr int ClassCard = 1;

void run(QSqlDatabase db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query(db);
    query.prepare(sql);
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw std::runtime_error(query.lastError().text().toStdString());
}

// Grid 3A/GEN with its subjects, a model with its periods and class card,
// and every pupil's card with a grade in every row.
struct GeneratedClass {
    BenchDatabase database;

    GeneratedClass()
    {
        QSqlDatabase db = database.db();
        db.transaction();
        run(db,
            QStringLiteral("INSERT INTO BULLETIN_MODELE (MODELEID, LIBELLE, TYPE_TOTAL) VALUES (2, 'B', 1)"));
        run(db,
            QStringLiteral(
                "INSERT INTO BULLETIN_CLASSE (BULLETINCLASSEID, CODEETUDE, CODEGRILLE, ANNEESCOLAIRE, "
                "MODELEID) VALUES (?, '3A', 'GEN', ?, 2)"),
            {ClassCard, Year});
        for (int p = 1; p <= Periods; ++p) {
            run(db,
                QStringLiteral(
                    "INSERT INTO BULLETIN_MODELE_PERIODE (MODELEID, PERIODENUM, LIBELLE, TYPE_PERIODE) "
                    "VALUES (2, ?, ?, ?)"),
                {p, QStringLiteral("P%1").arg(p), p % 3 == 0 ? 2 : 1});
            run(db,
                QStringLiteral("INSERT INTO BULLETIN_CLASSE_PERIODE (BULLETINCLASSEID, LIBELLE, PERIODENUM, "
                               "COTE_TOTAL) VALUES (?, ?, ?, 20)"),
                {ClassCard, QStringLiteral("P%1").arg(p), p});
        }
        for (int m = 1; m <= Subjects; ++m) {
            run(db,
                QStringLiteral("INSERT INTO MATIERES (MATIEREID, LIBELLE_OFFICIEL, TYPE_MATIERE, "
                               "TYPE_SOUSMATIERE) VALUES (?, ?, '0', '0')"),
                {1000 + m, QStringLiteral("Matière %1").arg(m)});
            run(db,
                QStringLiteral(
                    "INSERT INTO MATIERES_CLASSES (MATIERESCLASSEID, MATIEREID, CODEETUDE, CODEGRILLE, "
                    "ANNEESCOLAIRE, TYPE_MATIERE, TYPE_DIVISION, POS, SEUIL) "
                    "VALUES (?, ?, '3A', 'GEN', ?, ?, 0, ?, 0)"),
                {m, 1000 + m, Year, m % 3, m});
        }
        for (int e = 1; e <= Pupils; ++e) {
            run(db,
                QStringLiteral("INSERT INTO ELEVES (ELEVE_ID, NOM, PRENOM, SEXE_TYPE) VALUES (?, ?, ?, 'M')"),
                {e, QStringLiteral("NOM%1").arg(e), QStringLiteral("Prenom%1").arg(e)});
            run(db,
                QStringLiteral("INSERT INTO ETUDES (ETUDE_ID, ELEVE_ID, ANNEE, CLASSE_CODE, GRILLE_CODE, "
                               "DATE_INSCRIPTION) VALUES (?, ?, ?, '3A', 'GEN', ?)"),
                {e, e, Year, DateTimeToSql(EncodeDate(Year, 9, 1))});
            run(db,
                QStringLiteral(
                    "INSERT INTO BULLETIN_ELEVE (BULLETINID, ELEVEID, ANNEESCOLAIRE, BULLETINCLASSEID) "
                    "VALUES (?, ?, ?, ?)"),
                {e, e, Year, ClassCard});
            for (int p = 1; p <= Periods; ++p) {
                run(db,
                    QStringLiteral(
                        "INSERT INTO BULLETIN_ELEVE_PERIODE (BULLETINID, PERIODE_NUM) VALUES (?, ?)"),
                    {e, p});
                for (int m = 1; m <= Subjects; ++m) {
                    run(db,
                        QStringLiteral(
                            "INSERT INTO BULLETIN_ELEVE_MATIERE (BULLETINID, PERIODE_NUM, MATIEREID, "
                            "COTE, MENTION_TYPE) VALUES (?, ?, ?, ?, 0)"),
                        {e, p, m,
                            (e + p + m) % 7 == 0 ? QStringLiteral("NC") : QString::number((e * m + p) % 21)});
                }
            }
        }
        db.commit();
    }
};

GeneratedClass& generated()
{
    static GeneratedClass instance;
    return instance;
}
}  // namespace

static void BM_ClassCardsOpenAndTotals(benchmark::State& state)
{
    GeneratedClass& g = generated();
    TEcole ecole(g.database.dataModule(), Year);
    TGrilleClasse* grille = ecole.FindGrille(QStringLiteral("3A"), QStringLiteral("GEN"));
    if (!grille || grille->EleveCount() != Pupils) {
        state.SkipWithError("the generated class is missing");
        return;
    }
    grille->MatieresClasse();  // the grid and its class card are the page's, read once
    grille->ClasseBulletin();
    const long long before = g.database.statements();
    for (auto _ : state) {
        for (int i = 0; i < grille->EleveCount(); ++i)
            grille->GetEleve(i)->FreeBulletins();
        grille->LoadBulletins();
        TDecimal sum;
        for (int i = 0; i < grille->EleveCount(); ++i) {
            TBulletinEleve* bulletin = grille->GetEleve(i)->Bulletin();
            sum += bulletin->Pourcentage() + TDecimal(bulletin->EchecCount());
            for (int p = 0; p < bulletin->Periodes->Total(); ++p)
                benchmark::DoNotOptimize(bulletin->Periodes->GetItem(p)->PourcentageText());
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["statements_per_class"]
        = static_cast<double>(g.database.statements() - before) / static_cast<double>(state.iterations());
    state.counters["pupils"] = grille->EleveCount();
}
BENCHMARK(BM_ClassCardsOpenAndTotals)->Unit(benchmark::kMillisecond);

// The same rows of the class read by three SELECTs and dropped.
static void BM_ClassCardsRawSelects(benchmark::State& state)
{
    GeneratedClass& g = generated();
    const long long before = g.database.statements();
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const char* table : {"BULLETIN_ELEVE", "BULLETIN_ELEVE_PERIODE", "BULLETIN_ELEVE_MATIERE"}) {
            QSqlQuery query(g.database.db());
            query.setForwardOnly(true);
            query.prepare(QStringLiteral("SELECT * FROM %1 WHERE BULLETINID IN (SELECT BULLETINID FROM "
                                         "BULLETIN_ELEVE WHERE BULLETINCLASSEID = ?)")
                              .arg(QLatin1String(table)));
            query.addBindValue(ClassCard);
            query.exec();
            while (query.next())
                ++rows;
        }
    }
    state.counters["rows"] = rows;
    state.counters["statements_per_class"]
        = static_cast<double>(g.database.statements() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ClassCardsRawSelects)->Unit(benchmark::kMillisecond);
