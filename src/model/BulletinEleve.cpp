/*
 * Models pupils' report cards as three nested collections. A card holds its periods, and each
 * period holds its subject rows, which are tied to the class grid of subjects. Each level can load
 * itself through its filter, or be built from rows read in bulk by LoadClasse, which reads a whole
 * class's cards, periods and rows in three statements. A save walks down through Details, and each
 * level refreshes its parent keys with SetMaster before writing. Cards read only for consulting
 * keep no read rows, and PositionFor at every level refuses to write any of their changed records.
 * A subject row refers to its grid entry, and a stored row whose subject is no longer in the grid
 * is dropped when read.
 */
#include "model/BulletinEleve.h"

#include "core/DetailRows.h"
#include "core/Dialogs.h"
#include "core/FieldValues.h"
#include "core/NumberText.h"
#include "core/SelectRows.h"
#include "model/ClassesBulletins.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Etudes.h"
#include "model/Matieres.h"
#include "model/MatieresClasse.h"
#include "model/ModelesBulletins.h"
#include "model/Professeurs.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

QVariant nullText()
{
    // A null QVariant that still carries the QString type, stored for a flag that is not set.
    return QVariant(QMetaType::fromType<QString>());
}

// The positions of a subject row's columns, looked up once per statement.
struct TMatiereColumns {
    // Positions are found by name on the first row seen. They are then used to index the raw
    // values of every row of the same statement.
    explicit TMatiereColumns(const TRowReader& row)
        : MatiereId(row.Position(QStringLiteral("MATIEREID")))
        , Cote(row.Position(QStringLiteral("COTE")))
        , CoteComportement(row.Position(QStringLiteral("COTE_COMPORTEMENT")))
        , CoteAt(row.Position(QStringLiteral("COTE_AT")))
        , Cote2(row.Position(QStringLiteral("COTE_2")))
        , Remarques(row.Position(QStringLiteral("REMARQUES")))
        , MentionType(row.Position(QStringLiteral("MENTION_TYPE")))
        , Ajourne(row.Position(QStringLiteral("AJOURNE")))
        , Differe(row.Position(QStringLiteral("DIFFERE")))
    {
    }
    int MatiereId, Cote, CoteComportement, CoteAt, Cote2, Remarques, MentionType, Ajourne, Differe;
};

// Whether a flag column holds "1", without copying the text.
bool IsOne(const QVariant& value)
{
    // A string value is compared in place. Any other type is converted with StrOf first.
    if (value.typeId() == QMetaType::QString)
        return *static_cast<const QString*>(value.constData()) == QLatin1String("1");
    return StrOf(value) == QLatin1String("1");
}

// The subjects of a grid by id, for reading many rows: as FindById, the
// first subject listed with the id.
class TGridSubjects {
public:
    // Holds (id, subject) pairs sorted by id. stable_sort keeps the grid order among equal ids, so
    // the binary search finds the first subject listed with an id, as FindById does. A null grid
    // leaves the list empty, and every lookup then gives null.
    explicit TGridSubjects(const TMatieresClasse* grid)
    {
        for (int i = 0; grid && i < grid->Total(); ++i)
            FById.emplace_back(grid->GetItem(i)->Id, grid->GetItem(i));
        std::stable_sort(
            FById.begin(), FById.end(), [](const TEntry& a, const TEntry& b) { return a.first < b.first; });
    }
    TMatiereClasse* operator()(int id) const
    {
        // A binary search per row, instead of a linear scan of the grid for each of the many rows
        // of a class.
        const auto found = std::lower_bound(FById.cbegin(), FById.cend(), id,
            [](const TEntry& entry, int wanted) { return entry.first < wanted; });
        return found != FById.cend() && found->first == id ? found->second : nullptr;
    }

private:
    using TEntry = std::pair<int, TMatiereClasse*>;
    std::vector<TEntry> FById;
};

// A stored subject row of a card; null when its subject is no longer in
// the grid (`subject` finds it by id: it is ignored, not deleted).
template <class Subject>
TBulletinEleveMatiere* ReadMatiereRow(const QVariant* values, const TMatiereColumns& columns,
    const Subject& subject, TBulletinEleveMatiere* into)
{
    // When the subject is missing, null is returned and into is left untouched. Otherwise Id and
    // MATIEREID both take the grid subject's id, and Matiere points at the grid entry.
    const int id = IntOf(values[columns.MatiereId]);
    TMatiereClasse* matiere = subject(id);
    if (!matiere)
        return nullptr;
    auto* item = into ? into : new TBulletinEleveMatiere;
    item->Matiere = matiere;
    item->Id = id;
    item->MATIEREID = id;
    item->COTE = StrOf(values[columns.Cote]);
    item->COTE_COMPORTEMENT = StrOf(values[columns.CoteComportement]);
    item->COTE_AT = StrOf(values[columns.CoteAt]);
    item->COTE_2 = StrOf(values[columns.Cote2]);
    item->REMARQUES = StrOf(values[columns.Remarques]);
    item->MENTION_TYPE = IntOf(values[columns.MentionType]);
    item->Ajourne = IsOne(values[columns.Ajourne]);
    item->Differe = IsOne(values[columns.Differe]);
    return item;
}

// The positions of a card period's columns, looked up once per statement.
struct TPeriodeColumns {
    explicit TPeriodeColumns(const TRowReader& row)
        : PeriodeNum(row.Position(QStringLiteral("PERIODE_NUM")))
        , CoteTotale(row.Position(QStringLiteral("COTETOTALE")))
        , RemarquesEducateur(row.Position(QStringLiteral("REMARQUES_EDUCATEUR")))
        , CoteEducateur(row.Position(QStringLiteral("COTE_EDUCATEUR")))
        , CoteEducateur2(row.Position(QStringLiteral("COTE_EDUCATEUR2")))
        , RemCompetDiscipline(row.Position(QStringLiteral("REMCOMPETDISCIPLINE")))
        , RemTitulaire(row.Position(QStringLiteral("REM_TITULAIRE")))
    {
    }
    int PeriodeNum, CoteTotale, RemarquesEducateur, CoteEducateur, CoteEducateur2, RemCompetDiscipline,
        RemTitulaire;
};

