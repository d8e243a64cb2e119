/*
 * Checks the report module's PDF export and print paths by writing real files and reading them
 * back with the poppler tools pdfinfo and pdftotext. Small documents are built from one helper
 * page that holds a text item and a framed rectangle. The tests compare the page count, title,
 * author metadata, size of each page in points, text of each page and word positions with what the
 * export was given. Further tests cover failures (bad paths, no page, a file size limit), which
 * must leave no stray file and keep any earlier file. Others cover printing a chosen page range
 * and how AppendPages merges documents.
 */
#include "report/PdfExport.h"
#include "ScopedFileSizeLimit.h"
#include "report/AppendPages.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace PdfExportTestFile {

using report::Document;
using report::Page;
using report::Primitive;

namespace {
// Builds a page of the given size in millimetres with the text item first, then a rectangle 5 mm
// larger on each side with all four frame flags set. Tests that read items.first() rely on this
// order.
Page TextPage(QSizeF sizeMm, const QString& text)
{
    Page page;
    page.sizeMm = sizeMm;
    Primitive item;
    item.kind = Primitive::Kind::Text;
    // The text box starts 20 mm from the left and top, which the position checks below turn into
    // about 56.7 points.
    item.rect = QRectF(20, 20, 120, 10);
    item.runs = {{text, false}};
    page.items.append(item);
    Primitive frame;
    frame.kind = Primitive::Kind::Rect;
    frame.rect = QRectF(15, 15, 130, 20);
    frame.frame = {true, true, true, true};
    page.items.append(frame);
    return page;
}

// Page sizes are in millimetres, width before height, so the A3 page is landscape.
const QSizeF kA4(210, 297);
const QSizeF kA3Landscape(420, 297);

// Three pages: A4, A3 landscape, A4, each with its own text.
Document ThreePages()
{
    Document document;
    document.title = QStringLiteral("Bulletins 1re A");
    document.pages = {TextPage(kA4, QStringLiteral("Première page")),
        TextPage(kA3Landscape, QStringLiteral("Deuxième page")),
        TextPage(kA4, QStringLiteral("Troisième page"))};
    return document;
}

// The output of a poppler tool; an empty text when it failed.
QString Run(const QString& program, const QStringList& arguments)
{
    // A missing tool is reported with ADD_FAILURE, which fails the test but lets it go on. The
    // caller then gets an empty text and its own expectations fail as well.
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        ADD_FAILURE() << program.toStdString()
                      << " is missing: scripts/install-deps.sh installs poppler-utils";
        return {};
    }
    QProcess process;
    process.start(path, arguments);
    // Waits at most 60 seconds. A timeout or a non-zero exit code both give an empty result, with
    // the tool's standard error in the failure message.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString Info(const QString& pdf)
{
    // With -f and -l, pdfinfo prints a "Page N size" line for each page in the range, which
    // PageSize reads. A last page of 99 covers every document these tests write.
    return Run(QStringLiteral("pdfinfo"),
        {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("99"), pdf});
}

QString PageText(const QString& pdf, int page)
{
    const QString number = QString::number(page);
    return Run(QStringLiteral("pdftotext"),
        {QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdf, QStringLiteral("-")});
}

// "Page    2 size: 1190.55 x 841.89 pts (A3)": the size in points, which
// Qt rounds to whole points for standard sizes.
QSizeF PageSize(const QString& info, int page)
{
    const QRegularExpression pattern(QStringLiteral("^Page +%1 size: +([0-9.]+) x ([0-9.]+) pts").arg(page),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pattern.match(info);
    // Gives an empty size when the page has no size line, so ExpectSize then fails against the
    // expected width.
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}

// A4 is 595.3 x 841.9 points, A3 841.9 x 1190.6.
void ExpectSize(const QString& info, int page, QSizeF points)
{
    const QSizeF size = PageSize(info, page);
    // Allows one point either way. Only the width check prints the full pdfinfo output, so it
    // appears once.
    EXPECT_NEAR(size.width(), points.width(), 1.0) << "page " << page << '\n' << info.toStdString();
    EXPECT_NEAR(size.height(), points.height(), 1.0) << "page " << page;
}

// Points are millimetres times 72 / 25.4: 210 mm gives 595.3, 297 mm gives 841.9 and 420 mm gives
// 1190.6.
const QSizeF kA4Points(595.3, 841.9);
const QSizeF kA3LandscapePoints(1190.6, 841.9);

// The box of the first word `word` on `page`, in points from the top left,
// as pdftotext measures it.
QRectF WordBox(const QString& pdf, int page, const QString& word)
{
    const QString number = QString::number(page);
    const QString html = Run(QStringLiteral("pdftotext"),
        {QStringLiteral("-bbox"), QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdf,
            QStringLiteral("-")});
    // The word is escaped so that dots or brackets in it match literally. Only the first matching
    // word element on the page is used.
    const QRegularExpression pattern(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">%1</word>")
            .arg(QRegularExpression::escape(word)));
    const QRegularExpressionMatch match = pattern.match(html);
    // A null rectangle means pdftotext printed no such word, which the caller asserts against.
    if (!match.hasMatch())
        return {};
    return QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
        QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()));
}

