/*
 * Exercises TDistributor and TMasterDetail on each backend the fixture is instantiated for:
 * collections that load one table's rows into TBaseObject records, track each record's state
 * through AddOrTouch and Remove, and write every pending change in one Save. Small test
 * collections override BuildQuery to name the table, the key and the key counter, ReadItem and
 * WriteItem to map columns, and AfterItemSaved or Details to save a master's details with it. The
 * tests check record states, the block of keys taken from COUNTERS, the all-or-nothing rollback of
 * a refused save, changes made on a second workstation (a second TDataModule1 on the same
 * database), and the rows read again after a refused or unanswered commit.
 */
#include "core/Distributor.h"
#include "StatementCounter.h"
#include "TestDatabase.h"
#include "core/DataModule.h"
#include "core/Exceptions.h"
#include "core/FieldValues.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace DistributorTestFile {

namespace {

// ---- A small test-only table with its collection, and a master with details.

class TItem : public TBaseObject {
public:
    QString Nom;
};

// Loads T_ITEM in its constructor, so a missing table fails at construction, as
// OpeningAMissingTableRaises expects.
class TItems : public TDistributor {
public:
    explicit TItems(TDataModule1& dm)
        : TDistributor(dm)
    {
        Load();
    }
    TItem* GetItem(int index) const { return static_cast<TItem*>(Item(index)); }
    // Hands the new record to the collection, which owns it while it is listed. The cast assumes
    // that the record AddOrTouch returns is a TItem.
    TItem* Add(const QString& nom)
    {
        auto* item = new TItem;
        item->Nom = nom;
        return static_cast<TItem*>(AddOrTouch(item));
    }
    QStringList Noms() const
    {
        QStringList noms;
        for (int i = 0; i < Total(); ++i)
            noms.append(GetItem(i)->Nom);
        return noms;
    }
    // Counts AfterItemSaved calls. The tests expect one call for each listed record on every save,
    // even a save with nothing pending.
    int afterItemSavedCalls = 0;

protected:
    // CounterName names the COUNTERS row that new keys are taken from. SetUp starts T_ITEM at 10,
    // so the first new item gets key 11.
    void BuildQuery() override
    {
        TableName = QStringLiteral("T_ITEM");
        KeyField = QStringLiteral("ITEM_ID");
        CounterName = QStringLiteral("T_ITEM");
    }
    // record is non-null when a row is read back into an object that is already listed; the
    // rereads after a refused save rely on this, since the tests expect the same pointers to stay
    // listed. Otherwise a new TItem is made.
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override
    {
        auto* item = record ? static_cast<TItem*>(record) : new TItem;
        item->Id = row.Int(QStringLiteral("ITEM_ID"));
        item->Nom = row.Str(QStringLiteral("NOM"));
        return item;
    }
    void WriteItem(int index, TRowWriter& row) override
    {
        // An empty name is written as NULL, which the table refuses.
        row.Set(QStringLiteral("NOM"), SetFieldStrOrNull(GetItem(index)->Nom));
    }
    void AfterItemSaved(int) override { ++afterItemSavedCalls; }
};

// The same table, read-only: it writes nothing.
class TReadOnlyItems : public TDistributor {
public:
    explicit TReadOnlyItems(TDataModule1& dm)
        : TDistributor(dm)
    {
        Load();
    }

protected:
    // There is no CounterName and no WriteItem. AReadOnlyCollectionRefusesToWrite expects Save to
    // throw EDistributor and leave no transaction open.
    void BuildQuery() override
    {
        TableName = QStringLiteral("T_ITEM");
        KeyField = QStringLiteral("ITEM_ID");
    }
    // Reads the rows itself instead of through ReadItem: the first column becomes the Id, nothing
    // else is read, and AppendLoaded lists each record.
    void LoadItems(QSqlQuery& query) override
    {
        while (query.next()) {
            auto* item = new TItem;
            item->Id = query.value(0).toInt();
            AppendLoaded(item);
        }
    }
};

class TDetail : public TBaseObject {
public:
    QString Libelle;
};

// The details of one master: keyed by the master and a number.
class TDetails : public TMasterDetail {
public:
    // A master not stored yet passes -1 here. Its details get the real key through SetMaster
    // before they are written.
    TDetails(TDataModule1& dm, int masterId)
        : TMasterDetail(dm)
        , m_masterId(masterId)
    {
        Load();
    }
    TDetail* GetItem(int index) const { return static_cast<TDetail*>(Item(index)); }
    // The caller picks the number, which is the detail's key within its master, so no counter is
    // involved.
    TDetail* Add(int num, const QString& libelle)
    {
        auto* detail = new TDetail;
        detail->Id = num;
        detail->Libelle = libelle;
        return static_cast<TDetail*>(AddOrTouch(detail));
    }
    // Also resets FilterValues, which BuildQuery filled at load time, so the MASTER_ID = ? filter
    // binds the same key that WriteItem writes.
    void SetMaster(int masterId)
    {
        m_masterId = masterId;
        FilterValues = {masterId};
    }

protected:
    // NUM is unique only within one master. The filter keeps the details of two masters apart even
    // when their numbers are the same.
    void BuildQuery() override
    {
        TableName = QStringLiteral("T_DETAIL");
        KeyField = QStringLiteral("NUM");
        Filter = QStringLiteral("MASTER_ID = ?");
        FilterValues = {m_masterId};
    }
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override
    {
        auto* detail = record ? static_cast<TDetail*>(record) : new TDetail;
        detail->Id = row.Int(QStringLiteral("NUM"));
        detail->Libelle = row.Str(QStringLiteral("LIBELLE"));
        return detail;
    }
    // MASTER_ID and NUM are both written from the record, because the key is not taken from a
    // counter.
    void WriteItem(int index, TRowWriter& row) override
    {
        row.Set(QStringLiteral("MASTER_ID"), m_masterId);
        row.Set(QStringLiteral("NUM"), GetItem(index)->Id);
        row.Set(QStringLiteral("LIBELLE"), SetFieldStrOrNull(GetItem(index)->Libelle));
    }

private:
    int m_masterId;
};

class TMaster : public TBaseObject {
public:
    QString Nom;
    // Owned by the master. It is null when the master has no details collection, and then
    // AfterItemSaved and Details skip it.
    std::unique_ptr<TDetails> Details;
};

// Masters save their details with them, in the same transaction.
class TMasters : public TDistributor {
public:
    explicit TMasters(TDataModule1& dm)
        : TDistributor(dm)
    {
        Load();
    }
    TMaster* GetItem(int index) const { return static_cast<TMaster*>(Item(index)); }

protected:
    void BuildQuery() override
    {
        TableName = QStringLiteral("T_MASTER");
        KeyField = QStringLiteral("MASTER_ID");
        CounterName = QStringLiteral("T_MASTER");
    }
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override
    {
        auto* master = record ? static_cast<TMaster*>(record) : new TMaster;
        master->Id = row.Int(QStringLiteral("MASTER_ID"));
        master->Nom = row.Str(QStringLiteral("NOM"));
        return master;
    }
    void WriteItem(int index, TRowWriter& row) override
    {
        row.Set(QStringLiteral("NOM"), GetItem(index)->Nom);
    }
    // Runs after each master's row is written, inside the same save, so the master's new Id is
    // known. A detail the table refuses rolls the master back with it, as
    // AMasterAndItsDetailsAreSavedAllOrNothing checks.
    void AfterItemSaved(int index) override
    {
        TMaster* master = GetItem(index);
        if (master->Details) {
            master->Details->SetMaster(master->Id);
            master->Details->Save();
        }
    }
};

// The same masters, whose details are saved after every master is written,
// those of several masters together.
class TGroupedMasters : public TMasters {
public:
    using TMasters::TMasters;
    // The details start on master -1; Details gives them the real key once the master row has one.
    TMaster* Add(const QString& nom, const QStringList& details)
    {
        auto* master = new TMaster;
        master->Nom = nom;
        master->Details = std::make_unique<TDetails>(DataModule(), -1);
        for (int i = 0; i < details.size(); ++i)
            master->Details->Add(i + 1, details.at(i));
        return static_cast<TMaster*>(AddOrTouch(master));
    }

protected:
    // Left empty so that details are not saved one master at a time; Details hands them to the
    // grouped save instead.
    void AfterItemSaved(int) override { }
    // Called only once the master's row is written, which is why SetMaster is called here: the key
    // exists only then. SeveralCollectionsAreSavedTogetherWithTheirDetails expects every returned
    // collection to go into one INSERT for T_DETAIL.
    QList<TDistributor*> Details(int index) override
    {
        TMaster* master = GetItem(index);
        if (!master->Details)
            return {};
        master->Details->SetMaster(master->Id);
        return {master->Details.get()};
    }
};

// A row of every kind of value: NULLs, an empty text, a date, a double and
// a picture, written as the collections write them.
class TRow : public TBaseObject {
public:
    QString Txt;      // NULL when empty
    QString Vide;     // stored as an empty text, never NULL
    TDateTime D = 0;  // NULL when 0
    double F = 0;
    QByteArray B;
    // When false, WriteItem leaves B out, and APictureIsComparedOnlyWhenItIsWritten expects a
    // picture changed elsewhere not to refuse the save.
    bool WritePicture = false;
};

class TRows : public TDistributor {
public:
    explicit TRows(TDataModule1& dm)
        : TDistributor(dm)
    {
        Load();
    }
    TRow* GetItem(int index) const { return static_cast<TRow*>(Item(index)); }

protected:
    void BuildQuery() override
    {
        TableName = QStringLiteral("T_ROW");
        KeyField = QStringLiteral("ROW_ID");
        CounterName = QStringLiteral("T_ROW");
    }
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override
    {
        auto* item = record ? static_cast<TRow*>(record) : new TRow;
        item->Id = row.Int(QStringLiteral("ROW_ID"));
        item->Txt = row.Str(QStringLiteral("TXT"));
        item->Vide = row.Str(QStringLiteral("VIDE"));
        item->D = row.Date(QStringLiteral("D"));
        item->F = row.Float(QStringLiteral("F"));
        item->B = row.Bytes(QStringLiteral("B"));
        return item;
    }
    void WriteItem(int index, TRowWriter& row) override
    {
        const TRow* item = GetItem(index);
        row.Set(QStringLiteral("TXT"), SetFieldStrOrNull(item->Txt));
        // A null QString would be written as NULL, so it is swapped for an empty literal to keep
        // VIDE non-null.
        row.Set(QStringLiteral("VIDE"), item->Vide.isNull() ? QStringLiteral("") : item->Vide);
        row.Set(QStringLiteral("D"), SetFieldDate(item->D));
        row.Set(QStringLiteral("F"), item->F);
        // N is always written as a typed NULL int.
        row.Set(QStringLiteral("N"), QVariant(QMetaType::fromType<int>()));
        // Leaving B out means the save neither writes the picture nor checks it.
        if (item->WritePicture)
            row.Set(QStringLiteral("B"), item->B);
    }
};

// Items whose COMMIT loses its answer: the commit is made or not, the
// connection is opened again, and the data module reports the outcome
// unknown, running neither its commit nor its rollback actions.
class TLosingItems : public TItems {
public:
    TLosingItems(TDataModule1& dm, ConnectionTarget target, bool committed)
        : TItems(dm)
        , m_target(std::move(target))
        , m_committed(committed)
    {
    }
    bool LoseAnswer = true;

protected:
    // Replaces the commit. With committed true the transaction is committed on the current
    // connection; otherwise it is never committed before the connection is closed. Either way
    // ECommitUnknown is thrown after a reconnect.
    void CommitSave() override
    {
        if (!LoseAnswer) {
            TItems::CommitSave();
            return;
        }
        TDataModule1& dm = DataModule();
        if (m_committed) {
            // On SQLite the commit is sent as a plain COMMIT statement; other backends use
            // QSqlDatabase::commit.
            if (dm.Backend() == DatabaseBackend::SQLite)
                QSqlQuery(dm.Database()).exec(QStringLiteral("COMMIT"));
            else
                dm.Database().commit();
        }
        dm.Disconnect();
        // Reconnects to the same target, so the data module has a working connection for the rows
        // read again after the throw.
        dm.Connect(m_target);
        throw ECommitUnknown(QStringLiteral("COMMIT sans réponse"));
    }

private:
    ConnectionTarget m_target;
    bool m_committed;
};

// SetUp creates the counter table and three test tables. T_ITEM holds keys 1 to 3 inserted out of
// order, so LoadsInKeyOrder can see the sort.
class DistributorTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("CREATE TABLE COUNTERS (TABLE_NAME VARCHAR(50) NOT NULL PRIMARY KEY, "
                            "VALEUR INTEGER NOT NULL)"));
        // Each counter holds the last key given. T_ITEM and T_ROW start at 10, so their new keys
        // begin at 11; T_MASTER starts at 0, so the first master gets key 1.
        exec(QStringLiteral("INSERT INTO COUNTERS VALUES ('T_ITEM', 10), ('T_MASTER', 0), ('T_ROW', 10)"));
        exec(QStringLiteral("CREATE TABLE T_ROW (ROW_ID INTEGER NOT NULL PRIMARY KEY, TXT VARCHAR(50), "
                            "VIDE VARCHAR(50), D TIMESTAMP, F DOUBLE PRECISION, N INTEGER, B BYTEA)"));
        exec(QStringLiteral(
            "CREATE TABLE T_ITEM (ITEM_ID INTEGER NOT NULL PRIMARY KEY, NOM VARCHAR(50) NOT NULL)"));
        exec(QStringLiteral("INSERT INTO T_ITEM VALUES (3, 'trois'), (1, 'un'), (2, 'deux')"));
        exec(QStringLiteral(
            "CREATE TABLE T_MASTER (MASTER_ID INTEGER NOT NULL PRIMARY KEY, NOM VARCHAR(50))"));
        // The composite primary key and the foreign key to T_MASTER let the detail tests provoke
        // unique-key and foreign-key refusals.
        exec(QStringLiteral(
            "CREATE TABLE T_DETAIL (MASTER_ID INTEGER NOT NULL REFERENCES T_MASTER, "
            "NUM INTEGER NOT NULL, LIBELLE VARCHAR(50) NOT NULL, PRIMARY KEY (MASTER_ID, NUM))"));
    }

    // Returns each row of a query as its values joined by colons, such as 1:un, so an expectation
    // compares one string list. A query that fails is reported and yields an empty list.
    QStringList rows(const QString& sql)
    {
        QStringList result;
        QSqlQuery q(dataModule().Database());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values.append(q.value(i).toString());
            result.append(values.join(QLatin1Char(':')));
        }
        return result;
    }
    QStringList tableRows()
    {
        return rows(QStringLiteral("SELECT ITEM_ID, NOM FROM T_ITEM ORDER BY ITEM_ID"));
    }
    // A second workstation on the same database.
    std::unique_ptr<TDataModule1> otherWorkstation()
    {
        // The second data module has its own settings and connects to the same target as the
        // fixture.
        auto other = std::make_unique<TDataModule1>(m_otherSettings);
        other->Connect(target());
        return other;
    }
    MemorySettings m_otherSettings;

    // Reads the last key given for a table from COUNTERS.
    int counter(const QString& name)
    {
        return rows(QStringLiteral("SELECT VALEUR FROM COUNTERS WHERE TABLE_NAME = '%1'").arg(name))
            .value(0)
            .toInt();
    }
    // The keys a failed save took: on PostgreSQL they are taken outside the
    // save's transaction and stay taken (a gap); on SQLite they go back with
    // the save.
    int keysLeftByAFailedSave(int taken) const
    {
        return GetParam() == DatabaseBackend::PostgreSQL ? taken : 0;
    }
};

