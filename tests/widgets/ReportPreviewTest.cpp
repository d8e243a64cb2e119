/*
 * Drives TReportPreview as a user would. A shown preview of generated pages is clicked through its
 * named tool buttons. The tests check the page label, which buttons are enabled, the size and look
 * of the page view, the zoom, and what printing and PDF export write and report. Pages builds
 * documents whose pages differ only by their text, Shown finds the preview's children by object
 * name, and PdfPageCount reads a written PDF's page count with the pdfinfo tool. ScriptedDialogs
 * answers the file dialogs and records the messages, and SetPrinterChooser supplies the printer
 * setup.
 */
#include "widgets/ReportPreview.h"

#include "ScriptedDialogs.h"
#include "widgets/TaskDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include <gtest/gtest.h>

namespace ReportPreviewTestFile {

using report::Document;
using report::Page;
using report::Primitive;

namespace {
// Each page holds one text line with its own number, so any two pages draw differently; a count of
// 0 gives a titled document with no pages.
Document Pages(int count)
{
    Document document;
    document.title = QStringLiteral("Liste des élèves");
    for (int i = 1; i <= count; ++i) {
        Page page;
        Primitive text;
        text.kind = Primitive::Kind::Text;
        text.rect = QRectF(20, 20, 100, 10);
        text.runs = {{QStringLiteral("Contenu de la page %1").arg(i), false}};
        page.items.append(text);
        document.pages.append(page);
    }
    return document;
}

// The preview shown at a fixed size, as the user would see it.
struct Shown {
    explicit Shown(Document document)
        : preview(std::move(document))
    {
        // A fixed window size gives the fitting zoom modes a known area to fill.
        preview.resize(900, 700);
        preview.show();
        // The preview must be exposed before it is grabbed or clicked.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&preview));
    }

