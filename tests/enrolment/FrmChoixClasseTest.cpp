/*
 * Tests the dialog that picks a class, run once for each database backend. In class mode the user
 * picks a class and may type a sub-class. In option mode the class arrives fixed and one of that
 * class's grids must be picked as the option. The fixture fills GRILLE rows, builds the class and
 * grid lists and the dialog over them, and swaps the dialog's Pause hook for one that records
 * which box is red at each flash instead of waiting. Each case first calls open(), which prepares,
 * shows and activates the dialog so that focus and simulated keys reach it.
 */
#include "enrolment/FrmChoixClasse.h"
#include "SchoolFixture.h"
#include "TestDatabase.h"
#include "model/Grilles.h"
#include "model/MetaClasses.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace FrmChoixClasseTestFile {

using namespace Qt::StringLiterals;
using namespace SchoolFixture;

namespace {

// LightYellow is the base colour expected on the two combo boxes at rest and after a flash; Red is
// the colour the Pause hook looks for to tell which box is flashing.
const QColor LightYellow(0xFF, 0xFF, 0xCF);
const QColor Red(0xFF, 0, 0);

// The class table of SchoolFixture; 1A has the grids GEN and LAT, 1B none.
class FrmChoixClasseTest : public SchoolDatabaseTest {
protected:
    // When the backend is skipped or the base setup failed, the early return leaves every member
    // null, so no test body runs against a half-built dialog.
    void SetUp() override
    {
        SchoolDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Build(dataModule().Database());
        // Three grid rows: 1A gets GEN and LAT, 2A gets GEN, and 1B and 2B get none, so the option
        // list tells the classes apart.
        for (const auto& [id, classe, grille] : {std::tuple{1, u"1A"_s, u"GEN"_s},
                 std::tuple{2, u"1A"_s, u"LAT"_s}, std::tuple{3, u"2A"_s, u"GEN"_s}})
            Exec(dataModule().Database(),
                u"INSERT INTO GRILLE (GRILLE_ID, CLASSE_CODE, GRILLE_CODE) VALUES (?, ?, ?)"_s,
                {id, classe, grille});
        // The lists are built after the inserts so that they see the new grid rows, and the dialog
        // is given references to both lists.
        m_classes = std::make_unique<TMetaClasses>(dataModule());
        m_grilles = std::make_unique<TGrilles>(dataModule());
        dialog = std::make_unique<TFrmChoixClasse>(*m_classes, *m_grilles);
        // At each pause, the hook records the object name of whichever box is red at that moment,
        // or "no red box". The pause length is expected to be 150 ms every time.
        dialog->Pause = [this](int milliseconds) {
            QComboBox* box = dialog->cmbClasse->palette().color(QPalette::Base) == Red ? dialog->cmbClasse
                : dialog->cmbOption->palette().color(QPalette::Base) == Red            ? dialog->cmbOption
                                                                                       : nullptr;
            flashes.append(box ? box->objectName() : u"no red box"_s);
            EXPECT_EQ(milliseconds, 150);
        };
    }

    void TearDown() override
    {
        // The dialog goes first because it holds references to the grid and class lists, which are
        // released after it, in reverse order of creation.
        dialog.reset();
        m_grilles.reset();
        m_classes.reset();
        SchoolDatabaseTest::TearDown();
    }

    void open(bool showOption, const QString& classe, const QString& sousClasse)
    {
        dialog->Prepare(showOption, classe, sousClasse);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        // Waiting until the window is active makes the key clicks and focus checks that follow act
        // on this dialog.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    // Collects the item texts of a combo box in list order, for comparison with an expected
    // QStringList.
    static QStringList items(const QComboBox* combo)
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts.append(combo->itemText(i));
        return texts;
    }

    std::unique_ptr<TMetaClasses> m_classes;
    std::unique_ptr<TGrilles> m_grilles;
    std::unique_ptr<TFrmChoixClasse> dialog;
    QStringList flashes;  // the box that was red during each pause
};

}  // namespace

// Checks, for each mode and given class, the window title, which items are listed and selected,
// which controls are visible and enabled, and the resting colours.
TEST_P(FrmChoixClasseTest, EachModeShowsAndLocksItsBoxes)
{
    struct Case {
        bool showOption;
        QString classe;
        QString title;
        int classIndex;
        QStringList options;
    };
    // The class list always holds the four classes in order. The class index is the given class's
    // place in it, for example 2 for 2A, and -1 when no class is given or it is unknown (9Z). The
    // options are the given class's grids, filled in both modes, and none is ever preselected.
    const Case cases[] = {
        {false, u"1A"_s, u"Créer une nouvelle classe"_s, 0, {u"GEN"_s, u"LAT"_s}},
        {false, QString(), u"Créer une nouvelle classe"_s, -1, {}},
        {true, u"1A"_s, u"Choix de l'option"_s, 0, {u"GEN"_s, u"LAT"_s}},
        {true, u"2A"_s, u"Choix de l'option"_s, 2, {u"GEN"_s}},
        {true, u"9Z"_s, u"Choix de l'option"_s, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.classe + (c.showOption ? u" option"_s : u" class"_s)).toStdString());
        // Every case passes "b" as the sub-class, so the edit is expected to show it in both
        // modes.
        open(c.showOption, c.classe, u"b"_s);
        EXPECT_EQ(dialog->windowTitle(), c.title);
        EXPECT_EQ(items(dialog->cmbClasse), (QStringList{u"1A"_s, u"1B"_s, u"2A"_s, u"2B"_s}));
        EXPECT_EQ(dialog->cmbClasse->currentIndex(), c.classIndex);
        EXPECT_EQ(items(dialog->cmbOption), c.options);
        EXPECT_EQ(dialog->cmbOption->currentIndex(), -1);
        EXPECT_EQ(dialog->edSousClasse->text(), u"b"_s);
        EXPECT_EQ(dialog->cmbOption->isVisible(), c.showOption);
        EXPECT_EQ(dialog->lblOption->isVisible(), c.showOption);
        // In option mode the class box and the sub-class edit are disabled, so only the option can
        // change.
        EXPECT_EQ(dialog->cmbClasse->isEnabled(), !c.showOption);
        EXPECT_EQ(dialog->edSousClasse->isEnabled(), !c.showOption);
        EXPECT_EQ(dialog->cmbClasse->palette().color(QPalette::Base), LightYellow);
        EXPECT_EQ(dialog->cmbOption->palette().color(QPalette::Base), LightYellow);
        // Hiding after each case lets the next open() show and activate the dialog again.
        dialog->hide();
    }
}

