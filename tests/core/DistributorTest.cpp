#include "core/Distributor.h"
#include "TestDatabase.h"
#include "core/DataModule.h"
#include "core/Exceptions.h"
#include "core/FieldValues.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

// ---- A small test-only table with its collection, and a master with details.

class TItem : public TBaseObject {
public:
    QString Nom;
};

class TItems : public TDistributor {
public:
    explicit TItems(TDataModule1& dm)
        : TDistributor(dm)
    {
        Load();
    }
    TItem* GetItem(int index) const { return static_cast<TItem*>(Item(index)); }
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
    int afterItemSavedCalls = 0;

protected:
    void BuildQuery() override
    {
        TableName = QStringLiteral("T_ITEM");
        KeyField = QStringLiteral("ITEM_ID");
        CounterName = QStringLiteral("T_ITEM");
    }
    void LoadItems(QSqlQuery& query) override
    {
        TRowReader row(query);
        while (query.next()) {
            auto* item = new TItem;
            item->Id = row.Int(QStringLiteral("ITEM_ID"));
            item->Nom = row.Str(QStringLiteral("NOM"));
            AppendLoaded(item);
        }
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
    void BuildQuery() override
    {
        TableName = QStringLiteral("T_ITEM");
        KeyField = QStringLiteral("ITEM_ID");
    }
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
    TDetails(TDataModule1& dm, int masterId)
        : TMasterDetail(dm)
        , m_masterId(masterId)
    {
        Load();
    }
    TDetail* GetItem(int index) const { return static_cast<TDetail*>(Item(index)); }
    TDetail* Add(int num, const QString& libelle)
    {
        auto* detail = new TDetail;
        detail->Id = num;
        detail->Libelle = libelle;
        return static_cast<TDetail*>(AddOrTouch(detail));
    }
    void SetMaster(int masterId) { m_masterId = masterId; }

protected:
    void BuildQuery() override
    {
        TableName = QStringLiteral("T_DETAIL");
        KeyField = QStringLiteral("NUM");
        Filter = QStringLiteral("MASTER_ID = ?");
        FilterValues = {m_masterId};
    }
    void LoadItems(QSqlQuery& query) override
    {
        TRowReader row(query);
        while (query.next()) {
            auto* detail = new TDetail;
            detail->Id = row.Int(QStringLiteral("NUM"));
            detail->Libelle = row.Str(QStringLiteral("LIBELLE"));
            AppendLoaded(detail);
        }
    }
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
    void LoadItems(QSqlQuery& query) override
    {
        TRowReader row(query);
        while (query.next()) {
            auto* master = new TMaster;
            master->Id = row.Int(QStringLiteral("MASTER_ID"));
            master->Nom = row.Str(QStringLiteral("NOM"));
            AppendLoaded(master);
        }
    }
    void WriteItem(int index, TRowWriter& row) override
    {
        row.Set(QStringLiteral("NOM"), GetItem(index)->Nom);
    }
    void AfterItemSaved(int index) override
    {
        TMaster* master = GetItem(index);
        if (master->Details) {
            master->Details->SetMaster(master->Id);
            master->Details->Save();
        }
    }
};

class DistributorTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("CREATE TABLE COUNTERS (TABLE_NAME VARCHAR(50) NOT NULL PRIMARY KEY, "
                            "VALEUR INTEGER NOT NULL)"));
        exec(QStringLiteral("INSERT INTO COUNTERS VALUES ('T_ITEM', 10), ('T_MASTER', 0)"));
        exec(QStringLiteral(
            "CREATE TABLE T_ITEM (ITEM_ID INTEGER NOT NULL PRIMARY KEY, NOM VARCHAR(50) NOT NULL)"));
        exec(QStringLiteral("INSERT INTO T_ITEM VALUES (3, 'trois'), (1, 'un'), (2, 'deux')"));
        exec(QStringLiteral(
            "CREATE TABLE T_MASTER (MASTER_ID INTEGER NOT NULL PRIMARY KEY, NOM VARCHAR(50))"));
        exec(QStringLiteral(
            "CREATE TABLE T_DETAIL (MASTER_ID INTEGER NOT NULL REFERENCES T_MASTER, "
            "NUM INTEGER NOT NULL, LIBELLE VARCHAR(50) NOT NULL, PRIMARY KEY (MASTER_ID, NUM))"));
    }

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
    items.AddOrTouch(loaded);
    EXPECT_EQ(loaded->State(), osModified);
    items.AddOrTouch(loaded);
    EXPECT_EQ(loaded->State(), osModified);

    TItem* fresh = items.Add(QStringLiteral("quatre"));
    EXPECT_EQ(fresh->State(), osNew);
    EXPECT_EQ(fresh->Id, -1);
    EXPECT_EQ(items.ListIndex, 3);
    items.AddOrTouch(fresh);
    EXPECT_EQ(fresh->State(), osNew);

    // A never-stored record is only taken out, and is the caller's again.
    items.Remove(fresh);
    EXPECT_EQ(items.Total(), 3);
    std::unique_ptr<TItem> givenBack(fresh);

    TItem* stored = items.GetItem(1);
    items.Remove(stored);
    EXPECT_EQ(stored->State(), osDeleted);
    EXPECT_EQ(items.ListIndex, -1);
    EXPECT_TRUE(items.IsModified());

    // Wanted again before the deletion is written: taken back, not deleted.
    items.AddOrTouch(stored);
    EXPECT_EQ(stored->State(), osModified);
    items.Save();
    EXPECT_EQ(items.Total(), 3);
    EXPECT_EQ(tableRows(),
        (QStringList{QStringLiteral("1:un"), QStringLiteral("2:deux"), QStringLiteral("3:trois")}));

    // Removing a record not listed does nothing.
    TItem stranger;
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
    EXPECT_EQ(items.afterItemSavedCalls, 4);

    // Nothing pending: nothing written, but the children still get their turn.
    items.Save();
    EXPECT_EQ(items.afterItemSavedCalls, 8);
    EXPECT_EQ(counter(QStringLiteral("T_ITEM")), 12);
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

    try {
        items.Save();
        FAIL() << "the save went through";
    } catch (const EDistributor& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("T_ITEM"))) << e.what();
    }
    EXPECT_FALSE(dataModule().InTransaction());
    EXPECT_EQ(tableRows(),
        (QStringList{QStringLiteral("1:un"), QStringLiteral("2:deux"), QStringLiteral("3:trois")}));
    const int gap = keysLeftByAFailedSave(2);
    EXPECT_EQ(counter(QStringLiteral("T_ITEM")), 10 + gap);
    EXPECT_EQ(items.GetItem(0)->State(), osModified);
    EXPECT_EQ(good->State(), osNew);
    EXPECT_EQ(good->Id, -1);
    EXPECT_EQ(bad->Id, -1);
    EXPECT_EQ(removed->State(), osDeleted);
    EXPECT_TRUE(items.IsModified());

    bad->Nom = QStringLiteral("douze");
    items.Save();
    EXPECT_EQ(tableRows(),
        (QStringList{QStringLiteral("1:UN"), QStringLiteral("2:deux"),
            QStringLiteral("%1:onze").arg(11 + gap), QStringLiteral("%1:douze").arg(12 + gap)}));
    EXPECT_FALSE(items.IsModified());
}

