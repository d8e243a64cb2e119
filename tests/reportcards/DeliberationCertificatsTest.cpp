// The certificate rows of the report-card page: which rows, their buttons,
// the second-session lock and the results stored, from one workstation or
// two.
#include "DeliberationTestSupport.h"
#include "core/GlobalParams.h"
#include "model/ParamDiplomes.h"
#include "reportcards/DeliberationTexts.h"

#include <QLabel>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace DeliberationCertificatsTestFile {

namespace {

using namespace ReportCardSchool;

class CertificatTest : public DeliberationTest {
protected:
    // Each test starts from class 2A with the three certificate rules below and freshly read
    // rules. A skipped or failed base setup returns here, before any table is touched.
    void SetUp() override
    {
        DeliberationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Class 2A (level 3, type 1) leads to certificate types 2, 4 and 6.
        setClasse(3, 1);
        // Every existing rule is removed, so only types 2, 4 and 6 apply to level 3, teaching type
        // 1. They are inserted as 6, 2, 4, not in sorted order.
        Exec(db(), QStringLiteral("DELETE FROM PARAM_CERTIFICAT"));
        for (int type : {6, 2, 4})
            Exec(db(),
                QStringLiteral("INSERT INTO PARAM_CERTIFICAT (NIVEAU, TYPE_ENSEIGNEMENT, TYPE_CERTIFICAT) "
                               "VALUES (?, ?, ?)"),
                {3, 1, type});
        // The rules are read again after the inserts. TheRowsAreRebuiltOnlyWhenTheSetChanges
        // relies on a new TParamDiplomes to see a type added later.
        loadRules();
    }

    // The global rules object built by loadRules is freed after the base teardown. The pointer is
    // reset, so the next SetUp's delete acts on null.
    void TearDown() override
    {
        DeliberationTest::TearDown();
        delete ParamDiplomes;
        ParamDiplomes = nullptr;
    }

    // Replaces the global ParamDiplomes with one built from the current tables. Deleting the old
    // one first, null on the first call, keeps a single instance alive.
    void loadRules()
    {
        delete ParamDiplomes;
        ParamDiplomes = new TParamDiplomes(dataModule());
    }

    // Finds a result button by its object name, type then result: button(6, 4) looks for
    // Certificat6_4.
    QRadioButton* button(int type, int result) const
    {
        return child<QRadioButton>(
            QStringLiteral("Certificat%1_%2").arg(type).arg(result).toLatin1().constData());
    }

    // The stored results of Alice's certificate of that type in 2A; empty
    // when there is no row, one entry per row.
    QList<QList<int>> stored(int type)
    {
        // Each row holds the session 1 result, then the session 2 result. A NULL column reads as 0
        // through toInt, so {3, 0} means postponed with nothing yet for the second session.
        QSqlQuery query(db());
        query.prepare(
            QStringLiteral("SELECT TYPE_RESULTAT_SESSION1, TYPE_RESULTAT_SESSION2 FROM DIPLOME WHERE "
                           "ELEVE_ID = ? AND TYPE_CERTIFICAT = ? ORDER BY DIPLOME_ID"));
        query.addBindValue(int(Alice));
        query.addBindValue(type);
        // EXPECT rather than ASSERT: gtest's fatal assertions only compile in functions returning
        // void.
        EXPECT_TRUE(query.exec());
        QList<QList<int>> rows;
        while (query.next())
            rows.append({query.value(0).toInt(), query.value(1).toInt()});
        return rows;
    }

    // Writes a DIPLOME row for Alice straight into the table after the page has read it, as
    // another workstation would. Its id is 900 plus the type, so type 4 gets 904.
    void insertElsewhere(int type, int r1, int r2)
    {
        Exec(db(),
            QStringLiteral(
                "INSERT INTO DIPLOME (DIPLOME_ID, ELEVE_ID, CLASSE_CODE, GRILLE_CODE, ANNEE_SCOLAIRE, "
                "TYPE_CERTIFICAT, TYPE_RESULTAT_SESSION1, TYPE_RESULTAT_SESSION2) VALUES (?, ?, ?, ?, ?, "
                "?, ?, ?)"),
            {900 + type, int(Alice), QStringLiteral("2A"), QStringLiteral("GEN"), Year2, type, r1, r2});
    }

