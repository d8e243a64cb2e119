/*
 * Loads every row of LOCALITE at construction, ordered by name under French collation, and hands
 * the records out as name or postal-code lists. No WriteItem is defined, so nothing is written
 * back.
 */
#include "model/Localites.h"

#include "core/FrenchCollation.h"

TLocalites::TLocalites(TDataModule1& dataModule)
    : TDistributor(dataModule)
{
    Load();
}

void TLocalites::BuildQuery()
{
    TableName = QStringLiteral("LOCALITE");
    KeyField = QStringLiteral("LOCALITE_ID");
    CounterName = QStringLiteral("LOCALITE");
    // The key settles the order of localities of the same name.
    OrderBy = QStringLiteral("NOM %1 NULLS FIRST, LOCALITE_ID").arg(FrenchCollate());
}

TBaseObject* TLocalites::ReadItem(const TRowReader& row, TBaseObject* record)
{
    // A record handed in is refilled in place; otherwise a new one is made.
    auto* localite = record ? static_cast<TLocalite*>(record) : new TLocalite;
    localite->Id = row.Int(QStringLiteral("LOCALITE_ID"));
    localite->LOCALITE_CODE = row.Str(QStringLiteral("LOCALITE_CODE"));
    localite->NOM = row.Str(QStringLiteral("NOM"));
    return localite;
}

void TLocalites::FillNames(TItemList& list) const
{
    list.clear();
    // Every locality gives exactly one entry, so the room is reserved up front.
    list.reserve(Total());
    for (int i = 0; i < Total(); ++i)
        list.append({GetItem(i)->NOM, GetItem(i)});
}

void TLocalites::FillCodes(TItemList& list) const
{
    list.clear();
    list.reserve(Total());
    for (int i = 0; i < Total(); ++i)
        list.append({GetItem(i)->LOCALITE_CODE, GetItem(i)});
}

void TLocalites::FillNamesOfCode(const QString& code, TItemList& list) const
{
    list.clear();
    // No room is reserved, since only the matching localities are kept. They stay in name order.
    for (int i = 0; i < Total(); ++i) {
        if (GetItem(i)->LOCALITE_CODE == code)
            list.append({GetItem(i)->NOM, GetItem(i)});
    }
}
