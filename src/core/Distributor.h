#pragma once

#include "core/BaseObject.h"
#include "core/Exceptions.h"
#include "core/RowValues.h"

#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <optional>

class TDataModule1;
struct TTableColumns;

// A collection of the records of one SELECT: loads them when it is created
// and writes the changes back when its owner calls Save. A concrete
// collection supplies its query (BuildQuery), the reading of one row
// (ReadItem) and the writing of one record (WriteItem), and calls Load() at
// the end of its constructor. It owns its records, the removed ones too.
//
// Each record keeps what was read of its row. An UPDATE or DELETE applies
// only where the row still holds every value read of the table's columns
// (the check rides in its WHERE); a row changed or deleted on another
// workstation since fails the whole save with EConcurrentChange, and the
// collection is read again in place.
class TDistributor : public TBaseObject {
public:
    explicit TDistributor(TDataModule1& dataModule);
    ~TDistributor() override;

    int Total() const { return static_cast<int>(Items.size()); }
    // Raises EListIndexError for an index out of the list.
    TBaseObject* Item(int index) const
    {
        if (index < 0 || index >= Items.size())
            throw EListIndexError(index);
        return Items.at(index);
    }
    int IndexOf(const TBaseObject* record) const;

    // Appends a record that is not listed (it becomes osNew and the
    // collection's); marks a listed unchanged record osModified. A record
    // waiting for its deletion is taken back. Answers the record. A record
    // whose row went elsewhere (see Reread) raises EConcurrentChange: no
    // row another workstation deleted is ever inserted again.
    TBaseObject* AddOrTouch(TBaseObject* record);
    // AddOrTouch for a record just made, that no list ever held: appended
    // as new without looking for it among the others.
    TBaseObject* AddNew(TBaseObject* record);
    // A stored record leaves the list and waits in Removed for its deletion;
    // a never-stored one (osNew) is only taken out and is the caller's again.
    void Remove(TBaseObject* record);

    // Writes every pending change in one transaction: the deletions, then
    // the inserts and updates in list order, each record's children after
    // it (AfterItemSaved). The new records take their keys in one block
    // (NextIds) and consecutive new rows go in multi-row INSERTs. All or nothing: on failure the database is
    // as before, the records keep their states and EDistributor is raised. A record that cannot be written
    // (no id) is a failure, never skipped; a row deleted elsewhere whose deletion was pending counts as
    // deleted. After a save each written record holds what its row now holds.
    //
    // A row changed elsewhere since it was read (or deleted, when it was to
    // be updated), or a detail row refused by a key, raises
    // EConcurrentChange: once the outermost transaction is rolled back the
    // collection is read again in place. When the answer to the COMMIT is
    // lost (ECommitUnknown) the collection is read again at once: a record
    // whose row is there is stored, a new one whose row is absent is new
    // again. A text that no column may hold (CheckWrittenText) raises
    // EIncorrectText before its row is sent, a full disk EDiskFull; both
    // leave the database as before.
    bool Save();
    // Saves several collections of one table as Save saves one, in one
    // transaction: the new records of them all take one block of keys and
    // their rows go in the same multi-row INSERTs, in the order given. Then
    // the collections of their records' details (Details) are saved the same
    // way together, level by level. All or nothing; on EConcurrentChange
    // every collection of the save is read again in place.
    static void SaveTogether(const QList<TDistributor*>& collections);
    // Reads the collection again into the same objects: a record whose row
    // is found (by its key) takes its values and is unchanged; a row gone
    // elsewhere takes its record out of the list (the object lives as long
    // as the collection, for the pages that still point to it); a row added
    // elsewhere is listed; records appended and never stored stay pending.
    void Reread();
    void Refresh();
    void Cancel();
    bool IsModified() const;

    TDataModule1& DataModule() const { return FDataModule; }

protected:
    enum class TWriteAction { None, Insert, Update, Delete };

    // Runs BuildQuery, Open and LoadItems; every concrete collection calls it
    // at the end of its constructor.
    void Load();
    void Open();

    // The virtual operations, in their historical order.
    virtual TWriteAction PositionFor(TBaseObject* record);
    virtual void WriteItem(int index, TRowWriter& row);
    virtual void BuildQuery() = 0;
    virtual void AfterItemSaved(int index);
    // The collections of a record's details, their master keys set from the
    // stored record: saved after every record of the collection (and of the
    // collections saved with it) is written, all of one kind together.
    virtual QList<TDistributor*> Details(int index);
    // Reads every row through ReadItem, then calls ItemsLoaded.
    virtual void LoadItems(QSqlQuery& query);
    virtual void BeforeRequery();
    virtual void BeforeOpen(QSqlQuery& query);

