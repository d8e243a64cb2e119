/*
 * Tests the database-backed reference lists (justification kinds, countries, localities, classes,
 * grids, coded lists and sanction kinds) against a fresh school schema, once for each backend the
 * suite is instantiated for. SetUp empties the seeded tables, and each test then inserts its own
 * rows through small typed helpers built on one prepared INSERT. Each test builds a list object
 * from dataModule() and checks its load order, lookups and fills. Save tests change or add items,
 * call Save, then read the raw columns back through stored(), sometimes also through a fresh load.
 * The last tests check that read-only lists throw EDistributor on Save and that FreeGlobals
 * deletes the shared lists exactly once.
 */
#include "TestDatabase.h"
#include "core/Exceptions.h"
#include "core/GlobalParams.h"
#include "model/Globals.h"
#include "model/Grilles.h"
#include "model/Localites.h"
#include "model/MetaClasses.h"
#include "model/ModeleJustificatifs.h"
#include "model/Pays.h"
#include "model/TypeSanctions.h"
#include "model/TypesLibrarie.h"

#include <QSqlQuery>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace ReferenceListsTestFile {

namespace {

// A null QVariant that still carries the int type, so binding it writes SQL NULL into an integer
// column; the justification cases use it to see how missing kinds and flags are read.
const QVariant NullInt = QVariant(QMetaType::fromType<int>());

// Collects the display texts of a filled list in order, so a whole fill can be compared with one
// QStringList.
QStringList Texts(const TItemList& list)
{
    QStringList texts;
    for (const TListEntry& entry : list)
        texts.append(entry.Text);
    return texts;
}

// Walks a collection through Total() and GetItem(i) and returns the ids in that order, which is
// how the tests check the order a list loads its rows in.
template <typename Collection> QList<int> Ids(const Collection& collection)
{
    QList<int> ids;
    for (int i = 0; i < collection.Total(); ++i)
        ids.append(collection.GetItem(i)->Id);
    return ids;
}

// A list that a fill must replace, not extend.
TItemList Stale()
{
    // The single entry has a null object; if a fill appended instead of clearing, "ancien" would
    // lead the texts and every expected list would fail.
    return {{QStringLiteral("ancien"), nullptr}};
}

// Fixture for the parameterized suite; the helpers write rows with plain SQL, so the list classes
// are exercised only through loading and saving.
class ReferenceListsTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skipped backend or a failed base setup leaves no usable database, so the schema is not
        // created.
        if (IsSkipped() || HasFatalFailure())
            return;
        createSchoolSchema();
        // Stops here if the schema could not be built, before the deletes below run against
        // missing tables.
        if (HasFatalFailure())
            return;
        // Each test brings its own rows, not the seeds.
        for (const char* table :
            {"TYPE_JUSTIF", "PAYS", "METACLASSE", "GRILLE", "TYPE_LIBRAIRIE", "TYPE_SANCTION", "LOCALITE"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        // Sets every counter to 100; the save tests rely on this, expecting the first new
        // justification kind to be stored with id 101.
        exec(QStringLiteral("UPDATE COUNTERS SET VALEUR = 100"));
    }

    void insert(const QString& table, const QStringList& columns, const QVariantList& values)
    {
        QSqlQuery q(dataModule().Database());
        // Builds one placeholder per column, so three columns give VALUES (?,?,?), and binds the
        // values by position; values must match columns in count and order.
        q.prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u',')));
        for (const QVariant& value : values)
            q.addBindValue(value);
        // The failure message names the table whose insert failed.
        ASSERT_TRUE(q.exec()) << table.toStdString();
    }

    // The stored columns of one row; empty when the row is missing.
    QVariantList stored(const QString& table, const QString& key, int id, const QStringList& columns)
    {
        // Selects the requested columns of the row whose key column equals id, returning them in
        // the order of columns.
        QSqlQuery q(dataModule().Database());
        q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(columns.join(u','), table, key));
        q.addBindValue(id);
        EXPECT_TRUE(q.exec());
        QVariantList values;
        // Only the first matching row is read; with no row the list stays empty, which the delete
        // checks test with isEmpty().
        if (q.next()) {
            for (int i = 0; i < columns.size(); ++i)
                values.append(q.value(i));
        }
        return values;
    }

    // CODE_JUSTIF is the first three characters of the label, so "Kind 4" stores "Kin"; VALIDE,
    // GET_NUMERO and COULEUR default to 0.
    void addJustif(int id, const QString& libelle, const QVariant& type, const QVariant& valide = 0,
        const QVariant& numero = 0, int couleur = 0)
    {
        insert(QStringLiteral("TYPE_JUSTIF"),
            {QStringLiteral("TYPE_JUSTIF_ID"), QStringLiteral("LIBELLE"), QStringLiteral("TYPE_JUSTIF"),
                QStringLiteral("CODE_JUSTIF"), QStringLiteral("VALIDE"), QStringLiteral("GET_NUMERO"),
                QStringLiteral("COULEUR")},
            {id, libelle, type, libelle.left(3), valide, numero, couleur});
    }
    void addPays(int id, const QString& code, const QString& nom)
    {
        insert(QStringLiteral("PAYS"),
            {QStringLiteral("PAYS_ID"), QStringLiteral("PAYS_CODE"), QStringLiteral("NOM")}, {id, code, nom});
    }
    void addLocalite(int id, const QString& code, const QString& nom)
    {
        insert(QStringLiteral("LOCALITE"),
            {QStringLiteral("LOCALITE_ID"), QStringLiteral("LOCALITE_CODE"), QStringLiteral("NOM")},
            {id, code, nom});
    }
    // NIVEAU and TYPE_ENSEIGNEMENT default to 0, which the grid test's class without grids relies
    // on.
    void addClasse(int id, const QString& code, int niveau = 0, int type = 0)
    {
        insert(QStringLiteral("METACLASSE"),
            {QStringLiteral("METACLASSE_ID"), QStringLiteral("CLASSE_CODE"), QStringLiteral("NIVEAU"),
                QStringLiteral("TYPE_ENSEIGNEMENT")},
            {id, code, niveau, type});
    }
    // DESCRIPTION joins the class and grid codes with a space, so "1A" and "LA" give "1A LA".
    void addGrille(int id, const QString& classe, const QString& grille)
    {
        insert(QStringLiteral("GRILLE"),
            {QStringLiteral("GRILLE_ID"), QStringLiteral("CLASSE_CODE"), QStringLiteral("GRILLE_CODE"),
                QStringLiteral("DESCRIPTION")},
            {id, classe, grille, classe + u' ' + grille});
    }
    // order fills ORD_TYPE, the number within a family that the order lookups search by.
    void addTypeItem(int id, int famille, int order, const QString& code, const QString& libelle)
    {
        insert(QStringLiteral("TYPE_LIBRAIRIE"),
            {QStringLiteral("TYPE_LIBRAIRIE_ID"), QStringLiteral("FAMILLE"), QStringLiteral("ORD_TYPE"),
                QStringLiteral("CODE"), QStringLiteral("LIBELLE")},
            {id, famille, order, code, libelle});
    }
    void addSanction(int id, const QString& libelle, const QString& famille)
    {
        insert(QStringLiteral("TYPE_SANCTION"),
            {QStringLiteral("TYPE_SANCTION_ID"), QStringLiteral("LIBELLE"), QStringLiteral("FAMILLE")},
            {id, libelle, famille});
    }
};