TEST_P(DistributorTest, LoadsInKeyOrder)
{
    // The rows were inserted as 3, 1, 2; the load lists them by key.
    TItems items(dataModule());
    EXPECT_EQ(
        items.Noms(), (QStringList{QStringLiteral("un"), QStringLiteral("deux"), QStringLiteral("trois")}));
    for (int i = 0; i < items.Total(); ++i)
        EXPECT_EQ(items.GetItem(i)->State(), osNoChange);
    EXPECT_FALSE(items.IsModified());
}

TEST_P(DistributorTest, StatesOfARecord)
{
    TItems items(dataModule());
    TItem* loaded = items.GetItem(0);
    EXPECT_EQ(loaded->State(), osNoChange);
    // Touching a loaded record marks it modified, and touching it again leaves it modified.
    items.AddOrTouch(loaded);
    EXPECT_EQ(loaded->State(), osModified);
    items.AddOrTouch(loaded);
    EXPECT_EQ(loaded->State(), osModified);

    // A new record has Id -1 until a save gives it a key, and ListIndex points at its appended
    // position, 3.
    TItem* fresh = items.Add(QStringLiteral("quatre"));
    EXPECT_EQ(fresh->State(), osNew);
    EXPECT_EQ(fresh->Id, -1);
    EXPECT_EQ(items.ListIndex, 3);
    // Touching a new record leaves it new, so it is still inserted rather than updated.
    items.AddOrTouch(fresh);
    EXPECT_EQ(fresh->State(), osNew);

    // A never-stored record is only taken out, and is the caller's again.
    items.Remove(fresh);
    EXPECT_EQ(items.Total(), 3);
    // Takes ownership back so that the removed record is freed.
    std::unique_ptr<TItem> givenBack(fresh);

    TItem* stored = items.GetItem(1);
    // A stored record stays alive as osDeleted until the save, and ListIndex drops to -1.
    items.Remove(stored);
    EXPECT_EQ(stored->State(), osDeleted);
    EXPECT_EQ(items.ListIndex, -1);
    EXPECT_TRUE(items.IsModified());

    // Wanted again before the deletion is written: taken back, not deleted.
    items.AddOrTouch(stored);
    EXPECT_EQ(stored->State(), osModified);
    // The record taken back holds no change, so the save leaves the table as it was.
    items.Save();
    EXPECT_EQ(items.Total(), 3);
    EXPECT_EQ(tableRows(),
        (QStringList{QStringLiteral("1:un"), QStringLiteral("2:deux"), QStringLiteral("3:trois")}));

    // Removing a record not listed does nothing.
    TItem stranger;
    // A record the collection does not list is ignored.
    items.Remove(&stranger);
    EXPECT_FALSE(items.IsModified());
}

