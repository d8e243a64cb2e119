// A one-line field keeps a pasted text on one line: its line breaks and
// tabs become blanks, and the field counts as changed by the user.
#include "widgets/OneLineEdits.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace OneLineEditsTestFile {

namespace {

class OneLineEditsTest : public ::testing::Test {
protected:
    // The fixture owns the object KeepLineEditsOnOneLine returns, and resetting the pointer frees
    // it after each test.
    void SetUp() override { m_filter.reset(KeepLineEditsOnOneLine(*qApp)); }
    // Clearing the clipboard keeps one test's pasted text from reaching the next.
    void TearDown() override { QApplication::clipboard()->clear(); }

    // Pastes the text with the keyboard into the shown edit.
    static void paste(QWidget* edit, const QString& text)
    {
        QApplication::clipboard()->setText(text);
        // The paste goes through the widget's own key handling, as a user's would; each test shows
        // its edit before pasting.
        QTest::keySequence(edit, QKeySequence::Paste);
    }

    std::unique_ptr<QObject> m_filter;
};

// cursor and cursorAfter are character positions from 0 in before and after.
struct PasteCase {
    const char* name;
    QString before;
    int cursor;
    QString pasted;
    QString after;
    int cursorAfter;
};

// Names each parameter in the test output by its case name instead of the bytes of its fields.
void PrintTo(const PasteCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each break or tab becomes one blank, and "\r\n" counts as one break: "Dupont\r\nJean" (12
// characters) becomes the 11 of "Dupont Jean" with the cursor at the end, while a lone "\r" or
// "\n" each gives its own blank; pasting "x\r\ny" at position 1 of "ab" gives "ax yb" with the
// cursor at 4.
const PasteCase pasteCases[] = {
    {"WindowsLineBreak", QString(), 0, QStringLiteral("Dupont\r\nJean"), QStringLiteral("Dupont Jean"), 11},
    {"EveryBreakAndTab", QString(), 0, QStringLiteral("rue\ndu\rPont\t12\n"),
        QStringLiteral("rue du Pont 12 "), 15},
    {"IntoTheMiddle", QStringLiteral("ab"), 1, QStringLiteral("x\r\ny"), QStringLiteral("ax yb"), 4},
    {"NoBreak", QStringLiteral("ab"), 2, QStringLiteral("cd"), QStringLiteral("abcd"), 4},
};

class OneLinePasteTest : public OneLineEditsTest, public ::testing::WithParamInterface<PasteCase> { };

TEST_P(OneLinePasteTest, APastedTextStaysOnOneLineAndTheFieldIsModified)
{
    const PasteCase& c = GetParam();
    QLineEdit edit;
    edit.setText(c.before);
    edit.show();
    edit.setCursorPosition(c.cursor);
    // The textEdited spy shows what a page listening to the field receives, separately from the
    // field's own text.
    QSignalSpy edited(&edit, &QLineEdit::textEdited);
    paste(&edit, c.pasted);
    EXPECT_EQ(edit.text(), c.after);
    EXPECT_EQ(edit.cursorPosition(), c.cursorAfter);
    EXPECT_TRUE(edit.isModified());
    // A page that takes the text as it is edited takes it on one line.
    ASSERT_FALSE(edited.isEmpty());
    EXPECT_EQ(edited.last().at(0).toString(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, OneLinePasteTest, ::testing::ValuesIn(pasteCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OneLineEditsTest, AnEditableComboTakesAPastedTextOnOneLine)
{
    QComboBox combo;
    combo.setEditable(true);
    combo.show();
    paste(combo.lineEdit(), QStringLiteral("Salle\n12"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Salle 12"));
}

// A multi-line editor is not flattened, so its break and tab stay.
TEST_F(OneLineEditsTest, AMemoKeepsItsLineBreaks)
{
    QPlainTextEdit memo;
    memo.show();
    paste(&memo, QStringLiteral("Première ligne\nseconde\tfin"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("Première ligne\nseconde\tfin"));
}

// Text set by code is flattened too, but isModified stays false because no user edited it.
TEST_F(OneLineEditsTest, ATextTheProgramSetsIsShownOnOneLineWithoutBeingAChange)
{
    QLineEdit edit;
    edit.show();
    edit.setText(QStringLiteral("Dupont\nJean"));
    EXPECT_EQ(edit.text(), QStringLiteral("Dupont Jean"));
    EXPECT_FALSE(edit.isModified());
}

}  // namespace

}  // namespace OneLineEditsTestFile
