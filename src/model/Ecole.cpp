/*
 * Loads the pupils of one school year, each with his record of that year, through SelectEleves. It
 * groups them into classes (class code plus sub-class) and grids (class code plus grid code), with
 * keys compared without case. Pupils join the year one at a time through InscrireEleve, or in a
 * batch through InscrireEleves, which locks and checks the database in one transaction;
 * DesinscrireEleve and DeleteInscription take them out. Pupils and classes that are removed are
 * parked in dropped lists that only the destructor frees, so rollback callbacks can still reach
 * them. Related lists are built on first request and kept.
 */
#include "model/Ecole.h"

#include "core/DataModule.h"
#include "core/FieldValues.h"
#include "core/FrenchCollation.h"
#include "core/GlobalParams.h"
#include "core/MultiRowInsert.h"
#include "core/QueryInternal.h"
#include "core/SchoolYear.h"
#include "core/TextCase.h"
#include "model/AbsencesGlobale.h"
#include "model/Attestations.h"
#include "model/ClassesBulletins.h"
#include "model/Diplomes.h"
#include "model/Eleve.h"
#include "model/Etudes.h"
#include "model/Matieres.h"
#include "model/ModelesBulletins.h"
#include "model/Professeurs.h"
#include "model/ProfesseursEffectifs.h"
#include "model/RowPositions.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>
#include <vector>

TEcole* CurrentEcole = nullptr;

namespace {
// The pupils of the year, each with his record of the year: the record
// without exit date, else the one(s) with the latest exit date of the year.
// Only the columns the school reads: the photos stay in the table.
const QString SelectEleves = QStringLiteral(
    "SELECT ELEVES.ELEVE_ID, ELEVES.CTI_ID, ELEVES.NOM, ELEVES.PRENOM, ELEVES.SEXE_TYPE, "
    "ELEVES.LIEU_NAISSANCE, ELEVES.CODE_PAYS_NAISSANCE, ELEVES.DATE_NAISSANCE, ELEVES.CODE_NATIONALITE, "
    "ELEVES.NISS, ELEVES.TELEPHONE, ELEVES.EMAIL, ELEVES.ECOLE_PREC, ELEVES.ETUDE_PREC, ELEVES.NOTES, "
    "ELEVES.FLG_NO_PHOTO, ELEVES.FLG_NO_EXP_DATA, ELEVES.NUMERO_COMPTE, "
    "E.CLASSE_CODE, E.GRILLE_CODE, E.SOUS_CLASSE, E.ETUDE_ID "
    "FROM ELEVES JOIN ETUDES E ON E.ELEVE_ID = ELEVES.ELEVE_ID "
    "WHERE E.ANNEE = ? AND (E.DATE_SORTIE IS NULL OR ("
    "E.DATE_SORTIE = (SELECT MAX(X.DATE_SORTIE) FROM ETUDES X WHERE X.ELEVE_ID = E.ELEVE_ID AND X.ANNEE = ?) "
    "AND NOT EXISTS (SELECT 1 FROM ETUDES Y WHERE Y.ELEVE_ID = E.ELEVE_ID AND Y.ANNEE = ? "
    "AND Y.DATE_SORTIE IS NULL))) "
    "ORDER BY E.CLASSE_CODE %1 NULLS FIRST, E.SOUS_CLASSE %1 NULLS FIRST, ELEVES.NOM %1 NULLS FIRST, "
    "ELEVES.PRENOM %1 NULLS FIRST, ELEVES.ELEVE_ID, E.ETUDE_ID")
                                 .arg(FrenchCollate());

// Where the columns of a pupil sit in the rows of the school's statement;
// raises EDatabaseError for a missing one.
struct TEleveColumns {
    // Each position is an index into the statement's column list, found by name, so every row of
    // that statement is then read without a name lookup.
    explicit TEleveColumns(const QStringList& columns);
    // Sets the pupil's columns (and those of his record of the year) from
    // the reader's current row.
    void Read(const TRowReader& row, TEleve& eleve) const;

