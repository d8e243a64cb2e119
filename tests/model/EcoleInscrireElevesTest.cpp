// Pupils sent together into a class of the next year: each once, in the
// list's order, in one transaction whose statements do not grow with the
// pupils.
#include "SchoolFixture.h"
#include "StatementCounter.h"
#include "TestDatabase.h"
#include "core/DataModule.h"
#include "core/Exceptions.h"
#include "core/GlobalParams.h"
#include "core/MultiRowInsert.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Etudes.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace EcoleInscrireElevesTestFile {

using namespace Qt::StringLiterals;
using namespace SchoolFixture;

namespace {

constexpr int Year3 = 2013;
// Thirty more pupils of 2012 in 2C, beside the fixture's.
constexpr int FirstExtra = 40;
constexpr int Extras = 30;

// Builds the fixture school and adds Extras pupils, ids FirstExtra to FirstExtra + Extras - 1,
// each with an open record in 2C of Year2. It then makes Year2 the current year of GlobalParams;
// TearDown restores the saved copy.
class EcoleInscrireElevesTest : public SchoolDatabaseTest {
protected:
    void SetUp() override
    {
        SchoolDatabaseTest::SetUp();
        // Nothing is built when the backend is skipped or the base set-up failed, so Build never
        // runs without a database.
        if (IsSkipped() || HasFatalFailure())
            return;
        Build(db());
        // Each extra pupil takes the same number for his pupil id and his record id. For example,
        // i = 0 gives pupil 40 and record 40. The birth day cycles through 1 to 28, so i = 28
        // falls on day 1 again.
        for (int i = 0; i < Extras; ++i) {
            const int id = FirstExtra + i;
            // The first name is padded to two digits, so i = 5 gives "Élève 05" and the names sort
            // in the order of the ids.
            InsertEleve(db(), id, u"EXTRA"_s, u"Élève %1"_s.arg(i, 2, 10, QLatin1Char('0')), u"W"_s,
                EncodeDate(2000, 1, 1 + i % 28));
            EtudeRow record;
            record.id = id;
            record.eleveId = id;
            record.annee = Year2;
            record.classe = u"2C"_s;
            record.grille = u"GEN"_s;
            record.inscription = EncodeDate(2012, 9, 1);
            record.religion = u"M"_s;
            InsertEtude(db(), record);
        }
        // The parameters are saved before the year is changed, so TearDown can give the next test
        // the values it had.
        m_savedParams = GlobalParams;
        GlobalParams.AnneeScolaire = Year2;
    }

    void TearDown() override
    {
        GlobalParams = m_savedParams;
        SchoolDatabaseTest::TearDown();
    }

    QSqlDatabase db() { return dataModule().Database(); }

    // Counts the ETUDES rows of one year. The tests use it to check how many records a send wrote
    // or left behind.
    int records(int annee)
    {
        return Scalar(db(), u"SELECT COUNT(*) FROM ETUDES WHERE ANNEE = ?"_s, {annee}).toInt();
    }

