/*
 * Checks TProfesseurs, the school's teacher list, and TProfesseur on each backend. It covers load
 * order, lookups by id and by name, Add and AddIfNew with their refusals, saving with a delete,
 * and whether any year's grid uses a teacher. It also covers hashed passwords, the upgrade of
 * older clear passwords, and titled names. SetUp seeds five teachers through addProf and raises
 * the teacher counter above their ids, and storedPassword reads MOT_PASSE directly to compare it
 * with the objects.
 */
#include "model/Professeurs.h"
#include "TestDatabase.h"
#include "core/LanguageGlobals.h"
#include "core/PasswordHash.h"

#include <QSqlQuery>

#include <memory>

#include <gtest/gtest.h>

namespace ProfesseursTestFile {

namespace {

class ProfesseursTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createSchoolSchema();
        // Ids out of name order; the two "Martin Anne" break their tie by key.
        addProf(4, QStringLiteral("Martin"), QStringLiteral("Paul"), 1, QString());
        addProf(9, QStringLiteral("Martin"), QStringLiteral("Anne"), 2, QString());
        addProf(3, QStringLiteral("Martin"), QStringLiteral("Anne"), 0, QString());
        addProf(2, QStringLiteral("Dubois"), QStringLiteral("Élise"), 0, QString());
        addProf(7, QStringLiteral("Lambert"), QStringLiteral("Luc"), 3, QString());
        exec(QStringLiteral("UPDATE COUNTERS SET VALEUR = 100 WHERE TABLE_NAME = 'PROFESSEURS'"));
    }

    void addProf(int id, const QString& nom, const QString& prenom, int titre, const QString& password)
    {
        QSqlQuery q(dataModule().Database());
        q.prepare(QStringLiteral("INSERT INTO PROFESSEUR (PROFESSEUR_ID, NOM, PRENOM, CODE_TITRE, MOT_PASSE) "
                                 "VALUES (?, ?, ?, ?, ?)"));
        for (const QVariant& value :
            {QVariant(id), QVariant(nom), QVariant(prenom), QVariant(titre), QVariant(password)})
            q.addBindValue(value);
        ASSERT_TRUE(q.exec());
    }

    QString storedPassword(int id)
    {
        QSqlQuery q(dataModule().Database());
        q.prepare(QStringLiteral("SELECT MOT_PASSE FROM PROFESSEUR WHERE PROFESSEUR_ID = ?"));
        q.addBindValue(id);
        // EXPECT rather than ASSERT, because the helper returns a value; a missing row still fails
        // the test.
        EXPECT_TRUE(q.exec() && q.next());
        return q.value(0).toString();
    }
};

QList<int> idsOf(const TProfesseurs& professeurs)
{
    QList<int> ids;
    for (int i = 0; i < professeurs.Total(); ++i)
        ids.append(professeurs.GetItem(i)->Id);
    return ids;
}

TEST_P(ProfesseursTest, LoadsBySurnameFirstNameThenKey)
{
    TProfesseurs professeurs(dataModule());
    // Sorted by NOM, then PRENOM, then id: Dubois (2), Lambert (7), Martin Anne 3 before 9, and
    // Martin Paul (4).
    EXPECT_EQ(idsOf(professeurs), (QList<int>{2, 7, 3, 9, 4}));
    const TProfesseur* lambert = professeurs.FindById(7);
    ASSERT_NE(lambert, nullptr);
    EXPECT_EQ(lambert->NOM, QStringLiteral("Lambert"));
    EXPECT_EQ(lambert->PRENOM, QStringLiteral("Luc"));
    EXPECT_EQ(lambert->CODE_TITRE, 3);

    // The item put in first is replaced by FillList; each text is "NOM PRENOM" and each Object is
    // the teacher.
    TItemList list{{QStringLiteral("left over"), nullptr}};
    professeurs.FillList(list);
    ASSERT_EQ(list.size(), 5);
    EXPECT_EQ(list[0].Text, QStringLiteral("Dubois Élise"));
    EXPECT_EQ(list[0].Object, professeurs.FindById(2));
    EXPECT_EQ(list[4].Text, QStringLiteral("Martin Paul"));
    EXPECT_EQ(list[4].Object, professeurs.FindById(4));
}

