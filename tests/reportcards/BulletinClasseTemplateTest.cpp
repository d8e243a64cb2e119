// The "Bulletin Classe" template over a small overview: landscape, turned
// titles, shaded lines and the failing cells in red bold; the page model
// is compared with a golden file (ORVO_UPDATE_GOLDEN=1 rewrites it: review
// every change by eye) and one PDF is read back.
#include "reportcards/BulletinClassePrinting.h"

#include "RunTool.h"
#include "core/Clock.h"
#include "core/DateTime.h"
#include "documents/Rapport.h"
#include "report/PdfExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace BulletinClasseTemplateTestFile {

using namespace Qt::StringLiterals;

namespace {

class BulletinClasseTemplateTest : public ::testing::Test {
protected:
    // A manual clock is installed for every test, so anything the template reads from the current
    // time sees the same instant on each run; TearDown passes nullptr to undo it.
    void SetUp() override { SetCurrentClock(&m_clock); }
    void TearDown() override { SetCurrentClock(nullptr); }

    // The list the page hands over: a name column, four subjects, the
    // failures and the percentage, two pupils and the statistics.
    report::Document prepare(const QString& totCote, const QString& seuil)
    {
        // The view lives only inside this call, so AssignListView and Prepare must take from it
        // everything the document needs before it is destroyed.
        QTreeWidget view;
        const QStringList titles{
            u" "_s, u"Mathématiques"_s, u"Français"_s, u"Latin"_s, u"Histoire"_s, u"Echecs"_s, u"% Total"_s};
        view.setColumnCount(int(titles.size()));
        view.setHeaderLabels(titles);
        // With the last section stretched, the width of "% Total" would follow the view; turning
        // that off keeps the widths set below.
        view.header()->setStretchLastSection(false);
        // One width per title: the loop indexes widths by column, so this list and titles must
        // both keep seven entries.
        const QList<int> widths{165, 30, 30, 30, 30, 30, 40};
        for (int i = 0; i < widths.size(); ++i)
            view.setColumnWidth(i, widths[i]);
        // Blanks are a single space. "NC", "45%" and the "1" and "2" under Echecs are values below
        // 10 or non-numbers that must still print without red, as the cells table below checks.
        for (const QStringList& row : {
                 QStringList{u"DUBOIS Alice"_s, u"8"_s, u"12,5"_s, u"NC"_s, u" "_s, u"1"_s, u"45%"_s},
                 QStringList{u"MARTIN Emma"_s, u"9,5"_s, u"15"_s, u"11"_s, u"20"_s, u"2"_s, u"100%"_s},
                 QStringList{u"Moyenne / 20"_s, u"9"_s, u"14"_s, u"11"_s, u"20"_s, u" "_s, u" "_s},
             })
            new QTreeWidgetItem(&view, row);
        TRapport rapport(u"Bulletin Classe"_s, TReportTree(), BulletinClasseTemplate());
        rapport.SetVariable(u"NomEcole"_s, u"Athénée de Verviers"_s);
        rapport.SetVariable(u"AnneeScolaire"_s, u"2012 - 2013"_s);
        rapport.SetVariable(u"Classe"_s, u"2A"_s);
        rapport.SetVariable(u"LIBELLEPERIODE"_s, u"Noël"_s);
        rapport.SetVariable(u"TOTCOTE"_s, totCote);
        rapport.SetVariable(u"SEUILECHEC"_s, seuil);
        rapport.AssignListView(view);
        return rapport.Prepare();
    }

private:
    // The date-time counts in days, so adding 8.5 / 24.0 puts the clock at 8:30 on that date.
    ManualClock m_clock{EncodeDate(2012, 12, 22) + 8.5 / 24.0};
};

// Collects every text primitive on every page whose plain text matches exactly; a result longer
// than one means the value is printed in several places.
QList<const report::Primitive*> TextsOf(const report::Document& document, const QString& text)
{
    QList<const report::Primitive*> found;
    for (const report::Page& page : document.pages) {
        for (const report::Primitive& item : page.items) {
            if (item.kind == report::Primitive::Kind::Text && item.plainText() == text)
                found.append(&item);
        }
    }
    return found;
}

}  // namespace

