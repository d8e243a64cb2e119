/*
 * Keeps one pupil of one school year in memory, owned by a TEcole whose data module and year every
 * collection here goes through. The pupil's collections (study record, addresses, discipline
 * registers, diplomas, documents, report cards, absences) are each made on first use and kept
 * until freed. The study record is first sought in the school's single load of the year's records.
 * Etude() always answers a record, adding an unsaved empty one when none exists, and the setters
 * that change the record refuse while only such an empty record is held. Report cards and absence
 * registers can be loaded for many pupils at once through the static LoadBulletins and
 * LoadAbsences.
 */
#include "model/Eleve.h"

#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/GlobalParams.h"
#include "core/QueryInternal.h"
#include "model/Absences.h"
#include "model/Adresses.h"
#include "model/BulletinEleve.h"
#include "model/Classe.h"
#include "model/ClassesBulletins.h"
#include "model/Diplomes.h"
#include "model/DisciplineRegistre.h"
#include "model/DocumentsEleve.h"
#include "model/Ecole.h"
#include "model/Etudes.h"
#include "model/Matieres.h"
#include "model/MatieresClasse.h"
#include "model/Professeurs.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>

TEleve* CurrentEleve = nullptr;

// Completed years at the reference date: one year is taken off while the birthday of that year is
// still ahead. Reference 1 June 2012 and birth 2 June 2000 give 12 - 1 = 11.
int AgeInYears(TDateTime reference, TDateTime birth)
{
    const QDate on = DateFromDateTime(reference);
    const QDate born = DateFromDateTime(birth);
    int years = on.year() - born.year();
    if (on.month() < born.month() || (on.month() == born.month() && on.day() < born.day()))
        --years;
    return years;
}

TEleve::TEleve(TEcole* owner)
    : FOwner(owner)
{
}

TEleve::~TEleve() = default;

// Every lazily made collection reads through this, so a pupil without a school throws EOrvoError
// naming him rather than touching a null pointer.
TDataModule1& TEleve::dataModule() const
{
    if (!FOwner)
        throw EOrvoError(QStringLiteral("L'élève %1 n'appartient à aucune école.").arg(NomPrenom()));
    return FOwner->DataModule();
}

// Goes through owner(), so it throws the same way for a pupil without a school.
int TEleve::schoolYear() const
{
    return owner().Year();
}

const TEcole& TEleve::owner() const
{
    if (!FOwner)
        throw EOrvoError(QStringLiteral("L'élève %1 n'appartient à aucune école.").arg(NomPrenom()));
    return *FOwner;
}

QString TEleve::NomPrenom() const
{
    return NOM + QLatin1Char(' ') + PRENOM;
}

bool TEleve::HasNotes() const
{
    return !NOTES.trimmed().isEmpty();
}

// An empty or blank country code, or BEL, gives the bare place; any other code is added in
// brackets, e.g. "Aachen" with DEU gives "Aachen (DEU)".
QString TEleve::LieuNaissanceText() const
{
    if (CODE_PAYS_NAISSANCE.trimmed().isEmpty() || CODE_PAYS_NAISSANCE == QLatin1String("BEL"))
        return LIEU_NAISSANCE;
    return LIEU_NAISSANCE + QStringLiteral(" (") + CODE_PAYS_NAISSANCE + QLatin1Char(')');
}

// Any code other than these four answers an empty string.
QString TEleve::LibelleLangueDE(const QString& code)
{
    if (code == QLatin1String("FR"))
        return QStringLiteral("Französisch");
    if (code == QLatin1String("DE"))
        return QStringLiteral("Deutsch");
    if (code == QLatin1String("DS"))
        return QStringLiteral("deutschsprachig");
    if (code == QLatin1String("BI"))
        return QStringLiteral("bilingual");
    return QString();
}

int TEleve::Age() const
{
    return AgeInYears(CurrentClock().Now(), DATE_NAISSANCE);
}

// Uses 31 December of the year after the school's year: for year 2011 the reference date is 31
// December 2012.
int TEleve::AgeAt31December() const
{
    return AgeInYears(EncodeDate(schoolYear() + 1, 12, 31), DATE_NAISSANCE);
}