// --- kinds of justification -------------------------------------------------------

TEST_P(ReferenceListsTest, JustificationKindsReadTheirColumnsInKeyOrder)
{
    // Each case pairs raw stored values with what the loaded kind must show: a kind of 0 to 2
    // reads as stored, 5 reads as 2 and NULL as 0; VALIDE and GET_NUMERO are true only for a
    // stored 1, so 2 and NULL read false.
    const struct {
        int id;
        QVariant type, valide, numero;
        int expectedType;
        bool expectedValide, expectedNumero;
    } cases[] = {
        {4, 0, 1, 0, 0, true, false},
        {2, 1, 0, 1, 1, false, true},
        {9, 2, 2, 2, 2, false, false},              // flags are set only by 1
        {5, 5, NullInt, NullInt, 2, false, false},  // a kind above 2 is information
        {7, NullInt, 1, 1, 0, true, true},
    };
    // Rows go in as ids 4, 2, 9, 5, 7, and the colour is 255 plus the id, so each row's colour is
    // distinct.
    for (const auto& c : cases)
        addJustif(c.id, QStringLiteral("Kind %1").arg(c.id), c.type, c.valide, c.numero, 255 + c.id);

    TModeleJustificatifs kinds(dataModule());
    // The load is sorted by key, not by insertion order.
    EXPECT_EQ(Ids(kinds), (QList<int>{2, 4, 5, 7, 9}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const TModeleJustificatif* kind = kinds.FindById(c.id);
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->LIBELLE, QStringLiteral("Kind %1").arg(c.id));
        EXPECT_EQ(kind->CODE_JUSTIF, QStringLiteral("Kin"));
        EXPECT_EQ(kind->TYPE_JUSTIF, c.expectedType);
        EXPECT_EQ(kind->VALIDE, c.expectedValide);
        EXPECT_EQ(kind->GET_NUMERO, c.expectedNumero);
        EXPECT_EQ(kind->COULEUR, 255 + c.id);
    }
    // An id between existing ones and a negative id both give nullptr rather than a nearby item.
    EXPECT_EQ(kinds.FindById(3), nullptr);
    EXPECT_EQ(kinds.FindById(-1), nullptr);
}

