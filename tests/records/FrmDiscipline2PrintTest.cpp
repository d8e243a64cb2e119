// Printing the discipline register: the titles offered to the print wizard
// and the register printed from the wizard's reply. The page model is
// compared with a golden file (ORVO_UPDATE_GOLDEN=1 rewrites it: review
// every change by eye) and read back from a PDF.
#include "../documents/ReportTestSupport.h"
#include "SchoolFixture.h"
#include "TestDatabase.h"
#include "core/Clock.h"
#include "core/GlobalParams.h"
#include "core/Messages.h"
#include "model/Documents.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/TypeSanctions.h"
#include "records/FrmDiscipline2.h"
#include "report/PdfExport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace SchoolFixture;

namespace {

// Keeps the print requests that reach it, as the print wizard would.
class RequestListener : public TOrvoForm {
public:
    // Declares the print request as a message it handles, so the page's request reaches
    // WMPrintRequest.
    RequestListener() { DeclareMessages({WM_ORVO_PRINT_REQUEST}); }

    QList<TPrintRequest> requests;
    QList<QStringList> titles;  // copied while the request is alive

protected:
    void WMPrintRequest(const TPrintRequest& request) override
    {
        // The request is copied as is; its Reports pointer is read at once into titles, and a null
        // one gives an empty list.
        requests.append(request);
        titles.append(request.Reports ? *request.Reports : QStringList());
    }
};

// Alice (1A, 2011) with two facts: 3/10 without sanction, reported by
// Mme Lambert in B12 with a detail text; 10/10 with a "Retenue 1H" and only
// a summary. Her guardian lives rue Haute 5, 4800 Verviers. Two letters of
// the discipline module and one of another module exist.
class FrmDiscipline2PrintTest : public SchoolDatabaseTest {
protected:
    void SetUp() override
    {
        SchoolDatabaseTest::SetUp();
        // A skipped or failed base set-up leaves the rest unbuilt.
        if (IsSkipped() || HasFatalFailure())
            return;
        Build(db());
        // Fact 1 fills every column the register prints; fact 2 gives only a summary, so its
        // details, teacher and room are left to their defaults.
        Exec(db(),
            u"INSERT INTO FAIT_DISCIPLINE (FAIT_ID, ELEVE_ID, DATE_FAIT, RESUMES, DETAILS, NOM_PROFESSEUR, "
            u"LOCAL) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
            {1, int(Alice), DateTimeToSql(EncodeDate(2011, 10, 3)), u"Bavardage"_s,
                u"Bavarde sans cesse pendant l'interrogation"_s, u"Mme Lambert"_s, u"B12"_s});
        Exec(db(),
            u"INSERT INTO FAIT_DISCIPLINE (FAIT_ID, ELEVE_ID, DATE_FAIT, RESUMES) VALUES (?, ?, ?, ?)"_s,
            {2, int(Alice), DateTimeToSql(EncodeDate(2011, 10, 10)), u"Insolence"_s});
        // Sanction 20 hangs on fact 2 through FAIT_ID; one test later raises its AGRAV_LVL to 2.
        Exec(db(),
            u"INSERT INTO SANCTION_DISCIPLINE (SANCTION_ID, FAIT_ID, TYPE, REALISE, AGRAV_LVL) VALUES (?, ?, ?, '1', 0)"_s,
            {20, 2, u"Retenue 1H"_s});
        Exec(db(),
            u"INSERT INTO ADRESSE (ADRESSE_ID, ELEVE_ID, ADRESSE, NUMERO, CODE_POSTAL, LOCALITE, "
            u"NOM_RESPONSABLE, "
            "PRENOM_RESPONSABLE, TEL_DOMICILE, TEL_BUREAU, TEL_GSM) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {40, int(Alice), u"Rue Haute"_s, u"5"_s, u"4800"_s, u"Verviers"_s, u"DUBOIS"_s, u"Marc"_s,
                u"087 11 11 11"_s, u"087 22 22 22"_s, u"0475 33 33 33"_s});
        // TYPE_DOC 4 is shared by the two documents the page offers as letters; document 52, with
        // type 1, must not be offered.
        for (const auto& [id, name, module] : {std::tuple{50, u"Lettre retenue"_s, 4},
                 std::tuple{51, u"Convocation"_s, 4}, std::tuple{52, u"Attestation"_s, 1}}) {
            Exec(db(), u"INSERT INTO DOCUMENTS (DOCUMENT_ID, NOM, TYPE_DOC) VALUES (?, ?, ?)"_s,
                {id, name, module});
        }
        // The clock is frozen half a day after the encoded date and installed as the current one;
        // TearDown uninstalls it before the member is destroyed.
        m_clock.SetNow(EncodeDate(2011, 11, 7) + 0.5);
        SetCurrentClock(&m_clock);
        // The school name is saved here and put back in TearDown; the printed header must show the
        // one set next.
        m_schoolName = GlobalParams.NomEcole;
        GlobalParams.NomEcole = u"Athénée de Verviers"_s;
        m_documents = std::make_unique<TDocuments>(dataModule());
        // Documents and sanction kinds are owned by the fixture but published through
        // GlobalParams, so TearDown nulls those pointers before freeing them.
        GlobalParams.Documents = m_documents.get();
        m_kinds = std::make_unique<TTypeSanctions>(dataModule());
        GlobalParams.TypeSanctions = m_kinds.get();
        m_ecole = std::make_unique<TEcole>(dataModule(), Year1);
        CurrentEcole = m_ecole.get();
        page = std::make_unique<TFrmDiscipline2>();
        page->resize(900, 600);
        page->show();
    }

