/*
 * Keeps the subjects of one class grid for one school year, stored in MATIERES_CLASSES, together
 * with their per-teacher links. TMatieresClasse reads its rows while it is being built. It
 * resolves each row's catalogue subject and common teacher against the lists it was given, and
 * links each sub-course to its group. A sub-course whose group is read later is linked in
 * ItemsLoaded. Writing needs every group before its sub-courses, and AttachSubMatiere, moveTo and
 * RegroupSubMatieres keep that order, giving each sub-course its group's POS. After a subject is
 * saved, its teacher links are saved too, but only if they were ever read. TMatiereClasse reads
 * its links on demand and answers which teacher has which pupil.
 */
#include "model/MatieresClasse.h"

#include "core/DataModule.h"
#include "core/QueryInternal.h"
#include "core/TextCase.h"
#include "model/Matieres.h"
#include "model/Professeurs.h"

#include <QHash>
#include <QSqlRecord>

#include <memory>

namespace {
constexpr int CategoryReligion = 1;
constexpr int CategoryLangue = 2;
constexpr int CategoryFillesGarcons = 3;

// These columns may be absent from the table; LoadItems records which of them the current table
// has.
const QStringList& optionalColumns()
{
    static const QStringList columns = {QStringLiteral("SEUIL"), QStringLiteral("MAX_PERIODE"),
        QStringLiteral("MAX_PERIODE2"), QStringLiteral("MAX_BILAN"), QStringLiteral("MAX_BILAN2")};
    return columns;
}

// The column with a-z upper-cased and nothing else: SQLite's UPPER folds
// ASCII only, PostgreSQL's would follow the server's locale.
QString upperAZ(const TDataModule1& dataModule, const QString& column)
{
    if (dataModule.Backend() == DatabaseBackend::PostgreSQL)
        return QStringLiteral("TRANSLATE(%1, 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')")
            .arg(column);
    return QStringLiteral("UPPER(%1)").arg(column);
}

// The rows of one class grid and year; the codes are compared without
// regard to the case of a-z, as the school always compared them.
QString grilleCondition(const TDataModule1& dataModule)
{
    // The placeholders take, in order, the year, the study code and the grid code. The callers
    // upper-case the codes with UpperAZ, so a stored "ab" matches a grid code "AB".
    return QStringLiteral("ANNEESCOLAIRE = ? AND %1 = ? AND %2 = ?")
        .arg(upperAZ(dataModule, QStringLiteral("CODEETUDE")),
            upperAZ(dataModule, QStringLiteral("CODEGRILLE")));
}

bool isCategory(const TMatiereClasse* matiere, int category)
{
    // A subject with no catalogue entry belongs to no category.
    return matiere->Matiere && matiere->Matiere->TYPE_MATIERE == category;
}
}  // namespace

// --- one subject of a class grid ---

TMatiereClasse::TMatiereClasse(TMatieresClasse& owner)
    : FOwner(owner)
{
}

TMatiereClasse::~TMatiereClasse() = default;

TProfesseurs& TMatiereClasse::Professeurs() const
{
    return FOwner.Professeurs();
}

TMatiereClasseProfesseurs* TMatiereClasse::GetProfesseurs()
{
    // The list is made on the first call; HasProfesseurs tells whether that has happened.
    if (!FProfesseurs)
        FProfesseurs = std::make_unique<TMatiereClasseProfesseurs>(FOwner.DataModule(), *this);
    return FProfesseurs.get();
}

TMatiereClasseProf* TMatiereClasse::AddProfesseur(TProfesseur* professeur)
{
    TMatiereClasseProfesseurs* links = GetProfesseurs();
    // The duplicate check runs before the new link is allocated, so a refusal leaves nothing
    // behind.
    if (links->FindByProfesseur(professeur))
        throw EProfAttribue();
    // The new link is handed to the list through Add below.
    auto* link = new TMatiereClasseProf(FOwner.DataModule());
    link->Professeur = professeur;
    return links->Add(link);
}

