#pragma once

#include "core/BaseObject.h"
#include "core/Exceptions.h"
#include "core/RowValues.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

class TDataModule1;

// A collection of the records of one SELECT: loads them when it is created
// and writes the changes back when its owner calls Save. A concrete
// collection supplies its query (BuildQuery), the loading of the rows
// (LoadItems) and the writing of one record (WriteItem), and calls Load() at
// the end of its constructor. It owns its records, the removed ones too.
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
    // waiting for its deletion is taken back. Answers the record.
    TBaseObject* AddOrTouch(TBaseObject* record);
    // A stored record leaves the list and waits in Removed for its deletion;
    // a never-stored one (osNew) is only taken out and is the caller's again.
    void Remove(TBaseObject* record);

    // Writes every pending change in one transaction: the deletions, then
    // the inserts and updates in list order, each record's children after
    // it (AfterItemSaved). All or nothing: on failure the database is as
    // before, the records keep their states and EDistributor is raised. A
    // record that cannot be written (no id, gone from the table) is a
    // failure, never skipped.
    bool Save();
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
    virtual void LoadItems(QSqlQuery& query) = 0;
    virtual void BeforeRequery();
    virtual void BeforeOpen(QSqlQuery& query);

    // Appends a loaded record (osNoChange) in LoadItems.
    void AppendLoaded(TBaseObject* record);
    // In place of Load(), for a collection whose rows were read with those
    // of other collections: builds the query (for the saves to come) and
    // takes the records as loaded.
    template <class T> void LoadFrom(const QList<T*>& records)
    {
        BuildQuery();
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
    QString SelectSQL;
    QVariantList SelectValues;
    bool RebuildOnRefresh = false;

    QSqlQuery Query;
    QList<TBaseObject*> Items;
    QList<TBaseObject*> Removed;

private:
    QString selectStatement() const;
    void applyDeletions();
    void postRecord(TBaseObject* record, TWriteAction action, const TRowWriter& row);
    void deleteRow(TBaseObject* record);
    QSqlQuery& prepared(const QString& sql);
    [[noreturn]] void fail(const QString& message) const;

    TDataModule1& FDataModule;
    QHash<QString, QSqlQuery> m_statements;  // prepared once per Save
};

// A collection whose rows' keys the caller fills (detail rows keyed by their
// master and a number, fixed rule tables): it never takes an id from the
// counters.
class TMasterDetail : public TDistributor {
public:
    using TDistributor::TDistributor;

protected:
    TWriteAction PositionFor(TBaseObject* record) override;
};
