// What a save meets that the database would report in its own words: a text
// no column may hold, a session ended by the server, a full disk. Each is
// told in the program's French, and nothing of the save is stored, on both
// backends.
#include "ScopedFileSizeLimit.h"
#include "TestDatabase.h"
#include "core/DataModule.h"
#include "core/Distributor.h"
#include "core/Exceptions.h"
#include "core/MultiRowInsert.h"
#include "core/QueryInternal.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace SaveRefusalTestFile {

namespace {

// A stored note: the key comes from TBaseObject's Id, which ReadItem fills from NOTE_ID, and Texte
// is the only data field.
class TNote : public TBaseObject {
public:
    QString Texte;
};

// Notes of a table whose text column holds 50 characters.
class TNotes : public TDistributor {
public:
    // Load() runs in the constructor, so any rows already in T_NOTE are items as soon as the
    // collection exists; the update test relies on this when it reads Note(0) and Note(1).
    explicit TNotes(TDataModule1& dm)
        : TDistributor(dm)
    {
        Load();
    }
    // Builds a new note and passes it through AddOrTouch, returning whatever that call hands back,
    // cast to a note.
    TNote* Add(const QString& texte)
    {
        auto* note = new TNote;
        note->Texte = texte;
        return static_cast<TNote*>(AddOrTouch(note));
    }
    // The item is cast without a check; the index must be in range and the item a TNote.
    TNote* Note(int index) const { return static_cast<TNote*>(Item(index)); }
    // Runs before each record is written.
    std::function<void(int)> BeforeWrite;

protected:
    // The counter name must match the COUNTERS row the fixture inserts, which starts at 10.
    void BuildQuery() override
    {
        TableName = QStringLiteral("T_NOTE");
        KeyField = QStringLiteral("NOTE_ID");
        CounterName = QStringLiteral("T_NOTE");
    }
    // Fills the given record when there is one, so a reload updates the existing items; otherwise
    // it creates a new note.
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override
    {
        auto* note = record ? static_cast<TNote*>(record) : new TNote;
        note->Id = row.Int(QStringLiteral("NOTE_ID"));
        note->Texte = row.Str(QStringLiteral("TEXTE"));
        return note;
    }
    // The hook runs before the column is set, so a test can act on the database between two
    // records of one save; only TEXTE is set here.
    void WriteItem(int index, TRowWriter& row) override
    {
        if (BeforeWrite)
            BeforeWrite(index);
        row.Set(QStringLiteral("TEXTE"), Note(index)->Texte);
    }
};

// Each test starts with a counters table and a T_NOTE table whose TEXTE column is VARCHAR(50), the
// limit that the text cases probe.
class SaveRefusalTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("CREATE TABLE COUNTERS (TABLE_NAME VARCHAR(50) NOT NULL PRIMARY KEY, "
                            "VALEUR INTEGER NOT NULL)"));
        exec(QStringLiteral("INSERT INTO COUNTERS VALUES ('T_NOTE', 10)"));
        exec(QStringLiteral("CREATE TABLE T_NOTE (NOTE_ID INTEGER NOT NULL PRIMARY KEY, TEXTE VARCHAR(50))"));
    }

    bool onPostgres() const { return GetParam() == DatabaseBackend::PostgreSQL; }

    // Reads the texts back in key order, straight from the table, to show what a save really left
    // stored.
    QStringList storedTexts()
    {
        QStringList texts;
        TQueryInternal query(dataModule());
        query.Run(QStringLiteral("SELECT TEXTE FROM T_NOTE ORDER BY NOTE_ID"));
        while (query.next())
            texts.append(query.value(0).toString());
        return texts;
    }

    // Every row of notes at once, as the class passage inserts its studies.
    void insertRows(const QStringList& texts)
    {
        // Keys run from 1 in list order, so the second text always gets key 2.
        QList<TRowWriter> rows;
        int id = 1;
        for (const QString& text : texts) {
            TRowWriter row;
            row.Set(QStringLiteral("NOTE_ID"), id++);
            row.Set(QStringLiteral("TEXTE"), text);
            rows.append(row);
        }
        TDataModule1& dm = dataModule();
        // The catch rolls back before rethrowing, so the test sees the error and the module is out
        // of its transaction.
        dm.BeginTransaction();
        try {
            // The row callback does nothing; only the insert itself is under test.
            InsertRows(dm, QStringLiteral("T_NOTE"), rows, [](const TRowReader&) {});
            dm.Commit();
        } catch (...) {
            dm.Rollback();
            throw;
        }
    }
};

// --- texts -------------------------------------------------------------------

struct TextCase {
    const char* name;
    QString text;
    bool refused;
};

// One character outside the basic plane, held in QString as two UTF-16 units.
const QString SmileyPair = QString::fromUcs4(U"\U0001F600");

