#include "core/Clock.h"
#include "report/ReportEngine.h"
#include "report/TemplateParser.h"

#include <gtest/gtest.h>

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
