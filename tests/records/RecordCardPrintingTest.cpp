// Printing from the record card: the titles offered to the print wizard,
// the count of pupils per philosophical course, the attendance
// certificates and the pupils' letters. The pages of both German reports
// are compared with golden files (ORVO_UPDATE_GOLDEN=1 rewrites them:
// review every change by eye) and read back from a PDF.
#include "records/RecordCardPrinting.h"
#include "PrintRequestListener.h"
#include "ReportTestSupport.h"
#include "RunTool.h"
#include "SchoolFixture.h"
#include "TestDatabase.h"
#include "core/Clock.h"
#include "core/GlobalParams.h"
#include "core/Messages.h"
#include "documents/FrmApercu.h"
#include "documents/NameValues.h"
#include "documents/PrinterSeam.h"
#include "model/Classe.h"
#include "model/Documents.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Etudes.h"
#include "model/Grilles.h"
#include "model/MetaClasses.h"
#include "model/TypesLibrarie.h"
#include "records/FrmSignaletique.h"
#include "report/PdfExport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace RecordCardPrintingTestFile {

using namespace Qt::StringLiterals;
using namespace SchoolFixture;

namespace {

// The titles the German school offers first in the print wizard.
const QString CountTitle = u"Schülerzahlen philosophische fächer"_s;
const QString CertificateTitle = u"Schulbesuchsbescheinigung"_s;
// The message shown when the chosen pupils and classes hold nobody to print.
const QString NothingToPrint = u"Aucune information à imprimer"_s;

// Compares the page model with its golden file.
void ExpectGolden(const report::Document& document, const QString& name)
{
    // The document is compared as its text dump, so a change to any element shows up as a text
    // diff.
    const QString actual = report::DumpDocument(document);
    QFile expectedFile(QDir(QStringLiteral(ORVO_RECORDS_GOLDEN_DIR)).filePath(name));
    // When set to 1, the file is rewritten and the test returns before comparing, so an update run
    // always passes.
    if (qEnvironmentVariableIntValue("ORVO_UPDATE_GOLDEN") == 1) {
        ASSERT_TRUE(expectedFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        expectedFile.write(actual.toUtf8());
        return;
    }
    ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly))
        << "missing " << expectedFile.fileName().toStdString();
    // Comparing std::string values lets GoogleTest print the whole differing text.
    EXPECT_EQ(QString::fromUtf8(expectedFile.readAll()).toStdString(), actual.toStdString());
}

// The school's name is the author of the saved PDF.
void ExpectAuthor(const report::Document& document, const QString& pdf)
{
    EXPECT_EQ(document.author, u"Königliches Athenäum Eupen"_s);
    // pdfinfo -meta prints the XMP metadata, where the author appears as dc:creator.
    const QString meta = RunTool(u"pdfinfo"_s, {u"-meta"_s, pdf});
    EXPECT_TRUE(meta.contains(
        u"<dc:creator><rdf:Seq><rdf:li>Königliches Athenäum Eupen</rdf:li></rdf:Seq></dc:creator>"_s))
        << meta.toStdString();
}

