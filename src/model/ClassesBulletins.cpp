/*
 * Loads, edits and saves the class report cards of a school year and the periods of each card.
 * TClassesBulletins reads the year's BULLETIN_CLASSE rows and then fetches every card's periods in
 * a single joined statement. It hands each card its own TClasseBulletinPeriodes built from those
 * rows, not from a query per card. When a card is saved, its period list is pointed at the card's
 * Id and saved right after it. GetOrCreate finds a card by its two codes, or adds one and copies
 * its periods from a model. A period's Id holds its period number, which is how FindByNum finds
 * it.
 */
#include "model/ClassesBulletins.h"

#include "core/DetailRows.h"
#include "core/FieldValues.h"
#include "model/ModelesBulletins.h"

#include <QList>

TClasseBulletinPeriodes::TClasseBulletinPeriodes(TDataModule1& dataModule, int classeBulletinId)
    : TMasterDetail(dataModule)
    , FClasseBulletinId(classeBulletinId)
{
    // FClasseBulletinId is set in the initializer list before this call, so BuildQuery filters on
    // the right card.
    Load();
}

void TClasseBulletinPeriodes::BuildQuery()
{
    TableName = QStringLiteral("BULLETIN_CLASSE_PERIODE");
    KeyField = QStringLiteral("PERIODENUM");
    Filter = QStringLiteral("BULLETINCLASSEID = ?");
    FilterValues = {FClasseBulletinId};
}

void TClasseBulletinPeriodes::SetMaster(int classeBulletinId)
{
    FClasseBulletinId = classeBulletinId;
    // FilterValues is updated together with the id so any later reload reads the new card's
    // periods; the filter text stays the same.
    FilterValues = {FClasseBulletinId};
}

TClasseBulletinPeriodes::TClasseBulletinPeriodes(
    TDataModule1& dataModule, int classeBulletinId, const QList<TClasseBulletinPeriode*>& periodes)
    : TMasterDetail(dataModule)
    , FClasseBulletinId(classeBulletinId)
{
    // Takes the given periods instead of querying, which is how ItemsLoaded fills each card.
    LoadFrom(periodes);
}

TClasseBulletinPeriode* TClasseBulletinPeriodes::ReadPeriode(
    const TRowReader& row, TClasseBulletinPeriode* into)
{
    // Fills the given object when one is passed; otherwise allocates one for the caller to own.
    auto* periode = into ? into : new TClasseBulletinPeriode;
    ReadPeriodeColumns(row, *periode);
    return periode;
}

TBaseObject* TClasseBulletinPeriodes::ReadItem(const TRowReader& row, TBaseObject* record)
{
    return ReadPeriode(row, static_cast<TClasseBulletinPeriode*>(record));
}

void TClasseBulletinPeriodes::WriteItem(int index, TRowWriter& row)
{
    const TClasseBulletinPeriode* periode = GetItem(index);
    row.Set(QStringLiteral("BULLETINCLASSEID"), FClasseBulletinId);
    row.Set(QStringLiteral("LIBELLE"), SetFieldStrOrNull(periode->LIBELLE));
    row.Set(QStringLiteral("PERIODENUM"), periode->PERIODENUM);
    row.Set(QStringLiteral("DATE_DEBUT"), SetFieldDate(periode->DATE_DEBUT));
    row.Set(QStringLiteral("DATE_FIN"), SetFieldDate(periode->DATE_FIN));
    row.Set(QStringLiteral("COTE_TOTAL"), periode->COTE_TOTAL);
    row.Set(QStringLiteral("COTE_COMPOR"), periode->COTE_COMPOR);
    row.Set(QStringLiteral("TYPE_COTE_COMPORT"), periode->TYPE_COTE_COMPORT);
}

TClasseBulletinPeriode* TClasseBulletinPeriodes::FindByNum(int periodeNum) const
{
    for (int i = 0; i < Total(); ++i) {
        // Linear scan comparing Id, which GetOrCreate sets to PERIODENUM for copied periods.
        if (GetItem(i)->Id == periodeNum)
            return GetItem(i);
    }
    return nullptr;
}

TClassesBulletins::TClassesBulletins(TDataModule1& dataModule, int anneeScolaire, TModelesBulletins* modeles)
    : TDistributor(dataModule)
    , FAnneeScolaire(anneeScolaire)
    , FModeles(modeles)
{
    Load();
}

void TClassesBulletins::BuildQuery()
{
    TableName = QStringLiteral("BULLETIN_CLASSE");
    KeyField = QStringLiteral("BULLETINCLASSEID");
    CounterName = QStringLiteral("BULLETIN_CLASSE");
    Filter = QStringLiteral("ANNEESCOLAIRE = ?");
    FilterValues = {FAnneeScolaire};
}

TBaseObject* TClassesBulletins::ReadItem(const TRowReader& row, TBaseObject* record)
{
    auto* classe = record ? static_cast<TClasseBulletin*>(record) : new TClasseBulletin;
    classe->CODEETUDE = row.Str(QStringLiteral("CODEETUDE"));
    classe->CODEGRILLE = row.Str(QStringLiteral("CODEGRILLE"));
    classe->Id = row.Int(QStringLiteral("BULLETINCLASSEID"));
    // When there is no model list or MODELEID is null, Modele is left untouched, including on a
    // reused record.
    if (FModeles && !row.IsNull(QStringLiteral("MODELEID")))
        classe->Modele = FModeles->FindById(row.Int(QStringLiteral("MODELEID")));
    return classe;
}

