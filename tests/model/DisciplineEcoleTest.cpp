/*
 * Tests the school-wide discipline searches. TDisciplineEcole lists the pupils with open schedule
 * entries in a date range. TEcole::FindSanctionsPlanifiees collects the planned entries of one
 * sanction family over a range and reuses the registers each pupil already holds. The fixture adds
 * facts, sanctions and entries for several pupils around 10-12 October 2011, including done
 * entries that must not be found. It also installs a global sanction-kind table, which TearDown
 * deletes. One test counts SELECT statements to show that the pupils' registers are read in bulk
 * and then kept.
 */
#include "model/DisciplineEcole.h"
#include "DisciplineFixture.h"
#include "core/GlobalParams.h"
#include "model/Ecole.h"
#include "model/Eleve.h"

#include <gtest/gtest.h>

namespace DisciplineEcoleTestFile {

namespace {

using namespace SchoolFixture;

// Schedule entries around 10-12 October 2011 for the pupils of 2011 and for
// David, who is in no class that year.
class DisciplineEcoleTest : public DisciplineTest {
protected:
    void SetUp() override
    {
        DisciplineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Alice has open entries 20 (10 Oct), 21 (12 Oct), 22 (9 Oct) and 28 (13 Oct) of one
        // sanction.
        insertFait(1, Alice, Day(3, 10, 2011));
        insertSanction(10, 1, QStringLiteral("Retenue 1H"));
        insertHoraire(20, 10, Day(10, 10, 2011));
        insertHoraire(21, 10, Day(12, 10, 2011));
        insertHoraire(22, 10, Day(9, 10, 2011));
        insertHoraire(28, 10, Day(13, 10, 2011));
        insertFait(2, Bob, Day(4, 10, 2011));
        insertSanction(11, 2, QStringLiteral("Renvoi 1 Jour"));
        insertHoraire(23, 11, Day(11, 10, 2011));
        insertFait(3, David, Day(4, 10, 2011));
        insertSanction(12, 3, QStringLiteral("Retenue 1H"));
        insertHoraire(24, 12, Day(11, 10, 2011));
        // Emma: an open entry of an earlier sanction; the current one is done.
        insertFait(4, Emma, Day(4, 10, 2011));
        insertSanction(13, 4, QStringLiteral("Retenue 1H"), 0);
        insertHoraire(25, 13, Day(11, 10, 2011));
        insertSanction(14, 4, QStringLiteral("Retenue 1H"), 1);
        insertHoraire(26, 14, Day(1, 10, 2011), true);
        // Chloe: the entry is done.
        insertFait(5, Chloe, Day(4, 10, 2011));
        insertSanction(15, 5, QStringLiteral("Retenue 1H"));
        insertHoraire(27, 15, Day(11, 10, 2011), true);
        // Installed globally for the code under test. TearDown deletes it and sets it back to
        // null, so no later test sees a dangling pointer.
        GlobalParams.TypeSanctions = new TTypeSanctions(dataModule());
    }
    void TearDown() override
    {
        // Deleted before the base TearDown runs, while the data module it was built on still
        // exists.
        delete GlobalParams.TypeSanctions;
        GlobalParams.TypeSanctions = nullptr;
        DisciplineTest::TearDown();
    }