TEST_P(ReferenceListsTest, JustificationKindsSaveAllSixColumns)
{
    // A starting row with id 1 that is changed in place, while the new kind takes a fresh id on
    // Save.
    addJustif(1, QStringLiteral("Maladie"), 1, 1, 0, 10);
    TModeleJustificatifs kinds(dataModule());
    const QStringList columns{QStringLiteral("LIBELLE"), QStringLiteral("TYPE_JUSTIF"),
        QStringLiteral("CODE_JUSTIF"), QStringLiteral("VALIDE"), QStringLiteral("GET_NUMERO"),
        QStringLiteral("COULEUR")};

    // Allocated with new and never deleted by the test, which keeps reading it after Save through
    // added->Id.
    auto* added = new TModeleJustificatif;
    added->LIBELLE = QStringLiteral("Note du médecin");
    added->TYPE_JUSTIF = TModeleJustificatif::Information;
    added->CODE_JUSTIF = QStringLiteral("NM");
    added->VALIDE = false;
    added->GET_NUMERO = true;
    added->COULEUR = 0x00FF00;
    // AddOrTouch serves both the new item here and the existing one below; after one Save both
    // rows must hold their new values.
    kinds.AddOrTouch(added);
    TModeleJustificatif* maladie = kinds.FindById(1);
    maladie->LIBELLE = QStringLiteral("Maladie longue");
    maladie->TYPE_JUSTIF = TModeleJustificatif::JustificationGenerale;
    maladie->CODE_JUSTIF = QStringLiteral("ML");
    maladie->VALIDE = false;
    maladie->GET_NUMERO = true;
    maladie->COULEUR = 42;
    kinds.AddOrTouch(maladie);
    ASSERT_NO_THROW(kinds.Save());

    // The counters were set to 100 in SetUp, so the first added kind gets 101.
    EXPECT_EQ(added->Id, 101);
    const QVariantList addedRow
        = stored(QStringLiteral("TYPE_JUSTIF"), QStringLiteral("TYPE_JUSTIF_ID"), 101, columns);
    ASSERT_EQ(addedRow.size(), 6);
    EXPECT_EQ(addedRow[0].toString(), QStringLiteral("Note du médecin"));
    // Information is stored as 2 and, further down, JustificationGenerale as 0; the booleans are
    // stored as 0 and 1.
    EXPECT_EQ(addedRow[1].toInt(), 2);
    EXPECT_EQ(addedRow[2].toString(), QStringLiteral("NM"));
    EXPECT_EQ(addedRow[3].toInt(), 0);
    EXPECT_EQ(addedRow[4].toInt(), 1);
    EXPECT_EQ(addedRow[5].toInt(), 0x00FF00);
    const QVariantList maladieRow
        = stored(QStringLiteral("TYPE_JUSTIF"), QStringLiteral("TYPE_JUSTIF_ID"), 1, columns);
    ASSERT_EQ(maladieRow.size(), 6);
    EXPECT_EQ(maladieRow[0].toString(), QStringLiteral("Maladie longue"));
    EXPECT_EQ(maladieRow[1].toInt(), 0);
    EXPECT_EQ(maladieRow[2].toString(), QStringLiteral("ML"));
    EXPECT_EQ(maladieRow[3].toInt(), 0);
    EXPECT_EQ(maladieRow[4].toInt(), 1);
    EXPECT_EQ(maladieRow[5].toInt(), 42);

    // And back: a fresh load reads what was written.
    TModeleJustificatifs reloaded(dataModule());
    // A second collection reads from the database rather than from the first one, so this checks
    // the whole round trip.
    const TModeleJustificatif* again = reloaded.FindById(101);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->LIBELLE, added->LIBELLE);
    EXPECT_EQ(again->TYPE_JUSTIF, 2);
    EXPECT_FALSE(again->VALIDE);
    EXPECT_TRUE(again->GET_NUMERO);
}

// --- countries and localities -------------------------------------------------------

TEST_P(ReferenceListsTest, CountriesByNameAndTheirLookups)
{
    addPays(1, QStringLiteral("FR"), QStringLiteral("France"));
    addPays(2, QStringLiteral("BE"), QStringLiteral("Belgique"));
    addPays(3, QStringLiteral("DE"), QStringLiteral("Allemagne"));
    addPays(4, QStringLiteral("BE"), QStringLiteral("Luxembourg"));  // a second country of one code

    TAllPays pays(dataModule());
    // Countries load sorted by name: Allemagne (3), Belgique (2), France (1), Luxembourg (4).
    EXPECT_EQ(Ids(pays), (QList<int>{3, 2, 1, 4}));

    TItemList list = Stale();
    // The fill replaces the stale entry; texts are names and each Object is the item at the same
    // index, so the list and the collection line up.
    pays.FillList(list);
    EXPECT_EQ(Texts(list),
        (QStringList{QStringLiteral("Allemagne"), QStringLiteral("Belgique"), QStringLiteral("France"),
            QStringLiteral("Luxembourg")}));
    for (int i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i].Object, pays.GetItem(i));

    // Beyond case, a trailing space, an unknown code and an empty code all give an empty name; the
    // duplicated BE resolves to whichever of its countries loads first.
    const struct {
        QString code, expected;
    } cases[] = {
        {QStringLiteral("FR"), QStringLiteral("France")},
        {QStringLiteral("BE"), QStringLiteral("Belgique")},  // the first by name
        {QStringLiteral("fr"), QString()},                   // exact: case counts
        {QStringLiteral("FR "), QString()},
        {QStringLiteral("NL"), QString()},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pays.NameOfCode(c.code), c.expected) << c.code.toStdString();
}

