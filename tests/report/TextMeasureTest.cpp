/*
 * Checks TextMeasure::Fit, which lays text runs into lines for a width in mm and reports each
 * line's length and height. Given a height, it keeps only the lines that fit; -1 is passed where
 * the whole text is expected back.
 */
#include "report/TextMeasure.h"

#include <gtest/gtest.h>

namespace TextMeasureTestFile {

using report::FittedText;
using report::TextMeasure;
using report::TextRun;
using report::TextStyle;

namespace {

// Cuts the joined run text by the successive line lengths; the lengths must add up to exactly the
// text that was kept.
QStringList LinesOf(const FittedText& fitted)
{
    QString text;
    for (const TextRun& run : fitted.runs)
        text += run.text;
    QStringList lines;
    qsizetype position = 0;
    for (const report::FittedLine& line : fitted.lines) {
        lines.append(text.mid(position, line.length));
        position += line.length;
    }
    EXPECT_EQ(position, text.size());
    return lines;
}

// Lines break between words; a word longer than the line is broken
// anywhere rather than lost. The lines' heights make the text's height.
TEST(TextMeasure, WrapsAtWordBoundariesAndCountsItsLines)
{
    TextMeasure measure;
    const QString text = QStringLiteral("Participe activement en classe et fait des progrès réguliers.");
    const FittedText fitted = measure.Fit({{text, false}}, TextStyle(), 30, -1);
    const QStringList lines = LinesOf(fitted);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.join(QString()), text);
    double height = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i + 1 < lines.size()) {
            // Every line but the last ends with a space, because breaks fall just after a space
            // between words.
            EXPECT_TRUE(lines.at(i).endsWith(u' ')) << lines.at(i).toStdString();
        }
        height += fitted.lines.at(i).heightMm;
    }
    EXPECT_NEAR(height, fitted.heightMm, 0.001);

    // 80 letters with no space cannot fit 20 mm, so the word must be split across lines with no
    // letter lost.
    const QString word(80, u'x');
    const QStringList broken = LinesOf(measure.Fit({{word, false}}, TextStyle(), 20, -1));
    EXPECT_GE(broken.size(), 2);
    EXPECT_EQ(broken.join(QString()), word);
}

// A text cut to its box keeps whole lines, and its lines say what is kept.
TEST(TextMeasure, ACutTextKeepsTheLinesThatFit)
{
    TextMeasure measure;
    const QString text = QStringLiteral("un deux trois quatre cinq six sept huit neuf dix onze douze");
    const FittedText all = measure.Fit({{text, false}}, TextStyle(), 20, -1);
    ASSERT_GE(all.lines.size(), 3);
    // A height limit equal to the first two lines' heights must keep exactly those two lines.
    const double twoLines = all.lines.at(0).heightMm + all.lines.at(1).heightMm;
    const FittedText cut = measure.Fit({{text, false}}, TextStyle(), 20, twoLines);
    const QStringList lines = LinesOf(cut);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(text.startsWith(lines.join(QString())));
    // The kept last line drops its trailing space, so only the two lines' words are returned.
    EXPECT_FALSE(lines.last().endsWith(u' '));
}

}  // namespace

}  // namespace TextMeasureTestFile