    void TearDown() override
    {
        // The page goes first, while the globals and objects it may read still exist.
        page.reset();
        CurrentEleve = nullptr;
        CurrentEcole = nullptr;
        GlobalParams.TypeSanctions = nullptr;
        GlobalParams.Documents = nullptr;
        GlobalParams.NomEcole = m_schoolName;
        m_ecole.reset();
        m_kinds.reset();
        m_documents.reset();
        SetCurrentClock(nullptr);
        SchoolDatabaseTest::TearDown();
    }

    QSqlDatabase db() { return dataModule().Database(); }

    void showPupil(int eleveId)
    {
        // An id of 0 clears the current pupil; the page only learns of either through the
        // dispatched change message.
        CurrentEleve = eleveId ? m_ecole->FindEleve(eleveId) : nullptr;
        page->Dispatch(WM_ORVO_ELEVE_CHANGED);
    }

    void reply(int reportIndex)
    {
        // The reply names the page's own pupil, or nobody when it has none; the list is local, so
        // the reply only holds during Dispatch.
        QList<TEleve*> eleves;
        if (page->Eleve())
            eleves.append(page->Eleve());
        TPrintReply answer;
        answer.ReportIndex = reportIndex;
        answer.Eleves = &eleves;
        page->Dispatch(answer);
    }

    std::unique_ptr<TFrmDiscipline2> page;

private:
    ManualClock m_clock;
    QString m_schoolName;
    std::unique_ptr<TDocuments> m_documents;
    std::unique_ptr<TTypeSanctions> m_kinds;
    std::unique_ptr<TEcole> m_ecole;
};

