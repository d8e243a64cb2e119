/*
 * Each case builds an HTML fragment with the font colour, background, bold or underline helper and
 * expects the exact string back. The cases show that the text is escaped for &, <, > and quotes,
 * and that an empty text gives empty tags. They also show that the colour is escaped inside its
 * attribute after the "#" and that %1 style placeholders are left as they are. PrintTo and the
 * name generator let a failure show the case's name.
 */
#include "core/HtmlText.h"

#include <gtest/gtest.h>

#include <functional>

namespace HtmlTextTestFile {

namespace {
// One case: its name, the call that builds the fragment, and the exact HTML expected.
struct HtmlCase {
    const char* name;
    std::function<QString()> build;
    QString html;
};

// Google Test picks up this overload to print a failing parameter by its name.
void PrintTo(const HtmlCase& c, std::ostream* os)
{
    *os << c.name;
}

class HtmlFragments : public ::testing::TestWithParam<HtmlCase> { };

TEST_P(HtmlFragments, AreWrittenExactly)
{
    EXPECT_EQ(GetParam().build(), GetParam().html);
}

// In ColourCannotLeaveItsAttribute the quotes in the colour become &quot;, so the whole value
// stays inside bgcolor.
const HtmlCase htmlCases[] = {
    {"FontColor", [] { return HtmlFontColor(QStringLiteral("Absent"), QStringLiteral("FF0000")); },
        QStringLiteral("<FONT color=\"#FF0000\">Absent</FONT>")},
    {"BackColor", [] { return HtmlBackColor(QStringLiteral("Retard"), QStringLiteral("00ff7f")); },
        QStringLiteral("<FONT bgcolor=\"#00ff7f\">Retard</FONT>")},
    {"Bold", [] { return HtmlBold(QStringLiteral("Note")); }, QStringLiteral("<B>Note</B>")},
    {"Underline", [] { return HtmlUnderline(QStringLiteral("Note")); }, QStringLiteral("<U>Note</U>")},
    {"EmptyText", [] { return HtmlBold(QString()); }, QStringLiteral("<B></B>")},
    {"TextIsEscaped", [] { return HtmlBold(QStringLiteral("<img src=\"x\"> & co")); },
        QStringLiteral("<B>&lt;img src=&quot;x&quot;&gt; &amp; co</B>")},
    {"UnderlinedTextIsEscaped", [] { return HtmlUnderline(QStringLiteral("a<b")); },
        QStringLiteral("<U>a&lt;b</U>")},
    {"ColouredTextIsEscaped",
        [] { return HtmlFontColor(QStringLiteral("</FONT><b>"), QStringLiteral("000000")); },
        QStringLiteral("<FONT color=\"#000000\">&lt;/FONT&gt;&lt;b&gt;</FONT>")},
    {"ColourCannotLeaveItsAttribute",
        [] { return HtmlBackColor(QStringLiteral("x"), QStringLiteral("\" onclick=\"y")); },
        QStringLiteral("<FONT bgcolor=\"#&quot; onclick=&quot;y\">x</FONT>")},
    {"PlaceholdersInTheTextStay",
        [] { return HtmlFontColor(QStringLiteral("%1 %2"), QStringLiteral("123456")); },
        QStringLiteral("<FONT color=\"#123456\">%1 %2</FONT>")},
};

// Test names come from each case's name, so names must stay unique and be made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HtmlFragments, ::testing::ValuesIn(htmlCases),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace

}  // namespace HtmlTextTestFile