QString Field(const QString& info, const QString& name)
{
    const QRegularExpression pattern(
        QStringLiteral("^%1: +(.*)$").arg(name), QRegularExpression::MultilineOption);
    // MultilineOption makes ^ and $ match at each line, so the field is found anywhere in the
    // output. A missing field gives an empty string, which then fails the comparison.
    return pattern.match(info).captured(1).trimmed();
}
}  // namespace

TEST(PdfExport, WritesEveryPageWithItsSizeAndText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("bulletins.pdf"));
    QString error;
    // The error text is printed if the export fails. The next test shows that a null error pointer
    // is accepted too.
    ASSERT_TRUE(report::ExportPdf(ThreePages(), path, &error)) << error.toStdString();

    const QString info = Info(path);
    EXPECT_EQ(Field(info, QStringLiteral("Pages")), QStringLiteral("3"));
    EXPECT_EQ(Field(info, QStringLiteral("Title")), QStringLiteral("Bulletins 1re A"));
    ExpectSize(info, 1, kA4Points);
    ExpectSize(info, 2, kA3LandscapePoints);
    ExpectSize(info, 3, kA4Points);

    const QStringList texts = {
        QStringLiteral("Première page"), QStringLiteral("Deuxième page"), QStringLiteral("Troisième page")};
    // Each page must contain its own caption and neither of the other two, which checks both the
    // page order and that no text lands on another page.
    for (int page = 1; page <= 3; ++page) {
        const QString text = PageText(path, page);
        for (int other = 1; other <= 3; ++other)
            EXPECT_EQ(text.contains(texts.at(other - 1)), other == page)
                << page << ": " << text.toStdString();
    }
    // The text sits in its box (20 mm = 56.7 pt from the left and top) at
    // its size: 10 pt type gives words about 10 to 12 pt high.
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const QRectF word = WordBox(path, page, QStringLiteral("page"));
        ASSERT_FALSE(word.isNull());
        EXPECT_GT(word.height(), 8.0);
        EXPECT_LT(word.height(), 14.0);
        // The same top of about 56.7 points is expected on the A4 and A3 pages alike, within 3
        // points, because positions are measured from the page's top edge.
        EXPECT_NEAR(word.top(), 56.7, 3.0);
    }
    // Takes the first word of page 1's text item, here "Première", so the left-edge check uses the
    // word that begins the box.
    const QRectF first
        = WordBox(path, 1, ThreePages().pages.first().items.first().plainText().section(u' ', 0, 0));
    EXPECT_NEAR(first.left(), 56.7, 3.0);

    // Nothing left beside the file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("bulletins.pdf")});
}

