// Printing from the sanction planner: the planning of the listed rows, and
// the discipline letters of the checked rows. The planning's page model is
// compared with a golden file (ORVO_UPDATE_GOLDEN=1 rewrites it: review
// every change by eye) and read back from a PDF.
#include "PlannerFixture.h"
#include "PrintRequestListener.h"
#include "PrintWizardDriver.h"
#include "ReportTestSupport.h"
#include "RunTool.h"
#include "ScopedLanguage.h"
#include "documents/FrmApercu.h"
#include "documents/PrinterSeam.h"
#include "model/Documents.h"
#include "model/Eleve.h"
#include "report/PdfExport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

namespace FrmGestionSanction3PrintTestFile {

using namespace PlannerFixture;

namespace {

// Titles: 0 the planning, 1 "Convocation", 2 "Lettre retenue".
constexpr int Planning = 0;
constexpr int Convocation = 1;
constexpr int LettreRetenue = 2;

// Two letters of the discipline module, "Lettre retenue" recorded in the
// pupils' document log, and one of another module.
class FrmGestionSanction3PrintTest : public FrmGestionSanction3Test {
protected:
    // Runs the base fixture first and stops early if it skipped or failed fatally, so the document
    // rows, templates and seams below are only installed on a usable database.
    void SetUp() override
    {
        FrmGestionSanction3Test::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_dir.isValid());
        // Inserts three documents. "Attestation" carries a different TYPE_DOC from the two
        // letters, and the wizard test expects only the planning and the two letters as titles, so
        // it must stay out of the printable list.
        for (const auto& [id, name, module] : {std::tuple{50, u"Lettre retenue"_s, 4},
                 std::tuple{51, u"Convocation"_s, 4}, std::tuple{52, u"Attestation"_s, 1}}) {
            Exec(db(), u"INSERT INTO DOCUMENTS (DOCUMENT_ID, NOM, TYPE_DOC) VALUES (?, ?, ?)"_s,
                {id, name, module});
        }
        // The merged output below shows these four fields render as "Alice DUBOIS : Fait n°1,
        // Retenue 1H". MEMORISE is set, so printing this letter writes to DOCUMENT_ELEVE.
        storeLetter(50, u"<p>%1 %2 : %3, %4</p>"_s.arg(field(18), field(17), field(301), field(302)), true);
        // MEMORISE is 0 here, so merging a Convocation logs nothing, as the letter test checks.
        storeLetter(51, u"<p>Convocation de %1</p>"_s.arg(field(18)), false);
        // The school name is saved so TearDown can restore it; the planning's header is expected
        // to show the replacement name.
        m_schoolName = GlobalParams.NomEcole;
        GlobalParams.NomEcole = u"Athénée de Verviers"_s;
        // The documents object is owned by the fixture and only lent to GlobalParams; TearDown
        // clears the global pointer before freeing it.
        m_documents = std::make_unique<TDocuments>(dataModule());
        GlobalParams.Documents = m_documents.get();
        // Replaces the preview's modal run. Each call appends the merged text to merged and clicks
        // the print button only when print is true, then returns 0 without showing a dialog. The
        // previous function is kept for TearDown.
        m_previousExec = TFrmApercu::SetExecFunc([this](TFrmApercu& apercu) {
            merged.append(apercu.MergedDocument().toPlainText());
            if (auto* imprimer = apercu.findChild<QToolButton*>(u"AdvGlowButton1"_s); imprimer && print)
                QTest::mouseClick(imprimer, Qt::LeftButton);
            return 0;
        });
        // Sends any default-printer job into lettre.pdf in the fixture's temporary directory
        // instead of a real printer, forwarding the requested page layout to the writer.
        m_previousPrinter = SetDefaultPrinterFunc(
            [this](const QString&, const QPageLayout& layout, const TPaintPagesFunc& paint, QString*) {
                QPdfWriter writer(m_dir.filePath(u"lettre.pdf"_s));
                writer.setPageLayout(layout);
                return paint(writer);
            });
        // The main window reads the templates before any page shows.
        page = std::make_unique<TFrmGestionSanction3>();
        page->resize(1100, 600);
        page->show();
    }

