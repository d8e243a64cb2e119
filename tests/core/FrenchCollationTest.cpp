/*
 * Tests the French collation at three levels. In memory, it checks CompareFrench and FrenchLess on
 * pairs taken in both orders. On a bare SQLite connection, it checks that the COLLATE clause fails
 * until RegisterFrenchCollation is called. Through each backend's data module, the
 * FrenchCollationSql fixture seeds T_NOM with names and T_LIEN with links. Its queries sort a
 * plain table, a join and a UNION inside a derived table, and every one must give the same total
 * order.
 */
#include "core/FrenchCollation.h"
#include "TestDatabase.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace FrenchCollationTestFile {

namespace {

// The tests compare only the sign, so the size of CompareFrench's result does not matter.
int Sign(int value)
{
    return (value > 0) - (value < 0);
}

TEST(FrenchCollation, ComparesAsAFrenchDictionary)
{
    // Each row reads a < b when expected is -1. Accents are compared before case, and lowercase
    // comes before uppercase. A space sorts before a hyphen, which sorts before a letter. A null
    // string equals an empty one.
    const struct {
        QString a;
        QString b;
        int expected;
    } cases[] = {
        {QStringLiteral("de Smet"), QStringLiteral("dubois"), -1},
        {QStringLiteral("dubois"), QStringLiteral("Dupont"), -1},
        {QStringLiteral("Dupont"), QStringLiteral("Étienne"), -1},
        {QStringLiteral("Étienne"), QStringLiteral("Zimmer"), -1},
        {QStringLiteral("Égypte"), QStringLiteral("Espagne"), -1},
        {QStringLiteral("zèbre"), QStringLiteral("Zoo"), -1},
        {QStringLiteral("Ecole"), QStringLiteral("école"), -1},  // the accent, then
        {QStringLiteral("école"), QStringLiteral("École"), -1},  // the case, lower first
        {QStringLiteral("Jean Paul"), QStringLiteral("Jean-Paul"), -1},
        {QStringLiteral("Jean-Paul"), QStringLiteral("Jeanne"), -1},
        {QStringLiteral("Œuvre"), QStringLiteral("Oeuvre"), 1},
        {QString(), QStringLiteral("A"), -1},
        {QString(), QStringLiteral(""), 0},
        {QStringLiteral("Dupont"), QStringLiteral("Dupont"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a.toStdString() + " / " + c.b.toStdString());
        // Swapping the arguments must flip the sign, and FrenchLess must agree with CompareFrench.
        EXPECT_EQ(Sign(CompareFrench(c.a, c.b)), c.expected);
        EXPECT_EQ(Sign(CompareFrench(c.b, c.a)), -c.expected);
        EXPECT_EQ(FrenchLess(c.a, c.b), c.expected < 0);
    }
}

TEST(FrenchCollation, TheClauseNamesTheCollationBothBackendsKnow)
{
    EXPECT_EQ(FrenchCollate(), QStringLiteral("COLLATE \"fr-x-icu\""));
}

// A connection opened without the data module does not know the
// collation until it is registered.
TEST(FrenchCollation, AnSqliteConnectionSortsOnceRegistered)
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("french-collation-test");
    {
        // The database handle and query live in an inner block because Qt warns if removeDatabase
        // runs while a handle to the connection still exists.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dir.filePath(QStringLiteral("t.sqlite")));
        ASSERT_TRUE(db.open());
        // A text longer than the usual names as well.
        const QString longText = QStringLiteral("É") + QString(300, QLatin1Char('a'));
        const QStringList texts
            = {QStringLiteral("Zoé"), QStringLiteral("étage"), longText, QStringLiteral("Ecole")};
        QSqlQuery query(db);
        const QString select
            = QStringLiteral("SELECT X FROM (SELECT ? AS X UNION ALL SELECT ? UNION ALL SELECT ? "
                             "UNION ALL SELECT ?) ORDER BY X %1")
                  .arg(FrenchCollate());
        // The lambda prepares and binds afresh on each run, so the run after a failure starts from
        // a clean query.
        const auto run = [&] {
            query.prepare(select);
            for (const QString& text : texts)
                query.addBindValue(text);
            return query.exec();
        };
        // Before registration the connection does not know the collation name, so the ORDER BY
        // fails.
        EXPECT_FALSE(run());
        ASSERT_TRUE(RegisterFrenchCollation(db));
        ASSERT_TRUE(run()) << query.lastError().text().toStdString();
        QStringList sorted;
        while (query.next())
            sorted.append(query.value(0).toString());
        // The first accent-insensitive pass puts "Éaaa…" before "Ecole", "Ecole" before "étage",
        // and "étage" before "Zoé".
        EXPECT_EQ(sorted,
            (QStringList{longText, QStringLiteral("Ecole"), QStringLiteral("étage"), QStringLiteral("Zoé")}));
    }
    QSqlDatabase::removeDatabase(name);
}

TEST(FrenchCollation, RegisteringNeedsAnOpenSqliteConnection)
{
    // A default QSqlDatabase is neither valid nor open, so registration fails.
    EXPECT_FALSE(RegisterFrenchCollation(QSqlDatabase()));
}

class FrenchCollationSql : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // T_LIEN points back to T_NOM by NOM_ID, which lets a join be sorted on the name.
        exec(QStringLiteral("CREATE TABLE T_NOM (NOM_ID INTEGER NOT NULL PRIMARY KEY, NOM VARCHAR(50))"));
        exec(QStringLiteral("CREATE TABLE T_LIEN (LIEN_ID INTEGER NOT NULL PRIMARY KEY, NOM_ID INTEGER)"));
        const struct {
            int id;
            const char* nom;
        } rows[]
            = {{1, "Zimmer"}, {2, "Étienne"}, {3, "Dupont"}, {4, "dubois"}, {5, "de Smet"}, {6, "Dupont"}};
        for (const auto& row : rows) {
            insert(QStringLiteral("INSERT INTO T_NOM (NOM_ID, NOM) VALUES (?, ?)"), row.id,
                QString::fromUtf8(row.nom));
            // Links in the opposite order of the names' keys.
            insert(QStringLiteral("INSERT INTO T_LIEN (LIEN_ID, NOM_ID) VALUES (?, ?)"), 10 - row.id, row.id);
        }
    }

    void insert(const QString& sql, const QVariant& a, const QVariant& b)
    {
        QSqlQuery query(dataModule().Database());
        query.prepare(sql);
        query.addBindValue(a);
        query.addBindValue(b);
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    }

    // The first column of every row, as "key:text".
    QStringList rows(const QString& sql)
    {
        QSqlQuery query(dataModule().Database());
        // A failing query is reported with its SQL text and gives an empty list.
        EXPECT_TRUE(query.exec(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
        QStringList texts;
        while (query.next())
            texts.append(query.value(0).toString() + QLatin1Char(':') + query.value(1).toString());
        return texts;
    }
};

// The key settles the two "Dupont": the order is total.
const QStringList ExpectedRows
    = {QStringLiteral("5:de Smet"), QStringLiteral("4:dubois"), QStringLiteral("3:Dupont"),
        QStringLiteral("6:Dupont"), QStringLiteral("2:Étienne"), QStringLiteral("1:Zimmer")};

TEST_P(FrenchCollationSql, OrdersAColumnOfATable)
{
    // NOM_ID after the collation breaks the tie between the two "Dupont", ordering key 3 before
    // key 6.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT NOM_ID, NOM FROM T_NOM ORDER BY NOM %1, NOM_ID").arg(FrenchCollate())),
        ExpectedRows);
}