    int ELEVE_ID;
    int CTI_ID;
    int NOM;
    int PRENOM;
    int SEXE_TYPE;
    int LIEU_NAISSANCE;
    int CODE_PAYS_NAISSANCE;
    int DATE_NAISSANCE;
    int CODE_NATIONALITE;
    int NISS;
    int TELEPHONE;
    int EMAIL;
    int ECOLE_PREC;
    int ETUDE_PREC;
    int FLG_NO_PHOTO;
    int FLG_NO_EXP_DATA;
    int NUMERO_COMPTE;
    int NOTES;
    int CLASSE_CODE;
    int GRILLE_CODE;
    int SOUS_CLASSE;
    int ETUDE_ID;
};

TEleveColumns::TEleveColumns(const QStringList& columns)
    : ELEVE_ID(RequiredColumn(columns, QStringLiteral("ELEVE_ID")))
    , CTI_ID(RequiredColumn(columns, QStringLiteral("CTI_ID")))
    , NOM(RequiredColumn(columns, QStringLiteral("NOM")))
    , PRENOM(RequiredColumn(columns, QStringLiteral("PRENOM")))
    , SEXE_TYPE(RequiredColumn(columns, QStringLiteral("SEXE_TYPE")))
    , LIEU_NAISSANCE(RequiredColumn(columns, QStringLiteral("LIEU_NAISSANCE")))
    , CODE_PAYS_NAISSANCE(RequiredColumn(columns, QStringLiteral("CODE_PAYS_NAISSANCE")))
    , DATE_NAISSANCE(RequiredColumn(columns, QStringLiteral("DATE_NAISSANCE")))
    , CODE_NATIONALITE(RequiredColumn(columns, QStringLiteral("CODE_NATIONALITE")))
    , NISS(RequiredColumn(columns, QStringLiteral("NISS")))
    , TELEPHONE(RequiredColumn(columns, QStringLiteral("TELEPHONE")))
    , EMAIL(RequiredColumn(columns, QStringLiteral("EMAIL")))
    , ECOLE_PREC(RequiredColumn(columns, QStringLiteral("ECOLE_PREC")))
    , ETUDE_PREC(RequiredColumn(columns, QStringLiteral("ETUDE_PREC")))
    , FLG_NO_PHOTO(RequiredColumn(columns, QStringLiteral("FLG_NO_PHOTO")))
    , FLG_NO_EXP_DATA(RequiredColumn(columns, QStringLiteral("FLG_NO_EXP_DATA")))
    , NUMERO_COMPTE(RequiredColumn(columns, QStringLiteral("NUMERO_COMPTE")))
    , NOTES(RequiredColumn(columns, QStringLiteral("NOTES")))
    , CLASSE_CODE(RequiredColumn(columns, QStringLiteral("CLASSE_CODE")))
    , GRILLE_CODE(RequiredColumn(columns, QStringLiteral("GRILLE_CODE")))
    , SOUS_CLASSE(RequiredColumn(columns, QStringLiteral("SOUS_CLASSE")))
    , ETUDE_ID(RequiredColumn(columns, QStringLiteral("ETUDE_ID")))
{
}

// Values are taken by position. Each flag is true only when its value is 1, so any other stored
// value reads as false.
void TEleveColumns::Read(const TRowReader& row, TEleve& eleve) const
{
    eleve.Id = IntOf(row.At(ELEVE_ID));
    eleve.CTI_ID = StrOf(row.At(CTI_ID));
    eleve.NOM = StrOf(row.At(NOM));
    eleve.PRENOM = StrOf(row.At(PRENOM));
    eleve.SEXE_TYPE = StrOf(row.At(SEXE_TYPE));
    eleve.LIEU_NAISSANCE = StrOf(row.At(LIEU_NAISSANCE));
    eleve.CODE_PAYS_NAISSANCE = StrOf(row.At(CODE_PAYS_NAISSANCE));
    eleve.DATE_NAISSANCE = DateOf(row.At(DATE_NAISSANCE));
    eleve.CODE_NATIONALITE = StrOf(row.At(CODE_NATIONALITE));
    eleve.NISS = StrOf(row.At(NISS));
    eleve.TELEPHONE = StrOf(row.At(TELEPHONE));
    eleve.EMAIL = StrOf(row.At(EMAIL));
    eleve.ECOLE_PREC = StrOf(row.At(ECOLE_PREC));
    eleve.ETUDE_PREC = StrOf(row.At(ETUDE_PREC));
    eleve.NoPhoto = IntOf(row.At(FLG_NO_PHOTO)) == 1;
    eleve.NoExportData = IntOf(row.At(FLG_NO_EXP_DATA)) == 1;
    eleve.NUMERO_COMPTE = StrOf(row.At(NUMERO_COMPTE));
    eleve.NOTES = StrOf(row.At(NOTES));
    eleve.CLASSE_CODE = StrOf(row.At(CLASSE_CODE));
    eleve.GRILLE_CODE = StrOf(row.At(GRILLE_CODE));
    eleve.SOUS_CLASSE = StrOf(row.At(SOUS_CLASSE));
    eleve.ETUDE_ID = IntOf(row.At(ETUDE_ID));
}

// A false flag is written as a typed NULL integer, not 0, so these columns hold either 1 or NULL.
QVariant flagOrNull(bool flag)
{
    return flag ? QVariant(1) : QVariant(QMetaType(QMetaType::Int));
}

// A session result counts as a success only when it is 1 or 2.
bool isSuccess(int result)
{
    return result == 1 || result == 2;
}

// Only "M" and "W" are counted, as boys and girls; any other code, including an empty one, goes
// into neither count.
void addSexe(TComptageSexes& counts, const QString& sexe)
{
    if (sexe == QLatin1String("M"))
        ++counts.Garcons;
    else if (sexe == QLatin1String("W"))
        ++counts.Filles;
}

// Mode 0 asks for exactly the wanted age, and any other mode asks for that age or more. For
// example, wanted 18 with mode 1 counts pupils aged 18, 19 and older.
bool ageMatches(int age, int mode, int wanted)
{
    return mode == 0 ? age == wanted : age >= wanted;
}
}  // namespace

// Returns the same statement the school loads with; a caller binds the year to each of its three
// placeholders.
const QString& ElevesOfYearSql()
{
    return SelectEleves;
}

// True when the date falls in the school year that SchoolYearOf assigns to it.
bool IsSchoolYearOf(int year, TDateTime date)
{
    return year == SchoolYearOf(date);
}

// A year before the global current school year is archived. Load must run first, because
// BuildClasses and BuildGrilles group the pupils it read.
TEcole::TEcole(TDataModule1& dataModule, int year)
    : TDistributor(dataModule)
    , FYear(year)
    , FArchived(year < GlobalParams.AnneeScolaire)
{
    Load();
    BuildClasses();
    BuildGrilles();
}

TEcole::~TEcole()
{
    // Frees the classes, the grids and everything parked in the dropped lists; the pupils still
    // listed are not freed here.
    qDeleteAll(FClasses);
    qDeleteAll(FGrilles);
    qDeleteAll(FDroppedClasses);
    qDeleteAll(FDroppedEleves);
}

void TEcole::BuildQuery()
{
    // Writes go to ELEVES by ELEVE_ID, while reads use the joined SelectEleves. The fields taken
    // from ETUDES are therefore read, but WriteItem never writes them.
    TableName = QStringLiteral("ELEVES");
    KeyField = QStringLiteral("ELEVE_ID");
    CounterName = QStringLiteral("ELEVES");
    SelectSQL = SelectEleves;
    // The statement has three placeholders, and all of them take the year: one for the record
    // itself, one for the latest exit date, and one for the check that no open record exists.
    SelectValues = {FYear, FYear, FYear};
}

TBaseObject* TEcole::ReadItem(const TRowReader& row, TBaseObject* record)
{
    // The positions serve every row of one statement; found again for the
    // next one.
    thread_local TColumnsOfReader<TEleveColumns> columns;
    // A record passed in is filled again in place; otherwise a new pupil is made with this school.
    auto* eleve = record ? static_cast<TEleve*>(record) : new TEleve(this);
    columns.Of(row).Read(row, *eleve);
    return eleve;
}