// A stored period of a card of that model, without its rows.
TBulletinElevePeriode* ReadPeriodeRow(const TRowReader& row, const TPeriodeColumns& columns,
    const TModeleBulletin* modele, TBulletinElevePeriode* into)
{
    // The period's key Id is its number. Its TypePeriode comes from the card's model and is 0
    // without one.
    auto* periode = into ? into : new TBulletinElevePeriode;
    periode->PERIODE_NUM = row.IntAt(columns.PeriodeNum);
    periode->Id = periode->PERIODE_NUM;
    periode->COTETOTALE = row.FloatAt(columns.CoteTotale);
    periode->REMARQUES_EDUCATEUR = row.StrAt(columns.RemarquesEducateur);
    periode->COTE_EDUCATEUR = row.StrAt(columns.CoteEducateur);
    periode->COTE_EDUCATEUR2 = row.StrAt(columns.CoteEducateur2);
    periode->REMCOMPETDISCIPLINE = row.StrAt(columns.RemCompetDiscipline);
    periode->REM_TITULAIRE = row.StrAt(columns.RemTitulaire);
    periode->TypePeriode = modele ? modele->PeriodType(periode->PERIODE_NUM) : 0;
    return periode;
}

}  // namespace

// Prefers the entry found by id in the card's current grid over the pointer kept at read time. It
// falls back to that pointer when there is no grid or the id is not in it.
TMatiereClasse* TBulletinEleveMatiere::MatiereClasse() const
{
    const TMatieresClasse* grid = Periode && Periode->Bulletin ? Periode->Bulletin->MatieresClasse : nullptr;
    TMatiereClasse* found = grid ? grid->FindById(MATIEREID) : nullptr;
    return found ? found : Matiere;
}

// Turns a grid subject into the pupil's own course. TYPE_MATIERE 1 is resolved by the religion
// code. Type 2 is resolved by the language of sub-type 1 to 3; for example, sub-type 2 looks up
// FindSubMatiereByLien(2, 2, CODE_LANGUE_2). Type 3 is resolved by the pupil's sex only when
// withFillesGarcons is true. The subject itself is returned when nothing matches or when the
// subject, catalogue entry or pupil is missing.
TMatiereClasse* TBulletinEleveMatiere::cours(bool withFillesGarcons) const
{
    TMatiereClasse* matiere = MatiereClasse();
    TEleve* eleve = Periode && Periode->Bulletin ? Periode->Bulletin->Eleve : nullptr;
    if (!matiere || !matiere->Matiere || !eleve)
        return matiere;
    const TMatieresClasse& grid = matiere->Owner();
    const TEtude* etude = eleve->Etude();
    TMatiereClasse* found = nullptr;
    switch (matiere->Matiere->TYPE_MATIERE) {
    case 1:
        found = grid.FindSubMatiereByLien(1, 0, etude->CODE_RELIGION);
        break;
    case 2: {
        const int sub = matiere->Matiere->TYPE_SOUSMATIERE;
        const QString code = sub == 1 ? etude->CODE_LANGUE
            : sub == 2                ? etude->CODE_LANGUE_2
            : sub == 3                ? etude->CODE_LANGUE_3
                                      : QString();
        // A sub-type outside 1 to 3 makes no lookup, and the subject itself is used.
        if (sub >= 1 && sub <= 3)
            found = grid.FindSubMatiereByLien(2, sub, code);
        break;
    }
    case 3:
        if (withFillesGarcons)
            found = grid.FindSubMatiereByLien(3, 0, eleve->SEXE_TYPE);
        break;
    default:
        break;
    }
    return found ? found : matiere;
}

// Ignores the split by sex. A language course under a parent subject is labelled "Parent: Course".
QString TBulletinEleveMatiere::LibelleCours() const
{
    const TMatiereClasse* course = cours(false);
    if (!course || !course->Matiere)
        return QString();
    if (course->Parent && course->Parent->Matiere && course->Matiere->TYPE_MATIERE == 2)
        return course->Parent->Matiere->LIBELLE_OFFICIEL + QStringLiteral(": ")
            + course->Matiere->LIBELLE_OFFICIEL;
    return course->Matiere->LIBELLE_OFFICIEL;
}

// A religion subject shows its own grid label rather than the label of the pupil's course.
QString TBulletinEleveMatiere::Libelle() const
{
    const TMatiereClasse* matiere = MatiereClasse();
    if (matiere && matiere->Matiere && matiere->Matiere->TYPE_MATIERE == 1)
        return matiere->Matiere->LIBELLE_OFFICIEL;
    return LibelleCours();
}

// Resolves the course with the split by sex. Uses the course's teacher when set, otherwise the
// teacher found for this pupil's id, and null without a card or pupil.
TProfesseur* TBulletinEleveMatiere::Professeur() const
{
    TMatiereClasse* course = cours(true);
    if (!course)
        return nullptr;
    if (course->Professeur)
        return course->Professeur;
    const TEleve* eleve = Periode && Periode->Bulletin ? Periode->Bulletin->Eleve : nullptr;
    return eleve ? course->FindProfOfEleve(eleve->Id) : nullptr;
}

QString TBulletinEleveMatiere::NomProfesseur() const
{
    const TProfesseur* professeur = Professeur();
    return professeur ? professeur->GetTitledName() : QString();
}

// Uses -1 for the card id when the period is not attached to a card. The rows are read
// immediately.
TBulletinEleveMatieres::TBulletinEleveMatieres(TDataModule1& dataModule, TBulletinElevePeriode& periode)
    : TMasterDetail(dataModule)
    , FPeriode(periode)
    , FBulletinId(periode.Bulletin ? periode.Bulletin->Id : -1)
    , FPeriodeNum(periode.PERIODE_NUM)
{
    Load();
}

void TBulletinEleveMatieres::BuildQuery()
{
    TableName = QStringLiteral("BULLETIN_ELEVE_MATIERE");
    KeyField = QStringLiteral("MATIEREID");
    Filter = QStringLiteral("BULLETINID = ? AND PERIODE_NUM = ?");
    FilterValues = {FBulletinId, FPeriodeNum};
}

// Called before a save, so that the rows are written and filtered with the card's current id and
// period number.
void TBulletinEleveMatieres::SetMaster(int bulletinId, int periodeNum)
{
    FBulletinId = bulletinId;
    FPeriodeNum = periodeNum;
    FilterValues = {FBulletinId, FPeriodeNum};
}