TEST_P(DistributorTest, MixedSaveOfInsertsEditsAndDeletes)
{
    TItems items(dataModule());
    items.GetItem(0)->Nom = QStringLiteral("UN");
    items.AddOrTouch(items.GetItem(0));
    items.Remove(items.GetItem(1));
    TItem* a = items.Add(QStringLiteral("onze"));
    TItem* b = items.Add(QStringLiteral("douze"));

    // One save updates key 1, deletes key 2 and inserts onze and douze with keys 11 and 12, taken
    // from a counter at 10.
    EXPECT_TRUE(items.Save());

    EXPECT_EQ(a->Id, 11);
    EXPECT_EQ(b->Id, 12);
    EXPECT_EQ(tableRows(),
        (QStringList{QStringLiteral("1:UN"), QStringLiteral("3:trois"), QStringLiteral("11:onze"),
            QStringLiteral("12:douze")}));
    EXPECT_EQ(counter(QStringLiteral("T_ITEM")), 12);
    EXPECT_FALSE(items.IsModified());
    for (int i = 0; i < items.Total(); ++i)
        EXPECT_EQ(items.GetItem(i)->State(), osNoChange);
    // Four records are listed after the save (keys 1, 3, 11 and 12), so AfterItemSaved ran four
    // times.
    EXPECT_EQ(items.afterItemSavedCalls, 4);

    // Nothing pending: nothing written, but the children still get their turn.
    items.Save();
    // Four more calls make eight, and the counter stays at 12 because no key was taken.
    EXPECT_EQ(items.afterItemSavedCalls, 8);
    EXPECT_EQ(counter(QStringLiteral("T_ITEM")), 12);
}

