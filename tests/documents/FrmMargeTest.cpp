/*
 * Tests the margin dialog TFrmMarge and the EditMarges step by driving them with simulated keys
 * and mouse clicks. Before each dialog test, the fixture sets four margins and shows the dialog as
 * the active window. The helpers Shown and TypeOver read the four edits' texts and replace one
 * edit's text by typing. Confirmations and messages go to a scripted dialog service, whose
 * recorded calls and queued answers the tests check. One test instead installs the real
 * QtDialogService and clicks its message box from a timer. The last test runs EditMarges against
 * PARAMETRE rows 19 to 22 for each database backend.
 */
#include "documents/FrmMarge.h"
#include "SchoolFixture.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "core/GlobalParams.h"
#include "model/Parametres.h"
#include "widgets/QtDialogService.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace FrmMargeTestFile {

using namespace Qt::StringLiterals;

namespace {

// The exact question "Définir par défaut" must ask. The test that uses the real dialog expects it
// with each newline turned into <br>.
const QString ParDefautQuestion = u"Souhaitez-vous modifier les paramètres de mise en page par défaut ?\n\n"
                                  u"Cette modification s'appliquera à tous les nouveaux documents."_s;

// Returns the texts in top, bottom, left, right order, the same order as SetMarges and
// TLetterMargins use, so the lists compare directly with the margin tuples.
QStringList Shown(const TFrmMarge& dialog)
{
    return {dialog.spinHaut->text(), dialog.spinBas->text(), dialog.spinGauche->text(),
        dialog.spinDroite->text()};
}

// Types over the whole text of the edit, as a user would.
void TypeOver(TMargeSpin* spin, const QString& keys)
{
    spin->setFocus();
    // Selecting everything first makes the first typed key replace the old text instead of being
    // inserted into it.
    spin->selectAll();
    QTest::keyClicks(spin, keys);
}

void ShowActive(QWidget& dialog)
{
    dialog.show();
    // Focus changes only take effect in an active window, and the edits read their text when they
    // lose focus. Waiting for activation keeps later setFocus calls from being silently ignored.
    QApplication::setActiveWindow(&dialog);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

class FrmMargeTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Top, bottom, left, right. The edits show one decimal, so 2.54 appears as "2,5 cm" and
        // 3.32 as "3,3 cm".
        dialog.SetMarges({2.54f, 2.54f, 3.32f, 0.0f});
        ShowActive(dialog);
    }

    // As the first member, it is constructed before the dialog and destroyed after it.
    ScriptedDialogs dialogs;
    TFrmMarge dialog;
};

TEST_F(FrmMargeTest, ShowsTheFourMarginsBesideTheirLabelsOnTheMarginsTab)
{
    EXPECT_EQ(dialog.windowTitle(), u"Modifier les marges des documents"_s);
    ASSERT_EQ(dialog.PageControl1->count(), 1);
    EXPECT_EQ(dialog.PageControl1->tabText(0), u"Marges"_s);
    const struct {
        TMargeSpin* spin;
        QString label;
    } rows[] = {{dialog.spinHaut, u"Haut:"_s}, {dialog.spinBas, u"Bas:"_s}, {dialog.spinGauche, u"Gauche:"_s},
        {dialog.spinDroite, u"Droite:"_s}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label.toStdString());
        // Each label is matched by its buddy, not by its position, so the check holds whatever the
        // layout order.
        const auto labels = dialog.PageControl1->widget(0)->findChildren<QLabel*>();
        const auto found = std::find_if(
            labels.begin(), labels.end(), [&](const QLabel* label) { return label->buddy() == row.spin; });
        ASSERT_NE(found, labels.end());
        EXPECT_EQ((*found)->text(), row.label);
    }
    EXPECT_EQ(Shown(dialog), (QStringList{u"2,5 cm"_s, u"2,5 cm"_s, u"3,3 cm"_s, u"0,0 cm"_s}));
    EXPECT_EQ(dialog.btnParDefaut->text(), u"Définir par défaut"_s);
    EXPECT_EQ(dialog.btnOk->text(), u"OK"_s);
    EXPECT_EQ(dialog.btnAnnuler->text(), u"Annuler"_s);
}

