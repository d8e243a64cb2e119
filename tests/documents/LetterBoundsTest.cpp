// Templates that would keep a workstation busy without end are merged in
// bounded work: a picture as large as the page at most, tables nested beyond
// any letter's needs refused, and a merge stopped at a page limit, with a
// message naming the template; nothing printed or logged for a refused one.
// A hang here ends at the suite's CTest timeout.
#include "MergeFixture.h"
#include "core/GlobalParams.h"
#include "core/PrintProtocol.h"
#include "documents/FrmApercu.h"
#include "documents/MailMerge.h"
#include "documents/PrinterSeam.h"
#include "model/Documents.h"
#include "model/Ecole.h"
#include "records/RecordCardPrinting.h"
#include "widgets/ExceptionGuard.h"

#include <QTextBlock>
#include <QTextImageFormat>

#include <gtest/gtest.h>

namespace LetterBoundsTestFile {

using namespace Qt::StringLiterals;
using namespace SchoolFixture;

namespace {

// Wraps a body fragment in a whole HTML page carrying the qrichtext meta header, so every case
// below is parsed as a complete rich-text document and not as a bare fragment.
QByteArray Template(const QByteArray& body)
{
    return R"(<html><head><meta name="qrichtext" content="1" /></head><body>)" + body + "</body></html>";
}

// The two templates found to run for minutes: a picture of 2,000,000,000
// pixels square in a few bytes, and 300 tables nested in one another.
QByteArray HugePicture()
{
    // The source carries no picture bytes, so only the width and height attributes give the
    // picture its size.
    return Template(R"(<img src="data:x" width="2000000000" height="2000000000">)");
}

// Opens depth tables, each inside the single cell of the one around it, puts one x in the
// innermost cell, then closes them all; depth 2 gives
// <table><tr><td><table><tr><td>x</td></tr></table></td></tr></table>.
QByteArray NestedTables(int depth)
{
    return Template(QByteArray("<table><tr><td>").repeated(depth) + "x"
        + QByteArray("</td></tr></table>").repeated(depth));
}

// The text area of the letters' page, at the template's resolution.
QSizeF PageBody(const TLetterMargins& marges)
{
    // The expected drawn sizes in the first test are computed from this size, so it must use the
    // same margins the merge is given.
    return LetterPageLayout(marges).paintRectPixels(96).size();
}

// Collects, in document order, the width and height set on each image fragment's format. That is
// the size the picture is laid out at, not the size of its data.
QList<QSizeF> PictureSizes(const QTextDocument& document)
{
    QList<QSizeF> sizes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat()) {
                const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
                sizes.append({image.width(), image.height()});
            }
        }
    }
    return sizes;
}

class LetterBoundsTest : public MergeDatabaseTest {
protected:
    // One preview form serves every case of a loop, so each check reads the state left by the
    // latest PreviewMerge call.
    TFrmApercu apercu;
};

