// Rows inserted together: chunked below the bound-value limit, every row
// stored once with its values, the rows as stored handed back.
#include "core/MultiRowInsert.h"
#include "StatementCounter.h"
#include "TestDatabase.h"
#include "core/DataModule.h"
#include "core/Exceptions.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace MultiRowInsertTestFile {

using namespace Qt::StringLiterals;

namespace {

// Each test gets a T_ROW table of four columns on the backend under test.
class MultiRowInsertTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(u"CREATE TABLE T_ROW (ROW_ID INTEGER NOT NULL PRIMARY KEY, NOM VARCHAR(20), "
             "RANG INTEGER, NOTE VARCHAR(20))"_s);
    }

    // Columns are set in the order ROW_ID, NOM, RANG, NOTE, the shape that every row passed to
    // InsertRows here shares.
    static TRowWriter row(int id, const QVariant& nom, const QVariant& rang, const QVariant& note)
    {
        TRowWriter written;
        written.Set(u"ROW_ID"_s, id);
        written.Set(u"NOM"_s, nom);
        written.Set(u"RANG"_s, rang);
        written.Set(u"NOTE"_s, note);
        return written;
    }

    // ROW_ID, NOM, RANG and NOTE of every stored row, by id.
    QStringList stored()
    {
        QSqlQuery query(dataModule().Database());
        EXPECT_TRUE(query.exec(u"SELECT ROW_ID, NOM, RANG, NOTE FROM T_ROW ORDER BY ROW_ID"_s));
        QStringList rows;
        while (query.next()) {
            // A null RANG or NOTE shows as "-", while a null NOM shows as empty text, so a row
            // with no NOM reads "1  - x", with two spaces.
            rows.append(u"%1 %2 %3 %4"_s.arg(query.value(0).toString(), query.value(1).toString(),
                query.value(2).isNull() ? u"-"_s : query.value(2).toString(),
                query.value(3).isNull() ? u"-"_s : query.value(3).toString()));
        }
        return rows;
    }
};

TEST_P(MultiRowInsertTest, ManyRowsGoInAsFewStatementsAsTheLimitAllows)
{
    // Two full statements and one row more.
    const int perStatement = RowsPerInsert(4);
    ASSERT_LE(perStatement * 4, MaxBoundValues);
    ASSERT_GT((perStatement + 1) * 4, MaxBoundValues);
    // total = 2 * perStatement + 1 rows need two full statements and a third statement holding one
    // row.
    const int total = 2 * perStatement + 1;
    QList<TRowWriter> rows;
    QStringList expected;
    for (int id = 1; id <= total; ++id) {
        // Every third row gets a null typed as an integer: id 3 gives "3 n3 - é3", while id 4
        // gives "4 n4 40 é4".
        const QVariant rang = id % 3 == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(id * 10);
        rows.append(row(id, u"n%1"_s.arg(id), rang, u"é%1"_s.arg(id)));
        expected.append(u"%1 n%1 %2 é%1"_s.arg(id).arg(rang.isNull() ? u"-"_s : QString::number(id * 10)));
    }
    QSet<int> handed;
    StatementCounter counter(dataModule().Database());
    dataModule().BeginTransaction();
    // The callback runs once per stored row; the set catches any row handed back twice.
    InsertRows(dataModule(), u"T_ROW"_s, rows, [&handed](const TRowReader& stored) {
        EXPECT_FALSE(handed.contains(stored.Int(u"ROW_ID"_s)));
        EXPECT_EQ(stored.Str(u"NOM"_s), u"n%1"_s.arg(stored.Int(u"ROW_ID"_s)));
        handed.insert(stored.Int(u"ROW_ID"_s));
    });
    dataModule().Commit();
    // Three INSERT statements for the three chunks, not one per row.
    EXPECT_EQ(counter.statementsWith(u"INSERT INTO T_ROW"_s), 3);
    EXPECT_EQ(handed.size(), total);
    EXPECT_EQ(stored(), expected);
}

TEST_P(MultiRowInsertTest, AFailingChunkLeavesNothingInsideTheTransaction)
{
    const int perStatement = RowsPerInsert(4);
    QList<TRowWriter> rows;
    // perStatement + 1 rows put the last row into a second statement.
    for (int id = 1; id <= perStatement + 1; ++id)
        rows.append(row(id, u"n"_s, id, {}));
    // The second statement repeats a key of the first.
    rows.last() = row(1, u"again"_s, 0, {});
    dataModule().BeginTransaction();
    // The first chunk is already stored when the second fails; the rollback below removes it too.
    EXPECT_THROW(InsertRows(dataModule(), u"T_ROW"_s, rows, [](const TRowReader&) {}), EDatabaseError);
    dataModule().Rollback();
    EXPECT_TRUE(stored().isEmpty());
}

