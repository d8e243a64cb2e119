/*
 * Fills a school database with deterministic generated data. GenerateSchool writes pupils and
 * their yearly study records. GenerateAbsences and GenerateAdressesAndDiplomes read those records
 * back to add absences with justifications, and guardians' addresses with certificates, so
 * GenerateSchool must run first. Every statement goes through run, which binds values by position
 * and throws on failure. Bulk inserts go through BatchInsert, which writes rows in multi-row
 * statements; a batch linked to another flushes that one first, so justifications exist before the
 * absences that name them.
 */
#include "SchoolGenerator.h"

#include "core/DateParts.h"
#include "core/DateTime.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <stdexcept>
#include <utility>
#include <vector>

namespace {
constexpr int Levels = 6;
constexpr int ClassesPerLevel = 5;

// Binds the values in order to the `?` placeholders and executes. A failing statement throws with
// the driver's error text, which skips the caller's commit.
void run(QSqlQuery& query, const QVariantList& values)
{
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw std::runtime_error(query.lastError().text().toStdString());
}

// Inserts rows in statements of many rows each, every value bound; the
// last rows go with flush().
class BatchInsert {
public:
    // `first` is flushed before each statement of this one: the rows it
    // holds are the ones these rows name.
    BatchInsert(QSqlDatabase db, QString head, int columns, BatchInsert* first = nullptr)
        : m_db(db)
        , m_head(std::move(head))
        , m_columns(columns)
        , m_first(first)
    {
    }
    void add(const QVariantList& row)
    {
        m_values += row;
        // Rows arrive whole, so the count stays a multiple of the column count. With 5 columns the
        // batch flushes once it holds 1000 values, that is 200 rows.
        if (m_values.size() >= RowsPerStatement * m_columns)
            flush();
    }
    void flush()
    {
        if (m_values.isEmpty())
            return;
        // Pending rows of the linked batch go in first. For example, flushing absences first
        // writes the justifications their JUSTIF_ID values refer to.
        if (m_first)
            m_first->flush();
        // One placeholder group per row: 5 columns give "(?, ?, ?, ?, ?)". This needs at least one
        // column.
        const QString one = QStringLiteral("(?") + QStringLiteral(", ?").repeated(m_columns - 1) + u')';
        QStringList rows;
        // The last statement of a run may hold fewer than 200 rows, so the group count comes from
        // the values actually held.
        for (qsizetype i = 0; i < m_values.size() / m_columns; ++i)
            rows.append(one);
        QSqlQuery query(m_db);
        query.prepare(m_head + QStringLiteral(" VALUES ") + rows.join(QStringLiteral(", ")));
        run(query, m_values);
        // Reached only when run did not throw, so failed rows stay held.
        m_values.clear();
    }

private:
    static constexpr int RowsPerStatement = 200;
    QSqlDatabase m_db;
    QString m_head;
    int m_columns;
    BatchInsert* m_first;
    QVariantList m_values;
};

// Level 3, section 0 gives "3A" and section 4 gives "3E".
QString classCode(int level, int section)
{
    return QString::number(level) + QChar(u'A' + section);
}
}  // namespace

