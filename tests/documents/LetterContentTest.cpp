// The bounds of a template's content, on a corpus of hostile templates:
// each kind of growth just within its bound and just past it. Content
// within opens and lays out on the editor's page; content past is refused
// with the bound it passes, before anything lays it out. What drives layout
// is brought within the page. A hang here ends at the suite's CTest timeout.
#include "documents/EmbeddedImages.h"
#include "documents/LetterTemplate.h"
#include "documents/PageEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextTable>

#include <gtest/gtest.h>

namespace LetterContentTestFile {

using namespace Qt::StringLiterals;

namespace {

// Builds the same HTML envelope as in the merge tests, with the body encoded as UTF-8.
QByteArray Raw(const QString& body)
{
    return R"(<html><head><meta name="qrichtext" content="1" /></head><body>)" + body.toUtf8()
        + "</body></html>";
}

// rows × columns empty cells; for example, Table(30, 50) holds 1,500 cells.
QString Table(int rows, int columns)
{
    const QString row = u"<tr>"_s + u"<td></td>"_s.repeated(columns) + u"</tr>"_s;
    return u"<table>"_s + row.repeated(rows) + u"</table>"_s;
}

// Saves the picture in the given format into bytes through a write-only buffer, then returns a
// base64 data address whose type is the lowered format name, e.g. data:image/png;base64,….
QString DataAddress(const QImage& image, const char* format = "PNG")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return u"data:image/%1;base64,"_s.arg(QString::fromLatin1(format).toLower())
        + QString::fromLatin1(bytes.toBase64());
}

// A single colour lets PNG shrink the data to few bytes whatever the pixel count, so these
// pictures test pixel bounds, not byte bounds.
QImage Plain(int width, int height, QColor colour = Qt::darkGreen)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Random pixels from a fixed seed are the same on every run, and they leave PNG little to shrink,
// so even 300×300 makes a large data address.
QImage Noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate());
    return image;
}

// Every picture is declared 20×20 whatever its data, so its pixel count and byte size can only
// come from the data address. A style, when given, is added as a style attribute.
QString Picture(const QString& address, const QString& style = {})
{
    return u"<img src=\"%1\" width=\"20\" height=\"20\"%2 />"_s.arg(
        address, style.isEmpty() ? QString() : u" style=\"%1\""_s.arg(style));
}

// Spans of two sizes in turn: each a run of its own.
QString Runs(int count)
{
    // Font sizes alternate between 10pt and 11pt, so no two neighbours share a format; Runs(3)
    // gives sizes 10, 11, 10.
    QString paragraph;
    for (int i = 0; i < count; ++i)
        paragraph += u"<span style=\" font-size:%1pt;\">a</span>"_s.arg(10 + i % 2);
    return u"<p>"_s + paragraph + u"</p>"_s;
}

// Latin and Arabic letters in turn, changing direction `changes` times.
QString Directions(int changes)
{
    // After the first a, step i adds Arabic alef (U+0627) when i is even and a when i is odd, so
    // each added letter changes direction. Directions(2) is a, alef, a.
    QString text = u"a"_s;
    for (int i = 0; i < changes; ++i)
        text += i % 2 ? u'a' : QChar(0x0627);
    return u"<p>"_s + text + u"</p>"_s;
}

QString Marks(int count)
{
    // All count combining acute accents (U+0301) sit on the first a, followed by a space and b.
    return u"<p>a"_s + QString(count, QChar(0x0301)) + u" b</p>"_s;
}

// A paragraph of letters, each carrying an accent, `count` in all.
QString Accented(int count)
{
    // The letters cycle through a to z, each followed by one combining accent, with a space after
    // every sixth. The paragraph holds count marks, but no letter carries more than one.
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar(u'a' + i % 26) + QString(QChar(0x0301)) + (i % 6 == 5 ? u" "_s : QString());
    return u"<p>"_s + text + u"</p>"_s;
}

