/*
 * Maps the TYPE_JUSTIF table to TModeleJustificatif records. ReadItem turns the integer flag
 * columns into booleans and caps the kind at Information, and WriteItem stores the booleans back
 * as 1 or 0. FindById looks a kind up among the loaded items.
 */
#include "model/ModeleJustificatifs.h"

#include <algorithm>

TModeleJustificatifs::TModeleJustificatifs(TDataModule1& dataModule)
    : TDistributor(dataModule)
{
    Load();
}

void TModeleJustificatifs::BuildQuery()
{
    TableName = QStringLiteral("TYPE_JUSTIF");
    KeyField = QStringLiteral("TYPE_JUSTIF_ID");
    CounterName = QStringLiteral("TYPE_JUSTIF");
}

TBaseObject* TModeleJustificatifs::ReadItem(const TRowReader& row, TBaseObject* record)
{
    auto* kind = record ? static_cast<TModeleJustificatif*>(record) : new TModeleJustificatif;
    kind->Id = row.Int(QStringLiteral("TYPE_JUSTIF_ID"));
    kind->LIBELLE = row.Str(QStringLiteral("LIBELLE"));
    // Only the upper bound is capped: a stored 5 reads as 2 and is saved back as 2, while a
    // negative value is kept as it is.
    kind->TYPE_JUSTIF
        = std::min(row.Int(QStringLiteral("TYPE_JUSTIF")), int(TModeleJustificatif::Information));
    kind->CODE_JUSTIF = row.Str(QStringLiteral("CODE_JUSTIF"));
    // Only exactly 1 counts as true, so a stored 2 reads as false and is rewritten as 0 on save.
    kind->VALIDE = row.Int(QStringLiteral("VALIDE")) == 1;
    kind->GET_NUMERO = row.Int(QStringLiteral("GET_NUMERO")) == 1;
    kind->COULEUR = row.Int(QStringLiteral("COULEUR"));
    return kind;
}

void TModeleJustificatifs::WriteItem(int index, TRowWriter& row)
{
    const TModeleJustificatif* kind = GetItem(index);
    row.Set(QStringLiteral("LIBELLE"), kind->LIBELLE);
    row.Set(QStringLiteral("TYPE_JUSTIF"), kind->TYPE_JUSTIF);
    row.Set(QStringLiteral("CODE_JUSTIF"), kind->CODE_JUSTIF);
    row.Set(QStringLiteral("VALIDE"), kind->VALIDE ? 1 : 0);
    row.Set(QStringLiteral("GET_NUMERO"), kind->GET_NUMERO ? 1 : 0);
    row.Set(QStringLiteral("COULEUR"), kind->COULEUR);
}

// Linear scan over the loaded kinds; the first with a matching Id wins.
TModeleJustificatif* TModeleJustificatifs::FindById(int id) const
{
    for (int i = 0; i < Total(); ++i) {
        if (GetItem(i)->Id == id)
            return GetItem(i);
    }
    return nullptr;
}