TEST_P(LetterBoundsTest, APictureIsDrawnAtMostThePagesSizeItsProportionsKept)
{
    const TLetterMargins marges{2, 2, 2, 2};
    const QSizeF body = PageBody(marges);
    // Each overflowing picture is scaled by the one factor that fits it: 4000×100 on a body w wide
    // becomes w × 100·w/4000, so w = 600 gives 600×15. The square case expects the body's width on
    // both sides, which holds only while the body is taller than it is wide.
    const struct {
        const char* name;
        QByteArray content;
        QSizeF drawn;
    } cases[] = {
        {"2,000,000,000 pixels square", HugePicture(), {body.width(), body.width()}},
        {"wider than the page", Template(R"(<img src="data:x" width="4000" height="100">)"),
            {body.width(), 100 * body.width() / 4000}},
        {"taller than the page", Template(R"(<img src="data:x" width="100" height="5000">)"),
            {100 * body.height() / 5000, body.height()}},
        {"within the page", Template(R"(<img src="data:x" width="300" height="200">)"), {300, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two pupils give two letters, hence at most four pages and exactly two pictures below.
        ASSERT_TRUE(apercu.PreviewMerge({c.content, marges, u"Photo"_s}, eleves({Alice, Bob})));
        EXPECT_LE(apercu.PageCount(), 4) << "two pages a letter at most";
        const QList<QSizeF> sizes = PictureSizes(apercu.MergedDocument());
        // The template holds one picture, and the merge repeats it once for each of the two
        // pupils.
        ASSERT_EQ(sizes.size(), 2);
        for (const QSizeF& size : sizes) {
            // The 0.01 tolerance absorbs the floating-point rounding of the scaling.
            EXPECT_NEAR(size.width(), c.drawn.width(), 0.01);
            EXPECT_NEAR(size.height(), c.drawn.height(), 0.01);
        }
    }
}

// Spacing that kept the table's layout running without end.
TEST_P(LetterBoundsTest, TheSpacingOfATableIsAtMostThePagesSize)
{
    // Each table puts the huge value in a different place: the cellpadding attribute, the
    // cellspacing attribute, a cell's CSS padding, and the table's CSS margin.
    const char* const tables[] = {
        R"(<table cellpadding="2000000000"><tr><td>x</td></tr></table>)",
        R"(<table cellspacing="2000000000"><tr><td>x</td></tr></table>)",
        R"(<table><tr><td style="padding:2000000000px">x</td></tr></table>)",
        R"(<table style="margin:2000000000px"><tr><td>x</td></tr></table>)",
    };
    for (const char* table : tables) {
        SCOPED_TRACE(table);
        ASSERT_TRUE(apercu.PreviewMerge({Template(table), {}, u"Tableau"_s}, eleves({Alice, Bob})));
        // Both letters keep their single x, so bringing the spacing within bounds must not drop
        // the cell's content.
        EXPECT_EQ(apercu.MergedDocument().toPlainText().count(u'x'), 2);
        // There are two letters, and each must stay within MaxLetterPages.
        EXPECT_LE(apercu.PageCount(), 2 * MaxLetterPages);
    }
}

TEST_P(LetterBoundsTest, TablesNestedBeyondAnyLettersNeedsAreRefusedWithAMessageNamingTheTemplate)
{
    // Nesting exactly MaxLetterNesting deep is still accepted and merges to nothing but the
    // innermost x.
    ASSERT_TRUE(apercu.PreviewMerge({NestedTables(MaxLetterNesting), {}, u"Tableaux"_s}, eleves({Alice})));
    EXPECT_EQ(apercu.MergedDocument().toPlainText().trimmed(), u"x"_s);

    // One level past the bound and two depths far beyond it must all give the same refusal. The
    // message hardcodes 8, so that text must change along with MaxLetterNesting.
    for (const int depth : {MaxLetterNesting + 1, 300, 3000}) {
        SCOPED_TRACE(depth);
        try {
            // PreviewMerge must throw ELetterRefused. If it returns at all, whatever its result,
            // the case fails.
            apercu.PreviewMerge({NestedTables(depth), {}, u"Tableaux"_s}, eleves({Alice, Bob}));
            ADD_FAILURE() << "merged";
        } catch (const ELetterRefused& e) {
            EXPECT_EQ(e.message(),
                u"Le modèle de lettre « Tableaux » contient des tableaux imbriqués sur plus de 8 niveaux : "
                u"il ne peut pas être imprimé."_s);
        }
        // These checks run after the catch: a refused template leaves the preview's document empty
        // and nothing printed.
        EXPECT_TRUE(apercu.MergedDocument().isEmpty());
        EXPECT_FALSE(apercu.Printed());
    }
}

TEST_P(LetterBoundsTest, ALetterLongerThanThePageLimitStopsTheMergeWithAMessageNamingTheTemplate)
{
    // pages(n) gives one plain paragraph followed by n−1 paragraphs, each forced onto a new page,
    // so exactly n pages. For example, pages(3) is one plain <p> and two with page-break-before.
    const auto pages = [](int count) {
        return Template("<p>page</p>"
            + QByteArray(R"(<p style="page-break-before:always">page</p>)").repeated(count - 1));
    };
    // Exactly MaxLetterPages still merges, and it lays out to exactly that many pages.
    ASSERT_TRUE(apercu.PreviewMerge({pages(MaxLetterPages), {}, u"Long"_s}, eleves({Alice})));
    EXPECT_EQ(apercu.PageCount(), MaxLetterPages);

    // There are two ways past the limit: one page break too many, and a single table with no break
    // at all. The second case means the limit must hold for pages made by layout, not only for
    // pages made by breaks.
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"page breaks", pages(MaxLetterPages + 1)},
        {"a table far taller than a page",
            Template(R"(<table height="2000000000"><tr><td>x</td></tr></table>)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            apercu.PreviewMerge({c.content, {}, u"Long"_s}, eleves({Alice, Bob}));
            ADD_FAILURE() << "merged";
        } catch (const ELetterRefused& e) {
            // The message hardcodes 30, so it must follow MaxLetterPages.
            EXPECT_EQ(e.message(),
                u"Le modèle de lettre « Long » donne une lettre de plus de 30 pages : l'impression est "
                u"arrêtée, "
                u"rien n'est imprimé."_s);
        }
        // Whichever case it is, nothing of the merge is left in the preview after the refusal.
        EXPECT_TRUE(apercu.MergedDocument().isEmpty());
    }
}

// The record card's letters as the print wizard's reply reaches them: the
// message is shown, no preview opens, nothing is printed nor logged.
TEST_P(LetterBoundsTest, ARefusedTemplateIsNeitherShownNorPrintedNorLogged)
{
    // Stores the 300-deep template with MEMORISE set, so that a printed letter would be logged. A
    // DOCUMENT_ELEVE row at the end would therefore show that logging happened.
    Exec(db(),
        u"INSERT INTO DOCUMENTS (DOCUMENT_ID, NOM, TYPE_DOC, IMAGE_DOC, MEMORISE) VALUES (50, ?, 3, ?, 1)"_s,
        {u"Convocation"_s, NestedTables(300)});
    TDocuments documents(dataModule());
    // The global documents and school are swapped in for the printing code to read, and they are
    // restored at the end of the test in reverse order.
    TDocuments* previousDocuments = std::exchange(GlobalParams.Documents, &documents);
    TEcole* previousEcole = std::exchange(CurrentEcole, &ecole());
    int previews = 0;
    int prints = 0;
    // The preview's exec is replaced by a hook that counts the preview and prints from it. A
    // refused template that still reached the preview would show up in both counters.
    const TFrmApercu::TExecFunc previousExec = TFrmApercu::SetExecFunc([&](TFrmApercu& shown) {
        ++previews;
        shown.Print();
        return 0;
    });
    // The default printer is replaced by a counter that reports success without printing anything.
    const TDefaultPrinterFunc previousPrinter
        = SetDefaultPrinterFunc([&](const QString&, const QPageLayout&, const TPaintPagesFunc&, QString*) {
              ++prints;
              return true;
          });

    TRecordCardPrinting printing(nullptr);
    printing.FillDocuments(false);
    // The stored template must be the only title listed, so that ReportIndex 0 below selects it.
    ASSERT_EQ(printing.Titles(), QStringList{u"Convocation"_s});
    const QList<TEleve*> pupils = eleves({Alice, Bob});
    const QList<TClasse*> classes;
    TPrintReply reply;
    reply.ReportIndex = 0;
    reply.Eleves = &pupils;
    reply.Classes = &classes;
    // Print runs under RunGuarded. Whether the refusal is caught there or inside Print, exactly
    // one dialog must record it.
    RunGuarded([&] { printing.Print(reply); });

    EXPECT_EQ(previews, 0);
    EXPECT_EQ(prints, 0);
    // No DOCUMENT_ELEVE row means the refusal also skipped logging.
    EXPECT_EQ(Scalar(db(), u"SELECT COUNT(*) FROM DOCUMENT_ELEVE"_s).toInt(), 0);
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_TRUE(m_dialogs.last().text.startsWith(u"Le modèle de lettre « Convocation » contient"_s))
        << m_dialogs.last().text.toStdString();

    TFrmApercu::SetExecFunc(previousExec);
    SetDefaultPrinterFunc(previousPrinter);
    CurrentEcole = previousEcole;
    GlobalParams.Documents = previousDocuments;
}

// TEST_P tests run only through an instantiation such as this one.
ORVO_INSTANTIATE_BACKENDS(LetterBoundsTest);

}  // namespace

}  // namespace LetterBoundsTestFile
