/*
 * Keeps the pupils of a class or grid as non-owning pointers, sorted by ListedBefore. append
 * inserts at the sorted place, and KeepInOrder re-sorts when a pupil's name changes. TClasse and
 * TGrilleClasse add a pupil through append, and set his back pointer only when he was newly
 * listed. TClasse reads its level and teaching type from the owning school's class table and
 * derives German labels from them. TGrilleClasse creates and owns its subject list on first use
 * and caches the class card it finds. It then loads the report cards of its pupils in one batch.
 */
#include "model/Classe.h"

#include "core/Constants.h"
#include "core/FrenchCollation.h"
#include "model/BulletinEleve.h"
#include "model/ClassesBulletins.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Grilles.h"
#include "model/MatieresClasse.h"
#include "model/MetaClasses.h"

#include <algorithm>

TClasse* CurrentClasse = nullptr;

TEleve* TElevesListe::GetEleve(int index) const
{
    if (index < 0 || index >= EleveCount())
        return nullptr;
    return FEleves.at(index);
}

bool TElevesListe::Contains(const TEleve* eleve) const
{
    // QList::contains takes a non-const element, so the constness is cast away; the pointer is
    // only compared.
    return FEleves.contains(const_cast<TEleve*>(eleve));
}

int TElevesListe::RemoveEleve(const TEleve* eleve)
{
    const int index = static_cast<int>(FEleves.indexOf(const_cast<TEleve*>(eleve)));
    if (index >= 0)
        FEleves.removeAt(index);
    return index;
}

namespace {
// The order in which the school reads a class: surname, then first name,
// then key.
bool ListedBefore(const TEleve* a, const TEleve* b)
{
    if (const int order = CompareFrench(a->NOM, b->NOM))
        return order < 0;
    if (const int order = CompareFrench(a->PRENOM, b->PRENOM))
        return order < 0;
    return a->Id < b->Id;
}
}  // namespace

void TElevesListe::KeepInOrder(const TEleve* eleve)
{
    const qsizetype index = FEleves.indexOf(const_cast<TEleve*>(eleve));
    if (index < 0)
        return;
    // Only the neighbours are checked: if the list was sorted and both still hold, it remains
    // sorted.
    const bool afterPrevious = index == 0 || ListedBefore(FEleves.at(index - 1), eleve);
    const bool beforeNext = index == FEleves.size() - 1 || ListedBefore(eleve, FEleves.at(index + 1));
    // Several pupils renamed before a look puts the whole list in order.
    if (!afterPrevious || !beforeNext)
        std::sort(FEleves.begin(), FEleves.end(), ListedBefore);
}

bool TElevesListe::append(TEleve* eleve)
{
    if (Contains(eleve))
        return false;
    // The school reads its pupils in this order: most land at the end.
    if (FEleves.isEmpty() || !ListedBefore(eleve, FEleves.constLast()))
        FEleves.append(eleve);
    else
        FEleves.insert(std::upper_bound(FEleves.begin(), FEleves.end(), eleve, ListedBefore), eleve);
    return true;
}

TClasse::TClasse(TEcole* owner)
    : FOwner(owner)
{
}

void TClasse::AddEleve(TEleve* eleve)
{
    // A pupil already listed keeps his current FClasse.
    if (append(eleve))
        eleve->FClasse = this;
}

namespace {
const TMetaClasse* metaClasseOf(const TEcole* ecole, const QString& code)
{
    if (!ecole || !ecole->MetaClasses)
        return nullptr;
    return ecole->MetaClasses->FindByCode(code);
}
}  // namespace

int TClasse::Niveau() const
{
    const TMetaClasse* meta = metaClasseOf(FOwner, CLASSE_CODE);
    return meta ? meta->NIVEAU : -1;
}

int TClasse::TypeEnseignement() const
{
    const TMetaClasse* meta = metaClasseOf(FOwner, CLASSE_CODE);
    return meta ? meta->TYPE_ENSEIGNEMENT : 0;
}

