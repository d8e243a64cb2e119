/*
 * Tests TMatieresClasse, the subjects of one grid of a class for one year, read over shared
 * catalogues of subjects (TMatieres) and teachers (TProfesseurs) that the fixture builds once
 * after seeding the database. A row may name a teacher and a group through ROOT_MATIERECLASSE, and
 * it has teacher links (MATIERES_CLASSES_PROFS), each with its pupils, which a save writes
 * together with the row. The tests cover loading and code matching, finding a group whatever the
 * POS, refusal of unknown subjects or teachers, cascaded saves and their rollback, duplicates,
 * deletions, moves and regrouping, lookups, copies from another year or grid, and reaching the
 * list from TEcole. The counters are set to 100, so the first new ids are 101 and 102.
 */
#include "model/MatieresClasse.h"
#include "SchoolFixture.h"
#include "TestDatabase.h"
#include "core/Exceptions.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Matieres.h"
#include "model/Professeurs.h"

#include <gtest/gtest.h>

#include <memory>

namespace MatieresClasseTestFile {

namespace {

using SchoolFixture::Exec;
using SchoolFixture::Scalar;

// The values are the MATIEREID keys that SetUp inserts.
enum MatiereId {
    Math = 1,
    Religion = 2,
    Catholique = 3,
    Morale = 4,
    Langue2 = 5,
    Neerlandais = 6,
    Histoire = 8,
    Protestante = 9
};
// The PROFESSEUR_ID keys that SetUp inserts.
enum ProfId { Dupont = 1, Martin = 2, Leroy = 3 };

const QString Classe = QStringLiteral("1A");
const QString Grille = QStringLiteral("G'Q");  // a quote must stay part of the value

// The grid 1A / G'Q of 2012:
//   10 Math (Dupont), 20 Religion group with 21 Catholique (Martin) and
//   22 Morale (Leroy), 30 Histoire split between Dupont (link 300: pupils
//   1, 2) and Martin (link 301: pupils 1, 3), 40 Langue 2 group with 41
//   Néerlandais.
// The same grid of 2011: 50 Math, 51 Religion group with three sub-courses.
class MatieresClasseTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createSchoolSchema();
        QSqlDatabase db = dataModule().Database();
        // Category and sub-type are written as text through QString::number.
        const auto matiere = [&](int id, const QString& name, int category, const QString& lien, int sub) {
            Exec(db,
                QStringLiteral("INSERT INTO MATIERES (MATIEREID, LIBELLE_OFFICIEL, TYPE_MATIERE, CODE_LIEN, "
                               "TYPE_SOUSMATIERE) VALUES (?, ?, ?, ?, ?)"),
                {id, name, QString::number(category), lien, QString::number(sub)});
        };
        matiere(Math, QStringLiteral("Math"), 0, QString(), 0);
        matiere(Religion, QStringLiteral("Religion"), 1, QString(), 0);
        matiere(Catholique, QStringLiteral("Religion catholique"), 1, QStringLiteral("K"), 0);
        matiere(Morale, QStringLiteral("Morale"), 1, QStringLiteral("M"), 0);
        matiere(Langue2, QStringLiteral("Langue 2"), 2, QString(), 2);
        matiere(Neerlandais, QStringLiteral("Néerlandais"), 2, QStringLiteral("NL"), 2);
        matiere(Histoire, QStringLiteral("Histoire"), 0, QString(), 0);
        matiere(Protestante, QStringLiteral("Religion protestante"), 1, QStringLiteral("P"), 0);
        const auto professeur = [&](int id, const QString& nom, const QString& prenom) {
            Exec(db, QStringLiteral("INSERT INTO PROFESSEUR (PROFESSEUR_ID, NOM, PRENOM) VALUES (?, ?, ?)"),
                {id, nom, prenom});
        };
        professeur(Dupont, QStringLiteral("Dupont"), QStringLiteral("Jean"));
        professeur(Martin, QStringLiteral("Martin"), QStringLiteral("Anne"));
        professeur(Leroy, QStringLiteral("Leroy"), QStringLiteral("Paul"));
        // Pupils 1 to 5 exist for the links; pupil 999 does not, which the failing-save test
        // relies on.
        for (int eleve = 1; eleve <= 5; ++eleve)
            SchoolFixture::InsertEleve(
                db, eleve, QStringLiteral("Nom%1").arg(eleve), QStringLiteral("P"), QStringLiteral("M"), 0);