// Calls Etude(), so a pupil with no record gets an empty one added to his collection.
bool TEleve::IsSorti()
{
    return Etude()->DATE_SORTIE > 0;
}

// The school's load of the year may already fill FEtudes, so only a pupil it left without one gets
// his own collection here. A pupil still osNew, or with no ETUDE_ID, is given a collection without
// a read, since nothing is stored to read.
TEtudesSingle* TEleve::etudesSingle()
{
    if (!FEtudes && FOwner)
        FOwner->loadEtudesOfYear();
    if (!FEtudes) {
        // A pupil being added, or without a record of the year, has none to read.
        FEtudes = State() == osNew || ETUDE_ID <= 0
            ? TEtudesSingle::WithoutRecord(dataModule(), Id)
            : std::make_unique<TEtudesSingle>(dataModule(), ETUDE_ID, Id);
    }
    return FEtudes.get();
}

TEtude* TEleve::Etude()
{
    TEtudesSingle* etudes = etudesSingle();
    // Never answers null: an empty collection gets a fresh, unsaved record, which hasStoredEtude
    // then reports as not stored.
    if (etudes->Total() == 0)
        etudes->Add(new TEtude);
    return etudes->GetItem(0);
}

bool TEleve::hasStoredEtude()
{
    return Etude()->State() != osNew;
}

// A stored record is removed and the collection saved so the deletion reaches the database; an
// unsaved one is only taken out and freed here, as there is nothing to write.
void TEleve::deleteCurrentEtude()
{
    TEtude* etude = Etude();
    const bool stored = etude->State() != osNew;
    FEtudes->Delete(etude);
    if (stored)
        FEtudes->Save();
    else
        delete etude;
}

// The old class and grid are taken before anything changes, because PlaceEleve moves FClasse and
// FGrille to the new ones.
void TEleve::SetEtude(TEtude* etude)
{
    TClasse* oldClasse = FClasse;
    TGrilleClasse* oldGrille = FGrille;
    TEtudesSingle* etudes = etudesSingle();
    // The empty record that stood for a missing one must not be written
    // with the real one.
    for (int i = etudes->Total() - 1; i >= 0; --i) {
        TEtude* listed = etudes->GetItem(i);
        if (listed != etude && listed->State() == osNew) {
            etudes->Delete(listed);
            delete listed;
        }
    }
    // The record always gets this school's year, whatever it held.
    etude->ANNEE = schoolYear();
    etudes->Add(etude);
    etudes->Save();

    // The pupil's own codes follow the record so that PlaceEleve files him where the record puts
    // him.
    CLASSE_CODE = etude->CLASSE_CODE;
    GRILLE_CODE = etude->GRILLE_CODE;
    SOUS_CLASSE = etude->SOUS_CLASSE;
    ETUDE_ID = etude->Id;
    FOwner->PlaceEleve(this);
    // He is placed in the new class and grid first and only then taken out of the old ones, and
    // only when they differ; a class left empty is dropped from the school.
    if (oldGrille && oldGrille != FGrille)
        oldGrille->RemoveEleve(this);
    if (oldClasse && oldClasse != FClasse) {
        oldClasse->RemoveEleve(this);
        FOwner->RemoveEmptyClasses();
    }
}

// Answers false, writing nothing, when the record is not stored. A session other than 1 or 2
// changes no result field but still clears and rewrites the texts below.
bool TEleve::SetDeliberation(int session, int result, const QString& restrictions, const QString& comment,
    const QString& mention, const QString& forme, const QString& section, const QString& subdivision)
{
    if (!hasStoredEtude())
        return false;
    TEtude* etude = Etude();
    const auto code = static_cast<std::uint8_t>(result);
    if (session == 1)
        etude->RESULTAT_SESSION1 = code;
    else if (session == 2)
        etude->RESULTAT_SESSION2 = code;
    // Every restriction and mention text is cleared first, so a result that changed drops the
    // texts of the earlier one.
    etude->RESTRICTIONS.clear();
    etude->MENTION_BULLETIN.clear();
    etude->RESTRICTION_FORME.clear();
    etude->RESTRICTION_SECTION.clear();
    etude->RESTRICTION_SUBDIVIS.clear();
    // Result 2 keeps the restriction texts, result 1 the mention, and result 0 clears the comment
    // too.
    if (result == 2) {
        etude->RESTRICTIONS = restrictions;
        etude->RESTRICTION_FORME = forme;
        etude->RESTRICTION_SECTION = section;
        etude->RESTRICTION_SUBDIVIS = subdivision;
    }
    if (result == 1)
        etude->MENTION_BULLETIN = mention;
    etude->CONSEIL = result != 0 ? comment : QString();
    FEtudes->Add(etude);
    FEtudes->Save();
    return true;
}