QString TClasse::LibelleTypeDE() const
{
    // Types 1, 2 and 6 give "/", type 3 gives "Befähigung", and any other type, including the 0 of
    // an unknown class, gives empty.
    switch (TypeEnseignement()) {
    case 1:
    case 2:
    case 6:
        return QStringLiteral("/");
    case 3:
        return QStringLiteral("Befähigung");
    default:
        return QString();
    }
}

QString TClasse::LibelleAnneeDE() const
{
    const int niveau = Niveau();
    // Levels outside 1 to 7, including -1 for an unknown class, give no label.
    if (niveau < 1 || niveau > 7)
        return QString();
    if (niveau == 1)
        return TypeEnseignement() == 2 ? QStringLiteral("erstes Anpassungsjahr")
                                       : QStringLiteral("erstes Beobachtungsjahr");
    if (niveau == 7) {
        // The grid codes FRI and HOL select the Fortbildungsjahr label; every other grid gets
        // Spezialisierungsjahr.
        const bool fortbildung = GRILLE_CODE == QLatin1String("FRI") || GRILLE_CODE == QLatin1String("HOL");
        return fortbildung ? QStringLiteral("siebtes Fortbildungsjahr")
                           : QStringLiteral("siebtes Spezialisierungsjahr");
    }
    // For levels 2 to 6, entry niveau - 1 of AnneesDE is used: level 3 reads entry 2.
    return AnneesDE.at(niveau - 1).toString();
}

TGrilleClasse::TGrilleClasse(TEcole* owner)
    : FOwner(owner)
{
}

TGrilleClasse::~TGrilleClasse() = default;

TMatieresClasse* TGrilleClasse::MatieresClasse()
{
    // Built once from the owner's data module, year, subjects and teachers, and kept until the
    // grid is destroyed; requires FOwner to be set.
    if (!FMatieresClasse)
        FMatieresClasse = std::make_unique<TMatieresClasse>(FOwner->DataModule(), CLASSE_CODE, GRILLE_CODE,
            FOwner->Year(), *FOwner->Matieres(), *FOwner->Professeurs());
    return FMatieresClasse.get();
}

TClasseBulletin* TGrilleClasse::ClasseBulletin()
{
    if (!FClasseBulletin)
        FClasseBulletin = FOwner->ClassesBulletins()->Find(CLASSE_CODE, GRILLE_CODE);
    return FClasseBulletin;
}

void TGrilleClasse::LoadBulletins()
{
    LoadBulletins(FEleves);
}

void TGrilleClasse::LoadBulletins(const QList<TEleve*>& eleves)
{
    LoadBulletins(eleves, TCardReading::ForEditing);
}

void TGrilleClasse::LoadBulletins(const QList<TEleve*>& eleves, TCardReading reading)
{
    QList<TEleve*> waiting;
    for (TEleve* eleve : eleves) {
        // Skips pupils of other grids, pupils whose cards are already loaded, and duplicates in
        // the argument.
        if (Contains(eleve) && !eleve->FBulletins && !waiting.contains(eleve))
            waiting.append(eleve);
    }
    // The class card is looked up only when some pupil still needs loading.
    TClasseBulletin* classe = waiting.isEmpty() ? nullptr : ClasseBulletin();
    if (!classe || waiting.isEmpty())
        return;
    // lists is indexed in step with waiting below, so it is expected to hold one list per waiting
    // pupil, in the same order.
    std::vector<std::unique_ptr<TBulletinsElevesSingle>> lists = TBulletinsElevesSingle::LoadClasse(
        FOwner->DataModule(), waiting, MatieresClasse(), classe, FOwner->Year(), reading);
    // A pupil without a card holds no list, so that his card can be made.
    for (qsizetype i = 0; i < waiting.size(); ++i) {
        if (lists[i]->Total() > 0)
            waiting[i]->FBulletins = std::move(lists[i]);
    }
}

void TGrilleClasse::AddEleve(TEleve* eleve)
{
    if (append(eleve))
        eleve->FGrille = this;
}

QString TGrilleClasse::Description() const
{
    // Empty when there is no owning school or it has no grid table.
    if (!FOwner || !FOwner->Grilles)
        return QString();
    const TGrille* grille = FOwner->Grilles->Find(CLASSE_CODE, GRILLE_CODE);
    return grille ? grille->DESCRIPTION : QString();
}
