/*
 * Loads every kind of sanction from TYPE_SANCTION in id order and answers which family a label
 * belongs to by scanning the loaded kinds in that order; nothing is written back.
 */
#include "model/TypeSanctions.h"

#include "core/TextCase.h"

TTypeSanctions::TTypeSanctions(TDataModule1& dataModule)
    : TDistributor(dataModule)
{
    Load();
}

void TTypeSanctions::BuildQuery()
{
    TableName = QStringLiteral("TYPE_SANCTION");
    // No key of the collection's own; the table's id only fixes the order.
    OrderBy = QStringLiteral("TYPE_SANCTION_ID");
}

TBaseObject* TTypeSanctions::ReadItem(const TRowReader& row, TBaseObject* record)
{
    // A record passed in is refilled in place; otherwise a new kind is made.
    auto* kind = record ? static_cast<TTypeSanction*>(record) : new TTypeSanction;
    kind->LIBELLE = row.Str(QStringLiteral("LIBELLE"));
    kind->FAMILLE = row.Str(QStringLiteral("FAMILLE"));
    return kind;
}

QString TTypeSanctions::FamilyOfLabel(const QString& label) const
{
    // Only the label asked for is trimmed; each stored LIBELLE is compared as read.
    const QString wanted = label.trimmed();
    for (int i = 0; i < Total(); ++i) {
        if (SameTextAZ(GetItem(i)->LIBELLE, wanted))
            return GetItem(i)->FAMILLE;
    }
    return {};
}
