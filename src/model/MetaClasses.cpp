/*
 * Maps the METACLASSE table to TMetaClasse records. BuildQuery names the table, key, counter and
 * sort order. ReadItem fills a record from one row and WriteItem copies code, level and teaching
 * type back into a row. FillList and FindByCode only scan the items already loaded, in list order.
 */
#include "model/MetaClasses.h"

#include "core/FrenchCollation.h"

TMetaClasses::TMetaClasses(TDataModule1& dataModule)
    : TDistributor(dataModule)
{
    Load();
}

void TMetaClasses::BuildQuery()
{
    // Classes are sorted by code under French collation, with a null code sorting before any other
    // code.
    TableName = QStringLiteral("METACLASSE");
    KeyField = QStringLiteral("METACLASSE_ID");
    CounterName = QStringLiteral("METACLASSE");
    // The key settles the order of classes of the same code.
    OrderBy = QStringLiteral("CLASSE_CODE %1 NULLS FIRST, METACLASSE_ID").arg(FrenchCollate());
}

TBaseObject* TMetaClasses::ReadItem(const TRowReader& row, TBaseObject* record)
{
    // A given record is refilled in place; a new object is made only when none is given.
    auto* classe = record ? static_cast<TMetaClasse*>(record) : new TMetaClasse;
    classe->Id = row.Int(QStringLiteral("METACLASSE_ID"));
    classe->CLASSE_CODE = row.Str(QStringLiteral("CLASSE_CODE"));
    // A database not yet upgraded lacks the level and the teaching type:
    // those classes keep 0.
    if (row.Has(QStringLiteral("NIVEAU")))
        classe->NIVEAU = row.Int(QStringLiteral("NIVEAU"));
    if (row.Has(QStringLiteral("TYPE_ENSEIGNEMENT")))
        classe->TYPE_ENSEIGNEMENT = row.Int(QStringLiteral("TYPE_ENSEIGNEMENT"));
    return classe;
}

void TMetaClasses::WriteItem(int index, TRowWriter& row)
{
    const TMetaClasse* classe = GetItem(index);
    row.Set(QStringLiteral("CLASSE_CODE"), classe->CLASSE_CODE);
    // Level and teaching type are always written, so a class read from a row without them is saved
    // with 0.
    row.Set(QStringLiteral("NIVEAU"), classe->NIVEAU);
    row.Set(QStringLiteral("TYPE_ENSEIGNEMENT"), classe->TYPE_ENSEIGNEMENT);
}

void TMetaClasses::FillList(TItemList& list) const
{
    // Clearing first makes the list reflect only the current items; two classes with the same code
    // give two entries.
    list.clear();
    list.reserve(Total());
    for (int i = 0; i < Total(); ++i)
        list.append({GetItem(i)->CLASSE_CODE, GetItem(i)});
}

TMetaClasse* TMetaClasses::FindByCode(const QString& code) const
{
    // Linear scan, so with duplicate codes the earliest class in list order is returned.
    for (int i = 0; i < Total(); ++i) {
        if (GetItem(i)->CLASSE_CODE == code)
            return GetItem(i);
    }
    return nullptr;
}