// The new records of a save take their keys in one block and go in one
// INSERT, however many they are; the stored rows come back to the right
// records.
TEST_P(DistributorTest, NewRecordsTakeOneBlockOfKeysWhateverTheirNumber)
{
    for (const int fresh : {1, 2, 40}) {
        SCOPED_TRACE(fresh);
        TItems items(dataModule());
        items.GetItem(0)->Nom = QStringLiteral("un %1").arg(fresh);
        items.AddOrTouch(items.GetItem(0));
        QList<TItem*> added;
        for (int i = 0; i < fresh; ++i)
            added.append(items.Add(QStringLiteral("n%1").arg(i)));
        StatementCounter statements(StatementCounter::ConnectionsOf(dataModule(), QStringLiteral("T_ITEM")));
        const int first = counter(QStringLiteral("T_ITEM")) + 1;
        // Cleared after counter() has read COUNTERS, so only the save's own statements are
        // counted.
        statements.clear();

        items.Save();

        EXPECT_EQ(statements.statementsWith(QStringLiteral("COUNTERS")), 1);
        EXPECT_EQ(statements.statementsWith(QStringLiteral("INSERT INTO T_ITEM")), 1);
        // With the counter at c, n new records take keys c+1 to c+n and leave the counter at c+n.
        // For example, from 10 with 40 records they get 11 to 50.
        EXPECT_EQ(counter(QStringLiteral("T_ITEM")), first + fresh - 1);
        for (int i = 0; i < fresh; ++i) {
            EXPECT_EQ(added.at(i)->Id, first + i);
            EXPECT_EQ(added.at(i)->State(), osNoChange);
        }
        // The last key must hold the last record's name, so the rows of the single INSERT are
        // matched back to the right records.
        EXPECT_EQ(rows(QStringLiteral("SELECT NOM FROM T_ITEM WHERE ITEM_ID = %1").arg(added.last()->Id)),
            QStringList{QStringLiteral("n%1").arg(fresh - 1)});
        EXPECT_EQ(items.afterItemSavedCalls, items.Total());
    }
}

TEST_P(DistributorTest, AFailingSaveChangesNothingAndCanBeTriedAgain)
{
    TItems items(dataModule());
    items.GetItem(0)->Nom = QStringLiteral("UN");
    items.AddOrTouch(items.GetItem(0));
    TItem* removed = items.GetItem(2);
    items.Remove(removed);
    TItem* good = items.Add(QStringLiteral("onze"));
    TItem* bad = items.Add(QString());  // refused by the table

    // The NULL NOM makes the INSERT fail, and the update, the delete and the good insert roll back
    // with it.
    try {
        items.Save();
        FAIL() << "the save went through";
    } catch (const EDistributor& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("T_ITEM"))) << e.what();
    }
    EXPECT_FALSE(dataModule().InTransaction());
    EXPECT_EQ(tableRows(),
        (QStringList{QStringLiteral("1:un"), QStringLiteral("2:deux"), QStringLiteral("3:trois")}));
    // Two keys were taken, for onze and for the refused record. On SQLite the counter goes back to
    // 10; on PostgreSQL it stays at 12.
    const int gap = keysLeftByAFailedSave(2);
    EXPECT_EQ(counter(QStringLiteral("T_ITEM")), 10 + gap);
    // Every record keeps the state it had before the save, so the same save can simply be run
    // again.
    EXPECT_EQ(items.GetItem(0)->State(), osModified);
    EXPECT_EQ(good->State(), osNew);
    EXPECT_EQ(good->Id, -1);
    EXPECT_EQ(bad->Id, -1);
    EXPECT_EQ(removed->State(), osDeleted);
    EXPECT_TRUE(items.IsModified());

    bad->Nom = QStringLiteral("douze");
    // The retry takes fresh keys after any gap: 11 and 12 on SQLite, 13 and 14 on PostgreSQL.
    items.Save();
    EXPECT_EQ(tableRows(),
        (QStringList{QStringLiteral("1:UN"), QStringLiteral("2:deux"),
            QStringLiteral("%1:onze").arg(11 + gap), QStringLiteral("%1:douze").arg(12 + gap)}));
    EXPECT_FALSE(items.IsModified());
}

TEST_P(DistributorTest, AMissingCounterIsAFailureNotASkip)
{
    // Without the T_ITEM row in COUNTERS, no key can be taken for the new record.
    exec(QStringLiteral("DELETE FROM COUNTERS WHERE TABLE_NAME = 'T_ITEM'"));
    TItems items(dataModule());
    TItem* fresh = items.Add(QStringLiteral("onze"));
    try {
        items.Save();
        ADD_FAILURE() << "the save went through";
    } catch (const EDistributor& e) {
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("Le compteur de table T_ITEM n'existe pas !")))
            << e.what();
    }
    // No message box while the save's transaction holds its locks.
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(fresh->State(), osNew);
    EXPECT_EQ(tableRows().size(), 3);
}

TEST_P(DistributorTest, AReadOnlyCollectionRefusesToWrite)
{
    TReadOnlyItems items(dataModule());
    // Touching a loaded record gives the read-only collection something to write.
    items.AddOrTouch(items.Item(0));
    EXPECT_THROW(items.Save(), EDistributor);
    EXPECT_FALSE(dataModule().InTransaction());
}

TEST_P(DistributorTest, OpeningAMissingTableRaises)
{
    exec(QStringLiteral("DROP TABLE T_ITEM"));
    try {
        TItems items(dataModule());
        FAIL() << "a collection was made without its table";
    } catch (const EDistributor& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("T_ITEM"))) << e.what();
    }
}