    template <typename T> T* child(const char* name)
    {
        // A missing name is recorded as a test failure, and null is returned.
        T* widget = preview.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    void click(const char* name)
    {
        auto* button = child<QToolButton>(name);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    bool enabled(const char* name) { return child<QToolButton>(name)->isEnabled(); }
    QString pageLabel() { return child<QLabel>("lblPage")->text(); }
    QWidget* view() { return child<QWidget>("pagesView"); }

    TReportPreview preview;
};

int PdfPageCount(const QString& path)
{
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdfinfo.isEmpty()) {
        ADD_FAILURE() << "pdfinfo is missing: scripts/install-deps.sh installs poppler-utils";
        return -1;
    }
    QProcess process;
    process.start(pdfinfo, {path});
    // Waits up to a minute; if the output holds no page line, the result is -1.
    process.waitForFinished(60000);
    // Takes the digits after "Pages:" at the start of a line, so a line "Pages:   3" gives 3.
    const QRegularExpression pages(QStringLiteral("^Pages: +(\\d+)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pages.match(QString::fromUtf8(process.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}
}  // namespace

TEST(ReportPreview, NavigatesPageByPage)
{
    Shown shown(Pages(5));
    EXPECT_EQ(shown.preview.windowTitle(), QStringLiteral("Aperçu avant impression - Liste des élèves"));
    EXPECT_EQ(shown.pageLabel(), QStringLiteral("Page 1 / 5"));
    EXPECT_FALSE(shown.enabled("btnFirst"));
    EXPECT_FALSE(shown.enabled("btnPrevious"));

    struct Step {
        const char* button;
        int current;  // from 0
        QString label;
        bool backwards;  // first and previous enabled
        bool forwards;   // next and last enabled
    };
    const Step steps[] = {
        {"btnNext", 1, QStringLiteral("Page 2 / 5"), true, true},
        {"btnNext", 2, QStringLiteral("Page 3 / 5"), true, true},
        {"btnLast", 4, QStringLiteral("Page 5 / 5"), true, false},
        {"btnPrevious", 3, QStringLiteral("Page 4 / 5"), true, true},
        {"btnFirst", 0, QStringLiteral("Page 1 / 5"), false, true},
    };
    // The first grab is page 1; each step is compared with the step before, and the last one with
    // page 1.
    QList<QImage> seen{shown.view()->grab().toImage()};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.button);
        shown.click(step.button);
        // The page shown is drawn: each page looks different from the one before.
        seen.append(shown.view()->grab().toImage());
        EXPECT_NE(seen.last(), seen.at(seen.size() - 2));
        EXPECT_EQ(shown.pageLabel(), step.label);
        EXPECT_EQ(shown.preview.CurrentPage(), step.current);
        EXPECT_EQ(shown.enabled("btnFirst"), step.backwards);
        EXPECT_EQ(shown.enabled("btnPrevious"), step.backwards);
        EXPECT_EQ(shown.enabled("btnNext"), step.forwards);
        EXPECT_EQ(shown.enabled("btnLast"), step.forwards);
    }
    EXPECT_EQ(seen.last(), seen.first()) << "back on the first page";
}

TEST(ReportPreview, TwoPagesSideBySide)
{
    Shown shown(Pages(5));
    shown.preview.SetZoom(0.5);
    const QSize one = shown.view()->size();
    EXPECT_TRUE(shown.child<QToolButton>("btnOnePage")->isChecked());

    shown.click("btnTwoPages");
    EXPECT_TRUE(shown.preview.TwoPages());
    EXPECT_TRUE(shown.child<QToolButton>("btnTwoPages")->isChecked());
    const QSize two = shown.view()->size();
    EXPECT_EQ(two.height(), one.height());
    // Two pages side by side make the view between 1.7 and 2 times as wide as one page: a
    // 400-pixel view must widen to more than 680 but less than 800.
    EXPECT_GT(two.width(), one.width() * 17 / 10);
    EXPECT_LT(two.width(), one.width() * 2);

    // Pages go two by two; the last pair shows the last two pages.
    shown.click("btnNext");
    EXPECT_EQ(shown.pageLabel(), QStringLiteral("Page 3 / 5"));
    shown.click("btnLast");
    // From page 3, Last shows the final pair, pages 4 and 5, labelled by its first page.
    EXPECT_EQ(shown.pageLabel(), QStringLiteral("Page 4 / 5"));
    EXPECT_FALSE(shown.enabled("btnNext"));
    EXPECT_EQ(shown.view()->size(), two);

    shown.click("btnOnePage");
    EXPECT_FALSE(shown.preview.TwoPages());
    EXPECT_EQ(shown.view()->size(), one);
    // Back in one-page mode the preview stays on page 4, so Next is enabled again.
    EXPECT_EQ(shown.pageLabel(), QStringLiteral("Page 4 / 5"));
    EXPECT_TRUE(shown.enabled("btnNext"));

    // A single page has no pair: two-page mode shows it alone.
    Shown single(Pages(1));
    single.preview.SetZoom(0.5);
    const QSize alone = single.view()->size();
    single.click("btnTwoPages");
    EXPECT_EQ(single.view()->size(), alone);
    EXPECT_EQ(single.pageLabel(), QStringLiteral("Page 1 / 1"));
}

TEST(ReportPreview, ZoomChangesTheDisplayedScale)
{
    Shown shown(Pages(2));
    shown.preview.SetZoom(1.0);
    EXPECT_EQ(shown.child<QLabel>("lblZoom")->text(), QStringLiteral("100 %"));
    const double scale = shown.preview.Scale();
    const QSize size = shown.view()->size();

    shown.click("btnZoomIn");
    EXPECT_NEAR(shown.preview.Scale(), scale * 1.25, 1e-9);
    EXPECT_EQ(shown.child<QLabel>("lblZoom")->text(), QStringLiteral("125 %"));
    // The view height less 32 grows by the zoom factor: from a height of 432, (432 - 32) * 1.25 =
    // 500, so the new height must be near 532, within 2 pixels.
    EXPECT_NEAR(shown.view()->height() - 32, (size.height() - 32) * 1.25, 2);
    shown.click("btnZoomOut");
    shown.click("btnZoomOut");
    // One step in and two out leave the scale one step below the start, the scale divided by 1.25.
    EXPECT_NEAR(shown.preview.Scale(), scale / 1.25, 1e-9);
    EXPECT_LT(shown.view()->width(), size.width());

    // Whole page: the page fits the visible area; page width: its width does.
    auto* scroll = shown.child<QScrollArea>("scrPages");
    shown.click("btnWholePage");
    EXPECT_EQ(shown.preview.Mode(), TReportPreview::ZoomMode::WholePage);
    EXPECT_LE(shown.view()->height(), scroll->viewport()->height());
    EXPECT_LE(shown.view()->width(), scroll->viewport()->width());
    const double whole = shown.preview.Scale();
    shown.click("btnPageWidth");
    EXPECT_GT(shown.preview.Scale(), whole) << "a portrait page is taller than the window is wide";
    EXPECT_LE(shown.view()->width(), scroll->viewport()->width());
    EXPECT_GT(shown.view()->width(), scroll->viewport()->width() * 9 / 10);

    // A fitting zoom follows the window; a chosen zoom stays.
    const double fitted = shown.preview.Scale();
    // processEvents lets the resize reach the preview before the scale is read.
    shown.preview.resize(1200, 700);
    QApplication::processEvents();
    EXPECT_GT(shown.preview.Scale(), fitted);
    shown.preview.SetZoom(0.8);
    const double chosen = shown.preview.Scale();
    shown.preview.resize(800, 600);
    QApplication::processEvents();
    EXPECT_EQ(shown.preview.Scale(), chosen);
}

TEST(ReportPreview, PrintedOnlyAfterARealPrint)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("imprime.pdf"));
    Shown shown(Pages(3));
    int asked = 0;
    bool answer = false;
    // The chooser counts each time it is asked, sends the output to a PDF file and returns answer
    // as the user's choice.
    shown.preview.SetPrinterChooser([&](QPrinter& printer) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return answer;
    });

