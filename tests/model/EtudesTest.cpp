/*
 * Tests the study-record model on each backend: TEtudesSingle holds one record of a pupil,
 * TEtudesAll every record of a pupil, TMetaEtudes the whole ETUDES table, and TEtudeColumns maps
 * the column names of a row to positions and reads a TEtude from a value list. The fixture builds
 * the school schema and data and adds teacher 7, and saveNew writes one record for David through a
 * single collection. The tests check the id a save hands out, that every column reads back as
 * written, and that dates of zero or below, teacher ids -1 and 0, and blank texts are stored as
 * NULL. They also check that an older column set still reads, while a set that lacks a common
 * column throws EDatabaseError.
 */
#include "model/Etudes.h"
#include "SchoolFixture.h"
#include "TestDatabase.h"
#include "core/Exceptions.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace EtudesTestFile {

namespace {

using namespace SchoolFixture;
using namespace Qt::StringLiterals;

class EtudesTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // Leaves before the schema steps when the base setup skipped the test or failed fatally,
        // so nothing is built after a skip.
        if (IsSkipped() || HasFatalFailure())
            return;
        createSchoolSchema();
        Build(db());
        // Gives the PROFID = 7 of the round-trip test a teacher row to refer to.
        Exec(db(),
            QStringLiteral("INSERT INTO PROFESSEUR (PROFESSEUR_ID, NOM, PRENOM) VALUES (7, 'PROF', 'Paul')"));
    }

    QSqlDatabase db() { return dataModule().Database(); }

    // Saves a new record of David shaped by `fill` and answers its id.
    int saveNew(const std::function<void(TEtude&)>& fill)
    {
        // Id 0 opens an empty collection for David (the first test sees Total() == 0), so the save
        // below inserts a new row.
        TEtudesSingle etudes(dataModule(), 0, David);
        auto* etude = new TEtude;
        // The year is set before `fill`, so each case writes a record with a year unless the case
        // overrides it.
        etude->ANNEE = Year2;
        fill(*etude);
        etudes.Add(etude);
        etudes.Save();
        // Read while `etudes` still lives: Save has written the stored id into the object handed
        // to the collection.
        return etude->Id;
    }
};

TEST_P(EtudesTest, NewRecordTakesCounterIdAndTheSingleCollectionFollowsIt)
{
    TEtudesSingle etudes(dataModule(), 0, David);
    EXPECT_EQ(etudes.Total(), 0);
    auto* etude = new TEtude;
    // A new record starts with no teacher, -1.
    EXPECT_EQ(etude->PROFID, -1);
    etude->ANNEE = Year2;
    etude->CLASSE_CODE = QStringLiteral("2A");
    // Add answers the same pointer and stamps the collection's pupil onto the record, as the next
    // check shows.
    EXPECT_EQ(etudes.Add(etude), etude);
    EXPECT_EQ(etude->ELEVE_ID, David);
    etudes.Save();
    // The first id the fixture's counter hands out is 101; EtudeId() then answers that same id.
    EXPECT_EQ(etude->Id, 101);
    EXPECT_EQ(etudes.EtudeId(), 101);
    EXPECT_EQ(
        Scalar(db(), QStringLiteral("SELECT ELEVE_ID FROM ETUDES WHERE ETUDE_ID = 101")).toInt(), David);
}

