/*
 * Tests the subject list model against each database backend. SetUp builds the school schema,
 * seeds MATIERES with rows whose keys are out of name order, and leaves the table's counter above
 * every seeded key. Each test then builds a fresh TMatieres from that database and checks load
 * order, parsing of the text category columns, the Find* lookups, the duplicate-name rule in Add,
 * the Save round trip, and IsUsed. The helpers addMatiere and row bypass the model and go straight
 * to SQL, so that a test can seed or inspect rows the model would not write itself.
 */
#include "model/Matieres.h"
#include "TestDatabase.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace MatieresTestFile {

namespace {

// Fixture shared by every backend test here; each test gets its own seeded MATIERES table from
// SetUp.
class MatieresTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // BackendTest::SetUp may skip an unavailable backend or fail fatally, and seeding on top
        // of that would run SQL against no usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        createSchoolSchema();
        // Ids out of name order; two "Français" rows break their tie by key.
        addMatiere(5, QStringLiteral("Mathématiques"), QStringLiteral("0"), QString(), QStringLiteral("0"));
        addMatiere(9, QStringLiteral("Français"), QStringLiteral("0"), QString(), QStringLiteral("0"));
        addMatiere(2, QStringLiteral("Français"), QStringLiteral("0"), QString(), QStringLiteral("0"));
        addMatiere(7, QStringLiteral("Religion catholique"), QStringLiteral("1"), QStringLiteral("CAT"),
            QStringLiteral("0"));
        addMatiere(
            3, QStringLiteral("Anglais"), QStringLiteral("2"), QStringLiteral("EN"), QStringLiteral("2"));
        addMatiere(
            4, QStringLiteral("Anglais LM1"), QStringLiteral("2"), QStringLiteral("EN"), QStringLiteral("1"));
        addMatiere(
            8, QStringLiteral("Filles"), QStringLiteral("3"), QStringLiteral("F"), QStringLiteral("0"));
        addMatiere(
            6, QStringLiteral("Histoire"), QStringLiteral("0"), QStringLiteral("EN"), QStringLiteral("0"));
        // Raises the MATIERES counter above the seeded keys, the highest of which is 9.
        exec(QStringLiteral("UPDATE COUNTERS SET VALEUR = 100 WHERE TABLE_NAME = 'MATIERES'"));
    }

    // Writes a row directly, without the model. Category and sub-category are QVariant so tests
    // can store non-numeric text or null, and a null lien leaves CODE_LIEN null.
    void addMatiere(int id, const QVariant& name, const QVariant& category, const QString& lien,
        const QVariant& subCategory)
    {
        QSqlQuery q(dataModule().Database());
        q.prepare(
            QStringLiteral("INSERT INTO MATIERES (MATIEREID, LIBELLE_OFFICIEL, TYPE_MATIERE, CODE_LIEN, "
                           "TYPE_SOUSMATIERE) VALUES (?, ?, ?, ?, ?)"));
        // Bind order must follow the column list in the INSERT.
        for (const QVariant& value : {QVariant(id), name, category, QVariant(lien), subCategory})
            q.addBindValue(value);
        ASSERT_TRUE(q.exec());
    }

    // Reads the stored columns as raw QVariants in SELECT order, so tests can see what Save
    // actually wrote. Returns an empty list when no row has that key.
    QList<QVariant> row(int id)
    {
        QSqlQuery q(dataModule().Database());
        q.prepare(
            QStringLiteral("SELECT LIBELLE_OFFICIEL, TYPE_MATIERE, CODE_LIEN, TYPE_SOUSMATIERE FROM MATIERES "
                           "WHERE MATIEREID = ?"));
        q.addBindValue(id);
        EXPECT_TRUE(q.exec());
        if (!q.next())
            return {};
        return {q.value(0), q.value(1), q.value(2), q.value(3)};
    }
};