    void TearDown() override
    {
        // Undoes SetUp: both seams are restored first, then the page is destroyed, then the global
        // documents pointer is cleared before the object it points to is freed, and the base
        // fixture tears down last.
        TFrmApercu::SetExecFunc(std::move(m_previousExec));
        SetDefaultPrinterFunc(std::move(m_previousPrinter));
        page.reset();
        GlobalParams.Documents = nullptr;
        GlobalParams.NomEcole = m_schoolName;
        m_documents.reset();
        FrmGestionSanction3Test::TearDown();
    }

    // Builds the anchor form of a merge field, e.g. field(18) gives <a href="field:18">champ</a>.
    static QString field(int id) { return u"<a href=\"field:%1\">champ</a>"_s.arg(id); }

    // Stores the body as the template editor saves a letter.
    void storeLetter(int id, const QString& body, bool memorise)
    {
        // Round-tripping through QTextDocument stores the full HTML that toHtml produces, as UTF-8
        // bytes in IMAGE_DOC, rather than the short fragment given.
        QTextDocument document;
        document.setHtml(body);
        Exec(db(), u"UPDATE DOCUMENTS SET IMAGE_DOC = ?, MEMORISE = ? WHERE DOCUMENT_ID = ?"_s,
            {document.toHtml().toUtf8(), memorise ? 1 : 0, id});
    }

    // Answers the page as the wizard would, with ReportIndex choosing the title (Planning,
    // Convocation or LettreRetenue). Eleves points at a local list that lives only for the
    // Dispatch call.
    void reply(int reportIndex)
    {
        // The wizard's pupils are never read: the checked rows say whom.
        QList<TEleve*> wizardPupils{ecole->FindEleve(Emma)};
        TPrintReply answer;
        answer.ReportIndex = reportIndex;
        answer.Eleves = &wizardPupils;
        page->Dispatch(answer);
    }

    // The log of the pupils as "pupil:name@date".
    QStringList logged()
    {
        // Ordered by id, so rows come back in insertion order. Only the day of DATE_ENVOI is kept,
        // as dd/MM/yyyy.
        QSqlQuery query(db());
        EXPECT_TRUE(query.exec(u"SELECT ELEVEID, NOM_DOCUMENT, DATE_ENVOI FROM DOCUMENT_ELEVE "
                               u"ORDER BY DOCUMENT_ELEVE_ID"_s));
        QStringList rows;
        while (query.next()) {
            rows.append(u"%1:%2@%3"_s.arg(query.value(0).toString(), query.value(1).toString(),
                query.value(2).toDateTime().date().toString(u"dd/MM/yyyy"_s)));
        }
        return rows;
    }

    // The planning of 7 to 14 November 2011 printed through the wizard: the
    // documents it previewed.
    QList<report::Document> printedPlanning()
    {
        // Shows the same week as the planning test, picks the planning in the wizard, finishes,
        // then cancels the wizard. The documents recorded by the preview are copied out before the
        // recorder goes out of scope.
        showRange(QDate(2011, 11, 7), QDate(2011, 11, 14));
        RecordingPreview preview;
        TFrmPrintWizard wizard;
        wizard.ShowModal = [&](TFrmPrintWizard& shown) {
            shown.show();
            shown.ReportButtons().at(Planning)->click();
            ClickWizardButton(shown, TWizardButton::Finish);
            ClickWizardButton(shown, TWizardButton::Cancel);
        };
        BroadcastMessage(WM_ORVO_PRINT);
        return preview.shown;
    }

