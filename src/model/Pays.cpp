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

void TAllPays::LoadItems(QSqlQuery& query)
{
    TRowReader row(query);
    while (query.next()) {
        auto* pays = new TPays;
        pays->Id = row.Int(QStringLiteral("PAYS_ID"));
        pays->PAYS_CODE = row.Str(QStringLiteral("PAYS_CODE"));
        pays->NOM = row.Str(QStringLiteral("NOM"));
        AppendLoaded(pays);
    }
}

void TAllPays::FillList(TItemList& list) const
{
    list.clear();
    list.reserve(Total());
    for (int i = 0; i < Total(); ++i)
        list.append({GetItem(i)->NOM, GetItem(i)});
}

QString TAllPays::NameOfCode(const QString& code) const
{
    for (int i = 0; i < Total(); ++i) {
        if (GetItem(i)->PAYS_CODE == code)
            return GetItem(i)->NOM;
    }
    return {};
}
