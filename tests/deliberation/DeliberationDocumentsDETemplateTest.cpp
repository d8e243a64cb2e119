// The templates of the German council documents over small rows built
// here: their page models are compared with golden files
// (ORVO_UPDATE_GOLDEN=1 rewrites them: review every change by eye), values
// print as typed, and one PDF is read back.
#include "deliberation/DeliberationDocumentsDE.h"

#include "RunTool.h"
#include "core/Clock.h"
#include "core/DateTime.h"
#include "documents/Form2.h"
#include "documents/Rapport.h"
#include "report/PdfExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace DeliberationDocumentsDETemplateTestFile {

using namespace Qt::StringLiterals;

namespace {

// A name with an apostrophe, "&" and "<". Every case puts it somewhere in its rows or variables.
const QString Fils = u"O'Brien & <Fils>"_s;

// The school variables used by every case except the counts, which take the ECOLE… names instead.
void AddEcole(TNameValues& values)
{
    values.SetValue(u"NomEcole"_s, u"Königliches Athenäum"_s);
    values.SetValue(u"AdresseEcole"_s, u"Hauptstraße 4"_s);
    values.SetValue(u"CPEcole"_s, u"4700"_s);
    values.SetValue(u"LocaliteEcole"_s, u"Eupen"_s);
    values.SetValue(u"TelEcole"_s, u"087 00 00 00"_s);
    values.SetValue(u"MailEcole"_s, u"schule@example.be"_s);
    values.SetValue(u"AnneeScolaire"_s, u"2012 - 2013"_s);
}

// Adds a child without text whose values are the NAME=VALUE lines, and returns it so that calls
// nest. For example, Row(Row(root, {"TypeResultat=1"}), pupil) puts a pupil under a group.
TReportNode& Row(TReportNode& parent, const QStringList& lines)
{
    TReportNode& node = parent.AddChild();
    node.Values.SetLines(lines);
    return node;
}

// One template run: the golden file name, the name passed to TDeliberationDocumentsDE::Template,
// the rows, and the report variables.
struct Case {
    const char* golden;
    const char* templateName;
    TReportTree tree;
    TNameValues variables;
};

// The documents' rows as the page builds them.
std::vector<Case> Cases()
{
    std::vector<Case> cases;
    {
        // The minutes: one class root with its groups in the order 1, 2, 4, 3, with group 4 left
        // without a pupil. The test therefore expects "keine Schüler" exactly once.
        Case c{"delibe_de_pvinterne", "DelibeDE_PVInterne", {}, {}};
        TReportNode& root = c.tree.AddRoot(u"2A"_s);
        root.Values.SetLines({u"Classe=2A"_s, u"NomAnnee=zweites Jahr"_s,
            u"NomTypeEnseignement=Gemeinsame Unterstufe"_s, u"NomNiveau=zweites Jahr"_s});
        Row(Row(root, {u"TypeResultat=1"_s}), {u"NomEleve="_s + Fils, u"PrenomEleve=Seán"_s});
        // Emma's complement holds a comma and a section, in the shape of the restriction texts the
        // documents build.
        Row(Row(root, {u"TypeResultat=2"_s}),
            {u"NomEleve=MARTIN"_s, u"PrenomEleve=Emma"_s,
                u"Complement=allgemeinbildender Unterricht,technischer Unterricht Technik"_s});
        Row(root, {u"TypeResultat=4"_s});
        Row(Row(root, {u"TypeResultat=3"_s}),
            {u"NomEleve=DUBOIS"_s, u"PrenomEleve=Alice"_s, u"Complement=Math; (Französisch)"_s});
        AddEcole(c.variables);
        c.variables.SetValue(u"Session"_s, u"1"_s);
        c.variables.SetValue(u"NomSession"_s, u"Erste Sitzung"_s);
        c.variables.SetValue(u"DATEFINANNEE1"_s, u"30/06/2013"_s);
        c.variables.SetValue(u"DATEFINANNEE2"_s, u"15/09/2013"_s);
        cases.push_back(std::move(c));
    }
    {
        // The conference: one row per pupil directly under the class, each row carrying its own
        // result and complement.
        Case c{"delibe_de_conference", "DelibeDE_Conference", {}, {}};
        TReportNode& root = c.tree.AddRoot(u"2A"_s);
        root.Values.SetLines({u"Classe=2A"_s});
        Row(root,
            {u"NomEleve=DUBOIS"_s, u"PrenomEleve=Alice"_s, u"TypeResultat=3"_s,
                u"Complement=Math; Französisch; Geschichte"_s});
        Row(root, {u"NomEleve="_s + Fils, u"PrenomEleve=Seán"_s, u"TypeResultat=1"_s});
        Row(root,
            {u"NomEleve=MARTIN"_s, u"PrenomEleve=Emma"_s, u"TypeResultat=2"_s, u"Complement=Technik"_s});
        AddEcole(c.variables);
        c.variables.SetValue(u"NomSession"_s, u"Erste Sitzung"_s);
        cases.push_back(std::move(c));
    }
    {
        // The orientation certificate: one root per pupil, with the values on the root itself.
        Case c{"delibe_de_attestations", "DelibeDE_Attestations", {}, {}};
        TReportNode& root = c.tree.AddRoot(Fils);
        root.Values.SetLines({u"NomEleve="_s + Fils, u"PrenomEleve=Seán"_s,
            u"NomTypeEnseignement=Gemeinsame Unterstufe"_s, u"Section=/"_s, u"NomNiveau=zweites Jahr"_s,
            u"Option=Allgemein"_s, u"DateNaissanceEleve=15/05/2000"_s, u"LieuNaissanceEleve=Eupen"_s,
            u"TypeResultat=2"_s, u"DECISIONBFORME=technischer Unterricht"_s, u"DECISIONBSECTION=Technik"_s,
            u"DECISIONBSUBDIVISION=/"_s});
        AddEcole(c.variables);
        c.variables.SetValue(u"Session"_s, u"2"_s);
        c.variables.SetValue(u"NOMDIR"_s, u"KRAUS"_s);
        c.variables.SetValue(u"PRENOMDIR"_s, u"Hanna"_s);
        c.variables.SetValue(u"DATEFINANNEE1"_s, u"30/06/2013"_s);
        c.variables.SetValue(u"DATEFINANNEE2"_s, u"15/09/2013"_s);
        cases.push_back(std::move(c));
    }
    {
        // The CR LF in NomMatiere puts two subjects into a single teacher's value.
        Case c{"delibe_de_listeprof", "DelibeDE_ListeProf", {}, {}};
        TReportNode& root = c.tree.AddRoot(u"2A"_s);
        root.Values.SetLines({u"Classe=2A"_s});
        Row(root, {u"NomProf=ÉTIENNE Marc"_s, u"NomMatiere=Geschichte"_s});
        Row(root, {u"NomProf="_s + Fils, u"NomMatiere=Französisch\r\nMathematik"_s});
        AddEcole(c.variables);
        cases.push_back(std::move(c));
    }
    {
        // The counts: one root "Main" whose values are counters by name. The school name here is
        // Fils, so the typed-name check finds it.
        Case c{"delibe_de_comptage", "DelibeDE_ComptageReussite", {}, {}};
        TReportNode& root = c.tree.AddRoot(u"Main"_s);
        root.Values.SetLines({u"Orient2GA13F=2"_s, u"Orient2GA12M=0"_s, u"Orient2BUAM=1"_s,
            u"Qualif6BU17M=1"_s, u"Qualif6BUAF=3"_s});
        for (const auto& [name, value] : QList<std::pair<QString, QString>>{{u"ECOLENOM"_s, Fils},
                 {u"ECOLEADRESSE"_s, u"Hauptstraße 4"_s}, {u"ECOLECP"_s, u"4700"_s},
                 {u"ECOLELOCALITE"_s, u"Eupen"_s}, {u"AnneeScolaire"_s, u"2012 - 2013"_s}})
            c.variables.SetValue(name, value);
        cases.push_back(std::move(c));
    }
    return cases;
}

class DeliberationDocumentsDETemplateTest : public ::testing::Test {
protected:
    void SetUp() override { SetCurrentClock(&m_clock); }
    void TearDown() override { SetCurrentClock(nullptr); }

