// The preview window of the letter merge: its ribbon, the three merges,
// the views, the print on the default printer or, without one, through the
// print dialog, and the printed flag.
#include "documents/FrmApercu.h"
#include "MergeFixture.h"
#include "core/Exceptions.h"
#include "documents/LetterLog.h"
#include "documents/MailMerge.h"
#include "documents/PrinterSeam.h"
#include "model/DisciplineFait.h"
#include "model/DisciplineRegistre.h"
#include "model/Documents.h"
#include "model/Ecole.h"
#include "model/Eleve.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace FrmApercuTestFile {

using namespace Qt::StringLiterals;
using namespace SchoolFixture;

namespace {

// Stands for the default printer while it lives: each print paints into a
// PDF file of its own, or fails as a printer may.
class PdfPrinter {
public:
    // Installs its own function as the default printer and keeps the one it replaces, which the
    // destructor puts back; copying is deleted so that no copy restores it a second time. Every
    // attempt records its title and page layout, even one that fails. An unavailable printer sets
    // the error text and returns false without a file. Otherwise pages are painted into
    // print<N>.pdf, N being the number of files so far, so the first print writes print0.pdf; a
    // file is listed only if painting succeeds.
    explicit PdfPrinter(const QString& directory)
        : m_directory(directory)
        , m_previous(SetDefaultPrinterFunc([this](const QString& title, const QPageLayout& layout,
                                               const TPaintPagesFunc& paint, QString* error) {
            titles.append(title);
            layouts.append(layout);
            if (!available) {
                if (error)
                    *error = u"L'impression a échoué."_s;
                return false;
            }
            const QString path = u"%1/print%2.pdf"_s.arg(m_directory).arg(files.size());
            QPdfWriter writer(path);
            writer.setPageLayout(layout);
            if (!paint(writer))
                return false;
            files.append(path);
            return true;
        }))
    {
    }
    ~PdfPrinter() { SetDefaultPrinterFunc(std::move(m_previous)); }
    PdfPrinter(const PdfPrinter&) = delete;
    PdfPrinter& operator=(const PdfPrinter&) = delete;

    // Tests clear it to make the next print fail.
    bool available = true;
    QStringList titles;
    QList<QPageLayout> layouts;
    QStringList files;

private:
    QString m_directory;
    TDefaultPrinterFunc m_previous;
};

// Runs pdftotext with its output sent to standard output and splits that output at the form feeds
// ending each page. The empty piece after the last form feed is dropped, and each page's
// whitespace is simplified so a page compares as one line. A failed or timed-out run records a
// failure and gives no pages.
QStringList PdfPageTexts(const QString& path)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable(u"pdftotext"_s), {path, u"-"_s});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed on " << path.toStdString();
        return {};
    }
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString& page : pages)
        page = page.simplified();
    return pages;
}

class FrmApercuTest : public MergeDatabaseTest {
protected:
    void SetUp() override
    {
        MergeDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_dir.isValid());
        printer = std::make_unique<PdfPrinter>(m_dir.path());
        apercu = std::make_unique<TFrmApercu>();
    }

    void TearDown() override
    {
        apercu.reset();
        printer.reset();
        MergeDatabaseTest::TearDown();
    }

    QToolButton* button(const char* name) const
    {
        // A missing button records a failure and gives null, which click then skips.
        auto* found = apercu->findChild<QToolButton*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void click(const char* name)
    {
        if (QToolButton* b = button(name))
            QTest::mouseClick(b, Qt::LeftButton);
    }

    static TLetterTemplate NameLetter()
    {
        // Fields 18 and 17 print the first name, then the surname, as in Lettre pour Alice DUBOIS.
        // From these margins the printing test expects 20, 15, 25 and 0 mm, the negative margin
        // ending at zero.
        return Letter(u"<p>Lettre pour %1 %2</p>"_s.arg(Field(18), Field(17)), {2, 1.5, 2.5, -0.3});
    }

    QTemporaryDir m_dir;
    std::unique_ptr<PdfPrinter> printer;
    std::unique_ptr<TFrmApercu> apercu;
};