void TEcole::WriteItem(int index, TRowWriter& row)
{
    const TEleve* eleve = GetEleve(index);
    // Only ELEVES columns are written, and empty strings go as NULL through SetFieldStrOrNull. The
    // class, grid and sub-class belong to the pupil's record and are not written here.
    row.Set(QStringLiteral("CTI_ID"), SetFieldStrOrNull(eleve->CTI_ID));
    row.Set(QStringLiteral("NOM"), SetFieldStrOrNull(eleve->NOM));
    row.Set(QStringLiteral("PRENOM"), SetFieldStrOrNull(eleve->PRENOM));
    row.Set(QStringLiteral("SEXE_TYPE"), SetFieldStrOrNull(eleve->SEXE_TYPE));
    row.Set(QStringLiteral("LIEU_NAISSANCE"), SetFieldStrOrNull(eleve->LIEU_NAISSANCE));
    row.Set(QStringLiteral("CODE_PAYS_NAISSANCE"), SetFieldStrOrNull(eleve->CODE_PAYS_NAISSANCE));
    row.Set(QStringLiteral("CODE_NATIONALITE"), SetFieldStrOrNull(eleve->CODE_NATIONALITE));
    row.Set(QStringLiteral("NISS"), SetFieldStrOrNull(eleve->NISS));
    row.Set(QStringLiteral("TELEPHONE"), SetFieldStrOrNull(eleve->TELEPHONE));
    row.Set(QStringLiteral("EMAIL"), SetFieldStrOrNull(eleve->EMAIL));
    row.Set(QStringLiteral("ECOLE_PREC"), SetFieldStrOrNull(eleve->ECOLE_PREC));
    row.Set(QStringLiteral("ETUDE_PREC"), SetFieldStrOrNull(eleve->ETUDE_PREC));
    row.Set(QStringLiteral("NUMERO_COMPTE"), SetFieldStrOrNull(eleve->NUMERO_COMPTE));
    row.Set(QStringLiteral("FLG_NO_PHOTO"), flagOrNull(eleve->NoPhoto));
    row.Set(QStringLiteral("FLG_NO_EXP_DATA"), flagOrNull(eleve->NoExportData));
    row.Set(QStringLiteral("NOTES"), SetFieldStrOrNull(eleve->NOTES));
    row.Set(QStringLiteral("DATE_NAISSANCE"), SetFieldDate(eleve->DATE_NAISSANCE));
}

void TEcole::loadEtudesOfYear()
{
    // The flag is set before the query, so a call that throws is not tried again on later calls.
    if (FEtudesOfYearLoaded)
        return;
    FEtudesOfYearLoaded = true;
    QHash<int, TEleve*> waiting;
    for (TBaseObject* item : std::as_const(Items)) {
        auto* eleve = static_cast<TEleve*>(item);
        // Only pupils with no records object yet and a positive ETUDE_ID wait. The hash maps that
        // record id to the pupil, so one query for the whole year serves them all.
        if (!eleve->FEtudes && eleve->ETUDE_ID > 0)
            waiting.insert(eleve->ETUDE_ID, eleve);
    }
    if (waiting.isEmpty())
        return;
    TQueryInternal query(DataModule());
    query.setForwardOnly(true);  // read once: the driver need not keep every row
    query.Run(QStringLiteral("SELECT * FROM ETUDES WHERE ANNEE = ?"), {FYear});
    TRowReader row(query);
    const TEtudeColumns columns(*row.Columns());
    while (query.next()) {
        // The row as read is kept by the record; its fields are taken from
        // the same values.
        const TRowSnapshot read = row.Snapshot();
        const QVariant* values = read.Values.constData();
        // take removes the pupil, so a second row with the same id finds no one. The ELEVE_ID
        // check keeps a record that belongs to another pupil from being attached.
        TEleve* eleve = waiting.take(IntOf(values[columns.ETUDE_ID]));
        if (eleve && IntOf(values[columns.ELEVE_ID]) == eleve->Id) {
            TEtude* etude = columns.Read(read.Values);
            // The row as read is kept by the record for its later updates. The pupil's records
            // then become a single-record list over it.
            KeepReadRow(etude, TRowReader(read));
            eleve->FEtudes = std::make_unique<TEtudesSingle>(DataModule(), etude);
        }
    }
}

TEleve* TEcole::GetEleve(int index) const
{
    return static_cast<TEleve*>(Item(index));
}

TEleve* TEcole::FindEleve(int id) const
{
    // Linear scan; the first pupil with that id wins, and the result is null when none matches.
    for (TBaseObject* item : Items) {
        if (item->Id == id)
            return static_cast<TEleve*>(item);
    }
    return nullptr;
}

TEleve* TEcole::FindByCti(const QString& cti) const
{
    // The first match wins, so an empty cti matches the first pupil whose CTI_ID is empty.
    for (TBaseObject* item : Items) {
        auto* eleve = static_cast<TEleve*>(item);
        if (eleve->CTI_ID == cti)
            return eleve;
    }
    return nullptr;
}

void TEcole::AddEleve(TEleve* eleve)
{
    eleve->SetOwner(this);
    // AddOrTouch appends exactly the pupils not listed yet: the count tells,
    // without a second look through the whole list.
    const int before = Total();
    AddOrTouch(eleve);
    // When listed is true, AddOrTouch only marked a pupil already present. A new pupil is
    // withdrawn again if the surrounding transaction rolls back.
    const bool listed = Total() == before;
    if (!listed && DataModule().InTransaction())
        DataModule().OnRollback([this, eleve] { withdraw(eleve); });
    // A pupil renamed takes his new place in his class and grid, as a
    // change of class does, once the change commits: a rollback that puts
    // the former name back leaves him where he was.
    DataModule().OnCommit([eleve] {
        if (TClasse* classe = eleve->Classe())
            classe->KeepInOrder(eleve);
        if (TGrilleClasse* grille = eleve->Grille())
            grille->KeepInOrder(eleve);
    });
}

void TEcole::AddNewEleve(TEleve* eleve)
{
    // Unlike AddEleve, the pupil is taken as new through AddNew, and no re-sorting of his class or
    // grid is queued for commit.
    eleve->SetOwner(this);
    AddNew(eleve);
    if (DataModule().InTransaction())
        DataModule().OnRollback([this, eleve] { withdraw(eleve); });
}

void TEcole::withdraw(TEleve* eleve)
{
    // Does nothing for a pupil who is not listed, so a second call has no effect. Classes left
    // empty are parked too, and the pupil stays alive in FDroppedEleves until the destructor runs.
    if (Items.removeOne(eleve)) {
        dropFromLists(eleve);
        RemoveEmptyClasses();
        FDroppedEleves.append(eleve);
    }
}