// Binds each row to this period before listing it, then sorts the rows into grid order explicitly.
TBulletinEleveMatieres::TBulletinEleveMatieres(
    TDataModule1& dataModule, TBulletinElevePeriode& periode, const QList<TBulletinEleveMatiere*>& rows)
    : TMasterDetail(dataModule)
    , FPeriode(periode)
    , FBulletinId(periode.Bulletin ? periode.Bulletin->Id : -1)
    , FPeriodeNum(periode.PERIODE_NUM)
{
    for (TBulletinEleveMatiere* item : rows)
        item->Periode = &FPeriode;
    LoadFrom(rows);
    putInGridOrder();
}

// Finds the column positions again on every call. The bulk path in loadClasse keeps them for the
// whole statement instead.
TBulletinEleveMatiere* TBulletinEleveMatieres::ReadRow(
    const TRowReader& row, const TMatieresClasse* grid, TBulletinEleveMatiere* into)
{
    const auto subject = [grid](int id) { return grid ? grid->FindById(id) : nullptr; };
    return ReadMatiereRow(row.Values().constData(), TMatiereColumns(row), subject, into);
}

TBaseObject* TBulletinEleveMatieres::ReadItem(const TRowReader& row, TBaseObject* record)
{
    // Returns null for a row whose subject left the grid. Only listed rows get their Periode set.
    const TMatieresClasse* grid = FPeriode.Bulletin ? FPeriode.Bulletin->MatieresClasse : nullptr;
    TBulletinEleveMatiere* item = ReadRow(row, grid, static_cast<TBulletinEleveMatiere*>(record));
    if (item)
        item->Periode = &FPeriode;
    return item;
}

void TBulletinEleveMatieres::ItemsLoaded(const QList<TBaseObject*>&)
{
    putInGridOrder();
}

// Rows follow the grid's order: for each grid subject, the first row on its
// catalogue subject takes the next place.
void TBulletinEleveMatieres::putInGridOrder()
{
    // Example: for grid [Maths, French, Art] and rows [French, Art, Maths], Maths moves to place 0
    // and French and Art keep places 1 and 2. Rows are matched by catalogue subject, not by grid
    // entry. Rows matched by no grid entry stay at the end in their previous order. Without a grid
    // the order is left unchanged.
    const TMatieresClasse* grid = FPeriode.Bulletin ? FPeriode.Bulletin->MatieresClasse : nullptr;
    if (!grid)
        return;
    int next = 0;
    for (int g = 0; g < grid->Total() && next < Items.size(); ++g) {
        const TMatiere* wanted = grid->GetItem(g)->Matiere;
        for (int i = next; i < Items.size(); ++i) {
            if (GetItem(i)->Matiere->Matiere == wanted) {
                Items.move(i, next);
                ++next;
                break;
            }
        }
    }
    // After the moves, each row's ListIndex is renumbered to match its new place.
    for (int i = 0; i < Items.size(); ++i)
        Items[i]->ListIndex = i;
}

TBulletinEleveMatieres::TWriteAction TBulletinEleveMatieres::PositionFor(TBaseObject* record)
{
    // Checks only records that are to be written, so unchanged rows of a card read for consulting
    // pass through.
    if (record->State() != osNoChange && FPeriode.Bulletin)
        FPeriode.Bulletin->CheckWritable();
    return TMasterDetail::PositionFor(record);
}

void TBulletinEleveMatieres::WriteItem(int index, TRowWriter& row)
{
    TBulletinEleveMatiere* item = GetItem(index);
    row.Set(QStringLiteral("BULLETINID"), FBulletinId);
    row.Set(QStringLiteral("PERIODE_NUM"), FPeriodeNum);
    // Writes the id of the current grid entry when there is one, otherwise the id kept from the
    // read.
    row.Set(QStringLiteral("MATIEREID"), item->Matiere ? item->Matiere->Id : item->MATIEREID);
    row.Set(QStringLiteral("COTE"), item->COTE);
    row.Set(QStringLiteral("COTE_COMPORTEMENT"), item->COTE_COMPORTEMENT);
    row.Set(QStringLiteral("REMARQUES"), item->REMARQUES);
    // Postponed wins over deferred: a row is never stored with both.
    if (item->Ajourne)
        item->Differe = false;
    // Each flag is stored as "1" or as a typed null, which IsOne reads back as false.
    row.Set(QStringLiteral("AJOURNE"), item->Ajourne ? QVariant(QStringLiteral("1")) : nullText());
    row.Set(QStringLiteral("DIFFERE"), item->Differe ? QVariant(QStringLiteral("1")) : nullText());
    row.Set(QStringLiteral("COTE_AT"), item->COTE_AT);
    row.Set(QStringLiteral("MENTION_TYPE"), item->MENTION_TYPE);
    // Only COTE_2 goes through SetFieldStrOrNull. The other texts are stored as they are.
    row.Set(QStringLiteral("COTE_2"), SetFieldStrOrNull(item->COTE_2));
}

// Matches the grid subject id, which is the row's key.
TBulletinEleveMatiere* TBulletinEleveMatieres::FindById(int id) const
{
    for (int i = 0; i < Total(); ++i) {
        if (GetItem(i)->Id == id)
            return GetItem(i);
    }
    return nullptr;
}

// Matches the catalogue subject behind each row's grid entry, not the grid entry's own id.
TBulletinEleveMatiere* TBulletinEleveMatieres::FindByMatiere(int matiereId) const
{
    for (int i = 0; i < Total(); ++i) {
        const TMatiereClasse* matiere = GetItem(i)->Matiere;
        if (matiere && matiere->Matiere && matiere->Matiere->Id == matiereId)
            return GetItem(i);
    }
    return nullptr;
}

// Compares grid entries by identity, not by id.
bool TBulletinEleveMatieres::ContainsMatiereClasse(const TMatiereClasse* matiere) const
{
    for (int i = 0; i < Total(); ++i) {
        if (GetItem(i)->Matiere == matiere)
            return true;
    }
    return false;
}

// Maps the teacher's catalogue entry to a grid subject, then climbs to its parent. Rows are
// created only for top-level grid subjects, so the parent is what a row refers to. Gives null
// without rows, without a grid or without a match.
TBulletinEleveMatiere* TBulletinEleveMatieres::FindForProf(
    const TProfesseur* professeur, const TMatiere& entry, const TMatiere* entryParent) const
{
    const TMatieresClasse* grid = FPeriode.Bulletin ? FPeriode.Bulletin->MatieresClasse : nullptr;
    if (Total() == 0 || !grid)
        return nullptr;
    const TMatiereClasse* matiere = grid->FindForProfesseur(professeur, entry, entryParent);
    if (matiere && matiere->Parent)
        matiere = matiere->Parent;
    for (int i = 0; matiere && i < Total(); ++i) {
        if (GetItem(i)->Matiere == matiere)
            return GetItem(i);
    }
    return nullptr;
}