TEST_P(MultiRowInsertTest, TheSameShapeInsertsAgainAfterARefusalAndAfterTheConnectionReopens)
{
    // Both rows have the same columns, so every call inserts the same shape: rows id and id + 1,
    // with RANG equal to the id.
    const auto insert = [this](int id, const QString& nom) {
        InsertRows(dataModule(), u"T_ROW"_s, {row(id, nom, id, {}), row(id + 1, nom, id + 1, {})},
            [](const TRowReader&) {});
    };
    insert(1, u"a"_s);
    // A key refused by the statement kept from the first insert.
    EXPECT_THROW(insert(2, u"b"_s), EKeyRefused);
    // The same shape then inserts rows 3 and 4 after the refusal.
    insert(3, u"c"_s);
    // Statements prepared on the former opening are not run on the new one.
    dataModule().Database().close();
    dataModule().EnsureOpen();
    insert(5, u"d"_s);
    EXPECT_EQ(stored(),
        (QStringList{u"1 a 1 -"_s, u"2 a 2 -"_s, u"3 c 3 -"_s, u"4 c 4 -"_s, u"5 d 5 -"_s, u"6 d 6 -"_s}));
}

TEST_P(MultiRowInsertTest, RowsWithOtherColumnsAreRefused)
{
    TRowWriter other;
    other.Set(u"ROW_ID"_s, 2);
    other.Set(u"NOM"_s, u"b"_s);
    // The second row has only ROW_ID and NOM, so the call is refused with std::invalid_argument,
    // and not even the first row is stored.
    EXPECT_THROW(
        InsertRows(dataModule(), u"T_ROW"_s, {row(1, u"a"_s, 1, {}), other}, [](const TRowReader&) {}),
        std::invalid_argument);
    EXPECT_TRUE(stored().isEmpty());
}

TEST_P(MultiRowInsertTest, ColumnsNullInEveryRowAreLeftOut)
{
    const QVariant noInt{QMetaType(QMetaType::Int)};
    const QVariant noText{QMetaType(QMetaType::QString)};
    // RANG is null in both rows and is dropped. NOM and NOTE each have a value in one row, so they
    // stay and are null in the other.
    const QList<TRowWriter> rows
        = WithoutNullColumns({row(1, noText, noInt, u"x"_s), row(2, u"b"_s, noInt, noText)});
    ASSERT_EQ(rows.size(), 2);
    for (const TRowWriter& written : rows) {
        QStringList names;
        for (const auto& column : written.Columns())
            names.append(column.first);
        EXPECT_EQ(names, (QStringList{u"ROW_ID"_s, u"NOM"_s, u"NOTE"_s}));
    }
    EXPECT_TRUE(rows.at(0).ValueOf(u"NOM"_s).isNull());
    EXPECT_EQ(rows.at(1).ValueOf(u"NOM"_s), u"b"_s);
    InsertRows(dataModule(), u"T_ROW"_s, rows, [](const TRowReader&) {});
    EXPECT_EQ(stored(), (QStringList{u"1  - x"_s, u"2 b - -"_s}));
}

