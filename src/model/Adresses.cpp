/*
 * Loads, reads and writes the addresses of pupils held in table ADRESSE. TAdresseColumns finds
 * each column's position once per statement, and its Read turns a row's values into a TAdresse.
 * TAdresses is the per-pupil collection. It either loads itself through the filter set in
 * BuildQuery, or takes addresses already read by ReadOf, which fetches many pupils' addresses in
 * one statement and splits them by pupil. WriteItem gives the stored columns for a save, and Add
 * ties a new address to the collection's pupil.
 */
#include "model/Adresses.h"

#include "core/DataModule.h"
#include "core/FieldValues.h"
#include "core/IdList.h"
#include "core/QueryInternal.h"
#include "model/RowPositions.h"

#include <QStringList>

// Every column is looked up by name through RequiredColumn. A statement lacking any one of them
// fails here, before any row is read.
TAdresseColumns::TAdresseColumns(const QStringList& columns)
    : ADRESSE_ID(RequiredColumn(columns, QStringLiteral("ADRESSE_ID")))
    , ELEVE_ID(RequiredColumn(columns, QStringLiteral("ELEVE_ID")))
    , ADRESSE(RequiredColumn(columns, QStringLiteral("ADRESSE")))
    , NUMERO(RequiredColumn(columns, QStringLiteral("NUMERO")))
    , BOITE(RequiredColumn(columns, QStringLiteral("BOITE")))
    , CODE_POSTAL(RequiredColumn(columns, QStringLiteral("CODE_POSTAL")))
    , LOCALITE(RequiredColumn(columns, QStringLiteral("LOCALITE")))
    , CODE_PAYS(RequiredColumn(columns, QStringLiteral("CODE_PAYS")))
    , TITRE_RESPONSABLE(RequiredColumn(columns, QStringLiteral("TITRE_RESPONSABLE")))
    , NOM_RESPONSABLE(RequiredColumn(columns, QStringLiteral("NOM_RESPONSABLE")))
    , PRENOM_RESPONSABLE(RequiredColumn(columns, QStringLiteral("PRENOM_RESPONSABLE")))
    , TEL_DOMICILE(RequiredColumn(columns, QStringLiteral("TEL_DOMICILE")))
    , TEL_BUREAU(RequiredColumn(columns, QStringLiteral("TEL_BUREAU")))
    , TEL_GSM(RequiredColumn(columns, QStringLiteral("TEL_GSM")))
    , EMAIL(RequiredColumn(columns, QStringLiteral("EMAIL")))
    , QUALITE_RESPONSABLE(RequiredColumn(columns, QStringLiteral("QUALITE_RESPONSABLE")))
    , TYPE_ADRESSE(RequiredColumn(columns, QStringLiteral("TYPE_ADRESSE")))
{
}

// Indexes the raw value array by the stored positions, so values must come from the statement
// these positions were found for. Fills into when given, otherwise allocates an address that the
// caller then owns.
TAdresse* TAdresseColumns::Read(const QVariantList& values, TAdresse* into) const
{
    const QVariant* value = values.constData();
    auto* adresse = into ? into : new TAdresse;
    adresse->Id = IntOf(value[ADRESSE_ID]);
    adresse->ELEVE_ID = IntOf(value[ELEVE_ID]);
    adresse->ADRESSE = StrOf(value[ADRESSE]);
    adresse->NUMERO = StrOf(value[NUMERO]);
    adresse->BOITE = StrOf(value[BOITE]);
    adresse->CODE_POSTAL = StrOf(value[CODE_POSTAL]);
    adresse->LOCALITE = StrOf(value[LOCALITE]);
    adresse->CODE_PAYS = StrOf(value[CODE_PAYS]);
    adresse->TITRE_RESPONSABLE = IntOf(value[TITRE_RESPONSABLE]);
    adresse->NOM_RESPONSABLE = StrOf(value[NOM_RESPONSABLE]);
    adresse->PRENOM_RESPONSABLE = StrOf(value[PRENOM_RESPONSABLE]);
    adresse->TEL_DOMICILE = StrOf(value[TEL_DOMICILE]);
    adresse->TEL_BUREAU = StrOf(value[TEL_BUREAU]);
    adresse->TEL_GSM = StrOf(value[TEL_GSM]);
    adresse->EMAIL = StrOf(value[EMAIL]);
    adresse->QUALITE_RESPONSABLE = IntOf(value[QUALITE_RESPONSABLE]);
    // TYPE_ADRESSE is stored in a byte, so only the low 8 bits of the read integer are kept.
    adresse->TYPE_ADRESSE = static_cast<std::uint8_t>(IntOf(value[TYPE_ADRESSE]));
    return adresse;
}