TEST_P(DistributorTest, TwoWorkstations)
{
    // Each data module has its own settings and its own connection to the same database.
    MemorySettings otherSettings;
    TDataModule1 other(otherSettings);
    other.Connect(target());

    TItems here(dataModule());
    TItems there(other);

    // Different records of one table: both saves succeed with their own ids.
    here.GetItem(0)->Nom = QStringLiteral("un ici");
    here.AddOrTouch(here.GetItem(0));
    TItem* mine = here.Add(QStringLiteral("ici"));
    there.GetItem(1)->Nom = QStringLiteral("deux là");
    there.AddOrTouch(there.GetItem(1));
    TItem* theirs = there.Add(QStringLiteral("là"));
    here.Save();
    there.Save();
    // Both workstations take keys from the shared counter, so the two saves never hand out the
    // same key.
    EXPECT_NE(mine->Id, theirs->Id);
    EXPECT_EQ(tableRows(),
        (QStringList{QStringLiteral("1:un ici"), QStringLiteral("2:deux là"), QStringLiteral("3:trois"),
            QString::number(mine->Id) + QStringLiteral(":ici"),
            QString::number(theirs->Id) + QStringLiteral(":là")}));

    // A record the other workstation deleted is reported, not skipped: it
    // leaves the list, its object stays alive for whoever points to it.
    there.Remove(there.GetItem(2));
    there.Save();
    TItem* gone = here.GetItem(2);
    gone->Nom = QStringLiteral("TROIS");
    here.AddOrTouch(gone);
    try {
        here.Save();
        FAIL() << "an update of a deleted row was taken as done";
    } catch (const EConcurrentChange& e) {
        EXPECT_EQ(e.message(), EConcurrentChange::Message());
    }
    // gone is no longer listed but is not freed, so the test can still read it.
    EXPECT_EQ(here.IndexOf(gone), -1);
    EXPECT_EQ(gone->Nom, QStringLiteral("TROIS"));
    EXPECT_EQ(here.Noms(),
        (QStringList{QStringLiteral("un ici"), QStringLiteral("deux là"), QStringLiteral("ici"),
            QStringLiteral("là")}));
    // After the reread nothing is pending, and the collection shows the table as the other
    // workstation left it.
    EXPECT_FALSE(here.IsModified());

    // Deleting a row the other workstation deleted already counts as done.
    TItems again(dataModule());
    // Without this reread, there's copy of key 1 would still hold un while the row holds un ici,
    // and deleting a row changed elsewhere is refused.
    there.Reread();
    there.Remove(there.GetItem(0));
    there.Save();
    // again loaded key 1 before there deleted it, so again's delete finds no row and counts as
    // done.
    again.Remove(again.GetItem(0));
    again.Save();
    EXPECT_FALSE(again.IsModified());
}

TEST_P(DistributorTest, DetailsOfTwoMastersWithTheSameNumbersStayApart)
{
    exec(QStringLiteral("INSERT INTO T_MASTER VALUES (1, 'A'), (2, 'B')"));
    exec(
        QStringLiteral("INSERT INTO T_DETAIL VALUES (1, 2, 'a2'), (1, 1, 'a1'), (2, 1, 'b1'), (2, 2, 'b2')"));

    TDetails first(dataModule(), 1);
    ASSERT_EQ(first.Total(), 2);
    EXPECT_EQ(first.GetItem(0)->Libelle, QStringLiteral("a1"));  // number order
    // Removes number 1, edits number 2 and adds number 3, all under master 1; master 2's rows with
    // the same numbers stay untouched.
    first.Remove(first.GetItem(0));
    first.GetItem(0)->Libelle = QStringLiteral("A2");
    first.AddOrTouch(first.GetItem(0));
    first.Add(3, QStringLiteral("a3"));
    first.Save();

    EXPECT_EQ(rows(QStringLiteral("SELECT MASTER_ID, NUM, LIBELLE FROM T_DETAIL ORDER BY MASTER_ID, NUM")),
        (QStringList{QStringLiteral("1:2:A2"), QStringLiteral("1:3:a3"), QStringLiteral("2:1:b1"),
            QStringLiteral("2:2:b2")}));

    // A detail appended and removed before any save carries a key already,
    // but was never stored: removing it must not delete the stored row of
    // that number.
    TDetail* unsaved = first.Add(2, QStringLiteral("autre"));
    first.Remove(unsaved);
    std::unique_ptr<TDetail> givenBack(unsaved);
    // Removing a record that was never stored leaves nothing pending.
    EXPECT_FALSE(first.IsModified());
    first.Save();
    EXPECT_EQ(rows(QStringLiteral("SELECT NUM, LIBELLE FROM T_DETAIL WHERE MASTER_ID = 1 ORDER BY NUM")),
        (QStringList{QStringLiteral("2:A2"), QStringLiteral("3:a3")}));
}

TEST_P(DistributorTest, AMasterAndItsDetailsAreSavedAllOrNothing)
{
    TMasters masters(dataModule());
    auto* master = new TMaster;
    master->Nom = QStringLiteral("A");
    master->Details = std::make_unique<TDetails>(dataModule(), -1);
    master->Details->Add(1, QStringLiteral("a1"));
    // The empty LIBELLE is refused only in AfterItemSaved, after the master's row has been
    // written.
    TDetail* bad = master->Details->Add(2, QString());
    masters.AddOrTouch(master);

    EXPECT_THROW(masters.Save(), EDistributor);
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM T_MASTER")).isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM T_DETAIL")).isEmpty());
    EXPECT_EQ(master->State(), osNew);
    EXPECT_EQ(master->Id, -1);
    EXPECT_EQ(master->Details->GetItem(0)->State(), osNew);
    const int gap = keysLeftByAFailedSave(1);
    // T_MASTER's counter starts at 0: PostgreSQL keeps the one key taken, and SQLite gives it
    // back.
    EXPECT_EQ(counter(QStringLiteral("T_MASTER")), gap);

    bad->Libelle = QStringLiteral("a2");
    masters.Save();
    EXPECT_EQ(master->Id, 1 + gap);
    EXPECT_EQ(rows(QStringLiteral("SELECT MASTER_ID, NUM, LIBELLE FROM T_DETAIL ORDER BY NUM")),
        (QStringList{QStringLiteral("%1:1:a1").arg(1 + gap), QStringLiteral("%1:2:a2").arg(1 + gap)}));
    EXPECT_FALSE(master->Details->IsModified());
}