// Finds each ribbon group and button by object name and checks its caption.
TEST_P(FrmApercuTest, RibbonAndPreview)
{
    EXPECT_EQ(apercu->windowTitle(), u"Aperçu avant impression"_s);
    auto* ribbon = apercu->findChild<QTabWidget*>();
    ASSERT_NE(ribbon, nullptr);
    ASSERT_EQ(ribbon->count(), 1);
    EXPECT_EQ(ribbon->tabText(0), u"Aperçu avant impression"_s);
    const struct {
        const char* group;
        const char* caption;
        QList<std::pair<const char*, const char*>> buttons;
    } groups[] = {
        {"grpApercu", "Aperçu", {{"agb_Paste", "Fermer l'aperçu"}}},
        {"grpZoom", "Zoom",
            {{"agbZoom", "Zoom"}, {"AdvGlowButton24", "Une page"}, {"AdvGlowButton25", "Deux pages"}}},
        {"grpImpression", "Impression", {{"AdvGlowButton1", "Imprimer"}}},
    };
    for (const auto& g : groups) {
        auto* group = apercu->findChild<QGroupBox*>(QString::fromLatin1(g.group));
        ASSERT_NE(group, nullptr) << g.group;
        EXPECT_EQ(group->title(), QString::fromUtf8(g.caption));
        for (const auto& [name, caption] : g.buttons) {
            auto* b = group->findChild<QToolButton*>(QString::fromLatin1(name));
            ASSERT_NE(b, nullptr) << name;
            EXPECT_EQ(b->text(), QString::fromUtf8(caption));
        }
    }
    // Preview() returns the same widget the ribbon checks find by name.
    EXPECT_EQ(apercu->findChild<QPrintPreviewWidget*>(u"WPPreview1"_s), apercu->Preview());
}

TEST_P(FrmApercuTest, EachMergeShowsOneLetterAPage)
{
    // Bob has a discipline fact and Alice an absence on 3 October 2011. Field 201 prints absences
    // in the absences merge and field 301 prints facts in the discipline merge; each prints
    // nothing in the other merges, so a plain merge reads only Alice :.
    Exec(db(), u"INSERT INTO FAIT_DISCIPLINE (FAIT_ID, ELEVE_ID, DATE_FAIT, RESUMES) VALUES (?, ?, ?, ?)"_s,
        {1, int(Bob), DateTimeToSql(EncodeDate(2011, 10, 3)), u"Retard répété"_s});
    insertAbsence(Alice, EncodeDate(2011, 10, 3), 1, 1);
    TFaitDiscipline* fait = eleve(Bob)->RegistreDiscipline()->GetItem(0);
    const TLetterTemplate letter = Letter(u"<p>%1 : %2%3</p>"_s.arg(Field(18), Field(201), Field(301)));
    const struct {
        const char* name;
        std::function<bool(TFrmApercu&)> merge;
        TMergeMode mode;
        QStringList pages;
    } cases[] = {
        {"plain",
            [&](TFrmApercu& w) {
                return w.PreviewMerge(letter, eleves({Alice, Bob, Emma}));
            },
            TMergeMode::Plain, {u"Alice :"_s, u"Bob :"_s, u"Emma :"_s}},
        {"absences",
            [&](TFrmApercu& w) {
                return w.PreviewMergeAbsences(
                    letter, eleves({Alice, Bob}), EncodeDate(2011, 10, 1), EncodeDate(2011, 10, 31));
            },
            TMergeMode::Absences, {u"Alice : 03/10/2011"_s, u"Bob :"_s}},
        {"discipline",
            [&](TFrmApercu& w) {
                return w.PreviewMergeDiscipline(letter, eleves({Bob, Alice}), {fait});
            },
            TMergeMode::Discipline, {u"Bob : Retard répété"_s, u"Alice :"_s}},
    };
    for (const auto& c : cases) {
        TFrmApercu window;
        ASSERT_TRUE(c.merge(window)) << c.name;
        // Mode tells which of the three merges the window last ran.
        EXPECT_EQ(window.Mode(), c.mode) << c.name;
        EXPECT_EQ(window.PageCount(), c.pages.size()) << c.name;
        window.Print();
        ASSERT_FALSE(printer->files.isEmpty());
        EXPECT_EQ(PdfPageTexts(printer->files.last()), c.pages) << c.name;
    }
}

