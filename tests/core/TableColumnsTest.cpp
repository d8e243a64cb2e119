/*
 * Checks what TableColumns reports for a table the fixture creates, asking Has, MaxLength and
 * IsBinary of each column under upper, lower and mixed spellings. A name that is not a column
 * gives false, 0 and false, and only the BYTEA column counts as binary.
 */
#include "core/TableColumns.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace TableColumnsTestFile {

namespace {

class TableColumnsTest : public BackendTest {
protected:
    // Stops early when the base setup skipped the test or failed fatally, so the table is created
    // only after a successful base setup.
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("CREATE TABLE T_COLUMN_CASE (CASE_ID INTEGER NOT NULL PRIMARY KEY, "
                            "NOM VARCHAR(12), PHOTO BYTEA, N INTEGER)"));
    }
};

// The program names columns mostly in upper case, sometimes not: a name is
// found whatever its case, and a column without a length has no limit.
TEST_P(TableColumnsTest, AColumnIsFoundByItsNameInAnyCase)
{
    const TTableColumns& table = TableColumns(dataModule().Database(), QStringLiteral("T_COLUMN_CASE"));
    struct Case {
        QString name;
        bool has;
        int maxLength;
        bool binary;
    };
    // NOM is the only column with a declared length, so it alone reports 12; PHOTO and N report 0
    // in every spelling.
    const Case cases[] = {
        {QStringLiteral("NOM"), true, 12, false},
        {QStringLiteral("nom"), true, 12, false},
        {QStringLiteral("Nom"), true, 12, false},
        {QStringLiteral("PHOTO"), true, 0, true},
        {QStringLiteral("photo"), true, 0, true},
        {QStringLiteral("N"), true, 0, false},
        {QStringLiteral("n"), true, 0, false},
        {QStringLiteral("ABSENT"), false, 0, false},
        {QStringLiteral("absent"), false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(table.Has(c.name), c.has);
        EXPECT_EQ(table.MaxLength(c.name), c.maxLength);
        EXPECT_EQ(table.IsBinary(c.name), c.binary);
    }
}

ORVO_INSTANTIATE_BACKENDS(TableColumnsTest);

}  // namespace

}  // namespace TableColumnsTestFile