void TMatiereClasse::RemoveProfesseur(const TProfesseur* professeur)
{
    TMatiereClasseProfesseurs* links = GetProfesseurs();
    TMatiereClasseProf* link = links->FindByProfesseur(professeur);
    if (!link)
        return;
    // Only a group that was already read is emptied; a group never read is not loaded just to be
    // cleared.
    if (link->HasEleves())
        link->ClearEleves();
    links->Delete(link);
}

void TMatiereClasse::FreeProfesseurs()
{
    // Drops the links in memory along with any unsaved changes to them; the next GetProfesseurs
    // reads them again.
    FProfesseurs.reset();
}

bool TMatiereClasse::IsTaughtBy(const TProfesseur* professeur)
{
    if (!professeur)
        return false;
    // When there is a common teacher, the links are not consulted.
    if (Professeur)
        return Professeur->Id == professeur->Id;
    TMatiereClasseProfesseurs* links = GetProfesseurs();
    for (int i = 0; i < links->Total(); ++i) {
        const TProfesseur* linked = links->GetItem(i)->Professeur;
        if (linked && linked->Id == professeur->Id)
            return true;
    }
    return false;
}

TProfesseur* TMatiereClasse::FindProfOfEleve(int eleveId)
{
    TMatiereClasseProfesseurs* links = GetProfesseurs();
    for (int i = 0; i < links->Total(); ++i) {
        // GetEleves may read each link's group in turn. The first group holding the pupil wins,
        // and its teacher may be null.
        if (links->GetItem(i)->GetEleves()->Find(eleveId))
            return links->GetItem(i)->Professeur;
    }
    return nullptr;
}

bool TMatiereClasse::FindOtherProfOfEleve(int eleveId, const TProfesseur* professeur, QString& name)
{
    TMatiereClasseProfesseurs* links = GetProfesseurs();
    // When the teacher has no link, own is null and every group counts as another teacher's.
    const TMatiereClasseProf* own = links->FindByProfesseur(professeur);
    for (int i = 0; i < links->Total(); ++i) {
        TMatiereClasseProf* link = links->GetItem(i);
        if (link != own && link->Professeur && link->GetEleves()->Find(eleveId)) {
            name = link->Professeur->GetFullName();
            return true;
        }
    }
    return false;
}

bool TMatiereClasse::FindOtherProfOfEleve(int eleveId, int professeurId, QString& name)
{
    TMatiereClasseProfesseurs* links = GetProfesseurs();
    for (int i = 0; i < links->Total(); ++i) {
        TMatiereClasseProf* link = links->GetItem(i);
        // Links whose teacher is null are skipped.
        if (link->Professeur && link->Professeur->Id != professeurId && link->GetEleves()->Find(eleveId)) {
            name = link->Professeur->GetFullName();
            return true;
        }
    }
    return false;
}

// --- the subjects of a class grid ---

TMatieresClasse::TMatieresClasse(TDataModule1& dataModule, const QString& codeEtude,
    const QString& codeGrille, int annee, TMatieres& matieres, TProfesseurs& professeurs)
    : TDistributor(dataModule)
    , FCodeEtude(codeEtude)
    , FCodeGrille(codeGrille)
    , FAnnee(annee)
    , FMatieres(matieres)
    , FProfesseurs(professeurs)
{
    Load();
}

void TMatieresClasse::BuildQuery()
{
    TableName = QStringLiteral("MATIERES_CLASSES");
    KeyField = QStringLiteral("MATIERESCLASSEID");
    CounterName = QStringLiteral("MATIERES_CLASSES");
    // FilterValues follows the placeholder order of grilleCondition.
    Filter = grilleCondition(DataModule());
    FilterValues = {FAnnee, UpperAZ(FCodeEtude), UpperAZ(FCodeGrille)};
    // A group before its sub-courses: they share its POS and only they
    // have a ROOT_MATIERECLASSE.
    OrderBy = QStringLiteral("POS NULLS FIRST, ROOT_MATIERECLASSE NULLS FIRST, MATIERESCLASSEID");
}

void TMatieresClasse::LoadItems(QSqlQuery& query)
{
    const QSqlRecord columns = query.record();
    // Cleared before each load, so a reload reflects the columns the table has now.
    FOptionalColumns.clear();
    for (const QString& column : optionalColumns()) {
        if (columns.indexOf(column) >= 0)
            FOptionalColumns.append(column);
    }
    // The base load comes last, because ReadItem consults FOptionalColumns for each row.
    TDistributor::LoadItems(query);
}