void TClassesBulletins::ItemsLoaded(const QList<TBaseObject*>& added)
{
    // The periods of every card of the year in one statement.
    QList<TClasseBulletin*> loaded;
    for (TBaseObject* record : added)
        loaded.append(static_cast<TClasseBulletin*>(record));
    // No statement is run when the load added no card.
    if (loaded.isEmpty())
        return;
    // Rows are ordered by card and then period number, and grouped by BULLETINCLASSEID, so each
    // card takes only its own periods in order.
    TDetailRows<TClasseBulletinPeriode> periodes(DataModule(),
        QStringLiteral("SELECT P.* FROM BULLETIN_CLASSE_PERIODE P JOIN BULLETIN_CLASSE C "
                       "ON C.BULLETINCLASSEID = P.BULLETINCLASSEID WHERE C.ANNEESCOLAIRE = ? "
                       "ORDER BY P.BULLETINCLASSEID, P.PERIODENUM"),
        {FAnneeScolaire}, QStringLiteral("BULLETINCLASSEID"),
        [](const TRowReader& row) { return TClasseBulletinPeriodes::ReadPeriode(row); });
    // Each newly loaded card gets a fresh list, replacing any it held.
    for (TClasseBulletin* classe : loaded)
        classe->Periodes
            = std::make_unique<TClasseBulletinPeriodes>(DataModule(), classe->Id, periodes.Take(classe->Id));
}

void TClassesBulletins::WriteItem(int index, TRowWriter& row)
{
    const TClasseBulletin* classe = GetItem(index);
    row.Set(QStringLiteral("CODEETUDE"), SetFieldStrOrNull(classe->CODEETUDE));
    row.Set(QStringLiteral("CODEGRILLE"), SetFieldStrOrNull(classe->CODEGRILLE));
    row.Set(QStringLiteral("ANNEESCOLAIRE"), FAnneeScolaire);
    // A card without a model writes a null integer.
    row.Set(QStringLiteral("MODELEID"),
        classe->Modele ? QVariant(classe->Modele->Id) : QVariant(QMetaType::fromType<int>()));
}

void TClassesBulletins::AfterItemSaved(int index)
{
    TClasseBulletin* classe = GetItem(index);
    if (classe->Periodes) {
        // The list is pointed at the card's Id as it stands after the card's row is written,
        // whatever Id the list was made with.
        classe->Periodes->SetMaster(classe->Id);
        classe->Periodes->Save();
    }
}

TClasseBulletin* TClassesBulletins::Find(const QString& codeEtude, const QString& codeGrille) const
{
    // The first card whose codes match exactly, case included, is returned.
    for (int i = 0; i < Total(); ++i) {
        TClasseBulletin* classe = GetItem(i);
        if (classe->CODEETUDE == codeEtude && classe->CODEGRILLE == codeGrille)
            return classe;
    }
    return nullptr;
}

TClasseBulletin* TClassesBulletins::Add(TClasseBulletin* classeBulletin)
{
    AddOrTouch(classeBulletin);
    // A card that already has its list keeps it, with its unsaved changes.
    if (!classeBulletin->Periodes)
        classeBulletin->Periodes
            = std::make_unique<TClasseBulletinPeriodes>(DataModule(), classeBulletin->Id);
    return classeBulletin;
}

TClasseBulletin* TClassesBulletins::GetOrCreate(
    const QString& codeEtude, const QString& codeGrille, TModeleBulletin* modele)
{
    // An existing card is returned as it is; the model argument is then ignored.
    if (TClasseBulletin* existing = Find(codeEtude, codeGrille))
        return existing;
    auto* classe = new TClasseBulletin;
    classe->CODEETUDE = codeEtude;
    classe->CODEGRILLE = codeGrille;
    classe->Modele = modele;
    // Add gives the new card its empty period list, so classe->Periodes is non-null in the loop
    // below.
    Add(classe);
    if (modele && modele->Periodes) {
        for (int i = 0; i < modele->Periodes->Total(); ++i) {
            const TModeleBulletinPeriode* source = modele->Periodes->GetItem(i);
            auto* periode = new TClasseBulletinPeriode;
            periode->LIBELLE = source->LIBELLE;
            periode->COTE_TOTAL = source->COTE_TOTAL;
            periode->COTE_COMPOR = source->COTE_COMPOR;
            periode->DATE_DEBUT = source->DATE_DEBUT;
            periode->DATE_FIN = source->DATE_FIN;
            periode->PERIODENUM = source->PERIODENUM;
            // Id mirrors the period number so that FindByNum finds the copied period.
            periode->Id = source->PERIODENUM;
            periode->TYPE_COTE_COMPORT = source->TYPE_COTE_COMPORT;
            classe->Periodes->Add(periode);
        }
    }
    return classe;
}