// The expected order sorts by name, then by key on ties: the null name (1), Anglais (3), Anglais
// LM1 (4), Filles (8), Français (2 before 9), Histoire (6), Mathématiques (5), Religion catholique
// (7). The text "2" must load as the integer 2.
TEST_P(MatieresTest, LoadsByNameThenKeyWithTheCategoriesAsNumbers)
{
    addMatiere(
        1, QVariant(QMetaType::fromType<QString>()), QStringLiteral("0"), QString(), QStringLiteral("0"));
    TMatieres matieres(dataModule());
    QList<int> ids;
    for (int i = 0; i < matieres.Total(); ++i)
        ids.append(matieres.GetItem(i)->Id);
    EXPECT_EQ(ids, (QList<int>{1, 3, 4, 8, 2, 9, 6, 5, 7}));  // a subject without a name first

    const TMatiere* anglais = matieres.FindById(3);
    ASSERT_NE(anglais, nullptr);
    EXPECT_EQ(anglais->LIBELLE_OFFICIEL, QStringLiteral("Anglais"));
    EXPECT_EQ(anglais->TYPE_MATIERE, 2);
    EXPECT_EQ(anglais->CODE_LIEN, QStringLiteral("EN"));
    EXPECT_EQ(anglais->TYPE_SOUSMATIERE, 2);
    // A list that has only been loaded counts as unmodified.
    EXPECT_FALSE(matieres.IsModified());
}

// Loading throws EDistributor when either category column holds text, a fraction or null in any
// one row.
TEST_P(MatieresTest, ACategoryThatIsNotAWholeNumberStopsTheLoading)
{
    const QVariant null(QMetaType::fromType<QString>());
    const struct {
        QVariant category;
        QVariant subCategory;
    } cases[] = {
        {QStringLiteral("abc"), QStringLiteral("0")},
        {QStringLiteral("1.5"), QStringLiteral("0")},
        {QStringLiteral("0"), QStringLiteral("x")},
        {null, QStringLiteral("0")},
        {QStringLiteral("0"), null},
    };
    for (const auto& c : cases) {
        // Clears key 99 from the previous case so the insert does not collide.
        exec(QStringLiteral("DELETE FROM MATIERES WHERE MATIEREID = 99"));
        addMatiere(99, QStringLiteral("Bizarre"), c.category, QString(), c.subCategory);
        EXPECT_THROW(TMatieres matieres(dataModule()), EDistributor)
            << c.category.toString().toStdString() << " / " << c.subCategory.toString().toStdString();
    }
}

// Runs every lookup against the seeded list and compares only the key of the result.
TEST_P(MatieresTest, Lookups)
{
    TMatieres matieres(dataModule());
    TMatiere* francais = matieres.FindById(2);
    const struct {
        const char* what;
        TMatiere* found;
        int expectedId;  // -1: none
    } cases[] = {
        {"FindByName trims and ignores the case of a-z",
            matieres.FindByName(QStringLiteral("  histoire "), nullptr), 6},
        {"FindByName finds the first in list order", matieres.FindByName(QStringLiteral("français"), nullptr),
            2},
        {"FindByName passes over the given subject",
            matieres.FindByName(QStringLiteral("FRANçAIS"), francais), 9},
        {"FindByName compares accented letters as stored",
            matieres.FindByName(QStringLiteral("FRANÇAIS"), nullptr), -1},
        {"FindByName whole name only", matieres.FindByName(QStringLiteral("Anglais LM"), nullptr), -1},
        {"FindById", matieres.FindById(8), 8},
        {"FindById unknown", matieres.FindById(42), -1},
        {"FindReligion", matieres.FindReligion(QStringLiteral("CAT")), 7},
        {"FindReligion exact code", matieres.FindReligion(QStringLiteral("cat")), -1},
        {"FindLangue first in list order", matieres.FindLangue(QStringLiteral("EN")), 3},
        {"FindLangue of another category's code", matieres.FindLangue(QStringLiteral("CAT")), -1},
        {"FindFillesGarcons", matieres.FindFillesGarcons(QStringLiteral("F")), 8},
        {"FindFillesGarcons unknown", matieres.FindFillesGarcons(QStringLiteral("M")), -1},
    };
    // A null result becomes -1 so it compares against the sentinel.
    for (const auto& c : cases)
        EXPECT_EQ(c.found ? c.found->Id : -1, c.expectedId) << c.what;
}