TClasseBulletinPeriode* TBulletinElevePeriode::ClassePeriode() const
{
    // Finds the class period with the same number. Every getter built on it gives an empty text or
    // 0 when any link is missing.
    if (!Bulletin || !Bulletin->ClasseBulletin || !Bulletin->ClasseBulletin->Periodes)
        return nullptr;
    return Bulletin->ClasseBulletin->Periodes->FindByNum(PERIODE_NUM);
}

QString TBulletinElevePeriode::Libelle() const
{
    const TClasseBulletinPeriode* periode = ClassePeriode();
    return periode ? periode->LIBELLE : QString();
}

TDateTime TBulletinElevePeriode::DateDebut() const
{
    const TClasseBulletinPeriode* periode = ClassePeriode();
    return periode ? periode->DATE_DEBUT : 0;
}

TDateTime TBulletinElevePeriode::DateFin() const
{
    const TClasseBulletinPeriode* periode = ClassePeriode();
    return periode ? periode->DATE_FIN : 0;
}

int TBulletinElevePeriode::TypeCoteComport() const
{
    const TClasseBulletinPeriode* periode = ClassePeriode();
    return periode ? periode->TYPE_COTE_COMPORT : 0;
}

double TBulletinElevePeriode::CoteTotal() const
{
    const TClasseBulletinPeriode* periode = ClassePeriode();
    return periode ? periode->COTE_TOTAL : 0;
}

double TBulletinElevePeriode::CoteCompor() const
{
    const TClasseBulletinPeriode* periode = ClassePeriode();
    return periode ? periode->COTE_COMPOR : 0;
}

QString TBulletinElevePeriode::CoteEducateurText() const
{
    // A numeric grade sits in COTE_EDUCATEUR and any other text sits in COTE_EDUCATEUR2, so at
    // most one of them is filled.
    return COTE_EDUCATEUR.isEmpty() ? COTE_EDUCATEUR2 : COTE_EDUCATEUR;
}

void TBulletinElevePeriode::SetCoteEducateur(const QString& text)
{
    // A text that ParseFloat accepts goes to the numeric field. Any other text goes to the text
    // field, and the other field is cleared.
    if (ParseFloat(text)) {
        COTE_EDUCATEUR = text;
        COTE_EDUCATEUR2.clear();
    } else {
        COTE_EDUCATEUR2 = text;
        COTE_EDUCATEUR.clear();
    }
}

TBulletinElevePeriodes::TBulletinElevePeriodes(TDataModule1& dataModule, TBulletinEleve& bulletin)
    : TMasterDetail(dataModule)
    , FBulletin(bulletin)
{
    // Reading the periods also reads their rows, through ItemsLoaded.
    Load();
}

void TBulletinElevePeriodes::BuildQuery()
{
    TableName = QStringLiteral("BULLETIN_ELEVE_PERIODE");
    KeyField = QStringLiteral("PERIODE_NUM");
    Filter = QStringLiteral("BULLETINID = ?");
    FilterValues = {FBulletin.Id};
}

// Takes periods and rows read in bulk. Each period is given its own list by number. Rows whose
// period number this card does not have are deleted, since no period takes ownership of them.
TBulletinElevePeriodes::TBulletinElevePeriodes(TDataModule1& dataModule, TBulletinEleve& bulletin,
    const QList<TBulletinElevePeriode*>& periodes, QHash<int, QList<TBulletinEleveMatiere*>> rows)
    : TMasterDetail(dataModule)
    , FBulletin(bulletin)
{
    for (TBulletinElevePeriode* periode : periodes)
        periode->Bulletin = &FBulletin;
    LoadFrom(periodes);
    for (TBulletinElevePeriode* periode : periodes) {
        periode->Matieres
            = std::make_unique<TBulletinEleveMatieres>(dataModule, *periode, rows.take(periode->PERIODE_NUM));
    }
    for (const QList<TBulletinEleveMatiere*>& orphans : std::as_const(rows))
        qDeleteAll(orphans);
}

TBulletinElevePeriode* TBulletinElevePeriodes::ReadPeriode(
    const TRowReader& row, const TModeleBulletin* modele, TBulletinElevePeriode* into)
{
    return ReadPeriodeRow(row, TPeriodeColumns(row), modele, into);
}

TBaseObject* TBulletinElevePeriodes::ReadItem(const TRowReader& row, TBaseObject* record)
{
    // Refills record when given, and always binds the period to this card.
    TBulletinElevePeriode* periode
        = ReadPeriode(row, FBulletin.Modele(), static_cast<TBulletinElevePeriode*>(record));
    periode->Bulletin = &FBulletin;
    return periode;
}

void TBulletinElevePeriodes::ItemsLoaded(const QList<TBaseObject*>& added)
{
    // The rows of every period in one statement; rows of a period number the
    // card does not have are not listed.
    QList<TBulletinElevePeriode*> loaded;
    for (TBaseObject* record : added)
        loaded.append(static_cast<TBulletinElevePeriode*>(record));
    // A card without any period runs no row statement.
    if (loaded.isEmpty())
        return;
    const TMatieresClasse* grid = FBulletin.MatieresClasse;
    // Reads all of the card's rows in one statement, grouped by period number, with each row
    // resolved against the card's grid.
    TDetailRows<TBulletinEleveMatiere> rows(DataModule(),
        QStringLiteral(
            "SELECT * FROM BULLETIN_ELEVE_MATIERE WHERE BULLETINID = ? ORDER BY PERIODE_NUM, MATIEREID"),
        {FBulletin.Id}, QStringLiteral("PERIODE_NUM"),
        [grid](const TRowReader& row) { return TBulletinEleveMatieres::ReadRow(row, grid); });
    for (TBulletinElevePeriode* periode : loaded) {
        periode->Matieres = std::make_unique<TBulletinEleveMatieres>(
            DataModule(), *periode, rows.Take(periode->PERIODE_NUM));
    }
}

