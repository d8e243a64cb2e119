/*
 * Loads, writes and edits the user list reports and their columns. TRepports reads the REPPORT
 * rows, then in ItemsLoaded reads the columns of all of them in one statement and gives each
 * report a TRepportItems of its own. Reports and columns resolve their fields against the
 * catalogue: ReadColumn answers null for a column whose field is no longer there. Before each
 * report is written, Details hands the report's current id to its column collection. Save writes
 * the column collections of removed reports ahead of the reports, in one transaction.
 */
#include "model/Repports.h"

#include "core/DataModule.h"
#include "core/DetailRows.h"
#include "model/CodesDocuments.h"

namespace {
// The message Add raises for a name that is empty or made only of blanks.
const QString NomObligatoire = QStringLiteral("Un nom est obligatoire pour ce rapport");

// An empty text is stored as NULL.
QVariant TextOrNull(const QString& text)
{
    // Both a null and an empty string go out as NULL.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Fills the given item when there is one (a reread) and allocates one otherwise; when the
// catalogue lacks the CODE_DOCUMENT id it answers null before allocating anything, even when an
// item was given.
TRepportItem* ReadColumn(const TRowReader& row, const TCodesDocuments& catalogue, TRepportItem* item)
{
    // A column whose field left the catalogue is not loaded.
    TCodeDocument* code = catalogue.FindById(row.Int(QStringLiteral("CODE_DOCUMENT")));
    if (!code)
        return nullptr;
    if (!item)
        item = new TRepportItem;
    item->Id = row.Int(QStringLiteral("REPPORT_ITEM_ID"));
    item->Code = code;
    item->Titre = row.Str(QStringLiteral("TITRE"));
    item->Operateur1 = row.Str(QStringLiteral("OPERATEUR1"));
    item->Condition1 = row.Str(QStringLiteral("CONDITION1"));
    item->Operateur2 = row.Str(QStringLiteral("OPERATEUR2"));
    item->Condition2 = row.Str(QStringLiteral("CONDITION2"));
    item->Position = row.Int(QStringLiteral("POSITION"));
    item->Longueur = row.Int(QStringLiteral("LONGUEUR"));
    item->IndexPos = row.Int(QStringLiteral("INDEX_POS"));
    return item;
}
}  // namespace

// --- TRepportItems ---

TRepportItems::TRepportItems(TDataModule1& dataModule, TRepport& repport, const QList<TRepportItem*>& items)
    : TDistributor(dataModule)
    , FRepport(repport)
{
    // Each column points at this report before LoadFrom takes it.
    for (TRepportItem* item : items)
        item->Parent = &FRepport;
    LoadFrom(items);
}

void TRepportItems::BuildQuery()
{
    TableName = QStringLiteral("REPPORT_ITEM");
    KeyField = QStringLiteral("REPPORT_ITEM_ID");
    CounterName = QStringLiteral("REPPORT_ITEM");
    Filter = QStringLiteral("PARENT_REPPORT_ID = ?");
    // The filter holds the id the report has now; setMaster sets it again, because a new report is
    // built with id -1.
    FilterValues = {FRepport.Id};
    // A report that has just received its id finds its columns.
    RebuildOnRefresh = true;
}

void TRepportItems::setMaster()
{
    // Called from TRepports::Details before the columns are written, so they carry the id the
    // report has at that moment.
    FilterValues = {FRepport.Id};
}

TBaseObject* TRepportItems::ReadItem(const TRowReader& row, TBaseObject* record)
{
    // A report that has not been added to a TRepports has no catalogue to resolve against, so its
    // rows are not read.
    const TRepports* owner = FRepport.Owner;
    if (!owner)
        return nullptr;
    TRepportItem* item = ReadColumn(row, owner->Catalogue(), static_cast<TRepportItem*>(record));
    if (item)
        item->Parent = &FRepport;
    return item;
}

void TRepportItems::WriteItem(int index, TRowWriter& row)
{
    const TRepportItem* item = GetItem(index);
    row.Set(QStringLiteral("PARENT_REPPORT_ID"), FRepport.Id);
    // A column without a field writes a NULL CODE_DOCUMENT.
    row.Set(QStringLiteral("CODE_DOCUMENT"), item->Code ? QVariant(item->Code->Id) : QVariant());
    row.Set(QStringLiteral("TITRE"), TextOrNull(item->Titre));
    row.Set(QStringLiteral("OPERATEUR1"), TextOrNull(item->Operateur1));
    row.Set(QStringLiteral("CONDITION1"), TextOrNull(item->Condition1));
    row.Set(QStringLiteral("OPERATEUR2"), TextOrNull(item->Operateur2));
    row.Set(QStringLiteral("CONDITION2"), TextOrNull(item->Condition2));
    row.Set(QStringLiteral("POSITION"), item->Position);
    row.Set(QStringLiteral("LONGUEUR"), item->Longueur);
    row.Set(QStringLiteral("INDEX_POS"), item->IndexPos);
}

void TRepportItems::Add(TRepportItem* item)
{
    item->Parent = &FRepport;
    AddOrTouch(item);
}

void TRepportItems::Delete(TRepportItem* item)
{
    // The state is read before the column leaves the list.
    const bool stored = item->State() != osNew;
    if (!Items.contains(item))
        return;
    Remove(item);
    // A column never stored is only taken out: nobody else holds it.
    if (!stored)
        delete item;
}

TRepportItem* TRepportItems::FindByCode(const TCodeDocument* code) const
{
    // A linear scan in list order, so with duplicate fields the lowest index wins.
    for (int i = 0; i < Total(); ++i) {
        if (GetItem(i)->Code == code)
            return GetItem(i);
    }
    return nullptr;
}

void TRepportItems::ReadAgain()
{
    // Reread keeps the columns never stored pending: they are dropped here,
    // so that only what is stored remains.
    for (int i = Total() - 1; i >= 0; --i) {
        if (GetItem(i)->State() == osNew)
            Delete(GetItem(i));
    }
    Reread();
}

// --- TRepport ---

TRepport::TRepport(TDataModule1& dataModule)
    : FItems(std::make_unique<TRepportItems>(dataModule, *this, QList<TRepportItem*>()))
{
    // The column collection starts from an empty list.
    FState = osNew;
}

TRepport::~TRepport() = default;

// --- TRepports ---

TRepports::TRepports(TDataModule1& dataModule, TCodesDocuments& catalogue)
    : TDistributor(dataModule)
    , FCatalogue(catalogue)
{
    Load();
}

void TRepports::BuildQuery()
{
    TableName = QStringLiteral("REPPORT");
    KeyField = QStringLiteral("REPPORT_ID");
    CounterName = QStringLiteral("REPPORT");
}

TBaseObject* TRepports::ReadItem(const TRowReader& row, TBaseObject* record)
{
    // A reread fills the existing report; a first read builds one.
    auto* repport = record ? static_cast<TRepport*>(record) : new TRepport(DataModule());
    repport->Owner = this;
    repport->Id = row.Int(QStringLiteral("REPPORT_ID"));
    repport->Nom = row.Str(QStringLiteral("NOM"));
    repport->Groupe = row.IsNull(QStringLiteral("GROUPE_ID"))
        ? nullptr
        : FCatalogue.FindById(row.Int(QStringLiteral("GROUPE_ID")));
    // The flags are stored as 1 and 0, and any other value reads as false.
    repport->TotalParGroupe = row.Int(QStringLiteral("FLG_PRINT_TOTAL_GRP")) == 1;
    repport->GroupeParPage = row.Int(QStringLiteral("FLG_PRINT_GRP_PAGE")) == 1;
    repport->Orientation = row.Int(QStringLiteral("ORIENTATION_PAPIER"));
    return repport;
}

void TRepports::ItemsLoaded(const QList<TBaseObject*>& added)
{
    // With no new reports the column query is skipped.
    if (added.isEmpty())
        return;
    // The columns of every report in one statement.
    TDetailRows<TRepportItem> rows(DataModule(),
        QStringLiteral("SELECT * FROM REPPORT_ITEM ORDER BY PARENT_REPPORT_ID, REPPORT_ITEM_ID"), {},
        QStringLiteral("PARENT_REPPORT_ID"),
        [this](const TRowReader& row) { return ReadColumn(row, FCatalogue, nullptr); });
    for (TBaseObject* record : added) {
        auto* repport = static_cast<TRepport*>(record);
        // Replaces the empty collection the TRepport constructor made with the columns read for
        // this id.
        repport->FItems = std::make_unique<TRepportItems>(DataModule(), *repport, rows.Take(repport->Id));
    }
}

void TRepports::WriteItem(int index, TRowWriter& row)
{
    const TRepport* repport = GetItem(index);
    // The name is written as it is, unlike the column texts, whose empty values become NULL.
    row.Set(QStringLiteral("NOM"), repport->Nom);
    // No group is written as none, so that a report can lose its group.
    row.Set(QStringLiteral("GROUPE_ID"), repport->Groupe ? QVariant(repport->Groupe->Id) : QVariant());
    row.Set(QStringLiteral("FLG_PRINT_TOTAL_GRP"), repport->TotalParGroupe ? 1 : 0);
    row.Set(QStringLiteral("FLG_PRINT_GRP_PAGE"), repport->GroupeParPage ? 1 : 0);
    row.Set(QStringLiteral("ORIENTATION_PAPIER"), repport->Orientation);
}

QList<TDistributor*> TRepports::Details(int index)
{
    TRepport* repport = GetItem(index);
    // The report may only now have its id, so the columns' filter takes it before they are
    // written.
    repport->FItems->setMaster();
    return {repport->FItems.get()};
}

void TRepports::Add(TRepport* repport)
{
    // A blank name refuses the report before anything changes: it is not added and its Owner stays
    // as it was.
    if (repport->Nom.trimmed().isEmpty())
        throw ERepportError(NomObligatoire);
    repport->Owner = this;
    AddOrTouch(repport);
}

void TRepports::Delete(TRepport* repport)
{
    if (!Items.contains(repport))
        return;
    TRepportItems& items = repport->Items();
    // The columns go first and backwards, since each Delete shifts the later indices.
    for (int i = items.Total() - 1; i >= 0; --i)
        items.Delete(items.GetItem(i));
    // A report never stored is freed at once; a stored one stays in Removed until Save deletes its
    // row.
    const bool stored = repport->State() != osNew;
    Remove(repport);
    if (!stored)
        delete repport;
}

bool TRepports::Save()
{
    // The columns of the reports to delete go first: their rows refer to
    // the reports' rows. All in one transaction.
    QList<TDistributor*> columns;
    // Only the column collections of removed reports that hold changes are gathered.
    for (TBaseObject* record : std::as_const(Removed)) {
        TRepportItems& items = static_cast<TRepport*>(record)->Items();
        if (items.IsModified())
            columns.append(&items);
    }
    // When no removed report has pending columns, the base Save alone does the work.
    if (columns.isEmpty())
        return TDistributor::Save();
    TDataModule1& dataModule = DataModule();
    dataModule.BeginTransaction();
    try {
        TDistributor::SaveTogether(columns);
        TDistributor::Save();
    } catch (...) {
        dataModule.Rollback();
        throw;
    }
    dataModule.Commit();
    return true;
}

// The names are compared exactly, so case and blanks count.
TRepport* TRepports::FindByNom(const QString& nom) const
{
    for (int i = 0; i < Total(); ++i) {
        if (GetItem(i)->Nom == nom)
            return GetItem(i);
    }
    return nullptr;
}

bool TRepports::ReadAgain(TRepport* repport)
{
    Reread();
    // After the reread, a report whose row is gone is no longer in the list, and its columns are
    // not read.
    if (IndexOf(repport) < 0)
        return false;
    repport->Items().ReadAgain();
    return true;
}
