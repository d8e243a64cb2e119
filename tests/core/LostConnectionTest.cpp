// A database that goes away under the program: the PostgreSQL sessions
// ended by the server (as a restart ends them), or the SQLite file moved
// away. One French message, nothing repeated, and the next action works.
#include "TestDatabase.h"
#include "core/DataModule.h"
#include "core/Distributor.h"
#include "core/Exceptions.h"
#include "core/FieldValues.h"
#include "core/QueryInternal.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>

namespace LostConnectionTestFile {

namespace {

// Ends every session of the database but the caller's, as a restart of the
// server would.
void TerminateSessionsOf(const QString& database)
{
    // Runs on the administrative connection, whose own session pg_backend_pid excludes. The second
    // argument makes pg_terminate_backend wait up to 10000 ms for each session to end, and each
    // row holds whether that session was ended.
    const QVariantList ended = ScopedTestDatabase::AdminQuery(
        QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity "
                       "WHERE datname = ? AND pid <> pg_backend_pid()"),
        {database});
    // At least one session must have ended; otherwise the data module would still be connected and
    // no loss would happen.
    EXPECT_TRUE(ended.contains(QVariant(true)));
}

// A record with one text column, enough for the distributor to save.
class TNote : public TBaseObject {
public:
    QString Texte;
};

// Distributor over T_NOTE, used for the save action; its constructor reads the table as soon as it
// is built.
class TNotes : public TDistributor {
public:
    explicit TNotes(TDataModule1& dm)
        : TDistributor(dm)
    {
        Load();
    }
    TNote* Add(const QString& texte)
    {
        auto* note = new TNote;
        note->Texte = texte;
        // AddOrTouch takes the new note and returns a TBaseObject, which is cast back to the note
        // type.
        return static_cast<TNote*>(AddOrTouch(note));
    }

protected:
    // CounterName names the COUNTERS row that SetUp creates, so keys for saved notes are counted
    // there.
    void BuildQuery() override
    {
        TableName = QStringLiteral("T_NOTE");
        KeyField = QStringLiteral("NOTE_ID");
        CounterName = QStringLiteral("T_NOTE");
    }
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override
    {
        // A record passed in is filled in place; without one, a new note is made.
        auto* note = record ? static_cast<TNote*>(record) : new TNote;
        note->Id = row.Int(QStringLiteral("NOTE_ID"));
        note->Texte = row.Str(QStringLiteral("TEXTE"));
        return note;
    }
    void WriteItem(int index, TRowWriter& row) override
    {
        row.Set(QStringLiteral("TEXTE"), static_cast<TNote*>(Item(index))->Texte);
    }
};

class LostConnectionTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // The tables are only created when the backend is available and the base setup succeeded.
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("CREATE TABLE COUNTERS (TABLE_NAME VARCHAR(50) NOT NULL PRIMARY KEY, "
                            "VALEUR INTEGER NOT NULL)"));
        // The T_NOTE counter starts at 10, away from the ids 1 to 4 that the tests insert by hand.
        exec(QStringLiteral("INSERT INTO COUNTERS VALUES ('T_NOTE', 10)"));
        exec(QStringLiteral("CREATE TABLE T_NOTE (NOTE_ID INTEGER NOT NULL PRIMARY KEY, TEXTE VARCHAR(50))"));
    }

    void TearDown() override
    {
        // Puts the folder back before the base teardown, so a test that stopped after losing the
        // SQLite file does not leave it moved away.
        bringBack();
        BackendTest::TearDown();
    }

    bool onPostgres() const { return GetParam() == DatabaseBackend::PostgreSQL; }

    // The server ends the sessions; the SQLite file's folder moves away.
    void loseConnection()
    {
        // PostgreSQL ends the sessions. SQLite loses the file by renaming the folder it sits in,
        // and m_movedAway records this for bringBack.
        if (onPostgres()) {
            TerminateSessionsOf(target().databaseName);
            return;
        }
        const QString folder = QFileInfo(target().sqlitePath).absolutePath();
        ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral("-away")));
        m_movedAway = true;
    }

    void bringBack()
    {
        // Does nothing unless the folder was moved, so the call in TearDown after a test's own
        // bringBack has no effect.
        if (!m_movedAway)
            return;
        const QString folder = QFileInfo(target().sqlitePath).absolutePath();
        ASSERT_TRUE(QDir().rename(folder + QStringLiteral("-away"), folder));
        m_movedAway = false;
    }

    QString lostMessage() const
    {
        // PostgreSQL's text names the server by its display name; SQLite's names the path of the
        // database file.
        if (onPostgres())
            return QStringLiteral("La connexion au serveur ORVO « %1 » a été interrompue : l'opération en "
                                  "cours n'a pas été effectuée. Recommencez-la ; la connexion est rétablie "
                                  "dès que le serveur répond.")
                .arg(target().displayName());
        return QStringLiteral("Le fichier de base de données « %1 » n'est plus accessible : l'opération en "
                              "cours n'a pas été effectuée. Recommencez-la lorsque le fichier sera de "
                              "nouveau disponible.")
            .arg(target().sqlitePath);
    }

    void insert(int id)
    {
        // Runs through TQueryInternal on the data module, so a lost connection shows up as the
        // module's exceptions.
        TQueryInternal(dataModule()).Run(QStringLiteral("INSERT INTO T_NOTE (NOTE_ID) VALUES (?)"), {id});
    }

    QList<int> ids()
    {
        QList<int> result;
        TQueryInternal query(dataModule());
        query.Run(QStringLiteral("SELECT NOTE_ID FROM T_NOTE ORDER BY NOTE_ID"));
        while (query.next())
            result.append(query.value(0).toInt());
        return result;
    }

    bool m_movedAway = false;
};