TEST_P(ReferenceListsTest, LocalitiesByNameFillNamesAndCodes)
{
    addLocalite(1, QStringLiteral("4000"), QStringLiteral("Liège"));
    addLocalite(2, QStringLiteral("1000"), QStringLiteral("Bruxelles"));
    addLocalite(3, QStringLiteral("4000"), QStringLiteral("Glain"));
    addLocalite(4, QStringLiteral("4700"), QStringLiteral("Eupen"));

    TLocalites localites(dataModule());
    // Localities load by name: Bruxelles (2), Eupen (4), Glain (3), Liège (1); the shared code
    // 4000 does not group them.
    EXPECT_EQ(Ids(localites), (QList<int>{2, 4, 3, 1}));

    TItemList list = Stale();
    localites.FillNames(list);
    EXPECT_EQ(Texts(list),
        (QStringList{QStringLiteral("Bruxelles"), QStringLiteral("Eupen"), QStringLiteral("Glain"),
            QStringLiteral("Liège")}));
    EXPECT_EQ(list[3].Object, localites.GetItem(3));
    // FillCodes keeps the name order but shows codes, giving 1000, 4700, 4000, 4000, and it too
    // replaces what FillNames left.
    localites.FillCodes(list);
    EXPECT_EQ(Texts(list),
        (QStringList{
            QStringLiteral("1000"), QStringLiteral("4700"), QStringLiteral("4000"), QStringLiteral("4000")}));
    EXPECT_EQ(list[1].Object, localites.GetItem(1));

    // FillNamesOfCode keeps only exact code matches, in name order; "400" is a prefix of 4000 yet
    // matches nothing, and each entry's Object must be a locality of the asked code.
    const struct {
        QString code;
        QStringList expected;
    } cases[] = {
        {QStringLiteral("4000"), {QStringLiteral("Glain"), QStringLiteral("Liège")}},
        {QStringLiteral("4700"), {QStringLiteral("Eupen")}},
        {QStringLiteral("400"), {}},
        {QStringLiteral("9999"), {}},
    };
    for (const auto& c : cases) {
        // Reset to the stale list each time, so a code with no match must leave the list empty.
        list = Stale();
        localites.FillNamesOfCode(c.code, list);
        EXPECT_EQ(Texts(list), c.expected) << c.code.toStdString();
        for (const TListEntry& entry : list) {
            ASSERT_NE(entry.Object, nullptr);
            EXPECT_EQ(static_cast<TLocalite*>(entry.Object)->LOCALITE_CODE, c.code);
        }
    }
}

// --- classes and grids ----------------------------------------------------------

TEST_P(ReferenceListsTest, ClassesByCodeAndTheirLookups)
{
    addClasse(1, QStringLiteral("3C"), 3, 1);
    addClasse(2, QStringLiteral("1A"), 1, 2);
    addClasse(3, QStringLiteral("2A"), 2, 0);
    addClasse(4, QStringLiteral("1B"), 1, 3);

    TMetaClasses classes(dataModule());
    // Classes load by code: 1A (2), 1B (4), 2A (3), 3C (1); NIVEAU and TYPE_ENSEIGNEMENT come
    // along, so the first item shows 1 and 2.
    EXPECT_EQ(Ids(classes), (QList<int>{2, 4, 3, 1}));
    EXPECT_EQ(classes.GetItem(0)->NIVEAU, 1);
    EXPECT_EQ(classes.GetItem(0)->TYPE_ENSEIGNEMENT, 2);
    EXPECT_EQ(classes.GetItem(3)->NIVEAU, 3);

    TItemList list = Stale();
    classes.FillList(list);
    EXPECT_EQ(Texts(list),
        (QStringList{
            QStringLiteral("1A"), QStringLiteral("1B"), QStringLiteral("2A"), QStringLiteral("3C")}));
    EXPECT_EQ(list[2].Object, classes.GetItem(2));

    // FindByCode matches the whole code, so a leading space or an empty code finds nothing.
    const struct {
        QString code;
        int expectedId;  // -1: none
    } cases[] = {
        {QStringLiteral("1B"), 4},
        {QStringLiteral("3C"), 1},
        {QStringLiteral("3c"), -1},  // exact: case counts
        {QStringLiteral(" 1B"), -1},
        {QString(), -1},
    };
    for (const auto& c : cases) {
        const TMetaClasse* found = classes.FindByCode(c.code);
        EXPECT_EQ(found ? found->Id : -1, c.expectedId) << c.code.toStdString();
    }
}