TBaseObject* TMatieresClasse::ReadItem(const TRowReader& row, TBaseObject* record)
{
    // The references are checked before anything is made or changed.
    TMatiere* entry = FMatieres.FindById(row.Int(QStringLiteral("MATIEREID")));
    // Both references are resolved before the record is touched, so a refusal leaves no
    // half-filled subject.
    if (!entry)
        throw EDistributor(QStringLiteral(
            "La matière assignée à la classe n'existe pas dans la liste des matières disponibles"));
    TProfesseur* professeur = nullptr;
    // A NULL PROFID means the subject is split among its links. A non-null id that names no
    // teacher is refused.
    if (!row.IsNull(QStringLiteral("PROFID"))) {
        professeur = FProfesseurs.FindById(row.Int(QStringLiteral("PROFID")));
        if (!professeur)
            throw EDistributor(QStringLiteral("Le professeur assignée à la classe n'existe pas dans la "
                                              "liste des professeurs disponibles"));
    }
    auto* matiere = record ? static_cast<TMatiereClasse*>(record) : new TMatiereClasse(*this);
    matiere->Id = row.Int(QStringLiteral("MATIERESCLASSEID"));
    matiere->Matiere = entry;
    matiere->Professeur = professeur;
    matiere->NB_HEURE_MATIERE = row.Float(QStringLiteral("NB_HEURE_MATIERE"));
    matiere->TYPE_DIVISION = row.Int(QStringLiteral("TYPE_DIVISION"));
    matiere->POS = row.Int(QStringLiteral("POS"));
    matiere->TYPE_MATIERE = row.Int(QStringLiteral("TYPE_MATIERE"));
    // A column the table lacks leaves the field as it is, which is 0 for a new record.
    const auto optional = [&](const QString& column, int& field) {
        if (FOptionalColumns.contains(column))
            field = row.Int(column);
    };
    optional(QStringLiteral("SEUIL"), matiere->SEUIL);
    optional(QStringLiteral("MAX_PERIODE"), matiere->MAX_PERIODE);
    optional(QStringLiteral("MAX_PERIODE2"), matiere->MAX_PERIODE2);
    optional(QStringLiteral("MAX_BILAN"), matiere->MAX_BILAN);
    optional(QStringLiteral("MAX_BILAN2"), matiere->MAX_BILAN2);
    // A sub-course read before its group is linked once every row is read.
    const int root = row.Int(QStringLiteral("ROOT_MATIERECLASSE"));
    // Root 0 means a top-level subject. FindById only sees subjects already listed, so a group
    // read later gives null here and the pair is kept in FRoots.
    matiere->Parent = root != 0 ? FindById(root) : nullptr;
    if (root != 0 && !matiere->Parent)
        FRoots.insert(matiere, root);
    return matiere;
}

void TMatieresClasse::ItemsLoaded(const QList<TBaseObject*>&)
{
    // Every row is listed by now, so the group is found unless no row of this grid has that id; in
    // that case Parent stays null.
    for (auto it = FRoots.cbegin(); it != FRoots.cend(); ++it)
        it.key()->Parent = FindById(it.value());
    // Cleared so that a later load starts empty.
    FRoots.clear();
}