TEST_P(LostConnectionTest, MessageTexts)
{
    TDataModule1& dm = dataModule();
    EXPECT_EQ(dm.ConnectionLostMessage(), lostMessage());
    if (onPostgres()) {
        EXPECT_EQ(dm.CommitUnknownMessage(),
            QStringLiteral("La connexion au serveur ORVO « %1 » a été interrompue pendant l'enregistrement : "
                           "les modifications ont peut-être été enregistrées. Vérifiez les données avant de "
                           "les modifier à nouveau.")
                .arg(target().displayName()));
    }
}

TEST_P(LostConnectionTest, EachActionReportsTheLossOnceAndTheNextOneWorks)
{
    TDataModule1& dm = dataModule();
    TNotes notes(dm);
    notes.Add(QStringLiteral("nouvelle"));
    const struct {
        const char* action;
        std::function<void()> run;
    } actions[] = {
        {"a statement", [this] { insert(1); }},
        {"a new key",
            [this, &dm] {
                // Outside a transaction NextId shows its message itself.
                if (dm.NextId(QStringLiteral("T_NOTE")) != -1)
                    return;
                // Exactly one dialog means the loss is shown once. Rethrowing its text as
                // EConnectionLost lets the loop's catch treat this action like the others.
                EXPECT_EQ(m_dialogs.calls().size(), 1);
                throw EConnectionLost(m_dialogs.last().text);
            }},
        {"a save", [&notes] { notes.Save(); }},
    };
    for (const auto& a : actions) {
        SCOPED_TRACE(a.action);
        // The counters' connection of PostgreSQL is open before the loss too.
        ASSERT_NE(dm.NextId(QStringLiteral("T_NOTE")), -1);
        // Cleared so that the checks below only see what this action shows.
        m_dialogs.clear();
        loseConnection();
        try {
            a.run();
            ADD_FAILURE() << "the action went through";
        } catch (const EOrvoError& e) {
            // endsWith allows other text to come before the loss message.
            EXPECT_TRUE(e.message().endsWith(lostMessage())) << e.what();
            EXPECT_FALSE(e.message().contains(QStringLiteral("identifiant"))) << e.what();
        }
        // A failed action must not leave a transaction open.
        EXPECT_FALSE(dm.InTransaction());
        bringBack();
        m_dialogs.clear();
        // Once the database is back, the same action goes through and shows no dialog.
        EXPECT_NO_THROW(a.run());
        EXPECT_TRUE(m_dialogs.calls().isEmpty());
    }
    // Each action that failed stored nothing; each that followed, once.
    EXPECT_EQ(ids().size(), 2);
    // Key 1 comes from the statement's second run and the other row from the second save. The key
    // action stores no row, so 3 actions give 2 rows.
    EXPECT_TRUE(ids().contains(1));
}