        grid(10, Math, 1, Dupont);
        // grid() always writes TYPE_MATIERE 0, so the columns that the loading test checks are set
        // here.
        Exec(db,
            QStringLiteral("UPDATE MATIERES_CLASSES SET NB_HEURE_MATIERE = 4.5, SEUIL = 5, TYPE_MATIERE = 3, "
                           "MAX_PERIODE = 10, MAX_PERIODE2 = 20, MAX_BILAN = 30, MAX_BILAN2 = 40 "
                           "WHERE MATIERESCLASSEID = 10"));
        // Group rows carry division 1 and no teacher; their sub-courses point back to them through
        // `root`.
        grid(20, Religion, 2, 0, 0, 1);
        grid(21, Catholique, 2, Martin, 20);
        grid(22, Morale, 2, Leroy, 20);
        grid(30, Histoire, 3);
        grid(40, Langue2, 4, 0, 0, 1);
        grid(41, Neerlandais, 4, 0, 40);
        link(300, 30, Dupont, {1, 2});
        link(301, 30, Martin, {1, 3});
        // Other grids and the year before.
        grid(60, Histoire, 1, 0, 0, 0, 2012, QStringLiteral("LAT"));
        // The 2011 rows feed the previous-year copy: one Math row with its own column values and
        // one Religion group with three sub-courses.
        grid(50, Math, 1, Dupont, 0, 0, 2011);
        Exec(db,
            QStringLiteral("UPDATE MATIERES_CLASSES SET NB_HEURE_MATIERE = 3, SEUIL = 7, TYPE_MATIERE = 2, "
                           "MAX_PERIODE = 1, MAX_PERIODE2 = 2, MAX_BILAN = 3, MAX_BILAN2 = 4 "
                           "WHERE MATIERESCLASSEID = 50"));
        grid(51, Religion, 2, Martin, 0, 1, 2011);
        grid(52, Catholique, 2, 0, 51, 0, 2011);
        grid(53, Morale, 2, 0, 51, 0, 2011);
        grid(54, Protestante, 2, 0, 51, 0, 2011);
        // With both counters at 100, the next saves hand out 101, 102 and so on.
        Exec(db,
            QStringLiteral("UPDATE COUNTERS SET VALEUR = 100 "
                           "WHERE TABLE_NAME IN ('MATIERES_CLASSES', 'MATIERESCLASSESPROF')"));
        // Read after seeding: rows inserted later are unknown to these catalogues.
        m_matieres = std::make_unique<TMatieres>(dataModule());
        m_profs = std::make_unique<TProfesseurs>(dataModule());
    }

    // A teacher or group of 0 is bound as a typed NULL integer; the grid code defaults to the
    // quoted one.
    void grid(int id, int matiere, int pos, int prof = 0, int root = 0, int division = 0, int annee = 2012,
        const QString& grille = Grille)
    {
        const QVariant nullInt(QMetaType::fromType<int>());
        Exec(dataModule().Database(),
            QStringLiteral(
                "INSERT INTO MATIERES_CLASSES (MATIERESCLASSEID, MATIEREID, CODEETUDE, CODEGRILLE, "
                "ANNEESCOLAIRE, TYPE_MATIERE, TYPE_DIVISION, POS, PROFID, ROOT_MATIERECLASSE) "
                "VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?)"),
            {id, matiere, Classe, grille, annee, division, pos, prof ? QVariant(prof) : nullInt,
                root ? QVariant(root) : nullInt});
    }