// Add compares names after trimming and case folding, and throws EMatiereExist on a clash. A
// subject renamed to its own name goes through Modify without a clash.
TEST_P(MatieresTest, AddRefusesAnotherSubjectOfTheSameName)
{
    TMatieres matieres(dataModule());
    TMatiere* histoire = matieres.FindById(6);
    const struct {
        QString name;
        bool sameObject;
        bool refused;
    } cases[] = {
        {QStringLiteral(" histoire  "), false, true},
        {QStringLiteral("HISTOIRE"), false, true},
        {QStringLiteral("Histoire"), true, false},  // renamed to its own name
        {QStringLiteral("Histoire-Géo"), false, false},
    };
    for (const auto& c : cases) {
        TMatiere fresh;
        // Only the rename case edits the stored Histoire; the others use a new subject that lives
        // for one iteration.
        TMatiere* matiere = c.sameObject ? histoire : &fresh;
        matiere->LIBELLE_OFFICIEL = c.name;
        if (c.refused) {
            try {
                matieres.Add(matiere);
                ADD_FAILURE() << "accepted " << c.name.toStdString();
            } catch (const EMatiereExist& e) {
                EXPECT_EQ(e.message(),
                    QStringLiteral("Une matière avec un nom identique existe déjà dans le système"));
            }
            // A refused subject must not stay in the list or mark the list as modified.
            EXPECT_EQ(matieres.IndexOf(matiere), -1);
            EXPECT_FALSE(matieres.IsModified());
        } else if (c.sameObject) {
            EXPECT_EQ(matieres.Modify(matiere), matiere);
            EXPECT_EQ(matiere->State(), osModified);
        } else {
            try {
                matieres.Add(matiere);
            } catch (const EMatiereExist&) {
                ADD_FAILURE() << "refused " << c.name.toStdString();
            }
            matieres.Delete(matiere);  // never stored: the caller's again
        }
    }
}

// After Save, the sub-category survives only for category 2. Latin, Morale and Stage pass 1, 2 and
// 1 and read back 0, while Néerlandais keeps 3.
TEST_P(MatieresTest, SaveRoundTripKeepsASubCategoryForLanguagesOnly)
{
    TMatieres matieres(dataModule());
    const struct {
        QString name;
        int category;
        int subCategory;
        QString lien;
        int storedSubCategory;
    } cases[] = {
        {QStringLiteral("Latin"), 0, 1, QString(), 0},
        {QStringLiteral("Morale"), 1, 2, QStringLiteral("MOR"), 0},
        {QStringLiteral("Néerlandais"), 2, 3, QStringLiteral("NL"), 3},
        {QStringLiteral("Stage"), 4, 1, QString(), 0},
    };
    QList<TMatiere*> added;
    for (const auto& c : cases) {
        auto* matiere = new TMatiere;
        matiere->LIBELLE_OFFICIEL = c.name;
        matiere->TYPE_MATIERE = c.category;
        matiere->TYPE_SOUSMATIERE = c.subCategory;
        matiere->CODE_LIEN = c.lien;
        // Keeps the pointer returned by Add, whose key is checked only after Save.
        added.append(matieres.Add(matiere));
    }
    ASSERT_TRUE(matieres.Save());

    TMatieres reloaded(dataModule());
    for (qsizetype i = 0; i < added.size(); ++i) {
        const auto& c = cases[i];
        // Save must have given each new subject a positive key.
        ASSERT_GT(added[i]->Id, 0);
        const QList<QVariant> stored = row(added[i]->Id);
        ASSERT_EQ(stored.size(), 4) << c.name.toStdString();
        // The category goes to the database as text and comes back as an int after reloading.
        EXPECT_EQ(stored[1].toString(), QString::number(c.category));  // stored as text
        EXPECT_EQ(stored[3].toString(), QString::number(c.storedSubCategory));
        const TMatiere* back = reloaded.FindById(added[i]->Id);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->LIBELLE_OFFICIEL, c.name);
        EXPECT_EQ(back->TYPE_MATIERE, c.category);
        EXPECT_EQ(back->TYPE_SOUSMATIERE, c.storedSubCategory);
        EXPECT_EQ(back->CODE_LIEN, c.lien);
    }

    // A second Save on a reloaded list has to write a rename and remove a deleted row.
    TMatiere* latin = reloaded.FindById(added[0]->Id);
    latin->LIBELLE_OFFICIEL = QStringLiteral("Latin ancien");
    reloaded.Modify(latin);
    reloaded.Delete(reloaded.FindById(added[3]->Id));
    ASSERT_TRUE(reloaded.Save());
    EXPECT_EQ(row(added[0]->Id).value(0).toString(), QStringLiteral("Latin ancien"));
    // An empty result from row means the deleted row is gone.
    EXPECT_TRUE(row(added[3]->Id).isEmpty());
}