void TBulletinElevePeriodes::WriteItem(int index, TRowWriter& row)
{
    const TBulletinElevePeriode* periode = GetItem(index);
    row.Set(QStringLiteral("BULLETINID"), FBulletin.Id);
    row.Set(QStringLiteral("COTETOTALE"), periode->COTETOTALE);
    row.Set(QStringLiteral("PERIODE_NUM"), periode->PERIODE_NUM);
    row.Set(QStringLiteral("REMARQUES_EDUCATEUR"), periode->REMARQUES_EDUCATEUR);
    row.Set(QStringLiteral("COTE_EDUCATEUR"), periode->COTE_EDUCATEUR);
    row.Set(QStringLiteral("COTE_EDUCATEUR2"), periode->COTE_EDUCATEUR2);
    row.Set(QStringLiteral("REMCOMPETDISCIPLINE"), periode->REMCOMPETDISCIPLINE);
    row.Set(QStringLiteral("REM_TITULAIRE"), periode->REM_TITULAIRE);
}

TBulletinElevePeriode* TBulletinElevePeriodes::Add(TBulletinElevePeriode* periode)
{
    // Binds the period to this card before it is listed, so that its rows can reach the card.
    periode->Bulletin = &FBulletin;
    return static_cast<TBulletinElevePeriode*>(AddOrTouch(periode));
}

TBulletinElevePeriodes::TWriteAction TBulletinElevePeriodes::PositionFor(TBaseObject* record)
{
    // A changed period of a card read for consulting stops the save before anything is written.
    if (record->State() != osNoChange)
        FBulletin.CheckWritable();
    return TMasterDetail::PositionFor(record);
}

void TBulletinElevePeriodes::SetMaster()
{
    FilterValues = {FBulletin.Id};
}

// Refreshes the card id in the filter before saving, so that the save matches the card's current
// id.
void TBulletinElevePeriodes::SaveAll()
{
    SetMaster();
    Save();
}

QList<TDistributor*> TBulletinElevePeriodes::Details(int index)
{
    TBulletinElevePeriode* periode = GetItem(index);
    // A period without a rows collection has no details to save.
    if (!periode->Matieres)
        return {};
    periode->Matieres->SetMaster(FBulletin.Id, periode->PERIODE_NUM);
    return {periode->Matieres.get()};
}

TBulletinEleve::TBulletinEleve(TEleve* eleve)
    : Eleve(eleve)
{
}

TBulletinEleve::~TBulletinEleve() = default;

void TBulletinEleve::CheckWritable() const
{
    // Its rows keep nothing of what was read: a save could not tell a
    // change made on another workstation meanwhile.
    if (FReadOnly)
        throw EOrvoError(
            QStringLiteral("Ce bulletin a été lu pour être consulté : il ne peut pas être enregistré."));
}

TModeleBulletin* TBulletinEleve::Modele() const
{
    return ClasseBulletin ? ClasseBulletin->Modele : nullptr;
}

void TBulletinEleve::ensurePeriodes()
{
    // Periods are created once, on first need. They need the data module that Bind sets when the
    // card is listed.
    if (Periodes)
        return;
    if (!FDataModule)
        throw EOrvoError(QStringLiteral("Le bulletin n'appartient à aucune liste de bulletins."));
    Periodes = std::make_unique<TBulletinElevePeriodes>(*FDataModule, *this);
}

TBulletinEleveMatiere* TBulletinEleve::newRow(TBulletinElevePeriode* periode, TMatiereClasse* matiere)
{
    // Id takes the grid subject id so that FindById finds the row. The period's rows collection
    // must already exist.
    auto* row = new TBulletinEleveMatiere;
    row->Periode = periode;
    row->Matiere = matiere;
    row->MATIEREID = matiere->Id;
    row->Id = matiere->Id;
    return periode->Matieres->Add(row);
}

void TBulletinEleve::CreatePeriodes()
{
    ensurePeriodes();
    // When periods exist, the user is told. Answering Yes to the next question adds the missing
    // subjects and saves; No or Cancel leaves the card unchanged.
    if (Periodes->Total() > 0) {
        const QString text = QStringLiteral("Il existe déjà des périodes pour ce bulletin");
        Dialogs().messageBox(text);
        if (Dialogs().questionBox(
                text + QLatin1Char('\n') + QStringLiteral("Mise à jour ?"), QuestionButtons::YesNoCancel)
            == mrYes)
            AddMissingMatieres();
        return;
    }
    if (!ClasseBulletin || !ClasseBulletin->Periodes)
        return;
    const TClasseBulletinPeriodes& classePeriodes = *ClasseBulletin->Periodes;
    const TModeleBulletin* modele = Modele();
    // Creates one period per class period, each with an empty rows collection and one row per
    // top-level grid subject. Nothing is saved here.
    for (int p = 0; p < classePeriodes.Total(); ++p) {
        auto* periode = new TBulletinElevePeriode;
        periode->PERIODE_NUM = classePeriodes.GetItem(p)->PERIODENUM;
        periode->Id = periode->PERIODE_NUM;
        periode->TypePeriode = modele ? modele->PeriodType(periode->PERIODE_NUM) : 0;
        Periodes->Add(periode);
        // A new period has no stored rows to read.
        periode->Matieres = std::make_unique<TBulletinEleveMatieres>(
            Periodes->DataModule(), *periode, QList<TBulletinEleveMatiere*>());
        for (int m = 0; MatieresClasse && m < MatieresClasse->Total(); ++m) {
            TMatiereClasse* matiere = MatieresClasse->GetItem(m);
            if (!matiere->Parent)
                newRow(periode, matiere);
        }
    }
}

// Loads the rows of any period that lacks them. It appends a row for every top-level grid subject
// not yet present, then saves all of the card's periods and rows.
void TBulletinEleve::AddMissingMatieres()
{
    ensurePeriodes();
    for (int p = 0; p < Periodes->Total(); ++p) {
        TBulletinElevePeriode* periode = Periodes->GetItem(p);
        if (!periode->Matieres)
            periode->Matieres = std::make_unique<TBulletinEleveMatieres>(Periodes->DataModule(), *periode);
        for (int m = 0; MatieresClasse && m < MatieresClasse->Total(); ++m) {
            TMatiereClasse* matiere = MatieresClasse->GetItem(m);
            if (!matiere->Parent && !periode->Matieres->ContainsMatiereClasse(matiere))
                newRow(periode, matiere);
        }
    }
    Periodes->SaveAll();
}