    // Reads the current row into `record`, or into a new record when it is
    // null, and answers it (null skips the row). Called on loading, on
    // reading again in place, and after a save with the row as stored, so
    // it sets every field it reads and nothing else.
    virtual TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record);
    // The records just created by reading (their children are made here).
    virtual void ItemsLoaded(const QList<TBaseObject*>& added);
    // Whether the base PositionFor keys the new records from CounterName:
    // Save then takes one block of keys for all of them.
    virtual bool TakesIds() const { return true; }
    // Whether a save visits the unchanged records too. A collection whose
    // PositionFor, AfterItemSaved and Details do nothing for them (the base
    // ones), and that adds no record while it is saved, answers false: its
    // saves then visit only the records whose state says a change is
    // pending, found among those noted when they changed.
    virtual bool VisitsUnchangedRecords() const { return true; }
    // Whether the rows hang on a master: an insert refused by a key then
    // means the master or the row changed elsewhere.
    virtual bool IsDetail() const { return !FilterValues.isEmpty(); }
    // Ends the save's transaction; a seam for the tests of a lost answer.
    virtual void CommitSave();

    // Appends a loaded record (osNoChange) in LoadItems; with the row, what
    // was read of it is kept for the check of its next UPDATE or DELETE.
    void AppendLoaded(TBaseObject* record);
    void AppendLoaded(TBaseObject* record, const TRowReader& row);
    // In place of Load(), for a collection whose rows were read with those
    // of other collections: builds the query (for the saves to come) and
    // takes the records as loaded.
    template <class T> void LoadFrom(const QList<T*>& records)
    {
        BuildQuery();
        Items.reserve(Items.size() + records.size());
        for (T* record : records)
            AppendLoaded(record);
    }

    // Set by BuildQuery. The default SELECT is "SELECT * FROM TableName
    // [WHERE Filter] ORDER BY OrderBy (the key by default)"; a collection
    // with a SELECT of its own sets SelectSQL and SelectValues. Filter
    // scopes the collection (a detail collection's master key) and is added
    // to the UPDATE and DELETE of its rows.
    QString TableName;
    QString KeyField;
    QString CounterName;
    QString Filter;
    QVariantList FilterValues;
    QString OrderBy;
    // Columns that only atomic statements move (a running number): never
    // written from memory nor compared.
    QStringList Counters;
    QString SelectSQL;
    QVariantList SelectValues;
    bool RebuildOnRefresh = false;

    // Made by Open: a default QSqlQuery looks up the default connection and
    // makes a database object, which most collections built from rows read
    // elsewhere never need.
    std::optional<QSqlQuery> Query;
    QList<TBaseObject*> Items;
    QList<TBaseObject*> Removed;

public:
    // Keeps what was read of a row for a record read outside LoadItems (the
    // detail rows of several masters read at once).
    static void KeepReadRow(TBaseObject* record, const TRowReader& row);
    // Notes a value this workstation stored in the record's row by a
    // statement of its own, so that the next save does not take it for a
    // change made elsewhere.
    static void KeepStoredValue(TBaseObject* record, const QString& column, const QVariant& value);

private:
    QString selectStatement() const;
    void applyDeletions();
    // Raises EIncorrectText for a text of the row that no column of the
    // table (TableColumns of TableName) may hold.
    void checkTexts(const TBaseObject* record, const TRowWriter& row, const TTableColumns& table) const;
    void postRecord(TBaseObject* record, TWriteAction action, const TRowWriter& row);
    struct TPendingInsert {
        TDistributor* owner;
        TBaseObject* record;
        TRowWriter row;
    };
    // Sends new rows of collections of one table together (InsertRows), in
    // their order.
    static void insertRows(const QList<TPendingInsert>& pending);
    // The indexes of the records with a change pending, in list order.
    QList<int> changedIndexes();
    // Notes a listed record whose state says a change is pending, for a
    // collection whose saves visit only those.
    void noteChange(TBaseObject* record);
    // One block of keys for every new record of the collections (NextIds),
    // shared out among them in their order; `visited` holds the
    // changedIndexes of each that does not visit its unchanged records.
    static void reserveIds(const QList<TDistributor*>& collections, const QList<QList<int>>& visited);
    // Writes the collections' changes, then their details', level by level,
    // inside the caller's transaction; appends every collection written to
    // `saved`.
    static void saveLevel(const QList<TDistributor*>& collections, QList<TDistributor*>& saved);
    // The outermost part of Save and SaveTogether: the transaction, and what
    // a failure does to the collections.
    static void saveCollections(const QList<TDistributor*>& collections);
    void updateRow(TBaseObject* record, const TRowWriter& row);
    void deleteRow(TBaseObject* record, const TRowWriter& row);
    // The "column IS value" conditions of the values read of a row.
    void addReadChecks(
        const TBaseObject* record, const TRowWriter& written, QString& sql, QVariantList& values);
    bool isCounter(const QString& column) const;
    void keepWritten(TBaseObject* record, const TRowSnapshot& stored);
    void reread(bool matchNew);
    bool rereadQuietly(bool matchNew);
    void failStatement(const QSqlQuery& query);
    QSqlQuery& prepared(const QString& sql);
    [[noreturn]] void fail(const QString& message) const;

    TDataModule1& FDataModule;
    QHash<QString, QSqlQuery> m_statements;  // prepared once per Save
    std::shared_ptr<const QStringList> FLoadColumns;
    // The columns of the last row written, and whether they hold every one
    // of FLoadColumns.
    std::shared_ptr<const QStringList> FCheckedColumns;
    bool FHoldsLoadColumns = false;
    // Records whose rows went elsewhere; freed with the collection.
    QList<TBaseObject*> FGone;
    int FRereads = 0;
    // A collection that does not visit its unchanged records: those whose
    // change may still be pending, noted as it was made (a record may come
    // twice, or be no longer listed or no longer changed), so that a save
    // of one record of a long list does not look at every other one.
    QList<TBaseObject*> FMaybeChanged;
    // The keys of the save's block not yet given: [FIdBlockNext, FIdBlockEnd).
    int FIdBlockNext = 0;
    int FIdBlockEnd = 0;
};

// A collection whose rows' keys the caller fills (detail rows keyed by their
// master and a number, fixed rule tables): it never takes an id from the
// counters.
class TMasterDetail : public TDistributor {
public:
    using TDistributor::TDistributor;

protected:
    TWriteAction PositionFor(TBaseObject* record) override;
    bool TakesIds() const override { return false; }
    bool IsDetail() const override { return true; }
};
