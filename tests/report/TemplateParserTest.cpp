/*
 * Tests the template parser in three ways. A table of malformed templates must each raise
 * ETemplateError, with the right line number and a known fragment of the French message. A
 * complete template is read back field by field. Hostile or broken input must be refused without a
 * crash or a hang: nested entities, every truncation of a real template, and the examples of the
 * authors' guide. The parser is stateless as used here, so the tests need no setup order.
 */
#include "report/TemplateParser.h"

#include <QFile>

#include <gtest/gtest.h>

namespace TemplateParserTestFile {

using report::BandType;
using report::ETemplateError;
using report::ParseTemplate;

namespace {

// One refused input: a name used as the test's name, the XML, the line the error must report
// (counted from 1), and a fragment the message must contain.
struct BadTemplate {
    const char* name;
    const char* xml;
    int line;
    const char* messagePart;
};

// Makes googletest print only the case's name in failure output, instead of the raw struct bytes.
void PrintTo(const BadTemplate& c, std::ostream* os)
{
    *os << c.name;
}

class TemplateErrors : public ::testing::TestWithParam<BadTemplate> { };

TEST_P(TemplateErrors, AreRefusedNamingTheLine)
{
    // If parsing returns, FAIL marks the case as wrongly accepted; an exception of any other type
    // escapes the catch and fails the test as an error.
    try {
        ParseTemplate(QByteArray(GetParam().xml));
        FAIL() << "accepted";
    } catch (const ETemplateError& e) {
        EXPECT_EQ(e.line(), GetParam().line) << e.message().toStdString();
        // The message must open with "Ligne N : " for the same N that line() returns, so the text
        // shown to authors and the number agree.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Ligne %1 : ").arg(GetParam().line)))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(GetParam().messagePart)))
            << e.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Parser, TemplateErrors,
    ::testing::Values(BadTemplate{"Empty", "", 1, "vide"},
        BadTemplate{"NotXml", "<report>\n<page>\n</report>", 3, "XML incorrect"},
        BadTemplate{"WrongRoot", "<rapport/>", 1, "<report>"},
        BadTemplate{"NoPage", "<report>\n</report>", 1, "aucune page"},
        BadTemplate{"UnknownBand",
            "<report>\n<page>\n<band type=\"summary\" height=\"5\"/>\n</page>\n</report>", 3,
            "type de bande inconnu « summary »"},
        BadTemplate{"UnknownObject",
            "<report>\n<page>\n<band type=\"master\" height=\"5\">\n<memo "
            "x=\"0\"/>\n</band>\n</page>\n</report>",
            4, "objet inconnu « memo »"},
        BadTemplate{"UnknownAttribute",
            "<report>\n<page>\n<band type=\"master\" heigth=\"5\"/>\n</page>\n</report>", 3,
            "attribut inconnu « heigth »"},
        BadTemplate{"BadExpression",
            "<report>\n<page>\n<band type=\"master\" height=\"5\" visible=\"[A] = \"/>\n</page>\n</report>",
            3, "visible"},
        BadTemplate{"BadFieldInText",
            "<report><page>\n<band type=\"master\" height=\"5\">\n<text width=\"10\" height=\"5\">Nom : "
            "[If([A] = 1, 2)]</text>\n</band></page></report>",
            3, "champ"},
        BadTemplate{"FieldOnALaterLineOfTheText",
            "<report><page><band type=\"master\" height=\"5\">\n<text width=\"10\">Nom\n[NOM]\n"
            "[If(1)]\nfin</text></band></page></report>",
            4, "champ"},
        BadTemplate{"UnclosedField",
            "<report><page><band type=\"master\" height=\"5\">\n\n<text "
            "width=\"10\">[NOM</text></band></page></report>",
            3, "crochet"},
        BadTemplate{"BadNumber", "<report><page>\n<band type=\"master\" height=\"cinq\"/></page></report>", 2,
            "« cinq »"},
        BadTemplate{"BadColour",
            "<report><page><band type=\"master\" height=\"5\">\n<rect "
            "fill=\"rouge\"/></band></page></report>",
            2, "couleur"},
        BadTemplate{"Doctype", "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY a \"aaaa\">]>\n<report/>", 2,
            "DOCTYPE"},
        BadTemplate{"ColumnBandOnPage",
            "<report><page>\n<band type=\"column\" width=\"10\"/></page></report>", 2, "column"},
        BadTemplate{"TwoMasterBands",
            "<report><page><band type=\"master\" height=\"5\"/>\n<band type=\"master\" "
            "height=\"5\">\n<rect/>\n</band></page></report>",
            2, "déjà"},
        BadTemplate{"BadSize", "<report>\n<page size=\"A5\"/></report>", 2, "A5"},
        BadTemplate{"TextOutsideElements", "<report>\nbonjour<page/></report>", 2, "texte inattendu"}),
    [](const ::testing::TestParamInfo<BadTemplate>& info) { return std::string(info.param.name); });

TEST(TemplateParser, ReadsPagesBandsAndObjects)
{
    // One template exercising the global field, page size and margins, bold runs, a multi-column
    // master band and a nested column band with size expressions.
    const report::ReportTemplate t = ParseTemplate(QByteArrayLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<report title="Liste">
  <field name="NomComplet" value="[NOM] &amp; &quot; &quot; &amp; [PRENOM]"/>
  <page size="A3" orientation="landscape" margin="15" left="20">
    <band type="pageheader" height="12">
      <text x="0" y="0" width="100" height="6" bold="true" align="center">Liste de <b>[NomRapport]</b></text>
    </band>
    <band type="master" height="5" stretch="true" keeptogether="true" columns="2" columngap="4">
      <text width="40" height="5" stretch="true">[NomComplet]</text>
      <band type="column" x="=[COLREFWIDTH] * 0.25" width="=[COLWIDTH] * 0.25">
        <text width="=[COLWIDTH] * 0.25" height="5">[COL]</text>
      </band>
    </band>
  </page>
</report>)"));
    EXPECT_EQ(t.title, QStringLiteral("Liste"));
    ASSERT_EQ(t.pages.size(), 1);
    const report::TemplatePage& page = t.pages.first();
    // A3 in landscape gives 420 by 297 mm, the portrait sides swapped.
    EXPECT_EQ(page.sizeMm, QSizeF(420, 297));
    // margin="15" sets every side and left="20" overrides only the left one, so the top stays 15.
    EXPECT_EQ(page.marginLeft, 20);
    EXPECT_EQ(page.marginTop, 15);
    // Only the page header and master bands count here: the column band is held in the master's
    // columnBands, not in the page's list.
    ASSERT_EQ(page.bands.size(), 2);
    const report::Band* master = page.Find(BandType::Master);
    ASSERT_NE(master, nullptr);
    EXPECT_TRUE(master->stretch);
    EXPECT_TRUE(master->keepTogether);
    EXPECT_EQ(master->columns, 2);
    ASSERT_EQ(master->columnBands.size(), 1);
    EXPECT_TRUE(master->columnBands.first().columnWidth.expr.has_value());
    const report::ReportObject& title = page.Find(BandType::PageHeader)->objects.first();
    // "Liste de <b>[NomRapport]</b>" splits into a plain literal segment followed by a bold
    // segment that holds the field.
    ASSERT_EQ(title.segments.size(), 2);
    EXPECT_EQ(title.segments.at(0).literal, QStringLiteral("Liste de "));
    EXPECT_FALSE(title.segments.at(0).bold);
    EXPECT_TRUE(title.segments.at(1).bold);
    EXPECT_TRUE(title.segments.at(1).field.has_value());
    ASSERT_EQ(t.fields.size(), 1);
    // Field names are stored upper-cased, so "NomComplet" is found as NOMCOMPLET.
    EXPECT_EQ(t.fields.first().upperName, QStringLiteral("NOMCOMPLET"));
    // This template uses no total-pages field, so the flag stays false.
    EXPECT_FALSE(t.usesTotalPages);
}

TEST(TemplateParser, NoticesTotalPagesAnywhere)
{
    // The total-pages field sits in a text of a page-footer band, not at the top level, and is
    // still noticed.
    const report::ReportTemplate t = ParseTemplate(QByteArrayLiteral(
        R"(<report><page><band type="pagefooter" height="5"><text width="50">Page [Page#] / [totalpages#]</text></band></page></report>)"));
    EXPECT_TRUE(t.usesTotalPages);
}

TEST(TemplateParser, NegativeMarginsPrintAsNone)
{
    // A negative margin is clamped to 0 on every side it sets, while right="5" still applies to
    // its own side.
    const report::ReportTemplate t
        = ParseTemplate(QByteArrayLiteral(R"(<report><page margin="-0.1" right="5"/></report>)"));
    EXPECT_EQ(t.pages.first().marginLeft, 0);
    EXPECT_EQ(t.pages.first().marginRight, 5);
}

TEST(TemplateParser, BillionLaughsIsRefused)
{
    // Entities that expand into other entities; the parser must refuse them with its own error
    // rather than expand them.
    QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lol\">\n";
    xml += "<!ENTITY lol2 "
           "\"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n]>\n<report>&lol2;</report>";
    EXPECT_THROW(ParseTemplate(xml), ETemplateError);
}

}  // namespace

namespace {

// Every cut of a valid template either parses or is refused with a message:
// never a crash, never a hang.
TEST(TemplateParser, AnyTruncationIsParsedOrRefused)
{
    // A real template from the golden directory that the build defines, long enough that cutting
    // it lands inside tags, attributes and text.
    QFile file(QStringLiteral(ORVO_REPORT_GOLDEN_DIR "/batch_report_card/template.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    ASSERT_GT(xml.size(), 1000);
    int refused = 0;
    // Steps of 7 bytes keep the run short: a 1400-byte file gives 200 prefixes, from the empty one
    // upward. A cut may split a multi-byte UTF-8 character, which must also be refused cleanly.
    for (qsizetype length = 0; length < xml.size(); length += 7) {
        try {
            ParseTemplate(xml.left(length));
        } catch (const ETemplateError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Ligne "))) << e.message().toStdString();
            ++refused;
        }
    }
    // At least one refusal proves the error path was reached, and the whole file must parse, so
    // the cuts alone cause the refusals.
    EXPECT_GT(refused, 0);
    EXPECT_NO_THROW(ParseTemplate(xml));
}

}  // namespace

namespace {

// The complete examples of the guide for template authors parse.
TEST(TemplateParser, TheGuidesExamplesParse)
{
    // The authors' guide is found relative to the golden directory.
    QFile file(QStringLiteral(ORVO_REPORT_GOLDEN_DIR "/../../../docs/report-templates.md"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString guide = QString::fromUtf8(file.readAll());
    int examples = 0;
    // Each search restarts one character past the last match, so every block that opens with an
    // XML declaration is visited once.
    for (qsizetype start = guide.indexOf(QStringLiteral("```xml\n<?xml")); start >= 0;
         start = guide.indexOf(QStringLiteral("```xml\n<?xml"), start + 1)) {
        // Adding 7 skips the fence line "```xml\n", so the slice starts at "<?xml"; it ends at the
        // next fence.
        const qsizetype begin = start + 7;
        const qsizetype end = guide.indexOf(QStringLiteral("```"), begin);
        ASSERT_GT(end, begin);
        const QByteArray xml = guide.mid(begin, end - begin).toUtf8();
        EXPECT_NO_THROW(ParseTemplate(xml)) << xml.left(200).toStdString();
        ++examples;
    }
    // The guide must hold at least two such complete examples, so an empty or renamed guide fails
    // instead of passing vacuously.
    EXPECT_GE(examples, 2);
}

}  // namespace

}  // namespace TemplateParserTestFile