// The school of SchoolFixture in 2011, in a German-speaking school, with
// pupils for the count (ids 40 and up): in "1G" (level 1, type 6) one
// catholic, one moral, one moral who left and one of an unknown course;
// one orthodox in "3T" (level 3, type 10), one jewish in "7B" (level 7,
// type 2), one anglican and one without course in "EA" (no level). Of the
// fixture's own, only Bob (moral) and Alice (catholic) of 1A... are of
// level 1 type 1, which the count has no row for.
class RecordCardPrintingTest : public SchoolDatabaseTest {
protected:
    void SetUp() override
    {
        SchoolDatabaseTest::SetUp();
        // A skipped backend or a failed base setup leaves no database, so nothing else can be
        // built.
        if (IsSkipped() || HasFatalFailure())
            return;
        Build(db());
        // The arguments are id, code, level and type; "EA" takes 0 for both level and type.
        InsertMetaClasse(db(), 10, u"1G"_s, 1, 6);
        InsertMetaClasse(db(), 11, u"3T"_s, 3, 10);
        InsertMetaClasse(db(), 12, u"7B"_s, 7, 2);
        InsertMetaClasse(db(), 13, u"EA"_s, 0, 0);
        const TDateTime start = EncodeDate(Year1, 9, 1);
        const struct {
            int id;
            QString classe;
            QString religion;
            TDateTime sortie;
        } pupils[] = {
            {40, u"1G"_s, u"K"_s, 0},
            {41, u"1G"_s, u"M"_s, 0},
            {42, u"1G"_s, u"M"_s, EncodeDate(2011, 10, 20)},
            {43, u"1G"_s, u"Z"_s, 0},
            {44, u"3T"_s, u"O"_s, 0},
            {45, u"7B"_s, u"J"_s, 0},
            {46, u"EA"_s, u"A"_s, 0},
            {47, u"EA"_s, QString(), 0},
        };
        for (const auto& pupil : pupils) {
            // Each pupil gets a study row whose id is the pupil id plus 20 (60 to 67), in class
            // and course as listed. Only pupil 42 has an exit date, 20 October 2011, which comes
            // before the clock's 7 November.
            InsertEleve(
                db(), pupil.id, u"SCHMITZ"_s, u"Kind %1"_s.arg(pupil.id), u"M"_s, EncodeDate(2000, 1, 1));
            InsertEtude(db(),
                {pupil.id + 20, pupil.id, Year1, pupil.classe, u"GEN"_s, {}, start, pupil.sortie,
                    pupil.religion, 0, 0});
        }
        // The grid description of class 1A's "GEN" study gives the certificate's
        // OPTION=Allgemeinbildend.
        Exec(db(),
            u"INSERT INTO GRILLE (GRILLE_ID, CLASSE_CODE, GRILLE_CODE, DESCRIPTION) VALUES (1, '1A', 'GEN', ?)"_s,
            {u"Allgemeinbildend"_s});
        // Family 7 entries: the one with order 1 supplies TYPEENSEIGNEMENT=1 and its label
        // NOMTYPEENSEIGNEMENT in Bob's certificate.
        for (const auto& [id, order, label] : {std::tuple{1000, 1, u"allgemeinbildender Unterricht"_s},
                 std::tuple{1001, 6, u"Gemeinsame Unterstufe"_s}})
            Exec(db(),
                u"INSERT INTO TYPE_LIBRAIRIE (TYPE_LIBRAIRIE_ID, FAMILLE, ORD_TYPE, CODE, LIBELLE) VALUES (?, 7, ?, ?, ?)"_s,
                {id, order, QString::number(order), label});
        // Bob's birthplace appears as LIEUNAISSANCEELEVE and in the certificate's "geboren in
        // Eupen" sentence.
        Exec(db(), u"UPDATE ELEVES SET LIEU_NAISSANCE = ? WHERE ELEVE_ID = ?"_s, {u"Eupen"_s, int(Bob)});

        // GlobalParams is process-wide, so it is saved here and restored whole in TearDown.
        m_savedParams = GlobalParams;
        // Today is 7 November 2011. It appears as "Datum: 07. 11. 2011" on the count and as
        // DateJour in certificates, and it bounds the absences merged into letters.
        m_clock.SetNow(EncodeDate(2011, 11, 7) + 0.5);
        SetCurrentClock(&m_clock);
        GlobalParams.Langue = u"D"_s;
        GlobalParams.AnneeScolaire = Year1;
        GlobalParams.NomEcole = u"Königliches Athenäum Eupen"_s;
        GlobalParams.AdresseEcole = u"Rotenbergplatz 7"_s;
        GlobalParams.CPEcole = u"4700"_s;
        GlobalParams.LocaliteEcole = u"Eupen"_s;
        GlobalParams.TelEcole = u"087 59 00 00"_s;
        GlobalParams.FaxEcole = u"087 59 00 01"_s;
        GlobalParams.MailEcole = u"info@kae.be"_s;
        GlobalParams.NomDirecteur = u"KRAUSE"_s;
        GlobalParams.PrenomDirecteur = u"Anna"_s;
        GlobalParams.HeuresParJour = 8;
        GlobalParams.SeuilMatin = 1;
        GlobalParams.SeuilApresMidi = 1;
        // The logo is the only image expected on the count's page.
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        GlobalParams.Logo = logo;
        m_types = std::make_unique<TTypesLibrarie>(dataModule());
        GlobalParams.TypesLibrarie = m_types.get();
        m_metaClasses = std::make_unique<TMetaClasses>(dataModule());
        m_grilles = std::make_unique<TGrilles>(dataModule());
        m_documents = std::make_unique<TDocuments>(dataModule());
        GlobalParams.Documents = m_documents.get();
        m_ecole = std::make_unique<TEcole>(dataModule(), Year1);
        m_ecole->MetaClasses = m_metaClasses.get();
        m_ecole->Grilles = m_grilles.get();
        m_ecole->BuildClasses();
        m_ecole->BuildGrilles();
        // FillReligionCount is handed *CurrentEcole, so the school must be set globally before any
        // test runs.
        CurrentEcole = m_ecole.get();
        // The page is created only after the globals and the school are in place, then shown so
        // that it lists its printable titles.
        page = std::make_unique<TFrmSignaletique>();
        page->resize(900, 600);
        page->show();
    }

    void TearDown() override
    {
        // The page goes first, while the school and collections it may use still exist.
        page.reset();
        CurrentEleve = nullptr;
        CurrentEcole = nullptr;
        // Restoring GlobalParams before the collections are freed removes its pointers to m_types
        // and m_documents before they dangle.
        GlobalParams = m_savedParams;
        m_ecole.reset();
        m_documents.reset();
        m_grilles.reset();
        m_metaClasses.reset();
        m_types.reset();
        SetCurrentClock(nullptr);
        SchoolDatabaseTest::TearDown();
    }