// Refused: a NUL, escape, bell, delete, a C1 control, either lone surrogate, and 51 characters.
// Accepted: exactly 50 characters, 50 surrogate pairs (100 units), and CR, LF and tab.
const TextCase textCases[] = {
    {"Nul", QStringLiteral("Dup") + QChar(u'\0') + QStringLiteral("ont"), true},
    {"Escape", QStringLiteral("Dupont\x1b[1m"), true},
    {"Bell", QStringLiteral("Du\apont"), true},
    {"Delete", QStringLiteral("Dupont") + QChar(0x7f), true},
    {"C1Control", QStringLiteral("Dupont") + QChar(0x85), true},
    {"LoneHighSurrogate", QStringLiteral("Dupont") + QChar(0xd83d), true},
    {"LoneLowSurrogate", QChar(0xde00) + QStringLiteral("Dupont"), true},
    {"OneCharacterTooMany", QString(51, u'é'), true},
    {"FiftyCharacters", QString(50, u'é'), false},
    // 100 UTF-16 units, 50 characters as the database counts them.
    {"FiftyCharactersOutsideTheBasicPlane", SmileyPair.repeated(50), false},
    {"LineBreaksAndTabsOfAMultiLineField", QStringLiteral("Première ligne\r\nseconde\tfin\n"), false},
};

// Runs a check for each text case on each backend.
void ForEachTextCase(const std::function<void(const TextCase&)>& check)
{
    // The trace names the case in any failure reported inside the check.
    for (const TextCase& c : textCases) {
        SCOPED_TRACE(c.name);
        check(c);
    }
}

void ExpectTextMessage(const EOrvoError& e, const TextCase& c)
{
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("Le texte « "))) << e.what();
    EXPECT_TRUE(e.message().contains(QStringLiteral("(champ TEXTE)"))) << e.what();
    EXPECT_TRUE(e.message().endsWith(QStringLiteral(" : les modifications n'ont pas été enregistrées.")))
        << e.what();
    // Only the OneCharacterTooMany case contains "TooMany", so only its message must state the two
    // lengths, 51 and 50.
    const bool tooLong = QString::fromLatin1(c.name).contains(QStringLiteral("TooMany"));
    EXPECT_EQ(e.message().contains(QStringLiteral("compte 51 caractères, pour 50 au plus")), tooLong)
        << e.what();
}

// One acceptable note and one case text are saved together; a refusal must leave neither stored,
// the collection still modified and no transaction open.
TEST_P(SaveRefusalTest, ACollectionSaveRefusesATextNoColumnMayHoldBeforeWritingAnything)
{
    ForEachTextCase([this](const TextCase& c) {
        // The table is emptied for each case because every case runs against the same fixture.
        exec(QStringLiteral("DELETE FROM T_NOTE"));
        TNotes notes(dataModule());
        notes.Add(QStringLiteral("Martin"));
        notes.Add(c.text);
        try {
            notes.Save();
            EXPECT_FALSE(c.refused) << "stored";
            EXPECT_EQ(storedTexts(), QStringList({QStringLiteral("Martin"), c.text}));
        } catch (const EIncorrectText& e) {
            EXPECT_TRUE(c.refused) << e.what();
            ExpectTextMessage(e, c);
            EXPECT_TRUE(storedTexts().isEmpty());
            EXPECT_TRUE(notes.IsModified());
            EXPECT_FALSE(dataModule().InTransaction());
        }
    });
}

TEST_P(SaveRefusalTest, AChangedTextIsCheckedAndARowReadAsItIsStillSaves)
{
    ForEachTextCase([this](const TextCase& c) {
        exec(QStringLiteral("DELETE FROM T_NOTE"));
        // Two rows are stored before the collection loads them; only the first gets the case text,
        // and both are touched so both are written.
        exec(QStringLiteral("INSERT INTO T_NOTE VALUES (1, 'Martin'), (2, 'Dubois')"));
        TNotes notes(dataModule());
        notes.Note(0)->Texte = c.text;
        notes.AddOrTouch(notes.Note(0));
        notes.AddOrTouch(notes.Note(1));
        try {
            notes.Save();
            EXPECT_FALSE(c.refused) << "stored";
            EXPECT_EQ(storedTexts(), QStringList({c.text, QStringLiteral("Dubois")}));
        } catch (const EIncorrectText& e) {
            EXPECT_TRUE(c.refused) << e.what();
            ExpectTextMessage(e, c);
            // On refusal both stored texts are unchanged, the unmodified second row included.
            EXPECT_EQ(storedTexts(), QStringList({QStringLiteral("Martin"), QStringLiteral("Dubois")}));
        }
    });
}

// The same cases through InsertRows: a refused text must stop the whole insert, the acceptable
// first row included.
TEST_P(SaveRefusalTest, ARowsInsertRefusesATextNoColumnMayHoldBeforeWritingAnything)
{
    ForEachTextCase([this](const TextCase& c) {
        exec(QStringLiteral("DELETE FROM T_NOTE"));
        try {
            insertRows({QStringLiteral("Martin"), c.text});
            EXPECT_FALSE(c.refused) << "stored";
            EXPECT_EQ(storedTexts(), QStringList({QStringLiteral("Martin"), c.text}));
        } catch (const EIncorrectText& e) {
            EXPECT_TRUE(c.refused) << e.what();
            ExpectTextMessage(e, c);
            EXPECT_TRUE(storedTexts().isEmpty());
        }
    });
}