TEST(PdfExport, ReplacesAnExistingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("liste.pdf"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    Document document;
    document.pages = {TextPage(kA4, QStringLiteral("Nouvelle liste"))};
    // The old file holds plain bytes, not a PDF, so the page count and text prove the export
    // replaced it.
    ASSERT_TRUE(report::ExportPdf(document, path, nullptr));
    EXPECT_EQ(Field(Info(path), QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_TRUE(PageText(path, 1).contains(QStringLiteral("Nouvelle liste")));
}

TEST(PdfExport, FailureLeavesNothingAtThePath)
{
    QTemporaryDir dir;
    const QString directoryAsFile = dir.filePath(QStringLiteral("dossier"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("dossier")));
    Document empty;
    empty.title = QStringLiteral("Vide");

    // Each case pairs a path with a document. The first three paths cannot be written to, and the
    // last document has no page.
    struct Case {
        const char* name;
        QString path;
        Document document;
    };
    const Case cases[] = {
        {"missing folder", dir.filePath(QStringLiteral("absent/liste.pdf")), ThreePages()},
        {"the path is a folder", directoryAsFile, ThreePages()},
        {"no file name", QString(), ThreePages()},
        {"no page", dir.filePath(QStringLiteral("vide.pdf")), empty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(report::ExportPdf(c.document, c.path, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // After every case has failed, the missing folder was not created and the folder is still a
    // folder. Neither directory holds any file, hidden ones included.
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("absent"))).exists());
    EXPECT_TRUE(QFileInfo(directoryAsFile).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(QDir(directoryAsFile).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A full disk: the file grows no larger than a few bytes.
TEST(PdfExport, AWriteCutShortNamesTheSystemsReasonAndLeavesTheFormerFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("liste.pdf"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    // Runs once with a limit of 0 and once with 200. In both cases the export must fail, give a
    // reason, and leave the old content.
    for (const rlim_t limit : {rlim_t(0), rlim_t(200)}) {
        SCOPED_TRACE(limit);
        QString error;
        {
            // The limit object lives only in this inner block, so it is destroyed before the
            // checks below read the kept file.
            ScopedFileSizeLimit small(limit);
            ASSERT_TRUE(small.isSet());
            EXPECT_FALSE(report::ExportPdf(ThreePages(), path, &error));
        }
        EXPECT_TRUE(error.startsWith(QStringLiteral("Impossible d'écrire le fichier « ")));
        // An error that ends with the separator would mean no reason followed it.
        EXPECT_FALSE(error.endsWith(QStringLiteral(" : "))) << error.toStdString();
        QFile kept(path);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("old content"));
        // Listing hidden files as well checks that the failed write left nothing beside the
        // target.
        EXPECT_EQ(
            QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("liste.pdf")});
    }
}

TEST(PdfExport, PrintHonoursTheChosenPages)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("imprime.pdf"));
    // With PdfFormat and an output file name, the printer writes a PDF, so the same pdfinfo checks
    // apply to printing.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPrintRange(QPrinter::PageRange);
    // Pages 2 to 3 are chosen, so the file holds two pages: the A3 landscape page first, then the
    // last A4 page.
    printer.setFromTo(2, 3);
    ASSERT_TRUE(report::PrintDocument(ThreePages(), printer));

    const QString info = Info(path);
    EXPECT_EQ(Field(info, QStringLiteral("Pages")), QStringLiteral("2"));
    ExpectSize(info, 1, kA3LandscapePoints);
    ExpectSize(info, 2, kA4Points);
    EXPECT_TRUE(PageText(path, 1).contains(QStringLiteral("Deuxième page")));
    EXPECT_TRUE(PageText(path, 2).contains(QStringLiteral("Troisième page")));
    // The printer's document name is taken from the document title.
    EXPECT_EQ(printer.docName(), QStringLiteral("Bulletins 1re A"));

    QPrinter nothing(QPrinter::HighResolution);
    nothing.setOutputFormat(QPrinter::PdfFormat);
    nothing.setOutputFileName(dir.filePath(QStringLiteral("rien.pdf")));
    // A document with no page makes printing return false.
    EXPECT_FALSE(report::PrintDocument(Document{}, nothing));
}

TEST(AppendPages, ConcatenatesInOrderAndKeepsTheFirstTitle)
{
    Document batch;
    // The braces set title, pages and author in that order. The batch starts with no title, so
    // this first append sets it.
    report::AppendPages(
        batch, Document{QStringLiteral("Bulletins"), {TextPage(kA4, QStringLiteral("B1"))}, {}});
    const Document certificates{QStringLiteral("Attestations"),
        {TextPage(kA4, QStringLiteral("A1")), TextPage(kA4, QStringLiteral("A2"))}, {}};
    report::AppendPages(batch, certificates);
    // An empty document adds no page and leaves the title as it is.
    report::AppendPages(batch, Document{});

    EXPECT_EQ(batch.title, QStringLiteral("Bulletins"));
    ASSERT_EQ(batch.pages.size(), 3);
    QStringList texts;
    for (const Page& page : batch.pages)
        texts << page.items.first().plainText();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("B1"), QStringLiteral("A1"), QStringLiteral("A2")}));
    EXPECT_EQ(certificates.pages.size(), 2) << "the source is left as it was";
}

// The author goes into the file's metadata, written as XML text; without
// one the file keeps Qt's own metadata, which names nobody.
TEST(PdfExport, WritesTheAuthorIntoTheMetadata)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The author's XML special characters must come out escaped inside the dc:creator sequence.
    // The empty case checks that no dc:creator element is written at all.
    const struct {
        QString author;
        QString creator;  // the dc:creator element expected; empty: none
    } cases[] = {
        {QStringLiteral("Athénée <Verviers> & Co"),
            QStringLiteral("<dc:creator><rdf:Seq><rdf:li>Athénée &lt;Verviers&gt; &amp; Co</rdf:li></rdf:Seq>"
                           "</dc:creator>")},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.author.toStdString());
        Document document = ThreePages();
        document.author = c.author;
        // Both cases write to the same path, so the second export also replaces the first one's
        // file.
        const QString path = dir.filePath(QStringLiteral("auteur.pdf"));
        QString error;
        ASSERT_TRUE(report::ExportPdf(document, path, &error)) << error.toStdString();
        EXPECT_EQ(Field(Info(path), QStringLiteral("Title")), QStringLiteral("Bulletins 1re A"));
        const QString meta
            = PdfExportTestFile::Run(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), path});
        if (c.creator.isEmpty())
            EXPECT_FALSE(meta.contains(QStringLiteral("dc:creator"))) << meta.toStdString();
        else
            EXPECT_TRUE(meta.contains(c.creator)) << meta.toStdString();
    }
}

TEST(AppendPages, KeepsTheFirstAuthor)
{
    Document batch;
    // The first append carries an empty author, which does not count. The first non-empty author,
    // École A, is kept and the later École B is ignored.
    report::AppendPages(batch, Document{QStringLiteral("Attestations"), {}, QString()});
    report::AppendPages(batch, Document{QStringLiteral("Attestations"), {}, QStringLiteral("École A")});
    report::AppendPages(batch, Document{QStringLiteral("Attestations"), {}, QStringLiteral("École B")});
    EXPECT_EQ(batch.author, QStringLiteral("École A"));
}

}  // namespace PdfExportTestFile
