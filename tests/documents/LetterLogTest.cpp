// Logging a merged letter once its preview has closed, and the log kept
// once per name and day across workstations.
#include "documents/LetterLog.h"
#include "SchoolFixture.h"
#include "TestDatabase.h"
#include "core/Clock.h"
#include "model/Documents.h"
#include "model/DocumentsEleve.h"
#include "model/Ecole.h"
#include "model/Eleve.h"

#include <gtest/gtest.h>

namespace LetterLogTestFile {

using namespace Qt::StringLiterals;
using namespace SchoolFixture;

namespace {

class LetterLogTest : public SchoolDatabaseTest {
protected:
    void SetUp() override
    {
        // SetUp returns early when the base set-up skipped or failed, so nothing below runs
        // without a database.
        SchoolDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Build(db());
        // With the clock fixed, every entry logged in a test falls on the same day until the clock
        // is moved.
        m_clock.SetNow(EncodeDate(2011, 11, 7) + EncodeTime(10, 30));
        SetCurrentClock(&m_clock);
        ecole = std::make_unique<TEcole>(dataModule(), Year1);
        lettre.Nom = u"Convocation"_s;
        // Memorise starts on. The first test sets it for each case.
        lettre.Memorise = true;
    }

    void TearDown() override
    {
        // TearDown undoes SetUp in reverse: the school is dropped before the clock is unset.
        ecole.reset();
        SetCurrentClock(nullptr);
        SchoolDatabaseTest::TearDown();
    }

    QSqlDatabase db() { return dataModule().Database(); }

    // The stored entries as "pupil:name@date#kind year", by pupil then key.
    QStringList stored()
    {
        QSqlQuery query(db());
        // Ordering by DOCUMENT_ELEVE_ID within a pupil keeps entries in insertion order, so a
        // later day's entry comes after the first.
        query.prepare(u"SELECT ELEVEID, NOM_DOCUMENT, DATE_ENVOI, TYPE_COMMUNIC, ANNEESCOLAIRE "
                      u"FROM DOCUMENT_ELEVE ORDER BY ELEVEID, DOCUMENT_ELEVE_ID"_s);
        EXPECT_TRUE(query.exec());
        QStringList rows;
        while (query.next()) {
            rows.append(u"%1:%2@%3#%4 %5"_s.arg(query.value(0).toString(), query.value(1).toString(),
                query.value(2).toDateTime().date().toString(u"dd/MM/yyyy"_s), query.value(3).toString(),
                query.value(4).toString()));
        }
        return rows;
    }

    // Returns the school's pupils for the given ids, in the order the ids are given.
    QList<TEleve*> pupils(std::initializer_list<int> ids)
    {
        QList<TEleve*> eleves;
        for (int id : ids)
            eleves.append(ecole->FindEleve(id));
        return eleves;
    }

    ManualClock m_clock;
    std::unique_ptr<TEcole> ecole;
    TDocument lettre;
};

TEST_P(LetterLogTest, LogsEachPupilOnlyWhenTheTemplateIsRecordedAndTheLettersWerePrinted)
{
    const QStringList logged = {u"1:Convocation@07/11/2011#1 2011"_s, u"2:Convocation@07/11/2011#1 2011"_s};
    const struct {
        const char* name;
        bool memorise;
        bool printed;
        int times;  // closings of the preview
        QStringList rows;
    } cases[] = {
        {"closed without printing", true, false, 1, {}},
        {"printed, not recorded", false, true, 1, {}},
        {"printed", true, true, 1, logged},
        {"printed twice the same day", true, true, 2, logged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty log table.
        Exec(db(), u"DELETE FROM DOCUMENT_ELEVE"_s);
        // A fresh school for each case makes the pupils' logs start from the emptied table rather
        // than from a previous case.
        ecole = std::make_unique<TEcole>(dataModule(), Year1);
        lettre.Memorise = c.memorise;
        for (int i = 0; i < c.times; ++i)
            LogPrintedLetter(lettre, c.printed, pupils({Bob, Alice}));
        EXPECT_EQ(stored(), c.rows);
    }
}

TEST_P(LetterLogTest, ALetterPrintedTheSameDayOnAnotherWorkstationIsLoggedOnce)
{
    TEleve* alice = ecole->FindEleve(Alice);
    ASSERT_EQ(alice->Documents()->Total(), 0);  // this workstation has read her log
    {
        // A second school on the same database stands for another workstation. Its pupil is a
        // separate object from alice, whose log was read before this entry existed.
        TEcole elsewhere(dataModule(), Year1);
        LogPrintedLetter(lettre, true, {elsewhere.FindEleve(Alice)});
    }
    // Logging again here must see the row written through the other school, not only alice's
    // earlier read, to keep a single entry.
    LogPrintedLetter(lettre, true, {alice});
    EXPECT_EQ(stored(), QStringList{u"1:Convocation@07/11/2011#1 2011"_s});

    m_clock.SetNow(EncodeDate(2011, 11, 8) + EncodeTime(9, 0));  // the next day: a second entry
    // On a new day, the same name is logged again.
    LogPrintedLetter(lettre, true, {alice});
    EXPECT_EQ(
        stored(), (QStringList{u"1:Convocation@07/11/2011#1 2011"_s, u"1:Convocation@08/11/2011#1 2011"_s}));
}

ORVO_INSTANTIATE_BACKENDS(LetterLogTest);

}  // namespace

}  // namespace LetterLogTestFile
