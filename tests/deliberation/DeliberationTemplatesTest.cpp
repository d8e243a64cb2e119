// The council's French templates over small trees as the page fills them:
// each page model is compared with a golden file (ORVO_UPDATE_GOLDEN=1
// rewrites them: review every change by eye) and one PDF is read back.
// Values print as typed: a name holding "&" and "<" included.
#include "RunTool.h"
#include "core/Clock.h"
#include "core/DateTime.h"
#include "deliberation/DeliberationDocument.h"
#include "documents/Rapport.h"
#include "report/PdfExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace DeliberationTemplatesTestFile {

using namespace Qt::StringLiterals;

namespace {

// The tests look for this exact text, with its apostrophe, "&" and "<", in the page dump and in
// the PDF. So any escaping of these characters would make them fail.
const QString Fils = u"O'Brien & <Fils>"_s;

// Each line is split at its first "=": the left part is the key and everything after it is the
// value, so "a=b=c" sets a to "b=c". The node is returned so that calls can wrap AddRoot and
// AddChild inline.
TReportNode& Row(TReportNode& node, const QStringList& values)
{
    for (const QString& line : values) {
        const qsizetype eq = line.indexOf(u'=');
        node.Values.SetValue(line.left(eq), line.mid(eq + 1));
    }
    return node;
}

// One shipped template under test. The fields are the resource name passed to
// DeliberationTemplate, the golden file stem under golden/, a callback that builds the report
// tree, and the report variables as "key=value" lines.
struct Sample {
    const char* name;    // the template's resource
    const char* golden;  // the golden file
    std::function<void(TRapport&)> fill;
    QStringList variables;
};

// Two class roots with pupils beneath them. Alice gets a child "Restriction" with no values set,
// and Emma gets one child per failed subject, each carrying Detail.
void Resultats(TRapport& rapport)
{
    TReportNode& classe = Row(rapport.Tree.AddRoot(u"2A"_s), {u"Classe=2A"_s});
    TReportNode& alice = Row(classe.AddChild(u"DUBOIS"_s),
        {u"NomEleve=DUBOIS"_s, u"PrenomEleve=Alice"_s, u"Resultat=Admise avec restrictions"_s,
            u"Detail=Sauf latin"_s});
    // This child is added without Row, so it carries no values at all.
    alice.AddChild(u"Restriction"_s);
    Row(classe.AddChild(Fils), {u"NomEleve="_s + Fils, u"PrenomEleve=Bob"_s, u"Resultat=Admis"_s});
    TReportNode& emma = Row(
        classe.AddChild(u"MARTIN"_s), {u"NomEleve=MARTIN"_s, u"PrenomEleve=Emma"_s, u"Resultat=Ajournée"_s});
    Row(emma.AddChild(u"Mathématiques"_s), {u"Detail=Mathématiques"_s});
    Row(emma.AddChild(u"Latin"_s), {u"Detail=Latin"_s});
    TReportNode& b = Row(rapport.Tree.AddRoot(u"2B"_s), {u"Classe=2B"_s});
    Row(b.AddChild(u"PETIT"_s), {u"NomEleve=PETIT"_s, u"PrenomEleve=David"_s, u"Resultat=Refusé"_s});
}

// Teachers are roots with no children, and the second one carries the special name.
void Professeurs(TRapport& rapport)
{
    Row(rapport.Tree.AddRoot(u"dupont"_s), {u"NomProfesseur=dupont Jean"_s});
    Row(rapport.Tree.AddRoot(Fils), {u"NomProfesseur=Monsieur "_s + Fils});
}

// Adds a result group with its TypeResultat code and Position. Each pupil string is a
// ";"-separated list of "key=value" lines. The node key is the first field minus its first four
// characters, so "Nom=DUBOIS;Prenom=Alice" gives the key "DUBOIS".
void Groupe(TReportNode& root, const QString& name, int code, int position, const QStringList& eleves)
{
    TReportNode& groupe
        = Row(root.AddChild(name), {u"TypeResultat=%1"_s.arg(code), u"Position=%1"_s.arg(position)});
    // An empty pupil list still adds one valueless child, so the group keeps a row. The PDF test
    // then looks for "Néant" under the empty refused group.
    if (eleves.isEmpty())
        groupe.AddChild();
    for (const QString& eleve : eleves)
        Row(groupe.AddChild(eleve.section(u';', 0, 0).mid(4)), eleve.split(u';'));
}

// Groups with codes 1 to 4 in positions 1 to 4. Only the refused group is empty.
void Decisions(TRapport& rapport)
{
    TReportNode& root = Row(rapport.Tree.AddRoot(u"2A"_s), {u"NomClasse=2A"_s});
    Groupe(root, u"réussi"_s, 1, 1, {u"Nom=DUBOIS;Prenom=Alice"_s, u"Nom="_s + Fils + u";Prenom=Bob"_s});
    Groupe(root, u"Restriction"_s, 2, 2, {u"Nom=LEROY;Prenom=Chloé;Branches=Sauf latin"_s});
    Groupe(root, u"ajourne"_s, 3, 3,
        {u"Nom=MARTIN;Prenom=Emma;Branches=Mathématiques (11/40) - Latin (15,5/40)"_s});
    Groupe(root, u"refuse"_s, 4, 4, {});
}

// Here the Position differs from the code: "ajourne" has code 3 but sits in position 2, and it has
// no pupils.
void Certificats(TRapport& rapport)
{
    TReportNode& root = Row(rapport.Tree.AddRoot(u"6A"_s), {u"NomClasse=6A"_s});
    Groupe(root, u"réussi"_s, 1, 1, {u"Nom="_s + Fils + u";Prenom=Bob"_s});
    Groupe(root, u"ajourne"_s, 3, 2, {});
    Groupe(root, u"refuse"_s, 4, 3, {u"Nom=MARTIN;Prenom=Emma"_s});
}

// Percentages and marks such as "19/40" and "1,2E3/1,5E3" are passed as plain text and must print
// as typed.
void Registre(TRapport& rapport)
{
    TReportNode& classe = Row(rapport.Tree.AddRoot(u"2A"_s), {u"Classe=2A"_s});
    TReportNode& alice = Row(
        classe.AddChild(u"DUBOIS"_s), {u"NomEleve=DUBOIS"_s, u"PrenomEleve=Alice"_s, u"Resultat=58,8%"_s});
    Row(alice.AddChild(u"Mathématiques"_s), {u"Matiere=Mathématiques"_s, u"CoteReelle=19/40"_s});
    Row(classe.AddChild(Fils), {u"NomEleve="_s + Fils, u"PrenomEleve=Bob"_s, u"Resultat=100%"_s});
    TReportNode& b = Row(rapport.Tree.AddRoot(u"2B"_s), {u"Classe=2B"_s});
    TReportNode& emma
        = Row(b.AddChild(u"MARTIN"_s), {u"NomEleve=MARTIN"_s, u"PrenomEleve=Emma"_s, u"Resultat=42,5%"_s});
    Row(emma.AddChild(u"Latin"_s), {u"Matiere=Latin"_s, u"CoteReelle=1,2E3/1,5E3"_s});
}

// These are the school variables shared by the decisions minutes and the certificates minutes.
const QStringList SchoolVariables{u"NomEcoleOfficiel=Athénée "_s + Fils, u"Session=1"_s,
    u"AnneeScolaire=2012-2013"_s, u"ClasseOfficiel=2A"_s, u"TypeEnseignement=1"_s};

// A new list is built on every call. The order matters: index 2 is the decisions minutes read back
// by the PDF test, and the suite's Range(0, 5) must match the count.
std::vector<Sample> Samples()
{
    return {
        {"DeliberationResultats", "deliberation_resultats", Resultats, {u"Session=1"_s, u"Annee=2013"_s}},
        {"DeliberationPVProfesseurs", "deliberation_pv_professeurs", Professeurs,
            {u"NomEcoleOfficiel=Athénée "_s + Fils, u"AdresseEcole=Rue Haute 4"_s, u"CodePostalEcole=4000"_s,
                u"LocaliteEcole=Liège"_s, u"DateDocument=27 juin 2013"_s, u"Classe=2A"_s}},
        {"DeliberationPVDecisions", "deliberation_pv_decisions", Decisions,
            SchoolVariables
                + QStringList{u"RemarquesPV=DUBOIS Alice : Bon début\r\nMARTIN Emma : Doit travailler"_s}},
        {"DeliberationPVCertificats", "deliberation_pv_certificats", Certificats,
            SchoolVariables + QStringList{u"TypeCertificat=4"_s}},
        {"DeliberationRegistre", "deliberation_registre", Registre,
            {u"NomEcole=Athénée "_s + Fils, u"AnneeScolaire=2012 - 2013"_s, u"NomSession=1re Session"_s}},
    };
}

// The test parameter is an index into Samples().
class DeliberationTemplatesTest : public ::testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override
    {
        // A fixed date and time, so that anything the templates take from the clock stays the same
        // from run to run.
        m_clock.SetNow(EncodeDate(2013, 6, 27) + 0.5);
        SetCurrentClock(&m_clock);
    }
    // The global clock is cleared again so that no later test reads this fixture's ManualClock.
    void TearDown() override { SetCurrentClock(nullptr); }

