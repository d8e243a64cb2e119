/*
 * Tests the markup parser ParseHtmlListMarkup and the THtmlList widget that draws a list of markup
 * items. The parser test compares the runs produced for each markup string with runs built by
 * small helpers, field by field through THtmlRun's equality. The widget tests show a 300 by 200
 * list and check where links lie through AnchorRect and mouse clicks, which pictures are drawn
 * through names registered with AddPicture, how indents and breaks place text, and how word
 * wrapping lays out lines, measured by ItemLines, ItemRight and ItemHeight.
 */
#include "widgets/HtmlList.h"
#include "widgets/HtmlListMarkup.h"

#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace HtmlListTestFile {

using namespace Qt::StringLiterals;

namespace {

// Each helper starts from a default run and sets only its own fields; Text leaves the kind at its
// default, which the parser test expects for ordinary text.
THtmlRun Text(const QString& text)
{
    THtmlRun run;
    run.text = text;
    return run;
}

THtmlRun Break()
{
    THtmlRun run;
    run.kind = THtmlRun::LineBreak;
    return run;
}

THtmlRun Indent(int x)
{
    THtmlRun run;
    run.kind = THtmlRun::Indent;
    run.indent = x;
    return run;
}

// An image run carries the picture's name in its text field, not a separate one.
THtmlRun Image(const QString& name)
{
    THtmlRun run;
    run.kind = THtmlRun::Image;
    run.text = name;
    return run;
}

}  // namespace

// Nested tags add up into one run: the FONT colour, U and B around "7e" give a single run that is
// bold, underlined and red.
TEST(HtmlListMarkupTest, TagsBecomeRunsWithTheirStyles)
{
    THtmlRun bold = Text(u"b"_s);
    bold.bold = true;
    THtmlRun styled = Text(u"7e"_s);
    styled.bold = true;
    styled.underline = true;
    styled.color = QColor(0xFF, 0, 0);
    THtmlRun back = Text(u"3e"_s);
    back.bold = true;
    back.background = QColor(0xFF, 0xFD, 0);
    // The link takes its colour from the enclosing FONT and its href from A; the ": " after the
    // closing A keeps the colour but has no href, so it becomes a second run.
    THtmlRun link = Text(u"lundi 5 "_s);
    link.href = u"05/09/2011"_s;
    link.color = QColor(0xFF, 0, 0);
    THtmlRun after = Text(u": "_s);
    after.color = QColor(0xFF, 0, 0);

    struct Case {
        QString markup;
        QList<THtmlRun> runs;
    };
    const Case cases[] = {
        {u"plain"_s, {Text(u"plain"_s)}},
        {u"a<B>b</B>c"_s, {Text(u"a"_s), bold, Text(u"c"_s)}},
        {u"<b>b</B>"_s, {bold}},
        {u"<FONT color=\"#FF0000\"><U><B>7e</B></U></FONT>"_s, {styled}},
        {u"<B><FONT bgcolor=\"#FFFD00\">3e</FONT></B>"_s, {back}},
        {u"x<BR>y"_s, {Text(u"x"_s), Break(), Text(u"y"_s)}},
        {u"a:<IND x=\"90\">3"_s, {Text(u"a:"_s), Indent(90), Text(u"3"_s)}},
        {u"<IMG src=\"BlueBar\"><BR>"_s, {Image(u"BlueBar"_s), Break()}},
        {u"<FONT color=\"#FF0000\"><A href=\"05/09/2011\">lundi 5 </A>: </FONT>"_s, {link, after}},
        // Escaped text is text again, once.
        {u"&lt;B&gt; &amp;amp; &quot;q&quot; &#233;"_s, {Text(u"<B> &amp; \"q\" é"_s)}},
        // Unknown tags vanish, their text stays; a stray end tag changes nothing.
        {u"<SCRIPT>x</SCRIPT></B>y"_s, {Text(u"x"_s), Text(u"y"_s)}},
        {u"<FONT color=\"nonsense\">n</FONT>"_s, {Text(u"n"_s)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup.toStdString());
        // Comparing the lists compares the runs one by one with THtmlRun's equality, so order,
        // count and every style field must match.
        EXPECT_EQ(ParseHtmlListMarkup(c.markup), c.runs);
    }
}

class HtmlListTest : public ::testing::Test {
protected:
    // The list is shown and exposed first so layout and hit testing use the real viewport size.
    void SetUp() override
    {
        list.resize(300, 200);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    }

    THtmlList list;
};

TEST_F(HtmlListTest, AClickOnALinkReportsItsHref)
{
    // The first item has no link, and the two links lie in different items, so the second link's
    // rectangle must be found in a lower item.
    list.SetItems({u"<BR>head"_s, u"<FONT color=\"#FF0000\"><A href=\"05/09/2011\">lundi 5 </A>: </FONT>x"_s,
        u"<A href=\"06/09/2011\">mardi 6</A>"_s});
    QSignalSpy spy(&list, &THtmlList::AnchorClicked);
    const QRect second = list.AnchorRect(u"06/09/2011"_s);
    ASSERT_FALSE(second.isEmpty());
    // The later link is clicked first, to check that signals follow the order of the clicks and
    // not the order of the items.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second.center());
    const QRect first = list.AnchorRect(u"05/09/2011"_s);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, first.center());
    // Outside any link: nothing.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(first.right() + 40, first.center().y()));
    // The third click lands 40 pixels past the end of the first link, on the plain ": x" text, so
    // it must add no signal.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toString(), u"06/09/2011"_s);
    EXPECT_EQ(spy.at(1).at(0).toString(), u"05/09/2011"_s);
    // Items are laid out from top to bottom, so the second item's link lies below the first
    // item's.
    EXPECT_LT(first.top(), second.top());
}

