// Printing the discipline register: the titles offered to the print wizard
// and the register printed from the wizard's reply. The page model is
// compared with a golden file (ORVO_UPDATE_GOLDEN=1 rewrites it: review
// every change by eye) and read back from a PDF.
#include "PrintRequestListener.h"
#include "PrintWizardDriver.h"
#include "ReportTestSupport.h"
#include "RunTool.h"
#include "SchoolFixture.h"
#include "TestDatabase.h"
#include "core/Clock.h"
#include "core/GlobalParams.h"
#include "core/Messages.h"
#include "discipline/FrmDiscipline2.h"
#include "documents/FrmApercu.h"
#include "documents/PrinterSeam.h"
#include "model/Documents.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/TypeSanctions.h"
#include "report/PdfExport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace FrmDiscipline2PrintTestFile {

using namespace Qt::StringLiterals;
using namespace SchoolFixture;

namespace {

// Alice (1A, 2011) with two facts: 3/10 without sanction, reported by
// Mme Lambert in B12 with a summary and a detail text; 10/10 with a
// "Retenue 1H" due on 17/10 and only a summary. Her guardian lives rue Haute 5, 4800 Verviers. Two letters of
// the discipline module and one of another module exist.
class FrmDiscipline2PrintTest : public SchoolDatabaseTest {
protected:
    // Adds the rows described above the class to the shared school fixture, then points the
    // globals at objects owned here.
    void SetUp() override
    {
        SchoolDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Build fills the school fixture whose ids Alice, Bob and Year1 are used throughout.
        Build(db());
        Exec(db(),
            u"INSERT INTO FAIT_DISCIPLINE (FAIT_ID, ELEVE_ID, DATE_FAIT, RESUMES, DETAILS, NOM_PROFESSEUR, "
            u"LOCAL) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
            {1, int(Alice), DateTimeToSql(EncodeDate(2011, 10, 3)), u"Bavardage"_s,
                u"Bavarde sans cesse pendant l'interrogation"_s, u"Mme Lambert"_s, u"B12"_s});
        Exec(db(),
            u"INSERT INTO FAIT_DISCIPLINE (FAIT_ID, ELEVE_ID, DATE_FAIT, RESUMES) VALUES (?, ?, ?, ?)"_s,
            {2, int(Alice), DateTimeToSql(EncodeDate(2011, 10, 10)), u"Insolence"_s});
        // Sanction 20 belongs to fact 2, the 10/10 fact, and its single planning row below gives
        // the 17/10 due day.
        Exec(db(),
            u"INSERT INTO SANCTION_DISCIPLINE (SANCTION_ID, FAIT_ID, TYPE, REALISE, AGRAV_LVL) VALUES (?, ?, ?, '1', 0)"_s,
            {20, 2, u"Retenue 1H"_s});
        Exec(db(),
            u"INSERT INTO SANCTION_PLANIFICATION (SANCTION_PLANIFICATION_ID, SANCTION_ID, DATESANCTION, "
            u"REALISE) "
            "VALUES (?, ?, ?, '0')"_s,
            {30, 20, DateTimeToSql(EncodeDate(2011, 10, 17))});
        Exec(db(),
            u"INSERT INTO ADRESSE (ADRESSE_ID, ELEVE_ID, ADRESSE, NUMERO, CODE_POSTAL, LOCALITE, "
            u"NOM_RESPONSABLE, "
            "PRENOM_RESPONSABLE, TEL_DOMICILE, TEL_BUREAU, TEL_GSM) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {40, int(Alice), u"Rue Haute"_s, u"5"_s, u"4800"_s, u"Verviers"_s, u"DUBOIS"_s, u"Marc"_s,
                u"087 11 11 11"_s, u"087 22 22 22"_s, u"0475 33 33 33"_s});
        // Documents 50 and 51 share type 4; document 52 has type 1 and must be left out of the
        // titles.
        for (const auto& [id, name, module] : {std::tuple{50, u"Lettre retenue"_s, 4},
                 std::tuple{51, u"Convocation"_s, 4}, std::tuple{52, u"Attestation"_s, 1}}) {
            Exec(db(), u"INSERT INTO DOCUMENTS (DOCUMENT_ID, NOM, TYPE_DOC) VALUES (?, ?, ?)"_s,
                {id, name, module});
        }
        // Noon on 7/11/2011 (+0.5 day); logged letters carry this day.
        m_clock.SetNow(EncodeDate(2011, 11, 7) + 0.5);
        SetCurrentClock(&m_clock);
        // Saved so TearDown can put the school name back.
        m_schoolName = GlobalParams.NomEcole;
        GlobalParams.NomEcole = u"Athénée de Verviers"_s;
        m_documents = std::make_unique<TDocuments>(dataModule());
        GlobalParams.Documents = m_documents.get();
        m_kinds = std::make_unique<TTypeSanctions>(dataModule());
        GlobalParams.TypeSanctions = m_kinds.get();
        m_ecole = std::make_unique<TEcole>(dataModule(), Year1);
        CurrentEcole = m_ecole.get();
        // Created last, after every global it may use has been set.
        page = std::make_unique<TFrmDiscipline2>();
        page->resize(900, 600);
        page->show();
    }