    // One entry per preview run, holding the merged letters of all checked rows as plain text.
    QStringList merged;
    // While false, the preview closes without printing, so no letter reaches the printer seam and
    // nothing is logged.
    bool print = false;

private:
    // Holds lettre.pdf written by the printer seam; it is removed with the fixture.
    QTemporaryDir m_dir;
    QString m_schoolName;
    std::unique_ptr<TDocuments> m_documents;
    TFrmApercu::TExecFunc m_previousExec;
    TDefaultPrinterFunc m_previousPrinter;
};

// The letters' non-empty lines.
QStringList Lines(const QString& text)
{
    // Drops every empty piece, e.g. "a\n\nb\n" gives ["a", "b"], so blank paragraph lines between
    // letters do not matter.
    QStringList lines = text.split(u'\n');
    lines.removeAll(QString());
    return lines;
}

QString PdfText(const QString& pdf)
{
    // pdftotext writes to standard output ("-"). -layout keeps the columns on their lines; callers
    // then collapse the spacing with simplified().
    return RunTool(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
}

}  // namespace

TEST_P(FrmGestionSanction3PrintTest, AsksForThePlanningThenTheDisciplineLettersWithoutPupilOrDatePage)
{
    // The listener captures the print request instead of opening the wizard.
    RequestListener wizard;
    page->Dispatch(WM_ORVO_PRINT);
    ASSERT_EQ(wizard.requests.size(), 1);
    const TPrintRequest& request = wizard.requests.first();
    // Zero for AskWho and AskDates means the wizard has no pupil or date page; the pupils come
    // from the checked rows instead.
    EXPECT_EQ(request.AskWho, 0);
    EXPECT_EQ(request.AskDates, 0);
    EXPECT_EQ(request.Requester, page.get());
    EXPECT_EQ(wizard.titles.first(),
        QStringList({u"Planning des sanctions"_s, u"Convocation"_s, u"Lettre retenue"_s}));
    EXPECT_EQ(request.Reports, &page->PrintableDocuments());
}

// The eight visible columns, a mark where a letter was sent, the pupil's
// name as typed; chosen in the print wizard.
TEST_P(FrmGestionSanction3PrintTest, ThePlanningPrintsTheVisibleColumnsWithAMarkWhereALetterWasSent)
{
    // An apostrophe, an ampersand and angle brackets check that the name is printed as typed, not
    // read as markup.
    ecole->FindEleve(Bob)->NOM = u"O'Brien & <Fils>"_s;
    showRange(QDate(2011, 11, 7), QDate(2011, 11, 14));
    ASSERT_EQ(page->DCTreeGrid1->topLevelItemCount(), 3);
    RecordingPreview preview;
    TFrmPrintWizard wizard;
    wizard.ShowModal = [&](TFrmPrintWizard& shown) {
        shown.show();
        const QList<QRadioButton*> titles = shown.ReportButtons();
        ASSERT_EQ(titles.size(), 3);
        titles.at(Planning)->click();
        ClickWizardButton(shown, TWizardButton::Finish);
        ClickWizardButton(shown, TWizardButton::Cancel);
    };
    BroadcastMessage(WM_ORVO_PRINT);
    ASSERT_EQ(preview.shown.size(), 1);
    EXPECT_EQ(preview.owners.first(), page.get());
    // The page sets a wait cursor while building the report; no override may be left behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is restored";
    const report::Document& document = preview.shown.first();

    const QStringList texts = Texts(document);
    for (const QString& expected : {u"Athénée de Verviers"_s, u"Schuljahr  2011 - 2012"_s,
             u"Nom de l'élève"_s, u"Classe"_s, u"Sanction"_s, u"Date"_s, u"Début"_s, u"Fin"_s,
             u"Professeur"_s, u"*"_s, u"O'Brien & <Fils> Bob"_s, u"Retenue 1H (3/3)"_s, u"13:30"_s,
             u"Mme Lambert"_s, u"08/11/2011 09:36"_s, u"Page 1 / 1"_s})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << "\n"
                                              << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.contains(u"Remarque"_s));
    // The title is printed twice: once as the heading and once in the footer.
    EXPECT_EQ(texts.count(u"Planning des sanctions"_s), 2) << "the title and the footer";
    // Only Alice's two rows had a letter sent, so exactly two X marks appear.
    EXPECT_EQ(texts.count(u"X"_s), 2) << "Alice's two rows: a letter was sent";
    EXPECT_FALSE(texts.contains(u"11"_s));