namespace {
// The lists by key, a-z compared without case; the first of equal keys wins,
// as in a scan of the list.
template <typename List> QHash<QString, typename List::value_type> indexByKey(const List& list)
{
    QHash<QString, typename List::value_type> index;
    for (auto* entry : list) {
        const QString key = UpperAZ(entry->Key);
        if (!index.contains(key))
            index.insert(key, entry);
    }
    return index;
}
}  // namespace

void TEcole::BuildClasses()
{
    // This can run again on a school already built. Existing classes are indexed first, so each
    // pupil joins the class that already holds his key, and only unseen keys create classes, which
    // take the codes of the first pupil seen. For example, "3a" and "3A" with an empty sub-class
    // share one class.
    QHash<QString, TClasse*> index = indexByKey(FClasses);
    for (TBaseObject* item : Items) {
        auto* eleve = static_cast<TEleve*>(item);
        const QString key = eleve->CLASSE_CODE + eleve->SOUS_CLASSE;
        // index[...] inserts a null entry for a new key, and the reference then fills it, so the
        // hash and FClasses stay in step.
        TClasse*& classe = index[UpperAZ(key)];
        if (!classe) {
            classe = new TClasse(this);
            classe->Key = key;
            classe->CLASSE_CODE = eleve->CLASSE_CODE;
            classe->GRILLE_CODE = eleve->GRILLE_CODE;
            classe->SOUS_CLASSE = eleve->SOUS_CLASSE;
            FClasses.append(classe);
        }
        classe->AddEleve(eleve);
    }
}

void TEcole::BuildGrilles()
{
    // Works like BuildClasses with the class code plus the grid code, so pupils of different
    // sub-classes in the same grid share one grid.
    QHash<QString, TGrilleClasse*> index = indexByKey(FGrilles);
    for (TBaseObject* item : Items) {
        auto* eleve = static_cast<TEleve*>(item);
        const QString key = eleve->CLASSE_CODE + eleve->GRILLE_CODE;
        TGrilleClasse*& grille = index[UpperAZ(key)];
        if (!grille) {
            grille = new TGrilleClasse(this);
            grille->Key = key;
            grille->CLASSE_CODE = eleve->CLASSE_CODE;
            grille->GRILLE_CODE = eleve->GRILLE_CODE;
            FGrilles.append(grille);
        }
        grille->AddEleve(eleve);
    }
}

void TEcole::PlaceEleve(TEleve* eleve)
{
    // Places one pupil without rebuilding anything. His class and grid are found by a linear scan
    // with SameTextAZ, and either one is created when missing, with the same codes BuildClasses
    // and BuildGrilles would give.
    const QString classKey = eleve->CLASSE_CODE + eleve->SOUS_CLASSE;
    const auto sameClass = [&](const TClasse* classe) { return SameTextAZ(classe->Key, classKey); };
    auto foundClasse = std::find_if(FClasses.begin(), FClasses.end(), sameClass);
    TClasse* classe = foundClasse != FClasses.end() ? *foundClasse : nullptr;
    if (!classe) {
        classe = new TClasse(this);
        classe->Key = classKey;
        classe->CLASSE_CODE = eleve->CLASSE_CODE;
        classe->GRILLE_CODE = eleve->GRILLE_CODE;
        classe->SOUS_CLASSE = eleve->SOUS_CLASSE;
        FClasses.append(classe);
    }
    classe->AddEleve(eleve);

    const QString gridKey = eleve->CLASSE_CODE + eleve->GRILLE_CODE;
    const auto sameGrille = [&](const TGrilleClasse* grille) { return SameTextAZ(grille->Key, gridKey); };
    auto foundGrille = std::find_if(FGrilles.begin(), FGrilles.end(), sameGrille);
    TGrilleClasse* grille = foundGrille != FGrilles.end() ? *foundGrille : nullptr;
    if (!grille) {
        grille = new TGrilleClasse(this);
        grille->Key = gridKey;
        grille->CLASSE_CODE = eleve->CLASSE_CODE;
        grille->GRILLE_CODE = eleve->GRILLE_CODE;
        FGrilles.append(grille);
    }
    grille->AddEleve(eleve);
}

void TEcole::RemoveEmptyClasses()
{
    // Walks backwards so that takeAt does not shift the entries still to be checked. Empty classes
    // are parked rather than freed, and grids are left untouched.
    for (qsizetype i = FClasses.size() - 1; i >= 0; --i) {
        if (FClasses.at(i)->EleveCount() == 0)
            FDroppedClasses.append(FClasses.takeAt(i));
    }
}

TClasse* TEcole::GetClasse(int index) const
{
    // Null for an index out of range; GetGrille follows the same rule.
    if (index < 0 || index >= ClasseCount())
        return nullptr;
    return FClasses.at(index);
}

TGrilleClasse* TEcole::GetGrille(int index) const
{
    if (index < 0 || index >= GrilleCount())
        return nullptr;
    return FGrilles.at(index);
}

TClasse* TEcole::FindOrAddClasse(const QString& classCode, const QString& subClass)
{
    const QString key = classCode + subClass;
    for (TClasse* classe : FClasses) {
        if (SameTextAZ(classe->Key, key))
            return classe;
    }
    // Unlike PlaceEleve, a class created here has no GRILLE_CODE and no pupil, so
    // RemoveEmptyClasses drops it unless a pupil joins first.
    auto* classe = new TClasse(this);
    classe->Key = key;
    classe->CLASSE_CODE = classCode;
    classe->SOUS_CLASSE = subClass;
    FClasses.append(classe);
    return classe;
}

TGrilleClasse* TEcole::FindOrAddGrille(const QString& classCode, const QString& gridCode)
{
    const QString key = classCode + gridCode;
    for (TGrilleClasse* grille : FGrilles) {
        if (SameTextAZ(grille->Key, key))
            return grille;
    }
    auto* grille = new TGrilleClasse(this);
    grille->Key = key;
    grille->CLASSE_CODE = classCode;
    grille->GRILLE_CODE = gridCode;
    FGrilles.append(grille);
    return grille;
}