    void TearDown() override
    {
        // The page goes first, then the globals are cleared, and only then are the objects they
        // pointed at freed, so no global outlives its object.
        page.reset();
        CurrentEleve = nullptr;
        CurrentEcole = nullptr;
        GlobalParams.TypeSanctions = nullptr;
        GlobalParams.Documents = nullptr;
        GlobalParams.NomEcole = m_schoolName;
        m_ecole.reset();
        m_kinds.reset();
        m_documents.reset();
        // Removes the manual clock so later tests use the real one.
        SetCurrentClock(nullptr);
        SchoolDatabaseTest::TearDown();
    }

    QSqlDatabase db() { return dataModule().Database(); }

    void showPupil(int eleveId)
    {
        // An id of 0 means no current pupil.
        CurrentEleve = eleveId ? m_ecole->FindEleve(eleveId) : nullptr;
        // The page reloads its register on this message.
        page->Dispatch(WM_ORVO_ELEVE_CHANGED);
    }

    // Plays the wizard's answer: the chosen title index and a pupil list that holds the page's
    // pupil or is empty.
    void reply(int reportIndex)
    {
        QList<TEleve*> eleves;
        if (page->Eleve())
            eleves.append(page->Eleve());
        TPrintReply answer;
        answer.ReportIndex = reportIndex;
        // Points at a local list, so it is valid only during the Dispatch call.
        answer.Eleves = &eleves;
        page->Dispatch(answer);
    }

    std::unique_ptr<TFrmDiscipline2> page;

    std::unique_ptr<TDocuments> m_documents;

private:
    ManualClock m_clock;
    QString m_schoolName;
    std::unique_ptr<TTypeSanctions> m_kinds;
    std::unique_ptr<TEcole> m_ecole;
};

// pdftotext writes the extracted text to standard output, which RunTool returns.
QString PdfText(const QString& pdf)
{
    return RunTool(u"pdftotext"_s, {pdf, u"-"_s});
}

}  // namespace

TEST_P(FrmDiscipline2PrintTest, AsksForTheRegisterThenTheDisciplineLettersWithoutPupilOrDatePage)
{
    RequestListener wizard;
    // The page asks the wizard by sending a request, which the listener records.
    page->Dispatch(WM_ORVO_PRINT);
    ASSERT_EQ(wizard.requests.size(), 1);
    const TPrintRequest& request = wizard.requests.first();
    // The wizard is asked to show neither the pupil page nor the date page.
    EXPECT_EQ(request.AskWho, 0);
    EXPECT_EQ(request.AskDates, 0);
    EXPECT_EQ(request.Requester, page.get());
    // The letters in the collection's order (by name); other modules' left out.
    EXPECT_EQ(wizard.titles.first(),
        QStringList({u"Registe Disciplinaire"_s, u"Convocation"_s, u"Lettre retenue"_s}));
    // The wizard reads the titles while it shows: the page keeps them.
    EXPECT_EQ(request.Reports, &page->PrintableDocuments());
}