    QSqlDatabase db() { return dataModule().Database(); }
    TEleve* eleve(int id) const { return m_ecole->FindEleve(id); }
    // Linear search over the school's classes by Key. It returns nullptr when no class has that
    // key.
    TClasse* classe(const QString& key) const
    {
        for (int i = 0; i < m_ecole->ClasseCount(); ++i) {
            if (m_ecole->GetClasse(i)->Key == key)
                return m_ecole->GetClasse(i);
        }
        return nullptr;
    }

    // Shows the page again, so that it lists its titles afresh.
    void reshow()
    {
        // show() on a widget that is already visible does nothing, so the page is hidden first to
        // make it show again.
        page->hide();
        page->show();
    }

    // Builds the answer the print wizard would send. ReportIndex selects a title in
    // PrintableDocuments() order, and Eleves and Classes point at the caller's lists, which live
    // until Dispatch returns.
    void reply(int reportIndex, const QList<TEleve*>& eleves, const QList<TClasse*>& classes = {},
        TDateTime from = 0, TDateTime to = 0)
    {
        TPrintReply answer;
        answer.ReportIndex = reportIndex;
        answer.Eleves = &eleves;
        answer.Classes = &classes;
        answer.DateFrom = from;
        answer.DateTo = to;
        page->Dispatch(answer);
    }

    // Protected so that RecordCardLetterTest can use the page and reread the documents.
    std::unique_ptr<TFrmSignaletique> page;
    std::unique_ptr<TDocuments> m_documents;

private:
    ManualClock m_clock;
    TORVOGlobalParams m_savedParams;
    std::unique_ptr<TTypesLibrarie> m_types;
    std::unique_ptr<TMetaClasses> m_metaClasses;
    std::unique_ptr<TGrilles> m_grilles;
    std::unique_ptr<TEcole> m_ecole;
};

}  // namespace