// What each row hands back is what reading it gives, column for column,
// kind for kind: the rows made from the values sent where that is certain,
// those read back otherwise (a column left to its default).
TEST_P(MultiRowInsertTest, EachRowHandedBackIsTheRowAsReadFromTheTable)
{
    // PAR_DEFAUT defaults to 7, a value that only reading the row back can give when the column is
    // left out.
    exec(u"CREATE TABLE T_KIND (KIND_ID INTEGER NOT NULL PRIMARY KEY, TEXTE VARCHAR(20), NOMBRE INTEGER, "
         "QUAND TIMESTAMP, AUTRE VARCHAR(20), PAR_DEFAUT INTEGER DEFAULT 7)"_s);
    const QVariant noInt{QMetaType(QMetaType::Int)};
    const QVariant noText{QMetaType(QMetaType::QString)};
    const QVariant noDate{QMetaType(QMetaType::QDateTime)};
    const QVariant date = u"2011-09-01T00:00:00.000"_s;
    struct Case {
        QStringList columns;  // after KIND_ID
        QList<QVariantList> rows;
    };
    // The first case sets every column, once with values and once with typed nulls and an empty
    // string; the third holds a single row with nulls.
    const QList<Case> cases{
        {{u"TEXTE"_s, u"NOMBRE"_s, u"QUAND"_s, u"AUTRE"_s, u"PAR_DEFAUT"_s},
            {{u"abc"_s, 5, date, u"12"_s, 3}, {noText, noInt, noDate, u""_s, noInt}}},
        // Left out: AUTRE (NULL), PAR_DEFAUT (its default).
        {{u"TEXTE"_s, u"NOMBRE"_s, u"QUAND"_s}, {{u"é ü"_s, -4, noDate}, {QString(), 0, date}}},
        {{u"TEXTE"_s, u"NOMBRE"_s, u"QUAND"_s, u"AUTRE"_s, u"PAR_DEFAUT"_s},
            {{u"x"_s, noInt, date, noText, noInt}}},
    };
    // Each value shows as name=type:isNull:text, so a value of the wrong type or nullness differs
    // even when its text matches.
    const auto shown = [](const TRowSnapshot& snapshot) {
        QStringList values;
        for (int i = 0; i < snapshot.Values.size(); ++i) {
            const QVariant& value = snapshot.Values.at(i);
            values.append(u"%1=%2:%3:%4"_s.arg(snapshot.Columns->at(i), QString::fromLatin1(value.typeName()))
                              .arg(value.isNull())
                              .arg(value.toString()));
        }
        return values;
    };
    // Ids keep counting across cases, so no key repeats in T_KIND.
    int id = 0;
    for (const Case& test : cases) {
        QList<TRowWriter> rows;
        for (const QVariantList& values : test.rows) {
            TRowWriter written;
            written.Set(u"KIND_ID"_s, ++id);
            for (int c = 0; c < test.columns.size(); ++c)
                written.Set(test.columns.at(c), values.at(c));
            rows.append(written);
        }
        QHash<int, TRowSnapshot> handed;
        dataModule().BeginTransaction();
        InsertRows(dataModule(), u"T_KIND"_s, rows, [&handed](const TRowReader& stored) {
            handed.insert(stored.Int(u"KIND_ID"_s), stored.Snapshot());
        });
        dataModule().Commit();
        ASSERT_EQ(handed.size(), rows.size());
        for (auto it = handed.cbegin(); it != handed.cend(); ++it) {
            QSqlQuery query(dataModule().Database());
            query.prepare(u"SELECT * FROM T_KIND WHERE KIND_ID = ?"_s);
            query.addBindValue(it.key());
            ASSERT_TRUE(query.exec());
            ASSERT_TRUE(query.next());
            // The handed-back snapshot must match a SELECT * of the same row, column order
            // included.
            EXPECT_EQ(shown(*it), shown(TRowReader(query).Snapshot())) << "row " << it.key();
        }
    }
}

TEST_P(MultiRowInsertTest, AfterAScriptAltersTheTableTheRowsHandedBackHoldItsNewColumn)
{
    // Each row as stored, every column named, against the table read back.
    const auto insertAndCompare = [this](int id) {
        TRowSnapshot handed;
        InsertRows(dataModule(), u"T_ROW"_s, {row(id, u"a"_s, id, {})},
            [&handed](const TRowReader& stored) { handed = stored.Snapshot(); });
        QSqlQuery query(dataModule().Database());
        query.prepare(u"SELECT * FROM T_ROW WHERE ROW_ID = ?"_s);
        query.addBindValue(id);
        EXPECT_TRUE(query.exec() && query.next());
        const auto shown = [](const TRowSnapshot& snapshot) {
            QStringList values;
            // A snapshot without Columns shows as an empty list.
            for (int i = 0; snapshot.Columns && i < snapshot.Values.size(); ++i) {
                const QVariant& value = snapshot.Values.at(i);
                values.append(
                    snapshot.Columns->at(i).toUpper() + u'=' + (value.isNull() ? u"-"_s : value.toString()));
            }
            return values;
        };
        EXPECT_EQ(shown(handed), shown(TRowReader(query).Snapshot())) << "row " << id;
        return shown(handed);
    };
    insertAndCompare(1);
    // The statements and the table's description kept from the first
    // insert must not outlive the table's former shape.
    EXPECT_TRUE(
        dataModule().RunScript({u"ALTER TABLE T_ROW ADD COLUMN AJOUT INTEGER DEFAULT 9;"_s}).isEmpty());
    // The second insert must hand back AJOUT with its default of 9, so nothing kept from before
    // the ALTER is still in use.
    EXPECT_TRUE(insertAndCompare(2).contains(u"AJOUT=9"_s));
}

// Runs each test once per backend.
ORVO_INSTANTIATE_BACKENDS(MultiRowInsertTest);

}  // namespace

}  // namespace MultiRowInsertTestFile