// Masters of two collections and their details: one block of keys, one
// INSERT per table, keys in the order the collections are given.
TEST_P(DistributorTest, SeveralCollectionsAreSavedTogetherWithTheirDetails)
{
    TGroupedMasters first(dataModule());
    TGroupedMasters second(dataModule());
    // Keys are given in the order the collections are passed: A and B of first, then C of second,
    // all from one block.
    TMaster* a = first.Add(QStringLiteral("A"), {QStringLiteral("a1"), QStringLiteral("a2")});
    TMaster* b = first.Add(QStringLiteral("B"), {});
    TMaster* c = second.Add(QStringLiteral("C"), {QStringLiteral("c1")});
    StatementCounter statements(StatementCounter::ConnectionsOf(dataModule(), QStringLiteral("T_MASTER")));
    const int key = counter(QStringLiteral("T_MASTER")) + 1;
    statements.clear();

    TDistributor::SaveTogether({&first, &second});

    EXPECT_EQ(statements.statementsWith(QStringLiteral("COUNTERS")), 1);
    EXPECT_EQ(statements.statementsWith(QStringLiteral("INSERT INTO T_MASTER")), 1);
    EXPECT_EQ(statements.statementsWith(QStringLiteral("INSERT INTO T_DETAIL")), 1);
    EXPECT_EQ(a->Id, key);
    EXPECT_EQ(b->Id, key + 1);
    EXPECT_EQ(c->Id, key + 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT MASTER_ID, NUM, LIBELLE FROM T_DETAIL ORDER BY MASTER_ID, NUM")),
        (QStringList{QStringLiteral("%1:1:a1").arg(key), QStringLiteral("%1:2:a2").arg(key),
            QStringLiteral("%1:1:c1").arg(key + 2)}));
    for (TMaster* master : {a, b, c}) {
        EXPECT_EQ(master->State(), osNoChange);
        // B has a details collection with no records, and it still reports nothing pending.
        EXPECT_FALSE(master->Details->IsModified());
    }
    EXPECT_EQ(c->Details->GetItem(0)->Libelle, QStringLiteral("c1"));

    // Changed afterwards, each row is checked against what it now holds.
    c->Details->GetItem(0)->Libelle = QStringLiteral("C1");
    c->Details->AddOrTouch(c->Details->GetItem(0));
    TDistributor::SaveTogether({&first, &second});
    EXPECT_EQ(rows(QStringLiteral("SELECT LIBELLE FROM T_DETAIL WHERE NUM = 1 ORDER BY MASTER_ID")),
        (QStringList{QStringLiteral("a1"), QStringLiteral("C1")}));
}

// A row refused in any collection stores none of them: a text the table
// refuses, or a detail whose master another workstation deleted.
TEST_P(DistributorTest, ARefusedRowOfCollectionsSavedTogetherStoresNone)
{
    // Master 1 exists, so second loads it as a stored master, to which a new detail is added.
    exec(QStringLiteral("INSERT INTO T_MASTER VALUES (1, 'X')"));
    for (const bool deletedElsewhere : {false, true}) {
        SCOPED_TRACE(deletedElsewhere ? "master deleted elsewhere" : "refused text");
        TGroupedMasters first(dataModule());
        TGroupedMasters second(dataModule());
        TMaster* stored = second.GetItem(0);
        stored->Details = std::make_unique<TDetails>(dataModule(), stored->Id);
        TDetail* detail = stored->Details->Add(1, deletedElsewhere ? QStringLiteral("x1") : QString());
        TMaster* added = first.Add(QStringLiteral("A"), {QStringLiteral("a1")});
        // The counter before the save, from which the key gap below is measured.
        const int keys = counter(QStringLiteral("T_MASTER"));
        if (deletedElsewhere) {
            // The other workstation deletes every master, so master 1's new detail hits the
            // foreign key.
            auto other = otherWorkstation();
            QSqlQuery(other->Database()).exec(QStringLiteral("DELETE FROM T_MASTER"));
        }

        // A foreign-key refusal is reported as EConcurrentChange, and an empty LIBELLE as a plain
        // EDistributor.
        if (deletedElsewhere)
            EXPECT_THROW(TDistributor::SaveTogether({&first, &second}), EConcurrentChange);
        else
            EXPECT_THROW(TDistributor::SaveTogether({&first, &second}), EDistributor);

        EXPECT_EQ(rows(QStringLiteral("SELECT MASTER_ID FROM T_MASTER")),
            deletedElsewhere ? QStringList() : QStringList{QStringLiteral("1")});
        // The new master of first and its detail are rolled back as well.
        EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM T_DETAIL")).isEmpty());
        EXPECT_EQ(added->State(), osNew);
        EXPECT_EQ(added->Details->GetItem(0)->State(), osNew);
        EXPECT_EQ(detail->State(), osNew);
        EXPECT_EQ(counter(QStringLiteral("T_MASTER")), keys + keysLeftByAFailedSave(1));
        // The master deleted elsewhere leaves its collection, read again.
        EXPECT_EQ(second.Total(), deletedElsewhere ? 0 : 1);
    }
}

TEST_P(DistributorTest, ARowChangedOnAnotherWorkstationRefusesTheSecondSave)
{
    auto other = otherWorkstation();
    TItems here(dataModule());
    TItems there(*other);
    TItem* mine = here.GetItem(0);
    TItem* untouched = here.GetItem(1);

    // there saves key 1 first, so here's copy of that row is out of date.
    there.GetItem(0)->Nom = QStringLiteral("un là");
    there.AddOrTouch(there.GetItem(0));
    there.Save();

    mine->Nom = QStringLiteral("un ici");
    here.AddOrTouch(mine);
    // A new record saved alongside the refused update must stay pending.
    TItem* added = here.Add(QStringLiteral("ajout"));
    try {
        here.Save();
        FAIL() << "the second save overwrote the first";
    } catch (const EConcurrentChange& e) {
        EXPECT_EQ(e.message(), EConcurrentChange::Message());
    }
    EXPECT_FALSE(dataModule().InTransaction());
    // The first save is kept, nothing of the refused one is stored.
    EXPECT_EQ(tableRows(),
        (QStringList{QStringLiteral("1:un là"), QStringLiteral("2:deux"), QStringLiteral("3:trois")}));
    // The same objects, read again; the record never stored stays pending.
    EXPECT_EQ(here.GetItem(0), mine);
    EXPECT_EQ(here.GetItem(1), untouched);
    // The reread replaced the local edit with the stored value.
    EXPECT_EQ(mine->Nom, QStringLiteral("un là"));
    EXPECT_EQ(mine->State(), osNoChange);
    EXPECT_EQ(added->State(), osNew);
    EXPECT_EQ(added->Id, -1);

    // Done again on what was read, the change goes through.
    mine->Nom = QStringLiteral("un ici");
    here.AddOrTouch(mine);
    here.Save();
    EXPECT_EQ(tableRows(),
        (QStringList{QStringLiteral("1:un ici"), QStringLiteral("2:deux"), QStringLiteral("3:trois"),
            QString::number(added->Id) + QStringLiteral(":ajout")}));
}

