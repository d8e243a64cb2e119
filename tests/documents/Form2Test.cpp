/*
 * Tests how TForm2 groups the records of a print batch and prints them. After InitBatch, each
 * AddRecord takes a template name, a logo, a layout and optionally a model id, and returns the
 * record for the caller to fill. Records with the same name, compared with case, and the same
 * model share a group; the group's first record sets its template and logo. Prepare renders every
 * group into one report document, in the order the groups first appear, and reports progress per
 * record if given a callback. ShowBatch hands that document to a single preview, and FreeBatch
 * empties the batch.
 */
#include "documents/Form2.h"

#include "ReportTestSupport.h"
#include "report/TemplateParser.h"

#include <gtest/gtest.h>

#include <vector>

namespace Form2TestFile {

namespace {

// A one-page document per record, naming its template.
QByteArray Layout(const QString& kind)
{
    // One master band holds a picture named MyLogo and a text line. A page thus shows its template
    // and page numbers, and ImageSizes shows whether a logo was printed: Layout("B") for Anne
    // prints B:Anne 1/1.
    return QStringLiteral(R"(<report><page><band type="master" height="20">
        <picture name="MyLogo" width="20" height="10"/>
        <text x="30" width="150" height="5">%1:[NomEleve] [Page#]/[TotalPages#]</text>
        </band></page></report>)")
        .arg(kind)
        .toUtf8();
}

void Fill(TNameValues& record, const QString& nom)
{
    // The name is in upper case, yet the template's [NomEleve] still finds it.
    record.Add(QStringLiteral("NOMELEVE"), nom);
}

}  // namespace

TEST(Form2, RecordsOfOneTemplateMakeOneGroupPrintingOncePerRecord)
{
    TForm2 batch;
    batch.InitBatch();
    Fill(batch.AddRecord(QStringLiteral("Bulletin"), QImage(), Layout(QStringLiteral("B"))),
        QStringLiteral("Anne"));
    TNameValues& second = batch.AddRecord(QStringLiteral("Bulletin"), QImage(), Layout(QStringLiteral("B")));
    // The caller fills the record after adding it; names ignore case.
    second.Add(QStringLiteral("NomEleve"), QStringLiteral("Paul"));

    // Both records land in one group, and each prints its own page.
    ASSERT_EQ(batch.Rapports().size(), 1u);
    EXPECT_EQ(batch.Rapports().front()->RecordCount(), 2);
    const report::Document document = batch.Prepare();
    EXPECT_EQ(document.pages.size(), 2);
    EXPECT_EQ(Texts(document), QStringList({QStringLiteral("B:Anne 1/1"), QStringLiteral("B:Paul 1/1")}));
}

// Which records share a group: (template name, model id) of each record in
// order, and the groups expected in order of first appearance.
struct GroupingCase {
    const char* title;
    std::vector<std::pair<const char*, int>> records;
    std::vector<const char*> printed;  // "<group>:<record number>" per page
    // Holds the number of groups Rapports must hold.
    std::size_t groups;
};

// Lets gtest name each parameter by its title in its output.
void PrintTo(const GroupingCase& c, std::ostream* os)
{
    *os << c.title;
}

class Form2Grouping : public ::testing::TestWithParam<GroupingCase> { };

TEST_P(Form2Grouping, GroupsFollowTheTemplateAndPrintInOrderOfFirstAppearance)
{
    const GroupingCase& c = GetParam();
    TForm2 batch;
    batch.InitBatch();
    for (std::size_t i = 0; i < c.records.size(); ++i) {
        const QString name = QString::fromUtf8(c.records.at(i).first);
        const int model = c.records.at(i).second;
        // Each layout prints name#model, so a page tells which group printed it. In the first
        // case, the third record prints Bulletin#0:3 on the second page, after record 1 and before
        // BULLETIN#0:2.
        const QString kind = QStringLiteral("%1#%2").arg(name).arg(model);
        Fill(batch.AddRecord(name, QImage(), Layout(kind), model), QString::number(i + 1));
    }
    EXPECT_EQ(batch.Rapports().size(), c.groups) << c.title;
    QStringList printed;
    for (const QString& text : Texts(batch.Prepare()))
        printed.append(text.section(u' ', 0, 0));
    QStringList expected;
    for (const char* page : c.printed)
        expected.append(QString::fromUtf8(page));
    EXPECT_EQ(printed, expected) << c.title;
}

INSTANTIATE_TEST_SUITE_P(Batches, Form2Grouping,
    ::testing::Values(GroupingCase{"names that differ in case are two templates",
                          {{"Bulletin", 0}, {"BULLETIN", 0}, {"Bulletin", 0}},
                          {"Bulletin#0:1", "Bulletin#0:3", "BULLETIN#0:2"}, 2},
        GroupingCase{"models sharing a name stay apart", {{"Bulletin", 4}, {"Bulletin", 9}, {"Bulletin", 4}},
            {"Bulletin#4:1", "Bulletin#4:3", "Bulletin#9:2"}, 2},
        GroupingCase{"alternating templates print group after group",
            {{"Certificat", 0}, {"PV", 0}, {"Certificat", 0}, {"PV", 0}, {"Attestation", 0}},
            {"Certificat#0:1", "Certificat#0:3", "PV#0:2", "PV#0:4", "Attestation#0:5"}, 3}));

TEST(Form2, ALaterRecordKeepsTheGroupsFirstLogoAndTemplate)
{
    TForm2 batch;
    batch.InitBatch();
    Fill(batch.AddRecord(QStringLiteral("Bulletin"), QImage(), Layout(QStringLiteral("Premier"))),
        QStringLiteral("A"));
    // A logo and another layout on the group's second record change nothing: both pages print
    // Premier with no picture. In the reverse case, both pages print the first record's 40 by 20
    // logo.
    Fill(batch.AddRecord(QStringLiteral("Bulletin"), QImage(30, 15, QImage::Format_RGB32),
             Layout(QStringLiteral("Second"))),
        QStringLiteral("B"));
    const report::Document withoutLogo = batch.Prepare();
    EXPECT_EQ(
        Texts(withoutLogo), QStringList({QStringLiteral("Premier:A 1/1"), QStringLiteral("Premier:B 1/1")}));
    EXPECT_TRUE(ImageSizes(withoutLogo).isEmpty());

    TForm2 withLogo;
    withLogo.InitBatch();
    Fill(withLogo.AddRecord(
             QStringLiteral("Bulletin"), QImage(40, 20, QImage::Format_RGB32), Layout(QStringLiteral("L"))),
        QStringLiteral("A"));
    Fill(withLogo.AddRecord(QStringLiteral("Bulletin"), QImage(), Layout(QStringLiteral("L"))),
        QStringLiteral("B"));
    EXPECT_EQ(ImageSizes(withLogo.Prepare()), QList<QSize>({QSize(40, 20), QSize(40, 20)}));
}

TEST(Form2, AnEmptyTemplateMakesAGroupWithoutPages)
{
    TForm2 batch;
    batch.InitBatch();
    // An empty layout makes a group with no template, which prints no page but still counts among
    // the groups.
    Fill(batch.AddRecord(QStringLiteral("Vide"), QImage(), QByteArray()), QStringLiteral("A"));
    Fill(
        batch.AddRecord(QStringLiteral("Plein"), QImage(), Layout(QStringLiteral("P"))), QStringLiteral("B"));
    EXPECT_EQ(batch.Rapports().size(), 2u);
    EXPECT_FALSE(batch.Rapports().front()->HasTemplate());
    EXPECT_EQ(Texts(batch.Prepare()), QStringList{QStringLiteral("P:B 1/1")});

    // FreeBatch drops every group, after which Prepare gives a document without pages.
    batch.FreeBatch();
    EXPECT_TRUE(batch.Rapports().empty());
    EXPECT_TRUE(batch.Prepare().pages.isEmpty());
}

TEST(Form2, ARefusedTemplateAddsNoGroup)
{
    TForm2 batch;
    batch.InitBatch();
    // The memo element makes AddRecord throw ETemplateError, and no group is left behind.
    EXPECT_THROW(batch.AddRecord(
                     QStringLiteral("Faux"), QImage(), QByteArray("<report><page><memo/></page></report>")),
        report::ETemplateError);
    EXPECT_TRUE(batch.Rapports().empty());
}

TEST(Form2, EachRecordNumbersItsOwnPagesAndMissingNamesPrintEmpty)
{
    const QByteArray twoPages = R"(<report>
      <page><band type="master" height="5"><text width="150" height="5">1:[NomEleve]|[Absent] [Page#]/[TotalPages#]</text></band></page>
      <page><band type="master" height="5"><text width="150" height="5">2:[NomEleve] [Page#]/[TotalPages#]</text></band></page>
    </report>)";
    TForm2 batch;
    batch.InitBatch();
    Fill(batch.AddRecord(QStringLiteral("Carte"), QImage(), twoPages), QStringLiteral("A"));
    Fill(batch.AddRecord(QStringLiteral("Carte"), QImage(), twoPages), QStringLiteral("B"));
    // Page numbers restart for each record, 1/2 then 2/2. The unknown [Absent] prints nothing
    // between the bar and the page number.
    EXPECT_EQ(Texts(batch.Prepare()),
        QStringList({QStringLiteral("1:A| 1/2"), QStringLiteral("2:A 2/2"), QStringLiteral("1:B| 1/2"),
            QStringLiteral("2:B 2/2")}));
}

TEST(Form2, ProgressFollowsTheRecordsOfTheWholeRun)
{
    TForm2 batch;
    batch.InitBatch();
    Fill(batch.AddRecord(QStringLiteral("A"), QImage(), Layout(QStringLiteral("A"))), QStringLiteral("1"));
    Fill(batch.AddRecord(QStringLiteral("B"), QImage(), Layout(QStringLiteral("B"))), QStringLiteral("2"));
    Fill(batch.AddRecord(QStringLiteral("A"), QImage(), Layout(QStringLiteral("A"))), QStringLiteral("3"));
    QStringList steps;
    batch.Prepare([&steps](int position, int maximum, const QString& text) {
        steps.append(QStringLiteral("%1/%2 %3").arg(position).arg(maximum).arg(text));
    });
    // Takes one step per record, counted over the whole batch and named after the group printing
    // it. Record 3 belongs to group A, so it comes second, as 2/3 A.
    EXPECT_EQ(
        steps, QStringList({QStringLiteral("1/3 A"), QStringLiteral("2/3 A"), QStringLiteral("3/3 B")}));
}

TEST(Form2, ShowBatchShowsEveryGroupInOnePreview)
{
    TForm2 batch;
    batch.InitBatch();
    Fill(batch.AddRecord(QStringLiteral("A"), QImage(), Layout(QStringLiteral("A"))), QStringLiteral("1"));
    Fill(batch.AddRecord(QStringLiteral("B"), QImage(), Layout(QStringLiteral("B"))), QStringLiteral("2"));

    RecordingPreview preview(true);
    EXPECT_TRUE(batch.ShowBatch());
    ASSERT_EQ(preview.shown.size(), 1);
    EXPECT_EQ(
        Texts(preview.shown.at(0)), QStringList({QStringLiteral("A:1 1/1"), QStringLiteral("B:2 1/1")}));
    // ShowBatch returns what the preview reports: true while it reports a print, false once
    // printed is cleared.
    preview.printed = false;
    EXPECT_FALSE(batch.ShowBatch());
}

TEST(Form2, TheTemplatesOwnNamesWinOverTheRecord)
{
    // MyTitre is a field of the template whose value is the quoted string Certificat; the record's
    // own MyTitre, Autre, does not replace it.
    const QByteArray layout = R"(<report><field name="MyTitre" value="&quot;Certificat&quot;"/>
      <page><band type="master" height="5"><text width="150" height="5">[MyTitre]:[NomEleve]</text></band></page>
    </report>)";
    TForm2 batch;
    batch.InitBatch();
    TNameValues& record = batch.AddRecord(QStringLiteral("Certificat"), QImage(), layout);
    record.Add(QStringLiteral("MyTitre"), QStringLiteral("Autre"));
    record.Add(QStringLiteral("NomEleve"), QStringLiteral("Anne"));
    EXPECT_EQ(Texts(batch.Prepare()), QStringList{QStringLiteral("Certificat:Anne")});
}

// A template whose fields read each other endlessly stops the whole batch
// with a message naming it; no preview opens.
TEST(Form2, ATooComplexTemplateStopsTheBatchWithItsName)
{
    // F1 reads F2 twice, F2 reads F3 twice... and F30 reads F1.
    QString fields;
    // Field i reads field i % 30 + 1 twice, so F30 reads F1. The expansion doubles at each step
    // and never ends.
    for (int i = 1; i <= 30; ++i)
        fields += QStringLiteral(R"(<field name="F%1" value="[F%2] &amp; [F%2]"/>)").arg(i).arg(i % 30 + 1);
    const QByteArray layout = QStringLiteral(R"(<report title="Interne">%1
      <page><band type="master" height="5"><text width="150" height="5">[F1]</text></band></page>
    </report>)")
                                  .arg(fields)
                                  .toUtf8();
    TForm2 batch;
    batch.InitBatch();
    Fill(batch.AddRecord(QStringLiteral("Bon"), QImage(), Layout(QStringLiteral("B"))), QStringLiteral("1"));
    Fill(batch.AddRecord(QStringLiteral("Bulletin en boucle"), QImage(), layout), QStringLiteral("2"));
    RecordingPreview preview(true);
    try {
        batch.ShowBatch();
        FAIL() << "printed";
    } catch (const report::EReportError& e) {
        // The message names the template by its record's name, not by the report title Interne,
        // and the good first group is not shown either.
        EXPECT_EQ(
            e.message(), QStringLiteral("Le modèle Bulletin en boucle est trop complexe pour être imprimé."));
    }
    EXPECT_TRUE(preview.shown.isEmpty());
}

}  // namespace Form2TestFile