TEST_P(ReferenceListsTest, ClassTableWithoutLevelAndTypeColumnsLoadsWithZeros)
{
    // Replaces the table with one lacking NIVEAU and TYPE_ENSEIGNEMENT, to check that loading does
    // not need those columns.
    exec(QStringLiteral("DROP TABLE METACLASSE"));
    exec(QStringLiteral("CREATE TABLE METACLASSE (METACLASSE_ID INTEGER NOT NULL PRIMARY KEY, "
                        "CLASSE_CODE VARCHAR(20))"));
    insert(QStringLiteral("METACLASSE"), {QStringLiteral("METACLASSE_ID"), QStringLiteral("CLASSE_CODE")},
        {5, QStringLiteral("6B")});
    insert(QStringLiteral("METACLASSE"), {QStringLiteral("METACLASSE_ID"), QStringLiteral("CLASSE_CODE")},
        {6, QStringLiteral("5A")});

    std::unique_ptr<TMetaClasses> classes;
    // Constructed inside ASSERT_NO_THROW so that a throwing load fails the test instead of
    // escaping it.
    ASSERT_NO_THROW(classes = std::make_unique<TMetaClasses>(dataModule()));
    ASSERT_EQ(classes->Total(), 2);
    // Still sorted by code: 5A comes before 6B although it was inserted second, and both missing
    // fields read as 0.
    EXPECT_EQ(classes->GetItem(0)->CLASSE_CODE, QStringLiteral("5A"));
    for (int i = 0; i < classes->Total(); ++i) {
        EXPECT_EQ(classes->GetItem(i)->NIVEAU, 0);
        EXPECT_EQ(classes->GetItem(i)->TYPE_ENSEIGNEMENT, 0);
    }
}

TEST_P(ReferenceListsTest, ClassesSaveTheirThreeColumns)
{
    addClasse(1, QStringLiteral("1A"), 1, 1);
    addClasse(2, QStringLiteral("2A"), 2, 1);
    TMetaClasses classes(dataModule());
    const QStringList columns{
        QStringLiteral("CLASSE_CODE"), QStringLiteral("NIVEAU"), QStringLiteral("TYPE_ENSEIGNEMENT")};

    // Add takes both the new class and the changed one, and Delete marks 2A; a single Save must
    // write all three changes.
    auto* added = new TMetaClasse;
    added->CLASSE_CODE = QStringLiteral("7P");
    added->NIVEAU = 7;
    added->TYPE_ENSEIGNEMENT = 3;
    classes.Add(added);
    TMetaClasse* changed = classes.FindByCode(QStringLiteral("1A"));
    changed->CLASSE_CODE = QStringLiteral("1G");
    changed->NIVEAU = 2;
    changed->TYPE_ENSEIGNEMENT = 2;
    classes.Add(changed);
    classes.Delete(classes.FindByCode(QStringLiteral("2A")));
    ASSERT_NO_THROW(classes.Save());

    // The new row is looked up by the id Save gave it and compared as one list of its three
    // columns.
    EXPECT_EQ(stored(QStringLiteral("METACLASSE"), QStringLiteral("METACLASSE_ID"), added->Id, columns),
        (QVariantList{QStringLiteral("7P"), 7, 3}));
    const QVariantList changedRow
        = stored(QStringLiteral("METACLASSE"), QStringLiteral("METACLASSE_ID"), 1, columns);
    ASSERT_EQ(changedRow.size(), 3);
    EXPECT_EQ(changedRow[0].toString(), QStringLiteral("1G"));
    EXPECT_EQ(changedRow[1].toInt(), 2);
    EXPECT_EQ(changedRow[2].toInt(), 2);
    // After Save the deleted class's row is gone from the table.
    EXPECT_TRUE(stored(QStringLiteral("METACLASSE"), QStringLiteral("METACLASSE_ID"), 2, columns).isEmpty());
}

TEST_P(ReferenceListsTest, GridsByClassThenCodeAndTheirLookups)
{
    addGrille(1, QStringLiteral("2A"), QStringLiteral("G1"));
    addGrille(2, QStringLiteral("1A"), QStringLiteral("SC"));
    addGrille(3, QStringLiteral("1A"), QStringLiteral("LA"));
    addGrille(4, QStringLiteral("1B"), QStringLiteral("LA"));
    addClasse(1, QStringLiteral("3C"));  // a class without grids

    TGrilles grilles(dataModule());
    // Grids load by class code, then grid code: 1A LA (3), 1A SC (2), 1B LA (4), 2A G1 (1).
    EXPECT_EQ(Ids(grilles), (QList<int>{3, 2, 4, 1}));
    EXPECT_EQ(grilles.GetItem(0)->DESCRIPTION, QStringLiteral("1A LA"));

    // FillGridsOfClass lists the grid codes of one class in that order; a class with no grids, or
    // a code differing only in case, leaves the stale list empty.
    const struct {
        QString classe;
        QStringList expected;
    } fills[] = {
        {QStringLiteral("1A"), {QStringLiteral("LA"), QStringLiteral("SC")}},
        {QStringLiteral("2A"), {QStringLiteral("G1")}},
        {QStringLiteral("3C"), {}},  // the list is emptied
        {QStringLiteral("1a"), {}},
    };
    for (const auto& c : fills) {
        TItemList list = Stale();
        grilles.FillGridsOfClass(list, c.classe);
        EXPECT_EQ(Texts(list), c.expected) << c.classe.toStdString();
        for (const TListEntry& entry : list) {
            ASSERT_NE(entry.Object, nullptr);
            EXPECT_EQ(static_cast<TGrille*>(entry.Object)->CLASSE_CODE, c.classe);
        }
    }

    // Find needs both codes to match exactly; a grid code that exists under another class, such as
    // SC asked under 2A, is not found.
    const struct {
        QString classe, grille;
        int expectedId;  // -1: none
    } finds[] = {
        {QStringLiteral("1A"), QStringLiteral("LA"), 3},
        {QStringLiteral("1B"), QStringLiteral("LA"), 4},
        {QStringLiteral("1A"), QStringLiteral("la"), -1},
        {QStringLiteral("1a"), QStringLiteral("LA"), -1},
        {QStringLiteral("2A"), QStringLiteral("SC"), -1},
    };
    for (const auto& c : finds) {
        const TGrille* found = grilles.Find(c.classe, c.grille);
        EXPECT_EQ(found ? found->Id : -1, c.expectedId) << (c.classe + u'/' + c.grille).toStdString();
    }
}