    shown.click("btnPrint");
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(shown.preview.Printed()) << "the print dialog was cancelled";
    EXPECT_FALSE(QFile::exists(path));

    // A print that fails is reported and does not count.
    ScriptedDialogs dialogs;
    answer = true;
    // The folder "absent" does not exist, so the PDF cannot be written there.
    const QString unreachable = dir.filePath(QStringLiteral("absent/imprime.pdf"));
    shown.preview.SetPrinterChooser([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(unreachable);
        return true;
    });
    shown.click("btnPrint");
    EXPECT_FALSE(shown.preview.Printed());
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("L'impression n'a pas pu être faite."));

    shown.preview.SetPrinterChooser([&](QPrinter& printer) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return answer;
    });
    shown.click("btnPrint");
    // asked is 2 because the chooser for the failing print did not count its call.
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(shown.preview.Printed());
    EXPECT_EQ(PdfPageCount(path), 3);
    EXPECT_TRUE(shown.preview.isVisible()) << "the preview stays open";
}

TEST(ReportPreview, ExportWritesThePdfAndIsNotAPrint)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("liste.pdf"));
    ScriptedDialogs dialogs;
    Shown shown(Pages(3));
    shown.preview.SetPrinterChooser([](QPrinter&) {
        ADD_FAILURE() << "exporting asks for no printer";
        return false;
    });

    // Cancelled: nothing is written, nothing is said.
    dialogs.chooseNextFile(QString());
    shown.click("btnExportPdf");
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.last().kind, ScriptedDialogs::Kind::SaveFile);
    // The save dialog's recorded text is its file filter.
    EXPECT_EQ(dialogs.last().text, QStringLiteral("PDF (*.pdf)"));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    dialogs.chooseNextFile(path);
    shown.click("btnExportPdf");
    EXPECT_EQ(dialogs.calls().size(), 2);
    EXPECT_EQ(PdfPageCount(path), 3);
    EXPECT_FALSE(shown.preview.Printed());

    // A folder that does not exist: the user is told, nothing is written.
    const QString missing = dir.filePath(QStringLiteral("absent/liste.pdf"));
    dialogs.chooseNextFile(missing);
    shown.click("btnExportPdf");
    // The failed export adds two calls, the save dialog and the information message, taking the
    // count from 2 to 4.
    ASSERT_EQ(dialogs.calls().size(), 4);
    EXPECT_EQ(dialogs.last().kind, ScriptedDialogs::Kind::Task);
    EXPECT_EQ(dialogs.last().heading, QStringLiteral("Information"));
    // The message names the path with the platform's own separators.
    EXPECT_TRUE(dialogs.last().text.contains(QDir::toNativeSeparators(missing)))
        << dialogs.last().text.toStdString();
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(shown.preview.Printed());
}

// The message of a failed export names the file; the task dialog's text is
// rich text, so a path holding "<" or "&" must still show as it is.
TEST(ReportPreview, AFailedExportShowsItsPathAsPlainText)
{
    QTemporaryDir dir;
    // The slashes inside the markup split the name into folders that do not exist, so the export
    // fails and its message holds this path.
    const QString missing = dir.filePath(QStringLiteral("<b>Classe</b> & <i>1A/liste.pdf"));
    ScriptedDialogs dialogs;
    Shown shown(Pages(1));
    dialogs.chooseNextFile(missing);
    shown.click("btnExportPdf");
    ASSERT_EQ(dialogs.calls().size(), 2);

    TaskDialogOptions options;
    options.heading = dialogs.last().heading;
    options.text = dialogs.last().text;
    TaskDialog dialog(options);
    QTextDocument text;
    // The label's text is parsed as HTML, as the dialog would show it, and the plain result must
    // still hold the path unchanged.
    text.setHtml(dialog.findChild<QLabel*>(QStringLiteral("taskText"))->text());
    EXPECT_TRUE(text.toPlainText().contains(QDir::toNativeSeparators(missing)))
        << text.toPlainText().toStdString();
}

TEST(ReportPreview, EmptyDocumentOffersNothingToPrint)
{
    // An empty document has no title and no pages.
    Shown shown{Document{}};
    EXPECT_EQ(shown.preview.windowTitle(), QStringLiteral("Aperçu avant impression"));
    EXPECT_EQ(shown.pageLabel(), QStringLiteral("Page 0 / 0"));
    for (const char* name : {"btnFirst", "btnPrevious", "btnNext", "btnLast", "btnPrint", "btnExportPdf"})
        EXPECT_FALSE(shown.enabled(name)) << name;
    EXPECT_FALSE(shown.preview.Printed());
}

}  // namespace ReportPreviewTestFile