TEST_P(FrmApercuTest, AnErrorWhileMergingReachesTheCallerAndTheWindowMergesAgain)
{
    // The study records are read while the first letter is merged.
    exec(u"ALTER TABLE ETUDES RENAME TO ETUDES_ABSENTES"_s);
    // The database error reaches the caller and leaves the window unprinted. Once the table is
    // back, the same window merges both letters.
    EXPECT_THROW(apercu->PreviewMerge(NameLetter(), eleves({Alice, Bob})), EDatabaseError);
    EXPECT_FALSE(apercu->Printed());
    exec(u"ALTER TABLE ETUDES_ABSENTES RENAME TO ETUDES"_s);
    ASSERT_TRUE(apercu->PreviewMerge(NameLetter(), eleves({Alice, Bob})));
    EXPECT_EQ(apercu->PageCount(), 2);
    EXPECT_EQ(apercu->MergedDocument().toPlainText(), u"Lettre pour Alice DUBOIS\nLettre pour Bob MARTIN"_s);
}

TEST_P(FrmApercuTest, NoPupilGivesAnEmptyPreview)
{
    ASSERT_TRUE(apercu->PreviewMerge(NameLetter(), {}));
    EXPECT_TRUE(apercu->MergedDocument().isEmpty());
    // An empty document may still show one blank page.
    EXPECT_LE(apercu->PageCount(), 1);
    EXPECT_FALSE(apercu->Printed());
}

TEST_P(FrmApercuTest, ContentThatIsNoTemplateIsRefusedWithAMessage)
{
    ASSERT_TRUE(apercu->PreviewMerge(NameLetter(), eleves({Alice})));
    m_dialogs.answerNext(mrOk);
    // Content that is not a letter template is refused with one message, answered OK, and the
    // letters merged before are cleared.
    EXPECT_FALSE(apercu->PreviewMerge({"<p>Lettre</p>", {}}, eleves({Alice})));
    EXPECT_TRUE(apercu->MergedDocument().isEmpty());
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text, NotALetterTemplateMessage(QString()));
    EXPECT_FALSE(apercu->Printed());
}

TEST_P(FrmApercuTest, PrintingGoesToTheDefaultPrinterWithTheTemplatesPage)
{
    ASSERT_TRUE(apercu->PreviewMerge(NameLetter(), eleves({Alice, Bob})));
    click("AdvGlowButton1");
    ASSERT_EQ(printer->files.size(), 1);
    EXPECT_EQ(PdfPageTexts(printer->files[0]),
        (QStringList{u"Lettre pour Alice DUBOIS"_s, u"Lettre pour Bob MARTIN"_s}));
    const QPageLayout layout = printer->layouts[0];
    EXPECT_EQ(layout.pageSize().id(), QPageSize::A4);
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    EXPECT_NEAR(margins.top(), 20, 1e-6);
    EXPECT_NEAR(margins.bottom(), 15, 1e-6);
    EXPECT_NEAR(margins.left(), 25, 1e-6);
    EXPECT_NEAR(margins.right(), 0, 1e-6);
    // The window was never shown, and printing from it does not show it.
    EXPECT_TRUE(apercu->isHidden()) << "printing shows nothing and leaves the window as it was";
    EXPECT_TRUE(m_dialogs.calls().isEmpty()) << "no dialog for a print that went through";
}