TEST_P(ReferenceListsTest, GridsSaveTheirThreeColumns)
{
    addGrille(1, QStringLiteral("1A"), QStringLiteral("LA"));
    TGrilles grilles(dataModule());
    const QStringList columns{
        QStringLiteral("CLASSE_CODE"), QStringLiteral("GRILLE_CODE"), QStringLiteral("DESCRIPTION")};

    auto* added = new TGrille;
    added->CLASSE_CODE = QStringLiteral("1B");
    added->GRILLE_CODE = QStringLiteral("SC");
    added->DESCRIPTION = QStringLiteral("Sciences");
    grilles.Add(added);
    TGrille* changed = grilles.Find(QStringLiteral("1A"), QStringLiteral("LA"));
    changed->GRILLE_CODE = QStringLiteral("GR");
    changed->DESCRIPTION = QStringLiteral("Grec");
    grilles.Add(changed);
    ASSERT_NO_THROW(grilles.Save());

    EXPECT_EQ(stored(QStringLiteral("GRILLE"), QStringLiteral("GRILLE_ID"), added->Id, columns),
        (QVariantList{QStringLiteral("1B"), QStringLiteral("SC"), QStringLiteral("Sciences")}));
    EXPECT_EQ(stored(QStringLiteral("GRILLE"), QStringLiteral("GRILLE_ID"), 1, columns),
        (QVariantList{QStringLiteral("1A"), QStringLiteral("GR"), QStringLiteral("Grec")}));

    // A second Save on the same collection, after Delete, removes row 1.
    grilles.Delete(changed);
    ASSERT_NO_THROW(grilles.Save());
    EXPECT_TRUE(stored(QStringLiteral("GRILLE"), QStringLiteral("GRILLE_ID"), 1, columns).isEmpty());
}

// --- coded lists ------------------------------------------------------------------

TEST_P(ReferenceListsTest, CodedListsInKeyOrderAndTheirLookups)
{
    addTypeItem(12, 6, 2, QStringLiteral("Mme"), QStringLiteral("Madame"));
    addTypeItem(3, 1, 2, QStringLiteral("F"), QStringLiteral("Féminin"));
    addTypeItem(11, 6, 1, QStringLiteral("M."), QStringLiteral("Monsieur"));
    addTypeItem(2, 1, 1, QStringLiteral("M"), QStringLiteral("Masculin"));
    addTypeItem(20, 6, 1, QStringLiteral("M"), QStringLiteral("Maître"));  // a second entry numbered 1
    addTypeItem(30, 7, 0, QString(), QString());

    TTypesLibrarie types(dataModule());
    // Coded items load in key order, whatever their family or insertion order.
    EXPECT_EQ(Ids(types), (QList<int>{2, 3, 11, 12, 20, 30}));

    // By-code lookups need family and code to match exactly; a miss gives an empty label and order
    // 0.
    const struct {
        int famille;
        QString code;
        QString label;
        int order;
    } byCode[] = {
        {1, QStringLiteral("F"), QStringLiteral("Féminin"), 2},
        {1, QStringLiteral("M"), QStringLiteral("Masculin"), 1},
        {6, QStringLiteral("M"), QStringLiteral("Maître"), 1},  // same code, other family
        {1, QStringLiteral("f"), QString(), 0},                 // exact: case counts
        {2, QStringLiteral("F"), QString(), 0},
        {6, QStringLiteral("Mlle"), QString(), 0},
    };
    for (const auto& c : byCode) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(types.LabelOfCode(c.famille, c.code), c.label);
        EXPECT_EQ(types.OrderOfCode(c.famille, c.code), c.order);
    }

    // By-number lookups within a family: in family 6, ids 11 and 20 both carry 1 and the answers
    // come from 11; an unused number or family gives empty strings.
    const struct {
        int famille, order;
        QString label, code;
    } byOrder[] = {
        {6, 1, QStringLiteral("Monsieur"), QStringLiteral("M.")},  // the first in key order
        {6, 2, QStringLiteral("Madame"), QStringLiteral("Mme")},
        {1, 2, QStringLiteral("Féminin"), QStringLiteral("F")},
        {1, 3, QString(), QString()},
        {9, 1, QString(), QString()},
    };
    for (const auto& c : byOrder) {
        SCOPED_TRACE(c.order);
        EXPECT_EQ(types.LabelOfOrder(c.famille, c.order), c.label);
        EXPECT_EQ(types.CodeOfOrder(c.famille, c.order), c.code);
    }

    TItemList list = Stale();
    // FillFamily lists one family's labels in key order, ids 11, 12, 20; entry 1 is id 12, which
    // is item 3 of the whole collection (ids 2, 3, 11, 12, ...).
    types.FillFamily(6, list);
    EXPECT_EQ(Texts(list),
        (QStringList{QStringLiteral("Monsieur"), QStringLiteral("Madame"), QStringLiteral("Maître")}));
    EXPECT_EQ(list[1].Object, types.GetItem(3));
    // An entry with an empty label still yields one entry, and a family with no entries clears the
    // list.
    types.FillFamily(7, list);
    EXPECT_EQ(Texts(list), (QStringList{QString()}));
    types.FillFamily(4, list);
    EXPECT_TRUE(list.isEmpty());
}

