#pragma once

#include "core/Distributor.h"
#include "core/ItemList.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A document template (table DOCUMENTS): a letter written in the template
// editor and merged per pupil. Content holds the template as UTF-8 Qt rich
// text (HTML); a merge field in it is an anchor "field:<id>".
class TDocument : public TBaseObject {
public:
    QString Nom;
    int TypeDoc = 0;  // index into ModulesDocument
    bool Memorise = false;
    QByteArray Content;
    // Page margins in cm.
    float MargeHaut = 0;
    float MargeBas = 0;
    float MargeGauche = 0;
    float MargeDroite = 0;

    const QByteArray& GetContent() const { return Content; }
};

// Every template of the school.
class TDocuments : public TDistributor {
public:
    explicit TDocuments(TDataModule1& dataModule);

    TDocument* GetItem(int index) const { return static_cast<TDocument*>(Item(index)); }

    void Add(TDocument* document);
    // A template never saved is freed at once; a stored one goes with the
    // next Save.
    void Delete(TDocument* document);

    // Replaces the list by the templates of one module, in collection order.
    void FillByType(int typeDoc, TItemList& list) const;
    // Appends the names of one module's templates to a page's print titles
    // and their ids, in the same order, to the parallel list.
    void AppendTitles(int typeDoc, QStringList& titles, QList<int>& ids) const;

protected:
    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
    void WriteItem(int index, TRowWriter& row) override;
};