TEST_F(BulletinClasseTemplateTest, NumbersBelowTheThresholdPrintInRedBoldUnderTurnedTitles)
{
    // A maximum of 20 and a threshold of 10, so "8", "9,5" and the average "9" fall below 10.
    const report::Document document = prepare(u"20"_s, u"10"_s);
    ASSERT_EQ(document.pages.size(), 1);
    // 297 by 210 mm is A4 in landscape.
    EXPECT_EQ(document.pages.first().sizeMm, QSizeF(297, 210));

    for (const QString& title : {u"Mathématiques"_s, u"Français"_s, u"Echecs"_s, u"% Total"_s}) {
        const auto found = TextsOf(document, title);
        ASSERT_EQ(found.size(), 1) << title.toStdString();
        // Each title must appear exactly once and be turned by 90 degrees.
        EXPECT_EQ(found.first()->style.rotation, 90) << title.toStdString();
    }
    // A number below SEUILECHEC, in a column other than "Echecs": red bold;
    // a percentage, a not-graded code or a blank are no numbers.
    const struct {
        const char* cell;
        bool red;
    } cells[] = {{"8", true}, {"9,5", true}, {"9", true}, {"12,5", false}, {"NC", false}, {"45%", false},
        {"100%", false}, {"1", false}, {"2", false}, {"15", false}};
    // Every primitive carrying the value is checked, so a value printed twice must be coloured the
    // same in both places; ASSERT_FALSE also proves the value was printed at all.
    for (const auto& c : cells) {
        const auto found = TextsOf(document, QString::fromUtf8(c.cell));
        ASSERT_FALSE(found.isEmpty()) << c.cell;
        for (const report::Primitive* text : found) {
            // Red and bold must go together: each cell has both or neither.
            EXPECT_EQ(text->style.color == QColor(Qt::red), c.red) << c.cell;
            EXPECT_EQ(text->style.bold, c.red) << c.cell;
        }
    }
    // Counts the rectangles filled with the shading colour; each shaded line adds one rectangle
    // per column, hence 7 per line.
    int shaded = 0;
    for (const report::Primitive& item : document.pages.first().items) {
        if (item.kind == report::Primitive::Kind::Rect && item.fill.color == QColor(0xF0, 0xF0, 0xF0))
            ++shaded;
    }
    EXPECT_EQ(shaded, 2 * 7);  // lines 1 and 3
    EXPECT_EQ(TextsOf(document, u"Cote sur 20  Noël"_s).size(), 1);

    const QString actual = report::DumpDocument(document);
    // The golden file is looked up beside this source file through __FILE__, so the source tree
    // must be present where the test runs.
    QFile expected(QFileInfo(QStringLiteral(__FILE__)).dir().filePath(u"golden/bulletin_classe.txt"_s));
    // A rewriting run skips the comparison, so it always passes; only the next run without the
    // variable compares against the new file.
    if (qEnvironmentVariableIntValue("ORVO_UPDATE_GOLDEN") == 1) {
        ASSERT_TRUE(expected.open(QIODevice::WriteOnly | QIODevice::Truncate));
        expected.write(actual.toUtf8());
        GTEST_SKIP() << "expected file rewritten";
    }
    // Both sides are compared as std::string, so gtest prints the two full texts when they differ.
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << "missing " << expected.fileName().toStdString();
    EXPECT_EQ(QString::fromUtf8(expected.readAll()).toStdString(), actual.toStdString());
}

TEST_F(BulletinClasseTemplateTest, WithoutAMaximumThereIsNoCoteSur)
{
    // A maximum of "0" and an empty one are both treated as no maximum: the period name then
    // stands alone, exactly once.
    for (const QString& totCote : {u"0"_s, QString()}) {
        const report::Document document = prepare(totCote, u"0"_s);
        EXPECT_EQ(TextsOf(document, u"Noël"_s).size(), 1) << totCote.toStdString();
    }
}

TEST_F(BulletinClasseTemplateTest, ThePdfHoldsTheTurnedTitles)
{
    const report::Document document = prepare(u"20"_s, u"10"_s);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"classe.pdf"_s);
    ASSERT_TRUE(report::ExportPdf(document, pdf));
    // With "-" as the output, pdftotext writes the extracted text to standard output, which
    // RunTool returns.
    QString text = RunTool(u"pdftotext"_s, {pdf, u"-"_s});
    // All whitespace is removed so that spacing and line breaks in the extraction cannot matter;
    // for the same reason the expected strings are written without spaces, as in "%Total" and
    // "DUBOISAlice".
    text.remove(QRegularExpression(u"\\s"_s));
    for (const char* expected : {"Mathématiques", "Français", "Latin", "Histoire", "Echecs", "%Total",
             "BulletinClasse-2A", "DUBOISAlice"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

}  // namespace BulletinClasseTemplateTestFile