TGrilleClasse* TEcole::FindGrille(const QString& classCode, const QString& gridCode) const
{
    // Codes are compared exactly, case included, unlike FindOrAddGrille, and no grid is ever
    // created.
    for (TGrilleClasse* grille : FGrilles) {
        if (grille->CLASSE_CODE == classCode && grille->GRILLE_CODE == gridCode)
            return grille;
    }
    return nullptr;
}

void TEcole::ElevesOfGrille(
    QList<TEleve*>& list, const QString& classCode, bool clear, const QString& gridCode)
{
    // When clear is false, matches are appended to what the list already holds.
    if (clear)
        list.clear();
    // Pupils are gathered through the classes, not FGrilles. Class and grid codes must match
    // exactly, and pupils who have left are skipped.
    for (const TClasse* classe : std::as_const(FClasses)) {
        for (int i = 0; i < classe->EleveCount(); ++i) {
            TEleve* eleve = classe->GetEleve(i);
            if (eleve->CLASSE_CODE == classCode && eleve->GRILLE_CODE == gridCode && !eleve->IsSorti())
                list.append(eleve);
        }
    }
}

void TEcole::ClassesOfEleves(const QList<TEleve*>& eleves, QList<TClasse*>& classes)
{
    // Appends each pupil's class once, in the order first met. Pupils without a class are skipped,
    // and the list is not cleared first.
    for (const TEleve* eleve : eleves) {
        if (eleve->Classe() && !classes.contains(eleve->Classe()))
            classes.append(eleve->Classe());
    }
}

void TEcole::dropFromLists(TEleve* eleve)
{
    // Removes the pupil from every class and grid, whatever his codes now say.
    for (TClasse* classe : FClasses)
        classe->RemoveEleve(eleve);
    for (TGrilleClasse* grille : FGrilles)
        grille->RemoveEleve(eleve);
}

void TEcole::DeleteInscription(TEleve* eleve)
{
    eleve->deleteCurrentEtude();
    // Out of the year only: his ELEVES row is not deleted, and a later save
    // of the list writes nothing for him.
    if (Items.removeOne(eleve)) {
        // Unlike withdraw, classes left empty are kept here.
        dropFromLists(eleve);
        FDroppedEleves.append(eleve);
        ListIndex = -1;
    }
}

namespace {
// The pupil of another year as a pupil of this one, in that class: the same
// ELEVES row, so that a later save of the list inserts nothing for him.
TEleve* copyForYear(TEcole* school, const TEleve& eleve, const QString& classCode, const QString& gridCode,
    const QString& subClass)
{
    // Copies the pupil's id and every ELEVES field and sets the new codes. No record or ETUDE_ID
    // is set, so the caller must attach the record.
    auto* copy = new TEleve(school);
    copy->Id = eleve.Id;
    copy->CTI_ID = eleve.CTI_ID;
    copy->NOM = eleve.NOM;
    copy->PRENOM = eleve.PRENOM;
    copy->SEXE_TYPE = eleve.SEXE_TYPE;
    copy->LIEU_NAISSANCE = eleve.LIEU_NAISSANCE;
    copy->CODE_PAYS_NAISSANCE = eleve.CODE_PAYS_NAISSANCE;
    copy->DATE_NAISSANCE = eleve.DATE_NAISSANCE;
    copy->CODE_NATIONALITE = eleve.CODE_NATIONALITE;
    copy->NISS = eleve.NISS;
    copy->TELEPHONE = eleve.TELEPHONE;
    copy->EMAIL = eleve.EMAIL;
    copy->ECOLE_PREC = eleve.ECOLE_PREC;
    copy->ETUDE_PREC = eleve.ETUDE_PREC;
    copy->NOTES = eleve.NOTES;
    copy->NUMERO_COMPTE = eleve.NUMERO_COMPTE;
    copy->NoPhoto = eleve.NoPhoto;
    copy->NoExportData = eleve.NoExportData;
    copy->CLASSE_CODE = classCode;
    copy->GRILLE_CODE = gridCode;
    copy->SOUS_CLASSE = subClass;
    return copy;
}

// The new record of the year: the class given, the languages and the
// course kept from the record the pupil comes from.
TEtude* recordForYear(const TEcole& school, TEleve& eleve, const QString& classCode, const QString& gridCode,
    const QString& subClass)
{
    // The languages, religion course and language section come from the pupil's current record.
    // The inscription date is the start of this school's year, and every other field keeps
    // TEtude's default.
    const TEtude* source = eleve.Etude();
    auto* etude = new TEtude;
    etude->ELEVE_ID = eleve.Id;
    etude->ANNEE = school.Year();
    etude->CLASSE_CODE = classCode;
    etude->GRILLE_CODE = gridCode;
    etude->SOUS_CLASSE = subClass;
    etude->DATE_INSCRIPTION = school.SchoolYearStart();
    etude->CODE_LANGUE = source->CODE_LANGUE;
    etude->CODE_LANGUE_2 = source->CODE_LANGUE_2;
    etude->CODE_LANGUE_3 = source->CODE_LANGUE_3;
    etude->CODE_RELIGION = source->CODE_RELIGION;
    etude->LANGUE_GEOGRAPHIE = source->LANGUE_GEOGRAPHIE;
    etude->LANGUE_HISTOIRE = source->LANGUE_HISTOIRE;
    etude->SECTION_LANGUE = source->SECTION_LANGUE;
    return etude;
}

// The new records of the pupils, stored together: their keys taken in one
// block in the list's order, the rows in as few INSERTs as the bound
// values allow. Each record holds its row as stored, kept for the check of
// its next UPDATE. Inside the caller's transaction.
std::vector<std::unique_ptr<TEtude>> insertRecordsForYear(TEcole& school, const QList<TEleve*>& pupils,
    const QString& classCode, const QString& gridCode, const QString& subClass)
{
    TDataModule1& dm = school.DataModule();
    std::vector<std::unique_ptr<TEtude>> records;
    records.reserve(pupils.size());
    QHash<int, TEtude*> byId;
    QList<TRowWriter> rows;
    rows.reserve(pupils.size());
    // One NextIds call reserves a block of consecutive keys, handed out in list order. For
    // example, three pupils starting from key 120 get 120, 121 and 122.
    int id = dm.NextIds(QStringLiteral("ETUDES"), static_cast<int>(pupils.size()));
    for (TEleve* eleve : pupils) {
        records.emplace_back(recordForYear(school, *eleve, classCode, gridCode, subClass));
        TEtude* etude = records.back().get();
        etude->Id = id++;
        byId.insert(etude->Id, etude);
        TRowWriter row;
        row.Set(QStringLiteral("ETUDE_ID"), etude->Id);
        TEtudesTemplate::WriteEtude(*etude, row);
        rows.append(row);
    }
    // No column of ETUDES has a default: those the new records leave empty
    // are not bound at all.
    TColumnsOfReader<TEtudeColumns> columns;
    InsertRows(
        dm, QStringLiteral("ETUDES"), WithoutNullColumns(rows), [&byId, &columns](const TRowReader& row) {
            // Each stored row is matched to its record by ETUDE_ID; a row whose key is not in byId
            // is ignored.
            if (TEtude* etude = byId.value(row.Int(QStringLiteral("ETUDE_ID")))) {
                columns.Of(row).Read(row.Snapshot().Values, etude);
                TDistributor::KeepReadRow(etude, row);
            }
        });
    // The vector owns the records until the caller releases them, so a throw before that point
    // frees them.
    return records;
}
}  // namespace