QString PdfText(const QString& pdf)
{
    // Looks pdftotext up on the path; when it is missing the test fails without stopping and gets
    // an empty text, so the caller's checks fail too.
    const QString program = QStandardPaths::findExecutable(u"pdftotext"_s);
    if (program.isEmpty()) {
        ADD_FAILURE() << "pdftotext is not installed";
        return {};
    }
    QProcess process;
    // The "-" output argument makes pdftotext write the text to standard output, read below.
    process.start(program, {pdf, u"-"_s});
    // A run longer than 60000 ms or a nonzero exit code is reported with the tool's error output.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

TEST_P(FrmDiscipline2PrintTest, AsksForTheRegisterThenTheDisciplineLettersWithoutPupilOrDatePage)
{
    RequestListener wizard;
    page->Dispatch(WM_ORVO_PRINT);
    ASSERT_EQ(wizard.requests.size(), 1);
    const TPrintRequest& request = wizard.requests.first();
    EXPECT_EQ(request.AskWho, 0);
    EXPECT_EQ(request.AskDates, 0);
    // The page names itself as requester, so the wizard's reply comes back to it.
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
    // A fact must be selected for anything to print, as the last test shows; showing the pupil
    // selects one.
    ASSERT_NE(page->LstRegistre->currentItem(), nullptr);
    RecordingPreview preview;
    reply(0);
    ASSERT_EQ(preview.shown.size(), 1);
    EXPECT_EQ(preview.owners.first(), page.get());
    // The wait cursor shown while printing must be gone once the preview appears.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is restored";
    const report::Document& document = preview.shown.first();

    // The points that matter, whatever the golden file says.
    const QStringList texts = Texts(document);
    for (const QString& expected : {u"Athénée de Verviers"_s, u"Registre Disciplinaire"_s, u"2011 - 2012"_s,
             u"DUBOIS Alice"_s, u"Classe : 1A"_s, u"DUBOIS Marc"_s, u"Rue Haute, 5"_s, u"4800 Verviers"_s,
             u"10/10/2011"_s, u"Retenue 1H"_s, u"Insolence"_s, u"03/10/2011"_s, u"Mme Lambert"_s, u"B12"_s,
             u"Bavarde sans cesse pendant l'interrogation"_s, u"Tél. domicile : 087 11 11 11"_s,
             u"Tél. bureau : 087 22 22 22"_s, u"GSM : 0475 33 33 33"_s})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << "\n"
                                              << texts.join(u'|').toStdString();
    // The detail is printed rather than the summary when the fact has one.
    EXPECT_FALSE(texts.contains(u"Bavardage"_s));
    // Newest fact first, as the register lists them.
    EXPECT_LT(texts.indexOf(u"10/10/2011"_s), texts.indexOf(u"03/10/2011"_s));

    const QString actual = report::DumpDocument(document);
    QFile expectedFile(
        QDir(QStringLiteral(ORVO_RECORDS_GOLDEN_DIR)).filePath(u"RegistreDisciplinaire.txt"_s));
    // Setting ORVO_UPDATE_GOLDEN to 1 rewrites the golden file and skips the rest of the test, so
    // the PDF part does not run then.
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
    const QString pdf = dir.filePath(u"registre.pdf"_s);
    QString error;
    ASSERT_TRUE(report::ExportPdf(document, pdf, &error)) << error.toStdString();
    // simplified() folds line breaks and runs of blanks into single spaces, so a text that
    // pdftotext splits over lines still matches.
    const QString read = PdfText(pdf).simplified();
    for (const QString& expected : {u"Registre Disciplinaire"_s, u"DUBOIS Alice"_s, u"Retenue 1H"_s,
             u"Insolence"_s, u"Mme Lambert"_s, u"Rue Haute, 5"_s})
        EXPECT_TRUE(read.contains(expected)) << expected.toStdString() << "\n" << read.toStdString();
}

TEST_P(FrmDiscipline2PrintTest, APupilWithoutAddressPrintsNoGuardian)
{
    // The address is removed before the pupil is shown, so the page never sees it.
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
    RecordingPreview preview;
    // No pupil has been shown yet, so the reply's pupil list is empty.
    reply(0);
    EXPECT_TRUE(preview.shown.isEmpty()) << "no pupil";

    // Bob has no fact in the register.
    showPupil(Bob);
    ASSERT_EQ(page->LstRegistre->topLevelItemCount(), 0);
    reply(0);
    EXPECT_TRUE(preview.shown.isEmpty()) << "no fact";

    // With sanction 20 at AGRAV_LVL 2 and a new sanction 21 on the same fact, the fact row gains
    // one child labelled "repport", which is selected next.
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

    page->LstRegistre->setCurrentItem(fact);
    reply(0);
    EXPECT_EQ(preview.shown.size(), 1) << "the fact row of the same register prints";
}

ORVO_INSTANTIATE_BACKENDS(FrmDiscipline2PrintTest);