TEST_P(ReferenceListsTest, CodedListsSaveFamilyCodeAndLabelButNotTheNumber)
{
    addTypeItem(1, 1, 1, QStringLiteral("M"), QStringLiteral("Masculin"));
    TTypesLibrarie types(dataModule());
    const QStringList columns{QStringLiteral("FAMILLE"), QStringLiteral("ORD_TYPE"), QStringLiteral("CODE"),
        QStringLiteral("LIBELLE")};

    // Changes all four fields of the loaded item, including ORD_TYPE, whose new value must not
    // reach the table.
    TTypeItem* changed = types.GetItem(0);
    changed->FAMILLE = 2;
    changed->ORD_TYPE = 9;
    changed->CODE = QStringLiteral("G");
    changed->LIBELLE = QStringLiteral("Garçon");
    types.AddOrTouch(changed);
    auto* added = new TTypeItem;
    added->FAMILLE = 3;
    added->ORD_TYPE = 4;
    added->CODE = QStringLiteral("NL");
    added->LIBELLE = QStringLiteral("Néerlandais");
    types.AddOrTouch(added);
    // The rows are read back through raw SQL, so the checks see what Save wrote rather than the
    // values held in memory.
    ASSERT_NO_THROW(types.Save());

    const QVariantList changedRow
        = stored(QStringLiteral("TYPE_LIBRAIRIE"), QStringLiteral("TYPE_LIBRAIRIE_ID"), 1, columns);
    ASSERT_EQ(changedRow.size(), 4);
    EXPECT_EQ(changedRow[0].toInt(), 2);
    EXPECT_EQ(changedRow[1].toInt(), 1) << "the number stays as stored";
    EXPECT_EQ(changedRow[2].toString(), QStringLiteral("G"));
    EXPECT_EQ(changedRow[3].toString(), QStringLiteral("Garçon"));
    const QVariantList addedRow
        = stored(QStringLiteral("TYPE_LIBRAIRIE"), QStringLiteral("TYPE_LIBRAIRIE_ID"), added->Id, columns);
    ASSERT_EQ(addedRow.size(), 4);
    EXPECT_EQ(addedRow[0].toInt(), 3);
    EXPECT_TRUE(addedRow[1].isNull()) << "a new entry gets no number";
    EXPECT_EQ(addedRow[2].toString(), QStringLiteral("NL"));
    EXPECT_EQ(addedRow[3].toString(), QStringLiteral("Néerlandais"));
}

// --- kinds of sanction ----------------------------------------------------------

TEST_P(ReferenceListsTest, SanctionKindsInTableOrderAndFamilyOfLabel)
{
    // Inserted as ids 3, 1, 2, 4, 5; the expected load order below follows ids 1 to 5, not the
    // insertion order.
    addSanction(3, QStringLiteral("Renvoi 1 Jour"), QStringLiteral("Renvoi"));
    addSanction(1, QStringLiteral("Retenue 1H"), QStringLiteral("Retenue"));
    addSanction(2, QStringLiteral("Punition écrite"), QStringLiteral("Punition"));
    addSanction(4, QStringLiteral("RETENUE 1H"), QStringLiteral("Autre"));
    addSanction(5, QStringLiteral("Exclusion"), QString());

    TTypeSanctions kinds(dataModule());
    ASSERT_EQ(kinds.Total(), 5);
    const QStringList expectedOrder{QStringLiteral("Retenue 1H"), QStringLiteral("Punition écrite"),
        QStringLiteral("Renvoi 1 Jour"), QStringLiteral("RETENUE 1H"), QStringLiteral("Exclusion")};
    for (int i = 0; i < kinds.Total(); ++i) {
        EXPECT_EQ(kinds.GetItem(i)->LIBELLE, expectedOrder[i]);
        EXPECT_EQ(kinds.GetItem(i)->Id, -1) << "the id is not read";
    }

    // FamilyOfLabel ignores surrounding spaces and the case of unaccented letters, so " retenue 1h
    // " matches both Retenue 1H and RETENUE 1H. A label with an empty family, a family name used
    // as a label and an empty label all give an empty string.
    const struct {
        QString label, expected;
    } cases[] = {
        {QStringLiteral(" retenue 1h "), QStringLiteral("Retenue")},  // the first of the two
        {QStringLiteral("Renvoi 1 Jour"), QStringLiteral("Renvoi")},
        {QStringLiteral("PUNITION éCRITE"), QStringLiteral("Punition")},
        {QStringLiteral("PUNITION ÉCRITE"), QString()},  // accented letters compare as stored
        {QStringLiteral("Exclusion"), QString()},
        {QStringLiteral("Retenue"), QString()},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kinds.FamilyOfLabel(c.label), c.expected) << c.label.toStdString();
}

