#include "core/RowValues.h"
#include "TestDatabase.h"
#include "core/DateTime.h"
#include "core/Exceptions.h"
#include "core/QueryInternal.h"

#include <climits>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace RowValuesTestFile {

namespace {

struct StoredRow {
    int id;
    QVariant txt;
    int n;
    TDateTime d;  // 0 is stored as NULL
};

// The extremes of an INTEGER column, a NULL text and a NULL date.
const std::vector<StoredRow> Rows = {
    {1, QStringLiteral("un"), INT_MAX, EncodeDate(2024, 9, 2)},
    {2, QVariant(QMetaType::fromType<QString>()), INT_MIN, 0},
    {3, QStringLiteral("trois"), -7, EncodeDate(1999, 12, 31)},
};

class RowValuesTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("CREATE TABLE T_VAL (VAL_ID INTEGER NOT NULL PRIMARY KEY, TXT VARCHAR(20), "
                            "N INTEGER NOT NULL, D TIMESTAMP)"));
        for (const StoredRow& row : Rows) {
            TQueryInternal(dataModule())
                .Run(QStringLiteral("INSERT INTO T_VAL (VAL_ID, TXT, N, D) VALUES (?, ?, ?, ?)"),
                    {row.id, row.txt, row.n, row.d ? DateTimeToSql(row.d) : QVariant()});
        }
    }

    // Every row of the table read once, in order, as the collections read
    // the detail rows of several masters.
    std::vector<TRowSnapshot> readAll(const std::function<void(const TRowReader&, const StoredRow&)>& check)
    {
        TQueryInternal query(dataModule());
        query.setForwardOnly(true);
        query.Run(QStringLiteral("SELECT * FROM T_VAL ORDER BY VAL_ID"));
        TRowReader row(query);
        std::vector<TRowSnapshot> snapshots;
        while (query.next()) {
            const std::size_t at = snapshots.size();
            EXPECT_LT(at, Rows.size());
            if (at >= Rows.size())
                break;
            check(row, Rows[at]);
            snapshots.push_back(row.Snapshot());
        }
        EXPECT_EQ(snapshots.size(), Rows.size());
        return snapshots;
    }
};

void expectRow(const TRowReader& row, const StoredRow& stored)
{
    SCOPED_TRACE(stored.id);
    EXPECT_EQ(row.Int(QStringLiteral("VAL_ID")), stored.id);
    EXPECT_EQ(row.Int(QStringLiteral("N")), stored.n);
    EXPECT_EQ(row.Str(QStringLiteral("TXT")), stored.txt.toString());
    EXPECT_EQ(row.IsNull(QStringLiteral("TXT")), stored.txt.isNull());
    EXPECT_EQ(row.Date(QStringLiteral("D")), stored.d);
    EXPECT_EQ(row.IsNull(QStringLiteral("D")), stored.d == 0);
    // By position, as the loops over many rows read: the same values.
    EXPECT_EQ(row.IntAt(row.Position(QStringLiteral("n"))), stored.n);
    EXPECT_EQ(row.StrAt(row.Position(QStringLiteral("txt"))), stored.txt.toString());
    EXPECT_EQ(row.StrAt(row.Position(QStringLiteral("txt"))).isNull(), stored.txt.isNull());
    EXPECT_EQ(row.FloatAt(row.Position(QStringLiteral("N"))), double(stored.n));
    EXPECT_EQ(row.At(row.Position(QStringLiteral("VAL_ID"))).toInt(), stored.id);
    // The whole row at once: one value per column, each as read by position.
    const QVariantList& values = row.Values();
    ASSERT_EQ(values.size(), row.Columns()->size());
    EXPECT_EQ(IntOf(values.at(row.Position(QStringLiteral("VAL_ID")))), stored.id);
    EXPECT_EQ(IntOf(values.at(row.Position(QStringLiteral("N")))), stored.n);
    EXPECT_EQ(StrOf(values.at(row.Position(QStringLiteral("TXT")))), stored.txt.toString());
    EXPECT_EQ(values.at(row.Position(QStringLiteral("D"))).isNull(), stored.d == 0);
    // A NULL read as a number is 0, whatever the column's type.
    if (stored.txt.isNull())
        EXPECT_EQ(row.IntAt(row.Position(QStringLiteral("TXT"))), 0);
    if (stored.d == 0)
        EXPECT_EQ(row.IntAt(row.Position(QStringLiteral("D"))), 0);
}

TEST_P(RowValuesTest, ReadsEachRowsColumnsByNameWhateverTheirCase)
{
    readAll([](const TRowReader& row, const StoredRow& stored) {
        expectRow(row, stored);
        // Asked again, in another order and case, the same values.
        EXPECT_EQ(row.Int(QStringLiteral("n")), stored.n);
        EXPECT_EQ(row.Str(QStringLiteral("txt")), stored.txt.toString());
        EXPECT_EQ(row.Int(QStringLiteral("val_id")), stored.id);
        EXPECT_TRUE(row.Has(QStringLiteral("d")));
        EXPECT_FALSE(row.Has(QStringLiteral("ABSENT")));
    });
}