int TBulletinEleve::FindMissingCotes(QList<TBulletinEleveMatiere*>& list, QString& libelle) const
{
    list.clear();
    const TModeleBulletin* modele = Modele();
    // The model's last open index is used as a position in this card's periods. When it has no
    // matching period, 0 is returned and libelle is left unchanged.
    const int index = modele && modele->Periodes ? modele->Periodes->LastOpenIndex() : -1;
    if (index < 0 || !Periodes || index >= Periodes->Total())
        return 0;
    const TBulletinElevePeriode* periode = Periodes->GetItem(index);
    for (int i = 0; periode->Matieres && i < periode->Matieres->Total(); ++i) {
        // A row counts as missing its grade when COTE is empty.
        if (periode->Matieres->GetItem(i)->COTE.isEmpty())
            list.append(periode->Matieres->GetItem(i));
    }
    libelle = periode->Libelle();
    return static_cast<int>(list.size());
}

// Example: a card with 5 periods starts from model period 4. If that period has TYPE_PERIODE 6,
// period 3 is used instead. If the model's TYPE_TOTAL is 6 or 7, period 2 replaces either choice
// when it exists. The result is true once that period's DATE_DEBUT is on or before date.
bool TBulletinEleve::IsFinalPeriodReached(TDateTime date) const
{
    const TModeleBulletin* modele = Modele();
    if (!modele || !modele->Periodes || !Periodes)
        return false;
    const TModeleBulletinPeriodes& periodes = *modele->Periodes;
    const auto at = [&](int index) {
        return index >= 0 && index < periodes.Total() ? periodes.GetItem(index) : nullptr;
    };
    const int n = Periodes->Total();
    const TModeleBulletinPeriode* final = at(n - 1);
    if (final && final->TYPE_PERIODE == 6 && at(n - 2))
        final = at(n - 2);
    if ((modele->TYPE_TOTAL == 6 || modele->TYPE_TOTAL == 7) && at(n - 3))
        final = at(n - 3);
    return final && final->DATE_DEBUT <= date;
}

// Reads nothing at construction; Load is left to the caller or to a subclass.
TBulletinsEleves::TBulletinsEleves(TDataModule1& dataModule, int annee, TEcole* ecole,
    TMatieresClasse* matieres, TClasseBulletin* classeBulletin)
    : TDistributor(dataModule)
    , FAnnee(annee)
    , FEcole(ecole)
    , FMatieres(matieres)
    , FClasseBulletin(classeBulletin)
{
}

void TBulletinsEleves::BuildQuery()
{
    TableName = QStringLiteral("BULLETIN_ELEVE");
    KeyField = QStringLiteral("BULLETINID");
    CounterName = QStringLiteral("BULLETIN_ELEVE");
    Filter = QStringLiteral("ANNEESCOLAIRE = ?");
    FilterValues = {FAnnee};
}

TBulletinEleve* TBulletinsEleves::ReadBulletin(const TRowReader& row, TEleve* eleve, TBulletinEleve* into)
{
    // Only the card id is read from the row. The pupil is supplied by the caller, and the other
    // links by Bind.
    auto* bulletin = into ? into : new TBulletinEleve(eleve);
    bulletin->Id = row.Int(QStringLiteral("BULLETINID"));
    return bulletin;
}

TEleve* TBulletinsEleves::EleveOf(int eleveId) const
{
    // Finds the pupil in the school, or gives null when there is no school.
    return FEcole ? FEcole->FindEleve(eleveId) : nullptr;
}

void TBulletinsEleves::Bind(TBulletinEleve* bulletin)
{
    // Gives the card the data module that ensurePeriodes needs, along with the class card and the
    // grid its rows are resolved against.
    bulletin->FDataModule = &DataModule();
    bulletin->ClasseBulletin = FClasseBulletin;
    bulletin->MatieresClasse = FMatieres;
}

TBaseObject* TBulletinsEleves::ReadItem(const TRowReader& row, TBaseObject* record)
{
    TBulletinEleve* bulletin = ReadBulletin(
        row, EleveOf(row.Int(QStringLiteral("ELEVEID"))), static_cast<TBulletinEleve*>(record));
    Bind(bulletin);
    return bulletin;
}

void TBulletinsEleves::ItemsLoaded(const QList<TBaseObject*>& added)
{
    // Each loaded card reads its periods, and through them its rows, so each card costs two more
    // statements.
    for (TBaseObject* record : added) {
        auto* bulletin = static_cast<TBulletinEleve*>(record);
        bulletin->Periodes = std::make_unique<TBulletinElevePeriodes>(DataModule(), *bulletin);
    }
}

void TBulletinsEleves::WriteItem(int index, TRowWriter& row)
{
    const TBulletinEleve* bulletin = GetItem(index);
    // A card without a pupil, or a list without a class card, stores -1 for that column.
    row.Set(QStringLiteral("ELEVEID"), bulletin->Eleve ? bulletin->Eleve->Id : -1);
    row.Set(QStringLiteral("ANNEESCOLAIRE"), FAnnee);
    row.Set(QStringLiteral("BULLETINCLASSEID"), FClasseBulletin ? FClasseBulletin->Id : -1);
}

TBulletinsEleves::TWriteAction TBulletinsEleves::PositionFor(TBaseObject* record)
{
    if (record->State() != osNoChange)
        static_cast<const TBulletinEleve*>(record)->CheckWritable();
    return TDistributor::PositionFor(record);
}

QList<TDistributor*> TBulletinsEleves::Details(int index)
{
    TBulletinEleve* bulletin = GetItem(index);
    if (!bulletin->Periodes)
        return {};
    // Refreshes the card id in the periods' filter before the base saves them.
    bulletin->Periodes->SetMaster();
    return {bulletin->Periodes.get()};
}

TBulletinEleve* TBulletinsEleves::Add(TBulletinEleve* bulletin)
{
    // Binds the card after listing it, so that its periods can be created later.
    AddOrTouch(bulletin);
    Bind(bulletin);
    return bulletin;
}

TBulletinsElevesSingle::TBulletinsElevesSingle(TDataModule1& dataModule, TEleve* eleve,
    TMatieresClasse* matieres, TClasseBulletin* classeBulletin, int annee)
    : TBulletinsEleves(dataModule, annee, eleve ? eleve->Owner() : nullptr, matieres, classeBulletin)
    , FEleve(eleve)
{
    Load();
}