// Each case sets up one mode and some input, then presses the first button. Either the dialog
// closes accepted and the choices can be read back, or exactly one box flashes and the dialog
// stays open with focus on that box.
TEST_P(FrmChoixClasseTest, ValiderClosesOnlyWithTheChoicesItsModeRequires)
{
    struct Case {
        const char* name;
        bool showOption;
        QString classe;  // given to Prepare
        int classDowns;  // Down keys on the class box (class mode)
        QString typedSousClasse;
        int optionDowns;  // Down keys on the option box
        QString flashed;  // the box flashed; empty: the dialog closes with OK
        QString readClasse, readSousClasse, readOption;
    };
    // One Down key on a class box with nothing selected picks the first class, 1A. Two Downs on
    // the option box of 1A go to GEN, then LAT. A typed "ABCDEFG" is expected back as its first
    // five letters. With no class or an unknown one, class mode flashes the class box and option
    // mode flashes the option box.
    const Case cases[] = {
        {"class chosen, no sub-class", false, QString(), 1, QString(), 0, QString(), u"1A"_s, QString(),
            QString()},
        {"given class and sub-class", false, u"2A"_s, 0, u"c"_s, 0, QString(), u"2A"_s, u"c"_s, QString()},
        {"sub-class cut at five", false, u"1B"_s, 0, u"ABCDEFG"_s, 0, QString(), u"1B"_s, u"ABCDE"_s,
            QString()},
        {"no class", false, QString(), 0, u"a"_s, 0, u"cmbClasse"_s, {}, {}, {}},
        {"unknown class", false, u"9Z"_s, 0, QString(), 0, u"cmbClasse"_s, {}, {}, {}},
        {"option chosen", true, u"1A"_s, 0, QString(), 2, QString(), u"1A"_s, QString(), u"LAT"_s},
        {"no option", true, u"1A"_s, 0, QString(), 0, u"cmbOption"_s, {}, {}, {}},
        {"unknown class in option mode", true, u"9Z"_s, 0, QString(), 0, u"cmbOption"_s, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        flashes.clear();
        open(c.showOption, c.classe, QString());
        // Setting the result to -1 first means an unchanged -1 proves the dialog neither accepted
        // nor rejected.
        dialog->setResult(-1);
        // Down keys on the class box apply only in class mode; option-mode cases give zero here
        // because the box is disabled.
        for (int i = 0; i < c.classDowns; ++i)
            QTest::keyClick(dialog->cmbClasse, Qt::Key_Down);
        if (!c.typedSousClasse.isEmpty()) {
            dialog->edSousClasse->setFocus();
            QTest::keyClicks(dialog->edSousClasse, c.typedSousClasse);
        }
        // Option Down keys come after any typing, so the option is chosen last, as a user would do
        // it.
        for (int i = 0; i < c.optionDowns; ++i)
            QTest::keyClick(dialog->cmbOption, Qt::Key_Down);
        // AdvGlowButton1 is the button whose press must check the mode's required choices before
        // it closes the dialog.
        QTest::mouseClick(dialog->AdvGlowButton1, Qt::LeftButton);
        // An empty flashed name marks a case that must close with OK and read back the chosen
        // class, sub-class and, in option mode only, the option.
        if (c.flashed.isEmpty()) {
            EXPECT_TRUE(flashes.isEmpty()) << flashes.join(u", "_s).toStdString();
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            EXPECT_EQ(dialog->Classe(), c.readClasse);
            EXPECT_EQ(dialog->SousClasse(), c.readSousClasse);
            if (c.showOption) {
                EXPECT_EQ(dialog->Option(), c.readOption);
            }
        } else {
            // Exactly one pause is expected, and the named box must have been red during it.
            EXPECT_EQ(flashes, QStringList{c.flashed});
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(dialog->result(), -1);
            QComboBox* box = dialog->findChild<QComboBox*>(c.flashed);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->palette().color(QPalette::Base), LightYellow);
            // After the flash the box is yellow again and holds the focus, so the user can correct
            // it straight away.
            EXPECT_EQ(dialog->focusWidget(), box);
            dialog->hide();
        }
    }
}

// AdvGlowButton2 is expected to reject the dialog in both modes, even with nothing chosen, and to
// make no box flash.
TEST_P(FrmChoixClasseTest, AnnulerClosesWithNothingChosen)
{
    for (const bool showOption : {false, true}) {
        SCOPED_TRACE(showOption);
        open(showOption, QString(), QString());
        // Nothing is chosen before the press, so a check of the required choices would flash; the
        // empty flash list proves none ran.
        QTest::mouseClick(dialog->AdvGlowButton2, Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_TRUE(flashes.isEmpty());
    }
}

// Registers the parameterised fixture once for each backend supplied by the test support macro.
ORVO_INSTANTIATE_BACKENDS(FrmChoixClasseTest);

}  // namespace FrmChoixClasseTestFile
