#include "SchoolGenerator.h"

#include "core/DateParts.h"
#include "core/DateTime.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <QHash>
#include <QList>

#include <stdexcept>
#include <utility>
#include <vector>

namespace {
constexpr int Levels = 6;
constexpr int ClassesPerLevel = 5;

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
        if (m_values.size() >= RowsPerStatement * m_columns)
            flush();
    }
    void flush()
    {
        if (m_values.isEmpty())
            return;
        if (m_first)
            m_first->flush();
        const QString one = QStringLiteral("(?") + QStringLiteral(", ?").repeated(m_columns - 1) + u')';
        QStringList rows;
        for (qsizetype i = 0; i < m_values.size() / m_columns; ++i)
            rows.append(one);
        QSqlQuery query(m_db);
        query.prepare(m_head + QStringLiteral(" VALUES ") + rows.join(QStringLiteral(", ")));
        run(query, m_values);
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

    const int perLevel = pupilsPerYear / Levels;
    int nextEtude = 1;
    // Pupils are numbered by cohort: the cohort entering in year y (levels
    // below 1 for the pupils already there in the first year).
    for (int cohort = firstYear - Levels + 1; cohort < firstYear + years; ++cohort) {
        for (int n = 0; n < perLevel; ++n) {
            const int id = (cohort - firstYear + Levels) * perLevel + n + 1;
            const bool boy = n % 2 == 0;
            run(eleve,
                {id, QStringLiteral("CTI%1").arg(id), QStringLiteral("NOM%1").arg(id % 997),
                    QStringLiteral("Prenom%1").arg(id), boy ? QStringLiteral("M") : QStringLiteral("W"),
                    DateTimeToSql(EncodeDate(cohort - 12, 1 + n % 12, 1 + n % 28))});
            for (int level = 1; level <= Levels; ++level) {
                const int year = cohort + level - 1;
                if (year < firstYear || year >= firstYear + years)
                    continue;
                const int section = n % ClassesPerLevel;
                const TDateTime start = EncodeDate(year, 9, 1);
                const QVariant religion = QString(QChar(u"MKPOAIJ"[n % 7]));
                const bool changesClass = n % 37 == 5;
                const bool leaves = n % 53 == 7 && level == 3;
                const TDateTime leaving = EncodeDate(year + 1, 1, 15);
                run(etude,
                    {nextEtude++, id, year, classCode(level, section), QStringLiteral("GEN"),
                        DateTimeToSql(start), DateTimeToSql(changesClass || leaves ? leaving : 0), religion});
                if (leaves)
                    break;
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
        run(query, {firstYear, firstYear + years});
        while (query.next())
            enrolments.emplace_back(query.value(0).toInt(), query.value(1).toInt());
    }
    // The kinds of the reference data: general, excuse, refused excuse,
    // exclusion.
    constexpr int Kinds[] = {1, 2, 6};
    constexpr int ExclusionKind = 5;
    db.transaction();
    int nextJustif = 1;
    {
        BatchInsert justifs(db,
            QStringLiteral(
                "INSERT INTO JUSTIFICATIFS (JUSTIF_ID, TYPE_JUSTIF_ID, JUSTIF_NUM, USER_CODE, VALIDE, "
                "REMARQUES)"),
            6);
        BatchInsert absences(db,
            QStringLiteral("INSERT INTO ABSENCES (ELEVE_ID, DATE_ABS, HEURE, TYPE_ABSENCE, JUSTIF_ID)"), 5,
            &justifs);
        const QVariant none(QMetaType::fromType<int>());
        for (const auto& [id, year] : enrolments) {
            const TDateTime start = EncodeDate(year, 10, 3);
            for (int k = 0; k <= id % 10; ++k) {
                const TDateTime date = start + (id * 7 + k * 13) % 240;
                const int weekday = CalendarDate(date).dayOfWeek();
                if (weekday >= 6)
                    continue;
                const QVariant day = DateTimeToSql(date);
                const auto justif = [&](int kind, int valide) {
                    justifs.add(
                        {nextJustif, kind, nextJustif % 50, QStringLiteral("GEN"), valide, QString()});
                    return nextJustif++;
                };
                switch ((id + k) % 5) {
                case 0:
                    for (int p : {1, 2})
                        absences.add({id, day, p, 1, none});
                    break;
                case 1: {
                    const int kind = Kinds[id % 3];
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
        absences.flush();
        justifs.flush();
    }
    QSqlQuery counter(db);
    counter.prepare(QStringLiteral("UPDATE COUNTERS SET VALEUR = ? WHERE TABLE_NAME = 'JUSTIFICATIFS'"));
    run(counter, {nextJustif});
    db.commit();
    // The planners' statistics (and, on PostgreSQL, the rows' visibility
    // settled), as a database in use has them.
    QSqlQuery analyze(db);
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
        const int guardians = id % 5 == 0 ? 3 : id % 3 != 0 ? 2 : 1;
        for (int type = 0; type < guardians; ++type)
            adresses.add({nextAdresse++, id, type, QStringLiteral("Rue %1").arg(id % 211),
                QString::number(1 + id % 90), QString::number(4000 + id % 900),
                QStringLiteral("Localite%1").arg(id % 57), QStringLiteral("BEL"), 1 + type % 2, nom,
                QStringLiteral("Parent%1").arg(type), 1 + type,
                QStringLiteral("04%1").arg(id, 8, 10, QLatin1Char('0')),
                QStringLiteral("parent%1.%2@example.org").arg(type).arg(id)});
    }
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
        const int type = classe.startsWith(u'2') ? 1 : classe.startsWith(u'6') ? 2 : 0;
        const QString key = QStringLiteral("%1/%2").arg(id).arg(annee);
        if (type == 0 || given.contains(key))
            continue;
        given.insert(key);
        // Most pass in June, some in September, a few fail.
        const int session1 = id % 7 == 0 ? 2 : 1;
        const int session2 = id % 7 == 0 ? (id % 2 == 0 ? 1 : 2) : 0;
        diplomes.add({nextDiplome++, id, classe, etudes.value(2), annee, type, session1, session2});
    }
    diplomes.flush();
    db.commit();
}

namespace {
constexpr int OrdinarySubjects = 10;
constexpr int HistoireIndex = 2;  // split among two teachers
constexpr int ReligionGroup = 11;
constexpr int FirstReligion = 12;  // seven courses, one per code of "MKPOAIJ"
constexpr int LangueGroup = 19;
constexpr int Neerlandais = 20;
constexpr int Anglais = 21;
constexpr int OtherTeachers = 40;

// The teacher of an ordinary subject or a course in a class, other than the
// generated teacher.
int otherTeacher(int subject, int classIndex)
{
    return 2 + (subject * 4 + classIndex / 8) % OtherTeachers;
}

// Where the generated teacher takes a subject: the class (level and
// section) and the subject's catalogue id; Histoire is his group's.
struct Assignment {
    int level;
    int section;
    int matiere;
};
constexpr Assignment GeneratedTeacherSubjects[] = {
    {3, 0, 1}, {3, 1, 1}, {3, 2, 1},                       // Math
    {4, 0, 6}, {4, 1, 6},                                  // Physique
    {3, 3, FirstReligion + 0}, {3, 4, FirstReligion + 0},  // Morale
    {2, 0, Neerlandais}, {2, 1, Neerlandais},              // Dutch
    {4, 2, 3}, {4, 3, 3},                                  // Histoire, his group
    {5, 0, 9},                                             // Informatique
};

bool isGeneratedTeachers(int level, int section, int matiere)
{
    for (const Assignment& a : GeneratedTeacherSubjects) {
        if (a.level == level && a.section == section && a.matiere == matiere)
            return true;
    }
    return false;
}

// Each class code of the year with its pupils, in id order.
QList<std::pair<QString, QList<int>>> pupilsByClass(QSqlDatabase db, int year)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
        "SELECT DISTINCT CLASSE_CODE, ELEVE_ID FROM ETUDES WHERE ANNEE = ? ORDER BY CLASSE_CODE, ELEVE_ID"));
    run(query, {year});
    QList<std::pair<QString, QList<int>>> classes;
    while (query.next()) {
        const QString code = query.value(0).toString();
        if (classes.isEmpty() || classes.last().first != code)
            classes.append({code, {}});
        classes.last().second.append(query.value(1).toInt());
    }
    return classes;
}
}  // namespace

void GenerateGrilles(QSqlDatabase db, int firstYear, int years)
{
    db.transaction();
    {
        BatchInsert profs(db, QStringLiteral("INSERT INTO PROFESSEUR (PROFESSEUR_ID, NOM, PRENOM)"), 3);
        for (int id = 1; id <= OtherTeachers + 1; ++id)
            profs.add({id, QStringLiteral("PROF%1").arg(id), QStringLiteral("Prenom%1").arg(id)});
        profs.flush();

        BatchInsert matieres(db,
            QStringLiteral("INSERT INTO MATIERES (MATIEREID, LIBELLE_OFFICIEL, TYPE_MATIERE, CODE_LIEN, "
                           "TYPE_SOUSMATIERE)"),
            5);
        const QStringList ordinary = {QStringLiteral("Math"), QStringLiteral("Français"),
            QStringLiteral("Histoire"), QStringLiteral("Géographie"), QStringLiteral("Sciences"),
            QStringLiteral("Physique"), QStringLiteral("Éducation physique"), QStringLiteral("Art"),
            QStringLiteral("Informatique"), QStringLiteral("Latin")};
        for (int s = 0; s < OrdinarySubjects; ++s)
            matieres.add({s + 1, ordinary.at(s), QStringLiteral("0"), QString(), QStringLiteral("0")});
        matieres.add(
            {ReligionGroup, QStringLiteral("Religion"), QStringLiteral("1"), QString(), QStringLiteral("0")});
        const QString religions = QStringLiteral("MKPOAIJ");
        for (int r = 0; r < religions.size(); ++r)
            matieres.add({FirstReligion + r, QStringLiteral("Religion %1").arg(religions.at(r)),
                QStringLiteral("1"), QString(religions.at(r)), QStringLiteral("0")});
        matieres.add(
            {LangueGroup, QStringLiteral("Langue 2"), QStringLiteral("2"), QString(), QStringLiteral("2")});
        matieres.add({Neerlandais, QStringLiteral("Néerlandais"), QStringLiteral("2"), QStringLiteral("NL"),
            QStringLiteral("2")});
        matieres.add({Anglais, QStringLiteral("Anglais"), QStringLiteral("2"), QStringLiteral("EN"),
            QStringLiteral("2")});
        matieres.flush();
    }

    QSqlQuery langues(db);
    langues.prepare(QStringLiteral(
        "UPDATE ETUDES SET CODE_LANGUE_2 = CASE WHEN ELEVE_ID % 2 = 0 THEN ? ELSE ? END WHERE ANNEE >= ?"));
    run(langues, {QStringLiteral("NL"), QStringLiteral("EN"), firstYear});

    const QVariant none(QMetaType::fromType<int>());
    BatchInsert subjects(db,
        QStringLiteral("INSERT INTO MATIERES_CLASSES (MATIERESCLASSEID, MATIEREID, CODEETUDE, CODEGRILLE, "
                       "ANNEESCOLAIRE, TYPE_MATIERE, TYPE_DIVISION, POS, PROFID, ROOT_MATIERECLASSE, "
                       "NB_HEURE_MATIERE, SEUIL)"),
        12);
    BatchInsert links(db,
        QStringLiteral("INSERT INTO MATIERES_CLASSES_PROFS (MATIERESCLASSESPROF_ID, MATIERESCLASSEID, "
                       "PROFESSEUR_ID)"),
        3, &subjects);
    BatchInsert groups(db,
        QStringLiteral("INSERT INTO MATIERES_CLASSES_PROFS_ELEVES (MATIERESCLASSESPROF_ID, ELEVE_ID)"), 2,
        &links);
    int nextLink = 1;
    int nextSubject = 1;
    for (int year = firstYear; year < firstYear + years; ++year) {
        const bool last = year == firstYear + years - 1;
        const auto classes = pupilsByClass(db, year);
        for (int c = 0; c < classes.size(); ++c) {
            const QString& code = classes.at(c).first;
            const int level = code.left(1).toInt();
            const int section = code.at(1).unicode() - u'A';
            const auto teacher = [&](int subject, int matiere) {
                return last && isGeneratedTeachers(level, section, matiere) ? GeneratedTeacher
                                                                            : otherTeacher(subject, c);
            };
            const auto add = [&](int matiere, int pos, QVariant prof, QVariant root, int division) {
                const int id = nextSubject++;
                subjects.add(
                    {id, matiere, code, QStringLiteral("GEN"), year, 0, division, pos, prof, root, 2.0, 0});
                return id;
            };
            for (int s = 0; s < OrdinarySubjects; ++s) {
                if (s != HistoireIndex) {
                    add(s + 1, s + 1, teacher(s, s + 1), none, 0);
                    continue;
                }
                const int id = add(s + 1, s + 1, none, none, 0);
                // The second group's teacher is the next of the others.
                const int second = 2 + (otherTeacher(s, c) - 1) % OtherTeachers;
                const int profs[] = {teacher(s, s + 1), second};
                for (int half = 0; half < 2; ++half) {
                    const int link = nextLink++;
                    links.add({link, id, profs[half]});
                    for (int eleve : classes.at(c).second) {
                        if (eleve % 2 == half)
                            groups.add({link, eleve});
                    }
                }
            }
            const int religion = add(ReligionGroup, OrdinarySubjects + 1, none, none, 1);
            for (int r = 0; r < 7; ++r)
                add(FirstReligion + r, OrdinarySubjects + 1, teacher(OrdinarySubjects + r, FirstReligion + r),
                    religion, 0);
            const int langue = add(LangueGroup, OrdinarySubjects + 2, none, none, 1);
            add(Neerlandais, OrdinarySubjects + 2, teacher(OrdinarySubjects + 7, Neerlandais), langue, 0);
            add(Anglais, OrdinarySubjects + 2, teacher(OrdinarySubjects + 8, Anglais), langue, 0);
        }
    }
    groups.flush();
    links.flush();
    subjects.flush();
    QSqlQuery counters(db);
    counters.prepare(QStringLiteral("UPDATE COUNTERS SET VALEUR = ? WHERE TABLE_NAME = ?"));
    run(counters, {nextSubject, QStringLiteral("MATIERES_CLASSES")});
    counters.prepare(QStringLiteral("UPDATE COUNTERS SET VALEUR = ? WHERE TABLE_NAME = ?"));
    run(counters, {nextLink, QStringLiteral("MATIERESCLASSESPROF")});
    db.commit();
}

void GenerateBulletins(QSqlDatabase db, int year, int periods)
{
    db.transaction();
    // A model of its own next to the one a new database holds.
    int modele = 1;
    {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT MAX(MODELEID) FROM BULLETIN_MODELE"));
        run(query, {});
        if (query.next())
            modele = query.value(0).toInt() + 1;
        query.prepare(
            QStringLiteral("INSERT INTO BULLETIN_MODELE (MODELEID, LIBELLE, TYPE_TOTAL) VALUES (?, ?, ?)"));
        run(query, {modele, QStringLiteral("Général"), 1});
    }
    const TDateTime start = EncodeDate(year, 9, 1);
    const int days = 300 / periods;
    {
        BatchInsert modelPeriods(db,
            QStringLiteral(
                "INSERT INTO BULLETIN_MODELE_PERIODE (MODELEID, PERIODENUM, LIBELLE, TYPE_PERIODE, "
                "OUVERT)"),
            5);
        for (int p = 1; p <= periods; ++p)
            modelPeriods.add({modele, p, QStringLiteral("P%1").arg(p), p % 3 == 0 ? 2 : 1,
                p == periods ? QStringLiteral("1") : QStringLiteral("0")});
        modelPeriods.flush();
    }

    // The top-level subjects of each grid, in their order.
    QHash<QString, QList<int>> subjectsOf;
    {
        QSqlQuery query(db);
        query.prepare(
            QStringLiteral("SELECT CODEETUDE, MATIERESCLASSEID FROM MATIERES_CLASSES WHERE ANNEESCOLAIRE = ? "
                           "AND CODEGRILLE = ? AND ROOT_MATIERECLASSE IS NULL ORDER BY CODEETUDE, POS"));
        run(query, {year, QStringLiteral("GEN")});
        while (query.next())
            subjectsOf[query.value(0).toString()].append(query.value(1).toInt());
    }

    BatchInsert classCards(db,
        QStringLiteral(
            "INSERT INTO BULLETIN_CLASSE (BULLETINCLASSEID, CODEETUDE, CODEGRILLE, ANNEESCOLAIRE, MODELEID)"),
        5);
    BatchInsert classPeriods(db,
        QStringLiteral(
            "INSERT INTO BULLETIN_CLASSE_PERIODE (BULLETINCLASSEID, LIBELLE, PERIODENUM, DATE_DEBUT, "
            "DATE_FIN, COTE_TOTAL, COTE_COMPOR, TYPE_COTE_COMPORT)"),
        8, &classCards);
    BatchInsert cards(db,
        QStringLiteral("INSERT INTO BULLETIN_ELEVE (BULLETINID, ELEVEID, ANNEESCOLAIRE, BULLETINCLASSEID)"),
        4, &classPeriods);
    BatchInsert cardPeriods(
        db, QStringLiteral("INSERT INTO BULLETIN_ELEVE_PERIODE (BULLETINID, PERIODE_NUM)"), 2, &cards);
    BatchInsert rows(db,
        QStringLiteral("INSERT INTO BULLETIN_ELEVE_MATIERE (BULLETINID, PERIODE_NUM, MATIEREID, COTE, "
                       "COTE_COMPORTEMENT, REMARQUES, MENTION_TYPE)"),
        7, &cardPeriods);
    const auto classes = pupilsByClass(db, year);
    int nextCard = 1;
    for (int c = 0; c < classes.size(); ++c) {
        const int classCard = c + 1;
        const QString& code = classes.at(c).first;
        classCards.add({classCard, code, QStringLiteral("GEN"), year, modele});
        for (int p = 1; p <= periods; ++p)
            classPeriods.add({classCard, QStringLiteral("P%1").arg(p), p,
                DateTimeToSql(start + (p - 1) * days), DateTimeToSql(start + p * days - 1), 20, 10, 1});
        for (int eleve : classes.at(c).second) {
            const int card = nextCard++;
            cards.add({card, eleve, year, classCard});
            for (int p = 1; p <= periods; ++p) {
                cardPeriods.add({card, p});
                for (int m : subjectsOf.value(code)) {
                    rows.add({card, p, m,
                        (eleve + p + m) % 7 == 0 ? QStringLiteral("NC")
                                                 : QString::number((eleve * m + p) % 21),
                        QString::number((eleve + m) % 11),
                        (eleve + m) % 5 == 0 ? QStringLiteral("Bon travail") : QString(), 0});
                }
            }
        }
    }
    rows.flush();
    cardPeriods.flush();
    cards.flush();
    classPeriods.flush();
    classCards.flush();
    QSqlQuery counters(db);
    counters.prepare(QStringLiteral("UPDATE COUNTERS SET VALEUR = ? WHERE TABLE_NAME = ?"));
    run(counters, {nextCard, QStringLiteral("BULLETIN_ELEVE")});
    counters.prepare(QStringLiteral("UPDATE COUNTERS SET VALEUR = ? WHERE TABLE_NAME = ?"));
    run(counters, {classes.size() + 1, QStringLiteral("BULLETIN_CLASSE")});
    db.commit();
}