bool TEleve::SetTitulaire(const TProfesseur* professeur)
{
    if (!hasStoredEtude())
        return false;
    TEtude* etude = Etude();
    // No teacher is written as PROFID -1.
    etude->PROFID = professeur ? professeur->Id : -1;
    FEtudes->Add(etude);
    FEtudes->Save();
    return true;
}

bool TEleve::SetLanguesCours(const QString& histoire, const QString& geographie, const QString& section)
{
    if (!hasStoredEtude())
        return false;
    TEtude* etude = Etude();
    etude->LANGUE_HISTOIRE = histoire;
    etude->LANGUE_GEOGRAPHIE = geographie;
    etude->SECTION_LANGUE = section;
    FEtudes->Add(etude);
    FEtudes->Save();
    return true;
}

// The record is read even when there is no school; only then does the lookup by id in the school's
// teachers happen.
TProfesseur* TEleve::Titulaire()
{
    const int profId = Etude()->PROFID;
    if (!FOwner)
        return nullptr;
    return FOwner->Professeurs()->FindById(profId);
}

TEtudesAll* TEleve::EtudesAll()
{
    if (!FEtudesAll)
        FEtudesAll = std::make_unique<TEtudesAll>(dataModule(), Id);
    return FEtudesAll.get();
}

// Built once and kept: a pupil without a school keeps an empty list, and later changes to the
// school's load are not seen here.
const QList<TEtude*>& TEleve::EtudesList()
{
    if (!FEtudesList) {
        QList<TEtude*> list;
        if (FOwner)
            FOwner->EtudesOfEleve(this, list);
        FEtudesList = list;
    }
    return *FEtudesList;
}

TAdresses* TEleve::Adresses()
{
    if (!FAdresses) {
        // A pupil being added (his row not committed yet) has no address
        // stored: nothing to read.
        FAdresses = State() == osNew ? std::make_unique<TAdresses>(dataModule(), Id, QList<TAdresse*>{})
                                     : std::make_unique<TAdresses>(dataModule(), Id);
    }
    return FAdresses.get();
}

TRegistreDiscipline* TEleve::RegistreDiscipline()
{
    if (!FRegistreDiscipline) {
        const TEcole& ecole = owner();
        FRegistreDiscipline = std::make_unique<TRegistreDiscipline>(
            dataModule(), Id, GlobalParams.TypeSanctions, ecole.SchoolYearStart(), ecole.SchoolYearEnd());
    }
    return FRegistreDiscipline.get();
}

TRegistreDisciplineReduit* TEleve::RegistreDisciplineReduit(const QStringList& faitIds)
{
    // The kept register is used again only when it already covers these fact ids; otherwise it is
    // freed before the new one is built and read.
    if (!FRegistreDisciplineReduit || !FRegistreDisciplineReduit->HasFaits(faitIds)) {
        const TEcole& ecole = owner();
        FRegistreDisciplineReduit.reset();
        FRegistreDisciplineReduit = std::make_unique<TRegistreDisciplineReduit>(dataModule(), Id,
            GlobalParams.TypeSanctions, faitIds, ecole.SchoolYearStart(), ecole.SchoolYearEnd());
    }
    return FRegistreDisciplineReduit.get();
}