TEST_P(DistributorTest, ADeletionOfARowChangedElsewhereIsRefused)
{
    auto other = otherWorkstation();
    TItems here(dataModule());
    TItems there(*other);
    there.GetItem(0)->Nom = QStringLiteral("un là");
    there.AddOrTouch(there.GetItem(0));
    there.Save();

    TItem* removed = here.GetItem(0);
    here.Remove(removed);
    // Deleting a row whose stored values differ from those read is refused, just like an update.
    EXPECT_THROW(here.Save(), EConcurrentChange);
    EXPECT_EQ(tableRows().size(), 3);
    // Read again: the row is still there, so is its record.
    EXPECT_EQ(here.GetItem(0), removed);
    EXPECT_EQ(removed->State(), osNoChange);
    EXPECT_EQ(removed->Nom, QStringLiteral("un là"));
    EXPECT_FALSE(here.IsModified());
}

TEST_P(DistributorTest, NullsDatesEmptyTextsAndDoublesSaveTwiceInARow)
{
    // Inserted by SQL with a NULL text, an empty VIDE, a date with milliseconds and a double with
    // many digits, so the first load reads values that no save wrote.
    exec(QStringLiteral("INSERT INTO T_ROW (ROW_ID, TXT, VIDE, D, F, N) "
                        "VALUES (1, NULL, '', '2024-09-01T08:30:00.000', 0.30000000000000004, NULL)"));
    TRows collection(dataModule());
    ASSERT_EQ(collection.Total(), 1);
    TRow* loaded = collection.GetItem(0);
    auto* fresh = new TRow;
    fresh->Txt = QStringLiteral("texte");
    // The milliseconds test whether D comes back from the table exactly as it was written.
    fresh->D = EncodeDate(2023, 2, 28) + EncodeTime(13, 45, 10, 250);
    fresh->F = 0.1 + 0.2;
    collection.AddOrTouch(fresh);
    collection.Save();

    const struct {
        const char* what;
        std::function<void(TRow&)> change;
    } edits[] = {
        {"text", [](TRow& row) { row.Txt = QStringLiteral("un"); }},
        {"text back to NULL", [](TRow& row) { row.Txt.clear(); }},
        {"date", [](TRow& row) { row.D = EncodeDate(1999, 12, 31) + EncodeTime(23, 59, 59, 999); }},
        {"no date", [](TRow& row) { row.D = 0; }},
        {"double", [](TRow& row) { row.F = 1.0 / 3.0; }},
        {"empty text", [](TRow& row) { row.Vide = QString(); }},
    };
    // Each edit is saved on the loaded row and then on the fresh one. Every one of these saves
    // must go through and leave the row unchanged in state, so a value that does not round-trip
    // would show up as a failure here.
    for (const auto& edit : edits) {
        for (TRow* row : {loaded, fresh}) {
            edit.change(*row);
            collection.AddOrTouch(row);
            EXPECT_NO_THROW(collection.Save()) << edit.what << " of row " << row->Id;
            EXPECT_EQ(row->State(), osNoChange) << edit.what;
        }
    }
    // What memory holds is what the rows hold.
    TRows reread(dataModule());
    for (int i = 0; i < reread.Total(); ++i) {
        const TRow* stored = reread.GetItem(i);
        const TRow* inMemory = stored->Id == loaded->Id ? loaded : fresh;
        EXPECT_EQ(stored->Txt, inMemory->Txt);
        EXPECT_EQ(stored->D, inMemory->D);
        EXPECT_EQ(stored->F, inMemory->F);
        EXPECT_EQ(stored->Vide, inMemory->Vide);
    }
    // After the last edits, both rows hold a NULL TXT, and VIDE is still an empty text rather than
    // NULL.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM T_ROW WHERE VIDE = '' AND TXT IS NULL")).value(0),
        QStringLiteral("2"));
}

TEST_P(DistributorTest, APictureIsComparedOnlyWhenItIsWritten)
{
    exec(QStringLiteral("INSERT INTO T_ROW (ROW_ID, TXT, VIDE, F) VALUES (1, 'a', '', 0)"));
    auto other = otherWorkstation();
    TRows here(dataModule());
    TRows there(*other);
    // there writes a picture to the row, so the stored picture differs from what here read.
    there.GetItem(0)->B = QByteArray("\x00\xff photo", 8);
    there.GetItem(0)->WritePicture = true;
    there.AddOrTouch(there.GetItem(0));
    there.Save();

    // The text alone: the picture changed elsewhere does not stop it.
    here.GetItem(0)->Txt = QStringLiteral("b");
    here.AddOrTouch(here.GetItem(0));
    try {
        here.Save();
    } catch (const EOrvoError& e) {
        ADD_FAILURE() << e.what();
    }
    // After its save, here's record holds the picture that there stored.
    EXPECT_EQ(here.GetItem(0)->B, QByteArray("\x00\xff photo", 8));

    // The picture written over one changed elsewhere is refused.
    there.GetItem(0)->B = QByteArray("autre");
    there.AddOrTouch(there.GetItem(0));
    EXPECT_THROW(there.Save(), EConcurrentChange);
    // The refusal reads the row again: there's record is back to the stored picture and shows
    // here's change to Txt.
    EXPECT_EQ(there.GetItem(0)->B, QByteArray("\x00\xff photo", 8));
    EXPECT_EQ(there.GetItem(0)->Txt, QStringLiteral("b"));
}

