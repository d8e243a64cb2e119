#include "model/Adresses.h"

#include "core/DataModule.h"
#include "core/FieldValues.h"
#include "core/IdList.h"
#include "core/QueryInternal.h"

#include <QStringList>

namespace {

TAdresse* ReadAdresse(const TRowReader& row, TAdresse* adresse)
{
    adresse->Id = row.Int(QStringLiteral("ADRESSE_ID"));
    adresse->ELEVE_ID = row.Int(QStringLiteral("ELEVE_ID"));
    adresse->ADRESSE = row.Str(QStringLiteral("ADRESSE"));
    adresse->NUMERO = row.Str(QStringLiteral("NUMERO"));
    adresse->BOITE = row.Str(QStringLiteral("BOITE"));
    adresse->CODE_POSTAL = row.Str(QStringLiteral("CODE_POSTAL"));
    adresse->LOCALITE = row.Str(QStringLiteral("LOCALITE"));
    adresse->CODE_PAYS = row.Str(QStringLiteral("CODE_PAYS"));
    adresse->TITRE_RESPONSABLE = row.Int(QStringLiteral("TITRE_RESPONSABLE"));
    adresse->NOM_RESPONSABLE = row.Str(QStringLiteral("NOM_RESPONSABLE"));
    adresse->PRENOM_RESPONSABLE = row.Str(QStringLiteral("PRENOM_RESPONSABLE"));
    adresse->TEL_DOMICILE = row.Str(QStringLiteral("TEL_DOMICILE"));
    adresse->TEL_BUREAU = row.Str(QStringLiteral("TEL_BUREAU"));
    adresse->TEL_GSM = row.Str(QStringLiteral("TEL_GSM"));
    adresse->EMAIL = row.Str(QStringLiteral("EMAIL"));
    adresse->QUALITE_RESPONSABLE = row.Int(QStringLiteral("QUALITE_RESPONSABLE"));
    adresse->TYPE_ADRESSE = static_cast<std::uint8_t>(row.Int(QStringLiteral("TYPE_ADRESSE")));
    return adresse;
}

}  // namespace

TAdresses::TAdresses(TDataModule1& dataModule, int eleveId)
    : TDistributor(dataModule)
    , FEleveId(eleveId)
{
    Load();
}

TAdresses::TAdresses(TDataModule1& dataModule, int eleveId, const QList<TAdresse*>& adresses)
    : TDistributor(dataModule)
    , FEleveId(eleveId)
{
    LoadFrom(adresses);
}

QHash<int, QList<TAdresse*>> TAdresses::ReadOf(TDataModule1& dataModule, const QList<int>& eleveIds)
{
    QHash<int, QList<TAdresse*>> byEleve;
    if (eleveIds.isEmpty())
        return byEleve;
    QVariantList ids;
    for (int id : eleveIds)
        ids << id;
    const DatabaseBackend backend = dataModule.Backend();
    TQueryInternal query(dataModule);
    query.setForwardOnly(true);
    query.Run(QStringLiteral("SELECT * FROM ADRESSE WHERE %1 ORDER BY ELEVE_ID, ADRESSE_ID")
                  .arg(IdListCondition(backend, QStringLiteral("ELEVE_ID"))),
        {IdListValue(backend, ids)});
    TRowReader row(query);
    while (query.next()) {
        TAdresse* adresse = ReadAdresse(row, new TAdresse);
        KeepReadRow(adresse, row);
        byEleve[adresse->ELEVE_ID].append(adresse);
    }
    return byEleve;
}

void TAdresses::BuildQuery()
{
    TableName = QStringLiteral("ADRESSE");
    KeyField = QStringLiteral("ADRESSE_ID");
    CounterName = QStringLiteral("ADRESSE");
    Filter = QStringLiteral("ELEVE_ID = ?");
    FilterValues = {FEleveId};
}

TBaseObject* TAdresses::ReadItem(const TRowReader& row, TBaseObject* record)
{
    return ReadAdresse(row, record ? static_cast<TAdresse*>(record) : new TAdresse);
}

void TAdresses::WriteItem(int index, TRowWriter& row)
{
    const TAdresse* adresse = GetItem(index);
    row.Set(QStringLiteral("ELEVE_ID"), adresse->ELEVE_ID);
    row.Set(QStringLiteral("ADRESSE"), SetFieldStrOrNull(adresse->ADRESSE));
    row.Set(QStringLiteral("NUMERO"), SetFieldStrOrNull(adresse->NUMERO));
    row.Set(QStringLiteral("BOITE"), SetFieldStrOrNull(adresse->BOITE));
    row.Set(QStringLiteral("CODE_POSTAL"), SetFieldStrOrNull(adresse->CODE_POSTAL));
    row.Set(QStringLiteral("LOCALITE"), SetFieldStrOrNull(adresse->LOCALITE));
    row.Set(QStringLiteral("CODE_PAYS"), SetFieldStrOrNull(adresse->CODE_PAYS));
    row.Set(QStringLiteral("TITRE_RESPONSABLE"), SetFieldInt(adresse->TITRE_RESPONSABLE));
    row.Set(QStringLiteral("NOM_RESPONSABLE"), SetFieldStrOrNull(adresse->NOM_RESPONSABLE));
    row.Set(QStringLiteral("PRENOM_RESPONSABLE"), SetFieldStrOrNull(adresse->PRENOM_RESPONSABLE));
    row.Set(QStringLiteral("TEL_DOMICILE"), SetFieldStrOrNull(adresse->TEL_DOMICILE));
    row.Set(QStringLiteral("TEL_BUREAU"), SetFieldStrOrNull(adresse->TEL_BUREAU));
    row.Set(QStringLiteral("TEL_GSM"), SetFieldStrOrNull(adresse->TEL_GSM));
    row.Set(QStringLiteral("EMAIL"), SetFieldStrOrNull(adresse->EMAIL));
    row.Set(QStringLiteral("QUALITE_RESPONSABLE"), SetFieldInt(adresse->QUALITE_RESPONSABLE));
    row.Set(QStringLiteral("TYPE_ADRESSE"), SetFieldInt(adresse->TYPE_ADRESSE));
}

TAdresse* TAdresses::Add(TAdresse* adresse)
{
    adresse->ELEVE_ID = FEleveId;
    return static_cast<TAdresse*>(AddOrTouch(adresse));
}

TAdresse* TAdresses::FindByType(int type) const
{
    for (int i = 0; i < Total(); ++i) {
        if (GetItem(i)->TYPE_ADRESSE == type)
            return GetItem(i);
    }
    return nullptr;
}