TEST_P(ProfesseursTest, Lookups)
{
    TProfesseurs professeurs(dataModule());
    TProfesseur* anne = professeurs.FindById(3);
    // FindByName trims and ignores the case of a-z only; a teacher passed as third argument is
    // skipped, so the other Martin Anne, 9, is found; an "é" typed for a stored "É" finds nobody.
    const struct {
        const char* what;
        TProfesseur* found;
        int expectedId;  // -1: none
    } cases[] = {
        {"trims and ignores the case of a-z",
            professeurs.FindByName(QStringLiteral(" martin "), QStringLiteral("ANNE ")), 3},
        {"passes over the given teacher",
            professeurs.FindByName(QStringLiteral("Martin"), QStringLiteral("Anne"), anne), 9},
        {"both names must match", professeurs.FindByName(QStringLiteral("Martin"), QStringLiteral("Luc")),
            -1},
        {"accented letters compare as stored",
            professeurs.FindByName(QStringLiteral("Dubois"), QStringLiteral("élise")), -1},
        {"FindById", professeurs.FindById(7), 7},
        {"FindById unknown", professeurs.FindById(8), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.found ? c.found->Id : -1, c.expectedId) << c.what;
}

TEST_P(ProfesseursTest, AddAndAddIfNew)
{
    TProfesseurs professeurs(dataModule());
    TProfesseur* luc = professeurs.FindById(7);
    // Listed means the teacher is in the list, Nil means nullptr with no change, and Refused means
    // EProfExistant is thrown.
    enum class Outcome { Listed, Nil, Refused };
    const struct {
        const char* what;
        bool addIfNew;
        TProfesseur* existing;  // else a new teacher with these names
        QString nom;
        QString prenom;
        Outcome outcome;
    } cases[] = {
        {"Add blank names", false, nullptr, QStringLiteral("  "), QString(), Outcome::Nil},
        {"AddIfNew blank names", true, nullptr, QString(), QStringLiteral(" "), Outcome::Nil},
        {"Add same names", false, nullptr, QStringLiteral("lambert "), QStringLiteral("LUC"),
            Outcome::Refused},
        {"AddIfNew same names", true, nullptr, QStringLiteral("Lambert"), QStringLiteral("luc"),
            Outcome::Nil},
        {"AddIfNew of a listed teacher", true, luc, QStringLiteral("Lambert"), QStringLiteral("Luc"),
            Outcome::Nil},
        {"Add of a listed teacher touches it", false, luc, QStringLiteral("Lambert"), QStringLiteral("Luc"),
            Outcome::Listed},
        {"Add new names", false, nullptr, QStringLiteral("Lambert"), QStringLiteral("Léa"), Outcome::Listed},
        {"AddIfNew new names", true, nullptr, QStringLiteral("Noël"), QString(), Outcome::Listed},
    };
    // The cases share one list and run in order: Luc goes to AddIfNew while still osNoChange,
    // before Add touches him. Duplicates are found with trimming and a-z case ignored, so "lambert
    // " with "LUC" collides with Lambert Luc.
    for (const auto& c : cases) {
        // The new teacher stays owned here unless the list takes it.
        auto fresh = std::make_unique<TProfesseur>();
        TProfesseur* professeur = c.existing ? c.existing : fresh.get();
        professeur->NOM = c.nom;
        professeur->PRENOM = c.prenom;
        const int total = professeurs.Total();
        TProfesseur* answer = nullptr;
        try {
            answer = c.addIfNew ? professeurs.AddIfNew(professeur) : professeurs.Add(professeur);
            EXPECT_NE(c.outcome, Outcome::Refused) << c.what;
        } catch (const EProfExistant& e) {
            EXPECT_EQ(c.outcome, Outcome::Refused) << c.what;
            EXPECT_EQ(e.message(),
                QStringLiteral("Un professeur avec un nom identique existe déjà dans le système"));
        }
        if (c.outcome == Outcome::Listed) {
            EXPECT_EQ(answer, professeur) << c.what;
            // Add marks an already listed teacher osModified without adding an entry, while a new
            // one is osNew and grows the list by one.
            EXPECT_EQ(professeur->State(), c.existing ? osModified : osNew) << c.what;
            EXPECT_EQ(professeurs.Total(), total + (c.existing ? 0 : 1)) << c.what;
            if (!c.existing)
                static_cast<void>(fresh.release());  // the list's now
        } else {
            EXPECT_EQ(answer, nullptr) << c.what;
            EXPECT_EQ(professeurs.Total(), total) << c.what;
            EXPECT_EQ(professeur->State(), osNoChange) << c.what;
        }
    }
}

TEST_P(ProfesseursTest, SaveRoundTripAndDelete)
{
    TProfesseurs professeurs(dataModule());
    // Handed to the list by Add, which then owns it.
    auto* added = new TProfesseur;
    added->NOM = QStringLiteral("Noël");
    added->PRENOM = QStringLiteral("Marc");
    added->SetCodeTitre(1);
    ASSERT_EQ(professeurs.Add(added), added);
    TProfesseur* paul = professeurs.FindById(4);
    paul->PRENOM = QStringLiteral("Pierre");
    professeurs.Add(paul);
    professeurs.Delete(professeurs.FindById(9));
    ASSERT_TRUE(professeurs.Save());
    // The id is assigned by Save.
    ASSERT_GT(added->Id, 0);

    TProfesseurs reloaded(dataModule());
    // Paul, renamed Pierre, keeps his place after the Martin Anne still listed, the deleted Anne 9
    // is gone, and Noël sorts last, after Martin.
    EXPECT_EQ(idsOf(reloaded), (QList<int>{2, 7, 3, 4, added->Id}));
    const TProfesseur* back = reloaded.FindById(added->Id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetFullName(), QStringLiteral("Noël Marc"));
    EXPECT_EQ(back->CODE_TITRE, 1);
    EXPECT_EQ(reloaded.FindById(4)->PRENOM, QStringLiteral("Pierre"));
}

TEST_P(ProfesseursTest, IsUsedWhileAnyYearsGridNamesTheTeacher)
{
    // The 2009 grid names teacher 4 in PROFID, and the 2012 split subject names teacher 7 through
    // MATIERES_CLASSES_PROFS.
    exec(QStringLiteral("INSERT INTO MATIERES (MATIEREID, LIBELLE_OFFICIEL, TYPE_MATIERE, TYPE_SOUSMATIERE) "
                        "VALUES (1, 'Histoire', '0', '0')"));
    // Common teacher of a grid of an earlier year.
    exec(QStringLiteral("INSERT INTO MATIERES_CLASSES (MATIERESCLASSEID, MATIEREID, CODEETUDE, CODEGRILLE, "
                        "ANNEESCOLAIRE, POS, PROFID) VALUES (1, 1, '1A', 'G1', 2009, 1, 4)"));
    // A split subject of another year: its teachers are the links.
    exec(QStringLiteral("INSERT INTO MATIERES_CLASSES (MATIERESCLASSEID, MATIEREID, CODEETUDE, CODEGRILLE, "
                        "ANNEESCOLAIRE, POS) VALUES (2, 1, '2B', 'G2', 2012, 1)"));
    exec(QStringLiteral("INSERT INTO MATIERES_CLASSES_PROFS (MATIERESCLASSESPROF_ID, MATIERESCLASSEID, "
                        "PROFESSEUR_ID) VALUES (1, 2, 7)"));
    TProfesseurs professeurs(dataModule());
    TProfesseur unsaved;
    const struct {
        const TProfesseur* professeur;
        bool used;
    } cases[] = {
        {professeurs.FindById(4), true},
        {professeurs.FindById(7), true},
        {professeurs.FindById(2), false},
        {professeurs.FindById(3), false},
        {&unsaved, false},
    };
    // Teachers 4 and 7 are used through grids of different years, 2 and 3 by none, and an unsaved
    // teacher is not used.
    for (const auto& c : cases) {
        ASSERT_NE(c.professeur, nullptr);
        EXPECT_EQ(professeurs.IsUsed(c.professeur), c.used) << c.professeur->Id;
    }
}

TEST_P(ProfesseursTest, PasswordsAreStoredHashedAndCheckedWithoutCaseOfAToZ)
{
    TProfesseurs professeurs(dataModule());
    TProfesseur* paul = professeurs.FindById(4);
    paul->SetPassword(QStringLiteral("Craie"));
    // SetPassword puts a hash in MOT_PASSE at once, before any save.
    EXPECT_TRUE(IsPasswordHash(paul->MOT_PASSE));
    professeurs.Add(paul);
    ASSERT_TRUE(professeurs.Save());
    // Save writes the hash unchanged.
    EXPECT_EQ(storedPassword(4), paul->MOT_PASSE);

    TProfesseurs reloaded(dataModule());
    TProfesseur* back = reloaded.FindById(4);
    TProfesseur* noPassword = reloaded.FindById(2);
    // Letters a-z compare without case, and an empty password never matches, not even for a
    // teacher whose stored password is empty.
    const struct {
        TProfesseur* professeur;
        QString typed;
        bool matches;
    } cases[] = {
        {back, QStringLiteral("Craie"), true},
        {back, QStringLiteral("cRAIE"), true},
        {back, QStringLiteral("Craies"), false},
        {back, QString(), false},
        {noPassword, QString(), false},
        {noPassword, QStringLiteral(" "), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.professeur->CheckPassword(c.typed), c.matches) << c.typed.toStdString();
    // Checking passwords leaves no pending change.
    EXPECT_FALSE(reloaded.IsModified());

    // Clearing the password leaves MOT_PASSE empty, which nothing matches.
    back->SetPassword(QString());
    EXPECT_TRUE(back->MOT_PASSE.isEmpty());
    EXPECT_FALSE(back->CheckPassword(QString()));
}

TEST_P(ProfesseursTest, AnOlderClearPasswordMatchesOnceAndIsReplacedByItsHash)
{
    exec(QStringLiteral("UPDATE PROFESSEUR SET MOT_PASSE = 'Tableau' WHERE PROFESSEUR_ID IN (7, 3)"));
    TProfesseurs professeurs(dataModule());
    TProfesseur* luc = professeurs.FindById(7);
    // A wrong try leaves the clear value stored as it was.
    EXPECT_FALSE(luc->CheckPassword(QStringLiteral("Tableaux")));
    EXPECT_EQ(storedPassword(7), QStringLiteral("Tableau"));
    // A right try, in any case of a-z, writes the hash straight to the table and into the object,
    // with no pending change in the list.
    EXPECT_TRUE(luc->CheckPassword(QStringLiteral("TABLEAU")));
    const QString hash = storedPassword(7);
    EXPECT_TRUE(IsPasswordHash(hash));
    EXPECT_EQ(luc->MOT_PASSE, hash);
    EXPECT_FALSE(professeurs.IsModified());

    TProfesseurs reloaded(dataModule());
    EXPECT_TRUE(reloaded.FindById(7)->CheckPassword(QStringLiteral("tableau")));
    EXPECT_EQ(storedPassword(7), hash);  // a hash is never replaced

    // Another workstation changed the password meanwhile: its value stays.
    TProfesseur* anne = professeurs.FindById(3);
    exec(QStringLiteral("UPDATE PROFESSEUR SET MOT_PASSE = 'Craie' WHERE PROFESSEUR_ID = 3"));
    // The check still matches the clear value held in memory, and the upgrade does not overwrite
    // the value changed in the table.
    EXPECT_TRUE(anne->CheckPassword(QStringLiteral("tableau")));
    EXPECT_EQ(storedPassword(3), QStringLiteral("Craie"));
}

TEST(ProfesseurTest, TitledNameAndCodeTitre)
{
    // Titles 1 to 3 give the title and surname in the chosen language, and 0 gives surname and
    // first name.
    const struct {
        QString langue;
        int titre;
        QString titled;
    } cases[] = {
        {QStringLiteral("D"), 2, QStringLiteral("Frau Weber")},
        {QStringLiteral("D"), 0, QStringLiteral("Weber Anna")},
        {QStringLiteral("F"), 1, QStringLiteral("Monsieur Weber")},
        {QStringLiteral("F"), 3, QStringLiteral("Mademoiselle Weber")},
    };
    TProfesseur weber;
    weber.NOM = QStringLiteral("Weber");
    weber.PRENOM = QStringLiteral("Anna");
    for (const auto& c : cases) {
        FillLanguageGlobals(c.langue);
        weber.SetCodeTitre(c.titre);
        EXPECT_EQ(weber.GetTitledName(), c.titled);
    }
    // Clears the language set here; GetFullName does not depend on it.
    ClearLanguageGlobals();
    EXPECT_EQ(weber.GetFullName(), QStringLiteral("Weber Anna"));

    // Only codes 0 to 3 are kept, so 4, 200 and -1 store 0.
    const struct {
        int value;
        int stored;
    } codes[] = {{0, 0}, {3, 3}, {4, 0}, {200, 0}, {-1, 0}};
    for (const auto& c : codes) {
        // Set to 2 first, so that a stored 0 shows the reset rather than a leftover value.
        weber.CODE_TITRE = 2;
        weber.SetCodeTitre(c.value);
        EXPECT_EQ(weber.CODE_TITRE, c.stored) << c.value;
    }
}

ORVO_INSTANTIATE_BACKENDS(ProfesseursTest);

}  // namespace

}  // namespace ProfesseursTestFile