    void link(int id, int matiereClasse, int prof, const QList<int>& eleves)
    {
        QSqlDatabase db = dataModule().Database();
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

    // Each call reads a new list from the database.
    std::unique_ptr<TMatieresClasse> load(
        int annee = 2012, const QString& classe = Classe, const QString& grille = Grille)
    {
        return std::make_unique<TMatieresClasse>(dataModule(), classe, grille, annee, *m_matieres, *m_profs);
    }

    int count(const QString& sql, const QVariantList& values = {})
    {
        return Scalar(dataModule().Database(), sql, values).toInt();
    }
    // The pupils of a link, as stored.
    QList<int> elevesOf(int linkId)
    {
        QSqlQuery q(dataModule().Database());
        q.prepare(QStringLiteral("SELECT ELEVE_ID FROM MATIERES_CLASSES_PROFS_ELEVES "
                                 "WHERE MATIERESCLASSESPROF_ID = ? ORDER BY ELEVE_ID"));
        q.addBindValue(linkId);
        EXPECT_TRUE(q.exec());
        QList<int> ids;
        while (q.next())
            ids.append(q.value(0).toInt());
        return ids;
    }

    // The ids in the order the list holds them.
    static QList<int> ids(const TMatieresClasse& list)
    {
        QList<int> result;
        for (int i = 0; i < list.Total(); ++i)
            result.append(list.GetItem(i)->Id);
        return result;
    }

    // These are the catalogue objects that loaded rows point to, so the tests compare pointers.
    TProfesseur* prof(int id) const { return m_profs->FindById(id); }
    TMatiere* matiere(int id) const { return m_matieres->FindById(id); }

    std::unique_ptr<TMatieres> m_matieres;
    std::unique_ptr<TProfesseurs> m_profs;
};

TEST_P(MatieresClasseTest, LoadsTheGridOfItsYearWithEveryColumnAndItsGroups)
{
    auto list = load();
    // POS orders the rows and each group is followed by its sub-courses: 10 (POS 1), 20, 21, 22
    // (POS 2), 30 (POS 3), 40, 41 (POS 4); row 60 of grid LAT and the 2011 rows are left out.
    EXPECT_EQ(ids(*list), (QList<int>{10, 20, 21, 22, 30, 40, 41}));
    const TMatiereClasse* math = list->FindById(10);
    ASSERT_NE(math, nullptr);
    EXPECT_EQ(math->Matiere, matiere(Math));
    EXPECT_EQ(math->Professeur, prof(Dupont));
    EXPECT_DOUBLE_EQ(math->NB_HEURE_MATIERE, 4.5);
    EXPECT_EQ(math->SEUIL, 5);
    EXPECT_EQ(math->TYPE_MATIERE, 3);
    EXPECT_EQ((QList<int>{math->MAX_PERIODE, math->MAX_PERIODE2, math->MAX_BILAN, math->MAX_BILAN2}),
        (QList<int>{10, 20, 30, 40}));
    EXPECT_EQ(math->Parent, nullptr);
    // History has no teacher of its own: its teachers are the two links.
    EXPECT_EQ(list->FindById(30)->Professeur, nullptr);
    EXPECT_EQ(list->FindById(21)->Parent, list->FindById(20));
    EXPECT_EQ(list->FindById(41)->Parent, list->FindById(40));
    EXPECT_EQ(list->FindById(20)->TYPE_DIVISION, 1);
    EXPECT_EQ(list->FindById(99), nullptr);
    EXPECT_FALSE(list->IsModified());
}

TEST_P(MatieresClasseTest, ComparesTheCodesWithOnlyAToZUpperCased)
{
    struct Case {
        const char* classe;
        const char* grille;
        QList<int> expected;
    };
    // "1a"/"g'q" matches once upper-cased; "G''Q" does not, since the quote is bound as data;
    // "lat" finds row 60 of grid LAT; "G" is no prefix match.
    const Case cases[] = {
        {"1a", "g'q", {10, 20, 21, 22, 30, 40, 41}},
        {"1A", "G''Q", {}},  // the quote is data, not escaped twice
        {"1A", "lat", {60}},
        {"1A", "G", {}},
    };
    for (const Case& c : cases) {
        auto list = load(2012, QString::fromUtf8(c.classe), QString::fromUtf8(c.grille));
        EXPECT_EQ(ids(*list), c.expected) << c.classe << " " << c.grille;
    }
    // Accented letters compare as stored.
    grid(70, Math, 1, 0, 0, 0, 2012, QStringLiteral("é"));
    EXPECT_EQ(ids(*load(2012, Classe, QStringLiteral("é"))), QList<int>{70});
    // É is not the upper case of é here, so the stored "é" is not found.
    EXPECT_TRUE(ids(*load(2012, Classe, QStringLiteral("É"))).isEmpty());
}

TEST_P(MatieresClasseTest, FindsTheGroupOfASubCourseWhateverTheOrderOfTheRows)
{
    // The POS of a sub-course may disagree with its group's (an older
    // database): it is then read before or after the group.
    struct Case {
        QVariant subPos;
        QVariant groupPos;
    };
    const QVariant nullInt(QMetaType::fromType<int>());
    // Sub-course before the group, after it, or either POS null: in every case both sub-courses
    // find group 20.
    const Case cases[] = {{0, 2}, {9, 2}, {2, nullInt}, {nullInt, 2}};
    for (const Case& c : cases) {
        Exec(dataModule().Database(),
            QStringLiteral("UPDATE MATIERES_CLASSES SET POS = ? WHERE MATIERESCLASSEID = 21"), {c.subPos});
        Exec(dataModule().Database(),
            QStringLiteral("UPDATE MATIERES_CLASSES SET POS = ? WHERE MATIERESCLASSEID = 20"), {c.groupPos});
        auto list = load();
        EXPECT_EQ(list->FindById(21)->Parent, list->FindById(20)) << c.subPos.toString().toStdString();
        EXPECT_EQ(list->FindById(22)->Parent, list->FindById(20));
    }
}

// Subject 77 and teacher 78 are inserted after the catalogues were read, so a row naming either
// makes the load throw EDistributor with the matching message.
TEST_P(MatieresClasseTest, ARowNamingAMissingSubjectOrTeacherFailsTheWholeGrid)
{
    // Added after the catalogues were read: they do not know them.
    Exec(dataModule().Database(),
        QStringLiteral("INSERT INTO MATIERES (MATIEREID, LIBELLE_OFFICIEL, TYPE_MATIERE, TYPE_SOUSMATIERE) "
                       "VALUES (77, 'Nouvelle', '0', '0')"));
    Exec(dataModule().Database(),
        QStringLiteral("INSERT INTO PROFESSEUR (PROFESSEUR_ID, NOM) VALUES (78, 'Neuf')"));
    struct Case {
        int matiere;
        int prof;
        QString message;
    };
    const Case cases[] = {
        {77, Dupont,
            QStringLiteral(
                "La matière assignée à la classe n'existe pas dans la liste des matières disponibles")},
        {Math, 78,
            QStringLiteral(
                "Le professeur assignée à la classe n'existe pas dans la liste des professeurs disponibles")},
    };
    for (const Case& c : cases) {
        // Row 80 is removed first so each case inserts its own row with the same id.
        Exec(dataModule().Database(),
            QStringLiteral("DELETE FROM MATIERES_CLASSES WHERE MATIERESCLASSEID = 80"));
        grid(80, c.matiere, 9, c.prof);
        try {
            load();
            // Reached only if the load did not throw.
            ADD_FAILURE() << "loaded";
        } catch (const EDistributor& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST_P(MatieresClasseTest, SavesSubjectLinksAndPupilsAsOneCascadeWithTheNewIds)
{
    auto list = load();
    // A new row starts with Id -1 and is written only by Save.
    auto* histoire2 = new TMatiereClasse(*list);
    histoire2->Matiere = matiere(Histoire);
    histoire2->POS = 5;
    ASSERT_EQ(list->Add(histoire2), histoire2);
    TMatiereClasseProf* dupont = histoire2->AddProfesseur(prof(Dupont));
    TMatiereClasseProf* leroy = histoire2->AddProfesseur(prof(Leroy));
    dupont->GetEleves()->AddEleve(4);
    dupont->GetEleves()->AddEleve(5);
    leroy->GetEleves()->AddEleve(1);
    // A stored link's group joins the same save.
    list->FindById(30)->GetProfesseurs()->FindByProfesseurId(Martin)->GetEleves()->AddEleve(5);
    // One save writes the new row, its two links, their pupils and the extra pupil of the stored
    // link 301.
    list->Save();

    // Counter at 100: the row takes 101 and the links 101 and 102 from their own counter.
    EXPECT_EQ(histoire2->Id, 101);
    EXPECT_EQ((QList<int>{dupont->Id, leroy->Id}), (QList<int>{101, 102}));
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM MATIERES_CLASSES_PROFS WHERE MATIERESCLASSEID = 101")), 2);
    EXPECT_EQ(elevesOf(101), (QList<int>{4, 5}));
    EXPECT_EQ(elevesOf(102), (QList<int>{1}));
    // Link 301 had pupils 1 and 3; pupil 5 joined it.
    EXPECT_EQ(elevesOf(301), (QList<int>{1, 3, 5}));
    EXPECT_FALSE(list->IsModified());
    EXPECT_FALSE(histoire2->GetProfesseurs()->IsModified());

    auto reread = load();
    TMatiereClasse* again = reread->FindById(101);
    ASSERT_NE(again, nullptr);
    // The new row has no teacher of its own; its teachers come from its links, as the next checks
    // show.
    EXPECT_EQ(again->Professeur, nullptr);
    EXPECT_EQ(again->FindProfOfEleve(4), prof(Dupont));
    EXPECT_EQ(again->FindProfOfEleve(1), prof(Leroy));

    // Later changes reach the rows through the ids taken at the first save.
    dupont->GetEleves()->RemoveEleve(4);
    histoire2->RemoveProfesseur(prof(Leroy));
    list->Save();
    EXPECT_EQ(elevesOf(101), (QList<int>{5}));
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM MATIERES_CLASSES_PROFS WHERE MATIERESCLASSEID = 101")), 1);
    EXPECT_TRUE(elevesOf(102).isEmpty());
}

TEST_P(MatieresClasseTest, AFailingChildLeavesNothingWrittenAndCanBeSavedAgain)
{
    auto list = load();
    auto* histoire2 = new TMatiereClasse(*list);
    histoire2->Matiere = matiere(Histoire);
    list->Add(histoire2);
    list->FindById(10)->POS = 7;
    list->Add(list->FindById(10));
    TMatiereClasseProf* dupont = histoire2->AddProfesseur(prof(Dupont));
    dupont->GetEleves()->AddEleve(1);
    // Pupil 999 makes the pupil insert fail on a key, which Save reports as EConcurrentChange.
    dupont->GetEleves()->AddEleve(999);  // no such pupil
    // A detail refused by a key reads as a change made elsewhere.
    EXPECT_THROW(list->Save(), EConcurrentChange);

    // The failed save writes back no ids.
    EXPECT_EQ(histoire2->Id, -1);
    EXPECT_EQ(dupont->Id, -1);
    // Only the four seeded pupil rows remain (300: 1, 2; 301: 1, 3), no new row and the stored POS
    // of 1: nothing of the save was kept.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MATIERES_CLASSES_PROFS_ELEVES")), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MATIERES_CLASSES WHERE MATIERESCLASSEID > 100")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT POS FROM MATIERES_CLASSES WHERE MATIERESCLASSEID = 10")), 1);
    EXPECT_TRUE(list->IsModified());
    // The stored subjects were read again; the new ones wait to be saved.
    EXPECT_EQ(list->FindById(10)->POS, 1);
    list->FindById(10)->POS = 7;
    list->Add(list->FindById(10));

    dupont->GetEleves()->RemoveEleve(999);
    // With 999 gone the same objects save, taking ids above 100.
    list->Save();
    EXPECT_GT(histoire2->Id, 100);
    EXPECT_EQ(elevesOf(dupont->Id), QList<int>{1});
    EXPECT_EQ(count(QStringLiteral("SELECT POS FROM MATIERES_CLASSES WHERE MATIERESCLASSEID = 10")), 7);
}

TEST_P(MatieresClasseTest, RefusesDuplicatesWithTheirMessages)
{
    auto list = load();
    TMatiereClasse* histoire = list->FindById(30);
    try {
        // Martin already has link 301 on History, so adding him again throws.
        histoire->AddProfesseur(prof(Martin));
        ADD_FAILURE() << "added twice";
    } catch (const EProfAttribue& e) {
        EXPECT_EQ(
            e.message(), QStringLiteral("Ce professeur est déjà attribué à la matière de cette classe"));
    }
    // A refused add leaves the link count and the pupil list unchanged and unmodified.
    EXPECT_EQ(histoire->GetProfesseurs()->Total(), 2);

    TMatiereClasseProfEleves* eleves = histoire->GetProfesseurs()->FindByProfesseurId(Dupont)->GetEleves();
    try {
        eleves->AddEleve(2);
        ADD_FAILURE() << "added twice";
    } catch (const EEleveAssigne& e) {
        EXPECT_EQ(e.message(),
            QStringLiteral("Cet élève est déjà attribué à ce professeur pour la matière choisie"));
    }
    EXPECT_EQ(eleves->Total(), 2);
    EXPECT_FALSE(eleves->IsModified());
}

TEST_P(MatieresClasseTest, TellsApartTwoTeachersNotStoredYet)
{
    auto list = load();
    TMatiereClasse* histoire = list->FindById(30);
    auto* blanc = new TProfesseur;
    blanc->NOM = QStringLiteral("Blanc");
    auto* noir = new TProfesseur;
    noir->NOM = QStringLiteral("Noir");
    // Both new teachers are unsaved and have no stored id, yet AddIfNew accepts each.
    ASSERT_NE(m_profs->AddIfNew(blanc), nullptr);
    ASSERT_NE(m_profs->AddIfNew(noir), nullptr);

    histoire->AddProfesseur(blanc)->GetEleves()->AddEleve(4);
    histoire->AddProfesseur(noir);  // no id shared with Blanc: not "already attributed"
    // Unsaved teachers are told apart by their objects: Noir is no duplicate of Blanc, but adding
    // Noir twice is refused.
    EXPECT_THROW(histoire->AddProfesseur(noir), EProfAttribue);
    QString name;
    // Pupil 4 is with Blanc, so for Noir the other teacher's full name is answered; for Blanc
    // there is no other.
    EXPECT_TRUE(histoire->FindOtherProfOfEleve(4, noir, name));
    EXPECT_EQ(name, blanc->GetFullName());
    EXPECT_FALSE(histoire->FindOtherProfOfEleve(4, blanc, name));

    histoire->RemoveProfesseur(noir);
    EXPECT_EQ(histoire->GetProfesseurs()->FindByProfesseur(blanc)->Professeur, blanc);
    EXPECT_EQ(histoire->GetProfesseurs()->FindByProfesseur(noir), nullptr);
    // A stored teacher is found through any list's object of him.
    TProfesseurs other(dataModule());
    // A stored teacher is matched by id, so the object from another catalogue still finds the link
    // of this list's object.
    EXPECT_EQ(histoire->GetProfesseurs()->FindByProfesseur(other.FindById(Dupont))->Professeur, prof(Dupont));
}

TEST_P(MatieresClasseTest, RemovingATeacherOrHisPupilsWaitsForTheSave)
{
    auto list = load();
    TMatiereClasse* histoire = list->FindById(30);
    histoire->GetProfesseurs()->FindByProfesseurId(Dupont)->GetEleves();  // the group was looked at
    // Removals change only the list in memory; the checks below show the rows untouched before the
    // save.
    histoire->RemoveProfesseur(prof(Dupont));
    histoire->GetProfesseurs()->FindByProfesseurId(Martin)->ClearEleves();
    histoire->RemoveProfesseur(prof(Leroy));  // not a teacher of it: nothing

    EXPECT_EQ(histoire->GetProfesseurs()->Total(), 1);
    EXPECT_EQ(elevesOf(300), (QList<int>{1, 2}));
    EXPECT_EQ(elevesOf(301), (QList<int>{1, 3}));
    // Either the list or the links of History report the pending change.
    EXPECT_TRUE(list->IsModified() || histoire->GetProfesseurs()->IsModified());

    // After the save only Martin's link stays, and it has no pupils; Dupont's link takes its
    // pupils with it.
    list->Save();
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM MATIERES_CLASSES_PROFS WHERE MATIERESCLASSEID = 30")), 1);
    EXPECT_TRUE(elevesOf(300).isEmpty());
    EXPECT_TRUE(elevesOf(301).isEmpty());
}

TEST_P(MatieresClasseTest, DeletesAPupilOfOneGroupOnly)
{
    auto list = load();
    TMatiereClasse* histoire = list->FindById(30);
    // Pupil 1 is in both History links; only Martin's loses him.
    histoire->GetProfesseurs()->FindByProfesseurId(Martin)->GetEleves()->RemoveEleve(1);
    list->Save();
    EXPECT_EQ(elevesOf(300), (QList<int>{1, 2}));
    EXPECT_EQ(elevesOf(301), QList<int>{3});

    QString name;
    // Pupil 1 is now with Dupont alone, so there is no other teacher.
    EXPECT_FALSE(histoire->FindOtherProfOfEleve(1, Dupont, name));
}

TEST_P(MatieresClasseTest, DeletesAGroupWithItsSubCourses)
{
    auto list = load();
    auto* fresh = new TMatiereClasse(*list);
    fresh->Matiere = matiere(Protestante);
    // The unsaved sub-course joins group 20 beside 21 and 22.
    list->AttachSubMatiere(list->FindById(20), fresh);
    // Deleting the group drops its sub-courses too, the unsaved one included.
    list->Delete(list->FindById(20));
    EXPECT_EQ(ids(*list), (QList<int>{10, 30, 40, 41}));

    auto* never = new TMatiereClasse(*list);
    never->Matiere = matiere(Math);
    list->Add(never);
    // Deleting a row that was never saved leaves nothing to write for it.
    list->Delete(never);  // nothing to write for it
    list->Save();
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM MATIERES_CLASSES WHERE MATIERESCLASSEID IN (20, 21, 22) "
                             "OR MATIERESCLASSEID > 100")),
        0);
    EXPECT_EQ(ids(*load()), (QList<int>{10, 30, 40, 41}));
}

TEST_P(MatieresClasseTest, DeletesTheSubjectsOfDeletedCatalogueSubjects)
{
    auto list = load();
    // Religion and Néerlandais are deleted from the catalogue only.
    m_matieres->Delete(matiere(Religion));
    m_matieres->Delete(matiere(Neerlandais));
    list->DeleteRemovedMatieres();
    // Row 20 goes with its sub-courses 21 and 22 and row 41 goes; group 40 stays, since Langue 2
    // is still in the catalogue.
    EXPECT_EQ(ids(*list), (QList<int>{10, 30, 40}));
}

TEST_P(MatieresClasseTest, AttachesASubCourseAfterItsGroup)
{
    struct Case {
        int groupMatiere;
        int division;
    };
    // The division a group takes when a sub-course is attached: 1 for Religion and Langue 2, 2 for
    // Math.
    for (const Case& c : {Case{Religion, 1}, Case{Langue2, 1}, Case{Math, 2}}) {
        auto list = load();
        auto* child = new TMatiereClasse(*list);
        child->Matiere = matiere(Morale);
        list->Add(child);  // listed before its group
        auto* group = new TMatiereClasse(*list);
        group->Matiere = matiere(c.groupMatiere);
        group->POS = 8;
        list->Add(group);
        list->AttachSubMatiere(group, child);
        EXPECT_EQ(group->TYPE_DIVISION, c.division);
        // The sub-course takes its group's POS 8 and moves right after it, though it was added
        // first.
        EXPECT_EQ(child->POS, 8);
        EXPECT_EQ(list->IndexOf(child), list->IndexOf(group) + 1);
        EXPECT_TRUE(list->HasSubMatieres(group));
        EXPECT_TRUE(list->ContainsSubMatiere(group, matiere(Morale)));
        list->Save();
        // The save stores the group's new id in the sub-course's ROOT_MATIERECLASSE.
        EXPECT_EQ(count(QStringLiteral(
                            "SELECT ROOT_MATIERECLASSE FROM MATIERES_CLASSES WHERE MATIERESCLASSEID = ?"),
                      {child->Id}),
            group->Id);
        // The group and its sub-course are removed again so the next case starts from the seeded
        // grid.
        list->Delete(group);
        list->Save();
    }
}

TEST_P(MatieresClasseTest, MovesTopLevelSubjectsAndRegroupsSubCourses)
{
    struct Case {
        int id;
        bool down;
        QList<int> order;
        QList<int> pos;
    };
    // Moving 10 down swaps it with the whole Religion block and renumbers POS (20, 22, 21 at 1, 10
    // at 2); the sub-courses may come reversed until RegroupSubMatieres; the last row cannot go
    // down nor the first go up.
    const Case cases[] = {
        {10, true, {20, 22, 21, 10, 30, 40, 41}, {1, 1, 1, 2, 3, 4, 4}},
        {30, false, {10, 30, 20, 22, 21, 40, 41}, {1, 2, 3, 3, 3, 4, 4}},
        {40, false, {10, 20, 22, 21, 40, 41, 30}, {1, 2, 2, 2, 3, 3, 4}},
        {40, true, {10, 20, 22, 21, 30, 40, 41}, {1, 2, 2, 2, 3, 4, 4}},   // last: no move
        {10, false, {10, 20, 22, 21, 30, 40, 41}, {1, 2, 2, 2, 3, 4, 4}},  // first: no move
    };
    for (const Case& c : cases) {
        auto list = load();
        TMatiereClasse* moved = list->FindById(c.id);
        c.down ? list->MoveDown(moved) : list->MoveUp(moved);
        EXPECT_EQ(ids(*list), c.order) << c.id << (c.down ? " down" : " up");
        QList<int> pos;
        for (int i = 0; i < list->Total(); ++i)
            pos.append(list->GetItem(i)->POS);
        EXPECT_EQ(pos, c.pos) << c.id;
        list->RegroupSubMatieres();  // siblings come back to their order
        // After regrouping, 21 comes right before 22 again.
        EXPECT_EQ(list->IndexOf(list->FindById(21)) + 1, list->IndexOf(list->FindById(22)));
    }
    auto list = load();
    list->MoveDown(list->FindById(10));
    list->Save();
    // The move is saved: 10 at POS 2 and sub-course 22 at POS 1 with its group.
    EXPECT_EQ(count(QStringLiteral("SELECT POS FROM MATIERES_CLASSES WHERE MATIERESCLASSEID = 10")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT POS FROM MATIERES_CLASSES WHERE MATIERESCLASSEID = 22")), 1);
}

TEST_P(MatieresClasseTest, FindsGroupsSubCoursesAndTeachers)
{
    auto list = load();
    const auto id = [](const TMatiereClasse* m) { return m ? m->Id : 0; };
    EXPECT_EQ(id(list->FindReligionGroup()), 20);
    EXPECT_EQ(id(list->FindFillesGarconsGroup()), 0);
    EXPECT_EQ(id(list->FindLangueGroup(2)), 40);
    // The Langue 2 group has sub-type 2, so only FindLangueGroup(2) finds it.
    EXPECT_EQ(id(list->FindLangueGroup(1)), 0);

    struct Lien {
        int category;
        int sub;
        const char* code;
        int expected;
    };
    // A sub-course is found by category, sub-type and code together, the code compared with its
    // case: "k" finds nothing, nor NL with sub-type 1, nor K in category 3.
    for (const Lien& c : {Lien{1, 0, "K", 21}, Lien{1, 0, "M", 22}, Lien{1, 0, "k", 0}, Lien{2, 2, "NL", 41},
             Lien{2, 1, "NL", 0}, Lien{3, 0, "K", 0}})
        EXPECT_EQ(id(list->FindSubMatiereByLien(c.category, c.sub, QString::fromUtf8(c.code))), c.expected)
            << c.code;

    EXPECT_TRUE(list->ContainsMatiere(matiere(Math)));
    // Catholique is only a sub-course, so the list of top-level subjects does not contain it.
    EXPECT_FALSE(list->ContainsMatiere(matiere(Catholique)));  // only as a sub-course
    EXPECT_TRUE(list->ContainsSubMatiere(list->FindById(20), matiere(Catholique)));
    EXPECT_FALSE(list->ContainsSubMatiere(list->FindById(40), matiere(Catholique)));
    EXPECT_TRUE(list->HasSubMatieres(list->FindById(20)));
    EXPECT_FALSE(list->HasSubMatieres(list->FindById(10)));

    struct Taught {
        int matiereClasse;
        int prof;
        bool expected;
    };
    // A row is taught by its own teacher (10 and 21) or by the teacher of one of its links (30
    // through Martin).
    for (const Taught& c : {Taught{10, Dupont, true}, Taught{10, Martin, false}, Taught{30, Martin, true},
             Taught{30, Leroy, false}, Taught{21, Martin, true}})
        EXPECT_EQ(list->FindById(c.matiereClasse)->IsTaughtBy(prof(c.prof)), c.expected) << c.matiereClasse;

    TMatiereClasse* histoire = list->FindById(30);
    EXPECT_EQ(histoire->FindProfOfEleve(3), prof(Martin));
    // Pupil 1 is in both links; Dupont's link 300 is found first.
    EXPECT_EQ(histoire->FindProfOfEleve(1), prof(Dupont));
    EXPECT_EQ(histoire->FindProfOfEleve(5), nullptr);
    QString name;
    EXPECT_TRUE(histoire->FindOtherProfOfEleve(3, Dupont, name));
    // The full name is the surname, then the first name.
    EXPECT_EQ(name, QStringLiteral("Martin Anne"));
    EXPECT_FALSE(histoire->FindOtherProfOfEleve(3, Martin, name));
    EXPECT_FALSE(histoire->FindOtherProfOfEleve(4, Dupont, name));
}

TEST_P(MatieresClasseTest, CopiesTheTopLevelSubjectsOfThePreviousYear)
{
    // 2012 has rows for 2011; 2011 has none before it; grid LAT has no 2011 row.
    EXPECT_TRUE(load(2012)->ExistsForPreviousYear());
    EXPECT_FALSE(load(2011)->ExistsForPreviousYear());
    EXPECT_FALSE(load(2012, Classe, QStringLiteral("LAT"))->ExistsForPreviousYear());

    for (bool withProf : {true, false}) {
        auto list = load(2013);
        // 2013 copies the four top-level rows of 2012 and none of their sub-courses.
        list->CopyPreviousYear(withProf);  // 2012: the copy does not reach 2011
        EXPECT_EQ(list->Total(), 4);
        list = load(2012);
        list->Delete(list->FindById(10));
        list->Delete(list->FindById(20));
        list->Delete(list->FindById(30));
        list->Delete(list->FindById(40));
        // With the 2012 rows deleted, the copy takes the two top-level rows of 2011.
        list->CopyPreviousYear(withProf);
        ASSERT_EQ(list->Total(), 2);
        const TMatiereClasse* math = list->GetItem(0);
        // The copies are new rows: Id -1 until saved, POS and columns taken from the 2011 rows.
        EXPECT_EQ(math->Id, -1);
        EXPECT_EQ(math->Matiere, matiere(Math));
        EXPECT_DOUBLE_EQ(math->NB_HEURE_MATIERE, 3);
        EXPECT_EQ(math->SEUIL, 7);
        EXPECT_EQ(math->TYPE_MATIERE, 2);
        EXPECT_EQ(math->POS, 1);
        EXPECT_EQ((QList<int>{math->MAX_PERIODE, math->MAX_PERIODE2, math->MAX_BILAN, math->MAX_BILAN2}),
            (QList<int>{1, 2, 3, 4}));
        EXPECT_EQ(math->Professeur, withProf ? prof(Dupont) : nullptr);
        const TMatiereClasse* religion = list->GetItem(1);
        EXPECT_EQ(religion->Matiere, matiere(Religion));
        EXPECT_EQ(religion->Professeur, withProf ? prof(Martin) : nullptr);
        // The copied group keeps neither its division 1 nor its sub-courses.
        EXPECT_EQ(religion->TYPE_DIVISION, 0);
        EXPECT_EQ(religion->Parent, nullptr);
        list->Save();
        EXPECT_EQ(ids(*load()).size(), 2);
        // The 2012 grid is seeded again, without sub-courses, for the next pass.
        Exec(dataModule().Database(),
            QStringLiteral("DELETE FROM MATIERES_CLASSES WHERE ANNEESCOLAIRE = 2012"));
        grid(10, Math, 1, Dupont);
        grid(20, Religion, 2);
        grid(30, Histoire, 3);
        grid(40, Langue2, 4);
    }

    auto source = load();
    auto target = load(2012, QStringLiteral("2B"), QStringLiteral("X"));
    // CopyFrom takes the four top-level rows of the other grid with their teachers.
    target->CopyFrom(*source);
    EXPECT_EQ(target->Total(), 4);
    EXPECT_EQ(target->GetItem(0)->Professeur, prof(Dupont));
    target->Save();
    EXPECT_EQ(load(2012, QStringLiteral("2B"), QStringLiteral("X"))->Total(), 4);
}

TEST_P(MatieresClasseTest, AGridReachesItsSubjectsOverTheSchoolsLists)
{
    TEcole ecole(dataModule(), 2012);
    TGrilleClasse* grille = ecole.FindOrAddGrille(Classe, Grille);
    TMatieresClasse* list = grille->MatieresClasse();
    // The grid keeps its list: a second call answers the same object.
    EXPECT_EQ(list, grille->MatieresClasse());
    EXPECT_EQ(ids(*list), (QList<int>{10, 20, 21, 22, 30, 40, 41}));
    // The grid's list uses the school's catalogues, not catalogues of its own.
    EXPECT_EQ(&list->Matieres(), ecole.Matieres());
    EXPECT_EQ(&list->Professeurs(), ecole.Professeurs());
    EXPECT_EQ(list->Annee(), 2012);
}

ORVO_INSTANTIATE_BACKENDS(MatieresClasseTest);

}  // namespace

}  // namespace MatieresClasseTestFile