TRegistreDisciplineReduit* TEleve::RegistreDisciplineReduit(
    const QStringList& faitIds, const std::function<QList<TFaitDiscipline*>()>& preread)
{
    // preread runs only when the register is rebuilt, so FindSanctionsPlanifiees makes its single
    // read of all facts only if some pupil needs one.
    if (!FRegistreDisciplineReduit || !FRegistreDisciplineReduit->HasFaits(faitIds)) {
        const TEcole& ecole = owner();
        FRegistreDisciplineReduit.reset();
        FRegistreDisciplineReduit = std::make_unique<TRegistreDisciplineReduit>(dataModule(), Id,
            GlobalParams.TypeSanctions, faitIds, ecole.SchoolYearStart(), ecole.SchoolYearEnd(), preread());
    }
    return FRegistreDisciplineReduit.get();
}

void TEleve::FreeRegistresDiscipline()
{
    FRegistreDiscipline.reset();
    FRegistreDisciplineReduit.reset();
}

TDiplomes* TEleve::Diplomes()
{
    if (!FDiplomes)
        FDiplomes = std::make_unique<TDiplomes>(dataModule(), Id);
    return FDiplomes.get();
}

// Looked up by this school's year and the class and grid codes of the current record.
TDiplome* TEleve::FindDiplome(int typeCertificat)
{
    const TEtude* etude = Etude();
    return Diplomes()->Find(schoolYear(), etude->CLASSE_CODE, typeCertificat, etude->GRILLE_CODE);
}

TDiplome* TEleve::AddDiplome(int typeCertificat, int result, int session)
{
    TDiplome* diplome = FindDiplome(typeCertificat);
    // When none is found, a new diploma is filled from the current record; a session other than 1
    // or 2 sets no result at all.
    if (!diplome) {
        const TEtude* etude = Etude();
        diplome = new TDiplome;
        diplome->ANNEE_SCOLAIRE = schoolYear();
        diplome->TYPE_CERTIFICAT = typeCertificat;
        diplome->CLASSE_CODE = etude->CLASSE_CODE;
        diplome->GRILLE_CODE = etude->GRILLE_CODE;
    }
    // Also on a diploma already held: the session's result is what was asked
    // to be recorded.
    if (session == 1)
        diplome->TYPE_RESULTAT_SESSION1 = result;
    else if (session == 2)
        diplome->TYPE_RESULTAT_SESSION2 = result;
    return Diplomes()->AddOrMerge(diplome);
}

const QList<TDiplome*>& TEleve::DiplomesList()
{
    // Built once from the school's load of the whole table and kept, like EtudesList.
    if (!FDiplomesList) {
        QList<TDiplome*> list;
        if (FOwner)
            FOwner->DiplomesOfEleve(this, list);
        FDiplomesList = list;
    }
    return *FDiplomesList;
}

TDocumentsEleve* TEleve::Documents()
{
    if (!FDocuments)
        FDocuments = std::make_unique<TDocumentsEleve>(dataModule(), Id, schoolYear());
    return FDocuments.get();
}

TDocumentsEleve* TEleve::DocumentsAsStored()
{
    // A collection already held is read again before being answered; when none is held,
    // Documents() makes a fresh one, which reads anyway.
    if (FDocuments)
        FDocuments->Reread();
    return Documents();
}

void TEleve::LogDocument(const QString& name, int kind, int modelId, TDateTime date)
{
    Documents()->Log(name, kind, modelId, date);
}

bool TEleve::SavePhoto(const QImage& photo)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // A null image, or one that cannot be written as JPEG at quality 85, stores nothing.
    if (photo.isNull() || !photo.save(&buffer, "JPEG", 85))
        return false;
    TQueryInternal query(dataModule());
    query.Run(QStringLiteral("UPDATE ELEVES SET PHOTO = ? WHERE ELEVE_ID = ?"), {jpeg, Id});
    // True only when exactly one row took the photo, so a pupil whose row is missing answers
    // false.
    return query.numRowsAffected() == 1;
}

bool TEleve::LoadPhoto(QImage& photo)
{
    TQueryInternal query(dataModule());
    query.Run(QStringLiteral("SELECT PHOTO FROM ELEVES WHERE ELEVE_ID = ?"), {Id});
    // No row, a NULL column or bytes that decode to no picture all answer false and leave the
    // caller's image as it was.
    if (!query.next() || query.isNull(0))
        return false;
    QImage decoded;
    // Whatever format was stored; a stream that is no picture is no photo.
    if (!decoded.loadFromData(query.value(0).toByteArray()))
        return false;
    photo = decoded;
    return true;
}