TEST_F(FrmMargeTest, UpAndDownStepByATenthBelowZeroToo)
{
    // The rows run in sequence, each starting from where the previous one left the edits. Bas
    // starts at 2,5, and 26 steps of 0,1 take it to -0,1, so stepping crosses zero without
    // stopping. Haut goes from the shown 2,5, not the stored 2,54, to 2,8 after three presses.
    const struct {
        TMargeSpin* spin;
        Qt::Key key;
        int presses;
        QStringList shown;
    } cases[] = {
        {dialog.spinDroite, Qt::Key_Down, 1, {u"2,5 cm"_s, u"2,5 cm"_s, u"3,3 cm"_s, u"-0,1 cm"_s}},
        {dialog.spinDroite, Qt::Key_Down, 2, {u"2,5 cm"_s, u"2,5 cm"_s, u"3,3 cm"_s, u"-0,3 cm"_s}},
        {dialog.spinHaut, Qt::Key_Up, 3, {u"2,8 cm"_s, u"2,5 cm"_s, u"3,3 cm"_s, u"-0,3 cm"_s}},
        {dialog.spinGauche, Qt::Key_Up, 1, {u"2,8 cm"_s, u"2,5 cm"_s, u"3,4 cm"_s, u"-0,3 cm"_s}},
        {dialog.spinBas, Qt::Key_Down, 26, {u"2,8 cm"_s, u"-0,1 cm"_s, u"3,4 cm"_s, u"-0,3 cm"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spin->objectName().toStdString());
        c.spin->setFocus();
        for (int i = 0; i < c.presses; ++i)
            QTest::keyClick(c.spin, c.key);
        EXPECT_EQ(Shown(dialog), c.shown);
    }
    // Leaving an edit read the four texts as shown, so 2,54 went on as 2,5.
    EXPECT_NEAR(dialog.MargeDroite, -0.3f, 1e-5f);
    EXPECT_NEAR(dialog.MargeBas, -0.1f, 1e-5f);
}

TEST_F(FrmMargeTest, LeavingAnEditReadsWhatWasTypedAndShowsItAgain)
{
    // The unit may be written in capitals, but "2,5cm" without a space and "abc" both read as 0. A
    // bare "12" is taken in centimetres and shown as "12,0 cm".
    const struct {
        const char* typed;
        QString shown;
        float cm;
    } cases[] = {
        {"3,7 CM", u"3,7 cm"_s, 3.7f},
        {"2,5cm", u"0,0 cm"_s, 0.0f},
        {"abc", u"0,0 cm"_s, 0.0f},
        {"-1,4 cm", u"-1,4 cm"_s, -1.4f},
        {"12", u"12,0 cm"_s, 12.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeOver(dialog.spinGauche, QString::fromUtf8(c.typed));
        // Moving focus away is what makes spinGauche read its text. processEvents delivers the
        // focus change before the checks.
        dialog.spinHaut->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(dialog.spinGauche->text(), c.shown);
        EXPECT_FLOAT_EQ(dialog.MargeGauche, c.cm);
        // The edit that gains focus keeps its own text; only the edit being left is rewritten.
        EXPECT_EQ(dialog.spinHaut->text(), u"2,5 cm"_s);
    }
}

TEST_F(FrmMargeTest, DefinirParDefautAsksAndOnlyNonLeavesTheMarginsTemplateOnly)
{
    const struct {
        int answer;
        bool parDefaut;
    } cases[] = {{mrCustom2, false}, {mrCustom1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        dialog.hide();
        ShowActive(dialog);  // showing again forgets the choice
        ASSERT_FALSE(dialog.ParDefaut);
        dialogs.clear();
        dialogs.answerNext(c.answer);
        QTest::mouseClick(dialog.btnParDefaut, Qt::LeftButton);
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.last().heading, u"Confirmation"_s);
        EXPECT_EQ(dialogs.last().text, ParDefautQuestion);
        EXPECT_EQ(dialogs.last().buttons, (QStringList{u"Oui"_s, u"Non"_s}));
        EXPECT_EQ(dialog.ParDefaut, c.parDefaut);
        // The dialog stays open with either answer, since the choice only takes effect when it
        // closes.
        EXPECT_TRUE(dialog.isVisible());
    }
}

// "Oui" and "Non" pressed in the confirmation the program shows.
TEST_F(FrmMargeTest, TheShownConfirmationsOuiMakesTheMarginsTheDefaultAndNonDoesNot)
{
    QtDialogService shown;
    SetDialogService(&shown);
    const struct {
        const char* button;
        QString text;
        bool parDefaut;
    } cases[] = {{"taskButton1", u"Non"_s, false}, {"taskButton0", u"Oui"_s, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        dialog.hide();
        ShowActive(dialog);
        QString question;
        // Clicking btnParDefaut blocks inside the confirmation's modal loop. A zero-delay timer
        // fires inside that loop, where the confirmation is the active modal widget and can be
        // read and clicked.
        QTimer::singleShot(0, [&] {
            auto* confirmation = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(confirmation, nullptr);
            question = confirmation->findChild<QLabel*>(u"taskText"_s)->text();
            auto* button = confirmation->findChild<QPushButton*>(QString::fromLatin1(c.button));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text(), c.text);
            QTest::mouseClick(button, Qt::LeftButton);
        });
        QTest::mouseClick(dialog.btnParDefaut, Qt::LeftButton);
        // The real message box shows the question as rich text, so newlines come back as <br>.
        EXPECT_EQ(question, QString(ParDefautQuestion).replace(u"\n"_s, u"<br>"_s));
        EXPECT_EQ(dialog.ParDefaut, c.parDefaut);
        EXPECT_TRUE(dialog.isVisible());
    }
    // Puts the scripted service back so later tests record their calls again.
    SetDialogService(&dialogs);
}

// A margin must fit the A4 page (21 x 29,7 cm) with room left for the text:
// beyond, it is refused with a message and the former one kept; "OK" then
// keeps the dialog open.
TEST_F(FrmMargeTest, AMarginBeyondThePageIsRefusedWithAMessageAndTheFormerOneKept)
{
    const struct {
        TMargeSpin* spin;
        const char* typed;
        bool refused;
    } cases[] = {
        {dialog.spinHaut, "1E39", true}, {dialog.spinGauche, "99999999999999999999999", true},
        {dialog.spinGauche, "-1E39 cm", true}, {dialog.spinDroite, "nan", false},  // not a number: 0
        {dialog.spinHaut, "30", true}, {dialog.spinBas, "27,2", true},  // with the top one, the page's height
        {dialog.spinDroite, "3,5", false},
        {dialog.spinGauche, "17,5", true},  // with the right one, the page's width
        {dialog.spinGauche, "17,4", false}, {dialog.spinBas, "27,1", false},
        {dialog.spinDroite, "-5", false},  // a negative margin prints as 0
    };
    // The cases run in sequence on the same margins. Once right is 3,5, left 17,5 makes 21 and is
    // refused, while 17,4 makes 20,9 and passes. With top at 2,5, bottom 27,2 reaches 29,7 and is
    // refused, while 27,1 passes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QStringList before = Shown(dialog);
        // The margins as their edits show them, which "OK" reads.
        const TLetterMargins marges{ReadMargeText(before.at(0)), ReadMargeText(before.at(1)),
            ReadMargeText(before.at(2)), ReadMargeText(before.at(3))};
        dialogs.clear();
        // Clears the result so an acceptance from the previous case cannot pass for this one.
        dialog.setResult(0);
        TypeOver(c.spin, QString::fromUtf8(c.typed));
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        if (c.refused) {
            ASSERT_EQ(dialogs.calls().size(), 1);
            EXPECT_EQ(dialogs.last().heading, u"Information"_s);
            EXPECT_EQ(dialogs.last().text,
                u"La marge « %1 » ne tient pas sur la page : sur une page A4 (21 × 29,7 cm), les marges de "
                u"gauche et de droite ensemble restent sous 21 cm, celles du haut et du bas sous 29,7 cm. La "
                u"marge précédente est gardée."_s.arg(QString::fromUtf8(c.typed)));
            EXPECT_EQ(Shown(dialog), before);
            EXPECT_EQ(dialog.Marges(), marges);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_NE(dialog.result(), QDialog::Accepted);
        } else {
            EXPECT_TRUE(dialogs.calls().isEmpty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            // Accepting hides the dialog, so it is shown and activated again for the next case.
            ShowActive(dialog);
        }
    }
    // The accepted values remain: "nan" was then replaced by "-5", which still shows as typed.
    EXPECT_EQ(Shown(dialog), (QStringList{u"2,5 cm"_s, u"27,1 cm"_s, u"17,4 cm"_s, u"-5,0 cm"_s}));

    // A step beyond the page is refused alike.
    dialogs.clear();
    dialog.spinBas->setFocus();
    // One step up from 27,1 gives 27,2, which with the top margin of 2,5 reaches the page height.
    // The message quotes the stepped text, and the edit falls back to 27,1.
    QTest::keyClick(dialog.spinBas, Qt::Key_Up);
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_TRUE(dialogs.last().text.startsWith(u"La marge « 27,2 cm » ne tient pas sur la page"_s));
    EXPECT_EQ(dialog.spinBas->text(), u"27,1 cm"_s);
}

// The editor's step, run against the settings of a school database.
class EditMargesTest : public SchoolDatabaseTest {
protected:
    QString stored(int id)
    {
        // Reads the stored VALEUR text of one PARAMETRE row, so the test can compare it with the
        // expected decimal-comma strings.
        return SchoolFixture::Scalar(
            dataModule().Database(), u"SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = ?"_s, {id})
            .toString();
    }
};

TEST_P(EditMargesTest, OkTakesTheMarginsBackAndMakesThemDefaultsOnlyWhenAskedCancelChangesNothing)
{
    enum Close { Ok, Annuler, OkByEnter };
    const struct {
        const char* name;
        std::optional<int> parDefaut;  // the answer to "Définir par défaut"; none: not pressed
        Close close;
        bool accepted;
        TLetterMargins working;
        QStringList settings;  // PARAMETRE 19 to 22 afterwards
    } cases[] = {
        {"ok", std::nullopt, Ok, true, {1.5f, 2.0f, 3.0f, -0.1f},
            {u"2,54"_s, u"2,54"_s, u"3,32"_s, u"3,32"_s}},
        {"ok, not the default", mrCustom2, Ok, true, {1.5f, 2.0f, 3.0f, -0.1f},
            {u"2,54"_s, u"2,54"_s, u"3,32"_s, u"3,32"_s}},
        {"ok as the default", mrCustom1, Ok, true, {1.5f, 2.0f, 3.0f, -0.1f},
            {u"1,5"_s, u"2"_s, u"3"_s, u"-0,1"_s}},
        {"enter in an edit as the default", mrCustom1, OkByEnter, true, {1.5f, 2.0f, 3.0f, 4.5f},
            {u"1,5"_s, u"2"_s, u"3"_s, u"4,5"_s}},
        {"cancelled after the default", mrCustom1, Annuler, false, {1.0f, 2.0f, 3.0f, 0.0f},
            {u"2,54"_s, u"2,54"_s, u"3,32"_s, u"3,32"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets rows 19 and 20 to '2,54' and rows 21 and 22 to '3,32' for each case, so no case
        // depends on what an earlier one wrote.
        exec(u"UPDATE PARAMETRE SET VALEUR = CASE WHEN PARAMETRE_ID IN (19, 20) THEN '2,54' ELSE '3,32' END "
             u"WHERE PARAMETRE_ID BETWEEN 19 AND 22"_s);
        TParametres parametres(dataModule());
        TORVOGlobalParams params;
        FillGlobalParams(params, [&](int id) { return parametres.Find(id)->VALEUR; });
        const TLetterMargins defaults = DefaultMarges(params);
        TLetterMargins working{1.0f, 2.0f, 3.0f, 0.0f};

        // The callback stands in for running the dialog modally. It drives the dialog and returns
        // its result, which EditMarges takes as the user's choice.
        const bool accepted = EditMarges(nullptr, working, parametres, params, [&](TFrmMarge& dialog) {
            ShowActive(dialog);
            TypeOver(dialog.spinHaut, u"1,5 cm"_s);
            if (c.close == OkByEnter) {
                TypeOver(dialog.spinDroite, u"4,5"_s);  // confirmed without leaving the edit
            } else {
                dialog.spinDroite->setFocus();
                // Right goes from 0 to -0,1. Bottom 2 and left 3 are taken unchanged from the
                // working margins.
                QTest::keyClick(dialog.spinDroite, Qt::Key_Down);
            }
            if (c.parDefaut) {
                m_dialogs.answerNext(*c.parDefaut);
                QTest::mouseClick(dialog.btnParDefaut, Qt::LeftButton);
            }
            if (c.close == OkByEnter)
                QTest::keyClick(dialog.spinDroite, Qt::Key_Return);
            else
                QTest::mouseClick(c.close == Ok ? dialog.btnOk : dialog.btnAnnuler, Qt::LeftButton);
            // For Enter, the return key in the edit must close the dialog as "OK" does, so the
            // typed 4,5 is kept without focus leaving the edit.
            return dialog.result();
        });

        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(working, c.working);
        // Stored values carry no trailing zeros: 2.0 is written "2" and 1.5 "1,5".
        EXPECT_EQ((QStringList{stored(19), stored(20), stored(21), stored(22)}), c.settings);
        // Cancelling after answering "Oui" must still leave both the working margins and the
        // defaults untouched.
        const bool madeDefault = c.accepted && c.parDefaut == mrCustom1;
        EXPECT_EQ(DefaultMarges(params), madeDefault ? c.working : defaults);
    }
}

// Runs EditMargesTest once for each database backend.
ORVO_INSTANTIATE_BACKENDS(EditMargesTest);

}  // namespace

}  // namespace FrmMargeTestFile