    static report::Document prepare(const Case& c)
    {
        TRapport rapport(u"Décision de délibération"_s, 1, c.tree,
            TDeliberationDocumentsDE::Template(QString::fromUtf8(c.templateName)));
        // The case's variables are assigned to the report as a whole before Prepare lays out the
        // pages.
        rapport.Variables = c.variables;
        return rapport.Prepare();
    }

    // The letters of the council's decisions: a postponed pupil and a B.
    static report::Document prepareDecisions()
    {
        TForm2 batch;
        batch.InitBatch();
        // Both letters share one layout, and the test expects one page per record.
        const QByteArray layout = TDeliberationDocumentsDE::Template(u"DelibeDE_Decision"_s);
        // The first record is postponed (TYPERESULTAT=3), with two postponed subjects joined by CR
        // LF. The second is a B (2), with its restriction and no subject.
        const QList<QStringList> records{
            {u"NOMELEVE="_s + Fils, u"PRENOMELEVE=Seán"_s, u"DATENAISSANCE=15/05/2000"_s,
                u"ANNEESCOLAIRE=2012 - 2013"_s, u"CLASSE=2A"_s, u"TYPERESULTAT=3"_s,
                u"MATIEREAJOURNE=Mathematik\r\nLatein"_s, u"MATIEREDIFFERE=Geschichte"_s,
                u"CONSEIL=Regelmäßig üben"_s, u"ECOLENOM=Königliches Athenäum"_s, u"ECOLELOCALITE=Eupen"_s},
            {u"NOMELEVE=MARTIN"_s, u"PRENOMELEVE=Emma"_s, u"ANNEESCOLAIRE=2012 - 2013"_s, u"CLASSE=2A"_s,
                u"TYPERESULTAT=2"_s, u"DECISIONB=Nicht Latein"_s, u"DECISIONBFORME=technischer Unterricht"_s,
                u"DECISIONBSECTION=Technik"_s, u"DECISIONBSUBDIVISION=/"_s,
                u"ECOLENOM=Königliches Athenäum"_s, u"ECOLELOCALITE=Eupen"_s},
        };
        for (const QStringList& lines : records)
            batch.AddRecord(u"Attestation"_s, QImage(), layout).SetLines(lines);
        // Prepare lays out every record of the batch into one document.
        return batch.Prepare();
    }

