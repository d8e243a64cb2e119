// The class council's decisions on the report-card page: the questions of a
// click, what is stored and what the panel shows, in both languages.
#include "DeliberationTestSupport.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/GlobalParams.h"
#include "model/Eleve.h"
#include "model/Globals.h"
#include "reportcards/DeliberationTexts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace DeliberationDecisionTestFile {

namespace {

using namespace ReportCardSchool;

// Answers queued for the yes/no questions. Oui lets the step go on and Non stops it, as the cases
// below show.
constexpr int Oui = mrCustom1;
constexpr int Non = mrCustom2;

class DeliberationDecisionTest : public DeliberationTest {
protected:
    // A skipped or failed base setup returns before the class is set.
    void SetUp() override
    {
        DeliberationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A class past the first degree: the four decision buttons.
        setClasse(3, 1);
    }
};

// Each case sets the stored results and reloads. It answers the queued questions in order, then
// checks the questions asked, both stored results and the button left checked; an empty name means
// none is checked.
TEST_P(DeliberationDecisionTest, AClickAsksTheQuestionsOfItsCaseThenStoresOrKeeps)
{
    const QString q1 = DeliberationMessage::SansDecision1();
    const QString q2 = DeliberationMessage::NonAjourne1();
    const QString change = DeliberationMessage::Changement();
    const QString suppression = DeliberationMessage::Suppression();
    struct Case {
        const char* name;
        int session;
        int r1;
        int r2;
        const char* button;
        Qt::MouseButton mouse;
        QList<int> answers;
        QStringList questions;
        int storedR1;
        int storedR2;
        const char* checked;
    };
    // Left clicks choose and right clicks delete. In session 1, pressing another decision over a
    // stored one asks Changement, and Non keeps 1 with RbAOA checked. In session 2 with no
    // first-session result, SansDecision1 then NonAjourne1 are asked, and Non to the first skips
    // the second. After a postponement (3) session 2 stores at once; after an A (1) only
    // NonAjourne1 is asked. Deletion asks Suppression even on an unchecked button, and a right
    // click on another button asks Changement first.
    const Case cases[] = {
        {"A on no decision", 1, 0, 0, "RbAOA", Qt::LeftButton, {}, {}, 1, 0, "RbAOA"},
        {"change accepted", 1, 1, 0, "rbAob", Qt::LeftButton, {Oui}, {change}, 2, 0, "rbAob"},
        {"change refused", 1, 1, 0, "rbAob", Qt::LeftButton, {Non}, {change}, 1, 0, "RbAOA"},
        {"same decision again", 1, 4, 0, "rbAoc", Qt::LeftButton, {}, {}, 4, 0, "rbAoc"},
        {"postponed", 1, 0, 0, "rbAjourne", Qt::LeftButton, {}, {}, 3, 0, "rbAjourne"},
        {"session 2 without decision", 2, 0, 0, "rbAoc", Qt::LeftButton, {Oui, Oui}, {q1, q2}, 0, 4, "rbAoc"},
        {"session 2 without decision, first refused", 2, 0, 0, "rbAoc", Qt::LeftButton, {Non}, {q1}, 0, 0,
            ""},
        {"session 2 without decision, second refused", 2, 0, 0, "RbAOA", Qt::LeftButton, {Oui, Non}, {q1, q2},
            0, 0, ""},
        {"session 2 after a postponement", 2, 3, 0, "RbAOA", Qt::LeftButton, {}, {}, 3, 1, "RbAOA"},
        {"session 2 after an A", 2, 1, 0, "rbAob", Qt::LeftButton, {Oui}, {q2}, 1, 2, "rbAob"},
        {"session 2 change", 2, 3, 1, "rbAoc", Qt::LeftButton, {Oui}, {change}, 3, 4, "rbAoc"},
        {"deletion accepted", 1, 2, 0, "rbAob", Qt::RightButton, {Oui}, {suppression}, 0, 0, ""},
        {"deletion refused", 1, 2, 0, "rbAob", Qt::RightButton, {Non}, {suppression}, 2, 0, "rbAob"},
        {"deletion of an unchecked one, refused", 1, 0, 0, "RbAOA", Qt::RightButton, {Non}, {suppression}, 0,
            0, ""},
        {"deletion after a change, refused", 1, 2, 0, "RbAOA", Qt::RightButton, {Oui, Non},
            {change, suppression}, 2, 0, "rbAob"},
        {"deletion after a change", 1, 2, 0, "RbAOA", Qt::RightButton, {Oui, Oui}, {change, suppression}, 0,
            0, ""},
        {"session 2 deletion", 2, 3, 4, "rbAoc", Qt::RightButton, {Oui}, {suppression}, 3, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // setResults only writes the table; reload makes the page read it before the session is
        // opened.
        setResults(c.r1, c.r2);
        reload();
        openSession(c.session);
        // Postponing is offered in the first session only.
        EXPECT_EQ(shown("rbAjourne"), c.session == 1);
        // The recorded dialogs are cleared, so each case sees only its own questions.
        m_dialogs.clear();
        for (int answer : c.answers)
            m_dialogs.answerNext(answer);
        press(c.button, c.mouse);
        EXPECT_EQ(dialogTexts(), c.questions);
        // A session 2 deletion clears only the second column: {3, 4} becomes {3, 0}.
        EXPECT_EQ(storedEtude("RESULTAT_SESSION1").toInt(), c.storedR1);
        EXPECT_EQ(storedEtude("RESULTAT_SESSION2").toInt(), c.storedR2);
        EXPECT_EQ(checkedDecision(), QString::fromLatin1(c.checked));
    }
}

// In French only a B (stored 2) shows the restriction panel and the text box. The German-only
// boxes stay hidden for every stored result.
TEST_P(DeliberationDecisionTest, TheFrenchPanelShowsTheRestrictionsOfABOnly)
{
    struct Case {
        int stored;
        const char* checked;
        bool restriction;
        bool conseil;
    };
    const Case cases[] = {
        {0, "", false, false},
        {1, "RbAOA", false, false},
        {2, "rbAob", true, true},
        {3, "rbAjourne", false, false},
        {4, "rbAoc", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        setResults(c.stored, 0);
        reload();
        openSession(1);
        EXPECT_EQ(checkedDecision(), QString::fromLatin1(c.checked));
        EXPECT_EQ(shown("PanRestriction"), c.restriction);
        EXPECT_EQ(shown("edConseil"), c.conseil);
        EXPECT_FALSE(shown("cmbModeleA"));
        EXPECT_FALSE(shown("cmbCommentaireConseil"));
        EXPECT_FALSE(shown("cmbRestrictionSection"));
        EXPECT_EQ(child<QLabel>("lblForme")->text(), QStringLiteral("Restriction:"));
    }
    // The captions and titles are checked once, after the loop, in French.
    EXPECT_EQ(child<QWidget>("RbAOA")->property("text").toString(), QStringLiteral("AOA"));
    EXPECT_EQ(child<QLabel>("Panel1")->text(), QStringLiteral("Décision de délibération (1re Session)"));
    EXPECT_EQ(child<QToolButton>("btnSession")->text(), QStringLiteral("1re Session"));
}

TEST_P(DeliberationDecisionTest, AFrenchBStoresItsRestrictionsWhenTheBoxIsLeftAndADeletionClearsThem)
{
    openSession(1);
    // With no decision stored, a left click stores B at once, with no question.
    press("rbAob");
    ASSERT_EQ(storedEtude("RESULTAT_SESSION1").toInt(), 2);
    auto* conseil = child<QPlainTextEdit>("edConseil");
    ASSERT_TRUE(shown("edConseil"));
    conseil->setFocus();
    QTest::keyClicks(conseil, QStringLiteral("Pas en latin"));
    // Moving focus away is what stores the text: in French it goes to RESTRICTIONS, and nothing is
    // written while typing.
    child<QToolButton>("btnSession")->setFocus();
    EXPECT_EQ(storedEtude("RESTRICTIONS").toString(), QStringLiteral("Pas en latin"));
    EXPECT_TRUE(storedEtude("CONSEIL").toString().isEmpty());

    // The deletion question is answered yes, so the decision and every restriction column are
    // cleared and both panels hide.
    m_dialogs.answerNext(Oui);
    press("rbAob", Qt::RightButton);
    EXPECT_EQ(storedEtude("RESULTAT_SESSION1").toInt(), 0);
    EXPECT_TRUE(storedEtude("RESTRICTIONS").toString().isEmpty());
    EXPECT_TRUE(storedEtude("RESTRICTION_FORME").toString().isEmpty());
    EXPECT_TRUE(storedEtude("RESTRICTION_SECTION").toString().isEmpty());
    EXPECT_FALSE(shown("PanRestriction"));
    EXPECT_FALSE(shown("edConseil"));
}

// Same fixture in German. The language is set after the base setup and before any test opens the
// page.
class GermanDeliberationTest : public DeliberationDecisionTest {
protected:
    void SetUp() override
    {
        DeliberationDecisionTest::SetUp();
        GlobalParams.Langue = QStringLiteral("D");
    }
};

TEST_P(GermanDeliberationTest, TheCaptionsAndCouncilSuggestionsFollowTheDecision)
{
    openSession(1);
    const QStringList captions = {child<QWidget>("RbAOA")->property("text").toString(),
        child<QWidget>("rbAob")->property("text").toString(),
        child<QWidget>("rbAoc")->property("text").toString(),
        child<QWidget>("rbAjourne")->property("text").toString()};
    EXPECT_EQ(captions,
        (QStringList{QStringLiteral("Modèle A"), QStringLiteral("Modèle B"), QStringLiteral("Modèle C"),
            QStringLiteral("Ajourné")}));
    struct Case {
        const char* button;
        int code;
        bool change;  // a decision is stored already: the question comes
        int suggestions;
        bool modeleA;
        bool restriction;
    };
    // The cases run in order on one page. The first press stores A with no question; each later
    // one replaces the previous decision and so asks Changement first. The code is the stored
    // result, 1, 2 or 4, whose council comments fill the suggestion list: 5, 1 and 2 of them.
    const Case cases[] = {{"RbAOA", 1, false, 5, true, false}, {"rbAob", 2, true, 1, false, true},
        {"rbAoc", 4, true, 2, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        if (c.change)
            m_dialogs.answerNext(Oui);
        press(c.button);
        auto* suggestions = child<QComboBox>("cmbCommentaireConseil");
        EXPECT_EQ(suggestions->count(), c.suggestions);
        EXPECT_TRUE(shown("cmbCommentaireConseil"));
        EXPECT_TRUE(shown("edConseil"));
        EXPECT_EQ(shown("cmbModeleA"), c.modeleA);
        EXPECT_EQ(shown("PanRestriction"), c.restriction);
        EXPECT_EQ(shown("cmbRestrictionSection"), c.restriction);
        suggestions->setFocus();
        // Key_Down moves to the first suggestion of the list.
        QTest::keyClick(suggestions, Qt::Key_Down);
        // Choosing a suggestion stores it at once as the council's comment,
        // whole however the list shows it.
        EXPECT_EQ(storedEtude("CONSEIL").toString(), CouncilComments(GlobalParams.Langue, c.code).value(0));
        EXPECT_EQ(child<QPlainTextEdit>("edConseil")->toPlainText(), storedEtude("CONSEIL").toString());
        // In German the council comment goes to CONSEIL and never to RESTRICTIONS, unlike the
        // French text box.
        EXPECT_TRUE(storedEtude("RESTRICTIONS").toString().isEmpty());
    }
}

TEST_P(GermanDeliberationTest, TheASentenceIsStoredOnLeavingItsBoxOrSwitchingTheSession)
{
    openSession(1);
    press("RbAOA");
    auto* modeleA = child<QComboBox>("cmbModeleA");
    ASSERT_TRUE(shown("cmbModeleA"));
    EXPECT_EQ(modeleA->count(), 5);
    modeleA->setFocus();
    // Typing alone stores nothing. The session switch below saves the sentence before the session
    // changes, and the A stays stored as 1.
    QTest::keyClicks(modeleA, QStringLiteral("versetzt."));
    EXPECT_TRUE(storedEtude("MENTION_BULLETIN").toString().isEmpty());
    QTest::mouseClick(child<QToolButton>("btnSession"), Qt::LeftButton);
    EXPECT_EQ(page().Session(), 2);
    EXPECT_EQ(storedEtude("MENTION_BULLETIN").toString(), QStringLiteral("versetzt."));
    EXPECT_EQ(storedEtude("RESULTAT_SESSION1").toInt(), 1);
}

TEST_P(GermanDeliberationTest, ASentenceTypedForOnePupilIsNeverStoredForTheNext)
{
    makeCard(Emma);
    reload();
    openSession(1);
    press("RbAOA");
    auto* modeleA = child<QComboBox>("cmbModeleA");
    modeleA->setFocus();
    QTest::keyClicks(modeleA, QStringLiteral("versetzt."));
    // Another pupil is chosen; the session button then saves nothing of him.
    CurrentEleve = ecole().FindEleve(Emma);
    CurrentClasse = CurrentEleve->Classe();
    page().Dispatch(WM_ORVO_ELEVE_CHANGED);
    ASSERT_EQ(page().Eleve(), CurrentEleve);
    QTest::mouseClick(child<QToolButton>("btnSession"), Qt::LeftButton);
    // Checked on Emma's record of the year, Emma2012: result 0 and an empty sentence.
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT RESULTAT_SESSION1 FROM ETUDES WHERE ETUDE_ID = ?"),
                  {int(Emma2012)})
                  .toInt(),
        0);
    EXPECT_TRUE(Scalar(
        db(), QStringLiteral("SELECT MENTION_BULLETIN FROM ETUDES WHERE ETUDE_ID = ?"), {int(Emma2012)})
                    .toString()
                    .isEmpty());
}

TEST_P(GermanDeliberationTest, TheBDetailsAreStoredAsTheyChange)
{
    openSession(1);
    press("rbAob");
    auto* formes = child<QListWidget>("cmbForme");
    formes->setFocus();
    // Rows 0 and 3 are checked with the space key. The stored form is 9, that is 1 + 8, one bit
    // per row index.
    for (int row : {0, 3}) {
        formes->setCurrentRow(row);
        QTest::keyClick(formes, Qt::Key_Space);
    }
    EXPECT_EQ(storedEtude("RESTRICTION_FORME").toString(), QStringLiteral("9"));
    auto* section = child<QComboBox>("cmbRestrictionSection");
    section->setFocus();
    // selectAll makes the typed word replace any text already in the box.
    section->lineEdit()->selectAll();
    QTest::keyClicks(section, QStringLiteral("Technik"));
    // Focus moving to the subdivision box stores the section. The subdivision, never typed in, is
    // stored as "/".
    child<QComboBox>("cmbRestrictionSubdivision")->setFocus();
    EXPECT_EQ(storedEtude("RESTRICTION_SECTION").toString(), QStringLiteral("Technik"));
    EXPECT_EQ(storedEtude("RESTRICTION_SUBDIVIS").toString(), QStringLiteral("/"));

    // Shown again as stored.
    reload();
    openSession(1);
    EXPECT_EQ(child<QComboBox>("cmbRestrictionSection")->currentText(), QStringLiteral("Technik"));
    formes = child<QListWidget>("cmbForme");
    QList<bool> checked;
    for (int i = 0; i < formes->count(); ++i)
        checked.append(formes->item(i)->checkState() == Qt::Checked);
    // Form 9, read back, checks rows 0 and 3 again.
    EXPECT_EQ(checked, (QList<bool>{true, false, false, true}));
}

TEST_P(DeliberationDecisionTest, ANonNumericFormReadsAsNoForm)
{
    setResults(2, 0);
    // A stored form that is not a number leaves every row unchecked, and turned back into text it
    // gives "/".
    Exec(db(), QStringLiteral("UPDATE ETUDES SET RESTRICTION_FORME = ? WHERE ETUDE_ID = ?"),
        {QStringLiteral("abc"), int(Alice2012)});
    GlobalParams.Langue = QStringLiteral("D");
    reload();
    openSession(1);
    auto* formes = child<QListWidget>("cmbForme");
    for (int i = 0; i < formes->count(); ++i)
        EXPECT_EQ(formes->item(i)->checkState(), Qt::Unchecked) << i;
    EXPECT_EQ(FormesText(FormesFromText(QStringLiteral("abc"))), QStringLiteral("/"));
}

TEST_P(DeliberationDecisionTest, ADecisionOnARecordChangedElsewhereKeepsWhatWasStoredThere)
{
    openSession(1);
    // Another workstation sets the language of Alice's history course.
    Exec(db(), QStringLiteral("UPDATE ETUDES SET LANGUE_HISTOIRE = ? WHERE ETUDE_ID = ?"),
        {QStringLiteral("N"), int(Alice2012)});
    // The message is answered; after it the page has read the record again.
    m_dialogs.answerNext(1);
    press("RbAOA");
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text,
        QStringLiteral("Ces données ont été modifiées sur un autre poste depuis leur lecture. Elles ont été "
                       "relues : vérifiez-les puis recommencez la modification."));
    // The value written elsewhere survives, the click stores no decision and no button stays
    // checked.
    EXPECT_EQ(storedEtude("LANGUE_HISTOIRE").toString(), QStringLiteral("N"));
    EXPECT_EQ(storedEtude("RESULTAT_SESSION1").toInt(), 0);
    EXPECT_EQ(checkedDecision(), QString());

    // Read again, the next click stores.
    press("RbAOA");
    // The second press finds the record unchanged since its new read. It stores A and still keeps
    // LANGUE_HISTOIRE.
    EXPECT_EQ(storedEtude("RESULTAT_SESSION1").toInt(), 1);
    EXPECT_EQ(storedEtude("LANGUE_HISTOIRE").toString(), QStringLiteral("N"));
}

// Another workstation wrote restrictions of the B meanwhile: leaving the box
// is refused, and it shows them above the typed ones, both stored when it is
// left again.
TEST_P(DeliberationDecisionTest, RestrictionsRefusedForAChangeElsewhereShowTheStoredOnesAboveTheTypedOnes)
{
    // A second connection to the same database, with its own settings, plays the other
    // workstation.
    MemorySettings otherSettings;
    TDataModule1 other(otherSettings);
    other.Connect(target());
    openSession(1);
    press("rbAob");
    ASSERT_EQ(storedEtude("RESULTAT_SESSION1").toInt(), 2);
    {
        QSqlQuery there(other.Database());
        there.prepare(QStringLiteral("UPDATE ETUDES SET RESTRICTIONS = ? WHERE ETUDE_ID = ?"));
        there.addBindValue(QStringLiteral("Pas en grec"));
        there.addBindValue(int(Alice2012));
        ASSERT_TRUE(there.exec());
    }
    auto* conseil = child<QPlainTextEdit>("edConseil");
    conseil->setFocus();
    QTest::keyClicks(conseil, QStringLiteral("Pas en latin"));
    child<QToolButton>("btnSession")->setFocus();
    // The text shown after the refusal: the stored restrictions, a line of 20 dashes, then the
    // typed ones.
    const QString both = QStringLiteral("Pas en grec\n--------------------\nPas en latin");
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text,
        QStringLiteral("Ces données ont été modifiées sur un autre poste depuis leur lecture. Elles ont été "
                       "relues : vérifiez-les puis recommencez la modification."));
    // The refused leave writes nothing: RESTRICTIONS keeps the other workstation's text and B
    // stays checked.
    EXPECT_EQ(storedEtude("RESTRICTIONS").toString(), QStringLiteral("Pas en grec"));
    EXPECT_EQ(checkedDecision(), QStringLiteral("rbAob"));
    EXPECT_EQ(conseil->toPlainText(), both);

