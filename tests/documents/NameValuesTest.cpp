#include "documents/NameValues.h"

#include "documents/Rapport.h"

#include "ReportTestSupport.h"

#include <gtest/gtest.h>

namespace NameValuesTestFile {

using namespace Qt::StringLiterals;

namespace {

// Two rows' values in one list, the second's from position 3.
const QStringList SharedValues{u"Dupont"_s, u"1A"_s, u"x=y"_s, u"Martin"_s, QString(), u"2B"_s};
const QStringList Names{u"Nom"_s, u"Classe"_s, u"Note"_s};

// The same rows as lines.
TNameValues AsLines(qsizetype from)
{
    QStringList lines;
    for (qsizetype i = 0; i < Names.size(); ++i)
        lines << Names.at(i) + u'=' + SharedValues.at(from + i);
    return TNameValues(lines);
}

}  // namespace

// A list made of names and values apart reads as the lines they make.
TEST(NameValues, NamesAndValuesApartReadAsTheirLines)
{
    for (const qsizetype from : {0, 3}) {
        SCOPED_TRACE(from);
        const TNameValues apart(Names, SharedValues, from);
        const TNameValues lines = AsLines(from);
        ASSERT_EQ(apart.Count(), lines.Count());
        for (qsizetype i = -1; i <= apart.Count(); ++i) {
            EXPECT_EQ(apart.NameAt(i), lines.NameAt(i)) << i;
            EXPECT_EQ(apart.ValueAt(i), lines.ValueAt(i)) << i;
            EXPECT_EQ(apart.ValueAt(i).isNull(), lines.ValueAt(i).isNull()) << i;
        }
        for (const QString& name : {u"NOM"_s, u"classe"_s, u"Note"_s, u"Absent"_s, u"No"_s}) {
            EXPECT_EQ(apart.Value(name), lines.Value(name)) << name.toStdString();
            EXPECT_EQ(apart.Contains(name), lines.Contains(name)) << name.toStdString();
        }
        EXPECT_EQ(apart.Lines(), lines.Lines());
    }
}

TEST(NameValues, ChangingAListMadeApartKeepsItsOtherLines)
{
    TNameValues values(Names, SharedValues, 3);
    TNameValues copy = values;
    values.SetValue(u"CLASSE"_s, u"3C"_s);
    values.Add(u"Age"_s, u"12"_s);
    values.SetValue(u"Note"_s, QString());
    // A replaced line takes the name as the change spells it.
    EXPECT_EQ(values.Lines(), QStringList({u"Nom=Martin"_s, u"CLASSE=3C"_s, u"Age=12"_s}));
    EXPECT_EQ(values.Value(u"age"_s), u"12"_s);
    // The copy and the shared values are left as they were.
    EXPECT_EQ(copy.Lines(), QStringList({u"Nom=Martin"_s, u"Classe="_s, u"Note=2B"_s}));
    EXPECT_EQ(SharedValues.at(4), QString());
    copy.Clear();
    EXPECT_EQ(copy.Count(), 0);
    EXPECT_EQ(copy.Value(u"Nom"_s), QString());
}

// A report prints rows made apart as it prints their lines.
TEST(NameValues, AReportPrintsRowsMadeApartAsTheirLines)
{
    const QByteArray layout = R"(<report><page><band type="master" height="5">
        <text width="150" height="5">[NOM]|[CLASSE]|[NOTE]</text></band></page></report>)";
    const auto print = [&layout](bool apart) {
        TReportTree tree;
        for (const qsizetype from : {0, 3})
            tree.AddRoot().Values = apart ? TNameValues(Names, SharedValues, from) : AsLines(from);
        TRapport rapport(u"Liste"_s, std::move(tree), layout);
        return Texts(rapport.Prepare());
    };
    EXPECT_EQ(print(true), QStringList({u"Dupont|1A|x=y"_s, u"Martin||2B"_s}));
    EXPECT_EQ(print(true), print(false));
}

}  // namespace NameValuesTestFile