    // The checked result of each row's buttons (0 none) and whether the
    // row is enabled.
    QList<int> checkedOf(int type) const
    {
        // Collects every checked result among 1, 3 and 4, so an empty list means no button of the
        // row is checked.
        QList<int> checked;
        for (int result : {1, 3, 4}) {
            if (button(type, result)->isChecked())
                checked.append(result);
        }
        return checked;
    }
};

// Type 2 is configured yet gets no label. Types 4 and 6 are named in the page's language, and row
// 6's buttons carry a caption and a colour per result.
TEST_P(CertificatTest, OnlyQualificationManagementAndCebGetARowWithTheirButtons)
{
    struct Case {
        const char* langue;
        QStringList names;
        QStringList captions;
    };
    const Case cases[] = {
        {"F", {QStringLiteral("certificat de qualification"), QStringLiteral("CEB")},
            {QStringLiteral("Réussite"), QStringLiteral("Ajourné"), QStringLiteral("Refusé")}},
        {"D", {QStringLiteral("Befähigungsnachweis"), QStringLiteral("Abschlusszeugnis der Grundschule")},
            {QStringLiteral("ModeleA"), QStringLiteral("Ajourné"), QStringLiteral("ModeleC")}},
    };
    // The page is reopened for each language, so its labels and captions come out in that
    // language.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.langue);
        GlobalParams.Langue = QString::fromLatin1(c.langue);
        open(Alice);
        EXPECT_TRUE(shown("btnCertificat"));
        EXPECT_EQ(child<QLabel>("lblCertificat2"), nullptr);
        EXPECT_EQ(child<QLabel>("lblCertificat4")->text(), c.names[0]);
        EXPECT_EQ(child<QLabel>("lblCertificat6")->text(), c.names[1]);
        EXPECT_EQ(child<QLabel>("lblCertificat6")->y(), 30);
        QStringList captions;
        for (int result : {1, 3, 4})
            captions.append(button(6, result)->text());
        EXPECT_EQ(captions, c.captions);
        // Result 1 is green, 3 orange and 4 red.
        EXPECT_EQ(button(6, 1)->palette().color(QPalette::WindowText), QColor(0x00, 0x80, 0x00));
        EXPECT_EQ(button(6, 3)->palette().color(QPalette::WindowText), QColor(0xFF, 0x80, 0x00));
        EXPECT_EQ(button(6, 4)->palette().color(QPalette::WindowText), QColor(0xFF, 0x00, 0x00));
        // The third button is two steps of 67 from 245, at 379. 30 * 2 - 32 puts it at y 28, two
        // pixels above its label's 30.
        EXPECT_EQ(button(6, 4)->x(), 245 + 67 * 2);
        EXPECT_EQ(button(6, 4)->y(), 30 * 2 - 32);
    }
}

TEST_P(CertificatTest, TheRowsAreRebuiltOnlyWhenTheSetChanges)
{
    open(Alice);
    // The pointer is kept to show that loading the same pupil with the same set reuses the buttons
    // instead of building new ones.
    QRadioButton* before = button(4, 1);
    ASSERT_NE(before, nullptr);
    page().LoadEleve(ecole().FindEleve(Alice));
    EXPECT_EQ(button(4, 1), before);
    // Another class leads to another set.
    Exec(db(),
        QStringLiteral(
            "INSERT INTO PARAM_CERTIFICAT (NIVEAU, TYPE_ENSEIGNEMENT, TYPE_CERTIFICAT) VALUES (?, ?, ?)"),
        {3, 1, 5});
    // Reading the rules again makes type 5 part of the set, so the next load must add its row.
    loadRules();
    page().LoadEleve(ecole().FindEleve(Alice));
    EXPECT_NE(child<QLabel>("lblCertificat5"), nullptr);
}

