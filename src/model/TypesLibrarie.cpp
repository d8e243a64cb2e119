/*
 * Loads every coded-list entry of TYPE_LIBRAIRIE, keyed by TYPE_LIBRAIRIE_ID, and answers lookups
 * within one family by scanning the loaded entries in order. The four public lookups rest on two
 * private finders, one by code and one by order number, each returning the first matching entry or
 * null. The public side turns null into an empty text or 0.
 */
#include "model/TypesLibrarie.h"

TTypesLibrarie::TTypesLibrarie(TDataModule1& dataModule)
    : TDistributor(dataModule)
{
    Load();
}

void TTypesLibrarie::BuildQuery()
{
    TableName = QStringLiteral("TYPE_LIBRAIRIE");
    KeyField = QStringLiteral("TYPE_LIBRAIRIE_ID");
    CounterName = QStringLiteral("TYPE_LIBRAIRIE");
}

TBaseObject* TTypesLibrarie::ReadItem(const TRowReader& row, TBaseObject* record)
{
    auto* item = record ? static_cast<TTypeItem*>(record) : new TTypeItem;
    // The key is read here; WriteItem never writes it back.
    item->Id = row.Int(QStringLiteral("TYPE_LIBRAIRIE_ID"));
    item->FAMILLE = row.Int(QStringLiteral("FAMILLE"));
    item->ORD_TYPE = row.Int(QStringLiteral("ORD_TYPE"));
    item->CODE = row.Str(QStringLiteral("CODE"));
    item->LIBELLE = row.Str(QStringLiteral("LIBELLE"));
    return item;
}

void TTypesLibrarie::WriteItem(int index, TRowWriter& row)
{
    const TTypeItem* item = GetItem(index);
    row.Set(QStringLiteral("FAMILLE"), item->FAMILLE);
    row.Set(QStringLiteral("CODE"), item->CODE);
    row.Set(QStringLiteral("LIBELLE"), item->LIBELLE);
}

const TTypeItem* TTypesLibrarie::findByCode(int famille, const QString& code) const
{
    // Entries are scanned in load order, so when two entries of one family share a code, the
    // earlier one always answers.
    for (int i = 0; i < Total(); ++i) {
        const TTypeItem* item = GetItem(i);
        if (item->FAMILLE == famille && item->CODE == code)
            return item;
    }
    return nullptr;
}

const TTypeItem* TTypesLibrarie::findByOrder(int famille, int order) const
{
    for (int i = 0; i < Total(); ++i) {
        const TTypeItem* item = GetItem(i);
        if (item->FAMILLE == famille && item->ORD_TYPE == order)
            return item;
    }
    return nullptr;
}

QString TTypesLibrarie::LabelOfCode(int famille, const QString& code) const
{
    const TTypeItem* item = findByCode(famille, code);
    // A null entry becomes an empty label, which callers cannot tell from an entry whose LIBELLE
    // is empty.
    return item ? item->LIBELLE : QString();
}

QString TTypesLibrarie::LabelOfOrder(int famille, int order) const
{
    const TTypeItem* item = findByOrder(famille, order);
    return item ? item->LIBELLE : QString();
}

QString TTypesLibrarie::CodeOfOrder(int famille, int order) const
{
    const TTypeItem* item = findByOrder(famille, order);
    return item ? item->CODE : QString();
}

int TTypesLibrarie::OrderOfCode(int famille, const QString& code) const
{
    const TTypeItem* item = findByCode(famille, code);
    // 0 is also what an unknown code gives, so an entry numbered 0 looks the same as a missing
    // one.
    return item ? item->ORD_TYPE : 0;
}

void TTypesLibrarie::FillFamily(int famille, TItemList& list) const
{
    // Cleared first, so an unknown family leaves the list empty; each appended item is the
    // collection's own entry pointer, not a copy.
    list.clear();
    for (int i = 0; i < Total(); ++i) {
        if (GetItem(i)->FAMILLE == famille)
            list.append({GetItem(i)->LIBELLE, GetItem(i)});
    }
}