TEST_P(FrmApercuTest, ThePrintedFlag)
{
    // Each case uses a window of its own and counts the files and error messages its presses
    // leave.
    const struct {
        const char* name;
        QList<bool> prints;  // each press of "Imprimer": whether the print goes through
        bool printed;
        int files;
    } cases[] = {
        {"closed without printing", {}, false, 0},
        {"printed", {true}, true, 1},
        {"printed twice", {true, true}, true, 2},
        {"failed", {false}, false, 0},
        {"failed, then printed", {false, true}, true, 1},
        {"printed, then failed", {true, false}, true, 1},
    };
    for (const auto& c : cases) {
        printer->files.clear();
        m_dialogs.clear();
        TFrmApercu window;
        ASSERT_TRUE(window.PreviewMerge(NameLetter(), eleves({Alice})));
        EXPECT_FALSE(window.Printed()) << c.name;
        int failures = 0;
        for (bool available : c.prints) {
            printer->available = available;
            // Each failing print shows the printer's error text once, answered OK; each successful
            // print adds one file.
            if (!available) {
                m_dialogs.answerNext(mrOk);
                ++failures;
            }
            QTest::mouseClick(window.findChild<QToolButton*>(u"AdvGlowButton1"_s), Qt::LeftButton);
        }
        // Printed turns true with the first print that goes through and stays true after a later
        // failure.
        EXPECT_EQ(window.Printed(), c.printed) << c.name;
        EXPECT_EQ(printer->files.size(), c.files) << c.name;
        ASSERT_EQ(m_dialogs.calls().size(), failures) << c.name;
        for (const auto& call : m_dialogs.calls())
            EXPECT_EQ(call.text, u"L'impression a échoué."_s) << c.name;
        // A new merge starts unprinted.
        ASSERT_TRUE(window.PreviewMerge(NameLetter(), eleves({Bob})));
        EXPECT_FALSE(window.Printed()) << c.name;
    }
}

