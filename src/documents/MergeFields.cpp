/*
 * Answers the text of each merge field for each pupil of a merge source. The constructor loads the
 * addresses of all pupils at once and, in absences mode, their absences over one date window.
 * Value takes a field name, reads it as a numeric id and picks a source: absence fields only in
 * absences mode, discipline fields only in discipline mode from the fact at the same index, and
 * all others from the pupil's records. Those records are built once and cached for the last index
 * asked. Asking all fields of one pupil in a row reuses them, while alternating between pupils
 * rebuilds them on each call.
 */
#include "documents/MergeFields.h"

#include "core/Clock.h"
#include "core/DateText.h"
#include "core/GlobalParams.h"
#include "core/LanguageGlobals.h"
#include "model/Absences.h"
#include "model/Adresses.h"
#include "model/DisciplineFait.h"
#include "model/DisciplineSanction.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Etudes.h"
#include "model/Grilles.h"
#include "model/MetaClasses.h"
#include "model/Pays.h"
#include "model/TypesLibrarie.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Coded-list families the fields read.
constexpr int FamilleReligion = 2;
constexpr int FamilleTitre = 4;
constexpr int FamilleQualite = 5;
constexpr int FamilleEnseignement = 7;

// The guardian fields: the ids of the first, second and third guardian
// (address types 0, 1 and 2) for each value of an address.
enum class TGuardianValue {
    Titre,
    Nom,
    Prenom,
    Qualite,
    Adresse,
    Numero,
    Boite,
    CodePostal,
    Localite,
    TelDomicile,
    TelBureau,
    TelGsm,
    Email,
    Pays,
};

struct TGuardianField {
    std::array<int, 3> ids;
    TGuardianValue value;
};

// Each row holds three ids, and an id's position in its row is the address type it reads: id 47 is
// second in the Nom row, so it gives guardians[1]'s NOM_RESPONSABLE.
constexpr std::array<TGuardianField, 14> GuardianFields = {{
    {{25, 46, 60}, TGuardianValue::Titre},
    {{26, 47, 61}, TGuardianValue::Nom},
    {{27, 48, 62}, TGuardianValue::Prenom},
    {{28, 49, 63}, TGuardianValue::Qualite},
    {{29, 50, 64}, TGuardianValue::Adresse},
    {{30, 51, 65}, TGuardianValue::Numero},
    {{31, 52, 66}, TGuardianValue::Boite},
    {{32, 53, 67}, TGuardianValue::CodePostal},
    {{33, 54, 68}, TGuardianValue::Localite},
    {{34, 55, 69}, TGuardianValue::TelDomicile},
    {{35, 56, 70}, TGuardianValue::TelBureau},
    {{36, 57, 71}, TGuardianValue::TelGsm},
    {{37, 58, 72}, TGuardianValue::Email},
    {{94, 95, 96}, TGuardianValue::Pays},
}};

// A coded value reads as empty while no TypesLibrarie is loaded.
QString LabelOfCode(int famille, const QString& code)
{
    return GlobalParams.TypesLibrarie ? GlobalParams.TypesLibrarie->LabelOfCode(famille, code) : QString();
}

QString LabelOfOrder(int famille, int order)
{
    return GlobalParams.TypesLibrarie ? GlobalParams.TypesLibrarie->LabelOfOrder(famille, order) : QString();
}

QString GuardianValue(const TAdresse& adresse, TGuardianValue value)
{
    switch (value) {
    case TGuardianValue::Titre:
        return LabelOfOrder(FamilleTitre, adresse.TITRE_RESPONSABLE);
    case TGuardianValue::Nom:
        return adresse.NOM_RESPONSABLE;
    case TGuardianValue::Prenom:
        return adresse.PRENOM_RESPONSABLE;
    case TGuardianValue::Qualite:
        return LabelOfOrder(FamilleQualite, adresse.QUALITE_RESPONSABLE);
    case TGuardianValue::Adresse:
        return adresse.ADRESSE;
    case TGuardianValue::Numero:
        return adresse.NUMERO;
    case TGuardianValue::Boite:
        return adresse.BOITE;
    case TGuardianValue::CodePostal:
        return adresse.CODE_POSTAL;
    case TGuardianValue::Localite:
        return adresse.LOCALITE;
    case TGuardianValue::TelDomicile:
        return adresse.TEL_DOMICILE;
    case TGuardianValue::TelBureau:
        return adresse.TEL_BUREAU;
    case TGuardianValue::TelGsm:
        return adresse.TEL_GSM;
    case TGuardianValue::Email:
        return adresse.EMAIL;
    case TGuardianValue::Pays:
        return GlobalParams.Pays ? GlobalParams.Pays->NameOfCode(adresse.CODE_PAYS) : QString();
    }
    // Reached only for a value outside the enumeration, since every enumerator returns above.
    return {};
}

// What a pupil's fields are read from; a missing record is null.
struct TPupilRecords {
    TEleve* eleve = nullptr;
    std::array<TAdresse*, 3> guardians = {};
    TEtude* etude = nullptr;
    TMetaClasse* classe = nullptr;
    TGrille* grille = nullptr;
};