void TBulletinsElevesSingle::BuildQuery()
{
    TBulletinsEleves::BuildQuery();
    // Replaces the year-only filter with pupil, year and class card, using -1 for a missing pupil
    // or class card.
    Filter = QStringLiteral("ELEVEID = ? AND ANNEESCOLAIRE = ? AND BULLETINCLASSEID = ?");
    FilterValues = {FEleve ? FEleve->Id : -1, FAnnee, FClasseBulletin ? FClasseBulletin->Id : -1};
}

// Every card read belongs to this list's pupil, whatever the row says.
TEleve* TBulletinsElevesSingle::EleveOf(int) const
{
    return FEleve;
}

TBulletinsElevesSingle::TBulletinsElevesSingle(TDataModule1& dataModule, TEleve* eleve,
    TMatieresClasse* matieres, TClasseBulletin* classeBulletin, int annee,
    const QList<TBulletinEleve*>& bulletins)
    : TBulletinsEleves(dataModule, annee, eleve ? eleve->Owner() : nullptr, matieres, classeBulletin)
    , FEleve(eleve)
{
    // Cards read in bulk are bound first, then listed without a statement.
    for (TBulletinEleve* bulletin : bulletins)
        Bind(bulletin);
    LoadFrom(bulletins);
}

namespace {
// What the periods' and rows' statements read of one card of a class,
// until the card takes it; freed with the reading when the card never does.
struct TCardParts {
    TBulletinEleve* Bulletin = nullptr;
    QList<TBulletinElevePeriode*> Periodes;
    // The lists stay here until the card takes them. Whatever is still listed when the parts are
    // destroyed is deleted.
    QHash<int, QList<TBulletinEleveMatiere*>> Rows;  // by period number

    TCardParts() = default;
    TCardParts(const TCardParts&) = delete;
    TCardParts& operator=(const TCardParts&) = delete;
    TCardParts(TCardParts&&) = default;
    ~TCardParts()
    {
        qDeleteAll(Periodes);
        for (const QList<TBulletinEleveMatiere*>& rows : std::as_const(Rows))
            qDeleteAll(rows);
    }
};

// Runs one statement of a class's cards, forward only, and hands each row
// with the parts of its card (rows of a card not read are skipped). The
// rows come ordered by card: the card is looked up when it changes.
template <class Read>
void ReadCardRows(TDataModule1& dataModule, const QString& sql, const QVariantList& values,
    const QHash<int, TCardParts*>& cards, Read read)
{
    // Read once, in order, each row's values made once.
    TSelectRows rows(dataModule, sql, values);
    const TRowReader& row = rows.Row();
    int bulletinColumn = -1;
    int lastId = 0;
    TCardParts* parts = nullptr;
    while (rows.Next()) {
        if (bulletinColumn < 0)
            bulletinColumn = row.Position(QStringLiteral("BULLETINID"));
        const int id = row.IntAt(bulletinColumn);
        // Example: rows of cards 10, 10 and 11 need two hash lookups. A card that is not in cards
        // gives null parts, and its rows are skipped.
        if (!parts || id != lastId) {
            parts = cards.value(id);
            lastId = id;
        }
        if (parts)
            read(row, *parts);
    }
}
}  // namespace

std::vector<std::unique_ptr<TBulletinsElevesSingle>> TBulletinsElevesSingle::LoadClasse(
    TDataModule1& dataModule, const QList<TEleve*>& eleves, TMatieresClasse* matieres,
    TClasseBulletin* classeBulletin, int annee, TCardReading reading)
{
    // Reads every period's rows; the reading decides whether the cards can be saved.
    return loadClasse(dataModule, eleves, matieres, classeBulletin, annee, reading, -1);
}

std::vector<std::unique_ptr<TBulletinsElevesSingle>> TBulletinsElevesSingle::LoadClassePeriode(
    TDataModule1& dataModule, const QList<TEleve*>& eleves, TMatieresClasse* matieres,
    TClasseBulletin* classeBulletin, int annee, int position)
{
    // Cards missing rows of their other periods are never saved.
    return loadClasse(
        dataModule, eleves, matieres, classeBulletin, annee, TCardReading::ToConsult, std::max(position, 0));
}