void TEleve::LoadBulletins(const QList<TEleve*>& eleves)
{
    LoadBulletins(eleves, TCardReading::ForEditing);
}

void TEleve::LoadBulletins(const QList<TEleve*>& eleves, TCardReading reading)
{
    QList<TGrilleClasse*> grilles;
    // Pupils without a grid or whose cards are loaded already are passed over; each distinct grid
    // is asked once, with the whole list.
    for (const TEleve* eleve : eleves) {
        if (eleve->FGrille && !eleve->FBulletins && !grilles.contains(eleve->FGrille))
            grilles.append(eleve->FGrille);
    }
    for (TGrilleClasse* grille : std::as_const(grilles))
        grille->LoadBulletins(eleves, reading);
}

TClasseBulletin* TEleve::classeBulletinModele() const
{
    // A class card without a model would make and show a card without any
    // of the model's columns.
    TClasseBulletin* classe = FGrille ? FGrille->ClasseBulletin() : nullptr;
    // Throws ENoModeleBulletinAssigned when there is no grid, no class card or a class card
    // without a model.
    if (!classe || !classe->Modele)
        throw ENoModeleBulletinAssigned();
    return classe;
}

TBulletinEleve* TEleve::Bulletin()
{
    // The model is checked on every call, even when the cards are kept already.
    TClasseBulletin* classe = classeBulletinModele();
    if (!FBulletins) {
        FBulletins = std::make_unique<TBulletinsElevesSingle>(
            dataModule(), this, FGrille->MatieresClasse(), classe, schoolYear());
    }
    // An empty collection is freed before the throw, so the next call reads again instead of
    // keeping a card-less result.
    if (FBulletins->Total() == 0) {
        FBulletins.reset();
        throw ENoBulletinEleve();
    }
    return FBulletins->GetItem(0);
}

TBulletinEleve* TEleve::GenerateBulletin()
{
    // Answers null, creating nothing, when the pupil's cards are already held.
    if (FBulletins)
        return nullptr;
    try {
        TClasseBulletin* classe = classeBulletinModele();
        // The cards are built in a local and kept in FBulletins only once a card exists, so a
        // failure leaves the pupil without kept cards.
        auto bulletins = std::make_unique<TBulletinsElevesSingle>(
            dataModule(), this, FGrille->MatieresClasse(), classe, schoolYear());
        TBulletinEleve* bulletin = bulletins->GetItem(0);
        if (!bulletin) {
            bulletin = bulletins->Add(new TBulletinEleve(this));
            bulletin->CreatePeriodes();
            try {
                bulletins->Save();
            } catch (const EOrvoError&) {
                // Another workstation may have stored this pupil's card in the
                // meantime (one card per pupil, year and class card): use it.
                bulletins = std::make_unique<TBulletinsElevesSingle>(
                    dataModule(), this, FGrille->MatieresClasse(), classe, schoolYear());
                bulletin = bulletins->GetItem(0);
                // When the second read still finds no card, the save's own error is thrown again.
                if (!bulletin)
                    throw;
            }
        }
        FBulletins = std::move(bulletins);
        return bulletin;
    } catch (const EOrvoError& error) {
        // Every EOrvoError on the way, including a rethrown save error, leaves as
        // EGenerateBulletinError with the same message.
        throw EGenerateBulletinError(error.message());
    }
}

std::unique_ptr<TAbsences> TEleve::makeAbsences(bool load)
{
    const TEtude* etude = Etude();
    // Unloaded: the register is bounded by the enrolment and leaving dates of the record, and
    // LoadAbsences fills the days asked. Loaded: only today is read.
    if (!load) {
        return TAbsences::CreateUnloaded(dataModule(), Id, GlobalParams.ModeleJustificatifs,
            GlobalParams.SeuilMatin, GlobalParams.SeuilApresMidi, etude->DATE_INSCRIPTION,
            etude->DATE_SORTIE);
    }
    const TDateTime today = CurrentClock().Today();
    return std::make_unique<TAbsences>(dataModule(), Id, today, today, GlobalParams.ModeleJustificatifs,
        GlobalParams.SeuilMatin, GlobalParams.SeuilApresMidi, etude->DATE_INSCRIPTION, etude->DATE_SORTIE);
}