// A workstation without a default printer: "Imprimer" shows Qt's print
// dialog, driven here through its own controls as a user would.
TEST_P(FrmApercuTest, WithoutADefaultPrinterThePrintDialogPrintsIntoAPdfFileLoggedAsAPrint)
{
    printer.reset();
    const TDefaultPrinterInfoFunc previousLookup = SetDefaultPrinterInfoFunc([] { return QPrinterInfo(); });
    TDocument document;
    document.Memorise = true;
    const struct {
        const char* name;
        bool print;  // "Print" into a new PDF file, else "Cancel"
        bool printed;
    } cases[] = {
        {"printed into a PDF file", true, true},
        {"cancelled", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The document's name changes with the case, keeping the PDF files and logged rows of the
        // two cases apart.
        document.Nom = QString::fromLatin1(c.name);
        const QString path = m_dir.filePath(document.Nom + u".pdf"_s);
        int shown = 0;
        // Replaces the dialog's exec. The dialog is shown, filled in and closed through its own
        // widgets, and its result is returned as exec would return it.
        const TPrintDialogExecFunc previousExec = SetPrintDialogExecFunc([&](QPrintDialog& dialog) {
            ++shown;
            dialog.show();
            auto* printers = dialog.findChild<QComboBox*>(u"printers"_s);
            auto* file = dialog.findChild<QLineEdit*>(u"filename"_s);
            auto* buttons = dialog.findChild<QDialogButtonBox*>();
            if (!printers || !file || !buttons) {
                ADD_FAILURE() << "not the print dialog";
                return int(QDialog::Rejected);
            }
            // "Print to File (PDF)" is the last printer offered.
            printers->setCurrentIndex(printers->count() - 1);
            EXPECT_TRUE(file->isEnabled());
            file->selectAll();
            QTest::keyClicks(file, path);
            QTest::mouseClick(
                buttons->button(c.print ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
            EXPECT_TRUE(dialog.isHidden());
            return dialog.result();
        });
        m_dialogs.clear();
        TFrmApercu window;
        ASSERT_TRUE(window.PreviewMerge(NameLetter(), eleves({Alice, Bob})));
        QTest::mouseClick(window.findChild<QToolButton*>(u"AdvGlowButton1"_s), Qt::LeftButton);
        // Puts the previous exec back right after the one print that uses it.
        SetPrintDialogExecFunc(previousExec);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(window.Printed(), c.printed);
        EXPECT_TRUE(m_dialogs.calls().isEmpty());
        // The PDF exists only if the dialog printed; the cancelled case leaves no file.
        ASSERT_EQ(QFileInfo::exists(path), c.printed);
        if (c.printed) {
            EXPECT_EQ(PdfPageTexts(path),
                (QStringList{u"Lettre pour Alice DUBOIS"_s, u"Lettre pour Bob MARTIN"_s}));
        }
        // The printing page's step once the preview has closed.
        LogPrintedLetter(document, window.Printed(), eleves({Alice, Bob}));
        // Expects two rows when the letters were printed, one per pupil, and none when the print
        // was cancelled.
        EXPECT_EQ(Scalar(db(),
                      u"SELECT COUNT(*) FROM DOCUMENT_ELEVE WHERE NOM_DOCUMENT = ? AND ELEVEID IN (?, ?)"_s,
                      {document.Nom, int(Alice), int(Bob)})
                      .toInt(),
            c.printed ? 2 : 0);
    }
    SetDefaultPrinterInfoFunc(previousLookup);
}

TEST_P(FrmApercuTest, ShownModallyOnOnePageAfterTwo)
{
    ASSERT_TRUE(apercu->PreviewMerge(NameLetter(), eleves({Alice, Bob, Emma})));
    QList<QPrintPreviewWidget::ViewMode> modes;
    QObject::connect(apercu->Preview(), &QPrintPreviewWidget::previewChanged, apercu.get(),
        [this, &modes] { modes.append(apercu->Preview()->viewMode()); });
    int shown = 0;
    // Replaces the modal exec. It checks that the view is a single page by then, prints with the
    // ribbon button and closes as rejected.
    const TFrmApercu::TExecFunc previous = TFrmApercu::SetExecFunc([&shown](TFrmApercu& window) {
        ++shown;
        EXPECT_EQ(window.Preview()->viewMode(), QPrintPreviewWidget::SinglePageView);
        QTest::mouseClick(window.findChild<QToolButton*>(u"AdvGlowButton1"_s), Qt::LeftButton);
        return int(QDialog::Rejected);
    });
    apercu->ShowModal();
    TFrmApercu::SetExecFunc(previous);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(apercu->Printed());
    // modes records every view the preview was drawn in. Facing pages among them shows the preview
    // was drawn on two pages before settling on one.
    EXPECT_TRUE(modes.contains(QPrintPreviewWidget::FacingPagesView));
}

TEST_P(FrmApercuTest, ViewsAndZoom)
{
    ASSERT_TRUE(apercu->PreviewMerge(NameLetter(), eleves({Alice, Bob})));
    apercu->show();
    QPrintPreviewWidget* preview = apercu->Preview();
    // Showing the window puts the keyboard focus on the preview.
    EXPECT_EQ(apercu->focusWidget(), preview);
    // "Deux pages" and "Une page" set their view and fit the page. "Zoom" toggles between a custom
    // zoom of 1.0 and fitting, keeping the view.
    const struct {
        const char* button;
        QPrintPreviewWidget::ViewMode view;
        QPrintPreviewWidget::ZoomMode zoom;
    } steps[] = {
        {"AdvGlowButton25", QPrintPreviewWidget::FacingPagesView, QPrintPreviewWidget::FitInView},
        {"AdvGlowButton24", QPrintPreviewWidget::SinglePageView, QPrintPreviewWidget::FitInView},
        {"agbZoom", QPrintPreviewWidget::SinglePageView, QPrintPreviewWidget::CustomZoom},
        {"AdvGlowButton25", QPrintPreviewWidget::FacingPagesView, QPrintPreviewWidget::CustomZoom},
        {"agbZoom", QPrintPreviewWidget::FacingPagesView, QPrintPreviewWidget::FitInView},
        {"agbZoom", QPrintPreviewWidget::FacingPagesView, QPrintPreviewWidget::CustomZoom},
    };
    for (const auto& s : steps) {
        click(s.button);
        EXPECT_EQ(preview->viewMode(), s.view) << "after " << s.button;
        EXPECT_EQ(preview->zoomMode(), s.zoom) << "after " << s.button;
        if (s.zoom == QPrintPreviewWidget::CustomZoom) {
            EXPECT_DOUBLE_EQ(preview->zoomFactor(), 1.0);
        }
    }
    // Closing the preview hides it and leaves it unprinted.
    click("agb_Paste");
    EXPECT_FALSE(apercu->isVisible());
    EXPECT_FALSE(apercu->Printed());
}

}  // namespace

// Runs each TEST_P of this suite through the project's instantiation macro.
ORVO_INSTANTIATE_BACKENDS(FrmApercuTest);

}  // namespace FrmApercuTestFile