TEST_P(RecordCardPrintingTest, OffersTheGermanReportsFirstThenThePupilLettersAndSaysSoWithoutTitles)
{
    const struct {
        const char* name;
        QString langue;
        bool letters;
        QStringList titles;  // none: no request at all
    } cases[] = {
        {"German with letters", u"D"_s, true,
            {CountTitle, CertificateTitle, u"Absences"_s, u"Convocation"_s}},
        {"German without letters", u"D"_s, false, {CountTitle, CertificateTitle}},
        {"French with letters", u"F"_s, true, {u"Absences"_s, u"Convocation"_s}},
        {"French without letters", u"F"_s, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty document table, so the cases do not depend on each other.
        Exec(db(), u"DELETE FROM DOCUMENTS"_s);
        if (c.letters) {
            // Only the two documents of type 3 are offered. "Absences" comes before "Convocation"
            // although its id is higher, and "Lettre retenue" of type 4 never appears.
            for (const auto& [id, name, module] : {std::tuple{50, u"Convocation"_s, 3},
                     std::tuple{51, u"Absences"_s, 3}, std::tuple{52, u"Lettre retenue"_s, 4}})
                Exec(db(), u"INSERT INTO DOCUMENTS (DOCUMENT_ID, NOM, TYPE_DOC) VALUES (?, ?, ?)"_s,
                    {id, name, module});
        }
        // TDocuments keeps what it read, so it must reread after the table changes.
        m_documents->Reread();
        GlobalParams.Langue = c.langue;
        reshow();
        RequestListener wizard;
        m_dialogs.clear();
        // Only the case without titles shows a message, and it needs an answer queued.
        if (c.titles.isEmpty())
            m_dialogs.answerNext(mrCustom1);  // "Ok"
        page->Dispatch(WM_ORVO_PRINT);
        if (c.titles.isEmpty()) {
            // Nothing to offer: the command says so rather than doing nothing.
            EXPECT_TRUE(wizard.requests.isEmpty());
            ASSERT_EQ(m_dialogs.calls().size(), 1);
            EXPECT_EQ(m_dialogs.last().text,
                u"Il n'y a rien à imprimer : aucun modèle de document n'est défini pour les élèves."_s);
            continue;
        }
        EXPECT_TRUE(m_dialogs.calls().isEmpty());
        ASSERT_EQ(wizard.requests.size(), 1);
        const TPrintRequest& request = wizard.requests.first();
        EXPECT_EQ(request.Msg, quint32(WM_ORVO_PRINT_REQUEST));
        EXPECT_EQ(request.AskWho, 1);
        EXPECT_EQ(request.AskDates, 0);
        EXPECT_EQ(request.Requester, page.get());
        // The request carries the address of the page's own list rather than a copy, so the
        // pointers must be equal.
        EXPECT_EQ(request.Reports, &page->PrintableDocuments());
        EXPECT_EQ(wizard.titles.first(), c.titles);
    }
}

// Every row and total of the count, course by course: pupils who left, an
// unknown course and an empty one are not counted; level 7 and the pupils
// of no level have no total of their own and go into the grand total.
TEST_P(RecordCardPrintingTest, TheCountHoldsEveryRowLevelTotalAndTheGrandTotal)
{
    // Seven courses plus a TOT column for each row.
    const QStringList suffixes
        = {u"Moral"_s, u"Cath"_s, u"Prot"_s, u"Orth"_s, u"Angl"_s, u"Isla"_s, u"Juda"_s, u"TOT"_s};
    // Levels 1 and 2 have two forms each and levels 3 to 6 four each. With 7BU, EAS, six level
    // totals and TOTGen, that makes 29 rows; times 8 columns gives 232 names, all expected to be
    // "0" unless overridden below.
    QStringList prefixes = {u"1GA"_s, u"1BU"_s, u"2GA"_s, u"2BU"_s};
    for (int level = 3; level <= 6; ++level) {
        for (const QString& form : {u"AU"_s, u"TB"_s, u"BU"_s, u"TU"_s})
            prefixes.append(QString::number(level) + form);
    }
    prefixes += {u"7BU"_s, u"EAS"_s};
    for (int level = 1; level <= 6; ++level)
        prefixes.append(QString::number(level) + u"TOT"_s);
    prefixes.append(u"TOTGen"_s);

    QMap<QString, QString> expected;
    for (const QString& prefix : prefixes) {
        for (const QString& suffix : suffixes)
            expected.insert(prefix + suffix, u"0"_s);
    }
    // Bob of 2B (level 2, type 2) is counted in the 2012 school only.
    for (const auto& [name, value] :
        {std::pair{u"1GAMoral"_s, u"1"_s}, std::pair{u"1GACath"_s, u"1"_s}, std::pair{u"1GATOT"_s, u"2"_s},
            std::pair{u"1TOTMoral"_s, u"1"_s}, std::pair{u"1TOTCath"_s, u"1"_s},
            std::pair{u"1TOTTOT"_s, u"2"_s}, std::pair{u"3TUOrth"_s, u"1"_s}, std::pair{u"3TUTOT"_s, u"1"_s},
            std::pair{u"3TOTOrth"_s, u"1"_s}, std::pair{u"3TOTTOT"_s, u"1"_s},
            std::pair{u"7BUJuda"_s, u"1"_s}, std::pair{u"7BUTOT"_s, u"1"_s}, std::pair{u"EASAngl"_s, u"1"_s},
            std::pair{u"EASTOT"_s, u"1"_s}, std::pair{u"TOTGenMoral"_s, u"1"_s},
            std::pair{u"TOTGenCath"_s, u"1"_s}, std::pair{u"TOTGenOrth"_s, u"1"_s},
            std::pair{u"TOTGenAngl"_s, u"1"_s}, std::pair{u"TOTGenJuda"_s, u"1"_s},
            std::pair{u"TOTGenTOT"_s, u"5"_s}})
        expected.insert(name, value);

    TNameValues values;
    FillReligionCount(*CurrentEcole, values);
    QMap<QString, QString> actual;
    for (qsizetype i = 0; i < values.Count(); ++i) {
        // A name filled twice would be lost in the map, so it is flagged here instead.
        EXPECT_FALSE(actual.contains(values.NameAt(i))) << values.NameAt(i).toStdString() << " twice";
        actual.insert(values.NameAt(i), values.ValueAt(i));
    }
    // Map equality fails on any missing, extra or different name.
    EXPECT_EQ(actual, expected);
}

TEST_P(RecordCardPrintingTest, TheCountPrintsTheWholeSchoolWhateverPupilsWereChosen)
{
    reshow();
    RecordingPreview preview;
    // The count is asked for once with a single pupil and once with a class; both dumps must
    // match, whatever was chosen.
    reply(0, {eleve(Alice)});
    reply(0, {}, {classe(u"1B"_s)});
    ASSERT_EQ(preview.shown.size(), 2);
    EXPECT_EQ(preview.owners.first(), page.get());
    // Printing sets a wait cursor, and it must be gone once the preview has been shown.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is restored";
    const report::Document& document = preview.shown.first();
    EXPECT_EQ(report::DumpDocument(preview.shown.at(1)), report::DumpDocument(document));
    EXPECT_EQ(document.title, CountTitle);
    ASSERT_EQ(document.pages.size(), 1);
    EXPECT_EQ(ImageSizes(document).size(), 1) << "the school logo";

    const QStringList texts = Texts(document);
    for (const QString& expected :
        {u"Königliches Athenäum Eupen"_s, u"Rotenbergplatz 7 B-4700 Eupen"_s, u"Tel. : 087 59 00 00"_s,
            u"Fax : 087 59 00 01"_s, u"Mail : info@kae.be"_s, u"SCHÜLERZAHLEN PHILOSOPHISCHE FÄCHER"_s,
            u"2011 - 2012"_s, u"Datum: 07. 11. 2011"_s, u"Pro Jahr"_s, u"TOTAL"_s, u"TÜ"_s, u"Israel."_s})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << "\n"
                                              << texts.join(u'|').toStdString();
    ExpectGolden(document, u"ComptageReligion.txt"_s);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(u"comptage.pdf"_s);
    QString error;
    ASSERT_TRUE(report::ExportPdf(document, pdf, &error)) << error.toStdString();
    // "-" sends pdftotext's output to stdout. simplified() folds its line breaks, so phrases split
    // across lines still match.
    const QString read = RunTool(u"pdftotext"_s, {pdf, u"-"_s}).simplified();
    for (const QString& expected :
        {u"SCHÜLERZAHLEN PHILOSOPHISCHE FÄCHER"_s, u"Königliches Athenäum Eupen"_s, u"Datum: 07. 11. 2011"_s})
        EXPECT_TRUE(read.contains(expected)) << expected.toStdString() << "\n" << read.toStdString();
    const QString info = RunTool(u"pdfinfo"_s, {pdf});
    // The multiline regex anchors the whole "Title:" line, so a title with extra text would fail.
    EXPECT_TRUE(
        info.contains(QRegularExpression(u"^Title: +"_s + QRegularExpression::escape(CountTitle) + u"$"_s,
            QRegularExpression::MultilineOption)))
        << info.toStdString();
    ExpectAuthor(document, pdf);
}

// The last day attended and the first, by the exit, the school year and
// the day of enrolment.
TEST_P(RecordCardPrintingTest, CertificateDatesFollowTheExitTheYearAndTheFirstOfOctober)
{
    const struct {
        const char* name;
        TDateTime inscription;
        TDateTime sortie;
        int currentYear;
        QString dateSortie;
        QString debut;
    } cases[] = {
        {"enrolled at the start, year under way", EncodeDate(2011, 9, 1), 0, 2011, QString(),
            u"01.09.2011"_s},
        {"enrolled on 30 September", EncodeDate(2011, 9, 30), 0, 2011, QString(), u"01.09.2011"_s},
        {"enrolled on 1 October", EncodeDate(2011, 10, 1), 0, 2011, QString(), u"01.10.2011"_s},
        {"enrolled later in the year", EncodeDate(2012, 2, 6), 0, 2011, QString(), u"01.10.2011"_s},
        {"no enrolment date", 0, 0, 2011, QString(), u"01.09.2011"_s},
        {"left during the year", EncodeDate(2011, 9, 1), EncodeDate(2012, 3, 10), 2011, u"10.03.2012"_s,
            u"01.09.2011"_s},
        {"past year, still enrolled", EncodeDate(2011, 9, 1), 0, 2012, u"30.06.2012"_s, u"01.09.2011"_s},
        {"past year, left", EncodeDate(2011, 9, 1), EncodeDate(2012, 3, 10), 2012, u"10.03.2012"_s,
            u"01.09.2011"_s},
    };
    // Bob is a loaded object, and each case sets both of its dates, so nothing carries over
    // between cases.
    TEleve* bob = eleve(Bob);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bob->Etude()->DATE_INSCRIPTION = c.inscription;
        bob->Etude()->DATE_SORTIE = c.sortie;
        TNameValues record;
        // The last argument is the year FillAttestation treats as current. Passing 2012 makes
        // Bob's study year a past one, and a pupil still enrolled then gets 30 June 2012 as
        // DateSortie.
        FillAttestation(*bob, record, EncodeDate(2011, 11, 7), c.currentYear);
        EXPECT_EQ(record.Value(u"DateSortie"_s), c.dateSortie);
        EXPECT_EQ(record.Value(u"DATEDEBUTANNEE"_s), c.debut);
    }
}