TEleve* TEcole::InscrireEleve(
    TEleve* eleve, const QString& classCode, const QString& gridCode, const QString& subClass)
{
    // Null for a null pupil, or for one already listed in the year whose record has a class code;
    // a listed pupil with an empty class code does not block.
    if (!eleve)
        return nullptr;
    for (TBaseObject* item : Items) {
        auto* listed = static_cast<TEleve*>(item);
        if (listed->Id == eleve->Id && !listed->Etude()->CLASSE_CODE.isEmpty())
            return nullptr;
    }

    // The copy is listed before its record is stored, which is why the catch below has to take him
    // out again.
    TEleve* copy = copyForYear(this, *eleve, classCode, gridCode, subClass);
    AppendLoaded(copy);
    TEtude* etude = recordForYear(*this, *eleve, classCode, gridCode, subClass);
    try {
        copy->SetEtude(etude);
    } catch (...) {
        // Nothing was stored: the pupil does not join the year. Inside a
        // larger transaction his record's undo is still to run: he stays
        // alive with the school.
        Items.removeOne(copy);
        dropFromLists(copy);
        if (DataModule().InTransaction())
            FDroppedEleves.append(copy);
        else
            delete copy;
        throw;
    }
    // Within a larger transaction the record may still be undone.
    if (DataModule().InTransaction())
        DataModule().OnRollback([this, copy] { withdraw(copy); });
    // The school's copy is returned, not the pupil passed in.
    return copy;
}

// Returns which of the ids already have an open record (no exit date) in this year in the
// database. Chunks are sized so that each statement leaves one bound value free for the year. On
// PostgreSQL the FOR UPDATE locks last only as long as the caller's transaction.
QSet<int> TEcole::placedElsewhere(QList<int> ids)
{
    QSet<int> taken;
    TDataModule1& dm = DataModule();
    // Ascending over all the chunks: two workstations lock the same pupils
    // in the same order.
    std::sort(ids.begin(), ids.end());
    const qsizetype perStatement = MaxBoundValues - 1;
    for (qsizetype first = 0; first < ids.size(); first += perStatement) {
        QVariantList chunk;
        for (const int id : ids.mid(first, perStatement))
            chunk.append(id);
        QStringList marks;
        marks.fill(QStringLiteral("?"), chunk.size());
        const QString in = marks.join(QLatin1Char(','));
        // SQLite's writer already holds the whole database.
        if (dm.Backend() == DatabaseBackend::PostgreSQL)
            TQueryInternal(dm).Run(
                QStringLiteral(
                    "SELECT ELEVE_ID FROM ELEVES WHERE ELEVE_ID IN (%1) ORDER BY ELEVE_ID FOR UPDATE")
                    .arg(in),
                chunk);
        // The year goes first, matching the ANNEE placeholder that comes before the IN list.
        QVariantList values{FYear};
        values.append(chunk);
        TQueryInternal open(dm);
        open.Run(QStringLiteral("SELECT ELEVE_ID FROM ETUDES WHERE ANNEE = ? AND DATE_SORTIE IS NULL "
                                "AND ELEVE_ID IN (%1)")
                     .arg(in),
            values);
        while (open.next())
            taken.insert(open.value(0).toInt());
    }
    return taken;
}

// Places several pupils in one class within one transaction and returns a list as long as eleves.
// Each pupil's first place holds his new copy; nulls, repeats and pupils already placed in the
// database or in memory get null. For example, [A, B, A] with B placed elsewhere gives [copyA,
// null, null].
QList<TEleve*> TEcole::InscrireEleves(
    const QList<TEleve*>& eleves, const QString& classCode, const QString& gridCode, const QString& subClass)
{
    QSet<int> sent;
    for (const TEleve* eleve : eleves) {
        if (eleve)
            sent.insert(eleve->Id);
    }
    TDataModule1& dm = DataModule();
    dm.BeginTransaction();
    try {
        // The check runs first, inside the transaction. On PostgreSQL another workstation checking
        // the same pupils waits on their locks until this transaction ends.
        QSet<int> skipped = placedElsewhere(sent.values());
        // Those who already have a class in this year, in memory.
        for (TBaseObject* item : std::as_const(Items)) {
            auto* listed = static_cast<TEleve*>(item);
            if (sent.contains(listed->Id) && !listed->Etude()->CLASSE_CODE.isEmpty())
                skipped.insert(listed->Id);
        }
        // Each pupil joins once, at his first place in the list.
        QList<qsizetype> joining;
        for (qsizetype i = 0; i < eleves.size(); ++i) {
            const TEleve* eleve = eleves.at(i);
            if (eleve && !skipped.contains(eleve->Id)) {
                // Adding the id here makes later repeats of the same pupil get skipped.
                skipped.insert(eleve->Id);
                joining.append(i);
            }
        }
        QList<TEleve*> placed(eleves.size(), nullptr);
        if (!joining.isEmpty()) {
            QList<TEleve*> pupils;
            pupils.reserve(joining.size());
            for (const qsizetype i : std::as_const(joining))
                pupils.append(eleves.at(i));
            std::vector<std::unique_ptr<TEtude>> records
                = insertRecordsForYear(*this, pupils, classCode, gridCode, subClass);
            for (qsizetype k = 0; k < joining.size(); ++k) {
                const qsizetype i = joining.at(k);
                TEleve* copy = copyForYear(this, *eleves.at(i), classCode, gridCode, subClass);
                // release hands the record to the copy's records object. Records not yet handed
                // over stay in the vector and are freed if a later step throws.
                TEtude* etude = records.at(static_cast<std::size_t>(k)).release();
                copy->ETUDE_ID = etude->Id;
                copy->FEtudes = std::make_unique<TEtudesSingle>(dm, etude);
                AppendLoaded(copy);
                // Each copy is withdrawn again if this transaction, or one around it, rolls back.
                dm.OnRollback([this, copy] { withdraw(copy); });
                placed[i] = copy;
            }
            // The lists are rebuilt once for the whole batch, not once per pupil.
            BuildClasses();
            BuildGrilles();
        }
        dm.Commit();
        return placed;
    } catch (...) {
        dm.Rollback();
        throw;
    }
}

