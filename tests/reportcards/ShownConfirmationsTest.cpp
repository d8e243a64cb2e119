// The confirmations of the report cards as the program shows them: the
// button pressed in the real dialog decides.
#include "DeliberationTestSupport.h"
#include "core/Dialogs.h"
#include "model/BulletinEleve.h"
#include "model/Eleve.h"
#include "reportcards/BulletinMessages.h"
#include "reportcards/DeliberationTexts.h"
#include "widgets/QtDialogService.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <string_view>

#include <gtest/gtest.h>

namespace ShownConfirmationsTestFile {

namespace {

using namespace ReportCardSchool;

// Presses, in each modal dialog shown, the button of the next text, one
// dialog after another, and keeps the dialogs' texts.
class ButtonPresser {
public:
    // The code under test blocks in the dialog's own event loop, so a 10 ms timer polls from
    // inside that loop for the active modal dialog. The timer stops when the presser goes out of
    // scope.
    explicit ButtonPresser(QStringList buttons)
        : m_buttons(std::move(buttons))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { pressInShownDialog(); });
        m_timer.start(10);
    }

    const QStringList& texts() const { return m_texts; }
    // The buttons that no dialog offered.
    const QStringList& left() const { return m_buttons; }

private:
    void pressInShownDialog()
    {
        QWidget* dialog = QApplication::activeModalWidget();
        // Comparing with m_pressedIn keeps the presser from answering the same dialog twice while
        // it is still closing. Because a QPointer becomes null once its widget is deleted, a new
        // dialog at the same address is not mistaken for the old one. Once all answers are used
        // up, further dialogs are left alone.
        if (!dialog || dialog == m_pressedIn || m_buttons.isEmpty())
            return;
        m_pressedIn = dialog;
        // A QMessageBox gives its text directly. Other dialogs give it through a child label named
        // taskText.
        if (const auto* box = qobject_cast<QMessageBox*>(dialog))
            m_texts.append(box->text());
        else if (const auto* label = dialog->findChild<QLabel*>(QStringLiteral("taskText")))
            m_texts.append(label->text());
        const QString wanted = m_buttons.takeFirst();
        // Only visible buttons are considered, compared without the mnemonic ampersand and
        // ignoring case, so the answer "Oui" matches a button labelled "&Oui".
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
            if (button->isVisible()
                && button->text().remove(u'&').compare(wanted, Qt::CaseInsensitive) == 0) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        // The answer was already taken from m_buttons, so left() will not report it. Closing the
        // dialog keeps the test from hanging in the dialog's loop.
        ADD_FAILURE() << "no button " << wanted.toStdString() << " in the dialog";
        dialog->close();
    }

    // m_buttons holds the answers still to give, in order. m_texts holds the texts of the dialogs
    // answered, in the order they appeared.
    QStringList m_buttons;
    QStringList m_texts;
    QPointer<QWidget> m_pressedIn;
    QTimer m_timer;
};

class ShownConfirmationsTest : public DeliberationTest {
protected:
    void SetUp() override
    {
        DeliberationTest::SetUp();
        // If the base fixture skipped or failed, the dialog service is not swapped.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A class past the first degree: the four decision buttons.
        setClasse(3, 1);
        // Routes the program's confirmations through real Qt dialogs for the presser to answer.
        // TearDown puts back m_dialogs before the base fixture tears down.
        SetDialogService(&m_shown);
    }
    void TearDown() override
    {
        SetDialogService(&m_dialogs);
        DeliberationTest::TearDown();
    }

    QtDialogService m_shown;
};