    // Leaving the box again, now with the record read anew, writes the combined text with no
    // message and keeps B.
    m_dialogs.clear();
    conseil->setFocus();
    child<QToolButton>("btnSession")->setFocus();
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(storedEtude("RESTRICTIONS").toString(), both);
    EXPECT_EQ(storedEtude("RESULTAT_SESSION1").toInt(), 2);
}

TEST_P(DeliberationDecisionTest, APupilWithoutAStoredRecordOfTheYearKeepsNoDecision)
{
    // The school lists Alice; her record of the year is gone before it is
    // read.
    Exec(db(), QStringLiteral("DELETE FROM ETUDES WHERE ETUDE_ID = ?"), {int(Alice2012)});
    openSession(1);
    m_dialogs.clear();
    m_dialogs.answerNext(1);
    // The click finds no record. SansInscription is shown, nothing is checked and no ETUDES row is
    // created for Alice in Year2.
    press("RbAOA");
    EXPECT_EQ(dialogTexts(), QStringList{DeliberationMessage::SansInscription()});
    EXPECT_EQ(checkedDecision(), QString());
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM ETUDES WHERE ELEVE_ID = ? AND ANNEE = ?"),
                  {int(Alice), Year2})
                  .toInt(),
        0);
}

TEST_P(DeliberationDecisionTest, TextsStopAtTheirColumnsSize)
{
    openSession(1);
    press("rbAob");
    auto* conseil = child<QPlainTextEdit>("edConseil");
    // 1200 characters go in, and leaving the box stores only the first 1000.
    conseil->setPlainText(QString(1200, QLatin1Char('r')));
    conseil->setFocus();
    child<QToolButton>("btnSession")->setFocus();
    EXPECT_EQ(storedEtude("RESTRICTIONS").toString().size(), 1000);
    // The editable boxes limit typing to 500 characters each.
    EXPECT_EQ(child<QComboBox>("cmbModeleA")->lineEdit()->maxLength(), 500);
    EXPECT_EQ(child<QComboBox>("cmbRestrictionSection")->lineEdit()->maxLength(), 500);
    EXPECT_EQ(child<QComboBox>("cmbRestrictionSubdivision")->lineEdit()->maxLength(), 500);
}