TEST_P(LostConnectionTest, NothingRunsInALostTransaction)
{
    TDataModule1& dm = dataModule();
    bool committed = false;
    bool undone = false;
    dm.BeginTransaction();
    if (onPostgres())
        insert(1);  // stored by the server in the transaction the loss ends
    dm.OnCommit([&committed] { committed = true; });
    dm.OnRollback([&undone] { undone = true; });
    loseConnection();
    // The first statement after the loss fails, and from then on the transaction is treated as
    // lost.
    EXPECT_THROW(insert(2), EConnectionLost);
    // The server (the file) is back, but the transaction is lost: nothing
    // runs as if it were still open, nor on its own.
    bringBack();
    // With the database back, every step but ending the transaction is refused, and InTransaction
    // stays true until Commit or Rollback ends it.
    EXPECT_THROW(insert(3), EConnectionLost);
    EXPECT_THROW(dm.NextIdInTransaction(QStringLiteral("T_NOTE")), EConnectionLost);
    EXPECT_THROW(dm.BeginTransaction(), EConnectionLost);
    EXPECT_TRUE(dm.InTransaction());
    try {
        dm.Commit();
        ADD_FAILURE() << "a lost transaction was committed";
    } catch (const ECommitUnknown& e) {
        ADD_FAILURE() << "the loss came before the commit: " << e.what();
    } catch (const EConnectionLost& e) {
        // The loss was already known before Commit, so it is reported as a plain loss with the
        // exact message, not as an unknown commit.
        EXPECT_EQ(e.message(), lostMessage());
    }
    EXPECT_FALSE(dm.InTransaction());
    EXPECT_FALSE(committed);
    // The lost transaction counts as undone: its rollback callbacks run and its commit callbacks
    // do not.
    EXPECT_TRUE(undone);

    insert(4);
    // Key 1, stored in the lost transaction on PostgreSQL, is gone, and the first insert after the
    // failed commit works on its own.
    EXPECT_EQ(ids(), QList<int>{4});
}

TEST_P(LostConnectionTest, ARollbackOfALostTransactionReconnects)
{
    TDataModule1& dm = dataModule();
    bool undone = false;
    dm.BeginTransaction();
    dm.OnRollback([&undone] { undone = true; });
    loseConnection();
    EXPECT_THROW(insert(1), EConnectionLost);
    bringBack();
    // Rolling back the lost transaction runs its rollback callbacks and leaves the module able to
    // run the next insert.
    dm.Rollback();
    EXPECT_TRUE(undone);
    insert(2);
    EXPECT_EQ(ids(), QList<int>{2});
}

TEST_P(LostConnectionTest, ACommitWhoseAnswerIsLostHasAnUnknownOutcome)
{
    if (!onPostgres())
        GTEST_SKIP() << "SQLite answers a commit for certain";
    TDataModule1& dm = dataModule();
    bool committed = false;
    bool undone = false;
    dm.BeginTransaction();
    insert(1);
    dm.OnCommit([&committed] { committed = true; });
    dm.OnRollback([&undone] { undone = true; });
    loseConnection();
    try {
        // Commit is the first call after the loss. Unlike in the previous test, the module has not
        // seen the loss and cannot tell whether the commit reached the server.
        dm.Commit();
        ADD_FAILURE() << "the commit went through";
    } catch (const ECommitUnknown& e) {
        EXPECT_EQ(e.message(), dm.CommitUnknownMessage());
    }
    EXPECT_FALSE(dm.InTransaction());
    // Neither marked saved nor put back: whoever saved reads its rows again.
    EXPECT_FALSE(committed);
    EXPECT_FALSE(undone);
    // The module works again afterwards, and key 1 turns out not to be stored, since the sessions
    // ended before the commit was sent.
    insert(2);
    EXPECT_EQ(ids(), QList<int>{2});
}

// Runs each test once per backend; GetParam gives the backend that onPostgres checks.
ORVO_INSTANTIATE_BACKENDS(LostConnectionTest);

}  // namespace

}  // namespace LostConnectionTestFile
