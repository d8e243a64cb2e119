#include "core/Clock.h"
#include "report/ReportEngine.h"
#include "report/TemplateParser.h"

#include <QImage>

#include <gtest/gtest.h>

namespace ReportLayoutTestFile {

using namespace Qt::StringLiterals;
using report::DataCursor;
using report::DataNode;
using report::MemoryDataSource;

namespace {

DataNode Node(
    std::initializer_list<std::pair<const char*, const char*>> values, QList<DataNode> children = {})
{
    DataNode node;
    for (const auto& [name, value] : values)
        node.Set(QString::fromUtf8(name), QString::fromUtf8(value));
    node.children = std::move(children);
    return node;
}

QString Lookup(const MemoryDataSource& source, std::initializer_list<int> path, const char* name)
{
    DataCursor cursor;
    for (int index : path)
        cursor = cursor.Child(index);
    QString value;
    source.Lookup(cursor, QString::fromUtf8(name), value);
    return value;
}

// The list engine's fallback: a master record reads its first child, then
// that child's first child; a detail record its parent, then its first
// child; a subdetail record its parent, then its grandparent.
TEST(MemoryDataSource, TreeFallbackFollowsTheLevels)
{
    MemoryDataSource source;
    source.roots
        = {Node({{"CLASSE", "1A"}},
               {Node({{"NOM", "Dupont"}, {"CLASSE", ""}}, {Node({{"COURS", "Math"}, {"HEURE", "8:00"}})}),
                   Node({{"NOM", "Martin"}})}),
            Node({{"CLASSE", "1B"}})};
    source.SetTreeFallback(true);
    EXPECT_EQ(Lookup(source, {0}, "NOM"), QStringLiteral("Dupont"));
    EXPECT_EQ(Lookup(source, {0}, "COURS"), QStringLiteral("Math"));
    EXPECT_EQ(Lookup(source, {0, 0}, "CLASSE"), QStringLiteral("1A"));
    EXPECT_EQ(Lookup(source, {0, 0}, "HEURE"), QStringLiteral("8:00"));
    EXPECT_EQ(Lookup(source, {0, 1}, "HEURE"), QString());
    EXPECT_EQ(Lookup(source, {0, 0, 0}, "NOM"), QStringLiteral("Dupont"));
    EXPECT_EQ(Lookup(source, {0, 0, 0}, "CLASSE"), QStringLiteral("1A"));
    EXPECT_EQ(Lookup(source, {1}, "NOM"), QString());
    source.SetTreeFallback(false);
    EXPECT_EQ(Lookup(source, {0}, "NOM"), QString());
}

TEST(MemoryDataSource, NamesIgnoreCaseAndALaterSettingReplaces)
{
    DataNode node;
    node.Set(QStringLiteral("NomEleve"), QStringLiteral("a"));
    node.Set(QStringLiteral("NOMELEVE"), QStringLiteral("b"));
    QString value;
    ASSERT_TRUE(node.Get(QStringLiteral("NOMELEVE"), value));
    EXPECT_EQ(value, QStringLiteral("b"));
    EXPECT_EQ(node.Size(), 1);
}

TEST(MemoryDataSource, ColumnNamesAnswerThePrintedColumns)
{
    MemoryDataSource source;
    source.roots = {Node({{"COL0", "Dupont"}, {"COL1", ""}, {"COL2", "3A"}})};
    source.SetColumns(
        {70, 35, 21}, {QStringLiteral("Nom"), QStringLiteral("Prénom"), QStringLiteral("Classe")});
    EXPECT_EQ(source.ColumnCount(), 2);
    DataCursor row = DataCursor().Child(0);
    QString value;
    source.Lookup(row, QStringLiteral("COLREF"), value);
    EXPECT_EQ(value, QStringLiteral("Dupont"));
    source.Lookup(row, QStringLiteral("COLREFWIDTH"), value);
    EXPECT_EQ(value, QStringLiteral("70"));
    row.column = 1;
    source.Lookup(row, QStringLiteral("COL"), value);
    EXPECT_EQ(value, QStringLiteral("3A"));
    source.Lookup(row, QStringLiteral("COLTITLE"), value);
    EXPECT_EQ(value, QStringLiteral("Classe"));
    row.column = 0;
    source.Lookup(row, QStringLiteral("COL"), value);
    EXPECT_EQ(value, QString());
    EXPECT_FALSE(source.Lookup(row, QStringLiteral("NOM"), value));
}

class EngineTest : public ::testing::Test {
protected:
    QString Print(const char* bandContent)
    {
        engine.LoadTemplate(QByteArray(R"(<report><page><band type="master" height="10">)") + bandContent
            + "</band></page></report>");
        engine.SetDataSource(&source);
        engine.SetClock(&clock);
        const report::Document document = engine.Prepare();
        QString text;
        for (const report::Page& page : document.pages)
            for (const report::Primitive& item : page.items)
                text += item.plainText() + u'|';
        return text;
    }