TEST_P(DeliberationDecisionTest, ThePupilsBannerShowsHisIdentityAndClass)
{
    openSession(1);
    EXPECT_EQ(child<QLabel>("lblNom")->text(), QStringLiteral("DUBOIS Alice"));
    EXPECT_EQ(child<QLabel>("lblClasse")->text(), QStringLiteral("2A"));
    // The age is followed by the birth date in day/month/year form.
    EXPECT_EQ(child<QLabel>("lblAge")->text(), QStringLiteral("12 ans (15/05/2000)"));
    EXPECT_TRUE(child<QLabel>("lblTitulaire")->text().isEmpty());
    EXPECT_TRUE(shown("PanInfoEleve"));
    EXPECT_TRUE(shown("PanResultat"));
    // Without a birth date there is no age to show.
    CurrentEleve->DATE_NAISSANCE = 0;
    page().ShowPupilInfo(CurrentEleve);
    EXPECT_TRUE(child<QLabel>("lblAge")->text().isEmpty());
}

// GermanDeliberationTest is its own parameterized fixture, so it needs its own instantiation for
// its tests to run.
ORVO_INSTANTIATE_BACKENDS(DeliberationDecisionTest);
ORVO_INSTANTIATE_BACKENDS(GermanDeliberationTest);

}  // namespace

}  // namespace DeliberationDecisionTestFile