TEST_P(RecordCardPrintingTest, ACertificateRecordHoldsThePupilHisClassAndTheSchool)
{
    TNameValues record;
    FillAttestation(*eleve(Bob), record, EncodeDate(2011, 11, 7), Year1);
    // Lines() keeps the order in which fields were filled, so this comparison also fixes their
    // order.
    EXPECT_EQ(record.Lines(),
        QStringList({u"NOMELEVE=MARTIN"_s, u"PRENOMELEVE=Bob"_s, u"DATENAISSANCEELEVE=03.02.1999"_s,
            u"LIEUNAISSANCEELEVE=Eupen"_s, u"NOMTYPEENSEIGNEMENT=allgemeinbildender Unterricht"_s,
            u"TYPEENSEIGNEMENT=1"_s, u"NIVEAU=1"_s, u"OPTION=Allgemeinbildend"_s, u"SECTION=/"_s,
            u"NomNiveau=erstes Beobachtungsjahr"_s, u"NOMDIR=KRAUSE"_s, u"PRENOMDIR=Anna"_s,
            u"ANNEESCOLAIRE=2011 - 2012"_s, u"DateSortie="_s, u"DATEDEBUTANNEE=01.09.2011"_s, u"CLASSE=1A"_s,
            u"NOMECOLE=Königliches Athenäum Eupen"_s, u"ADRESSEECOLE=Rotenbergplatz 7"_s, u"CPECOLE=4700"_s,
            u"LOCALITEECOLE=Eupen"_s, u"DateJour=07.11.2011"_s}));

    // A French school keeps the slash.
    GlobalParams.Langue = u"F"_s;
    TNameValues french;
    FillAttestation(*eleve(Bob), french, EncodeDate(2011, 11, 7), Year1);
    for (const auto& [name, date] : {std::pair{u"DATENAISSANCEELEVE"_s, u"03/02/1999"_s},
             {u"DATEDEBUTANNEE"_s, u"01/09/2011"_s}, {u"DateJour"_s, u"07/11/2011"_s}})
        EXPECT_EQ(french.Value(name), date) << name.toStdString();
    GlobalParams.Langue = u"D"_s;

    // No birth date, a class of no level and a grid without description:
    // empty fields, never a failure.
    TNameValues emma;
    // Emma has no birth date and her grid has no description.
    FillAttestation(*eleve(Emma), emma, EncodeDate(2011, 11, 7), Year1);
    EXPECT_EQ(emma.Value(u"DATENAISSANCEELEVE"_s), QString());
    EXPECT_EQ(emma.Value(u"OPTION"_s), QString());
    TNameValues eas;
    // Pupil 46 is in "EA", of level 0 and type 0, so no type label and no level name exist for it.
    FillAttestation(*eleve(46), eas, EncodeDate(2011, 11, 7), Year1);
    EXPECT_EQ(eas.Value(u"NOMTYPEENSEIGNEMENT"_s), QString());
    EXPECT_EQ(eas.Value(u"NomNiveau"_s), QString());
}