TEST_P(FrmDiscipline2PrintTest, TheRegisterPrintsEveryFactWithThePupilAndTheGuardian)
{
    showPupil(Alice);
    // Printing starts from the selected fact, so one must be selected once the pupil is shown.
    ASSERT_NE(page->LstRegistre->currentItem(), nullptr);
    RecordingPreview preview;
    reply(0);
    ASSERT_EQ(preview.shown.size(), 1);
    EXPECT_EQ(preview.owners.first(), page.get());
    // The wait cursor set during printing is popped again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is restored";
    const report::Document& document = preview.shown.first();

    // The points that matter, whatever the golden file says.
    const QStringList texts = Texts(document);
    for (const QString& expected : {u"Athénée de Verviers"_s, u"Registre Disciplinaire"_s, u"2011 - 2012"_s,
             u"DUBOIS Alice"_s, u"Classe : 1A"_s, u"DUBOIS Marc"_s, u"Rue Haute, 5"_s, u"4800 Verviers"_s,
             u"10/10/2011"_s, u"Retenue 1H"_s, u"17/10/2011"_s, u"Insolence"_s, u"03/10/2011"_s,
             u"Mme Lambert"_s, u"B12"_s, u"Bavardage\nBavarde sans cesse pendant l'interrogation"_s,
             u"Tél. domicile : 087 11 11 11"_s, u"Tél. bureau : 087 22 22 22"_s, u"GSM : 0475 33 33 33"_s})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << "\n"
                                              << texts.join(u'|').toStdString();
    // The summary of a fact with a detail is printed above it, once.
    EXPECT_EQ(texts.join(u'|').count(u"Bavardage"_s), 1);
    // Newest fact first, as the register lists them.
    EXPECT_LT(texts.indexOf(u"10/10/2011"_s), texts.indexOf(u"03/10/2011"_s));

    // The dump covers the whole page model, so any layout change shows as a text difference.
    const QString actual = report::DumpDocument(document);
    QFile expectedFile(
        QDir(QStringLiteral(ORVO_DISCIPLINE_GOLDEN_DIR)).filePath(u"RegistreDisciplinaire.txt"_s));
    // With ORVO_UPDATE_GOLDEN=1 the golden file is rewritten from this run and the test is
    // skipped, so a rewrite is never reported as a pass.
    if (qEnvironmentVariableIntValue("ORVO_UPDATE_GOLDEN") == 1) {
        ASSERT_TRUE(expectedFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        expectedFile.write(actual.toUtf8());
        GTEST_SKIP() << "expected file rewritten";
    }
    ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly))
        << "missing " << expectedFile.fileName().toStdString();
    // Compared as std::string so gtest prints both texts on a mismatch.
    EXPECT_EQ(QString::fromUtf8(expectedFile.readAll()).toStdString(), actual.toStdString());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(u"registre.pdf"_s);
    QString error;
    ASSERT_TRUE(report::ExportPdf(document, pdf, &error)) << error.toStdString();
    // simplified joins the summary and its detail line into "Bavardage Bavarde sans cesse".
    const QString read = PdfText(pdf).simplified();
    for (const QString& expected :
        {u"Registre Disciplinaire"_s, u"DUBOIS Alice"_s, u"Retenue 1H"_s, u"17/10/2011"_s, u"Insolence"_s,
            u"Mme Lambert"_s, u"Rue Haute, 5"_s, u"Bavardage Bavarde sans cesse"_s})
        EXPECT_TRUE(read.contains(expected)) << expected.toStdString() << "\n" << read.toStdString();
}