TPupilRecords RecordsOf(TEleve* eleve)
{
    TPupilRecords records;
    records.eleve = eleve;
    if (!eleve)
        return records;
    // Uses the addresses the constructor loaded for all pupils together. A missing guardian type
    // gives null, so its fields read as empty.
    TAdresses* adresses = eleve->Adresses();
    for (int type = 0; type < 3; ++type)
        records.guardians[type] = adresses->FindByType(type);
    // A pupil without a stored record of the year answers an empty new one:
    // its fields then stay empty like those of a missing record.
    records.etude = eleve->Etude();
    // The class and grid stay null while their global lists are not loaded, which leaves fields
    // 11, 75 and 76 empty.
    if (GlobalParams.MetaClasses)
        records.classe = GlobalParams.MetaClasses->FindByCode(records.etude->CLASSE_CODE);
    if (GlobalParams.Grilles)
        records.grille = GlobalParams.Grilles->Find(records.etude->CLASSE_CODE, records.etude->GRILLE_CODE);
    return records;
}

// The caller passes records of a non-null pupil; Value checks the pupil and RecordsOf always sets
// etude for one. Ids answered by the switch come first, then the guardian table is searched. Any
// other id gives empty text. Pairs 42 and 77, and 43 and 78, give the same value.
QString PlainValue(const TPupilRecords& records, int id)
{
    TEleve& eleve = *records.eleve;
    const TEtude& etude = *records.etude;
    const TAdresse* premier = records.guardians[0];
    switch (id) {
    case 2:
        return GlobalParams.NomEcole;
    case 3:
        return GlobalParams.AdresseEcole;
    case 4:
        return GlobalParams.CPEcole;
    case 5:
        return GlobalParams.LocaliteEcole;
    case 6:
        return GlobalParams.TelEcole;
    case 7:
        return GlobalParams.FaxEcole;
    case 8:
        return GlobalParams.MailEcole;
    case 11:
        return records.classe ? QString::number(records.classe->NIVEAU) : QString();
    case 12:
        return etude.GRILLE_CODE;
    case 13:
        return LabelOfCode(FamilleReligion, etude.CODE_RELIGION);
    case 14:
        return DateToStrOrEmpty(etude.DATE_INSCRIPTION);
    case 16:
        return eleve.SEXE_TYPE;
    case 17:
        return eleve.NOM;
    case 18:
        return eleve.PRENOM;
    case 19:
        return premier ? premier->ADRESSE : QString();
    case 20:
        return premier ? premier->CODE_POSTAL : QString();
    case 21:
        return premier ? premier->LOCALITE : QString();
    case 22:
        return eleve.TELEPHONE;
    case 23:
        return eleve.EMAIL;
    case 38:
        return eleve.CODE_NATIONALITE;
    case 39:
        return DateToStrOrEmpty(eleve.DATE_NAISSANCE);
    case 40:
        return eleve.LIEU_NAISSANCE;
    case 41:
        return eleve.CODE_PAYS_NAISSANCE;
    case 42:
    case 77:
        return eleve.ECOLE_PREC;
    case 43:
    case 78:
        return eleve.ETUDE_PREC;
    case 44:
        return eleve.CTI_ID;
    case 74:
        return eleve.Owner() ? eleve.Owner()->SchoolYearLabel() : QString();
    case 75:
        return records.classe ? LabelOfOrder(FamilleEnseignement, records.classe->TYPE_ENSEIGNEMENT)
                              : QString();
    case 76:
        return records.grille ? records.grille->DESCRIPTION : QString();
    case 79:
        return eleve.NISS;
    case 92:
        // Class code and subclass are joined with nothing between them: "3" and "B" give "3B".
        return eleve.CLASSE_CODE + eleve.SOUS_CLASSE;
    case 93:
        return eleve.SOUS_CLASSE;
    case 97:
        return TEleve::LibelleLangueDE(etude.LANGUE_GEOGRAPHIE);
    case 98:
        return TEleve::LibelleLangueDE(etude.LANGUE_HISTOIRE);
    case 99:
        return TEleve::LibelleLangueDE(etude.SECTION_LANGUE);
    case 152:
        return eleve.NUMERO_COMPTE;
    case 199:
        return eleve.NOTES;
    case 251:
        // The date of the day of the merge, so merging the same letter on another day prints
        // another date.
        return DateToStrOrEmpty(CurrentClock().Today());
    default:
        break;
    }
    for (const TGuardianField& field : GuardianFields) {
        const auto* found = std::find(field.ids.begin(), field.ids.end(), id);
        if (found != field.ids.end()) {
            // The distance from the row's start is the address type, 0 to 2, used to index the
            // guardians.
            const TAdresse* adresse = records.guardians[found - field.ids.begin()];
            return adresse ? GuardianValue(*adresse, field.value) : QString();
        }
    }
    return {};
}

bool IsAbsenceField(int id)
{
    // Both ends are inclusive, so ids 201 to 207 are absence fields.
    return id >= 201 && id <= 207;
}

bool IsDisciplineField(int id)
{
    return id >= 301 && id <= 306;
}

