// Recording a certificate result for a pupil, from one workstation or two,
// and reading a year's results of one certificate type at once.
#include "model/CertificatResult.h"
#include "MemorySettings.h"
#include "SchoolFixture.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "core/DataModule.h"
#include "core/Exceptions.h"
#include "model/Diplomes.h"
#include "model/Ecole.h"
#include "model/Eleve.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace CertificatResultTestFile {

namespace {

using namespace SchoolFixture;

// Each test runs on a fresh school schema filled by Build; a skipped backend or a failed base
// setup returns before the schema is touched, so nothing is built without a connection.
class CertificatResultTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createSchoolSchema();
        Build(db());
    }

    QSqlDatabase db() { return dataModule().Database(); }

    // Alice's stored rows of certificate type 4: {session 1, session 2} each.
    QList<QList<int>> stored()
    {
        // Besides the two session results, each row must keep class 2A, grid GEN and Year2, so a
        // write that moved the row to another class, grid or year fails here.
        QSqlQuery query(db());
        query.prepare(QStringLiteral("SELECT TYPE_RESULTAT_SESSION1, TYPE_RESULTAT_SESSION2, CLASSE_CODE, "
                                     "GRILLE_CODE, ANNEE_SCOLAIRE FROM DIPLOME WHERE ELEVE_ID = ? AND "
                                     "TYPE_CERTIFICAT = 4 ORDER BY DIPLOME_ID"));
        query.addBindValue(int(Alice));
        EXPECT_TRUE(query.exec());
        QList<QList<int>> rows;
        while (query.next()) {
            EXPECT_EQ(query.value(2).toString(), QStringLiteral("2A"));
            EXPECT_EQ(query.value(3).toString(), QStringLiteral("GEN"));
            EXPECT_EQ(query.value(4).toInt(), Year2);
            rows.append({query.value(0).toInt(), query.value(1).toInt()});
        }
        return rows;
    }

    void insertDiplome(int r1, int r2)
    {
        // Stands for a row that both sides read before any write, always with id 90, for class 2A,
        // grid GEN and Year2.
        Exec(db(),
            QStringLiteral(
                "INSERT INTO DIPLOME (DIPLOME_ID, ELEVE_ID, CLASSE_CODE, GRILLE_CODE, ANNEE_SCOLAIRE, "
                "TYPE_CERTIFICAT, TYPE_RESULTAT_SESSION1, TYPE_RESULTAT_SESSION2) VALUES (?, ?, ?, ?, ?, 4, "
                "?, ?)"),
            {90, int(Alice), QStringLiteral("2A"), QStringLiteral("GEN"), Year2, r1, r2});
    }

    // Records the message boxes shown and answers them with the values queued by answerNext; tests
    // clear it between cases.
    ScriptedDialogs m_dialogs;
};