TEST_P(EtudesTest, EveryColumnRoundTrips)
{
    const TDateTime libre = EncodeDate(2013, 2, 4) + EncodeTime(10, 30);
    const int id = saveNew([&](TEtude& e) {
        e.CLASSE_CODE = QStringLiteral("2A");
        e.GRILLE_CODE = QStringLiteral("LAT");
        e.DATE_INSCRIPTION = EncodeDate(2012, 9, 3);
        e.SOUS_CLASSE = QStringLiteral("b");
        e.IMPLANTATION = QStringLiteral("A");
        e.CODE_RELIGION = QStringLiteral("K");
        e.CODE_LANGUE = QStringLiteral("NL");
        e.CODE_LANGUE_2 = QStringLiteral("EN");
        e.CODE_LANGUE_3 = QStringLiteral("DE");
        e.CODE_INTEXT = QStringLiteral("I");
        e.ANCIENNE_ECOLE = QStringLiteral("Athénée");
        e.DATE_SORTIE = EncodeDate(2013, 6, 30);
        e.DATE_LIBRE = libre;
        e.TYPE_LIBRE = QStringLiteral("T");
        e.RESULTAT_SESSION1 = 3;
        e.RESULTAT_SESSION2 = 2;
        e.MENTION_BULLETIN = QStringLiteral("mention");
        e.DISPENSE_CG = QStringLiteral("D");
        e.TYPE_RESULTAT = 4;
        e.RESTRICTIONS = QStringLiteral("sauf");
        e.CONSEIL = QStringLiteral("conseil");
        e.PROFID = 7;
        e.RESTRICTION_FORME = QStringLiteral("forme");
        e.RESTRICTION_SECTION = QStringLiteral("section");
        e.RESTRICTION_SUBDIVIS = QStringLiteral("subdiv");
        e.LANGUE_GEOGRAPHIE = QStringLiteral("DE");
        e.LANGUE_HISTOIRE = QStringLiteral("FR");
        e.SECTION_LANGUE = QStringLiteral("BI");
    });

    TEtudesSingle loaded(dataModule(), id, David);
    ASSERT_EQ(loaded.Total(), 1);
    const TEtude* e = loaded.GetItem(0);
    EXPECT_EQ(e->Id, id);
    EXPECT_EQ(e->ELEVE_ID, David);
    EXPECT_EQ(e->ANNEE, Year2);
    EXPECT_EQ(e->CLASSE_CODE, QStringLiteral("2A"));
    EXPECT_EQ(e->GRILLE_CODE, QStringLiteral("LAT"));
    EXPECT_EQ(e->DATE_INSCRIPTION, EncodeDate(2012, 9, 3));
    EXPECT_EQ(e->SOUS_CLASSE, QStringLiteral("b"));
    EXPECT_EQ(e->IMPLANTATION, QStringLiteral("A"));
    EXPECT_EQ(e->CODE_RELIGION, QStringLiteral("K"));
    EXPECT_EQ(e->CODE_LANGUE, QStringLiteral("NL"));
    EXPECT_EQ(e->CODE_LANGUE_2, QStringLiteral("EN"));
    EXPECT_EQ(e->CODE_LANGUE_3, QStringLiteral("DE"));
    EXPECT_EQ(e->CODE_INTEXT, QStringLiteral("I"));
    EXPECT_EQ(e->ANCIENNE_ECOLE, QStringLiteral("Athénée"));
    EXPECT_EQ(e->DATE_SORTIE, EncodeDate(2013, 6, 30));
    EXPECT_DOUBLE_EQ(e->DATE_LIBRE, libre);  // dates keep their time
    EXPECT_EQ(e->TYPE_LIBRE, QStringLiteral("T"));
    EXPECT_EQ(e->RESULTAT_SESSION1, 3);
    EXPECT_EQ(e->RESULTAT_SESSION2, 2);
    EXPECT_EQ(e->MENTION_BULLETIN, QStringLiteral("mention"));
    EXPECT_EQ(e->DISPENSE_CG, QStringLiteral("D"));
    EXPECT_EQ(e->TYPE_RESULTAT, 4);
    EXPECT_EQ(e->RESTRICTIONS, QStringLiteral("sauf"));
    EXPECT_EQ(e->CONSEIL, QStringLiteral("conseil"));
    EXPECT_EQ(e->PROFID, 7);
    EXPECT_EQ(e->RESTRICTION_FORME, QStringLiteral("forme"));
    EXPECT_EQ(e->RESTRICTION_SECTION, QStringLiteral("section"));
    EXPECT_EQ(e->RESTRICTION_SUBDIVIS, QStringLiteral("subdiv"));
    EXPECT_EQ(e->LANGUE_GEOGRAPHIE, QStringLiteral("DE"));
    EXPECT_EQ(e->LANGUE_HISTOIRE, QStringLiteral("FR"));
    EXPECT_EQ(e->SECTION_LANGUE, QStringLiteral("BI"));
}