TEST_P(DistributorTest, AMissingCounterIsAFailureNotASkip)
{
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
    EXPECT_NE(mine->Id, theirs->Id);
    EXPECT_EQ(tableRows(),
        (QStringList{QStringLiteral("1:un ici"), QStringLiteral("2:deux là"), QStringLiteral("3:trois"),
            QString::number(mine->Id) + QStringLiteral(":ici"),
            QString::number(theirs->Id) + QStringLiteral(":là")}));

    // A record the other workstation deleted is reported, not skipped.
    there.Remove(there.GetItem(2));
    there.Save();
    here.GetItem(2)->Nom = QStringLiteral("TROIS");
    here.AddOrTouch(here.GetItem(2));
    try {
        here.Save();
        FAIL() << "an update of a deleted row was taken as done";
    } catch (const EDistributor& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("T_ITEM"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("supprimé"))) << e.what();
    }
    EXPECT_EQ(here.GetItem(2)->State(), osModified);

    // Deleting a row the other workstation deleted already counts as done.
    TItems again(dataModule());
    there.Remove(there.GetItem(0));
    there.Save();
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
    TDetail* bad = master->Details->Add(2, QString());
    masters.AddOrTouch(master);

    EXPECT_THROW(masters.Save(), EDistributor);
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM T_MASTER")).isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM T_DETAIL")).isEmpty());
    EXPECT_EQ(master->State(), osNew);
    EXPECT_EQ(master->Id, -1);
    EXPECT_EQ(master->Details->GetItem(0)->State(), osNew);
    const int gap = keysLeftByAFailedSave(1);
    EXPECT_EQ(counter(QStringLiteral("T_MASTER")), gap);

    bad->Libelle = QStringLiteral("a2");
    masters.Save();
    EXPECT_EQ(master->Id, 1 + gap);
    EXPECT_EQ(rows(QStringLiteral("SELECT MASTER_ID, NUM, LIBELLE FROM T_DETAIL ORDER BY NUM")),
        (QStringList{QStringLiteral("%1:1:a1").arg(1 + gap), QStringLiteral("%1:2:a2").arg(1 + gap)}));
    EXPECT_FALSE(master->Details->IsModified());
}

ORVO_INSTANTIATE_BACKENDS(DistributorTest);

}  // namespace
