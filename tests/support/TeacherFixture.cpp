/*
 * Fills an already created school database with a fixed small school: subjects, teachers, pupils
 * with their studies, the subject grid of the classes with the teachers and pupils of split
 * subjects, and report card models. Each helper in the anonymous namespace writes one kind of row
 * through SchoolFixture::Exec, with positional values. Build calls them in an order where every
 * referenced row already exists: parent grid rows come before their children, and grid rows before
 * their links. It ends by raising every counter to 5000, above each id written here.
 */
#include "TeacherFixture.h"

#include "SchoolFixture.h"
#include "core/DateTime.h"

#include <QString>
#include <QVariant>

#include <utility>

namespace TeacherFixture {

using SchoolFixture::Exec;

namespace {
// Zero means none here: it becomes a null int, so PROFID and ROOT_MATIERECLASSE are stored as NULL
// rather than 0.
QVariant intOrNull(int value)
{
    return value ? QVariant(value) : QVariant(QMetaType::fromType<int>());
}

void matiere(QSqlDatabase db, int id, const QString& name, int category, const QString& lien, int sub = 0)
{
    // Category and sub-type are written as decimal text, so category 2 is stored as "2"; sub
    // defaults to 0.
    Exec(db,
        QStringLiteral("INSERT INTO MATIERES (MATIEREID, LIBELLE_OFFICIEL, TYPE_MATIERE, CODE_LIEN, "
                       "TYPE_SOUSMATIERE) VALUES (?, ?, ?, ?, ?)"),
        {id, name, QString::number(category), lien, QString::number(sub)});
}

void eleve(QSqlDatabase db, int id, const QString& nom, const QString& prenom, const QString& sexe,
    const QString& classe, const QString& grille, const QString& religion, const QString& langue1,
    const QString& langue2, TDateTime sortie = 0)
{
    // The birth date uses the id as the day of January 1998, so id 5 gives 5 January 1998, and a
    // pupil id must be a valid day, from 1 to 31.
    SchoolFixture::InsertEleve(db, id, nom, prenom, sexe, EncodeDate(1998, 1, id));
    // Each pupil gets one study in Year, with ETUDE_ID 100 + id (pupil 6 gets 106), registered on
    // 1 September of Year. An empty religion is stored as a null string; sortie is passed as
    // given, 0 by default.
    Exec(db,
        QStringLiteral("INSERT INTO ETUDES (ETUDE_ID, ELEVE_ID, ANNEE, CLASSE_CODE, GRILLE_CODE, "
                       "DATE_INSCRIPTION, DATE_SORTIE, CODE_RELIGION, CODE_LANGUE, CODE_LANGUE_2) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {100 + id, id, Year, classe, grille, DateTimeToSql(EncodeDate(Year, 9, 1)), DateTimeToSql(sortie),
            religion.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(religion), langue1,
            langue2});
}

void grid(QSqlDatabase db, int id, int matiere, const QString& classe, const QString& grille, int pos,
    int prof = 0, int root = 0, int annee = Year)
{
    // TYPE_MATIERE and TYPE_DIVISION are always 0 here. prof and root go through intOrNull, and
    // annee defaults to Year.
    Exec(db,
        QStringLiteral("INSERT INTO MATIERES_CLASSES (MATIERESCLASSEID, MATIEREID, CODEETUDE, CODEGRILLE, "
                       "ANNEESCOLAIRE, TYPE_MATIERE, TYPE_DIVISION, POS, PROFID, ROOT_MATIERECLASSE) "
                       "VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, ?)"),
        {id, matiere, classe, grille, annee, pos, intOrNull(prof), intOrNull(root)});
}

void link(QSqlDatabase db, int id, int matiereClasse, int prof, const QList<int>& eleves)
{
    // The link row comes first, then one row per pupil under the same id; an empty list gives a
    // link without pupils.
    Exec(db,
        QStringLiteral("INSERT INTO MATIERES_CLASSES_PROFS (MATIERESCLASSESPROF_ID, MATIERESCLASSEID, "
                       "PROFESSEUR_ID) VALUES (?, ?, ?)"),
        {id, matiereClasse, prof});
    for (int eleve : eleves)
        Exec(db,
            QStringLiteral("INSERT INTO MATIERES_CLASSES_PROFS_ELEVES (MATIERESCLASSESPROF_ID, ELEVE_ID) "
                           "VALUES (?, ?)"),
            {id, eleve});
}
}  // namespace

void Build(QSqlDatabase db)
{
    // The CODE_LIEN values K, M, NL, EN and W are the same codes given below to pupils as
    // religion, language or sex. The sub-type is 2 for the three second-language subjects and 1
    // for Langue 1.
    matiere(db, Math, QStringLiteral("Math"), 0, QString());
    matiere(db, Religion, QStringLiteral("Religion"), 1, QString());
    matiere(db, Catholique, QStringLiteral("Religion catholique"), 1, QStringLiteral("K"));
    matiere(db, Morale, QStringLiteral("Morale"), 1, QStringLiteral("M"));
    matiere(db, Langue2, QStringLiteral("Langue 2"), 2, QString(), 2);
    matiere(db, Neerlandais, QStringLiteral("Néerlandais"), 2, QStringLiteral("NL"), 2);
    matiere(db, Anglais, QStringLiteral("Anglais"), 2, QStringLiteral("EN"), 2);
    matiere(db, Histoire, QStringLiteral("Histoire"), 0, QString());
    matiere(db, Sport, QStringLiteral("Sport"), 3, QString());
    matiere(db, SportFilles, QStringLiteral("Sport filles"), 3, QStringLiteral("W"));
    matiere(db, Langue1, QStringLiteral("Langue 1"), 2, QString(), 1);

    // Teachers are written before any grid or link row that names them.
    const auto professeur = [&](int id, const QString& nom, const QString& prenom) {
        Exec(db, QStringLiteral("INSERT INTO PROFESSEUR (PROFESSEUR_ID, NOM, PRENOM) VALUES (?, ?, ?)"),
            {id, nom, prenom});
    };
    professeur(Dupont, QStringLiteral("Dupont"), QStringLiteral("Jean"));
    professeur(Martin, QStringLiteral("Martin"), QStringLiteral("Anne"));
    professeur(Leroy, QStringLiteral("Leroy"), QStringLiteral("Paul"));
    professeur(Petit, QStringLiteral("Petit"), QStringLiteral("Lucie"));
    professeur(Lambert, QStringLiteral("Lambert"), QStringLiteral("Marc"));
    professeur(Rousseau, QStringLiteral("Rousseau"), QStringLiteral("Léa"));

    const QString a3 = QStringLiteral("3A");
    const QString b4 = QStringLiteral("4B");
    const QString g1 = QStringLiteral("G1");
    const QString g2 = QStringLiteral("G2");
    const QString k = QStringLiteral("K");
    // m serves both as the sex code of the boys and as the religion code of two pupils, ids 2 and
    // 6.
    const QString m = QStringLiteral("M");
    const QString w = QStringLiteral("W");
    const QString nl = QStringLiteral("NL");
    const QString en = QStringLiteral("EN");
    const QString fr = QStringLiteral("FR");
    eleve(db, Alice, QStringLiteral("ARNAUD"), QStringLiteral("Alice"), w, a3, g1, k, en, nl);
    eleve(db, Bob, QStringLiteral("BERNARD"), QStringLiteral("Bob"), m, a3, g1, m, fr, en);
    eleve(db, Chloe, QStringLiteral("CARON"), QStringLiteral("Chloé"), w, a3, g2, k, fr, en);
    eleve(db, David, QStringLiteral("DUVAL"), QStringLiteral("David"), m, a3, g2, QString(), fr, nl);
    // Only this pupil gets a leaving date, 1 February 2013; the others keep sortie 0.
    eleve(db, Emma, QStringLiteral("ETIENNE"), QStringLiteral("Emma"), w, a3, g1, k, fr, nl,
        EncodeDate(2013, 2, 1));
    eleve(db, Felix, QStringLiteral("FONTAINE"), QStringLiteral("Félix"), m, b4, g1, m, fr, nl);

    // Child rows name their group's row as root (111 and 112 under 110), so each group is inserted
    // before its children. Rows given no teacher store NULL.
    grid(db, 100, Math, a3, g1, 1, Dupont);
    grid(db, 110, Religion, a3, g1, 2);
    grid(db, 111, Catholique, a3, g1, 2, Martin, 110);
    grid(db, 112, Morale, a3, g1, 2, 0, 110);
    // Link 1120 comes right after row 112, the grid row it points to.
    link(db, 1120, 112, Leroy, {Bob});
    grid(db, 120, Langue2, a3, g1, 3);
    grid(db, 121, Neerlandais, a3, g1, 3, Leroy, 120);
    grid(db, 122, Anglais, a3, g1, 3, Martin, 120);
    grid(db, 130, Histoire, a3, g1, 4);
    link(db, 1300, 130, Dupont, {Alice, Emma});
    link(db, 1301, 130, Martin, {Bob});
    link(db, 1302, 130, Leroy, {Bob, David});
    grid(db, 140, Sport, a3, g1, 5);
    grid(db, 141, SportFilles, a3, g1, 5, Petit, 140);
    grid(db, 150, Langue1, a3, g1, 6);
    grid(db, 151, Anglais, a3, g1, 6, Leroy, 150);

    grid(db, 200, Math, a3, g2, 1, Dupont);
    grid(db, 210, Religion, a3, g2, 2, Lambert);
    grid(db, 211, Catholique, a3, g2, 2, Martin, 210);
    grid(db, 230, Histoire, a3, g2, 4);
    link(db, 2300, 230, Martin, {Chloe, David});

    grid(db, 300, Histoire, b4, g1, 1, Leroy);
    grid(db, 310, Religion, b4, g1, 2);
    grid(db, 311, Morale, b4, g1, 2, 0, 310);
    link(db, 3110, 311, Leroy, {Felix});

    // The same class and grid as row 100, but for the year before: Year - 1 = 2011.
    grid(db, 400, Math, a3, g1, 1, Petit, 0, Year - 1);

    Exec(
        db, QStringLiteral("INSERT INTO BULLETIN_MODELE (MODELEID, LIBELLE, TYPE_TOTAL) VALUES (3, 'M', 1)"));
    // Two passes: card 50 for grid G1 and card 51 for G2, both class 3A in Year, each with periods
    // P1 and P2 and COTE_TOTAL 50. Both name model 3, inserted just before.
    for (const auto& [card, grille] : {std::pair{ClasseCard, g1}, std::pair{ClasseCardG2, g2}}) {
        Exec(db,
            QStringLiteral(
                "INSERT INTO BULLETIN_CLASSE (BULLETINCLASSEID, CODEETUDE, CODEGRILLE, ANNEESCOLAIRE, "
                "MODELEID) VALUES (?, ?, ?, ?, 3)"),
            {card, a3, grille, Year});
        for (int num : {1, 2})
            Exec(db,
                QStringLiteral("INSERT INTO BULLETIN_CLASSE_PERIODE (BULLETINCLASSEID, LIBELLE, PERIODENUM, "
                               "COTE_TOTAL) VALUES (?, ?, ?, 50)"),
                {card, QStringLiteral("P%1").arg(num), num});
    }
    // Model 3 gets its own two periods, "Période 1" and "Période 2".
    for (int num : {1, 2})
        Exec(db,
            QStringLiteral(
                "INSERT INTO BULLETIN_MODELE_PERIODE (MODELEID, PERIODENUM, LIBELLE, TYPE_PERIODE) "
                "VALUES (3, ?, ?, 1)"),
            {num, QStringLiteral("Période %1").arg(num)});
    // With no WHERE every counter row gets 5000, so keys taken later start above every id here,
    // the highest being link 3110.
    Exec(db, QStringLiteral("UPDATE COUNTERS SET VALEUR = 5000"));
}

}  // namespace TeacherFixture