    const QString actual = report::DumpDocument(document);
    QFile expectedFile(QDir(QStringLiteral(ORVO_DISCIPLINE_GOLDEN_DIR)).filePath(u"PlanningSanctions.txt"_s));
    // With ORVO_UPDATE_GOLDEN=1 the dump replaces the golden file and the test is skipped, so a
    // rewrite can never pass as a comparison.
    if (qEnvironmentVariableIntValue("ORVO_UPDATE_GOLDEN") == 1) {
        ASSERT_TRUE(expectedFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        expectedFile.write(actual.toUtf8());
        GTEST_SKIP() << "expected file rewritten";
    }
    ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly))
        << "missing " << expectedFile.fileName().toStdString();
    EXPECT_EQ(QString::fromUtf8(expectedFile.readAll()).toStdString(), actual.toStdString());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(u"planning.pdf"_s);
    QString error;
    ASSERT_TRUE(report::ExportPdf(document, pdf, &error)) << error.toStdString();
    // simplified() collapses the double space of the year heading, which is why the PDF check
    // expects "Schuljahr 2011 - 2012" with one space.
    const QString read = PdfText(pdf).simplified();
    for (const QString& expected : {u"Planning des sanctions"_s, u"Schuljahr 2011 - 2012"_s,
             u"O'Brien & <Fils> Bob"_s, u"Retenue 1H (2/3)"_s, u"14:30"_s})
        EXPECT_TRUE(read.contains(expected)) << expected.toStdString() << "\n" << read.toStdString();
}

// The printed planning writes its rows' days and the printing day with the
// school's separator.
TEST_P(FrmGestionSanction3PrintTest, ThePlanningsDaysTakeTheSchoolsSeparator)
{
    // For each school language: F writes days with slashes and D with dots, in both the row's day
    // and the printing stamp.
    for (const auto& [langue, row, printed] : {std::tuple{"F", u"14/11/2011"_s, u"08/11/2011 09:36"_s},
             {"D", u"14.11.2011"_s, u"08.11.2011 09:36"_s}}) {
        SCOPED_TRACE(langue);
        // The school's language is set only for this iteration's scope.
        const ScopedLanguage school{QLatin1String(langue)};
        const QList<report::Document> shown = printedPlanning();
        ASSERT_EQ(shown.size(), 1);
        const QStringList texts = Texts(shown.first());
        for (const QString& expected : {row, printed})
            EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << "\n"
                                                  << texts.join(u'|').toStdString();
    }
}

// The program's own words on the planning are the school's language; the
// school's and the pupils' are printed as they are, and so is the quoted
// heading of the school year.
TEST_P(FrmGestionSanction3PrintTest, ThePlanningsOwnWordsAreTheSchoolsLanguage)
{
    const QStringList french{u"Planning des sanctions"_s, u"Nom de l'élève"_s, u"Classe"_s, u"Sanction"_s,
        u"Date"_s, u"Début"_s, u"Fin"_s, u"Professeur"_s, u"Page 1 / 1"_s};
    const QStringList german{u"Sanktionsplanung"_s, u"Name des Schülers"_s, u"Klasse"_s, u"Sanktion"_s,
        u"Datum"_s, u"Beginn"_s, u"Ende"_s, u"Lehrer"_s, u"Seite 1 / 1"_s};
    // Each language's words must appear and the other language's must be absent; the school name,
    // pupils' data, sanction and year heading stay the same in both.
    for (const auto& [langue, words, others] : {std::tuple{"F", french, german}, {"D", german, french}}) {
        SCOPED_TRACE(langue);
        const ScopedLanguage school{QLatin1String(langue)};
        const QList<report::Document> shown = printedPlanning();
        ASSERT_EQ(shown.size(), 1);
        const QStringList texts = Texts(shown.first());
        for (const QString& word : words
                + QStringList{u"Schuljahr  2011 - 2012"_s, u"Athénée de Verviers"_s, u"Retenue 1H (3/3)"_s,
                    u"Mme Lambert"_s, u"*"_s})
            EXPECT_TRUE(texts.contains(word)) << word.toStdString() << "\n" << texts.join(u'|').toStdString();
        for (const QString& word : others)
            EXPECT_FALSE(texts.contains(word)) << word.toStdString();
        // The first word is the title, printed as the heading and again in the footer.
        EXPECT_EQ(texts.count(words.first()), 2) << "the title and the footer";
        EXPECT_FALSE(texts.contains(u"Remarque"_s) || texts.contains(u"Bemerkung"_s));

        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString pdf = dir.filePath(u"planning.pdf"_s);
        QString error;
        ASSERT_TRUE(report::ExportPdf(shown.first(), pdf, &error)) << error.toStdString();
        const QString read = PdfText(pdf).simplified();
        for (const QString& word : words)
            EXPECT_TRUE(read.contains(word)) << word.toStdString() << "\n" << read.toStdString();
    }
    // The screen keeps its own words.
    EXPECT_EQ(page->DCTreeGrid1->headerItem()->text(0), u"Nom de l'élève"_s);
}