TEST_P(FrenchCollationSql, OrdersAColumnOfAJoin)
{
    EXPECT_EQ(rows(QStringLiteral("SELECT N.NOM_ID, N.NOM FROM T_LIEN L JOIN T_NOM N ON N.NOM_ID = L.NOM_ID "
                                  "ORDER BY N.NOM %1, N.NOM_ID")
                       .arg(FrenchCollate())),
        ExpectedRows);
}

// PostgreSQL takes a COLLATE after a UNION only on a derived table.
TEST_P(FrenchCollationSql, OrdersAColumnOfAUnionInADerivedTable)
{
    EXPECT_EQ(
        rows(QStringLiteral("SELECT U.NOM_ID, U.NOM FROM (SELECT NOM_ID, NOM FROM T_NOM WHERE NOM_ID <= 3 "
                            "UNION ALL SELECT NOM_ID, NOM FROM T_NOM WHERE NOM_ID > 3) U "
                            "ORDER BY U.NOM %1, U.NOM_ID")
                 .arg(FrenchCollate())),
        ExpectedRows);
}

// The data module's own connection: SQLite gets the collation on opening,
// PostgreSQL has it whatever the locale of the cluster (the test cluster's
// is C).
TEST_P(FrenchCollationSql, TheDataModulesConnectionKnowsTheCollation)
{
    // Registration succeeds only on the SQLite connection. On PostgreSQL the call returns false,
    // and the check falls to the pg_collation catalogue, which must hold exactly one row named
    // FrenchCollationName.
    EXPECT_EQ(RegisterFrenchCollation(dataModule().Database()), GetParam() == DatabaseBackend::SQLite);
    if (GetParam() == DatabaseBackend::PostgreSQL) {
        QSqlQuery query(dataModule().Database());
        query.prepare(QStringLiteral("SELECT COUNT(*) FROM pg_collation WHERE collname = ?"));
        query.addBindValue(QLatin1StringView(FrenchCollationName));
        ASSERT_TRUE(query.exec());
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), 1);
    }
}

ORVO_INSTANTIATE_BACKENDS(FrenchCollationSql);

}  // namespace

}  // namespace FrenchCollationTestFile