// Why the content is refused; empty when it loads.
QString Refusal(const QByteArray& content, TLetterDocument& document)
{
    // A false return counts as a failure of the test, not as a refusal. A refusal must throw
    // ELetterBeyondBounds and leave the document empty, and its Why() is returned for comparison.
    try {
        EXPECT_TRUE(LoadLetterTemplate(content, document)) << "not a template";
    } catch (const ELetterBeyondBounds& beyond) {
        EXPECT_TRUE(document.isEmpty());
        return beyond.Why();
    }
    return {};
}

TEST(LetterContentTest, EachKindOfGrowthLoadsWithinItsBoundAndIsRefusedPastIt)
{
    const QString cells
        = u"contient des tableaux de plus de 1\u00a0500 cases en tout (une case compte double à chaque niveau de tableau imbriqué)"_s;
    const QString plainPicture = DataAddress(Plain(8, 8));
    // Worked numbers: 30×51 = 1,530 is past 1,500; two tables of 15×50 are exactly 1,500 and the
    // extra cell makes 1,501; 8 nested single cells count 1+2+…+128 = 255; 20 cells at the eighth
    // level count 128 each, 2,560; 2000×2001 gives 4,002,000 pixels; 4,000,000 + 4,000,000 +
    // 100×101 gives 8,010,100.
    const struct {
        const char* name;
        QByteArray content;
        // For the 2 Mo case, every 4 base64 characters decode to 3 bytes, so the 8 characters
        // added past MaxLetterPictureSize / 3 * 4 add 6 bytes. For the 4 Mo case, two pictures at
        // the single limit plus 4,000 characters (3,000 bytes) pass the total.
        QString refused;  // empty: loads
    } cases[] = {
        {"1 500 cells in a table", Raw(Table(30, 50)), {}},
        {"1 530 cells in a table", Raw(Table(30, 51)), cells},
        {"a row of 1 500 cells", Raw(Table(1, MaxLetterCells)), {}},
        {"a row of 1 501 cells", Raw(Table(1, MaxLetterCells + 1)), cells},
        {"cells in all, over several tables", Raw(Table(15, 50).repeated(2) + Table(1, 1)), cells},
        {"8 tables of a cell nested in one another",
            Raw(u"<table><tr><td>"_s.repeated(MaxLetterNesting) + u"x"_s
                + u"</td></tr></table>"_s.repeated(MaxLetterNesting)),
            {}},
        {"20 cells nested 8 deep, counting 128 each",
            Raw(u"<table><tr><td>"_s.repeated(MaxLetterNesting - 1) + Table(4, 5)
                + u"</td></tr></table>"_s.repeated(MaxLetterNesting - 1)),
            cells},
        {"a cell spanning 20 480 columns", Raw(u"<table><tr><td colspan=\"20480\">x</td></tr></table>"_s),
            cells},
        {"a cell spanning 1 000 000 000 columns",
            Raw(u"<table><tr><td colspan=\"1000000000\">x</td></tr></table>"_s), cells},
        {"a cell spanning 100 000 rows", Raw(u"<table><tr><td rowspan=\"100000\">x</td></tr></table>"_s),
            cells},
        {"64 tables with a span of 20 480",
            Raw(u"<table><tr><td colspan=\"20480\">x</td></tr></table>"_s.repeated(MaxLetterTables)), cells},
        {"8 nested tables with a span of 20 480",
            Raw(u"<table><tr><td colspan=\"20480\">"_s.repeated(MaxLetterNesting) + u"x"_s
                + u"</td></tr></table>"_s.repeated(MaxLetterNesting)),
            cells},
        {"ragged rows",
            Raw(u"<table><tr>"_s + u"<td></td>"_s.repeated(2000) + u"</tr>"_s
                + u"<tr><td></td></tr>"_s.repeated(2000) + u"</table>"_s),
            cells},
        {"20 floating pictures",
            Raw(u"<p>"_s + Picture(plainPicture, u"float:left"_s).repeated(MaxLetterFloats) + u"</p>"_s), {}},
        {"21 floating pictures",
            Raw(u"<p>"_s + Picture(plainPicture, u"float:left"_s).repeated(MaxLetterFloats + 1) + u"</p>"_s),
            u"contient plus de 20 images ou tableaux flottants"_s},
        {"100 pictures", Raw(u"<p>"_s + Picture(plainPicture).repeated(100) + u"</p>"_s), {}},
        {"101 pictures", Raw(u"<p>"_s + Picture(plainPicture).repeated(101) + u"</p>"_s),
            u"contient plus de 100 images"_s},
        {"1 000 runs in a paragraph", Raw(Runs(MaxLetterRuns)), {}},
        {"1 001 runs in a paragraph", Raw(Runs(MaxLetterRuns + 1)),
            u"contient un paragraphe de plus de 1\u00a0000 mises en forme différentes"_s},
        {"500 changes of direction", Raw(Directions(MaxLetterDirectionChanges)), {}},
        {"501 changes of direction", Raw(Directions(MaxLetterDirectionChanges + 1)),
            u"contient un paragraphe qui change de sens d'écriture plus de 500 fois"_s},
        {"8 accents on a letter", Raw(Marks(MaxLetterMarks)), {}},
        {"9 accents on a letter", Raw(Marks(MaxLetterMarks + 1)),
            u"contient une lettre portant plus de 8 signes diacritiques"_s},
        {"19 990 accents on a letter", Raw(Marks(19990)),
            u"contient un paragraphe de plus de 2\u00a0000 signes diacritiques"_s},
        {"2 000 accents in a paragraph", Raw(Accented(MaxLetterParagraphMarks)), {}},
        {"2 001 accents in a paragraph", Raw(Accented(MaxLetterParagraphMarks + 1)),
            u"contient un paragraphe de plus de 2\u00a0000 signes diacritiques"_s},
        {"a picture of 4 million pixels", Raw(Picture(DataAddress(Plain(2000, 2000)))), {}},
        {"a picture of 4 002 000 pixels", Raw(Picture(DataAddress(Plain(2000, 2001)))),
            u"contient une image de plus de 4 millions de pixels"_s},
        {"pictures of 8 010 100 pixels in all",
            Raw(Picture(DataAddress(Plain(2000, 2000, Qt::red))) + Picture(DataAddress(Plain(2000, 2000)))
                + Picture(DataAddress(Plain(100, 101)))),
            u"contient des images de plus de 8 millions de pixels en tout"_s},
        {"a picture of more than 2 Mo",
            Raw(Picture(u"data:image/png;base64,"_s + QString(MaxLetterPictureSize / 3 * 4 + 8, u'A'))),
            u"contient une image de plus de 2 Mo"_s},
        {"pictures of more than 4 Mo in all",
            Raw(Picture(u"data:image/png;base64,"_s + QString(MaxLetterPictureSize / 3 * 4, u'A')).repeated(2)
                + Picture(u"data:image/png;base64,"_s + QString(4000, u'A'))),
            u"contient plus de 4 Mo d'images"_s},
        {"text under 512 Ko with a picture beside it",
            Raw(u"<p>%1</p>"_s.arg(QString(MaxLetterParagraph, u'a')).repeated(25) + u"<p>"_s
                + Picture(DataAddress(Noise(300, 300))) + u"</p>"_s),
            {}},
    };
    // With 19,990 accents on one letter, both the per-letter and the per-paragraph bounds are
    // passed, and the paragraph's message is the one expected.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLetterDocument document;
        // An empty expected refusal means the content must load.
        EXPECT_EQ(Refusal(c.content, document), c.refused);
        // Saving checks the same.
        if (!c.refused.isEmpty()) {
            // Only the exception type is checked here; CheckLetterTemplate's message is not
            // compared.
            EXPECT_THROW(CheckLetterTemplate(c.content), ELetterBeyondBounds);
            continue;
        }
        EXPECT_TRUE(CheckLetterTemplate(c.content));
        // Within the bounds: laid out on the editor's page.
        TPageEdit page;
        // The editor is given a size so that it has a page to lay the content out on.
        page.resize(900, 800);
        ASSERT_TRUE(page.LoadContent(c.content));
        // pageCount() forces the layout, so a template that made layout run without end would hang
        // on this line.
        EXPECT_GE(page.document()->pageCount(), 1);
    }
}