TEST_P(DistributorTest, ADetailRefusedByAKeyIsAChangeMadeElsewhere)
{
    exec(QStringLiteral("INSERT INTO T_MASTER VALUES (1, 'A'), (2, 'B')"));
    auto other = otherWorkstation();
    TDetails here(dataModule(), 1);
    TDetails there(*other, 1);
    there.Add(3, QStringLiteral("là"));
    there.Save();

    // The same number stored meanwhile: a unique key refuses it.
    here.Add(3, QStringLiteral("ici"));
    // A duplicate key is reported as EConcurrentChange, and nothing of here's save is stored.
    EXPECT_THROW(here.Save(), EConcurrentChange);
    EXPECT_EQ(rows(QStringLiteral("SELECT NUM, LIBELLE FROM T_DETAIL")), QStringList{QStringLiteral("3:là")});

    // A master deleted meanwhile: a foreign key refuses its detail.
    TDetails orphan(dataModule(), 2);
    // The master is deleted after orphan has loaded, so orphan's filter still names master 2.
    exec(QStringLiteral("DELETE FROM T_MASTER WHERE MASTER_ID = 2"));
    orphan.Add(1, QStringLiteral("b1"));
    EXPECT_THROW(orphan.Save(), EConcurrentChange);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM T_DETAIL")).value(0), QStringLiteral("1"));
}

TEST_P(DistributorTest, ARefusedNestedSaveRollsBackAtTheOutermostTransaction)
{
    exec(QStringLiteral("INSERT INTO T_MASTER VALUES (1, 'A')"));
    exec(QStringLiteral("INSERT INTO T_DETAIL VALUES (1, 1, 'a1')"));
    // A master and its details, saved inside a transaction of the caller;
    // another workstation changes the detail once it is read.
    TMasters masters(dataModule());
    TMaster* master = masters.GetItem(0);
    master->Details = std::make_unique<TDetails>(dataModule(), 1);
    auto other = otherWorkstation();
    TDetails there(*other, 1);
    there.GetItem(0)->Libelle = QStringLiteral("a1 là");
    there.AddOrTouch(there.GetItem(0));
    there.Save();
    TDetail* detail = master->Details->GetItem(0);
    master->Nom = QStringLiteral("A ici");
    masters.AddOrTouch(master);
    detail->Libelle = QStringLiteral("a1 ici");
    master->Details->AddOrTouch(detail);
    TItems items(dataModule());
    items.GetItem(0)->Nom = QStringLiteral("UN");
    items.AddOrTouch(items.GetItem(0));

    // The caller's transaction wraps both saves, so the collections' saves run inside it.
    dataModule().BeginTransaction();
    items.Save();
    // The detail row changed elsewhere refuses the masters' save from within AfterItemSaved.
    EXPECT_THROW(masters.Save(), EConcurrentChange);
    // Nothing is read inside the failed transaction: the caller ends it.
    EXPECT_TRUE(dataModule().InTransaction());
    EXPECT_EQ(detail->Libelle, QStringLiteral("a1 ici"));
    // The caller's rollback also undoes items' update. Only after it are the refused collections
    // read again.
    dataModule().Rollback();

    EXPECT_EQ(rows(QStringLiteral("SELECT NOM FROM T_MASTER")), QStringList{QStringLiteral("A")});
    EXPECT_EQ(rows(QStringLiteral("SELECT LIBELLE FROM T_DETAIL")), QStringList{QStringLiteral("a1 là")});
    EXPECT_EQ(tableRows().value(0), QStringLiteral("1:un"));
    // The refused collections are read again into the same objects; the
    // items saved first keep their pending change.
    EXPECT_EQ(master->Details->GetItem(0), detail);
    EXPECT_EQ(detail->Libelle, QStringLiteral("a1 là"));
    EXPECT_EQ(masters.GetItem(0), master);
    EXPECT_EQ(master->Nom, QStringLiteral("A"));
    // items saved without error inside the rolled-back transaction, yet its change stays pending,
    // so saving again stores it.
    EXPECT_EQ(items.GetItem(0)->State(), osModified);
    items.Save();
    EXPECT_EQ(tableRows().value(0), QStringLiteral("1:UN"));
}

TEST_P(DistributorTest, ALostCommitAnswerReadsTheRowsAgain)
{
    // Runs once with the commit made and once with it never made. Each pass first restores
    // T_ITEM's three rows.
    for (const bool committed : {true, false}) {
        SCOPED_TRACE(committed ? "committed" : "not committed");
        exec(QStringLiteral("DELETE FROM T_ITEM"));
        exec(QStringLiteral("INSERT INTO T_ITEM VALUES (3, 'trois'), (1, 'un'), (2, 'deux')"));
        // Built after the reset, so it loads the three restored rows.
        TLosingItems items(dataModule(), target(), committed);
        TItem* edited = items.GetItem(0);
        edited->Nom = QStringLiteral("UN");
        items.AddOrTouch(edited);
        TItem* removed = items.GetItem(2);
        items.Remove(removed);
        TItem* added = items.Add(QStringLiteral("onze"));
        try {
            items.Save();
            FAIL() << "the lost answer went unnoticed";
        } catch (const ECommitUnknown& e) {
            EXPECT_EQ(e.message(),
                QStringLiteral("La connexion a été perdue pendant l'enregistrement : les données ont été "
                               "relues, vérifiez-les."));
        }
        EXPECT_FALSE(dataModule().InTransaction());
        // After the reread, the edited record matches the stored row either way: UN if committed,
        // un if not.
        EXPECT_EQ(edited->State(), osNoChange);
        if (committed) {
            // Stored: not new again, so a second save does not store it twice.
            EXPECT_EQ(added->State(), osNoChange);
            EXPECT_EQ(edited->Nom, QStringLiteral("UN"));
            EXPECT_EQ(items.IndexOf(removed), -1);
            EXPECT_EQ(items.Noms(),
                (QStringList{QStringLiteral("UN"), QStringLiteral("deux"), QStringLiteral("onze")}));
        } else {
            // Not committed: the new record stays new so the next save inserts it, and the removed
            // record is listed again as unchanged.
            EXPECT_EQ(added->State(), osNew);
            EXPECT_EQ(edited->Nom, QStringLiteral("un"));
            EXPECT_EQ(removed->State(), osNoChange);
            EXPECT_NE(items.IndexOf(removed), -1);
        }
        // Saved again with an answer: each row is stored once.
        items.LoseAnswer = false;
        items.Save();
        const QString onze = QString::number(added->Id) + QStringLiteral(":onze");
        // Each row is stored once. The committed pass has nothing left to write, and the other
        // inserts onze and keeps row 3.
        EXPECT_EQ(tableRows(),
            committed ? (QStringList{QStringLiteral("1:UN"), QStringLiteral("2:deux"), onze})
                      : (QStringList{QStringLiteral("1:un"), QStringLiteral("2:deux"),
                          QStringLiteral("3:trois"), onze}));
    }
}

// Runs every test of the fixture on each backend the macro instantiates.
ORVO_INSTANTIATE_BACKENDS(DistributorTest);

}  // namespace

}  // namespace DistributorTestFile