TAbsences* TEleve::Absences()
{
    if (!FAbsences)
        FAbsences = makeAbsences(true);
    return FAbsences.get();
}

void TEleve::FreeAbsences()
{
    FAbsences.reset();
}

void TEleve::LoadAbsences(const QList<TEleve*>& eleves, TDateTime first, TDateTime last)
{
    QList<TAbsences*> registers;
    // Registers already held are kept as they are; missing ones are made unloaded, and a single
    // EnsureRange then covers first to last for all of them.
    for (TEleve* eleve : eleves) {
        if (!eleve->FAbsences)
            eleve->FAbsences = eleve->makeAbsences(false);
        registers.append(eleve->FAbsences.get());
    }
    TAbsences::EnsureRange(registers, first, last);
}

int TEleve::CountAbsences()
{
    // Every count here runs from the start to the end of the school's year, over the register
    // Absences() makes or keeps.
    const TEcole& ecole = owner();
    return Absences()->CountDemiJoursAbsents(ecole.SchoolYearStart(), ecole.SchoolYearEnd());
}

int TEleve::CountAbsencesNonJustifiees()
{
    const TEcole& ecole = owner();
    return Absences()->CountDemiJoursNonJustifies(ecole.SchoolYearStart(), ecole.SchoolYearEnd());
}

int TEleve::CountAbsencesJustifiees()
{
    const TEcole& ecole = owner();
    return Absences()->CountDemiJoursJustifies(ecole.SchoolYearStart(), ecole.SchoolYearEnd());
}

int TEleve::CountAbsencesJustifieesValides()
{
    const TEcole& ecole = owner();
    return Absences()->CountDemiJoursExcuses(ecole.SchoolYearStart(), ecole.SchoolYearEnd());
}

int TEleve::CountAbsencesJustifieesNonValides()
{
    // Justified minus excused half-days: 10 justified of which 7 are excused gives 3.
    return CountAbsencesJustifiees() - CountAbsencesJustifieesValides();
}

int TEleve::CountRetards()
{
    const TEcole& ecole = owner();
    return Absences()->CountRetards(ecole.SchoolYearStart(), ecole.SchoolYearEnd());
}

int TEleve::CountRetardsNonJustifies()
{
    const TEcole& ecole = owner();
    return Absences()->CountRetardsNonJustifies(ecole.SchoolYearStart(), ecole.SchoolYearEnd());
}

void TEleve::FreeBulletins()
{
    FBulletins.reset();
    FPreviousBulletins.reset();
}

