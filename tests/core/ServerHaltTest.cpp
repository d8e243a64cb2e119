// A PostgreSQL server stopped at once ("pg_ctl stop -m immediate", as a
// crash) while the program writes: libpq reports the cut connection in
// English; the user reads the program's French message, and the next
// action works once the server is back. The server is a cluster of the
// test's own: the shared one serves other tests meanwhile.
#include "OwnPgCluster.h"
#include "TestDatabase.h"
#include "core/DataModule.h"
#include "core/Exceptions.h"
#include "core/QueryInternal.h"

#include <gtest/gtest.h>

#include <memory>

namespace ServerHaltTestFile {

namespace {

class ServerHaltTest : public BackendTest {
protected:
    void SetUp() override
    {
        ORVO_REQUIRE_POSTGRES();
        m_cluster = std::make_unique<OwnPgCluster>();
        ASSERT_TRUE(m_cluster->started()) << m_cluster->output().toStdString();
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("CREATE TABLE T_NOTE (NOTE_ID INTEGER NOT NULL PRIMARY KEY)"));
    }

    void TearDown() override
    {
        BackendTest::TearDown();
        m_cluster.reset();
    }

    void insert(int id)
    {
        TQueryInternal(dataModule()).Run(QStringLiteral("INSERT INTO T_NOTE (NOTE_ID) VALUES (?)"), {id});
    }

    std::unique_ptr<OwnPgCluster> m_cluster;
};

TEST_P(ServerHaltTest, AServerStoppedAtOnceGivesTheFrenchLostConnectionMessage)
{
    TDataModule1& dm = dataModule();
    const struct {
        const char* name;
        bool inTransaction;  // a save under way
    } cases[] = {{"DuringASave", true}, {"BetweenTwoActions", false}};
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.inTransaction) {
            dm.BeginTransaction();
            insert(++id);
        }
        // What was committed survives the halt (the test cluster does not
        // wait for its disk).
        ScopedTestDatabase::AdminQuery(QStringLiteral("CHECKPOINT"));
        ASSERT_TRUE(m_cluster->halt()) << m_cluster->output().toStdString();
        try {
            insert(++id);
            ADD_FAILURE() << "the statement went through";
        } catch (const EConnectionLost& e) {
            EXPECT_EQ(e.message(), dm.ConnectionLostMessage());
        } catch (const EOrvoError& e) {
            ADD_FAILURE() << e.what();
        }
        ASSERT_TRUE(m_cluster->restart()) << m_cluster->output().toStdString();
        if (c.inTransaction)
            dm.Rollback();
        EXPECT_NO_THROW(insert(++id));
    }
}

// The halt of a server is a PostgreSQL matter.
INSTANTIATE_TEST_SUITE_P(
    Backends, ServerHaltTest, ::testing::Values(DatabaseBackend::PostgreSQL), BackendName);

}  // namespace

}  // namespace ServerHaltTestFile