TEST_P(ReferenceListsTest, MissingTableRaisesOnOpening)
{
    exec(QStringLiteral("DROP TABLE TYPE_SANCTION"));
    // The constructor loads the rows itself, so a dropped table makes construction throw
    // EDistributor.
    EXPECT_THROW(TTypeSanctions kinds(dataModule()), EDistributor);
}

// --- read-only lists and the shared globals ---------------------------------------

TEST_P(ReferenceListsTest, ReadOnlyListsRefuseToSaveAChange)
{
    addPays(1, QStringLiteral("BE"), QStringLiteral("Belgique"));
    addLocalite(1, QStringLiteral("4000"), QStringLiteral("Liège"));
    addSanction(1, QStringLiteral("Retenue 1H"), QStringLiteral("Retenue"));

    // Each case changes the first item of a read-only list, touches it and saves, which must throw
    // EDistributor; each table holds one row, so the check query reads exactly that row.
    const struct {
        const char* name;
        std::function<void()> changeAndSave;
        QString check;  // the stored text that must stay
    } cases[] = {
        {"pays",
            [this] {
                TAllPays list(dataModule());
                list.GetItem(0)->NOM = QStringLiteral("Changé");
                list.AddOrTouch(list.GetItem(0));
                list.Save();
            },
            QStringLiteral("SELECT NOM FROM PAYS")},
        {"localites",
            [this] {
                TLocalites list(dataModule());
                list.GetItem(0)->NOM = QStringLiteral("Changé");
                list.AddOrTouch(list.GetItem(0));
                list.Save();
            },
            QStringLiteral("SELECT NOM FROM LOCALITE")},
        {"sanctions",
            [this] {
                TTypeSanctions list(dataModule());
                list.GetItem(0)->LIBELLE = QStringLiteral("Changé");
                list.AddOrTouch(list.GetItem(0));
                list.Save();
            },
            QStringLiteral("SELECT LIBELLE FROM TYPE_SANCTION")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Any throw of EDistributor from the lambda passes, but the row must still hold its old
        // text afterwards.
        EXPECT_THROW(c.changeAndSave(), EDistributor);
        QSqlQuery q(dataModule().Database());
        ASSERT_TRUE(q.exec(c.check));
        ASSERT_TRUE(q.next());
        EXPECT_NE(q.value(0).toString(), QStringLiteral("Changé"));
    }
}

// Reset at the start of FreeGlobalsDeletesTheSharedLists and incremented once per Counted
// destructor.
int g_destroyed = 0;

// Counts its destruction, to see that the globals free what they own.
template <typename Collection> class Counted : public Collection {
public:
    using Collection::Collection;
    // override compiles only because the collection's destructor is virtual, so deleting through a
    // base pointer reaches this count.
    ~Counted() override { ++g_destroyed; }
};

TEST_P(ReferenceListsTest, FreeGlobalsDeletesTheSharedLists)
{
    g_destroyed = 0;
    // Six lists are installed in GlobalParams; FreeGlobals must delete each one and null its
    // pointer.
    GlobalParams.Pays = new Counted<TAllPays>(dataModule());
    GlobalParams.MetaClasses = new Counted<TMetaClasses>(dataModule());
    GlobalParams.Grilles = new Counted<TGrilles>(dataModule());
    GlobalParams.TypesLibrarie = new Counted<TTypesLibrarie>(dataModule());
    GlobalParams.ModeleJustificatifs = new Counted<TModeleJustificatifs>(dataModule());
    GlobalParams.TypeSanctions = new Counted<TTypeSanctions>(dataModule());
    FreeGlobals();
    // Exactly six destructions: each list is deleted once.
    EXPECT_EQ(g_destroyed, 6);
    EXPECT_EQ(GlobalParams.Pays, nullptr);
    EXPECT_EQ(GlobalParams.TypeSanctions, nullptr);
    FreeGlobals();  // nothing left to free twice
    EXPECT_EQ(g_destroyed, 6);
}

// Instantiates the value-parameterized suite; gtest runs a TEST_P body only for suites that are
// instantiated.
ORVO_INSTANTIATE_BACKENDS(ReferenceListsTest);

}  // namespace

}  // namespace ReferenceListsTestFile
