/*
 * Checks that LimitPlainText caps a QPlainTextEdit at a character count by trimming only the
 * inserted text, whether it is typed key by key or pasted at once.
 */
#include "widgets/TextLimits.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace TextLimitsTestFile {

namespace {

using namespace Qt::StringLiterals;

// What an edit brings beyond the limit is left out where it was inserted;
// the text already there stays.
TEST(TextLimits, AMemoLeavesOutWhatAnEditBringsBeyondItsLimit)
{
    // With a limit of 10, "typed in the middle" starts at 8 characters, so only XY of XYZ fits at
    // position 2, giving abXYcdefgh; a paste of 123456 into six characters keeps 1234.
    const struct {
        const char* name;
        QString before;
        int cursor;
        QString typed;
        bool pasted;
        QString after;
    } cases[] = {
        {"typed at the end", u"abcdefgh"_s, 8, u"ijk"_s, false, u"abcdefghij"_s},
        {"typed in the middle of a full memo", u"abcdefghij"_s, 3, u"X"_s, false, u"abcdefghij"_s},
        {"typed in the middle", u"abcdefgh"_s, 2, u"XYZ"_s, false, u"abXYcdefgh"_s},
        {"pasted in the middle", u"abcdef"_s, 3, u"123456"_s, true, u"abc1234def"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPlainTextEdit memo;
        LimitPlainText(&memo, 10);
        memo.setPlainText(c.before);
        QTextCursor cursor = memo.textCursor();
        cursor.setPosition(c.cursor);
        memo.setTextCursor(cursor);
        if (c.pasted) {
            // The paste goes through the system clipboard, so this case replaces whatever the
            // clipboard held.
            QApplication::clipboard()->setText(c.typed);
            memo.paste();
        } else {
            QTest::keyClicks(&memo, c.typed);
        }
        EXPECT_EQ(memo.toPlainText(), c.after);
    }
}

}  // namespace

}  // namespace TextLimitsTestFile