TEST_P(CertificatResultTest, AClickStoresTheSessionsResultInOneRowAndZeroClearsIt)
{
    TEcole ecole(dataModule(), Year2);
    TEleve* alice = ecole.FindEleve(Alice);
    // The first click creates the type 4 row with session 2 at 0, the second fills session 2 in
    // that same row, and a result of 0 resets session 1 while the row stays.
    EXPECT_TRUE(RecordCertificat(alice, 4, 1, 3));
    EXPECT_EQ(stored(), (QList<QList<int>>{{3, 0}}));
    EXPECT_TRUE(RecordCertificat(alice, 4, 2, 1));
    EXPECT_EQ(stored(), (QList<QList<int>>{{3, 1}}));
    EXPECT_TRUE(RecordCertificat(alice, 4, 1, 0));
    EXPECT_EQ(stored(), (QList<QList<int>>{{0, 1}}));
    // None of these writes shows a message.
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

TEST_P(CertificatResultTest, APupilWithoutAStoredRecordOfTheYearIsRefusedAndNothingIsWritten)
{
    const struct {
        const char* name;
        int eleve;
        int etude;
        bool readFirst;
    } cases[] = {
        {"gone before it is read", Alice, Alice2012, false},
        {"deleted elsewhere after it was read", Emma, Emma2012, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TEcole ecole(dataModule(), Year2);
        TEleve* eleve = ecole.FindEleve(c.eleve);
        // The school lists the pupil; his record of the year goes.
        if (c.readFirst) {
            ASSERT_EQ(eleve->FindDiplome(4), nullptr);
        }
        Exec(db(), QStringLiteral("DELETE FROM ETUDES WHERE ETUDE_ID = ?"), {c.etude});
        m_dialogs.clear();
        // The refusal is a single message box, answered with OK.
        m_dialogs.answerNext(mrOk);
        EXPECT_FALSE(RecordCertificat(eleve, 4, 1, 1));
        ASSERT_EQ(m_dialogs.calls().size(), 1);
        EXPECT_EQ(m_dialogs.last().text,
            QStringLiteral("Cet élève n'a pas d'inscription enregistrée pour l'année "
                           "scolaire affichée : la modification n'a pas été enregistrée."));
        // DIPLOME stays empty, so nothing was written before the check failed.
        EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM DIPLOME")).toInt(), 0);
    }
}

TEST_P(CertificatResultTest, TwoWorkstationsClickingForOnePupilWriteOnlyOverTheWholeRowAsRead)
{
    struct Case {
        const char* name;
        QList<int> before;  // the row both read; empty: none
        int thereSession, thereResult;
        int hereSession, hereResult;
        bool stored;
        QList<int> after;
    };
    const Case cases[] = {
        {"both new, other sessions", {}, 1, 1, 2, 4, false, {1, 0}},
        {"both new, same session", {}, 1, 4, 1, 1, false, {4, 0}},
        {"same row, same session changed", {1, 0}, 1, 4, 1, 3, false, {4, 0}},
        {"same row, other session changed", {3, 0}, 2, 1, 1, 4, false, {3, 1}},
        {"same row, cleared elsewhere", {3, 0}, 1, 0, 2, 1, false, {0, 0}},
        {"a success refused elsewhere, postponed here", {1, 0}, 1, 4, 2, 3, false, {4, 0}},
        {"same row, written again as it was", {1, 0}, 1, 1, 2, 3, true, {1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(db(), QStringLiteral("DELETE FROM DIPLOME"));
        if (!c.before.isEmpty())
            insertDiplome(c.before[0], c.before[1]);
        // A second data module with its own in-memory settings, connected to the same database,
        // stands for the other workstation.
        MemorySettings otherSettings;
        TDataModule1 other(otherSettings);
        other.Connect(target());
        TEcole here(dataModule(), Year2);
        TEcole there(other, Year2);
        TEleve* aliceHere = here.FindEleve(Alice);
        TEleve* aliceThere = there.FindEleve(Alice);
        // Both workstations have read the pupil's diplomas.
        aliceHere->FindDiplome(4);
        aliceThere->FindDiplome(4);

        m_dialogs.clear();
        // The other workstation writes first and succeeds; this one succeeds only while the stored
        // row still equals the whole row it read. In "same row, other session changed" both read
        // {3, 0} and there stores {3, 1}, so here's session 1 set to 4 is refused although it
        // touches the other column, leaving {3, 1}. In "written again as it was" the row stays {1,
        // 0}, so here's session 2 goes in: {1, 3}.
        EXPECT_TRUE(RecordCertificat(aliceThere, 4, c.thereSession, c.thereResult));
        // Only a refusal shows a message, so the OK answer is queued only then.
        if (!c.stored)
            m_dialogs.answerNext(mrOk);
        EXPECT_EQ(RecordCertificat(aliceHere, 4, c.hereSession, c.hereResult), c.stored);
        EXPECT_EQ(stored(), QList<QList<int>>{c.after});
        if (c.stored) {
            EXPECT_TRUE(m_dialogs.calls().isEmpty());
        } else {
            ASSERT_EQ(m_dialogs.calls().size(), 1);
            EXPECT_EQ(m_dialogs.last().text, EConcurrentChange::Message());
        }
        // What this workstation holds now is what is stored.
        const TDiplome* held = aliceHere->FindDiplome(4);
        ASSERT_NE(held, nullptr);
        // Even after a refusal, the values held here must equal the stored row, so a next click
        // works from them.
        EXPECT_EQ((QList<int>{held->TYPE_RESULTAT_SESSION1, held->TYPE_RESULTAT_SESSION2}), c.after);
    }
}

TEST_P(CertificatResultTest, AYearsResultsOfATypeAreReadByPupilClassAndGrid)
{
    const auto insert = [&](int id, int eleve, const char* classe, const char* grille, int annee, int type,
                            int r1, int r2) {
        Exec(db(),
            QStringLiteral(
                "INSERT INTO DIPLOME (DIPLOME_ID, ELEVE_ID, CLASSE_CODE, GRILLE_CODE, ANNEE_SCOLAIRE, "
                "TYPE_CERTIFICAT, TYPE_RESULTAT_SESSION1, TYPE_RESULTAT_SESSION2) VALUES (?, ?, ?, ?, "
                "?, ?, ?, ?)"),
            {id, eleve, QString::fromLatin1(classe), QString::fromLatin1(grille), annee, type, r1, r2});
    };
    insert(90, Alice, "2A", "GEN", Year2, 4, 1, 0);
    insert(91, Bob, "2B", "LAT", Year2, 4, 3, 4);
    insert(92, Emma, "2A", "GEN", Year2, 5, 1, 0);   // another type
    insert(93, Alice, "1A", "GEN", Year1, 4, 4, 0);  // another year
    // The results come back keyed by pupil, class and grid; the type 5 row and the Year1 row are
    // left out, so two keys remain and Bob's carries both sessions.
    const TDiplomesCertificat read = ReadDiplomesCertificat(dataModule(), Year2, 4);
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read.value(DiplomeKey(Alice, QStringLiteral("2A"), QStringLiteral("GEN"))).Session1, 1);
    const TResultatsCertificat bob = read.value(DiplomeKey(Bob, QStringLiteral("2B"), QStringLiteral("LAT")));
    EXPECT_EQ(bob.Session1, 3);
    EXPECT_EQ(bob.Session2, 4);
}

// Instantiates each parametrized test once per database backend.
ORVO_INSTANTIATE_BACKENDS(CertificatResultTest);

}  // namespace

}  // namespace CertificatResultTestFile