void TMatieresClasse::WriteItem(int index, TRowWriter& row)
{
    const TMatiereClasse* matiere = GetItem(index);
    // Matiere is never null here, since Add refuses subjects without one.
    row.Set(QStringLiteral("MATIEREID"), matiere->Matiere->Id);
    row.Set(QStringLiteral("CODEETUDE"), FCodeEtude);
    row.Set(QStringLiteral("CODEGRILLE"), FCodeGrille);
    row.Set(QStringLiteral("ANNEESCOLAIRE"), FAnnee);
    row.Set(QStringLiteral("TYPE_MATIERE"), matiere->TYPE_MATIERE);
    row.Set(QStringLiteral("TYPE_DIVISION"), matiere->TYPE_DIVISION);
    row.Set(QStringLiteral("POS"), matiere->POS);
    row.Set(QStringLiteral("PROFID"),
        matiere->Professeur ? QVariant(matiere->Professeur->Id) : QVariant(QMetaType::fromType<int>()));
    row.Set(QStringLiteral("NB_HEURE_MATIERE"), matiere->NB_HEURE_MATIERE);
    const auto optional = [&](const QString& column, int value) {
        if (FOptionalColumns.contains(column))
            row.Set(column, value);
    };
    optional(QStringLiteral("SEUIL"), matiere->SEUIL);
    optional(QStringLiteral("MAX_PERIODE"), matiere->MAX_PERIODE);
    optional(QStringLiteral("MAX_PERIODE2"), matiere->MAX_PERIODE2);
    optional(QStringLiteral("MAX_BILAN"), matiere->MAX_BILAN);
    optional(QStringLiteral("MAX_BILAN2"), matiere->MAX_BILAN2);
    if (matiere->Parent) {
        // A group is written before its sub-courses (AttachSubMatiere and
        // the regrouping keep that order); anything else would store a
        // dangling parent.
        if (matiere->Parent->Id == -1)
            throw EDistributor(
                QStringLiteral("Table %1 : une sous-matière précède son groupe.").arg(TableName));
        // A top-level subject writes no ROOT_MATIERECLASSE at all.
        row.Set(QStringLiteral("ROOT_MATIERECLASSE"), matiere->Parent->Id);
    }
}

void TMatieresClasse::AfterItemSaved(int index)
{
    TMatiereClasse* matiere = GetItem(index);
    // This runs after the subject's row is written, so a new subject has its id before its links
    // are written. Links never read have nothing to save.
    if (matiere->HasProfesseurs())
        matiere->GetProfesseurs()->Save();
}

TMatiereClasse* TMatieresClasse::FindById(int id) const
{
    for (int i = 0; i < Total(); ++i) {
        if (GetItem(i)->Id == id)
            return GetItem(i);
    }
    return nullptr;
}

TMatiereClasse* TMatieresClasse::Add(TMatiereClasse* matiere)
{
    // The refused subject is neither listed nor freed, so it remains the caller's.
    if (!matiere->Matiere)
        return nullptr;
    return static_cast<TMatiereClasse*>(AddOrTouch(matiere));
}

void TMatieresClasse::takeOut(TMatiereClasse* matiere)
{
    // A subject never written has no row to delete, so it is freed now; a stored one waits in the
    // list's removals until the next Save.
    const bool stored = matiere->Id != -1;
    Remove(matiere);
    if (!stored)
        delete matiere;
}

void TMatieresClasse::Delete(TMatiereClasse* matiere)
{
    if (IndexOf(matiere) < 0)
        return;
    // Counting down keeps the unvisited indexes valid while takeOut shortens the list: removing
    // index 4 leaves indexes 0-3 unchanged.
    for (int i = Total() - 1; i >= 0; --i) {
        TMatiereClasse* child = GetItem(i);
        if (child->Parent == matiere) {
            if (matiere->Id == -1)
                child->Parent = nullptr;  // the group is about to be freed
            takeOut(child);
        }
    }
    takeOut(matiere);
}

void TMatieresClasse::DeleteRemovedMatieres()
{
    QList<TMatiereClasse*> gone;
    for (int i = 0; i < Total(); ++i) {
        // Collected first because Delete reorders and shortens the list.
        if (GetItem(i)->Matiere->State() == osDeleted)
            gone.append(GetItem(i));
    }
    for (TMatiereClasse* matiere : gone) {
        // A sub-course may have gone with its group already.
        if (IndexOf(matiere) >= 0)
            Delete(matiere);
    }
}

bool TMatieresClasse::HasSubMatieres(const TMatiereClasse* matiere) const
{
    for (int i = 0; i < Total(); ++i) {
        if (GetItem(i)->Parent == matiere)
            return true;
    }
    return false;
}

bool TMatieresClasse::ContainsMatiere(const TMatiere* matiere) const
{
    for (int i = 0; i < Total(); ++i) {
        // Only top-level subjects count; a sub-course of the same catalogue subject does not.
        if (!GetItem(i)->Parent && GetItem(i)->Matiere == matiere)
            return true;
    }
    return false;
}