    static QList<int> ids(const QList<THoraireSanction*>& list)
    {
        QList<int> result;
        for (const THoraireSanction* h : list)
            result.append(h->Id);
        return result;
    }
};

TEST_P(DisciplineEcoleTest, PupilsWithOpenEntriesInTheWidenedRange)
{
    // Chloe is left out because her only entry is done. Emma is listed through her open entry 25
    // of sanction 13, and FaitIds gives her fact id as the text "4".
    TDisciplineEcole eleves(dataModule(), Day(10, 10, 2011), Day(12, 10, 2011));
    QList<int> pupils;
    for (int i = 0; i < eleves.Total(); ++i)
        pupils.append(eleves.GetItem(i)->Id);
    EXPECT_EQ(pupils, (QList<int>{Alice, Bob, David, Emma}));
    ASSERT_NE(eleves.FindByEleve(Emma), nullptr);
    EXPECT_EQ(eleves.FindByEleve(Emma)->FaitIds, QStringList{QStringLiteral("4")});
    EXPECT_EQ(eleves.FindByEleve(Chloe), nullptr);
}

TEST_P(DisciplineEcoleTest, FindSanctionsPlanifieesOverRangesAndFamilies)
{
    // The "one day" case has an end time earlier than its start, yet it still finds entry 20, so
    // only the days count. On 11 October only other pupils' entries fall, and none are found for
    // this search. Families are compared with case.
    TEcole ecole(dataModule(), Year1);
    const struct {
        const char* name;
        QString famille;
        TDateTime debut, fin;
        QList<int> expected;
    } cases[] = {
        {"three days", QStringLiteral("Retenue"), Day(10, 10, 2011), Day(12, 10, 2011), {20, 21}},
        {"earliest first", QStringLiteral("Retenue"), Day(9, 10, 2011), Day(13, 10, 2011), {22, 20, 21, 28}},
        {"one day, time parts", QStringLiteral("Retenue"), Day(10, 10, 2011) + EncodeTime(17, 0),
            Day(10, 10, 2011) + EncodeTime(8, 0), {20}},
        {"a day with only others' entries", QStringLiteral("Retenue"), Day(11, 10, 2011), Day(11, 10, 2011),
            {}},
        {"another family", QStringLiteral("Renvoi"), Day(10, 10, 2011), Day(12, 10, 2011), {23}},
        {"case differs", QStringLiteral("retenue"), Day(10, 10, 2011), Day(12, 10, 2011), {}},
        {"no kind of that family", QStringLiteral("Punition"), Day(1, 9, 2011), Day(30, 6, 2012), {}},
    };
    // Reused across all cases; the exact comparisons show that each call replaces the list's
    // contents.
    QList<THoraireSanction*> result;
    for (const auto& c : cases) {
        ecole.FindSanctionsPlanifiees(c.famille, result, c.debut, c.fin);
        EXPECT_EQ(ids(result), c.expected) << c.name;
    }
}

TEST_P(DisciplineEcoleTest, RepeatedSearchReusesThePupilsReducedRegister)
{
    // The second search returns the very same objects, and the fact of the first one belongs to
    // the reduced register obtained from Alice. A postponement through that register therefore
    // shows up in the next search. After FreeRegistresDiscipline the rows are read again, and
    // entry 20 is found on its new day.
    TEcole ecole(dataModule(), Year1);
    QList<THoraireSanction*> first;
    ecole.FindSanctionsPlanifiees(QStringLiteral("Retenue"), first, Day(10, 10, 2011), Day(12, 10, 2011));
    TRegistreDisciplineReduit* reduit
        = ecole.FindEleve(Alice)->RegistreDisciplineReduit({QStringLiteral("1")});
    QList<THoraireSanction*> second;
    ecole.FindSanctionsPlanifiees(QStringLiteral("Retenue"), second, Day(10, 10, 2011), Day(12, 10, 2011));
    ASSERT_EQ(second.size(), 2);
    EXPECT_EQ(second, first) << "the very objects";
    EXPECT_EQ(second.first()->ParentSanction->Fait->Registre, reduit);

    // A postponement saved through that register leaves the next search.
    reduit->Repporter(second.first(), Day(20, 10, 2011), 0, 0);
    ecole.FindSanctionsPlanifiees(QStringLiteral("Retenue"), second, Day(10, 10, 2011), Day(12, 10, 2011));
    EXPECT_EQ(ids(second), QList<int>{21});

    ecole.FindEleve(Alice)->FreeRegistresDiscipline();
    ecole.FindSanctionsPlanifiees(QStringLiteral("Retenue"), second, Day(20, 10, 2011), Day(20, 10, 2011));
    EXPECT_EQ(ids(second), QList<int>{20}) << "read again from the rows";
}

TEST_P(DisciplineEcoleTest, SearchReadsEveryPupilsFactsInFourStatements)
{
    TEcole ecole(dataModule(), Year1);
    QList<THoraireSanction*> result;
    // The first search takes four SELECT statements for all pupils together. A second search with
    // another family takes one, because the registers are kept.
    StatementCounter counter(db());
    ecole.FindSanctionsPlanifiees(QStringLiteral("Renvoi"), result, Day(9, 10, 2011), Day(13, 10, 2011));
    EXPECT_EQ(counter.statementsWith(QStringLiteral("SELECT")), 4)
        << "the pupils, then facts, sanctions, entries:\n"
        << counter.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ids(result), QList<int>{23});
    counter.clear();
    ecole.FindSanctionsPlanifiees(QStringLiteral("Retenue"), result, Day(9, 10, 2011), Day(13, 10, 2011));
    EXPECT_EQ(counter.statementsWith(QStringLiteral("SELECT")), 1) << "the registers are kept";
    EXPECT_EQ(ids(result), (QList<int>{22, 20, 21, 28}));
}

TEST_P(DisciplineEcoleTest, APupilsFullRegisterCoversHisSchoolsYear)
{
    // Facts 6 and 7 straddle the start and the end of the school year. The register covers
    // 1/9/2011 to 30/6/2012 and holds fact 7 and fact 1, but not fact 6. Item 0 is fact 7, so the
    // later fact comes first.
    insertFait(6, Alice, Day(31, 8, 2011));
    insertFait(7, Alice, Day(30, 6, 2012));
    TEcole ecole(dataModule(), Year1);
    TEleve* alice = ecole.FindEleve(Alice);
    TRegistreDiscipline* reg = alice->RegistreDiscipline();
    EXPECT_EQ(reg->Debut(), Day(1, 9, 2011));
    EXPECT_EQ(reg->Fin(), Day(30, 6, 2012));
    ASSERT_EQ(reg->Total(), 2);
    EXPECT_EQ(reg->GetItem(0)->Id, 7);
    EXPECT_EQ(reg->GetItem(1)->GetSanction()->GetFamille(), QStringLiteral("Retenue"));
    EXPECT_EQ(alice->RegistreDiscipline(), reg) << "kept";

    // Fact 8 is inserted after the register was read, so it appears only once
    // FreeRegistresDiscipline forces a fresh read.
    insertFait(8, Alice, Day(2, 5, 2012));
    alice->FreeRegistresDiscipline();
    EXPECT_EQ(alice->RegistreDiscipline()->Total(), 3) << "read again";
}

ORVO_INSTANTIATE_BACKENDS(DisciplineEcoleTest);

}  // namespace

}  // namespace DisciplineEcoleTestFile