std::vector<std::unique_ptr<TBulletinsElevesSingle>> TBulletinsElevesSingle::loadClasse(
    TDataModule1& dataModule, const QList<TEleve*>& eleves, TMatieresClasse* matieres,
    TClasseBulletin* classeBulletin, int annee, TCardReading reading, int position)
{
    // Only cards read for editing keep their rows as read and can be saved.
    const bool keepRows = reading == TCardReading::ForEditing;
    // Each id's cards go to the first object listed with it.
    QHash<int, TEleve*> owners;
    for (TEleve* eleve : eleves) {
        if (!owners.contains(eleve->Id))
            owners.insert(eleve->Id, eleve);
    }
    const int classeId = classeBulletin ? classeBulletin->Id : -1;
    const QVariantList scope = {annee, classeId};
    // The cards stay owned here until every one has its periods.
    std::vector<std::unique_ptr<TBulletinEleve>> read;
    QHash<int, QList<TBulletinEleve*>> bulletinsOf;
    {
        TSelectRows rows(dataModule,
            QStringLiteral("SELECT * FROM BULLETIN_ELEVE WHERE ANNEESCOLAIRE = ? AND BULLETINCLASSEID = ? "
                           "ORDER BY BULLETINID"),
            scope);
        const TRowReader& row = rows.Row();
        while (rows.Next()) {
            // Cards of pupils absent from the list are skipped.
            TEleve* eleve = owners.value(row.Int(QStringLiteral("ELEVEID")));
            if (!eleve)
                continue;  // a pupil of the class card no longer in this list
            read.emplace_back(ReadBulletin(row, eleve));
            TBulletinEleve* bulletin = read.back().get();
            // Keeps the row as read so that a later save can compare it.
            if (keepRows)
                TDistributor::KeepReadRow(bulletin, row);
            bulletin->FReadOnly = !keepRows;
            bulletin->ClasseBulletin = classeBulletin;
            bulletin->MatieresClasse = matieres;
            bulletinsOf[eleve->Id].append(bulletin);
        }
    }
    if (!read.empty()) {
        // The vector is sized once and never resized afterwards, so the pointers stored in cards
        // stay valid.
        std::vector<TCardParts> parts(read.size());
        QHash<int, TCardParts*> cards;
        cards.reserve(static_cast<qsizetype>(read.size()));
        for (std::size_t i = 0; i < read.size(); ++i) {
            parts[i].Bulletin = read[i].get();
            cards.insert(read[i]->Id, &parts[i]);
        }
        // The rows by the class's card ids: as a join, SQLite would rather
        // walk every year's rows in key order than sort the class's.
        const TModeleBulletin* modele = classeBulletin ? classeBulletin->Modele : nullptr;
        std::optional<TPeriodeColumns> periodeColumns;
        ReadCardRows(dataModule,
            QStringLiteral(
                "SELECT P.* FROM BULLETIN_ELEVE_PERIODE P WHERE P.BULLETINID IN (SELECT B.BULLETINID "
                "FROM BULLETIN_ELEVE B WHERE B.ANNEESCOLAIRE = ? AND B.BULLETINCLASSEID = ?) "
                "ORDER BY P.BULLETINID, P.PERIODE_NUM"),
            scope, cards, [&](const TRowReader& row, TCardParts& card) {
                if (!periodeColumns)
                    periodeColumns.emplace(row);
                // Periods are appended in PERIODE_NUM order, which is the order that position
                // counts in.
                card.Periodes.append(ReadPeriodeRow(row, *periodeColumns, modele, nullptr));
                if (keepRows)
                    TDistributor::KeepReadRow(card.Periodes.last(), row);
            });
        // One period's rows: the numbers the cards have at that position.
        QVariantList rowScope = scope;
        QString periodes;
        // Example: at position 1, cards with periods [1, 2, 3] and [1, 3] give numbers [2, 3]. The
        // filter becomes " AND M.PERIODE_NUM IN (?, ?)" and rowScope becomes [annee, classeId, 2,
        // 3].
        if (position >= 0) {
            QList<int> numbers;
            for (const TCardParts& card : parts) {
                if (position < card.Periodes.size()
                    && !numbers.contains(card.Periodes[position]->PERIODE_NUM))
                    numbers.append(card.Periodes[position]->PERIODE_NUM);
            }
            for (int number : std::as_const(numbers)) {
                periodes += periodes.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
                rowScope.append(number);
            }
        }
        std::optional<TMatiereColumns> matiereColumns;
        const TGridSubjects subjects(matieres);
        int periodeColumn = -1;
        const QString rowsSql
            = QStringLiteral(
                "SELECT M.* FROM BULLETIN_ELEVE_MATIERE M WHERE M.BULLETINID IN (SELECT B.BULLETINID "
                "FROM BULLETIN_ELEVE B WHERE B.ANNEESCOLAIRE = ? AND B.BULLETINCLASSEID = ?)%1 "
                "ORDER BY M.BULLETINID, M.PERIODE_NUM, M.MATIEREID")
                  .arg(periodes.isEmpty() ? QString()
                                          : QStringLiteral(" AND M.PERIODE_NUM IN (%1)").arg(periodes));
        // The rows come by card and period: the list of the period being
        // read is looked up when either changes.
        const TCardParts* rowsCard = nullptr;
        int rowsNumber = 0;
        QList<TBulletinEleveMatiere*>* rows = nullptr;
        const auto readRow = [&](const TRowReader& row, TCardParts& card) {
            if (!matiereColumns) {
                matiereColumns.emplace(row);
                periodeColumn = row.Position(QStringLiteral("PERIODE_NUM"));
            }
            const QVariant* values = row.Values().constData();
            const int number = IntOf(values[periodeColumn]);
            // The SQL filter is shared by all cards, so each card still keeps only rows of its own
            // period at that position. In the example, the first card's rows of period 3 are
            // skipped.
            if (position >= 0
                && (position >= card.Periodes.size() || card.Periodes[position]->PERIODE_NUM != number))
                return;
            TBulletinEleveMatiere* matiere = ReadMatiereRow(values, *matiereColumns, subjects, nullptr);
            // A row whose subject left the grid is not kept.
            if (!matiere)
                return;
            // The list is looked up only when the card or the period changes. An empty list
            // reserves room for one row per grid subject.
            if (!rows || rowsCard != &card || rowsNumber != number) {
                rows = &card.Rows[number];
                rowsCard = &card;
                rowsNumber = number;
                if (rows->isEmpty() && matieres)
                    rows->reserve(matieres->Total());
            }
            rows->append(matiere);
            if (keepRows)
                TDistributor::KeepReadRow(matiere, row);
        };
        // No card has a period at that position: no row to read.
        if (position < 0 || !periodes.isEmpty())
            ReadCardRows(dataModule, rowsSql, rowScope, cards, readRow);
        // std::exchange hands over the lists and leaves them empty, so the parts' destructor
        // deletes nothing that a card now owns.
        for (TCardParts& card : parts) {
            card.Bulletin->Periodes = std::make_unique<TBulletinElevePeriodes>(
                dataModule, *card.Bulletin, std::exchange(card.Periodes, {}), std::exchange(card.Rows, {}));
        }
    }
    // Every card goes to its pupil's list first; then a second object of an
    // id reads his own.
    std::vector<std::unique_ptr<TBulletinsElevesSingle>> lists(eleves.size());
    // The lists built below own the cards from here on.
    for (std::unique_ptr<TBulletinEleve>& bulletin : read)
        static_cast<void>(bulletin.release());
    for (qsizetype i = 0; i < eleves.size(); ++i) {
        // The first object listed with an id receives that id's cards read in bulk; take leaves
        // none for a later object with the same id.
        if (owners.value(eleves[i]->Id) == eleves[i])
            lists[i].reset(new TBulletinsElevesSingle(
                dataModule, eleves[i], matieres, classeBulletin, annee, bulletinsOf.take(eleves[i]->Id)));
    }
    for (qsizetype i = 0; i < eleves.size(); ++i) {
        // A later object with the same id reads its own cards with a statement. They are marked
        // read-only in the same way as the bulk read.
        if (!lists[i]) {
            lists[i] = std::make_unique<TBulletinsElevesSingle>(
                dataModule, eleves[i], matieres, classeBulletin, annee);
            for (int c = 0; c < lists[i]->Total(); ++c)
                lists[i]->GetItem(c)->FReadOnly = !keepRows;
        }
    }
    return lists;
}