TEST_P(FrmGestionSanction3PrintTest, AnEmptyPlanningSaysSoAndOpensNoPreview)
{
    // 9 November has no rows, so the planning has nothing to print.
    showRange(QDate(2011, 11, 9), QDate(2011, 11, 9));
    ASSERT_EQ(page->DCTreeGrid1->topLevelItemCount(), 0);
    RecordingPreview preview;
    reply(Planning);
    EXPECT_TRUE(preview.shown.isEmpty());
    // Instead of a preview, exactly one message box tells that there is nothing to print.
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text, u"Aucune information à imprimer"_s);
}

// Each checked row gives a letter of its pupil with its fact: Alice twice;
// once printed, each of them is logged once that day.
TEST_P(FrmGestionSanction3PrintTest, ALetterIsMergedForEachCheckedRowAndLoggedWhenPrinted)
{
    // Three rows are checked, two of them Alice's, so each letter merges three times.
    showRange(QDate(2011, 11, 7), QDate(2011, 11, 14));
    for (const auto& [sanction, day] : {std::pair{u"Retenue 1H"_s, u"08/11/2011"_s},
             {u"Retenue 1H (2/3)"_s, u"08/11/2011"_s}, {u"Retenue 1H (3/3)"_s, u"14/11/2011"_s}})
        check(sanction, day);
    // Convocation is not memorised, so even after merging, DOCUMENT_ELEVE stays empty.
    reply(Convocation);
    ASSERT_EQ(merged.size(), 1);
    EXPECT_EQ(Lines(merged.first()),
        QStringList({u"Convocation de Alice"_s, u"Convocation de Alice"_s, u"Convocation de Bob"_s}));
    EXPECT_TRUE(logged().isEmpty()) << "not recorded: nobody is logged";

    merged.clear();
    // The preview now clicks print, the printer seam writes the PDF, and the memorised letter gets
    // logged.
    print = true;
    reply(LettreRetenue);
    ASSERT_EQ(merged.size(), 1);
    EXPECT_EQ(Lines(merged.first()),
        QStringList({u"Alice DUBOIS : Fait n°1, Retenue 1H"_s, u"Alice DUBOIS : Fait n°1, Retenue 1H"_s,
            u"Bob MARTIN : Fait n°2, Retenue 1H"_s}));
    // Each pupil is logged once though Alice had two rows, and Bob's entry takes the printing day
    // 08/11/2011, not his row's 14/11/2011.
    EXPECT_EQ(logged(), QStringList({u"1:Lettre retenue@08/11/2011"_s, u"2:Lettre retenue@08/11/2011"_s}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is restored";
}

TEST_P(FrmGestionSanction3PrintTest, ALetterWithoutACheckedRowSaysNoPupilWasSelected)
{
    // No row is checked, so the letter cannot be merged.
    reply(LettreRetenue);
    EXPECT_TRUE(merged.isEmpty());
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text, u"Aucun élève n'a été sélectionné !"_s);
    EXPECT_TRUE(logged().isEmpty());
}

// Every test above runs once for each database backend.
ORVO_INSTANTIATE_BACKENDS(FrmGestionSanction3PrintTest);

}  // namespace FrmGestionSanction3PrintTestFile