TAdresses::TAdresses(TDataModule1& dataModule, int eleveId)
    : TDistributor(dataModule)
    , FEleveId(eleveId)
{
    // Reads this pupil's addresses immediately, through the filter set by BuildQuery.
    Load();
}

TAdresses::TAdresses(TDataModule1& dataModule, int eleveId, const QList<TAdresse*>& adresses)
    : TDistributor(dataModule)
    , FEleveId(eleveId)
{
    // Takes addresses already read, for example by ReadOf, without running a statement.
    LoadFrom(adresses);
}

// Returns one list per id, in the same order, with empty lists for pupils without rows. An empty
// id list runs no statement. The caller owns every address returned.
QList<QList<TAdresse*>> TAdresses::ReadOf(TDataModule1& dataModule, const QList<int>& sortedEleveIds)
{
    QList<QList<TAdresse*>> byEleve(sortedEleveIds.size());
    if (sortedEleveIds.isEmpty())
        return byEleve;
    QVariantList ids;
    ids.reserve(sortedEleveIds.size());
    for (int id : sortedEleveIds)
        ids << id;
    const DatabaseBackend backend = dataModule.Backend();
    TQueryInternal query(dataModule);
    query.setForwardOnly(true);
    // The whole id list is bound as one value, in a form that depends on the backend. ORDER BY
    // ELEVE_ID is what lets the walk below place each row by moving forward only.
    query.Run(QStringLiteral("SELECT * FROM ADRESSE WHERE %1 ORDER BY ELEVE_ID, ADRESSE_ID")
                  .arg(IdListCondition(backend, QStringLiteral("ELEVE_ID"))),
        {IdListValue(backend, ids)});
    TRowReader row(query);
    const TAdresseColumns columns(*row.Columns());
    // The rows come pupil by pupil in the order of the ids: each pupil's
    // list is found by walking the ids along.
    qsizetype at = 0;
    while (query.next()) {
        // The row as read is kept by the address; its fields are taken
        // from the same values.
        const TRowSnapshot read = row.Snapshot();
        TAdresse* adresse = columns.Read(read.Values);
        KeepReadRow(adresse, TRowReader(read));
        // Example: for ids [3, 7, 9] and rows of pupils 3, 3, 8, 9, both rows of 3 go to list 0.
        // For 8, the walk skips past 7 and stops at 9, which does not match, so that address is
        // deleted. The row of 9 then goes to list 2. The ids must be ascending and unique for this
        // forward walk to find every pupil.
        while (at < sortedEleveIds.size() && sortedEleveIds.at(at) < adresse->ELEVE_ID)
            ++at;
        if (at == sortedEleveIds.size() || sortedEleveIds.at(at) != adresse->ELEVE_ID) {
            // Not asked for: no list takes it.
            delete adresse;
            continue;
        }
        byEleve[at].append(adresse);
    }
    return byEleve;
}

void TAdresses::BuildQuery()
{
    // Sets the table, the key column and the counter name used when the collection loads and
    // saves. The filter restricts loading to this pupil's rows.
    TableName = QStringLiteral("ADRESSE");
    KeyField = QStringLiteral("ADRESSE_ID");
    CounterName = QStringLiteral("ADRESSE");
    Filter = QStringLiteral("ELEVE_ID = ?");
    FilterValues = {FEleveId};
}

TBaseObject* TAdresses::ReadItem(const TRowReader& row, TBaseObject* record)
{
    // The positions serve every row of one statement, whichever collection
    // reads it (a save reads back each stored row): found again for the next.
    thread_local TColumnsOfReader<TAdresseColumns> columns;
    // thread_local gives each thread its own cached positions. When record is given it is refilled
    // in place rather than a new address being allocated.
    return columns.Of(row).Read(row.Snapshot().Values, static_cast<TAdresse*>(record));
}

void TAdresses::WriteItem(int index, TRowWriter& row)
{
    // The key ADRESSE_ID is not set here. Only the data columns and the owning pupil are written.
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
    // The pupil is overwritten with the collection's own, whatever the address carried.
    adresse->ELEVE_ID = FEleveId;
    return static_cast<TAdresse*>(AddOrTouch(adresse));
}

// A linear scan in stored order. The byte type is compared with the int argument, so a type
// outside 0–255 never matches.
TAdresse* TAdresses::FindByType(int type) const
{
    for (int i = 0; i < Total(); ++i) {
        if (GetItem(i)->TYPE_ADRESSE == type)
            return GetItem(i);
    }
    return nullptr;
}
