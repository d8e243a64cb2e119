#include "core/SelectRows.h"
#include "TestDatabase.h"
#include "core/DataModule.h"
#include "core/Exceptions.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace SelectRowsTestFile {

namespace {

class SelectRowsTest : public BackendTest {
protected:
    bool sqlite() const { return GetParam() == DatabaseBackend::SQLite; }

    // Every row the driver's own query answers, its values as it makes them.
    std::vector<QVariantList> driverRows(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery query(dataModule().Database());
        query.setForwardOnly(true);
        EXPECT_TRUE(query.prepare(sql));
        for (const QVariant& value : values)
            query.addBindValue(value);
        EXPECT_TRUE(query.exec()) << SqlErrorText(query.lastError()).toStdString();
        std::vector<QVariantList> rows;
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i)
                row.append(query.value(i));
            rows.push_back(row);
        }
        return rows;
    }
};

void expectSameValues(const QVariantList& read, const QVariantList& driver, std::size_t row)
{
    ASSERT_EQ(read.size(), driver.size()) << "row " << row;
    for (qsizetype i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << row << ", column " << i);
        EXPECT_EQ(read.at(i).typeId(), driver.at(i).typeId());
        EXPECT_EQ(read.at(i).isNull(), driver.at(i).isNull());
        EXPECT_EQ(read.at(i), driver.at(i));
    }
}

// Each row holds what the driver's own reading holds, kind by kind, under
// the names the driver gives the columns; a snapshot keeps its row.
TEST_P(SelectRowsTest, RowsHoldWhatTheDriverReadsAndSnapshotsKeepTheirRow)
{
    // SQLite keeps each value's own kind in a column declared without one.
    exec(sqlite()
            ? QStringLiteral("CREATE TABLE T (K INTEGER PRIMARY KEY, V, \"Nom\"\"x\" VARCHAR(10))")
            : QStringLiteral("CREATE TABLE T (K INTEGER PRIMARY KEY, V TEXT, \"Nom\"\"x\" VARCHAR(10))"));
    const QVariantList kinds = sqlite()
        ? QVariantList{QVariant(), QStringLiteral(""), QStringLiteral("Liège ✓ 𝄞"), QStringLiteral("0042"),
            QVariant(-7), QVariant(LLONG_MIN), QVariant(2.5), QVariant(1e300), QByteArray("\x00\xff", 2),
            QByteArray("", 0)}
        : QVariantList{QVariant(), QStringLiteral(""), QStringLiteral("Liège ✓ 𝄞")};
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        QSqlQuery insert(dataModule().Database());
        ASSERT_TRUE(insert.prepare(QStringLiteral("INSERT INTO T (K, V, \"Nom\"\"x\") VALUES (?, ?, ?)")));
        insert.addBindValue(int(i));
        insert.addBindValue(kinds.at(i));
        insert.addBindValue(i % 2 ? QVariant(QStringLiteral("é")) : QVariant());
        ASSERT_TRUE(insert.exec()) << SqlErrorText(insert.lastError()).toStdString();
    }
    const QString sql
        = QStringLiteral("SELECT T.*, K * 2 AS \"Double\", 0.5 AS H FROM T WHERE K >= ? ORDER BY K");
    const std::vector<QVariantList> expected = driverRows(sql, {0});
    ASSERT_EQ(expected.size(), std::size_t(kinds.size()));

    // The names the reader of the driver's query knows the columns by.
    QStringList columns;
    {
        QSqlQuery query(dataModule().Database());
        ASSERT_TRUE(query.exec(QStringLiteral("SELECT T.*, K * 2 AS \"Double\", 0.5 AS H FROM T")));
        columns = *TRowReader(query).Columns();
    }
    ASSERT_EQ(columns.size(), 5);
    TSelectRows rows(dataModule(), sql, {0});
    const TRowReader& row = rows.Row();
    EXPECT_EQ(*row.Columns(), columns);
    std::vector<TRowSnapshot> snapshots;
    while (rows.Next()) {
        ASSERT_LT(snapshots.size(), expected.size());
        expectSameValues(row.Values(), expected[snapshots.size()], snapshots.size());
        EXPECT_EQ(row.Int(QStringLiteral("double")), 2 * int(snapshots.size()));
        EXPECT_EQ(row.StrAt(2).isNull(), snapshots.size() % 2 == 0);
        snapshots.push_back(row.Snapshot());
    }
    EXPECT_FALSE(rows.Next());
    ASSERT_EQ(snapshots.size(), expected.size());
    for (std::size_t i = 0; i < snapshots.size(); ++i)
        expectSameValues(snapshots[i].Values, expected[i], i);
}

