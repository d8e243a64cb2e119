#pragma once

#include "core/Distributor.h"
#include "core/Exceptions.h"

#include <QString>

#include <memory>

class TCodeDocument;
class TCodesDocuments;
class TRepport;
class TRepports;

// A report that cannot be stored as it is (a blank name).
class ERepportError : public EOrvoError {
public:
    using EOrvoError::EOrvoError;
};

// One column of a user list report (table REPPORT_ITEM): the catalogue
// field it shows, its title, its two filters, its place and width and its
// rank in the sort order.
class TRepportItem : public TBaseObject {
public:
    TRepport* Parent = nullptr;
    TCodeDocument* Code = nullptr;
    QString Titre;
    QString Operateur1;
    QString Condition1;  // several values for "in" (see ReportConditions.h)
    QString Operateur2;
    QString Condition2;
    int Position = 0;  // place among the result's fields, from 0
    int Longueur = 0;  // width in characters
    int IndexPos = 0;  // rank in the sort order from 1; 0 when not a key
};

// The columns of one report, by key.
class TRepportItems : public TDistributor {
public:
    // Takes the report's columns read with every report's (TRepports).
    TRepportItems(TDataModule1& dataModule, TRepport& repport, const QList<TRepportItem*>& items);

    TRepportItem* GetItem(int index) const { return static_cast<TRepportItem*>(Item(index)); }
    TRepport& Repport() const { return FRepport; }

    // Makes the collection's report the column's parent, then adds or
    // touches it.
    void Add(TRepportItem* item);
    // Removes the column (its row goes at the next save).
    void Delete(TRepportItem* item);
    // The first column showing that field, or null.
    TRepportItem* FindByCode(const TCodeDocument* code) const;
    // Drops the changes not stored (the columns added are freed, those
    // removed come back) and reads the columns again as stored.
    void ReadAgain();

protected:
    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
    void WriteItem(int index, TRowWriter& row) override;
    void BeforeRequery() override { }

private:
    friend class TRepports;
    // The report's id into the columns' filter (it may just have taken it).
    void setMaster();

    TRepport& FRepport;
};

// One user list report (table REPPORT).
class TRepport : public TBaseObject {
public:
    // A new report (osNew, id -1) without columns.
    explicit TRepport(TDataModule1& dataModule);
    ~TRepport() override;

    TRepports* Owner = nullptr;
    QString Nom;
    TCodeDocument* Groupe = nullptr;  // the grouping field; null: none
    bool TotalParGroupe = false;
    bool GroupeParPage = false;
    int Orientation = 1;  // 1 portrait, 2 landscape

    TRepportItems& Items() const { return *FItems; }

private:
    friend class TRepports;
    std::unique_ptr<TRepportItems> FItems;
};

// Every user list report with its columns, resolved against the catalogue
// of the report fields: a group or a column whose field is no longer in the
// catalogue is left out. Save writes the reports and their columns in one
// transaction.
class TRepports : public TDistributor {
public:
    TRepports(TDataModule1& dataModule, TCodesDocuments& catalogue);

    TRepport* GetItem(int index) const { return static_cast<TRepport*>(Item(index)); }
    TCodesDocuments& Catalogue() const { return FCatalogue; }

    // Raises ERepportError "Un nom est obligatoire pour ce rapport" when
    // the name is blank; otherwise adds or touches the report.
    void Add(TRepport* repport);
    // Removes every column of the report and the report: their rows are
    // deleted at the next Save, all in its one transaction. A report never
    // stored is freed at once.
    void Delete(TRepport* repport);

    // Writes the reports and their columns (the columns of deleted reports
    // first) in one transaction: all or nothing.
    bool Save();

    // The report of that name exactly, or null.
    TRepport* FindByNom(const QString& nom) const;
    // Reads the reports again, then the report's columns as its ReadAgain
    // does: what a refused save had changed is dropped. Answers false when
    // the report's row is gone (it is then out of the list).
    bool ReadAgain(TRepport* repport);

protected:
    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
    void ItemsLoaded(const QList<TBaseObject*>& added) override;
    void WriteItem(int index, TRowWriter& row) override;
    QList<TDistributor*> Details(int index) override;

private:
    TCodesDocuments& FCatalogue;
};