TEST_P(RowValuesTest, AnAbsentColumnIsAnError)
{
    readAll([](const TRowReader& row, const StoredRow&) {
        EXPECT_THROW(row.Int(QStringLiteral("ABSENT")), EDatabaseError);
        EXPECT_THROW(row.Str(QStringLiteral("ABSENT")), EDatabaseError);
        EXPECT_THROW(row.Position(QStringLiteral("ABSENT")), EDatabaseError);
    });
}

TEST_P(RowValuesTest, EachRowsSnapshotKeepsItsOwnValuesOnceTheNextRowsAreRead)
{
    const std::vector<TRowSnapshot> snapshots = readAll([](const TRowReader&, const StoredRow&) {});
    ASSERT_EQ(snapshots.size(), Rows.size());
    for (std::size_t i = 0; i < Rows.size(); ++i) {
        const TRowSnapshot& snapshot = snapshots[i];
        expectRow(TRowReader(snapshot), Rows[i]);
        // A date is kept as the text the program binds, on both backends,
        // so that the check of a later UPDATE compares it exactly.
        const int d = snapshot.IndexOf(QStringLiteral("D"));
        ASSERT_GE(d, 0);
        if (Rows[i].d)
            EXPECT_EQ(snapshot.Values.at(d), DateTimeToSql(Rows[i].d)) << "row " << Rows[i].id;
        else
            EXPECT_TRUE(snapshot.Values.at(d).isNull()) << "row " << Rows[i].id;
        // The rows of one statement share its column names.
        EXPECT_EQ(snapshot.Columns, snapshots.front().Columns);
    }
}

ORVO_INSTANTIATE_BACKENDS(RowValuesTest);

// A column set again under any case replaces its value in place, as Qt's
// case-insensitive comparison decides; names that only look alike stay two
// columns.
TEST(RowWriterTest, AColumnSetAgainUnderAnyCaseReplacesItsValue)
{
    struct Case {
        QString first;
        QString second;
        bool same;
    };
    const Case cases[] = {
        {QStringLiteral("NOM"), QStringLiteral("NOM"), true},
        {QStringLiteral("NOM"), QStringLiteral("nom"), true},
        {QStringLiteral("Code_Langue_2"), QStringLiteral("CODE_LANGUE_2"), true},
        {QStringLiteral("CODE_LANGUE_2"), QStringLiteral("CODE_LANGUE_3"), false},
        {QStringLiteral("ETUDE_ID"), QStringLiteral("ELEVE_ID"), false},
        {QStringLiteral("A@"), QStringLiteral("a`"), false},
        {QStringLiteral("ÉCOLE"), QStringLiteral("école"), true},
        {QStringLiteral("ECOLE"), QStringLiteral("ÉCOLE"), false},
        {QStringLiteral("\u212A"), QStringLiteral("k"), true},
        {QStringLiteral("NOMS"), QStringLiteral("nom\u017F"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first.toStdString() + " / " + c.second.toStdString());
        ASSERT_EQ(c.first.compare(c.second, Qt::CaseInsensitive) == 0, c.same);
        TRowWriter row;
        row.Set(c.first, 1);
        row.Set(c.second, 2);
        ASSERT_EQ(row.Columns().size(), c.same ? 1 : 2);
        EXPECT_EQ(row.Columns().first().first, c.first);
        EXPECT_EQ(row.Columns().first().second.toInt(), c.same ? 2 : 1);
        // Values held by the caller, copied rather than taken, land alike.
        const QVariant one(1);
        const QVariant two(2);
        TRowWriter copied;
        copied.Set(c.first, one);
        copied.Set(c.second, two);
        EXPECT_EQ(copied.Columns(), row.Columns());
        // Found again by its name in another case.
        EXPECT_TRUE(row.Has(c.second.toLower()));
        EXPECT_EQ(row.ValueOf(c.second.toLower()).toInt(), 2);
        EXPECT_FALSE(row.Has(c.second + u'X'));
    }
}

// A kept row's column is found by a name in any case.
TEST(RowSnapshotTest, AColumnIsFoundByItsNameInAnyCase)
{
    const TRowSnapshot snapshot{
        std::make_shared<const QStringList>(QStringList{QStringLiteral("NOM"), QStringLiteral("ÉCOLE")}),
        {QStringLiteral("Dupont"), QStringLiteral("Athénée")}};
    EXPECT_EQ(snapshot.IndexOf(QStringLiteral("NOM")), 0);
    EXPECT_EQ(snapshot.IndexOf(QStringLiteral("nom")), 0);
    EXPECT_EQ(snapshot.IndexOf(QStringLiteral("école")), 1);
    EXPECT_EQ(snapshot.IndexOf(QStringLiteral("ÉCOLE")), 1);
    EXPECT_EQ(snapshot.IndexOf(QStringLiteral("ECOLE")), -1);
    EXPECT_EQ(TRowSnapshot{}.IndexOf(QStringLiteral("NOM")), -1);
}

}  // namespace

}  // namespace RowValuesTestFile