void TEcole::DesinscrireEleve(TEleve* eleve)
{
    eleve->deleteCurrentEtude();
    // The class codes and record id are cleared before DeleteInscription; the rebuild that follows
    // keeps any classes left empty.
    eleve->CLASSE_CODE.clear();
    eleve->GRILLE_CODE.clear();
    eleve->SOUS_CLASSE.clear();
    eleve->ETUDE_ID = -1;
    DeleteInscription(eleve);
    BuildClasses();
    BuildGrilles();

    // Entries are kept or dropped by id: an entry stays in a class or grid only while some listed
    // pupil has its id.
    QSet<int> ids;
    for (const TBaseObject* item : Items)
        ids.insert(item->Id);
    const auto dropGone = [&ids](TElevesListe* liste) {
        // Walks backwards so that each removal leaves the entries still to be checked in place.
        for (int i = liste->EleveCount() - 1; i >= 0; --i) {
            TEleve* listed = liste->GetEleve(i);
            if (!ids.contains(listed->Id))
                liste->RemoveEleve(listed);
        }
    };
    for (qsizetype c = FClasses.size() - 1; c >= 0; --c)
        dropGone(FClasses.at(c));
    for (qsizetype g = FGrilles.size() - 1; g >= 0; --g)
        dropGone(FGrilles.at(g));
}

// Returns true only when this call moved the stored year, the row StoredSchoolYear reads, from
// this school's year to the next one and reset every user's COMPTEUR.
bool TEcole::CloseYear()
{
    TDataModule1& dm = DataModule();
    dm.BeginTransaction();
    try {
        // The year moves on only from this school's year: a workstation
        // that comes second resets no counter a second time.
        TQueryInternal raise(dm);
        raise.Run(QStringLiteral("UPDATE PARAMETRE SET VALEUR = ? WHERE PARAMETRE_ID = 15 AND VALEUR = ?"),
            {QString::number(FYear + 1), QString::number(FYear)});
        // No row is affected when the stored value is no longer this year. For example, with FYear
        // N and the stored value already N+1, the result is false and the counters are left alone.
        const bool raised = raise.numRowsAffected() > 0;
        if (raised)
            TQueryInternal(dm).Run(QStringLiteral("UPDATE UTILISATEUR SET COMPTEUR = 0"));
        dm.Commit();
        return raised;
    } catch (...) {
        dm.Rollback();
        throw;
    }
}

int StoredSchoolYear(TDataModule1& dataModule)
{
    TQueryInternal query(dataModule);
    query.Run(QStringLiteral("SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = 15"));
    // A missing row, or text that does not parse as an integer after trimming, gives 0.
    return query.next() ? query.value(0).toString().trimmed().toInt() : 0;
}

QString TEcole::SchoolYearLabel() const
{
    return ::SchoolYearLabel(FYear);
}

TDateTime TEcole::SchoolYearStart() const
{
    // 1 September of FYear serves as a date inside the school year; SchoolYearStartOf and
    // SchoolYearEndOf give that year's bounds.
    return SchoolYearStartOf(EncodeDate(FYear, 9, 1));
}

TDateTime TEcole::SchoolYearEnd() const
{
    return SchoolYearEndOf(EncodeDate(FYear, 9, 1));
}

namespace {

// Whether pupils count for a level and teaching type. A count looks each
// class up in the class table once, not once per pupil: the statistics
// run a count per line over the whole school.
class ClassKindFilter {
public:
    ClassKindFilter(int level, int type)
        : FLevel(level)
        , FType(type)
    {
    }

    // Caches one answer per class, so the first pupil met in a class decides for all its pupils.
    // Pupils without a class never count.
    bool Counts(const TEleve* eleve)
    {
        const TClasse* classe = eleve->Classe();
        if (!classe)
            return false;
        auto found = FMatches.constFind(classe);
        if (found == FMatches.cend())
            found
                = FMatches.insert(classe, classe->Niveau() == FLevel && classe->TypeEnseignement() == FType);
        return *found;
    }

private:
    int FLevel;
    int FType;
    QHash<const TClasse*, bool> FMatches;
};

}  // namespace

void TEcole::CountReligions(int level, int type, TComptageReligions& counts)
{
    // Slot i counts pupils whose religion code starts with the i-th letter of Courses, compared
    // with case. Other letters, empty codes and pupils with an exit date are not counted, and slot
    // 7 receives the sum of slots 0 to 6. For example, codes "K", "K" and "M" give slot 1 = 2,
    // slot 0 = 1 and slot 7 = 3.
    static const QString Courses = QStringLiteral("MKPOAIJ");
    counts = TComptageReligions();
    ClassKindFilter kind(level, type);
    for (TBaseObject* item : Items) {
        auto* eleve = static_cast<TEleve*>(item);
        if (!kind.Counts(eleve))
            continue;
        const TEtude* etude = eleve->Etude();
        if (etude->DATE_SORTIE > 0 || etude->CODE_RELIGION.isEmpty())
            continue;
        const qsizetype course = Courses.indexOf(etude->CODE_RELIGION.at(0));
        if (course >= 0)
            ++counts.Counts[static_cast<std::size_t>(course)];
    }
    for (std::size_t i = 0; i < 7; ++i)
        counts.Counts[7] += counts.Counts[i];
}