TEST(LetterContentTest, WhatDrivesLayoutIsBroughtWithinThePage)
{
    TPageEdit page;
    page.resize(900, 800);
    // most is the paper's smaller side: the largest spacing, padding or border a table may keep
    // after loading.
    const QSizeF paper = page.PageSizePixels();
    const qreal most = std::min(paper.width(), paper.height());
    for (const char* table :
        {R"(<table cellspacing="1000000000"><tr><td>x</td></tr></table>)",
            R"(<table cellpadding="1000000000"><tr><td>x</td></tr></table>)",
            R"(<table border="1000000000"><tr><td>x</td></tr></table>)",
            R"(<table><tr><td style="padding:1000000000px">x</td></tr></table>)",
            R"(<table cellspacing="1000000000" cellpadding="1000000000" border="1000000000"><tr><td>x</td><td>y</td><td style="padding:1000000000px">z</td></tr></table>)"}) {
        SCOPED_TRACE(table);
        // Four copies make the clamped values hold while several tables share the page; only the
        // first table is inspected.
        ASSERT_TRUE(page.LoadContent(Raw(QString::fromLatin1(table).repeated(4))));
        const QTextTable* first = nullptr;
        // qobject_cast gives null for frames that are not tables, so the assignment inside the if
        // stops the loop at the first table.
        for (QTextFrame* frame : page.document()->rootFrame()->childFrames())
            if ((first = qobject_cast<QTextTable*>(frame)))
                break;
        ASSERT_NE(first, nullptr);
        EXPECT_LE(first->format().cellSpacing(), most);
        EXPECT_LE(first->format().cellPadding(), most);
        EXPECT_LE(first->format().border(), most);
        // The cell's own CSS padding sits in cell (0,0)'s format, apart from the table's
        // cellPadding, and is bounded the same way.
        EXPECT_LE(first->cellAt(0, 0).format().toTableCellFormat().leftPadding(), most);
        // Four one-row tables must stay on a handful of pages once their values are brought within
        // the page.
        EXPECT_LT(page.document()->pageCount(), 50);
        // All of it, across the table's columns, fits the page's width.
        EXPECT_LE(
            page.document()->documentLayout()->frameBoundingRect(const_cast<QTextTable*>(first)).width(),
            page.TextAreaPixels().width() + 1);
    }

    // Text pushed off the page comes back on it, a hanging first line kept.
    const struct {
        const char* style;
        qreal left;
        qreal indent;
    } paragraphs[] = {
        {"margin-left:-2000px; text-indent:-3000px", 0, 0},
        {"margin-left:100000px; text-indent:100000px", -1, -1},
        {"margin-left:40px; text-indent:-20px", 40, -20},
        {"margin-left:40px; text-indent:-3000px", 40, -40},
    };
    // A left of −1 marks a case where the values are only bounded by the text area's width.
    // Otherwise the margin and indent must be exactly as listed: margin 40 with indent −3000 keeps
    // margin 40 and takes indent −40, so the first line starts at 0.
    for (const auto& c : paragraphs) {
        SCOPED_TRACE(c.style);
        ASSERT_TRUE(page.LoadContent(Raw(u"<p style=\"%1\">texte</p>"_s.arg(QString::fromLatin1(c.style)))));
        // The template's only paragraph is the document's first block.
        const QTextBlock block = page.document()->begin();
        const QTextBlockFormat format = block.blockFormat();
        if (c.left >= 0) {
            EXPECT_EQ(format.leftMargin(), c.left);
            EXPECT_EQ(format.textIndent(), c.indent);
        } else {
            EXPECT_LE(format.leftMargin(), page.TextAreaPixels().width());
            EXPECT_LE(format.textIndent(), page.TextAreaPixels().width());
        }
        // Its first line starts on the page.
        page.document()->pageCount();
        // The pageCount() call just above forces the layout that gives the block its lines.
        ASSERT_GT(block.layout()->lineCount(), 0);
        // Where the first line starts on the page is the block's position plus the line's own x;
        // that sum must not fall left of 0.
        EXPECT_GE(block.layout()->position().x() + block.layout()->lineAt(0).x(), 0);
    }
}

}  // namespace

}  // namespace LetterContentTestFile