bool TMatieresClasse::ContainsSubMatiere(const TMatiereClasse* parent, const TMatiere* matiere) const
{
    for (int i = 0; i < Total(); ++i) {
        if (GetItem(i)->Parent == parent && GetItem(i)->Matiere == matiere)
            return true;
    }
    return false;
}

void TMatieresClasse::AttachSubMatiere(TMatiereClasse* parent, TMatiereClasse* child)
{
    child->Parent = parent;
    // Religion and language groups get 1, and any other group gets 2.
    parent->TYPE_DIVISION
        = isCategory(parent, CategoryReligion) || isCategory(parent, CategoryLangue) ? 1 : 2;
    // Both are listed or marked changed, since the group's TYPE_DIVISION and the child's Parent
    // and POS have changed.
    AddOrTouch(parent);
    child->POS = parent->POS;
    AddOrTouch(child);
    // The group must be written first: a sub-course listed before it moves
    // right after it.
    const int parentIndex = IndexOf(parent);
    const int childIndex = IndexOf(child);
    // With the group at 5 and the child at 2, the move takes the child out, which shifts the group
    // to 4, and puts the child back at 5, right after the group.
    if (childIndex < parentIndex)
        Items.move(childIndex, parentIndex);
}

TMatiereClasse* TMatieresClasse::FindReligionGroup() const
{
    for (int i = 0; i < Total(); ++i) {
        if (isCategory(GetItem(i), CategoryReligion))
            return GetItem(i);
    }
    return nullptr;
}

TMatiereClasse* TMatieresClasse::FindFillesGarconsGroup() const
{
    for (int i = 0; i < Total(); ++i) {
        if (isCategory(GetItem(i), CategoryFillesGarcons))
            return GetItem(i);
    }
    return nullptr;
}

TMatiereClasse* TMatieresClasse::FindLangueGroup(int langue) const
{
    for (int i = 0; i < Total(); ++i) {
        // The language number is taken from the group's catalogue subject: langue 2 finds the
        // group for the pupil's second language.
        if (isCategory(GetItem(i), CategoryLangue) && GetItem(i)->Matiere->TYPE_SOUSMATIERE == langue)
            return GetItem(i);
    }
    return nullptr;
}

TMatiereClasse* TMatieresClasse::FindSubMatiereByLien(
    int category, int subCategory, const QString& code) const
{
    for (int i = 0; i < Total(); ++i) {
        TMatiereClasse* matiere = GetItem(i);
        const TMatiereClasse* parent = matiere->Parent;
        // Only sub-courses match, since a top-level subject has no parent.
        if (parent && isCategory(parent, category) && parent->Matiere->TYPE_SOUSMATIERE == subCategory
            && matiere->Matiere->CODE_LIEN == code)
            return matiere;
    }
    return nullptr;
}

TMatiereClasse* TMatieresClasse::FindForProfesseur(
    const TProfesseur* professeur, const TMatiere& entry, const TMatiere* entryParent) const
{
    // The entry and its group are copies or other lists' objects: compared
    // by id.
    for (int i = 0; i < Total(); ++i) {
        TMatiereClasse* matiere = GetItem(i);
        if (matiere->Matiere->Id != entry.Id)
            continue;
        const TMatiereClasse* parent = matiere->Parent;
        // Without entryParent the subject must be top-level; with one, its group's catalogue id
        // must equal entryParent's.
        const bool sameGroup = entryParent ? parent && parent->Matiere->Id == entryParent->Id : !parent;
        // For a split subject, IsTaughtBy may read the links.
        if (sameGroup && matiere->IsTaughtBy(professeur))
            return matiere;
    }
    return nullptr;
}