void TEcole::CountReussites(int level, int type, TComptageSexes& counts, int mode, int age)
{
    counts = TComptageSexes();
    ClassKindFilter kind(level, type);
    for (TBaseObject* item : Items) {
        auto* eleve = static_cast<TEleve*>(item);
        // Filters by level, type and age at 31 December through ageMatches. Unlike CountReligions,
        // a pupil with an exit date still counts.
        if (!kind.Counts(eleve) || !ageMatches(eleve->AgeAt31December(), mode, age))
            continue;
        const TEtude* etude = eleve->Etude();
        // A pupil counts once, by sex, when either session is a success.
        if (isSuccess(etude->RESULTAT_SESSION1) || isSuccess(etude->RESULTAT_SESSION2))
            addSexe(counts, eleve->SEXE_TYPE);
    }
}

void TEcole::CountCertificats(
    int level, int type, TComptageSexes& counts, int mode, int age, int typeCertificat)
{
    counts = TComptageSexes();
    ClassKindFilter kind(level, type);
    for (TBaseObject* item : Items) {
        auto* eleve = static_cast<TEleve*>(item);
        if (!kind.Counts(eleve) || !ageMatches(eleve->AgeAt31December(), mode, age))
            continue;
        // Success is read from the diploma of the given certificate type for the pupil's class and
        // grid this year; a pupil without such a diploma is not counted.
        const TDiplome* diplome = diplomeForCounts(eleve, typeCertificat);
        if (diplome
            && (isSuccess(diplome->TYPE_RESULTAT_SESSION1) || isSuccess(diplome->TYPE_RESULTAT_SESSION2)))
            addSexe(counts, eleve->SEXE_TYPE);
    }
}

const TDiplome* TEcole::diplomeForCounts(TEleve* eleve, int typeCertificat)
{
    const TEtude* etude = eleve->Etude();
    // Uses the pupil's own diploma list when it is loaded. Otherwise it uses the school-wide index
    // by pupil id, which MetaDiplome builds on first use, so a count over the whole school reads
    // the diplomas only once.
    if (eleve->FDiplomes)
        return eleve->FDiplomes->Find(FYear, etude->CLASSE_CODE, typeCertificat, etude->GRILLE_CODE);
    MetaDiplome();
    // std::as_const makes operator[] on a missing id return an empty list instead of inserting
    // one.
    for (const TDiplome* diplome : std::as_const(FDiplomesByEleve)[eleve->Id]) {
        if (diplome->ANNEE_SCOLAIRE == FYear && diplome->CLASSE_CODE == etude->CLASSE_CODE
            && diplome->TYPE_CERTIFICAT == typeCertificat && diplome->GRILLE_CODE == etude->GRILLE_CODE)
            return diplome;
    }
    return nullptr;
}

TMatieres* TEcole::Matieres()
{
    // Built on first request and kept for the school's life; every later call returns the same
    // object, as with the other lists below.
    if (!FMatieres)
        FMatieres = std::make_unique<TMatieres>(DataModule());
    return FMatieres.get();
}

TProfesseurs* TEcole::Professeurs()
{
    if (!FProfesseurs)
        FProfesseurs = std::make_unique<TProfesseurs>(DataModule());
    return FProfesseurs.get();
}

TProfesseursEffectifs* TEcole::ProfesseursEffectifs()
{
    // Built from the school itself rather than from the data module.
    if (!FProfesseursEffectifs)
        FProfesseursEffectifs = std::make_unique<TProfesseursEffectifs>(*this);
    return FProfesseursEffectifs.get();
}

TMetaEtudes* TEcole::MetaEtudes()
{
    if (!FMetaEtudes)
        FMetaEtudes = std::make_unique<TMetaEtudes>(DataModule());
    return FMetaEtudes.get();
}

void TEcole::EtudesOfEleve(const TEleve* eleve, QList<TEtude*>& list)
{
    list.clear();
    // Called only to load the list; every loaded record is then scanned in list order for the
    // pupil's id.
    MetaEtudes();
    for (int i = 0; i < FMetaEtudes->Total(); ++i) {
        TEtude* etude = FMetaEtudes->GetItem(i);
        if (etude->ELEVE_ID == eleve->Id)
            list.append(etude);
    }
}

TMetaDiplome* TEcole::MetaDiplome()
{
    // The index by pupil is filled only when the list is first created; diplomas added to the list
    // later do not enter it.
    if (!FMetaDiplome) {
        FMetaDiplome = std::make_unique<TMetaDiplome>(DataModule());
        for (int i = 0; i < FMetaDiplome->Total(); ++i) {
            TDiplome* diplome = FMetaDiplome->GetItem(i);
            FDiplomesByEleve[diplome->ELEVE_ID].append(diplome);
        }
    }
    return FMetaDiplome.get();
}

void TEcole::DiplomesOfEleve(const TEleve* eleve, QList<TDiplome*>& list)
{
    MetaDiplome();
    // Replaces the list with the pupil's entries; a pupil without any gets an empty list.
    list = FDiplomesByEleve.value(eleve->Id);
}

TAttestations* TEcole::Attestations()
{
    if (!FAttestations)
        FAttestations = std::make_unique<TAttestations>(DataModule(), FYear);
    return FAttestations.get();
}

TAbsencesGlobale* TEcole::AbsencesGlobale()
{
    if (!FAbsencesGlobale) {
        // The global morning and afternoon thresholds are taken as they stand at first request;
        // later changes to them do not reach the object that is kept.
        FAbsencesGlobale = std::make_unique<TAbsencesGlobale>(DataModule(), GlobalParams.SeuilMatin,
            GlobalParams.SeuilApresMidi, SchoolYearStart(), SchoolYearEnd());
    }
    return FAbsencesGlobale.get();
}

TModelesBulletins* TEcole::ModelesBulletins()
{
    if (!FModelesBulletins)
        FModelesBulletins = std::make_unique<TModelesBulletins>(DataModule());
    return FModelesBulletins.get();
}

TClassesBulletins* TEcole::ClassesBulletins()
{
    if (!FClassesBulletins) {
        // The templates list is built first, so the report cards use the school's own
        // ModelesBulletins object.
        TModelesBulletins* modeles = ModelesBulletins();
        FClassesBulletins = std::make_unique<TClassesBulletins>(DataModule(), FYear, modeles);
    }
    return FClassesBulletins.get();
}