// A value the driver converts before binding (a date) is bound by the
// driver, with the same rows; no row is a row too.
TEST_P(SelectRowsTest, ValuesTheDriverConvertsAndEmptyResults)
{
    exec(QStringLiteral("CREATE TABLE T (K INTEGER PRIMARY KEY, D VARCHAR(30))"));
    exec(QStringLiteral("INSERT INTO T (K, D) VALUES (1, '2001-02-03'), (2, '2001-02-04')"));
    const struct {
        QVariantList values;
        int rows;
    } cases[] = {
        {{QVariant(QDate(2001, 2, 3)), 0}, 1},
        {{QVariant(QStringLiteral("2001-02-03")), 0}, 1},
        {{QVariant(QStringLiteral("2001-02-04")), 5}, 0},
        {{QVariant(), 0}, 0},
    };
    for (const auto& c : cases) {
        const QString sql = QStringLiteral("SELECT K, D FROM T WHERE D = ? AND K > ?");
        const std::vector<QVariantList> expected = driverRows(sql, c.values);
        ASSERT_EQ(expected.size(), std::size_t(c.rows));
        TSelectRows rows(dataModule(), sql, c.values);
        std::size_t read = 0;
        while (rows.Next())
            expectSameValues(rows.Row().Values(), expected[read++], read);
        EXPECT_EQ(read, expected.size());
    }
}

// A row that fails to come is an error, not the end of the rows; a
// statement that does not prepare raises as Run does.
TEST_P(SelectRowsTest, AFailedStepRaisesRatherThanEndingTheRows)
{
    exec(QStringLiteral("CREATE TABLE T (K INTEGER PRIMARY KEY, V BIGINT)"));
    exec(QStringLiteral("INSERT INTO T (K, V) VALUES (1, -5), (2, -9223372036854775807 - 1)"));
    int read = 0;
    EXPECT_THROW(
        {
            TSelectRows rows(dataModule(), QStringLiteral("SELECT abs(V) FROM T ORDER BY K"));
            while (rows.Next()) {
                EXPECT_EQ(rows.Row().IntAt(0), 5);
                ++read;
            }
        },
        EDatabaseError);
    // SQLite steps row by row; PostgreSQL answers every row at once.
    EXPECT_EQ(read, sqlite() ? 1 : 0);
    EXPECT_THROW(TSelectRows(dataModule(), QStringLiteral("SELECT ABSENT FROM T")), EDatabaseError);
}

// Short texts that come back row after row, others that share their place
// in the reader's memory of them, and texts at the length it stops
// remembering: each row holds its own text.
TEST_P(SelectRowsTest, RepeatedAndDistinctTextsEachReadAsStored)
{
    exec(QStringLiteral("CREATE TABLE T (K INTEGER PRIMARY KEY, V VARCHAR(40))"));
    QStringList texts;
    for (int i = 0; i < 700; ++i)
        texts.append(QString::number(i % 41) + (i % 3 ? QStringLiteral(",5") : QString()));
    texts << QStringLiteral("123456789012345") << QStringLiteral("1234567890123456") << QStringLiteral("é")
          << QStringLiteral("ééééééé") << QStringLiteral("éééééééé") << QStringLiteral("12,5");
    dataModule().BeginTransaction();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        QSqlQuery insert(dataModule().Database());
        ASSERT_TRUE(insert.prepare(QStringLiteral("INSERT INTO T (K, V) VALUES (?, ?)")));
        insert.addBindValue(int(i));
        insert.addBindValue(texts.at(i));
        ASSERT_TRUE(insert.exec()) << SqlErrorText(insert.lastError()).toStdString();
    }
    dataModule().Commit();
    TSelectRows rows(dataModule(), QStringLiteral("SELECT V FROM T ORDER BY K"));
    qsizetype read = 0;
    while (rows.Next()) {
        ASSERT_LT(read, texts.size());
        EXPECT_EQ(rows.Row().StrAt(0), texts.at(read)) << "row " << read;
        ++read;
    }
    EXPECT_EQ(read, texts.size());
}

ORVO_INSTANTIATE_BACKENDS(SelectRowsTest);

}  // namespace

}  // namespace SelectRowsTestFile