// --- a session ended by the server -------------------------------------------

// Ends every session of the database but the caller's, as an administrator
// (or a restart) would.
void TerminateSessionsOf(const QString& database)
{
    // Runs on the administrator's own connection, which the pid filter spares; the second argument
    // makes each call wait up to 10000 ms for the session to end.
    const QVariantList ended = ScopedTestDatabase::AdminQuery(
        QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity "
                       "WHERE datname = ? AND pid <> pg_backend_pid()"),
        {database});
    // At least one session, the test's own, must have been ended.
    EXPECT_TRUE(ended.contains(QVariant(true)));
}

TEST_P(SaveRefusalTest, ASessionEndedByTheServerDuringASaveIsToldInFrenchAndStoresNothing)
{
    if (!onPostgres())
        GTEST_SKIP() << "a server ends PostgreSQL sessions";
    const struct {
        const char* name;
        std::function<void()> save;
    } saves[] = {
        {"a collection save",
            [this] {
                TNotes notes(dataModule());
                notes.Add(QStringLiteral("Martin"));
                notes.Add(QStringLiteral("Dubois"));
                // The server ends the session between the two rows.
                notes.BeforeWrite = [this](int index) {
                    if (index == 1)
                        TerminateSessionsOf(target().databaseName);
                };
                notes.Save();
            }},
        {"a rows insert",
            [this] {
                // A statement runs inside the transaction before the session is ended, so the loss
                // is first met by InsertRows.
                dataModule().BeginTransaction();
                TQueryInternal(dataModule()).Run(QStringLiteral("SELECT 1"));
                TerminateSessionsOf(target().databaseName);
                try {
                    InsertRows(dataModule(), QStringLiteral("T_NOTE"),
                        QList<TRowWriter>(1,
                            [] {
                                TRowWriter row;
                                row.Set(QStringLiteral("NOTE_ID"), 1);
                                row.Set(QStringLiteral("TEXTE"), QStringLiteral("Martin"));
                                return row;
                            }()),
                        [](const TRowReader&) {});
                    dataModule().Commit();
                } catch (...) {
                    dataModule().Rollback();
                    throw;
                }
            }},
    };
    // Each save must fail with EConnectionLost and the module's own message; any other program
    // error is a failure, and afterwards no transaction may be open and no row stored.
    for (const auto& s : saves) {
        SCOPED_TRACE(s.name);
        try {
            s.save();
            ADD_FAILURE() << "the save went through";
        } catch (const EConnectionLost& e) {
            EXPECT_EQ(e.message(), dataModule().ConnectionLostMessage());
        } catch (const EOrvoError& e) {
            ADD_FAILURE() << "not told as a lost connection: " << e.what();
        }
        EXPECT_FALSE(dataModule().InTransaction());
        EXPECT_TRUE(storedTexts().isEmpty());
    }
}

// --- a full disk -------------------------------------------------------------

TEST_P(SaveRefusalTest, AFullDiskIsToldInFrenchAndStoresNothing)
{
    // Only the SQLite file lies on the test's own disk.
    if (onPostgres())
        GTEST_SKIP() << "the server's disk is not the test's to fill";
    // Each text fills the full 50 characters, so 400 of them need pages the file does not have
    // yet.
    const QString longText(50, u'x');
    const struct {
        const char* name;
        std::function<void()> save;
    } saves[] = {
        {"a collection save",
            [this, &longText] {
                TNotes notes(dataModule());
                for (int i = 0; i < 400; ++i)
                    notes.Add(longText);
                notes.Save();
            }},
        {"a rows insert", [this, &longText] { insertRows(QStringList(400, longText)); }},
    };
    for (const auto& s : saves) {
        SCOPED_TRACE(s.name);
        // The file may not grow: the rows need new pages.
        const qint64 size = QFileInfo(target().sqlitePath).size();
        {
            // The limit is the file's size before the save, so any write that needs a new page
            // fails; it is lifted at the end of the block, before the transaction and stored rows
            // are checked.
            const ScopedFileSizeLimit full(static_cast<rlim_t>(size));
            ASSERT_TRUE(full.isSet());
            try {
                s.save();
                ADD_FAILURE() << "the save went through";
            } catch (const EDiskFull& e) {
                EXPECT_EQ(e.message(),
                    QStringLiteral("Le disque est plein : les modifications n'ont pas été enregistrées."));
            } catch (const EOrvoError& e) {
                ADD_FAILURE() << "not told as a full disk: " << e.what();
            }
        }
        EXPECT_FALSE(dataModule().InTransaction());
        EXPECT_TRUE(storedTexts().isEmpty());
    }
}

ORVO_INSTANTIATE_BACKENDS(SaveRefusalTest);

}  // namespace

}  // namespace SaveRefusalTestFile