// One certificate per pupil: the chosen pupils, then each chosen class's,
// those who left included.
TEST_P(RecordCardPrintingTest, CertificatesPrintTheChosenPupilsThenTheChosenClasses)
{
    reshow();
    RecordingPreview preview;
    // Three pages: Bob, then 1B's Chloé and Emma. Chloé counts although she left.
    reply(1, {eleve(Bob)}, {classe(u"1B"_s)});
    ASSERT_EQ(preview.shown.size(), 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is restored";
    const report::Document& document = preview.shown.first();
    ASSERT_EQ(document.pages.size(), 3);

    const QStringList texts = Texts(document);
    QStringList names;
    // The name lines of the certificates are the texts that end with a comma.
    for (const QString& text : texts) {
        if (text.endsWith(u','))
            names.append(text);
    }
    EXPECT_EQ(names.filter(u"MARTIN,"_s).size() + names.filter(u"LEROY,"_s).size(), 3);
    const QString all = texts.join(u'|');
    // Index order proves that the pupil comes before the class, and that Chloé comes before Emma
    // within it.
    EXPECT_LT(all.indexOf(u"Bob MARTIN,"_s), all.indexOf(u"Chloé LEROY,"_s));
    EXPECT_LT(all.indexOf(u"Chloé LEROY,"_s), all.indexOf(u"Emma MARTIN,"_s));
    for (const QString& expected : {u"KÖNIGREICH BELGIEN"_s, u"SCHULBESUCHSBESCHEINIGUNG"_s,
             u"Königliches Athenäum Eupen"_s, u"Rotenbergplatz 7, 4700 Eupen"_s,
             u"Unterrichtsform: allgemeinbildender Unterricht"_s, u"Studienrichtung: Allgemeinbildend"_s,
             u"Der/Die Schulleiter/in, Anna KRAUSE,"_s, u"Ausgestellt in Eupen, am 07.11.2011"_s})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << "\n" << all.toStdString();
    // Bob still attends: up to today; Chloé left on 10 March.
    EXPECT_TRUE(all.contains(u"geboren in Eupen am 03.02.1999, die oben genannte Schule als regelmäßige(r) "
                             "Schüler(in) vom 01.09.2011 bis zum 07.11.2011 besucht hat."_s))
        << all.toStdString();
    EXPECT_TRUE(all.contains(u"vom 01.09.2011 bis zum 10.03.2012"_s)) << all.toStdString();
    ExpectGolden(document, u"AttestationFrequentation.txt"_s);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(u"attestation.pdf"_s);
    QString error;
    ASSERT_TRUE(report::ExportPdf(document, pdf, &error)) << error.toStdString();
    const QString read = RunTool(u"pdftotext"_s, {pdf, u"-"_s}).simplified();
    for (const QString& expected : {u"SCHULBESUCHSBESCHEINIGUNG"_s, u"Bob MARTIN"_s, u"Chloé LEROY"_s})
        EXPECT_TRUE(read.contains(expected)) << expected.toStdString() << "\n" << read.toStdString();
    ExpectAuthor(document, pdf);
}

// A class without pupils prints nothing and says so, for the certificates
// as for a letter.
TEST_P(RecordCardPrintingTest, NoPupilToPrintSaysSo)
{
    // A letter title is needed to exercise title 2 as well as the certificates.
    Exec(db(), u"INSERT INTO DOCUMENTS (DOCUMENT_ID, NOM, TYPE_DOC) VALUES (50, 'Convocation', 3)"_s);
    m_documents->Reread();
    reshow();
    // A class made here with key "9Z" belongs to the school but holds no pupils.
    TClasse empty(CurrentEcole);
    empty.Key = u"9Z"_s;
    int merges = 0;
    // The replaced exec only counts previews that would merge; SetExecFunc returns the previous
    // one for restoring.
    auto previous = TFrmApercu::SetExecFunc([&merges](TFrmApercu&) {
        ++merges;
        return 0;
    });
    RecordingPreview preview;
    // Title 1 is the certificates and title 2 the "Convocation" letter.
    for (const int title : {1, 2}) {
        SCOPED_TRACE(title);
        m_dialogs.clear();
        m_dialogs.answerNext(mrCustom1);  // "Ok"
        reply(title, {}, {&empty});
        ASSERT_EQ(m_dialogs.calls().size(), 1);
        EXPECT_EQ(m_dialogs.calls().first().text, NothingToPrint);
    }
    TFrmApercu::SetExecFunc(std::move(previous));
    EXPECT_TRUE(preview.shown.isEmpty());
    // No merge ran, because the empty class stopped printing before any preview opened.
    EXPECT_EQ(merges, 0);
}

// The pupils' letters: merged per pupil with the absences of the displayed
// school year up to today, whatever dates the reply carries; logged when
// printed from a template that is to be recorded.
class RecordCardLetterTest : public RecordCardPrintingTest {
protected:
    void SetUp() override
    {
        RecordCardPrintingTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_dir.isValid());
        // Convocation and Illisible are recorded (MEMORISE 1), Rappel is not.
        storeLetter(50, u"Convocation"_s, u"<p>%1 %2 : %3</p>"_s.arg(field(18), field(17), field(201)), true);
        storeLetter(51, u"Rappel"_s, u"<p>Rappel pour %1</p>"_s.arg(field(18)), false);
        storeLetter(52, u"Illisible"_s, QString(), true);
        // Two stray bytes replace Illisible's stored HTML, so its template cannot be read.
        Exec(db(), u"UPDATE DOCUMENTS SET IMAGE_DOC = ? WHERE DOCUMENT_ID = 52"_s, {QByteArray("\x01\x02")});
        m_documents->Reread();
        reshow();
        // Instead of showing the preview, this keeps the merged text and presses the
        // AdvGlowButton1 tool button `presses` times.
        m_previousExec = TFrmApercu::SetExecFunc([this](TFrmApercu& apercu) {
            merged.append(apercu.MergedDocument().toPlainText());
            auto* imprimer = apercu.findChild<QToolButton*>(u"AdvGlowButton1"_s);
            for (int i = 0; imprimer && i < presses; ++i)
                QTest::mouseClick(imprimer, Qt::LeftButton);
            return 0;
        });
        // Printing goes to a PDF file in the temporary directory with the requested page layout.
        // The paint callback's result is returned as the print's result.
        m_previousPrinter = SetDefaultPrinterFunc(
            [this](const QString&, const QPageLayout& layout, const TPaintPagesFunc& paint, QString*) {
                QPdfWriter writer(m_dir.filePath(u"lettre.pdf"_s));
                writer.setPageLayout(layout);
                return paint(writer);
            });
    }

    void TearDown() override
    {
        // The two hooks are restored before the base class tears down the page and the database.
        TFrmApercu::SetExecFunc(std::move(m_previousExec));
        SetDefaultPrinterFunc(std::move(m_previousPrinter));
        RecordCardPrintingTest::TearDown();
    }

    // Builds the link that a template uses as a merge field with the given id.
    static QString field(int id) { return u"<a href=\"field:%1\">champ</a>"_s.arg(id); }

    // The body is stored as the HTML QTextDocument produces from it, encoded as UTF-8, with type 3
    // so that it is offered as a letter.
    void storeLetter(int id, const QString& name, const QString& body, bool memorise)
    {
        QTextDocument document;
        document.setHtml(body);
        Exec(db(),
            u"INSERT INTO DOCUMENTS (DOCUMENT_ID, NOM, TYPE_DOC, IMAGE_DOC, MEMORISE) VALUES (?, ?, 3, ?, ?)"_s,
            {id, name, document.toHtml().toUtf8(), memorise ? 1 : 0});
    }

    // The pupil's log as "name@date#kind".
    QStringList logged(int eleveId)
    {
        // Only rows for Year1 are read, in insertion order, with the date shown as dd/MM/yyyy.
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

    // Read by the exec hook, and set by each test before replying.
    int presses = 0;
    QStringList merged;

private:
    QTemporaryDir m_dir;
    TFrmApercu::TExecFunc m_previousExec;
    TDefaultPrinterFunc m_previousPrinter;
};

// Titles after the two German reports: 2 "Convocation", 3 "Illisible",
// 4 "Rappel".
constexpr int Convocation = 2;
// Rappel sorts after Illisible, so it takes the last index.
constexpr int Illisible = 3;
constexpr int Rappel = 4;

TEST_P(RecordCardLetterTest, MergesThePupilsWithTheAbsencesFromTheFirstOfSeptemberToToday)
{
    // mid(2) skips the count and the certificates; the letters follow in name order.
    ASSERT_EQ(
        page->PrintableDocuments().mid(2), QStringList({u"Convocation"_s, u"Illisible"_s, u"Rappel"_s}));
    // Of 31 August, 5 September and 10 November, only 5 September lies between 1 September and
    // today, 7 November. The reply's dates, 1 August to 30 November, would take in all three.
    for (const TDateTime day : {EncodeDate(2011, 8, 31), EncodeDate(2011, 9, 5), EncodeDate(2011, 11, 10)})
        Exec(db(), u"INSERT INTO ABSENCES (ELEVE_ID, DATE_ABS, HEURE, TYPE_ABSENCE) VALUES (?, ?, 1, 1)"_s,
            {int(Bob), DateTimeToSql(day)});
    reply(Convocation, {eleve(Bob)}, {classe(u"1B"_s)}, EncodeDate(2011, 8, 1), EncodeDate(2011, 11, 30));
    // One merged document holds the letters of every pupil printed.
    ASSERT_EQ(merged.size(), 1);
    const QStringList letters = merged.first().split(u'\n', Qt::SkipEmptyParts);
    // At least one line each for Bob, Chloé and Emma.
    ASSERT_GE(letters.size(), 3) << merged.first().toStdString();
    // A German school: the days with points.
    EXPECT_TRUE(letters.at(0).startsWith(u"Bob MARTIN : "_s)) << letters.at(0).toStdString();
    EXPECT_TRUE(letters.at(0).contains(u"05.09.2011"_s)) << letters.at(0).toStdString();
    EXPECT_FALSE(letters.at(0).contains(u"31.08.2011"_s)) << "before the school year";
    EXPECT_FALSE(letters.at(0).contains(u"10.11.2011"_s)) << "after today";
    EXPECT_TRUE(merged.first().contains(u"Chloé LEROY"_s));
    EXPECT_TRUE(merged.first().contains(u"Emma MARTIN"_s));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is restored";
}

TEST_P(RecordCardLetterTest, APrintedLetterIsLoggedOncePerDayWhenItsTemplateIsRecorded)
{
    const QStringList once = {u"Convocation@07/11/2011#1"_s};
    const struct {
        const char* name;
        int title;
        int presses;
        QStringList log;
    } cases[] = {
        {"closed without printing", Convocation, 0, {}},
        {"not recorded", Rappel, 1, {}},
        {"printed", Convocation, 1, once},
        {"printed twice", Convocation, 2, once},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty log.
        Exec(db(), u"DELETE FROM DOCUMENT_ELEVE"_s);
        presses = c.presses;
        // Both pupils are printed at once, so both must be logged, or not, alike.
        reply(c.title, {eleve(Bob), eleve(Alice)});
        EXPECT_EQ(logged(Bob), c.log);
        EXPECT_EQ(logged(Alice), c.log);
    }
    // Printed again the same day: still once.
    reply(Convocation, {eleve(Bob)});
    EXPECT_EQ(logged(Bob), once);
}

TEST_P(RecordCardLetterTest, ATemplateThatDoesNotReadMergesAndLogsNothing)
{
    presses = 1;
    // Answers the message that the unreadable template raises.
    m_dialogs.answerNext(mrOk);
    reply(Illisible, {eleve(Bob)});
    EXPECT_TRUE(merged.isEmpty());
    EXPECT_EQ(m_dialogs.calls().size(), 1) << "its message";
    EXPECT_TRUE(logged(Bob).isEmpty());
}

// These value-parameterised suites run only through these instantiations.
ORVO_INSTANTIATE_BACKENDS(RecordCardPrintingTest);
ORVO_INSTANTIATE_BACKENDS(RecordCardLetterTest);

}  // namespace RecordCardPrintingTestFile