TEST_F(HtmlListTest, OnlyTheNamedPicturesOfTheListAreDrawn)
{
    QPixmap tall(10, 40);
    tall.fill(Qt::blue);
    list.AddPicture(u"Tall"_s, tall);
    // Only pictures registered by AddPicture are drawn; a src that looks like a file path, or an
    // unregistered name, gets no picture and keeps the item one text line high.
    list.SetItems({u"<IMG src=\"Tall\">a"_s, u"<IMG src=\"/etc/passwd\">a"_s, u"<IMG src=\"Other\">a"_s});
    const int line = QFontMetrics(list.font()).height();
    // The 40-pixel picture makes the item as tall as the larger of the picture and one text line.
    EXPECT_EQ(list.ItemHeight(0), std::max(40, line));
    EXPECT_EQ(list.ItemHeight(1), line);
    EXPECT_EQ(list.ItemHeight(2), line);
}

TEST_F(HtmlListTest, IndentsPlaceTextAndBreaksStartLines)
{
    list.SetItems({u"a<IND x=\"90\"><A href=\"x\">3</A><BR><A href=\"y\">z</A>"_s});
    const QRect indented = list.AnchorRect(u"x"_s);
    const QRect nextLine = list.AnchorRect(u"y"_s);
    // The indent is measured from where the line starts: the link after IND x="90" lies 90 pixels
    // right of the link that starts the next line.
    EXPECT_EQ(indented.left() - nextLine.left(), 90);
    // A break starts a new line right under the previous one, with no gap, so the item is exactly
    // two font lines high.
    EXPECT_EQ(nextLine.top(), indented.bottom() + 1);
    EXPECT_EQ(list.ItemHeight(0), 2 * QFontMetrics(list.font()).height());
    // PlainText drops the tags, turns the break into a newline and adds nothing for the indent.
    EXPECT_EQ(list.PlainText(0), u"a3\nz"_s);
    // A text reaching past the indent is not written over.
    list.SetItems({u"<A href=\"w\">wwwwwwwwwwwwwwwwwwww</A><IND x=\"10\"><A href=\"n\">n</A>"_s});
    // When the text already reaches past the indent's x, the following text goes on right after it
    // instead of jumping back to x = 10.
    EXPECT_EQ(list.AnchorRect(u"n"_s).left(), list.AnchorRect(u"w"_s).right() + 1);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.AnchorRect(u"x"_s).isEmpty());
}

// The first item has blanks to break at; the second is one 80-character word with none.
TEST_F(HtmlListTest, WithWordWrapATextGoesOnToTheNextLinesAtItsBlanks)
{
    const QString words = u"un deux trois quatre cinq six sept huit neuf dix onze douze treize quatorze"_s;
    const QString longWord(80, u'x');
    list.SetItems({u"<B>Remarque:</B> "_s + words, longWord});
    // Off: one line each, past the edge.
    EXPECT_EQ(list.ItemLines(0).size(), 1);
    EXPECT_GT(list.ItemRight(0), list.viewport()->width());

    list.SetWordWrap(true);
    for (int i = 0; i < list.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(list.ItemLines(i).size(), 1);
        EXPECT_LE(list.ItemRight(i), list.viewport()->width());
        EXPECT_EQ(list.ItemHeight(i), list.ItemLines(i).size() * QFontMetrics(list.font()).height());
    }
    // Broken at blanks, nothing lost; a word longer than a line where the
    // line ends.
    EXPECT_EQ(list.ItemLines(0).join(u' '), u"Remarque: "_s + words);
    for (const QString& line : list.ItemLines(0))
        EXPECT_FALSE(line.endsWith(u' ') || line.startsWith(u' ')) << line.toStdString();
    // The long word has no blank, so it is cut where each line ends, and joining its lines with
    // nothing restores it.
    EXPECT_EQ(list.ItemLines(1).join(QString()), longWord);

    // A narrower list lays the items out again.
    const int lines = int(list.ItemLines(0).size());
    list.resize(150, 200);
    // Resizing alone must trigger a new layout; no call to the list is made between the resize and
    // the check.
    EXPECT_GT(list.ItemLines(0).size(), lines);
    EXPECT_LE(list.ItemRight(0), list.viewport()->width());
}

}  // namespace HtmlListTestFile
