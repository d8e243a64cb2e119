/*
 * Checks how a stored note and a typed note are merged into one text. StoredAndTypedText takes the
 * read, typed and stored versions and returns the merged string, and ShowStoredAndTyped puts that
 * string into a QPlainTextEdit and sets its modified flag. The cases expect the stored text first,
 * then the separator and the typed text, but only when the typing added something the stored text
 * lacks. The last test pairs the merge with LimitPlainText to check that neither version is cut
 * when the joined text exceeds the memo's limit.
 */
#include "widgets/StoredAndTyped.h"
#include "widgets/TextLimits.h"

#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace StoredAndTypedTestFile {

namespace {

using namespace Qt::StringLiterals;

// The separator the tests expect between the stored text and the typed one; every joined case
// compares against it.
const QString Line = u"\n--------------------\n"_s;

TEST(StoredAndTyped, TheStoredTextComesFirstAndTheTypedOneOnlyWhenItAddsSomething)
{
    // Each case gives the three inputs in the order StoredAndTypedText takes them, with the
    // expected result in shown; in "nothing typed" typed equals read, so only the stored text is
    // expected.
    const struct {
        const char* name;
        QString read, typed, stored, shown;
    } cases[] = {
        {"both written", QString(), u"Lunettes"_s, u"Allergie"_s, u"Allergie"_s + Line + u"Lunettes"_s},
        {"typed over the read text", u"Vu"_s, u"Vu, revu"_s, u"Vu par le PMS"_s,
            u"Vu par le PMS"_s + Line + u"Vu, revu"_s},
        {"nothing typed", u"Vu"_s, u"Vu"_s, u"Vu par le PMS"_s, u"Vu par le PMS"_s},
        {"typed what is stored", u"Vu"_s, u"Vu par le PMS"_s, u"Vu par le PMS"_s, u"Vu par le PMS"_s},
        {"typed text erased", u"Vu"_s, u"  "_s, u"Vu par le PMS"_s, u"Vu par le PMS"_s},
        {"stored text erased", u"Vu"_s, u"Lunettes"_s, QString(), u"Lunettes"_s},
    };
    for (const auto& c : cases) {
        // All cases share one assertion, so the trace names the case that failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StoredAndTypedText(c.read, c.typed, c.stored), c.shown);
    }
}

// The memo is left modified only while it holds something not stored.
TEST(StoredAndTyped, TheMemoIsLeftModifiedWhileItDiffersFromTheStoredText)
{
    QPlainTextEdit memo;
    ShowStoredAndTyped(&memo, QString(), u"Lunettes"_s, u"Allergie"_s);
    EXPECT_EQ(memo.toPlainText(), u"Allergie"_s + Line + u"Lunettes"_s);
    EXPECT_TRUE(memo.document()->isModified());
    // The same memo is reused, so this also checks that the modified flag set by the first call is
    // cleared when the result matches the stored text.
    ShowStoredAndTyped(&memo, u"Vu"_s, u"Vu"_s, u"Allergie"_s);
    EXPECT_EQ(memo.toPlainText(), u"Allergie"_s);
    EXPECT_FALSE(memo.document()->isModified());
}

// Two notes near the memo's limit: neither is cut, and typing cannot make the
// text longer; the user shortens it before the save takes it.
TEST(StoredAndTyped, BothVersionsStayWholeBeyondTheMemosLimit)
{
    QPlainTextEdit memo;
    // The stored text alone has exactly 40 characters, so the join with Line and the typed text is
    // well past the limit.
    LimitPlainText(&memo, 40);
    const QString stored = u"Allergie aux arachides, voir le dossier."_s;
    const QString typed = u"Porte des lunettes depuis la rentrée !"_s;
    ShowStoredAndTyped(&memo, QString(), typed, stored);
    const QString shown = stored + Line + typed;
    EXPECT_EQ(memo.toPlainText(), shown);

    memo.moveCursor(QTextCursor::End);
    QTest::keyClicks(&memo, u"x"_s);
    EXPECT_EQ(memo.toPlainText(), shown);
    // After "x" is refused, Backspace removes the final "!" and "?" is still refused, because the
    // text remains over the limit; hence shown with one character chopped.
    QTest::keyClick(&memo, Qt::Key_Backspace);
    QTest::keyClicks(&memo, u"?"_s);
    EXPECT_EQ(memo.toPlainText(), shown.chopped(1));
}

}  // namespace

}  // namespace StoredAndTypedTestFile