void TMatieresClasse::moveTo(TMatiereClasse* matiere, int step)
{
    const int from = IndexOf(matiere);
    if (from >= 0) {
        int to = from + step;
        // Sub-courses are skipped, so a subject trades places with the nearest top-level one. For
        // example, moving up from 3 when 2 and 1 are sub-courses reaches 0. Past either end,
        // nothing moves.
        while (to >= 0 && to < Total() && GetItem(to)->Parent)
            to += step;
        if (to >= 0 && to < Total()) {
            TMatiereClasse* other = GetItem(to);
            // The POS values are swapped along with the positions, so the saved order matches the
            // list.
            std::swap(matiere->POS, other->POS);
            AddOrTouch(matiere);
            AddOrTouch(other);
            Items.swapItemsAt(from, to);
        }
    }
    // The swap leaves sub-courses under the wrong subject; regrouping puts them back after their
    // own groups. It also runs when nothing moved.
    RegroupSubMatieres();
}

void TMatieresClasse::MoveUp(TMatiereClasse* matiere)
{
    moveTo(matiere, -1);
}

void TMatieresClasse::MoveDown(TMatiereClasse* matiere)
{
    moveTo(matiere, 1);
}

void TMatieresClasse::RegroupSubMatieres()
{
    // Collected first because the loop below reorders Items.
    QList<TMatiereClasse*> subs;
    for (int i = 0; i < Total(); ++i) {
        if (GetItem(i)->Parent)
            subs.append(GetItem(i));
    }
    for (TMatiereClasse* sub : subs) {
        Items.removeOne(sub);
        // The group's index is looked up after the removal, so the sub-course lands right after
        // its group. When the group is not listed, the sub-course goes to the end.
        const int parentIndex = IndexOf(sub->Parent);
        // A group that left the list keeps nothing to regroup under.
        Items.insert(parentIndex < 0 ? Total() : parentIndex + 1, sub);
        sub->POS = sub->Parent->POS;
        AddOrTouch(sub);
    }
}

bool TMatieresClasse::ExistsForPreviousYear() const
{
    TQueryInternal query(DataModule());
    query.Run(QStringLiteral("SELECT COUNT(*) FROM MATIERES_CLASSES WHERE ") + grilleCondition(DataModule()),
        {FAnnee - 1, UpperAZ(FCodeEtude), UpperAZ(FCodeGrille)});
    // Any row of the previous year for this grid counts.
    return query.next() && query.value(0).toInt() > 0;
}

void TMatieresClasse::copyTopLevel(const TMatieresClasse& source, bool withProfesseur)
{
    for (int i = 0; i < source.Total(); ++i) {
        const TMatiereClasse* from = source.GetItem(i);
        // Only top-level subjects are copied; Parent, TYPE_DIVISION and teacher links are left out
        // of each copy.
        if (from->Parent || ContainsMatiere(from->Matiere))
            continue;
        auto* matiere = new TMatiereClasse(*this);
        // The copy points at the same catalogue subject as the source.
        matiere->Matiere = from->Matiere;
        matiere->NB_HEURE_MATIERE = from->NB_HEURE_MATIERE;
        matiere->SEUIL = from->SEUIL;
        matiere->TYPE_MATIERE = from->TYPE_MATIERE;
        matiere->POS = from->POS;
        matiere->MAX_PERIODE = from->MAX_PERIODE;
        matiere->MAX_PERIODE2 = from->MAX_PERIODE2;
        matiere->MAX_BILAN = from->MAX_BILAN;
        matiere->MAX_BILAN2 = from->MAX_BILAN2;
        if (withProfesseur)
            matiere->Professeur = from->Professeur;
        Add(matiere);
    }
}

void TMatieresClasse::CopyPreviousYear(bool withProfesseur)
{
    // The previous year is read into a temporary list that is destroyed on return. The copies only
    // keep pointers to the shared catalogue and teacher lists, so they stay valid.
    const TMatieresClasse previous(
        DataModule(), FCodeEtude, FCodeGrille, FAnnee - 1, FMatieres, FProfesseurs);
    copyTopLevel(previous, withProfesseur);
}

void TMatieresClasse::CopyFrom(const TMatieresClasse& other)
{
    copyTopLevel(other, true);
}

void TMatieresClasse::FreeAllProfesseurs()
{
    // Every subject drops its links in memory, unsaved changes included.
    for (int i = 0; i < Total(); ++i)
        GetItem(i)->FreeProfesseurs();
}