    static report::Document prepare(const Sample& sample)
    {
        // EXPECT rather than ASSERT lets a missing template still produce a report, and the
        // failure names the template.
        const QByteArray layout = DeliberationTemplate(QString::fromLatin1(sample.name));
        EXPECT_FALSE(layout.isEmpty()) << sample.name;
        TRapport rapport(u"Décision de délibération"_s, 1, TReportTree(), layout);
        // The variables are cleared so that only the sample's lines are set. Each line splits at
        // its first "=", so RemarquesPV keeps its "\r\n" and its colons.
        rapport.Variables.Clear();
        for (const QString& line : sample.variables)
            rapport.SetVariable(line.section(u'=', 0, 0), line.section(u'=', 1));
        sample.fill(rapport);
        // The variables and the tree are complete at this point, and Prepare lays out the pages
        // from them.
        return rapport.Prepare();
    }

    ManualClock m_clock;
};

TEST_P(DeliberationTemplatesTest, ThePagesMatchTheGoldenModel)
{
    const Sample sample = Samples()[GetParam()];
    const report::Document document = prepare(sample);
    ASSERT_FALSE(document.pages.isEmpty());
    const QString actual = report::DumpDocument(document);
    // The raw name must appear in the dump, not an escaped form of it.
    EXPECT_TRUE(actual.contains(Fils)) << "the name prints as typed";
    // The golden file is found next to this source file through __FILE__, so the source tree is
    // read or written, not the build directory.
    QFile expected(QFileInfo(QStringLiteral(__FILE__))
                       .dir()
                       .filePath(u"golden/%1.txt"_s.arg(QString::fromLatin1(sample.golden))));
    // In update mode the current dump overwrites the golden file and the test is skipped, so
    // nothing is compared on that run.
    if (qEnvironmentVariableIntValue("ORVO_UPDATE_GOLDEN") == 1) {
        ASSERT_TRUE(expected.open(QIODevice::WriteOnly | QIODevice::Truncate));
        expected.write(actual.toUtf8());
        GTEST_SKIP() << "expected file rewritten";
    }
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << "missing " << expected.fileName().toStdString();
    // Both sides are compared as std::string so that a mismatch prints the two full texts.
    EXPECT_EQ(QString::fromUtf8(expected.readAll()).toStdString(), actual.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Shipped, DeliberationTemplatesTest, ::testing::Range<std::size_t>(0, 5),
    [](const ::testing::TestParamInfo<std::size_t>& info) {
        // Each instance is named after its template resource.
        return std::string(Samples()[info.param].name);
    });

TEST_F(DeliberationTemplatesTest, TheMinutesPdfHoldsTheGroupsAndTheRemarks)
{
    // Index 2 is the decisions minutes.
    const report::Document document = prepare(Samples()[2]);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"pv.pdf"_s);
    QString error;
    ASSERT_TRUE(report::ExportPdf(document, pdf, &error)) << error.toStdString();
    QString text = RunTool(u"pdftotext"_s, {pdf, u"-"_s});
    // All whitespace is removed before matching, because the layout's spacing and line breaks
    // vary. That is why the expected strings below are written without spaces.
    text.remove(QRegularExpression(u"\\s"_s));
    for (const char* expected : {"Procès-verbaldedélibération", "Classe:2A", "1.Élèvesadmis(A)",
             "O'Brien&<Fils>", "3.Élèvesajournés", "Mathématiques(11/40)-Latin(15,5/40)",
             "4.Élèvesrefusés(C)", "Néant", "MARTINEmma:Doittravailler"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

}  // namespace

}  // namespace DeliberationTemplatesTestFile