TEST_P(FrmDiscipline2PrintTest, APupilWithoutAddressPrintsNoGuardian)
{
    // With no address row, the guardian's name and street must both be absent.
    Exec(db(), u"DELETE FROM ADRESSE WHERE ELEVE_ID = ?"_s, {int(Alice)});
    showPupil(Alice);
    RecordingPreview preview;
    reply(0);
    ASSERT_EQ(preview.shown.size(), 1);
    const QStringList texts = Texts(preview.shown.first());
    EXPECT_TRUE(texts.contains(u"DUBOIS Alice"_s));
    EXPECT_FALSE(texts.contains(u"DUBOIS Marc"_s));
    EXPECT_FALSE(texts.join(u'|').contains(u"Rue Haute"_s));
}

// Nothing is printed without a fact to start from: no pupil, a pupil with an
// empty register, or a postponement row selected.
TEST_P(FrmDiscipline2PrintTest, PrintsNothingWithoutASelectedFact)
{
    // No pupil is shown yet, so the page has no fact to print.
    RecordingPreview preview;
    reply(0);
    EXPECT_TRUE(preview.shown.isEmpty()) << "no pupil";

    // Bob has no fact, so his register is empty.
    showPupil(Bob);
    ASSERT_EQ(page->LstRegistre->topLevelItemCount(), 0);
    reply(0);
    EXPECT_TRUE(preview.shown.isEmpty()) << "no fact";

    // With these two changes the newest fact gets one child row labelled "repport", which must not
    // print.
    Exec(db(), u"UPDATE SANCTION_DISCIPLINE SET AGRAV_LVL = 2 WHERE SANCTION_ID = 20"_s);
    Exec(db(),
        u"INSERT INTO SANCTION_DISCIPLINE (SANCTION_ID, FAIT_ID, TYPE, REALISE, AGRAV_LVL) VALUES (21, 2, ?, '1', 0)"_s,
        {u"Réprimande"_s});
    showPupil(Alice);
    QTreeWidgetItem* fact = page->LstRegistre->topLevelItem(0);
    ASSERT_EQ(fact->childCount(), 1);
    ASSERT_EQ(fact->child(0)->text(0), u"repport"_s);
    page->LstRegistre->setCurrentItem(fact->child(0));
    reply(0);
    EXPECT_TRUE(preview.shown.isEmpty()) << "a postponement row";

    // Selecting the parent row of that same register prints again.
    page->LstRegistre->setCurrentItem(fact);
    reply(0);
    EXPECT_EQ(preview.shown.size(), 1) << "the fact row of the same register prints";
}