TEST_P(ShownConfirmationsTest, TheDecisionQuestionsStoreOnOuiAndKeepOnNon)
{
    const QString q1 = DeliberationMessage::SansDecision1();
    const QString q2 = DeliberationMessage::NonAjourne1();
    const QString change = DeliberationMessage::Changement();
    const QString suppression = DeliberationMessage::Suppression();
    struct Case {
        const char* name;
        int session;
        int r1;
        const char* button;
        Qt::MouseButton mouse;
        QStringList pressed;
        QStringList questions;
        int storedR1;
        int storedR2;
    };
    // With a session-1 result of 1, a left click on rbAoc asks Changement: Oui stores 4 and Non
    // keeps 1. In session 2 without a decision, RbAOA asks two questions, and only Oui to both
    // stores a session-2 result of 1. A right click on rbAob with result 2 asks Suppression: Oui
    // clears it to 0 and Non keeps 2.
    const Case cases[] = {
        {"change, Oui", 1, 1, "rbAoc", Qt::LeftButton, {QStringLiteral("Oui")}, {change}, 4, 0},
        {"change, Non", 1, 1, "rbAoc", Qt::LeftButton, {QStringLiteral("Non")}, {change}, 1, 0},
        {"session 2 without decision, Oui twice", 2, 0, "RbAOA", Qt::LeftButton,
            {QStringLiteral("Oui"), QStringLiteral("Oui")}, {q1, q2}, 0, 1},
        {"session 2 without decision, Oui then Non", 2, 0, "RbAOA", Qt::LeftButton,
            {QStringLiteral("Oui"), QStringLiteral("Non")}, {q1, q2}, 0, 0},
        {"deletion, Oui", 1, 2, "rbAob", Qt::RightButton, {QStringLiteral("Oui")}, {suppression}, 0, 0},
        {"deletion, Non", 1, 2, "rbAob", Qt::RightButton, {QStringLiteral("Non")}, {suppression}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setResults(c.r1, 0);
        reload();
        openSession(c.session);
        // The presser must exist before the press, because the press only returns once the dialogs
        // are answered.
        ButtonPresser presser(c.pressed);
        press(c.button, c.mouse);
        EXPECT_EQ(presser.texts(), c.questions);
        // An empty left() shows that every expected dialog was shown and answered.
        EXPECT_TRUE(presser.left().isEmpty());
        EXPECT_EQ(storedEtude("RESULTAT_SESSION1").toInt(), c.storedR1);
        EXPECT_EQ(storedEtude("RESULTAT_SESSION2").toInt(), c.storedR2);
    }
}

TEST_P(ShownConfirmationsTest, OuiOfTheCopyQuestionCopiesTheEarlierGrades)
{
    InsertEarlierCard(db(), 90, 2);
    makeCard(Bob);
    reload();
    const auto storedLatMath = [&] {
        return Scalar(db(),
            QStringLiteral("SELECT COTE FROM BULLETIN_ELEVE_MATIERE WHERE BULLETINID = ? AND PERIODE_NUM = 1 "
                           "AND MATIEREID = ?"),
            {CardId(db(), Bob, LatCard), int(LatMath)})
            .toString();
    };
    open(Bob, TFrmBulletinEleve::TabPrecedent);
    // Non comes first, so the card is seen still empty before Oui copies the earlier card's grade
    // of 15.
    for (const char* answer : {"Non", "Oui"}) {
        SCOPED_TRACE(answer);
        ButtonPresser presser({QLatin1String(answer)});
        child<QAction>("mnuRecopier")->trigger();
        // The dialog shows the question's line breaks as breaks of its rich text.
        ASSERT_EQ(presser.texts().size(), 1);
        EXPECT_EQ(QString(presser.texts().first()).replace(QStringLiteral("<br>"), QStringLiteral("\r\n")),
            RecopierConfirmation());
        EXPECT_TRUE(presser.left().isEmpty());
        EXPECT_EQ(storedLatMath(), answer == std::string_view("Oui") ? QStringLiteral("15") : QString());
    }
}

TEST_P(ShownConfirmationsTest, OuiOfTheUpdateQuestionAddsTheMissingSubjectRows)
{
    const auto mathRows = [&] {
        return Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM BULLETIN_ELEVE_MATIERE WHERE MATIEREID = ?"),
            {int(Math)})
            .toInt();
    };
    const QString text = QStringLiteral("Il existe déjà des périodes pour ce bulletin");
    for (const char* answer : {"Non", "Annuler", "Oui"}) {
        SCOPED_TRACE(answer);
        // Math's rows went missing from Alice's card.
        Exec(db(), QStringLiteral("DELETE FROM BULLETIN_ELEVE_MATIERE WHERE MATIEREID = ?"), {int(Math)});
        reload();
        TBulletinEleve* card = ecole().FindEleve(Alice)->Bulletin();
        // The first dialog, a notice, is answered with OK. The second, which adds "Mise à jour ?"
        // to the same text, gets the round's answer; Non and Annuler both leave Math with no rows.
        ButtonPresser presser({QStringLiteral("OK"), QLatin1String(answer)});
        card->CreatePeriodes();
        EXPECT_EQ(presser.texts(), (QStringList{text, text + QStringLiteral("\nMise à jour ?")}));
        EXPECT_TRUE(presser.left().isEmpty());
        EXPECT_EQ(mathRows(), answer == std::string_view("Oui") ? 2 : 0);
    }
}

ORVO_INSTANTIATE_BACKENDS(ShownConfirmationsTest);

}  // namespace

}  // namespace ShownConfirmationsTestFile