TEST_P(EtudesTest, NoDateNoTeacherAndBlankTextsAreWrittenAsNull)
{
    struct Case {
        const char* name;
        QString column;
        std::function<void(TEtude&)> fill;
    };
    // Each case saves a fresh record that differs only in the one field, then reads the raw column
    // back by the new id.
    const std::vector<Case> cases = {
        {"exit date 0", QStringLiteral("DATE_SORTIE"), [](TEtude& e) { e.DATE_SORTIE = 0; }},
        {"negative exit date", QStringLiteral("DATE_SORTIE"), [](TEtude& e) { e.DATE_SORTIE = -3; }},
        {"enrolment date 0", QStringLiteral("DATE_INSCRIPTION"), [](TEtude& e) { e.DATE_INSCRIPTION = 0; }},
        {"no teacher (-1)", QStringLiteral("PROFID"), [](TEtude& e) { e.PROFID = -1; }},
        {"teacher 0", QStringLiteral("PROFID"), [](TEtude& e) { e.PROFID = 0; }},
        {"blank class", QStringLiteral("CLASSE_CODE"),
            [](TEtude& e) { e.CLASSE_CODE = QStringLiteral("   "); }},
        {"empty restrictions", QStringLiteral("RESTRICTIONS"), [](TEtude& e) { e.RESTRICTIONS.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = saveNew(c.fill);
        const QVariant stored
            = Scalar(db(), QStringLiteral("SELECT %1 FROM ETUDES WHERE ETUDE_ID = ?").arg(c.column), {id});
        // On failure the message shows what was stored in place of NULL.
        EXPECT_TRUE(stored.isNull()) << stored.toString().toStdString();
    }
}

TEST_P(EtudesTest, PupilAndDatabaseCollectionsSelectTheirRows)
{
    TEtudesAll bob(dataModule(), Bob);
    QList<int> ids;
    for (int i = 0; i < bob.Total(); ++i)
        ids.append(bob.GetItem(i)->Id);
    // Bob's records come back in this order of ids.
    EXPECT_EQ(ids, (QList<int>{Bob2011, Bob2012A, Bob2012B}));

    TMetaEtudes all(dataModule());
    EXPECT_EQ(all.Total(), 8);

    // A change and a deletion through the pupil's collection.
    bob.GetItem(0)->CONSEIL = QStringLiteral("revu");
    // Adding an item that is already listed marks it changed rather than adding it again: the
    // count below drops from 8 to 7 by the one deletion alone, so no second row was inserted.
    bob.Add(bob.GetItem(0));
    bob.Delete(bob.GetItem(1));
    bob.Save();
    EXPECT_EQ(
        Scalar(db(), QStringLiteral("SELECT CONSEIL FROM ETUDES WHERE ETUDE_ID = ?"), {Bob2011}).toString(),
        QStringLiteral("revu"));
    EXPECT_FALSE(
        Scalar(db(), QStringLiteral("SELECT ETUDE_ID FROM ETUDES WHERE ETUDE_ID = ?"), {Bob2012A}).isValid());
    // 8 rows before, 1 deleted, 7 left.
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM ETUDES")).toInt(), 7);
}

ORVO_INSTANTIATE_BACKENDS(EtudesTest);

// The columns of a study row as an older schema has them: without the
// three language columns.
QStringList OlderEtudeColumns()
{
    return {u"ETUDE_ID"_s, u"ELEVE_ID"_s, u"CLASSE_CODE"_s, u"GRILLE_CODE"_s, u"DATE_INSCRIPTION"_s,
        u"ANNEE"_s, u"SOUS_CLASSE"_s, u"IMPLANTATION"_s, u"CODE_RELIGION"_s, u"CODE_LANGUE"_s,
        u"CODE_LANGUE_2"_s, u"CODE_LANGUE_3"_s, u"CODE_INTEXT"_s, u"ANCIENNE_ECOLE"_s, u"DATE_SORTIE"_s,
        u"DATE_LIBRE"_s, u"TYPE_LIBRE"_s, u"RESULTAT_SESSION1"_s, u"RESULTAT_SESSION2"_s,
        u"MENTION_BULLETIN"_s, u"DISPENSE_CG"_s, u"TYPE_RESULTAT"_s, u"RESTRICTIONS"_s, u"CONSEIL"_s,
        u"PROFID"_s, u"RESTRICTION_FORME"_s, u"RESTRICTION_SECTION"_s, u"RESTRICTION_SUBDIVIS"_s};
}

TEST(EtudeColumns, AnOlderSchemaReadsWithoutTheLanguageColumns)
{
    const QStringList columns = OlderEtudeColumns();
    // Positions are found by name, so the list may come in any order.
    const TEtudeColumns positions(columns);
    QVariantList values(columns.size());
    values[positions.ETUDE_ID] = qlonglong(12);
    values[positions.ELEVE_ID] = qlonglong(3);
    values[positions.CLASSE_CODE] = u"1A"_s;
    // The exit date is read from its ISO text form.
    values[positions.DATE_SORTIE] = u"2012-06-30T00:00:00.000"_s;
    // A typed null teacher id reads as -1, while the enrolment date, left as an invalid QVariant,
    // reads as 0.
    values[positions.PROFID] = QVariant(QMetaType(QMetaType::LongLong));
    const std::unique_ptr<TEtude> etude(positions.Read(values));
    EXPECT_EQ(etude->Id, 12);
    EXPECT_EQ(etude->ELEVE_ID, 3);
    EXPECT_EQ(etude->CLASSE_CODE, u"1A"_s);
    EXPECT_EQ(etude->DATE_SORTIE, EncodeDate(2012, 6, 30));
    EXPECT_EQ(etude->DATE_INSCRIPTION, 0);
    EXPECT_EQ(etude->PROFID, -1);
    // The language columns that the older schema lacks leave their texts empty.
    EXPECT_TRUE(etude->LANGUE_GEOGRAPHIE.isEmpty());
}

TEST(EtudeColumns, ARowWithoutACommonColumnIsRefused)
{
    QStringList columns = OlderEtudeColumns();
    columns.removeOne(u"CONSEIL"_s);
    // CONSEIL is a column every schema has, so a column set without it is refused at construction.
    EXPECT_THROW(TEtudeColumns{columns}, EDatabaseError);
}

}  // namespace

}  // namespace EtudesTestFile
