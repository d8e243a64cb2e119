// The document log kept once per pupil, year, name and day: by the table's
// key, whatever the timing of the workstations that log, and by the upgrade
// that brings the key to a database already holding entries logged twice.
#include "model/DocumentsEleve.h"
#include "MemorySettings.h"
#include "SchoolFixture.h"
#include "TestDatabase.h"
#include "core/DataModule.h"
#include "core/FieldValues.h"
#include "core/SqlScript.h"
#include "model/Ecole.h"
#include "model/Eleve.h"

#include <QFile>

#include <barrier>
#include <exception>
#include <thread>

#include <gtest/gtest.h>

namespace DocumentsEleveTestFile {

using namespace Qt::StringLiterals;
using namespace SchoolFixture;

namespace {

class DocumentsEleveTest : public SchoolDatabaseTest {
protected:
    void SetUp() override
    {
        SchoolDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Build(db());
    }

    QSqlDatabase db() { return dataModule().Database(); }

    // The stored entries as "pupil:name@day", in the order they were stored.
    QStringList stored()
    {
        QSqlQuery query(db());
        EXPECT_TRUE(query.exec(u"SELECT ELEVEID, NOM_DOCUMENT, DATE_ENVOI FROM DOCUMENT_ELEVE "
                               u"ORDER BY DOCUMENT_ELEVE_ID"_s));
        QStringList rows;
        while (query.next()) {
            rows.append(u"%1:%2@%3"_s.arg(query.value(0).toString(), query.value(1).toString(),
                query.value(2).isNull() ? QString()
                                        : query.value(2).toDateTime().date().toString(u"dd/MM/yyyy"_s)));
        }
        return rows;
    }

    void runUpgrade()
    {
        QFile script(u":/sql/upgrade.sql"_s);
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(script.readAll()).split(u'\n');
        for (const ScriptFailure& failure : dataModule().RunScript(lines)) {
            EXPECT_TRUE(IsAlreadyExistsFailure(failure)) << failure.message.toStdString() << "\n"
                                                         << failure.statement.toStdString();
        }
    }
};

// Each round, two workstations log the same letter for Alice at the same
// moment, each on its own connection and thread, after reading her log.
TEST_P(DocumentsEleveTest, OneLetterLoggedAtTheSameMomentOnTwoWorkstationsIsStoredOnce)
{
    constexpr int rounds = 30;
    const TDateTime day = EncodeDate(2011, 11, 7) + EncodeTime(10, 30);
    std::barrier together(2);
    std::exception_ptr failures[2];
    const auto workstation = [&](int index) {
        try {
            MemorySettings settings;
            TDataModule1 module(settings);
            module.Connect(target());
            TEcole ecole(module, Year1);
            TEleve* alice = ecole.FindEleve(Alice);
            alice->Documents();
            for (int round = 0; round < rounds; ++round) {
                together.arrive_and_wait();
                alice->LogDocument(u"Lettre %1"_s.arg(round), 1, 0, day);
            }
        } catch (...) {
            failures[index] = std::current_exception();
            together.arrive_and_drop();
        }
    };
    std::thread first(workstation, 0);
    std::thread second(workstation, 1);
    first.join();
    second.join();
    for (const std::exception_ptr& failure : failures) {
        try {
            if (failure)
                std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "a workstation failed: " << e.what();
        }
    }

    QStringList expected;
    for (int round = 0; round < rounds; ++round)
        expected.append(u"1:Lettre %1@07/11/2011"_s.arg(round));
    QStringList rows = stored();
    rows.sort();
    expected.sort();
    EXPECT_EQ(rows, expected);
    // Either workstation's log, read again, lists each letter once.
    TEcole here(dataModule(), Year1);
    EXPECT_EQ(here.FindEleve(Alice)->DocumentsAsStored()->Total(), rounds);
}

TEST_P(DocumentsEleveTest, TheUpgradeKeepsTheFirstOfEntriesLoggedTwiceAndCanRunAgain)
{
    // A database from before the key, where entries were logged twice.
    exec(u"DROP INDEX DOC_ELEVE_UNIQUE"_s);
    const struct {
        int id;
        int eleve;
        int annee;
        const char* nom;
        TDateTime date;
    } rows[] = {
        {1, Alice, Year1, "Convocation", EncodeDate(2011, 11, 7)},
        {2, Alice, Year1, "Convocation", EncodeDate(2011, 11, 7)},
        {3, Bob, Year1, "Convocation", EncodeDate(2011, 11, 7)},
        {4, Alice, Year1, "Convocation", EncodeDate(2011, 11, 8)},
        {5, Alice, Year2, "Convocation", EncodeDate(2011, 11, 7)},
        {6, Alice, Year1, "Avis", EncodeDate(2011, 11, 7)},
        {7, Alice, Year1, "Convocation", EncodeDate(2011, 11, 7)},
        {8, Alice, Year1, "Avis", 0},
        {9, Alice, Year1, "Avis", 0},
    };
    for (const auto& row : rows) {
        Exec(db(),
            u"INSERT INTO DOCUMENT_ELEVE (DOCUMENT_ELEVE_ID, ELEVEID, ANNEESCOLAIRE, NOM_DOCUMENT, "
            u"DATE_ENVOI, TYPE_COMMUNIC) VALUES (?, ?, ?, ?, ?, 1)"_s,
            {row.id, row.eleve, row.annee, QString::fromUtf8(row.nom), SetFieldDate(row.date)});
    }
    Exec(db(), u"UPDATE COUNTERS SET VALEUR = 9 WHERE TABLE_NAME = 'DOCUMENT_ELEVE'"_s);

    const QStringList kept
        = {u"1:Convocation@07/11/2011"_s, u"2:Convocation@07/11/2011"_s, u"1:Convocation@08/11/2011"_s,
            u"1:Convocation@07/11/2011"_s, u"1:Avis@07/11/2011"_s, u"1:Avis@"_s, u"1:Avis@"_s};
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        runUpgrade();
        EXPECT_EQ(stored(), kept);
        EXPECT_EQ(
            Scalar(db(),
                u"SELECT COUNT(*) FROM DOCUMENT_ELEVE WHERE DOCUMENT_ELEVE_ID IN (1, 3, 4, 5, 6, 8, 9)"_s)
                .toInt(),
            7)
            << "the first entry of each day is the one kept";
    }
    // The key is there: the same letter the same day is logged once more
    // only as the entry already stored.
    TEcole ecole(dataModule(), Year1);
    ecole.FindEleve(Alice)->LogDocument(u"Convocation"_s, 1, 0, EncodeDate(2011, 11, 7) + EncodeTime(16, 0));
    EXPECT_EQ(stored(), kept);
}

ORVO_INSTANTIATE_BACKENDS(DocumentsEleveTest);

}  // namespace

}  // namespace DocumentsEleveTestFile
