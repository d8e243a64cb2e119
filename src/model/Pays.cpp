/*
 * Loads every country from PAYS, sorted by name under the French collation with nameless ones
 * first, and serves them by index. FillList turns them into name and object pairs for lists.
 * NameOfCode looks up a name by code.
 */
#include "model/Pays.h"

#include "core/FrenchCollation.h"

TAllPays::TAllPays(TDataModule1& dataModule)
    : TDistributor(dataModule)
{
    Load();
}

void TAllPays::BuildQuery()
{
    TableName = QStringLiteral("PAYS");
    KeyField = QStringLiteral("PAYS_ID");
    CounterName = QStringLiteral("PAYS");
    // The key settles the order of countries of the same name.
    OrderBy = QStringLiteral("NOM %1 NULLS FIRST, PAYS_ID").arg(FrenchCollate());
}

TBaseObject* TAllPays::ReadItem(const TRowReader& row, TBaseObject* record)
{
    auto* pays = record ? static_cast<TPays*>(record) : new TPays;
    pays->Id = row.Int(QStringLiteral("PAYS_ID"));
    pays->PAYS_CODE = row.Str(QStringLiteral("PAYS_CODE"));
    pays->NOM = row.Str(QStringLiteral("NOM"));
    return pays;
}

void TAllPays::FillList(TItemList& list) const
{
    list.clear();
    // Reserved to the country count, since exactly one entry is appended per country.
    list.reserve(Total());
    for (int i = 0; i < Total(); ++i)
        list.append({GetItem(i)->NOM, GetItem(i)});
}

QString TAllPays::NameOfCode(const QString& code) const
{
    for (int i = 0; i < Total(); ++i) {
        // An exact, case-sensitive comparison, returning the first match in name order.
        if (GetItem(i)->PAYS_CODE == code)
            return GetItem(i)->NOM;
    }
    return {};
}