    report::ReportEngine engine;
    MemoryDataSource source;
    ManualClock clock{45000.5};
};

// A variable named like a record value wins; set to empty it no longer
// exists and the record's value shows.
TEST_F(EngineTest, VariablesWinOverRecordsUntilEmptied)
{
    source.roots = {Node({{"NOM", "record"}})};
    engine.SetVariable(QStringLiteral("nom"), QStringLiteral("variable"));
    EXPECT_EQ(Print(R"(<text width="50" height="5">[Nom]</text>)"), QStringLiteral("variable|"));
    engine.SetVariable(QStringLiteral("NOM"), QString());
    EXPECT_EQ(Print(R"(<text width="50" height="5">[Nom]</text>)"), QStringLiteral("record|"));
}

TEST_F(EngineTest, AFieldThatReadsItselfIsEmptyNotEndless)
{
    source.roots = {Node({})};
    engine.LoadTemplate(QByteArrayLiteral(R"(<report><field name="A" value="[B] &amp; &quot;x&quot;"/>
        <field name="B" value="[A]"/><page><band type="master" height="10">
        <text width="50" height="5">[A]</text></band></page></report>)"));
    engine.SetDataSource(&source);
    const report::Document document = engine.Prepare();
    ASSERT_EQ(document.pages.size(), 1);
    EXPECT_EQ(document.pages.first().items.first().plainText(), QStringLiteral("x"));
}

TEST_F(EngineTest, ARefusedTemplateKeepsThePreviousOne)
{
    engine.LoadTemplate(QByteArrayLiteral(R"(<report title="Bon"><page/></report>)"));
    EXPECT_THROW(engine.LoadTemplate(QByteArrayLiteral("<report><page><oops/></page></report>")),
        report::ETemplateError);
    EXPECT_EQ(engine.Template().title, QStringLiteral("Bon"));
}

TEST_F(EngineTest, DateAndTimeComeFromTheClock)
{
    source.roots = {Node({})};
    EXPECT_EQ(
        Print(R"(<text width="50" height="5">[DATE] [time]</text>)"), QStringLiteral("15/03/2023 12:00|"));
}

}  // namespace

namespace {

// A batch without records has no page, so the caller can say there is
// nothing to print; an engine without a template prepares nothing either.
TEST(ReportEngine, NothingToPrintGivesNoPage)
{
    report::ReportEngine engine;
    EXPECT_TRUE(engine.PrepareBatch().pages.isEmpty());
    engine.LoadTemplate(QByteArrayLiteral(
        R"(<report><page><band type="pageheader" height="5"><text width="9">x</text></band></page></report>)"));
    MemoryDataSource empty;
    engine.SetDataSource(&empty);
    EXPECT_TRUE(engine.PrepareBatch().pages.isEmpty());
    EXPECT_EQ(engine.Prepare().pages.size(), 1);
}

}  // namespace

namespace {

// Fields F1 .. Fn, each reading the next one twice with `op`; Fn is `last`.
QByteArray FieldChain(int n, const QString& op, const QString& last)
{
    QString xml = QStringLiteral(R"(<report title="Chaîne">)");
    for (int i = 1; i < n; ++i)
        xml += QStringLiteral(R"(<field name="F%1" value="[F%2] %3 [F%2]"/>)").arg(i).arg(i + 1).arg(op);
    xml += QStringLiteral(R"(<field name="F%1" value="%2"/>)").arg(n).arg(last);
    xml += QStringLiteral(R"(<page><band type="master" height="10"><text width="190" height="5">[F1]</text>)"
                          R"(</band></page></report>)");
    return xml.toUtf8();
}

report::Document PrepareWith(const QByteArray& xml, const MemoryDataSource& source)
{
    report::ReportEngine engine;
    engine.LoadTemplate(xml);
    engine.SetDataSource(&source);
    return engine.Prepare();
}

// Each field is evaluated once where the layout stands: a chain of 40
// fields that each read the next twice takes 40 evaluations, not 2^40 (the
// budget of one evaluation would stop it long before).
TEST(ComputedFields, AreEvaluatedOnceAndReused)
{
    MemoryDataSource source;
    source.roots = {Node({})};
    const report::Document document
        = PrepareWith(FieldChain(40, QStringLiteral("+"), QStringLiteral("1")), source);
    ASSERT_EQ(document.pages.size(), 1);
    EXPECT_EQ(document.pages.first().items.first().plainText(), QString::number(qint64(1) << 39));
}

// A reused value belongs to its record, line and page.
TEST(ComputedFields, AreEvaluatedAgainForEachRecordAndPage)
{
    MemoryDataSource source;
    source.roots = {Node({{"NOM", "Dupont"}}), Node({{"NOM", "Martin"}}), Node({{"NOM", "Zed"}})};
    const report::Document document = PrepareWith(QByteArrayLiteral(R"(<report>
        <field name="Ligne" value="[NOM] &amp; &quot; &quot; &amp; [Line#] &amp; &quot;/&quot; &amp; [Page#]"/>
        <page><band type="master" height="100"><text width="190" height="5">[Ligne] [Ligne]</text></band>
        </page></report>)"),
        source);
    QStringList texts;
    for (const report::Page& page : document.pages)
        for (const report::Primitive& item : page.items)
            texts.append(item.plainText());
    EXPECT_EQ(texts,
        QStringList({QStringLiteral("Dupont 1/1 Dupont 1/1"), QStringLiteral("Martin 2/1 Martin 2/1"),
            QStringLiteral("Zed 3/2 Zed 3/2")}));
}

struct ComplexTemplate {
    const char* what;
    int fields;
    const char* op;
    const char* last;
};

// CTest lists a case by its name rather than by its bytes.
void PrintTo(const ComplexTemplate& c, std::ostream* os)
{
    *os << c.what;
}

class TooComplexTemplates : public ::testing::TestWithParam<ComplexTemplate> { };

// Fields that build a text doubling at each step, or that read each other
// in a circle: the print stops at once with the message that names the
// template, and nothing is printed.
TEST_P(TooComplexTemplates, StopThePrintWithTheMessage)
{
    MemoryDataSource source;
    source.roots = {Node({})};
    const ComplexTemplate& c = GetParam();
    try {
        PrepareWith(FieldChain(c.fields, QString::fromUtf8(c.op), QString::fromUtf8(c.last)), source);
        FAIL() << "printed: " << c.what;
    } catch (const report::EReportError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Le modèle Chaîne est trop complexe pour être imprimé."));
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, TooComplexTemplates,
    ::testing::Values(ComplexTemplate{"a text doubled 40 times", 40, "&amp;", "&quot;ab&quot;"},
        ComplexTemplate{"a circle of fields read twice", 30, "&amp;", "[F1]"},
        ComplexTemplate{"a circle of sums", 30, "+", "[F1] + 1"}),
    [](const ::testing::TestParamInfo<ComplexTemplate>& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// The name in the message is the one the caller gives the template.
TEST(ComputedFields, TheMessageNamesTheTemplateAsTheCallerCallsIt)
{
    MemoryDataSource source;
    source.roots = {Node({})};
    report::ReportEngine engine;
    engine.LoadTemplate(FieldChain(30, QStringLiteral("&amp;"), QStringLiteral("[F1]")));
    engine.SetDataSource(&source);
    engine.SetTemplateName(QStringLiteral("Bulletin 1er degré"));
    try {
        engine.PrepareBatch();
        FAIL() << "printed";
    } catch (const report::EReportError& e) {
        EXPECT_EQ(
            e.message(), QStringLiteral("Le modèle Bulletin 1er degré est trop complexe pour être imprimé."));
    }
}

// ---------------------------------------------------------------- bands across pages

QString Words(int from, int to)
{
    QStringList words;
    for (int i = from; i <= to; ++i)
        words.append(QStringLiteral("mot%1").arg(i));
    return words.join(u' ');
}

struct PrintedPage {
    QStringList texts;
    QList<QRectF> boxes;  // every rectangle and text box
};

QList<PrintedPage> Pages(const report::Document& document)
{
    QList<PrintedPage> pages;
    for (const report::Page& page : document.pages) {
        PrintedPage printed;
        for (const report::Primitive& item : page.items) {
            if (item.kind == report::Primitive::Kind::Text)
                printed.texts.append(item.plainText());
            if (item.kind != report::Primitive::Kind::Line)
                printed.boxes.append(item.rect);
        }
        pages.append(printed);
    }
    return pages;
}

// A remark longer than a page continues on the following pages, between
// two lines, inside the page's header and footer; nothing is lost and
// nothing runs into the footer. A kept-together record that no page could
// hold splits all the same, from the top of a new page.
TEST(BandsAcrossPages, ALongStretchedTextContinuesOnTheNextPages)
{
    for (const char* keep : {"false", "true"}) {
        MemoryDataSource source;
        const QString remark = Words(1, 1500);
        source.roots = {
            Node({{"REM", "court"}}), Node({{"REM", remark.toUtf8().constData()}}), Node({{"REM", "fin"}})};
        const report::Document document = PrepareWith(QStringLiteral(R"(<report><page>
            <band type="pageheader" height="10"><text width="100" height="5">En-tête</text></band>
            <band type="master" height="10" stretch="true" keeptogether="%1">
              <text width="100" height="10" stretch="true" frame="all" padding="1">[REM]</text>
              <checkbox x="150" width="4" height="4" checked="1"/>
            </band>
            <band type="pagefooter" height="10"><text width="100" height="5">Page [Page#]</text></band>
            </page></report>)")
                                                          .arg(QString::fromLatin1(keep))
                                                          .toUtf8(),
            source);
        const QList<PrintedPage> pages = Pages(document);
        ASSERT_GE(pages.size(), 3) << keep;
        QStringList remarkParts;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            const PrintedPage& page = pages.at(p);
            ASSERT_GE(page.texts.size(), 2);
            EXPECT_EQ(page.texts.first(), QStringLiteral("En-tête"));
            EXPECT_EQ(page.texts.last(), QStringLiteral("Page %1").arg(p + 1));
            for (qsizetype t = 1; t + 1 < page.texts.size(); ++t)
                remarkParts.append(page.texts.at(t));
            for (qsizetype b = 1; b + 1 < page.boxes.size(); ++b)
                EXPECT_LE(page.boxes.at(b).bottom(), 297.0 - 10 - 10 + 0.01) << "page " << p + 1;
        }
        EXPECT_EQ(remarkParts.join(u' '), QStringLiteral("court ") + remark + QStringLiteral(" fin")) << keep;
        // The long remark starts on a page of its own: "court" stays alone.
        EXPECT_EQ(pages.first().texts,
            QStringList({QStringLiteral("En-tête"), QStringLiteral("court"), QStringLiteral("Page 1")}));
    }
}

// A fixed band taller than a page is not cut either: what lies below the
// page's end prints on the next page.
TEST(BandsAcrossPages, AFixedBandTallerThanAPageContinues)
{
    MemoryDataSource source;
    source.roots = {Node({})};
    const report::Document document = PrepareWith(QByteArrayLiteral(R"(<report><page>
        <band type="master" height="400">
          <text width="100" height="5">haut</text>
          <rect y="250" width="100" height="100"/>
          <line x1="120" y1="0" x2="120" y2="400"/>
          <text y="390" width="100" height="5">bas</text>
        </band></page></report>)"),
        source);
    ASSERT_EQ(document.pages.size(), 2);
    const QList<PrintedPage> pages = Pages(document);
    EXPECT_EQ(pages.at(0).texts, QStringList{QStringLiteral("haut")});
    EXPECT_EQ(pages.at(1).texts, QStringList{QStringLiteral("bas")});
    // The frame ends at the first page's end and goes on at the top of the
    // second; the line likewise.
    const QList<report::Primitive>& first = document.pages.at(0).items;
    const QList<report::Primitive>& second = document.pages.at(1).items;
    EXPECT_EQ(first.at(1).rect, QRectF(10, 260, 100, 27));
    EXPECT_EQ(second.at(0).rect, QRectF(10, 10, 100, 73));
    EXPECT_EQ(first.at(2).rect, QRectF(QPointF(130, 10), QPointF(130, 287)));
    EXPECT_EQ(second.at(1).rect, QRectF(QPointF(130, 10), QPointF(130, 133)));
    EXPECT_EQ(second.at(2).rect.top(), 10 + 390 - 277);
}

}  // namespace

// Groups that each start a new page and are kept together, one of them
// longer than a page: every page is headed and footed by the group printed
// on it, and each group is laid out once, not tried on the page before.
TEST(BandsAcrossPages, AGroupOnANewPageHeadsAndFootsItsOwnPagesAndIsLaidOutOnce)
{
    MemoryDataSource source;
    source.SetTreeFallback(true);
    QList<DataNode> longGroup;
    for (int i = 0; i < 14; ++i)
        longGroup.append(Node({{"NOM", "B"}}));
    source.roots = {Node({{"GROUPE", "A"}}, {Node({{"NOM", "A1"}}), Node({{"NOM", "A2"}})}),
        Node({{"GROUPE", "B"}}, longGroup), Node({{"GROUPE", "C"}}, {Node({{"NOM", "C1"}})})};
    report::ReportEngine engine;
    engine.LoadTemplate(R"(<report><page>
        <band type="pageheader" height="10"><text width="100" height="5">Haut [GROUPE]</text></band>
        <band type="master" height="2" newpage="true" keeptogether="true"/>
        <band type="detail" height="40"><picture name="P" width="10" height="10"/></band>
        <band type="pagefooter" height="10"><text width="100" height="5">Bas [GROUPE]</text></band>
        </page></report>)");
    int asked = 0;
    engine.SetPictureProvider([&asked](const QString&, const report::ValueOf&) {
        ++asked;
        return QImage();
    });
    engine.SetDataSource(&source);
    const QList<PrintedPage> pages = Pages(engine.Prepare());
    QStringList heads;
    QStringList foots;
    for (const PrintedPage& page : pages) {
        heads.append(page.texts.value(0));
        foots.append(page.texts.value(page.texts.size() - 1));
    }
    // Six rows of 40 mm a page: group B takes three pages.
    EXPECT_EQ(heads, (QStringList{u"Haut A"_s, u"Haut B"_s, u"Haut B"_s, u"Haut B"_s, u"Haut C"_s}));
    EXPECT_EQ(foots, (QStringList{u"Bas A"_s, u"Bas B"_s, u"Bas B"_s, u"Bas B"_s, u"Bas C"_s}));
    // Once per record, and again for the first of each page that group B
    // turns (rendered anew on its new page).
    EXPECT_EQ(asked, 2 + 14 + 1 + 2);
}

}  // namespace ReportLayoutTestFile