    // Compares the dumped page model with golden/<name>.txt beside this source file. With
    // ORVO_UPDATE_GOLDEN=1 it writes that file instead and returns, so the run passes without a
    // comparison.
    static void compareGolden(const report::Document& document, const char* name)
    {
        const QString actual = report::DumpDocument(document);
        QFile expected(QFileInfo(QStringLiteral(__FILE__))
                           .dir()
                           .filePath(u"golden/"_s + QString::fromUtf8(name) + u".txt"_s));
        if (qEnvironmentVariableIntValue("ORVO_UPDATE_GOLDEN") == 1) {
            ASSERT_TRUE(expected.open(QIODevice::WriteOnly | QIODevice::Truncate));
            expected.write(actual.toUtf8());
            return;
        }
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << "missing " << expected.fileName().toStdString();
        EXPECT_EQ(QString::fromUtf8(expected.readAll()).toStdString(), actual.toStdString());
    }

    // The plain text of each text item of one page, in item order.
    static QStringList texts(const report::Page& page)
    {
        QStringList found;
        for (const report::Primitive& item : page.items) {
            if (item.kind == report::Primitive::Kind::Text)
                found.append(item.plainText());
        }
        return found;
    }

private:
    // 28 June 2013 at 10:00, as a day number plus the fraction 10/24.
    ManualClock m_clock{EncodeDate(2013, 6, 28) + 10.0 / 24.0};
};

TEST_F(DeliberationDocumentsDETemplateTest, EachListTemplateLaysOutItsRowsAsTheGoldenPages)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.golden);
        const report::Document document = prepare(c);
        ASSERT_FALSE(document.pages.isEmpty());
        // The name may land on any page, so the flag is gathered over all of them. Every case
        // holds Fils, so every case must show it.
        bool typed = false;
        for (const report::Page& page : document.pages) {
            for (const QString& text : texts(page))
                typed = typed || text.contains(Fils);
        }
        EXPECT_TRUE(typed) << "the name with & and < prints as typed";
        compareGolden(document, c.golden);
    }
}