// The discipline letters: the titles after the register merge the chosen
// template with the selected fact, and a letter printed from a template
// that is to be recorded goes into the pupil's document log.
class FrmDiscipline2LetterTest : public FrmDiscipline2PrintTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the letters are stored over its fixture.
        FrmDiscipline2PrintTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The printer hook writes its PDF into this directory.
        ASSERT_TRUE(m_dir.isValid());
        // "Lettre retenue" is recorded in the log, "Convocation" is not.
        storeLetter(50,
            u"<p>Fait : %1 ; sanction : %2 ; par : %3 ; pour %4 %5</p>"_s.arg(
                field(301), field(302), field(305), field(18), field(17)),
            true);
        storeLetter(51, u"<p>Convocation de %1</p>"_s.arg(field(18)), false);
        // The collection caches the documents, so it must reread them to see the new bodies.
        m_documents->Reread();
        // Replaces the modal preview: it records the merged text, clicks the print button presses
        // times and returns 0. The hook it replaces is kept for TearDown.
        m_previousExec = TFrmApercu::SetExecFunc([this](TFrmApercu& apercu) {
            merged.append(apercu.MergedDocument().toPlainText());
            auto* imprimer = apercu.findChild<QToolButton*>(u"AdvGlowButton1"_s);
            for (int i = 0; imprimer && i < presses; ++i)
                QTest::mouseClick(imprimer, Qt::LeftButton);
            return 0;
        });
        // Replaces the default printer: without a printer it fails with a message; otherwise it
        // paints into a PDF file in the temporary directory.
        m_previousPrinter = SetDefaultPrinterFunc(
            [this](const QString&, const QPageLayout& layout, const TPaintPagesFunc& paint, QString* error) {
                if (!printerAvailable) {
                    *error = u"Aucune imprimante"_s;
                    return false;
                }
                QPdfWriter writer(m_dir.filePath(u"lettre.pdf"_s));
                writer.setPageLayout(layout);
                return paint(writer);
            });
    }

    void TearDown() override
    {
        // The hooks are restored before the base TearDown destroys the page.
        TFrmApercu::SetExecFunc(std::move(m_previousExec));
        SetDefaultPrinterFunc(std::move(m_previousPrinter));
        FrmDiscipline2PrintTest::TearDown();
    }

    // A merge field as the editor stores it: a link whose target names the field id.
    static QString field(int id) { return u"<a href=\"field:%1\">champ</a>"_s.arg(id); }

    // Stores the body as the template editor saves a letter.
    void storeLetter(int id, const QString& body, bool memorise)
    {
        // Round-tripped through QTextDocument so the stored HTML has the form the merge expects
        // from the editor.
        QTextDocument document;
        document.setHtml(body);
        Exec(db(), u"UPDATE DOCUMENTS SET IMAGE_DOC = ?, MEMORISE = ? WHERE DOCUMENT_ID = ?"_s,
            {document.toHtml().toUtf8(), memorise ? 1 : 0, id});
    }

    // The pupil's log as "name@date#kind".
    QStringList logged(int eleveId)
    {
        // Ordered by id, so the rows come in the order they were logged.
        QSqlQuery query(db());
        query.prepare(u"SELECT NOM_DOCUMENT, DATE_ENVOI, TYPE_COMMUNIC FROM DOCUMENT_ELEVE "
                      u"WHERE ELEVEID = ? AND ANNEESCOLAIRE = ? ORDER BY DOCUMENT_ELEVE_ID"_s);
        query.addBindValue(eleveId);
        query.addBindValue(Year1);
        EXPECT_TRUE(query.exec());
        QStringList rows;
        while (query.next()) {
            rows.append(u"%1@%2#%3"_s.arg(query.value(0).toString(),
                query.value(1).toDateTime().date().toString(u"dd/MM/yyyy"_s), query.value(2).toString()));
        }
        return rows;
    }

    void selectFait(int row) { page->LstRegistre->setCurrentItem(page->LstRegistre->topLevelItem(row)); }

    // 0 closes the preview without printing.
    int presses = 0;
    bool printerAvailable = true;
    QStringList merged;

private:
    QTemporaryDir m_dir;
    TFrmApercu::TExecFunc m_previousExec;
    TDefaultPrinterFunc m_previousPrinter;
};

// Titles: 0 the register, 1 "Convocation", 2 "Lettre retenue".
constexpr int Convocation = 1;
constexpr int LettreRetenue = 2;

