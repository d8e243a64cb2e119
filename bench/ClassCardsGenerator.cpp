/*
 * Fills a school database with one class and its report cards by running parameterised INSERTs
 * inside one transaction, each through a helper that throws on the first failing statement. The
 * model and class card come first, then their periods, the subjects with their class rows, and
 * last each pupil with his study record, card, period rows and one grade per period and subject.
 * The commit at the end is reached only when every insert succeeded.
 */
#include "ClassCardsGenerator.h"

#include "core/DateTime.h"

#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>

namespace {
// Values are bound positionally in list order, one per "?"; a failed exec throws
// std::runtime_error carrying the driver's error text.
void run(QSqlDatabase db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query(db);
    query.prepare(sql);
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw std::runtime_error(query.lastError().text().toStdString());
}
}  // namespace

void GenerateClassCards(QSqlDatabase db, const ClassCardsShape& shape)
{
    db.transaction();
    run(db, QStringLiteral("INSERT INTO BULLETIN_MODELE (MODELEID, LIBELLE, TYPE_TOTAL) VALUES (2, 'B', 1)"));
    run(db,
        QStringLiteral("INSERT INTO BULLETIN_CLASSE (BULLETINCLASSEID, CODEETUDE, CODEGRILLE, ANNEESCOLAIRE, "
                       "MODELEID) VALUES (?, '3A', 'GEN', ?, 2)"),
        {shape.classCard, shape.year});
    // The periods share the 300 days from 1 September.
    const TDateTime start = EncodeDate(shape.year, 9, 1);
    // Integer division: 6 periods give 50 days each, so period 1 runs from day 0 to day 49 and
    // period 6 from day 250 to day 299; 7 periods give 42 days, the last ending at day 293.
    const int days = 300 / shape.periods;
    for (int p = 1; p <= shape.periods; ++p) {
        // p % 3 == 0 gives type 2 to periods 3 and 6 of six, type 1 to the rest.
        run(db,
            QStringLiteral(
                "INSERT INTO BULLETIN_MODELE_PERIODE (MODELEID, PERIODENUM, LIBELLE, TYPE_PERIODE) "
                "VALUES (2, ?, ?, ?)"),
            {p, QStringLiteral("P%1").arg(p), p % 3 == 0 ? 2 : 1});
        run(db,
            QStringLiteral("INSERT INTO BULLETIN_CLASSE_PERIODE (BULLETINCLASSEID, LIBELLE, PERIODENUM, "
                           "DATE_DEBUT, DATE_FIN, COTE_TOTAL, COTE_COMPOR, TYPE_COTE_COMPORT) "
                           "VALUES (?, ?, ?, ?, ?, 20, 10, 1)"),
            {shape.classCard, QStringLiteral("P%1").arg(p), p, DateTimeToSql(start + (p - 1) * days),
                DateTimeToSql(start + p * days - 1)});
    }
    // Subject ids are 1000 + m, while the class row's id and POS are m; TYPE_MATIERE cycles 1, 2,
    // 0.
    for (int m = 1; m <= shape.subjects; ++m) {
        run(db,
            QStringLiteral(
                "INSERT INTO MATIERES (MATIEREID, LIBELLE_OFFICIEL, TYPE_MATIERE, TYPE_SOUSMATIERE) "
                "VALUES (?, ?, '0', '0')"),
            {1000 + m, QStringLiteral("Matière %1").arg(m)});
        run(db,
            QStringLiteral(
                "INSERT INTO MATIERES_CLASSES (MATIERESCLASSEID, MATIEREID, CODEETUDE, CODEGRILLE, "
                "ANNEESCOLAIRE, TYPE_MATIERE, TYPE_DIVISION, POS, SEUIL) "
                "VALUES (?, ?, '3A', 'GEN', ?, ?, 0, ?, 0)"),
            {m, 1000 + m, shape.year, m % 3, m});
    }
    // Pupil e gets ELEVE_ID, ETUDE_ID and BULLETINID all equal to e, so his grade rows use e as
    // the card id.
    for (int e = 1; e <= shape.pupils; ++e) {
        run(db, QStringLiteral("INSERT INTO ELEVES (ELEVE_ID, NOM, PRENOM, SEXE_TYPE) VALUES (?, ?, ?, 'M')"),
            {e, QStringLiteral("NOM%1").arg(e), QStringLiteral("Prenom%1").arg(e)});
        run(db,
            QStringLiteral("INSERT INTO ETUDES (ETUDE_ID, ELEVE_ID, ANNEE, CLASSE_CODE, GRILLE_CODE, "
                           "DATE_INSCRIPTION) VALUES (?, ?, ?, '3A', 'GEN', ?)"),
            {e, e, shape.year, DateTimeToSql(start)});
        run(db,
            QStringLiteral(
                "INSERT INTO BULLETIN_ELEVE (BULLETINID, ELEVEID, ANNEESCOLAIRE, BULLETINCLASSEID) "
                "VALUES (?, ?, ?, ?)"),
            {e, e, shape.year, shape.classCard});
        for (int p = 1; p <= shape.periods; ++p) {
            run(db,
                QStringLiteral("INSERT INTO BULLETIN_ELEVE_PERIODE (BULLETINID, PERIODE_NUM) VALUES (?, ?)"),
                {e, p});
            for (int m = 1; m <= shape.subjects; ++m) {
                // Grade is "NC" when (e + p + m) % 7 == 0, else (e * m + p) % 21 in 0..20; for
                // e=1, p=1, m=2 the sum is 4, so the grade is 3. The default shape gives 30 × 6 ×
                // 14 = 2520 rows.
                run(db,
                    QStringLiteral("INSERT INTO BULLETIN_ELEVE_MATIERE (BULLETINID, PERIODE_NUM, MATIEREID, "
                                   "COTE, COTE_COMPORTEMENT, MENTION_TYPE) VALUES (?, ?, ?, ?, ?, 0)"),
                    {e, p, m, (e + p + m) % 7 == 0 ? QStringLiteral("NC") : QString::number((e * m + p) % 21),
                        QString::number((e + m) % 11)});
            }
        }
    }
    db.commit();
}