TEST_F(DeliberationDocumentsDETemplateTest, TheMinutesNameAnEmptyGroupAndTheDecisionLettersTheirKind)
{
    const std::vector<Case> cases = Cases();
    // cases[0] is the minutes and cases[4] the counts, in the order Cases() pushes them.
    const report::Document minutes = prepare(cases[0]);
    ASSERT_EQ(minutes.pages.size(), 1);
    const QStringList shown = texts(minutes.pages[0]);
    // The group labels follow the rows' results: 1, 2 and 4 give certificates A, B and C, and 3
    // gives the postponed group.
    for (const char* text : {"1. Abschlusszeugnis A", "2. Abschlusszeugnis B", "3. Abschlusszeugnis C",
             "4. Vertagt (Nachprüfung)", "Math; (Französisch)", "Beschlossen in Eupen, am 30.06.2013."})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
    EXPECT_EQ(shown.count(u"keine Schüler"_s), 1);  // group C only

    const report::Document letters = prepareDecisions();
    ASSERT_EQ(letters.pages.size(), 2);
    const QStringList first = texts(letters.pages[0]);
    EXPECT_TRUE(first.contains(u"Die Entscheidung wird bis zur Nachprüfung vertagt."_s));
    // The CR LF between the subjects may come out as either kind of line break, and both count.
    EXPECT_TRUE(first.contains(u"Mathematik\nLatein"_s) || first.contains(u"Mathematik\r\nLatein"_s));
    EXPECT_TRUE(first.contains(u"15.05.2000"_s));
    const QStringList second = texts(letters.pages[1]);
    EXPECT_TRUE(second.contains(
        u"B - Das Studienjahr wurde mit Erfolg abgeschlossen, mit Einschränkung des Zugangs zu:"_s));
    EXPECT_TRUE(second.contains(u"Nicht Latein"_s));
    // The B letter carries no list of postponed subjects.
    EXPECT_FALSE(second.contains(u"Nachprüfung in:"_s));
    compareGolden(letters, "delibe_de_decision");
}

TEST_F(DeliberationDocumentsDETemplateTest, TheCountsPdfHoldsTheTableAndTheTypedName)
{
    const std::vector<Case> cases = Cases();
    const report::Document document = prepare(cases[4]);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"comptage.pdf"_s);
    ASSERT_TRUE(report::ExportPdf(document, pdf));
    QString text = RunTool(u"pdftotext"_s, {pdf, u"-"_s});
    // pdftotext may split and space table cells in any way, so all whitespace is dropped. The
    // expected texts are written without it, as in "Schuljahr2012-2013".
    text.remove(QRegularExpression(u"\\s"_s));
    for (const char* expected : {"VERLIEHENESTUDIENNACHWEISE", "Befähigungsnachweis", "O'Brien&<Fils>",
             "Schuljahr2012-2013", "ab22", "Mädchen"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

}  // namespace

}  // namespace DeliberationDocumentsDETemplateTestFile