TBulletinEleve* TEleve::PreviousBulletin()
{
    // Once found, the earlier card is kept and answered without a new query.
    if (FPreviousBulletins)
        return FPreviousBulletins->GetItem(0);
    // The current class card comes from the loaded card, else from the grid; with neither, -1 is
    // used, which no row matches in the loop.
    const TClasseBulletin* current = FBulletins && FBulletins->GetItem(0)
        ? FBulletins->GetItem(0)->ClasseBulletin
        : (FGrille ? FGrille->ClasseBulletin() : nullptr);
    const int currentId = current ? current->Id : -1;
    TQueryInternal query(dataModule());
    query.Run(QStringLiteral("SELECT BULLETIN_ELEVE.BULLETINID, BULLETIN_ELEVE.BULLETINCLASSEID, "
                             "BULLETIN_CLASSE.CODEETUDE, BULLETIN_CLASSE.CODEGRILLE "
                             "FROM BULLETIN_ELEVE, BULLETIN_CLASSE "
                             "WHERE BULLETIN_ELEVE.ELEVEID = ? AND BULLETIN_ELEVE.ANNEESCOLAIRE = ? "
                             "AND BULLETIN_ELEVE.BULLETINCLASSEID = BULLETIN_CLASSE.BULLETINCLASSEID "
                             "ORDER BY BULLETIN_ELEVE.BULLETINID DESC"),
        {Id, schoolYear()});
    // Every card of the current class card is passed over: a twin of the
    // current card is never taken for the earlier one.
    QString codeEtude;
    QString codeGrille;
    bool found = false;
    // Rows come newest card first, so the first row of another class card is the one taken.
    while (!found && query.next()) {
        if (query.value(1).toInt() == currentId)
            continue;
        codeEtude = query.value(2).toString();
        codeGrille = query.value(3).toString();
        found = true;
    }
    if (!found)
        return nullptr;
    // The grid is looked up once and kept; FindOrAddGrille may add that grid to the school.
    if (!FPreviousGrille)
        FPreviousGrille = FOwner->FindOrAddGrille(codeEtude, codeGrille);
    TClasseBulletin* classe = FPreviousGrille->ClasseBulletin();
    if (!classe)
        return nullptr;
    FPreviousBulletins = std::make_unique<TBulletinsElevesSingle>(
        dataModule(), this, FPreviousGrille->MatieresClasse(), classe, schoolYear());
    // When no card is found the collection is freed and null answered, so a later call tries
    // again.
    if (FPreviousBulletins->Total() == 0) {
        FPreviousBulletins.reset();
        return nullptr;
    }
    return FPreviousBulletins->GetItem(0);
}

void TEleve::CopyPreviousCotes(QStringList& list)
{
    TBulletinEleve* current = FBulletins ? FBulletins->GetItem(0) : nullptr;
    TBulletinEleve* previous = current ? PreviousBulletin() : nullptr;
    // Without a loaded current card, an earlier card or the periods of both, the list is left
    // untouched; it is cleared only once copying can start.
    if (!current || !previous || !current->Periodes || !previous->Periodes)
        return;
    list.clear();
    // Periods are paired by position up to the shorter count: 4 current periods and 3 earlier ones
    // copy the first 3 only.
    const int count = std::min(current->Periodes->Total(), previous->Periodes->Total());
    for (int i = 0; i < count; ++i) {
        TBulletinElevePeriode* periode = current->Periodes->GetItem(i);
        const TBulletinElevePeriode* source = previous->Periodes->GetItem(i);
        if (!periode->Matieres || !source->Matieres)
            continue;
        bool graded = false;
        // A period already holding any grade is skipped whole, so nothing typed in is overwritten.
        for (int r = 0; r < periode->Matieres->Total() && !graded; ++r)
            graded = !periode->Matieres->GetItem(r)->COTE.isEmpty();
        if (graded)
            continue;
        for (int s = 0; s < source->Matieres->Total(); ++s) {
            const TBulletinEleveMatiere* from = source->Matieres->GetItem(s);
            const TMatiereClasse* fromMatiere = from->MatiereClasse();
            for (int r = 0; r < periode->Matieres->Total(); ++r) {
                TBulletinEleveMatiere* to = periode->Matieres->GetItem(r);
                const TMatiereClasse* toMatiere = to->MatiereClasse();
                // Grades move only between subjects of the same subject id; a row without a class
                // subject or subject is skipped.
                if (!fromMatiere || !toMatiere || !fromMatiere->Matiere || !toMatiere->Matiere
                    || fromMatiere->Matiere->Id != toMatiere->Matiere->Id)
                    continue;
                to->COTE = from->COTE;
                to->COTE_COMPORTEMENT = from->COTE_COMPORTEMENT;
                to->COTE_AT = from->COTE_AT;
                to->REMARQUES = from->REMARQUES;
                to->MENTION_TYPE = from->MENTION_TYPE;
                periode->Matieres->Add(to);
            }
        }
        // The list receives the label of each period copied, and each period is saved as soon as
        // it is copied.
        list.append(periode->Libelle());
        periode->SetCoteEducateur(source->CoteEducateurText());
        periode->REMARQUES_EDUCATEUR = source->REMARQUES_EDUCATEUR;
        current->Periodes->Add(periode);
        current->Periodes->SaveAll();
    }
}