QString AbsenceValue(TEleve& eleve, int id, TDateTime debut, TDateTime fin)
{
    // The counters cover the school year of the pupil's school, which a
    // pupil of no school does not have.
    if (!eleve.Owner())
        return {};
    switch (id) {
    case 201:
        // The only absence field using the requested range; the counters below cover the school
        // year the constructor loaded.
        return eleve.Absences()->JoursNonJustifiesText(debut, fin);
    case 202:
        return QString::number(eleve.CountAbsencesNonJustifiees());
    case 203:
        return QString::number(eleve.CountAbsencesJustifiees());
    case 204:
        return QString::number(eleve.CountAbsencesJustifieesValides());
    case 205:
        return QString::number(eleve.CountAbsencesJustifieesNonValides());
    case 206:
        // Every late arrival, justified or not: stored templates rely on it.
        return QString::number(eleve.CountRetards());
    case 207:
        return QString::number(eleve.CountAbsences());
    default:
        return {};
    }
}

QString DisciplineValue(TFaitDiscipline& fait, int id)
{
    if (id == 301) {
        // The details are used only when the summary is blank and the details are not; otherwise
        // the summary is used, even when empty. For example, a summary of "  " with details
        // "Bagarre" gives "Bagarre", while two blank texts give the summary.
        return !fait.DETAILS.trimmed().isEmpty() && fait.RESUMES.trimmed().isEmpty() ? fait.DETAILS
                                                                                     : fait.RESUMES;
    }
    if (id == 305)
        return fait.NOM_PROFESSEUR;
    // Every field from here on reads the sanction, so a fact without one leaves them empty.
    TSanction* sanction = fait.GetSanction();
    if (!sanction)
        return {};
    switch (id) {
    case 302:
        return sanction->TYPE;
    case 303:
        // The schedule text follows the interface language: German gets the DE variant.
        return IsGermanLanguage(GlobalParams.Langue) ? sanction->GetHorairesTextDE()
                                                     : sanction->GetHorairesText();
    case 304:
        return sanction->LIEU;
    case 306:
        return sanction->TRAVAIL;
    default:
        return {};
    }
}

}  // namespace

// Defined here, where the records type is known; the destructor is defaulted below so that the
// pointer to it is deleted where the type is complete.
struct TMergeFields::TRecords {
    TPupilRecords records;
};

TMergeFields::~TMergeFields() = default;

TMergeFields::TMergeFields(TMergeSource source)
    : FSource(std::move(source))
{
    // Null pupils are skipped when loading but stay in FSource.Eleves, so indexes keep matching
    // the source and Value answers empty for them.
    QList<TEleve*> eleves;
    for (TEleve* eleve : std::as_const(FSource.Eleves)) {
        if (eleve)
            eleves.append(eleve);
    }
    TEleve::LoadAdresses(eleves);
    // Absences are loaded only for an absences merge with at least one pupil.
    if (FSource.Mode != TMergeMode::Absences || eleves.isEmpty())
        return;
    // One widening of every register covers both the range of field 201
    // and the school years of the counters.
    TDateTime first = std::min(FSource.Debut, FSource.Fin);
    TDateTime last = std::max(FSource.Debut, FSource.Fin);
    QList<TEleve*> ofSchool;
    for (TEleve* eleve : std::as_const(eleves)) {
        if (const TEcole* ecole = eleve->Owner()) {
            first = std::min(first, ecole->SchoolYearStart());
            last = std::max(last, ecole->SchoolYearEnd());
            ofSchool.append(eleve);
        }
    }
    // Only pupils with a school are loaded, since AbsenceValue answers empty for the others.
    TEleve::LoadAbsences(ofSchool, first, last);
}

QString TMergeFields::Value(int index, const QString& name) const
{
    bool ok = false;
    // A name that is not a number becomes id 0, which no branch answers, so its text is empty.
    const int id = name.toInt(&ok);
    return Value(index, ok ? id : 0);
}

QString TMergeFields::Value(int index, int id) const
{
    // An index outside the pupils, or a null pupil, gives empty text for every field.
    if (index < 0 || index >= Count() || !FSource.Eleves.at(index))
        return {};
    TEleve* eleve = FSource.Eleves.at(index);
    if (IsAbsenceField(id)) {
        return FSource.Mode == TMergeMode::Absences ? AbsenceValue(*eleve, id, FSource.Debut, FSource.Fin)
                                                    : QString();
    }
    if (IsDisciplineField(id)) {
        // Facts are matched to pupils by index: a shorter fact list, or a null fact, leaves the
        // discipline fields empty.
        if (FSource.Mode != TMergeMode::Discipline || index >= FSource.Faits.size()
            || !FSource.Faits.at(index))
            return {};
        return DisciplineValue(*FSource.Faits.at(index), id);
    }
    // The records are rebuilt only when a different pupil is asked for than last time.
    if (!FRecords || FRecordsIndex != index) {
        FRecords = std::make_unique<TRecords>(RecordsOf(eleve));
        FRecordsIndex = index;
    }
    return PlainValue(FRecords->records, id);
}