    TORVOGlobalParams m_savedParams;
};

TEST_P(EcoleInscrireElevesTest, TheStatementsOfASendDoNotGrowWithThePupils)
{
    // The map is keyed by the number of pupils sent. The second send of one pupil overwrites the
    // first, so the 30-pupil send is compared with a send that did not have to learn the columns.
    QMap<int, QStringList> statements;
    // The first send of a connection also learns the columns of the table,
    // once: the comparison takes the second.
    for (const int sent : {1, 1, Extras}) {
        // Fresh schools on each pass, so no pupil of a previous pass is already placed in Year3.
        TEcole from(dataModule(), Year2);
        TEcole to(dataModule(), Year3);
        QList<TEleve*> pupils;
        for (int i = 0; i < sent; ++i) {
            TEleve* eleve = from.FindEleve(FirstExtra + i);
            ASSERT_NE(eleve, nullptr);
            // The passage's tree has read the records already.
            EXPECT_FALSE(eleve->IsSorti());
            pupils.append(eleve);
        }
        // Statements are recorded on every connection that StatementCounter::ConnectionsOf returns
        // for the data module, so work done on a side connection is counted too.
        StatementCounter counter(StatementCounter::ConnectionsOf(dataModule(), u"ADRESSE"_s));
        // The last argument is written to SOUS_CLASSE, as the "x" of the ordering test shows. It
        // is empty here.
        const QList<TEleve*> placed = to.InscrireEleves(pupils, u"3C"_s, u"GEN"_s, {});
        statements.insert(sent, counter.texts());
        EXPECT_EQ(placed.size(), sent);
        EXPECT_FALSE(placed.contains(nullptr));
        EXPECT_EQ(records(Year3), sent);
        EXPECT_EQ(counter.statementsWith(u"COUNTERS"_s), 1) << "the keys in one block";
        EXPECT_EQ(counter.statementsWith(u"INSERT INTO ETUDES"_s), 1) << "the records together";
        // Removes the sent records so the next pass starts from none, and records(Year3) equals
        // the number sent.
        Exec(db(), u"DELETE FROM ETUDES WHERE ANNEE = ?"_s, {Year3});
    }
    // The statement lists of a one-pupil send and a 30-pupil send must be the same length. On
    // failure the message prints the longer send's statements.
    EXPECT_EQ(statements.value(Extras).size(), statements.value(1).size())
        << statements.value(Extras).join(u"\n"_s).toStdString();
}

TEST_P(EcoleInscrireElevesTest, EachPupilJoinsOnceInTheListsOrderUnlessAlreadyPlaced)
{
    Exec(db(),
        u"UPDATE ETUDES SET CODE_LANGUE = ?, LANGUE_HISTOIRE = ?, SECTION_LANGUE = ? WHERE ETUDE_ID = ?"_s,
        {u"N"_s, u"DE"_s, u"BI"_s, int(Alice2012)});
    // Bob is in a class of 2013 already when the school is read; Emma is
    // placed on another workstation after.
    Exec(db(), u"INSERT INTO ETUDES (ETUDE_ID, ELEVE_ID, ANNEE, CLASSE_CODE) VALUES (90, ?, ?, '3A')"_s,
        {int(Bob), Year3});
    // Bob's Year3 row exists before the schools are read. Emma's row 91 is inserted only after, so
    // `to` does not know it and the send itself must find it.
    TEcole from(dataModule(), Year2);
    TEcole to(dataModule(), Year3);
    Exec(db(), u"INSERT INTO ETUDES (ETUDE_ID, ELEVE_ID, ANNEE, CLASSE_CODE) VALUES (91, ?, ?, '3A')"_s,
        {int(Emma), Year3});
    TEleve* alice = from.FindEleve(Alice);
    TEleve* first = from.FindEleve(FirstExtra);
    TEleve* last = from.FindEleve(FirstExtra + Extras - 1);
    // The list holds seven entries, and the result has one entry for each. It is null at 1 (the
    // null entry), 3 (Bob, already in 3A), 4 (Alice a second time) and 5 (Emma, placed meanwhile).
    const QList<TEleve*> placed
        = to.InscrireEleves({last, nullptr, alice, from.FindEleve(Bob), alice, from.FindEleve(Emma), first},
            u"3B"_s, u"LAT"_s, u"x"_s);

    ASSERT_EQ(placed.size(), 7);
    for (const int none : {1, 3, 4, 5})
        EXPECT_EQ(placed.at(none), nullptr) << none;
    // Pairs each expected pupil id with his result, in list order: the last extra, then Alice,
    // then the first extra.
    const QList<std::pair<int, TEleve*>> joined{
        {last->Id, placed.at(0)}, {Alice, placed.at(2)}, {first->Id, placed.at(6)}};
    for (qsizetype k = 0; k < joined.size(); ++k) {
        const auto [id, copy] = joined.at(k);
        ASSERT_NE(copy, nullptr) << id;
        EXPECT_EQ(copy->Id, id);
        EXPECT_EQ(copy->Owner(), &to);
        // Keys follow the list, not the pupil ids. The last extra gets the first key, Alice the
        // next and the first extra the one after, though his pupil id is the lowest of the extras.
        EXPECT_EQ(copy->ETUDE_ID, joined.at(0).second->ETUDE_ID + k) << "keys taken in the list's order";
        EXPECT_EQ(copy->Classe(), to.FindOrAddClasse(u"3B"_s, u"x"_s));
        EXPECT_EQ(copy->Grille(), to.FindGrille(u"3B"_s, u"LAT"_s));
        const TEtude* etude = copy->Etude();
        EXPECT_EQ(etude->Id, copy->ETUDE_ID);
        EXPECT_EQ(etude->ELEVE_ID, id);
        EXPECT_EQ(etude->ANNEE, Year3);
        // The enrolment date is the first of September of the target year.
        EXPECT_EQ(etude->DATE_INSCRIPTION, EncodeDate(2013, 9, 1));
    }
    EXPECT_EQ(to.FindOrAddClasse(u"3B"_s, u"x"_s)->EleveCount(), 3);

    QSqlQuery query(db());
    query.prepare(
        u"SELECT ETUDE_ID, ELEVE_ID, CLASSE_CODE, GRILLE_CODE, SOUS_CLASSE, CODE_RELIGION, CODE_LANGUE, "
        "LANGUE_HISTOIRE, SECTION_LANGUE, DATE_SORTIE FROM ETUDES WHERE ANNEE = ? AND CLASSE_CODE = ? "
        "ORDER BY ETUDE_ID"_s);
    query.addBindValue(Year3);
    query.addBindValue(u"3B"_s);
    ASSERT_TRUE(query.exec());
    QStringList rows;
    while (query.next()) {
        QStringList values;
        // All ten selected columns are joined into one text, with "-" for NULL, so each row
        // compares as one string.
        for (int c = 0; c < 10; ++c)
            values.append(query.value(c).isNull() ? u"-"_s : query.value(c).toString());
        rows.append(values.join(u' '));
    }
    // Alice's row carries religion K and the language codes set on her 2012 record above. The
    // extras' rows carry the religion M of their set-up record, and none of the rows has an exit
    // date.
    EXPECT_EQ(rows,
        (QStringList{u"%1 %2 3B LAT x M - - - -"_s.arg(placed.at(0)->ETUDE_ID).arg(last->Id),
            u"%1 1 3B LAT x K N DE BI -"_s.arg(placed.at(2)->ETUDE_ID),
            u"%1 %2 3B LAT x M - - - -"_s.arg(placed.at(6)->ETUDE_ID).arg(first->Id)}));
    // Emma keeps only the row the other workstation wrote. The send added none beside it.
    EXPECT_EQ(
        Scalar(db(), u"SELECT COUNT(*) FROM ETUDES WHERE ANNEE = ? AND ELEVE_ID = ?"_s, {Year3, int(Emma)}),
        1);
}

TEST_P(EcoleInscrireElevesTest, AWholeYearIsSentInChunksOfBoundValues)
{
    // More pupils than one statement binds, the last of them placed
    // elsewhere meanwhile.
    const int many = 2 * RowsPerInsert(1) + 5;
    // The bulk pupils start at 1000, clear of the fixture and extra ids.
    constexpr int FirstMany = 1000;
    const int lastMany = FirstMany + many - 1;
    // The recursive query numbers the rows from FirstMany to lastMany and inserts one pupil for
    // each number.
    Exec(db(),
        u"WITH RECURSIVE N(I) AS (SELECT CAST(? AS INTEGER) UNION ALL SELECT I + 1 FROM N WHERE I < ?) "
        "INSERT INTO ELEVES (ELEVE_ID, NOM, PRENOM) SELECT I, 'NOMBREUX', 'Élève' FROM N"_s,
        {FirstMany, lastMany});
    // Gives each bulk pupil an open record in 2D of Year2, with ETUDE_ID equal to his pupil id.
    Exec(db(),
        u"WITH RECURSIVE N(I) AS (SELECT CAST(? AS INTEGER) UNION ALL SELECT I + 1 FROM N WHERE I < ?) "
        "INSERT INTO ETUDES (ETUDE_ID, ELEVE_ID, ANNEE, CLASSE_CODE, GRILLE_CODE) "
        "SELECT I, I, ?, '2D', 'GEN' FROM N"_s,
        {FirstMany, lastMany, Year2});
    // The counter moves past the inserted keys. The hand-written row below takes lastMany + 1
    // itself, and the keys handed out afterwards start above it.
    Exec(db(), u"UPDATE COUNTERS SET VALEUR = ? WHERE TABLE_NAME = 'ETUDES'"_s, {lastMany + 1});
    TEcole from(dataModule(), Year2);
    TEcole to(dataModule(), Year3);
    // The last bulk pupil is placed in 3A after the schools are read. Since the list is built from
    // the last pupil down, he is its first entry, and placed.first() must be null.
    Exec(db(), u"INSERT INTO ETUDES (ETUDE_ID, ELEVE_ID, ANNEE, CLASSE_CODE) VALUES (?, ?, ?, '3A')"_s,
        {lastMany + 1, lastMany, Year3});
    QList<TEleve*> pupils;
    // Given from the last: the locks are taken in ELEVE_ID order anyway.
    for (int id = lastMany; id >= FirstMany; --id)
        pupils.append(from.FindEleve(id));
    ASSERT_FALSE(pupils.contains(nullptr));

    StatementCounter counter(db());
    const QList<TEleve*> placed = to.InscrireEleves(pupils, u"3D"_s, u"GEN"_s, {});
    ASSERT_EQ(placed.size(), many);
    EXPECT_EQ(placed.first(), nullptr) << "placed elsewhere";
    EXPECT_EQ(placed.count(nullptr), 1);
    EXPECT_EQ(records(Year3), many);
    EXPECT_EQ(Scalar(db(), u"SELECT COUNT(DISTINCT ELEVE_ID) FROM ETUDES WHERE ANNEE = ?"_s, {Year3}), many);
    // The class holds one pupil fewer than were sent, because the pupil placed elsewhere is
    // skipped.
    EXPECT_EQ(to.FindOrAddClasse(u"3D"_s, {})->EleveCount(), many - 1);
    EXPECT_GT(counter.statementsWith(u"DATE_SORTIE IS NULL"_s), 1)
        << "the pupils' ids in more than one statement";
    EXPECT_GT(counter.statementsWith(u"INSERT INTO ETUDES"_s), 1);
}

TEST_P(EcoleInscrireElevesTest, ASentRecordIsHeldAsStoredAndSavesWithoutASecondRead)
{
    TEcole from(dataModule(), Year2);
    TEcole to(dataModule(), Year3);
    const QList<TEleve*> placed = to.InscrireEleves({from.FindEleve(Alice)}, u"3A"_s, u"GEN"_s, {});
    ASSERT_EQ(placed.size(), 1);
    TEleve* alice = placed.first();
    ASSERT_NE(alice, nullptr);
    // Counting starts after the send, so only the statements of SetLanguesCours are seen.
    StatementCounter counter(db());
    ASSERT_TRUE(alice->SetLanguesCours(u"FR"_s, u"DE"_s, u"DS"_s));
    EXPECT_EQ(counter.statementsWith(u"FROM ETUDES"_s), 0) << "the record as sent is not read again";
    EXPECT_EQ(counter.statementsWith(u"UPDATE ETUDES"_s), 1);
    // The second language given to SetLanguesCours is the value read back from LANGUE_GEOGRAPHIE.
    EXPECT_EQ(Scalar(db(), u"SELECT LANGUE_GEOGRAPHIE FROM ETUDES WHERE ETUDE_ID = ?"_s, {alice->ETUDE_ID}),
        u"DE"_s);
}

TEST_P(EcoleInscrireElevesTest, ASentRecordChangedElsewhereIsNotOverwritten)
{
    TEcole from(dataModule(), Year2);
    TEcole to(dataModule(), Year3);
    const QList<TEleve*> placed = to.InscrireEleves({from.FindEleve(Emma)}, u"3A"_s, u"GEN"_s, {});
    ASSERT_EQ(placed.size(), 1);
    TEleve* emma = placed.first();
    ASSERT_NE(emma, nullptr);
    // Another column of the record is changed behind the object's back. The object's copy no
    // longer matches the row.
    Exec(db(), u"UPDATE ETUDES SET CONSEIL = ? WHERE ETUDE_ID = ?"_s, {u"ailleurs"_s, emma->ETUDE_ID});
    // The update is refused with EConcurrentChange, and the check below shows that the language
    // column was not written.
    EXPECT_THROW(emma->SetLanguesCours(u"FR"_s, u"DE"_s, u"DS"_s), EConcurrentChange);
    EXPECT_TRUE(Scalar(db(), u"SELECT LANGUE_GEOGRAPHIE FROM ETUDES WHERE ETUDE_ID = ?"_s, {emma->ETUDE_ID})
                    .isNull());
}

TEST_P(EcoleInscrireElevesTest, AnOuterRollbackTakesTheSentPupilsOutOfTheYear)
{
    TEcole from(dataModule(), Year2);
    TEcole to(dataModule(), Year3);
    // The outer transaction is opened before the send, so the send's rows and its in-memory pupils
    // and class belong to it.
    dataModule().BeginTransaction();
    const QList<TEleve*> placed
        = to.InscrireEleves({from.FindEleve(Alice), from.FindEleve(Emma)}, u"3A"_s, u"GEN"_s, {});
    ASSERT_EQ(placed.size(), 2);
    EXPECT_EQ(to.Total(), 2);
    EXPECT_EQ(to.ClasseCount(), 1);
    // The rollback takes out the rows, the pupils of `to` and the class the send made.
    dataModule().Rollback();
    EXPECT_EQ(to.Total(), 0);
    EXPECT_EQ(to.FindEleve(Alice), nullptr);
    EXPECT_EQ(to.ClasseCount(), 0);
    EXPECT_EQ(records(Year3), 0);
}

ORVO_INSTANTIATE_BACKENDS(EcoleInscrireElevesTest);

}  // namespace

}  // namespace EcoleInscrireElevesTestFile