// Any MATIERES_CLASSES row that references the subject makes it used, whatever its year or grid.
// Subject 3 is used only through a sub-course row under row 2, while subjects 4 and 6 and an
// unsaved subject have no row.
TEST_P(MatieresTest, IsUsedWhileAnyYearsGridTeachesTheSubject)
{
    exec(QStringLiteral("INSERT INTO MATIERES_CLASSES (MATIERESCLASSEID, MATIEREID, CODEETUDE, CODEGRILLE, "
                        "ANNEESCOLAIRE, POS) VALUES (1, 5, '1A', 'G1', 2009, 1)"));
    // A sub-course of another grid and year.
    exec(QStringLiteral("INSERT INTO MATIERES_CLASSES (MATIERESCLASSEID, MATIEREID, CODEETUDE, CODEGRILLE, "
                        "ANNEESCOLAIRE, POS) VALUES (2, 7, '2B', 'G2', 2011, 1)"));
    exec(QStringLiteral("INSERT INTO MATIERES_CLASSES (MATIERESCLASSEID, MATIEREID, CODEETUDE, CODEGRILLE, "
                        "ANNEESCOLAIRE, POS, ROOT_MATIERECLASSE) VALUES (3, 3, '2B', 'G2', 2011, 1, 2)"));
    TMatieres matieres(dataModule());
    TMatiere unsaved;
    const struct {
        const TMatiere* matiere;
        bool used;
    } cases[] = {
        {matieres.FindById(5), true},
        {matieres.FindById(7), true},
        {matieres.FindById(3), true},
        {matieres.FindById(4), false},
        {matieres.FindById(6), false},
        {&unsaved, false},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.matiere, nullptr);
        EXPECT_EQ(matieres.IsUsed(c.matiere), c.used) << c.matiere->Id;
    }
}

// Categories 0 to 3 report an empty link unless category 1, 2 or 3 has a code, so category 0 stays
// empty even with "X". Categories 4 and 5 report not empty even with no code.
TEST(MatiereTest, IsLienEmpty)
{
    const struct {
        int category;
        QString lien;
        bool empty;
    } cases[] = {
        {0, QString(), true},
        {0, QStringLiteral("X"), true},
        {1, QString(), true},
        {1, QStringLiteral("CAT"), false},
        {2, QString(), true},
        {2, QStringLiteral("EN"), false},
        {3, QString(), true},
        {3, QStringLiteral("F"), false},
        {4, QString(), false},
        {5, QString(), false},
    };
    for (const auto& c : cases) {
        TMatiere matiere;
        matiere.TYPE_MATIERE = c.category;
        matiere.CODE_LIEN = c.lien;
        EXPECT_EQ(matiere.IsLienEmpty(), c.empty) << c.category << " " << c.lien.toStdString();
    }
}

// gtest runs TEST_P cases only through an instantiation, so every fixture test above depends on
// this line.
ORVO_INSTANTIATE_BACKENDS(MatieresTest);

}  // namespace

}  // namespace MatieresTestFile