TEST_P(CertificatTest, AResultIsStoredForTheSessionAndAFinalFirstSessionResultLocksTheRow)
{
    openSession(1);
    QTest::mouseClick(button(4, 1), Qt::LeftButton);
    QTest::mouseClick(button(6, 3), Qt::LeftButton);
    EXPECT_EQ(stored(4), (QList<QList<int>>{{1, 0}}));
    EXPECT_EQ(stored(6), (QList<QList<int>>{{3, 0}}));
    EXPECT_EQ(checkedOf(4), QList<int>{1});
    EXPECT_EQ(checkedOf(6), QList<int>{3});

    // Switching to the second session keeps the stored rows but changes which buttons may act.
    QTest::mouseClick(child<QToolButton>("btnSession"), Qt::LeftButton);
    ASSERT_EQ(page().Session(), 2);
    // Granted in June: final.
    EXPECT_EQ(checkedOf(4), QList<int>{1});
    // Result 1 from the first session leaves button 4 of row 4 disabled in the second.
    EXPECT_FALSE(button(4, 4)->isEnabled());
    // Postponed in June: decided now, but never postponed again.
    EXPECT_TRUE(button(6, 3)->isEnabled());
    EXPECT_EQ(checkedOf(6), QList<int>{});
    // Pressing postponed again in session 2 neither checks the button nor writes anything: the row
    // still reads {3, 0}.
    QTest::mouseClick(button(6, 3), Qt::LeftButton);
    EXPECT_EQ(checkedOf(6), QList<int>{});
    EXPECT_EQ(stored(6), (QList<QList<int>>{{3, 0}}));
    // The refusal goes into the second column only, so {3, 0} becomes {3, 4}.
    QTest::mouseClick(button(6, 4), Qt::LeftButton);
    EXPECT_EQ(stored(6), (QList<QList<int>>{{3, 4}}));
    EXPECT_EQ(checkedOf(6), QList<int>{4});
    // A change stays one row.
    QTest::mouseClick(button(6, 1), Qt::LeftButton);
    // The second-session value is updated in place, {3, 4} to {3, 1}, with no second DIPLOME row.
    EXPECT_EQ(stored(6), (QList<QList<int>>{{3, 1}}));
}

TEST_P(CertificatTest, ACertificateRecordedElsewhereMeanwhileIsNeverWrittenOver)
{
    struct Case {
        const char* name;
        int session;
        int elsewhereR1;
        int elsewhereR2;
        int pressed;
        bool message;
        QList<int> storedRow;
    };
    const Case cases[] = {
        {"the other session recorded elsewhere", 2, 3, 0, 1, true, {3, 0}},
        {"the same session recorded elsewhere", 1, 4, 0, 1, true, {4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with no DIPLOME row and a page read again, so the row inserted by the
        // previous case cannot carry over.
        Exec(db(), QStringLiteral("DELETE FROM DIPLOME"));
        reload();
        openSession(c.session);
        // The row is written after the page opened, so the page's copy still holds no certificate
        // of type 4.
        insertElsewhere(4, c.elsewhereR1, c.elsewhereR2);
        m_dialogs.clear();
        // Queues the answer for the one message each case expects.
        if (c.message)
            m_dialogs.answerNext(1);
        QTest::mouseClick(button(4, c.pressed), Qt::LeftButton);
        EXPECT_EQ(m_dialogs.calls().size(), c.message ? 1 : 0);
        // The row from elsewhere stays exactly as written. In session 2, {3, 0} is not turned into
        // {3, 1}; in session 1, {4, 0} is not turned into {1, 0}.
        EXPECT_EQ(stored(4), QList<QList<int>>{c.storedRow});
    }
}

TEST_P(CertificatTest, APupilWithoutAStoredRecordOfTheYearGetsNoCertificate)
{
    // The school lists Alice; her record of the year is gone before it is
    // read.
    Exec(db(), QStringLiteral("DELETE FROM ETUDES WHERE ETUDE_ID = ?"), {int(Alice2012)});
    openSession(1);
    m_dialogs.clear();
    m_dialogs.answerNext(1);
    // The click finds no record of the year. It shows the no-enrolment message, leaves row 4
    // unchecked and writes no DIPLOME row.
    QTest::mouseClick(button(4, 1), Qt::LeftButton);
    EXPECT_EQ(dialogTexts(), QStringList{DeliberationMessage::SansInscription()});
    EXPECT_EQ(checkedOf(4), QList<int>{});
    EXPECT_TRUE(stored(4).isEmpty());
}

ORVO_INSTANTIATE_BACKENDS(CertificatTest);

}  // namespace

}  // namespace DeliberationCertificatsTestFile