void GenerateSchool(QSqlDatabase db, int pupilsPerYear, int firstYear, int years)
{
    db.transaction();
    QSqlQuery eleve(db);
    eleve.prepare(QStringLiteral("INSERT INTO ELEVES (ELEVE_ID, CTI_ID, NOM, PRENOM, SEXE_TYPE, "
                                 "DATE_NAISSANCE) VALUES (?, ?, ?, ?, ?, ?)"));
    QSqlQuery etude(db);
    etude.prepare(QStringLiteral("INSERT INTO ETUDES (ETUDE_ID, ELEVE_ID, ANNEE, CLASSE_CODE, GRILLE_CODE, "
                                 "DATE_INSCRIPTION, DATE_SORTIE, "
                                 "CODE_RELIGION) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));

    // Integer division drops the remainder: 1500 gives 250 per level, but 100 gives 16, so 96
    // pupils a year. Below 6 no pupils are made.
    const int perLevel = pupilsPerYear / Levels;
    int nextEtude = 1;
    // Pupils are numbered by cohort: the cohort entering in year y (levels
    // below 1 for the pupils already there in the first year).
    for (int cohort = firstYear - Levels + 1; cohort < firstYear + years; ++cohort) {
        for (int n = 0; n < perLevel; ++n) {
            // Ids ascend by cohort. With firstYear 2005 and 250 per level, cohort 2000 gets ids
            // 251 to 500 and cohort 2005 gets 1501 to 1750.
            const int id = (cohort - firstYear + Levels) * perLevel + n + 1;
            const bool boy = n % 2 == 0;
            run(eleve,
                {id, QStringLiteral("CTI%1").arg(id), QStringLiteral("NOM%1").arg(id % 997),
                    QStringLiteral("Prenom%1").arg(id), boy ? QStringLiteral("M") : QStringLiteral("W"),
                    DateTimeToSql(EncodeDate(cohort - 12, 1 + n % 12, 1 + n % 28))});
            for (int level = 1; level <= Levels; ++level) {
                const int year = cohort + level - 1;
                // Cohorts already in school get records only from firstYear on; late cohorts stop
                // at the last generated year.
                if (year < firstYear || year >= firstYear + years)
                    continue;
                const int section = n % ClassesPerLevel;
                const TDateTime start = EncodeDate(year, 9, 1);
                // One character of the seven-letter string, picked by n % 7, kept for every year
                // of the pupil.
                const QVariant religion = QString(QChar(u"MKPOAIJ"[n % 7]));
                // Pupils 5, 42, 79 and so on in each cohort change class.
                const bool changesClass = n % 37 == 5;
                // Only at level 3; n = 7, 60 and so on.
                const bool leaves = n % 53 == 7 && level == 3;
                // The first record is closed on 15 January. Records with no change get a zero date
                // instead, which leaves them open.
                const TDateTime leaving = EncodeDate(year + 1, 1, 15);
                run(etude,
                    {nextEtude++, id, year, classCode(level, section), QStringLiteral("GEN"),
                        DateTimeToSql(start), DateTimeToSql(changesClass || leaves ? leaving : 0), religion});
                // A leaver gets no records for later levels. This also wins over a class change,
                // so no second record is written.
                if (leaves)
                    break;
                // The open second record starts the day after the closing one, in the next
                // section; section 4 wraps to 0.
                if (changesClass)
                    run(etude,
                        {nextEtude++, id, year, classCode(level, (section + 1) % ClassesPerLevel),
                            QStringLiteral("GEN"), DateTimeToSql(leaving + 1), DateTimeToSql(0), religion});
            }
        }
    }
    db.commit();
}

void GenerateAbsences(QSqlDatabase db, int firstYear, int years)
{
    std::vector<std::pair<int, int>> enrolments;  // pupil, year
    {
        QSqlQuery query(db);
        query.prepare(
            QStringLiteral("SELECT DISTINCT ELEVE_ID, ANNEE FROM ETUDES WHERE ANNEE >= ? AND ANNEE < ? "
                           "ORDER BY ANNEE, ELEVE_ID"));
        // Half-open range: years firstYear to firstYear + years - 1.
        run(query, {firstYear, firstYear + years});
        while (query.next())
            enrolments.emplace_back(query.value(0).toInt(), query.value(1).toInt());
    }
    // The kinds of the reference data: general, excuse, refused excuse,
    // exclusion.
    constexpr int Kinds[] = {1, 2, 6};
    constexpr int ExclusionKind = 5;
    // Begins only after the enrolments are fully read.
    db.transaction();
    int nextJustif = 1;
    {
        BatchInsert justifs(db,
            QStringLiteral(
                "INSERT INTO JUSTIFICATIFS (JUSTIF_ID, TYPE_JUSTIF_ID, JUSTIF_NUM, USER_CODE, VALIDE, "
                "REMARQUES)"),
            6);
        // Linked to justifs, so each absence flush writes the justifications first.
        BatchInsert absences(db,
            QStringLiteral("INSERT INTO ABSENCES (ELEVE_ID, DATE_ABS, HEURE, TYPE_ABSENCE, JUSTIF_ID)"), 5,
            &justifs);
        // A typed null, for absences with no justification.
        const QVariant none(QMetaType::fromType<int>());
        for (const auto& [id, year] : enrolments) {
            const TDateTime start = EncodeDate(year, 10, 3);
            // From 1 to 10 candidate days per enrolment: id 23 gives k = 0 to 3.
            for (int k = 0; k <= id % 10; ++k) {
                // Days after 3 October: id 10, k 1 gives (70 + 13) % 240 = 83.
                const TDateTime date = start + (id * 7 + k * 13) % 240;
                const int weekday = CalendarDate(date).dayOfWeek();
                // Weekend days are dropped, so some enrolments get fewer days.
                if (weekday >= 6)
                    continue;
                const QVariant day = DateTimeToSql(date);
                // Queues a justification and returns its id; the counter then moves past it.
                const auto justif = [&](int kind, int valide) {
                    justifs.add(
                        {nextJustif, kind, nextJustif % 50, QStringLiteral("GEN"), valide, QString()});
                    return nextJustif++;
                };
                // (id + k) % 5 picks one of five absence patterns for the day.
                switch ((id + k) % 5) {
                case 0:
                    for (int p : {1, 2})
                        absences.add({id, day, p, 1, none});
                    break;
                case 1: {
                    const int kind = Kinds[id % 3];
                    // Kind 6 is stored with VALIDE 0, the other kinds with 1.
                    const int j = justif(kind, kind == 6 ? 0 : 1);
                    for (int p = 1; p <= 8; ++p)
                        absences.add({id, day, p, 1, j});
                    break;
                }
                case 2:
                    absences.add({id, day, 7, 2, none});
                    break;
                case 3: {
                    const int j = justif(ExclusionKind, 1);
                    for (int p : {6, 7, 8})
                        absences.add({id, day, p, 0, j});
                    break;
                }
                default: {
                    const int j = justif(2, 0);
                    for (int p : {3, 4})
                        absences.add({id, day, p, 1, j});
                    break;
                }
                }
            }
        }
        // Through its link this flushes pending justifications too; the next call writes any left.
        absences.flush();
        justifs.flush();
    }
    QSqlQuery counter(db);
    counter.prepare(QStringLiteral("UPDATE COUNTERS SET VALEUR = ? WHERE TABLE_NAME = 'JUSTIFICATIFS'"));
    // Stores the next free justification id.
    run(counter, {nextJustif});
    db.commit();
    // The planners' statistics (and, on PostgreSQL, the rows' visibility
    // settled), as a database in use has them.
    QSqlQuery analyze(db);
    // Runs after the commit, since PostgreSQL refuses VACUUM inside a transaction. The result is
    // not checked.
    analyze.exec(db.driverName() == u"QPSQL" ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
}

void GenerateAdressesAndDiplomes(QSqlDatabase db, int firstYear, int years)
{
    db.transaction();
    BatchInsert adresses(db,
        QStringLiteral(
            "INSERT INTO ADRESSE (ADRESSE_ID, ELEVE_ID, TYPE_ADRESSE, ADRESSE, NUMERO, CODE_POSTAL, "
            "LOCALITE, CODE_PAYS, TITRE_RESPONSABLE, NOM_RESPONSABLE, PRENOM_RESPONSABLE, "
            "QUALITE_RESPONSABLE, TEL_GSM, EMAIL)"),
        14);
    QSqlQuery eleves(db);
    eleves.setForwardOnly(true);
    eleves.prepare(QStringLiteral("SELECT ELEVE_ID, NOM FROM ELEVES ORDER BY ELEVE_ID"));
    run(eleves, {});
    int nextAdresse = 1;
    while (eleves.next()) {
        const int id = eleves.value(0).toInt();
        const QString nom = eleves.value(1).toString();
        // Id 15 gets 3 guardians, id 7 gets 2 and id 9 gets 1.
        const int guardians = id % 5 == 0 ? 3 : id % 3 != 0 ? 2 : 1;
        for (int type = 0; type < guardians; ++type)
            adresses.add({nextAdresse++, id, type, QStringLiteral("Rue %1").arg(id % 211),
                QString::number(1 + id % 90), QString::number(4000 + id % 900),
                QStringLiteral("Localite%1").arg(id % 57), QStringLiteral("BEL"), 1 + type % 2, nom,
                QStringLiteral("Parent%1").arg(type), 1 + type,
                QStringLiteral("04%1").arg(id, 8, 10, QLatin1Char('0')),
                QStringLiteral("parent%1.%2@example.org").arg(type).arg(id)});
    }
    // Writes the last addresses before the certificate queries start.
    adresses.flush();

    BatchInsert diplomes(db,
        QStringLiteral("INSERT INTO DIPLOME (DIPLOME_ID, ELEVE_ID, CLASSE_CODE, GRILLE_CODE, ANNEE_SCOLAIRE, "
                       "TYPE_CERTIFICAT, TYPE_RESULTAT_SESSION1, TYPE_RESULTAT_SESSION2)"),
        8);
    QSqlQuery etudes(db);
    etudes.setForwardOnly(true);
    // The class code starts with its level; the first record of a year is
    // the one a certificate names.
    etudes.prepare(QStringLiteral("SELECT ELEVE_ID, CLASSE_CODE, GRILLE_CODE, ANNEE FROM ETUDES "
                                  "WHERE ANNEE >= ? AND ANNEE < ? ORDER BY ETUDE_ID"));
    run(etudes, {firstYear, firstYear + years});
    QSet<QString> given;
    int nextDiplome = 1;
    while (etudes.next()) {
        const int id = etudes.value(0).toInt();
        const QString classe = etudes.value(1).toString();
        const int annee = etudes.value(3).toInt();
        // Only level 2 (type 1) and level 6 (type 2) records give a certificate.
        const int type = classe.startsWith(u'2') ? 1 : classe.startsWith(u'6') ? 2 : 0;
        const QString key = QStringLiteral("%1/%2").arg(id).arg(annee);
        // Because rows come in ETUDE_ID order, a pupil who changed class keeps the first record of
        // the year and skips the second.
        if (type == 0 || given.contains(key))
            continue;
        given.insert(key);
        // Most pass in June, some in September, a few fail.
        const int session1 = id % 7 == 0 ? 2 : 1;
        const int session2 = id % 7 == 0 ? (id % 2 == 0 ? 1 : 2) : 0;
        diplomes.add({nextDiplome++, id, classe, etudes.value(2), annee, type, session1, session2});
    }
    diplomes.flush();
    // The addresses and certificates commit together.
    db.commit();
}