TEST_P(FrmDiscipline2LetterTest, MergesTheChosenLetterWithTheSelectedFact)
{
    // The page must hold the titles before a reply can index them.
    page->Dispatch(WM_ORVO_PRINT);  // the titles, as the wizard receives them
    showPupil(Alice);
    const struct {
        int row;  // in the register, newest first
        QString text;
    } cases[] = {
        {0, u"Fait : Insolence ; sanction : Retenue 1H ; par :  ; pour Alice DUBOIS"_s},
        {1, u"Fait : Bavardage ; sanction :  ; par : Mme Lambert ; pour Alice DUBOIS"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        merged.clear();
        selectFait(c.row);
        reply(LettreRetenue);
        // One preview per reply, showing the fact selected at that moment.
        EXPECT_EQ(merged, QStringList{c.text});
    }
    merged.clear();
    reply(Convocation);
    // The letter is merged with the fact still selected from the last case.
    EXPECT_EQ(merged, QStringList{u"Convocation de Alice"_s});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is restored";
}

TEST_P(FrmDiscipline2LetterTest, ALetterPrintedFromARecordedTemplateIsLoggedOncePerDay)
{
    const QStringList once = {u"Lettre retenue@07/11/2011#1"_s};
    const struct {
        const char* name;
        int title;
        int presses;
        bool printer;
        QStringList log;
    } cases[] = {
        {"closed without printing", LettreRetenue, 0, true, {}},
        {"no printer", LettreRetenue, 1, false, {}},
        {"not recorded", Convocation, 1, true, {}},
        {"printed", LettreRetenue, 1, true, once},
        {"printed twice", LettreRetenue, 2, true, once},
    };
    page->Dispatch(WM_ORVO_PRINT);
    showPupil(Alice);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty log.
        Exec(db(), u"DELETE FROM DOCUMENT_ELEVE"_s);
        presses = c.presses;
        printerAvailable = c.printer;
        m_dialogs.clear();
        // The failed print raises one message, answered with OK.
        if (!c.printer)
            m_dialogs.answerNext(mrOk);
        reply(c.title);
        EXPECT_EQ(logged(Alice), c.log);
        EXPECT_EQ(m_dialogs.calls().size(), c.printer ? 0 : 1) << "a failed print says so";
    }
    // The letter printed again the same day, after the log was read: once.
    presses = 1;
    reply(LettreRetenue);
    EXPECT_EQ(logged(Alice), once);
}

TEST_P(FrmDiscipline2LetterTest, ContentThatIsNotALetterIsRefusedAndNothingIsLogged)
{
    // Plain text instead of a saved letter, so the merge must refuse it.
    Exec(db(), u"UPDATE DOCUMENTS SET IMAGE_DOC = ? WHERE DOCUMENT_ID = 50"_s,
        {QByteArray("Lettre en clair")});
    m_documents->Reread();
    page->Dispatch(WM_ORVO_PRINT);
    showPupil(Alice);
    presses = 1;
    // Answers the refusal message.
    m_dialogs.answerNext(mrOk);
    reply(LettreRetenue);
    EXPECT_TRUE(merged.isEmpty()) << "no preview";
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text, NotALetterTemplateMessage(u"Lettre retenue"_s));
    EXPECT_TRUE(logged(Alice).isEmpty());
}

// From the page's print command through the print wizard and back: the
// letter chosen there is merged, printed and logged while the wizard stays.
TEST_P(FrmDiscipline2LetterTest, ALetterChosenInTheWizardIsPrintedAndLogged)
{
    TFrmPrintWizard wizard;
    bool shownWhilePrinting = false;
    // Stands in for the modal run: it picks "Lettre retenue", finishes, records whether the wizard
    // is still shown, then cancels.
    wizard.ShowModal = [&](TFrmPrintWizard& shown) {
        shown.show();
        const QList<QRadioButton*> titles = shown.ReportButtons();
        ASSERT_EQ(titles.size(), 3);
        titles.at(LettreRetenue)->click();
        ClickWizardButton(shown, TWizardButton::Finish);
        shownWhilePrinting = shown.isVisible();
        ClickWizardButton(shown, TWizardButton::Cancel);
    };
    showPupil(Alice);
    presses = 1;
    // The broadcast reaches the page, which sends its request to this wizard.
    BroadcastMessage(WM_ORVO_PRINT);

    EXPECT_EQ(
        merged, QStringList{u"Fait : Insolence ; sanction : Retenue 1H ; par :  ; pour Alice DUBOIS"_s});
    // The wizard stays on screen while the letter is printed.
    EXPECT_TRUE(shownWhilePrinting);
    EXPECT_EQ(logged(Alice), QStringList{u"Lettre retenue@07/11/2011#1"_s});
}

// Both fixtures run once for every database backend.
ORVO_INSTANTIATE_BACKENDS(FrmDiscipline2PrintTest);
ORVO_INSTANTIATE_BACKENDS(FrmDiscipline2LetterTest);

}  // namespace FrmDiscipline2PrintTestFile
