/*
 * Keeps the report rows in three stores, one for each field type: texts, dates and optional
 * integers. Every row takes a fixed run of slots in each store, numbered per type by the
 * constructor. Fill builds one row for each pupil whose IsSorti is false, caching the lookups it
 * needs, and AppendRow adds a row from given values. The view holds the indexes of the source rows
 * that pass every filter condition, sorted on the sort fields. Fill, AppendRow, SetFilter and
 * SetSortFields each rebuild it. The display order and visibility of fields are kept apart in
 * FOrder and never move data in the stores.
 */
#include "model/ReportTable.h"

#include "core/Constants.h"
#include "core/DateText.h"
#include "core/DateTime.h"
#include "core/Exceptions.h"
#include "core/FrenchCollation.h"
#include "core/GlobalParams.h"
#include "model/Adresses.h"
#include "model/Classe.h"
#include "model/CodesDocuments.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Etudes.h"
#include "model/Grilles.h"
#include "model/MetaClasses.h"
#include "model/Pays.h"
#include "model/TypesLibrarie.h"

#include <QHash>
#include <QPair>
#include <QScopeGuard>
#include <QSet>
#include <QStringBuilder>

#include <algorithm>
#include <numeric>

namespace {

using T = TReportFieldType;

// The fields in creation order: catalogue id, label, type, size.
const std::array<TReportFieldDef, TReportTable::FieldCount> FieldDefs = {{
    {11, u"Année", T::Integer, 10},
    {12, u"Grille", T::Text, 15},
    {13, u"Choix Philosophique", T::Text, 5},
    {14, u"Date d'inscription", T::Date, 10},
    {92, u"Classe", T::Text, 8},
    {93, u"Sous Classe", T::Text, 5},
    {97, u"Langue géographie", T::Text, 12},
    {98, u"Langue histoire", T::Text, 12},
    {99, u"Section langue", T::Text, 15},
    {150, u"Pas d'image", T::Text, 15},
    {151, u"Pas de transmission", T::Text, 15},
    {152, u"N° compte bancaire", T::Text, 40},
    {16, u"Sexe", T::Text, 5},
    {17, u"Nom élève", T::Text, 20},
    {18, u"Prénom élève", T::Text, 20},
    {22, u"GSM élève", T::Text, 15},
    {23, u"Email élève", T::Text, 40},
    {25, u"Titre1", T::Text, 15},
    {26, u"Nom1", T::Text, 20},
    {27, u"Prénom1", T::Text, 20},
    {28, u"Qualité1", T::Text, 15},
    {29, u"Adresse1", T::Text, 60},
    {32, u"CP1", T::Text, 8},
    {33, u"Localité1", T::Text, 23},
    {34, u"Téléphone domicile1", T::Text, 18},
    {35, u"Téléphone bureau1", T::Text, 18},
    {36, u"GSM1", T::Text, 18},
    {37, u"Email1", T::Text, 40},
    {94, u"Pays1", T::Text, 30},
    {38, u"Nationnalité", T::Text, 10},
    {39, u"Date Naissance", T::Date, 10},
    {40, u"Lieu Naissance", T::Text, 30},
    {41, u"Pays Naissance", T::Text, 15},
    {42, u"Ecole précédente", T::Text, 30},
    {43, u"Etude précédente", T::Text, 15},
    {44, u"Matricule", T::Text, 15},
    {46, u"Titre2", T::Text, 15},
    {47, u"Nom2", T::Text, 20},
    {48, u"Prénom2", T::Text, 20},
    {49, u"Qualité2", T::Text, 15},
    {50, u"Adresse2", T::Text, 60},
    {53, u"CP2", T::Text, 8},
    {54, u"Localité2", T::Text, 23},
    {55, u"Téléphone domicile2", T::Text, 18},
    {56, u"Téléphone bureau2", T::Text, 18},
    {57, u"GSM2", T::Text, 18},
    {58, u"Email2", T::Text, 40},
    {95, u"Pays2", T::Text, 30},
    {60, u"Titre3", T::Text, 15},
    {61, u"Nom3", T::Text, 20},
    {62, u"Prénom3", T::Text, 20},
    {63, u"Qualité3", T::Text, 15},
    {64, u"Adresse3", T::Text, 60},
    {67, u"CP3", T::Text, 8},
    {68, u"Localité3", T::Text, 23},
    {69, u"Téléphone domicile3", T::Text, 18},
    {70, u"Téléphone bureau3", T::Text, 18},
    {71, u"GSM3", T::Text, 18},
    {72, u"Email3", T::Text, 40},
    {96, u"Pays3", T::Text, 30},
    {79, u"Registre National", T::Text, 30},
    {199, u"Notes", T::Text, 60},
    {75, u"Type d'enseignement", T::Text, 5},
    {76, u"Description Grille", T::Text, 100},
    {80, u"N°", T::Text, 4},
    {81, u"1", T::Text, 3},
    {82, u"2", T::Text, 3},
    {83, u"3", T::Text, 3},
    {84, u"4", T::Text, 3},
    {85, u"5", T::Text, 3},
    {86, u"6", T::Text, 3},
    {87, u"7", T::Text, 3},
    {88, u"8", T::Text, 3},
    {89, u"9", T::Text, 3},
    {90, u"10", T::Text, 3},
    {91, u"Case", T::Text, 3},
}};

// Places of the fields a row fills.
enum Place {
    // Each value indexes FieldDefs, so it must equal its entry's position. The static_assert below
    // checks only the last one.
    pAnnee,
    pGrille,
    pChoixPhilo,
    pDateInscription,
    pClasse,
    pSousClasse,
    pLangueGeo,
    pLangueHist,
    pSectionLangue,
    pPasImage,
    pPasTransmission,
    pCompte,
    pSexe,
    pNom,
    pPrenom,
    pGsm,
    pEmail,
    pGuardian1,  // 12 fields: Titre, Nom, Prénom, Qualité, Adresse, CP, Localité, Tél. domicile,
                 // Tél. bureau, GSM, Email, Pays
    pNationalite = pGuardian1 + 12,
    pDateNaissance,
    pLieuNaissance,
    pPaysNaissance,
    pEcolePrec,
    pEtudePrec,
    pMatricule,
    pGuardian2,
    pGuardian3 = pGuardian2 + 12,
    pRegistre = pGuardian3 + 12,
    pNotes,
    pTypeEnseignement,
    pDescriptionGrille,
    pNumero,
    pCol1,
    pCol2,
    // Places pCol1 to pCol1+9 are the columns 1 to 10, so pCase is 75, the last field.
    pCase = pCol1 + 10,
};
static_assert(pCase == TReportTable::FieldCount - 1);

// The looked-up values, each asked of its collection once per filling:
// the pupils share a few classes, grids, titles and countries.
class TLookups {
public:
    explicit TLookups(const TReportSources& sources)
        : FSources(sources)
    {
    }

    // Titles and qualities are kept in separate caches because each is looked up by its order
    // within its own family.
    const QString& Titre(int order) { return label(FTitres, 4, order); }
    const QString& Qualite(int order) { return label(FQualites, 5, order); }
    const QString& Pays(const QString& code)
    {
        // A code that is not found, or a missing source, caches an empty name, so each code is
        // asked for at most once per filling.
        auto found = FPays.constFind(code);
        if (found == FPays.constEnd())
            found = FPays.insert(code, FSources.Pays ? FSources.Pays->NameOfCode(code) : QString());
        return *found;
    }
    const TMetaClasse* Meta(const QString& code)
    {
        // A class code that is not found is cached as null and is not looked up again.
        auto found = FMetas.constFind(code);
        if (found == FMetas.constEnd())
            found = FMetas.insert(
                code, FSources.MetaClasses ? FSources.MetaClasses->FindByCode(code) : nullptr);
        return *found;
    }
    const TGrille* Grille(const QString& classCode, const QString& gridCode)
    {
        // The key pairs the class code with the grid code, because Find takes both.
        const QPair<QString, QString> key(classCode, gridCode);
        auto found = FGrilles.constFind(key);
        if (found == FGrilles.constEnd())
            found = FGrilles.insert(
                key, FSources.Grilles ? FSources.Grilles->Find(classCode, gridCode) : nullptr);
        return *found;
    }

private:
    const QString& label(QHash<int, QString>& cache, int famille, int order)
    {
        auto found = cache.constFind(order);
        if (found == cache.constEnd())
            found = cache.insert(
                order, FSources.Types ? FSources.Types->LabelOfOrder(famille, order) : QString());
        return *found;
    }

    // Only a reference is kept, so the sources must outlive the lookups.
    const TReportSources& FSources;
    QHash<int, QString> FTitres;
    QHash<int, QString> FQualites;
    QHash<QString, QString> FPays;
    QHash<QString, const TMetaClasse*> FMetas;
    QHash<QPair<QString, QString>, const TGrille*> FGrilles;
};

// The twelve text fields of a guardian, which follow one another among
// the texts of a row.
void FillGuardian(QString* cells, const TAdresse* adresse, TLookups& lookups)
{
    // When no address of that type exists, the twelve cells are left as they were.
    if (!adresse)
        return;
    cells[0] = lookups.Titre(adresse->TITRE_RESPONSABLE);
    cells[1] = adresse->NOM_RESPONSABLE;
    cells[2] = adresse->PRENOM_RESPONSABLE;
    cells[3] = lookups.Qualite(adresse->QUALITE_RESPONSABLE);
    // Joins the street and the number with one space, so an address with neither gives a single
    // space.
    cells[4] = adresse->ADRESSE % QLatin1Char(' ') % adresse->NUMERO;
    cells[5] = adresse->CODE_POSTAL;
    cells[6] = adresse->LOCALITE;
    cells[7] = adresse->TEL_DOMICILE;
    cells[8] = adresse->TEL_BUREAU;
    cells[9] = adresse->TEL_GSM;
    cells[10] = adresse->EMAIL;
    cells[11] = lookups.Pays(adresse->CODE_PAYS);
}

QDate DateValue(TDateTime date)
{
    // A date-time of zero or less gives an invalid QDate, which the table treats as missing.
    return date > 0 ? DateFromDateTime(date) : QDate();
}

int Compare(int a, int b)
{
    // Answers -1, 0 or 1; when a is not less than b, a > b converts to 1 or 0.
    return a < b ? -1 : a > b;
}

// The value of a condition typed for the field; null when it does not read
// as one (it is then compared as text).
QVariant TypedValue(TReportFieldType type, const QString& text)
{
    switch (type) {
    case T::Integer: {
        bool ok = false;
        const int value = text.toInt(&ok);
        return ok ? QVariant(value) : QVariant();
    }
    case T::Date: {
        bool ok = false;
        const TDateTime value = ParseDate(text, &ok);
        // A date that parses to zero or less counts as no date, so the condition falls back to
        // text.
        return ok && value > 0 ? QVariant(DateFromDateTime(value)) : QVariant();
    }
    case T::Text:
        break;
    }
    return QVariant(text);
}

bool Holds(TReportOperator op, int comparison)
{
    // Maps a three-way comparison onto the operator. "in" counts as equality because Matches tries
    // each of its values in turn.
    switch (op) {
    case TReportOperator::Equal:
    case TReportOperator::In:
        return comparison == 0;
    case TReportOperator::NotEqual:
        return comparison != 0;
    case TReportOperator::Less:
        return comparison < 0;
    case TReportOperator::Greater:
        return comparison > 0;
    case TReportOperator::LessOrEqual:
        return comparison <= 0;
    case TReportOperator::GreaterOrEqual:
        return comparison >= 0;
    }
    return false;
}

}  // namespace

int TReportField::ColumnWidth() const
{
    // Ten characters of a proportional font and the cell's margins.
    constexpr int DateWidth = 12;
    return Type == TReportFieldType::Date ? std::max(DisplayWidth, DateWidth) : DisplayWidth;
}

const QStringList& ReportOperatorTexts()
{
    // The operator's enum value is the position of its text here, as ParseReportOperator casts the
    // index, so this order must match TReportOperator.
    static const QStringList texts{QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">"),
        QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("in")};
    return texts;
}

std::optional<TReportOperator> ParseReportOperator(const QString& text)
{
    // The text is trimmed, but case counts: "IN" is not found.
    const qsizetype index = ReportOperatorTexts().indexOf(text.trimmed());
    if (index < 0)
        return std::nullopt;
    return static_cast<TReportOperator>(index);
}

TReportSources TReportSources::Of(const TEcole& ecole)
{
    TReportSources sources;
    // The school's own class and grid lists are used when they are set, and the global ones
    // otherwise; types and countries always come from the global parameters.
    sources.MetaClasses = ecole.MetaClasses ? ecole.MetaClasses : GlobalParams.MetaClasses;
    sources.Grilles = ecole.Grilles ? ecole.Grilles : GlobalParams.Grilles;
    sources.Types = GlobalParams.TypesLibrarie;
    sources.Pays = GlobalParams.Pays;
    return sources;
}

const std::array<TReportFieldDef, TReportTable::FieldCount>& TReportTable::Definitions()
{
    return FieldDefs;
}

TReportTable::TReportTable(const TCodesDocuments* catalogue)
{
    for (int i = 0; i < FieldCount; ++i) {
        const TReportFieldDef& definition = FieldDefs.at(i);
        TReportField& field = FFields.at(i);
        field.CodeId = definition.CodeId;
        const TCodeDocument* code = catalogue ? catalogue->FindById(definition.CodeId) : nullptr;
        // The catalogue's label, when present and not empty, replaces the built-in name.
        // FieldByName and SortFieldsOf then match on this name.
        field.Name = code && !code->LibelleChamps.isEmpty() ? code->LibelleChamps
                                                            : QString::fromUtf16(definition.Name);
        field.Type = definition.Type;
        field.Size = definition.Size;
        field.DisplayLabel = field.Name;
        field.DisplayWidth = definition.Size;
        // The display order starts as creation order.
        FOrder.append(i);
        // Slots are numbered per type in field order: Année takes integer slot 0, Grille text slot
        // 0, Choix Philosophique text slot 1, Date d'inscription date slot 0 and Classe text slot
        // 2.
        switch (definition.Type) {
        case T::Integer:
            FSlots[i] = static_cast<int>(FIntegerCount++);
            break;
        case T::Date:
            FSlots[i] = static_cast<int>(FDateCount++);
            break;
        case T::Text:
            FSlots[i] = static_cast<int>(FTextCount++);
            break;
        }
    }
}

const TReportField& TReportTable::Field(int field) const
{
    // An index outside 0 to FieldCount-1 throws instead of answering nothing.
    if (field < 0 || field >= FieldCount)
        throw EListIndexError(field);
    return FFields.at(field);
}

TReportField& TReportTable::Field(int field)
{
    if (field < 0 || field >= FieldCount)
        throw EListIndexError(field);
    return FFields.at(field);
}

// An exact, case-sensitive match on the possibly renamed name. When two fields share a name, the
// first one wins.
int TReportTable::FieldByName(const QString& name) const
{
    for (int i = 0; i < FieldCount; ++i) {
        if (FFields.at(i).Name == name)
            return i;
    }
    return -1;
}

int TReportTable::FieldByCode(int codeId) const
{
    for (int i = 0; i < FieldCount; ++i) {
        if (FFields.at(i).CodeId == codeId)
            return i;
    }
    return -1;
}

void TReportTable::MoveField(int field, int place)
{
    // A field that is not in the order is ignored.
    const qsizetype from = FOrder.indexOf(field);
    if (from < 0)
        return;
    // The place is clamped into the list, so a negative place moves the field to the front and a
    // larger one to the end. The fields in between shift by one.
    FOrder.move(from, std::clamp<qsizetype>(place, 0, FOrder.size() - 1));
}

void TReportTable::MoveFieldLast(int field)
{
    MoveField(field, FieldCount - 1);
}

QList<int> TReportTable::VisibleFields() const
{
    QList<int> visible;
    // Visible fields come in display order, not in creation order.
    for (int field : FOrder) {
        if (FFields.at(field).Visible)
            visible.append(field);
    }
    return visible;
}

void TReportTable::Fill(TEcole& ecole, const TReportSources& sources, const TProgress& progress)
{
    // Pupils of every class are gathered first, including those skipped below, so their addresses
    // load in one call before any row is built.
    QList<TEleve*> eleves;
    for (int c = 0; c < ecole.ClasseCount(); ++c) {
        const TClasse* classe = ecole.GetClasse(c);
        for (int e = 0; e < classe->EleveCount(); ++e)
            eleves.append(classe->GetEleve(e));
    }
    // One statement for the addresses of the whole school.
    TEleve::LoadAdresses(eleves);
    const int classCount = ecole.ClasseCount();
    TLookups lookups(sources);
    // These texts are built once, so every row's cells share them instead of making new strings.
    const QString blank = QStringLiteral(" ");
    const QString oui = QStringLiteral("oui");
    const QString non = QStringLiteral("non");
    const QString square = QStringLiteral(" °");
    // Reserves room for one row per gathered pupil; skipped pupils leave that room unused.
    FTexts.reserve(FTexts.size() + eleves.size() * FTextCount);
    FDates.reserve(FDates.size() + eleves.size() * FDateCount);
    FIntegers.reserve(FIntegers.size() + eleves.size() * FIntegerCount);
    // The view follows the rows as they come, so that a failure leaves
    // what was appended shown.
    const auto rebuild = qScopeGuard([this] { rebuildView(); });
    // The pupils of a class mostly share their class and grid: the last
    // ones looked up serve again.
    const TEtude* previous = nullptr;
    const TMetaClasse* meta = nullptr;
    const TGrille* grille = nullptr;
    QString typeEnseignement;
    for (int c = 0; c < classCount; ++c) {
        const TClasse* classe = ecole.GetClasse(c);
        const QString nomClasse = classe->CLASSE_CODE + classe->SOUS_CLASSE;
        for (int e = 0; e < classe->EleveCount(); ++e) {
            TEleve* eleve = classe->GetEleve(e);
            if (eleve->IsSorti())
                continue;
            const TEtude* etude = eleve->Etude();
            if (!previous || previous->CLASSE_CODE != etude->CLASSE_CODE) {
                meta = lookups.Meta(etude->CLASSE_CODE);
                // The teaching type is blank when the class is unknown or its type index is
                // outside CodesEnseignement.
                typeEnseignement = meta && meta->TYPE_ENSEIGNEMENT >= 0
                        && meta->TYPE_ENSEIGNEMENT < static_cast<int>(CodesEnseignement.size())
                    ? CodesEnseignement.at(meta->TYPE_ENSEIGNEMENT).toString()
                    : QString();
            }
            // The grid is looked up again when the grid code changes within the same class, as
            // well as when the class changes.
            if (!previous || previous->CLASSE_CODE != etude->CLASSE_CODE
                || previous->GRILLE_CODE != etude->GRILLE_CODE)
                grille = lookups.Grille(etude->CLASSE_CODE, etude->GRILLE_CODE);
            previous = etude;
            // Filled in place; one left unfinished by a failure goes.
            const int row = appendEmptyRow();
            // Declared after the outer rebuild guard, so on a throw it is destroyed first: the
            // partial row is removed before the view is rebuilt over the complete rows.
            auto unfinished = qScopeGuard([this] { removeLastRow(); });
            const auto text = [this, row](int field) -> QString& { return textAt(row, field); };
            // Without a known class, the year stays unset; the table then shows it as empty and
            // sorts it first.
            if (meta)
                integerAt(row, pAnnee) = meta->NIVEAU;
            text(pGrille) = etude->GRILLE_CODE;
            text(pChoixPhilo) = etude->CODE_RELIGION;
            dateAt(row, pDateInscription) = DateValue(etude->DATE_INSCRIPTION);
            text(pClasse) = nomClasse;
            text(pSousClasse) = classe->SOUS_CLASSE;
            text(pLangueGeo) = TEleve::LibelleLangueDE(etude->LANGUE_GEOGRAPHIE);
            text(pLangueHist) = TEleve::LibelleLangueDE(etude->LANGUE_HISTOIRE);
            text(pSectionLangue) = TEleve::LibelleLangueDE(etude->SECTION_LANGUE);
            text(pPasImage) = eleve->NoPhoto ? oui : non;
            text(pPasTransmission) = eleve->NoExportData ? oui : non;
            text(pCompte) = eleve->NUMERO_COMPTE;
            text(pSexe) = eleve->SEXE_TYPE;
            text(pNom) = eleve->NOM;
            text(pPrenom) = eleve->PRENOM;
            text(pGsm) = eleve->TELEPHONE;
            text(pEmail) = eleve->EMAIL;
            const TAdresses* adresses = eleve->Adresses();
            std::array<const TAdresse*, 3> guardians{};
            // Guardians 1 to 3 take the address types 0 to 2; addresses of any other type are
            // passed over.
            for (int i = 0; i < adresses->Total(); ++i) {
                const TAdresse* adresse = adresses->GetItem(i);
                // The first address of each type.
                if (adresse->TYPE_ADRESSE < guardians.size() && !guardians[adresse->TYPE_ADRESSE])
                    guardians[adresse->TYPE_ADRESSE] = adresse;
            }
            // Each guardian's twelve places are all text fields, so their text slots follow one
            // another and a pointer to the first one reaches all twelve.
            FillGuardian(&text(pGuardian1), guardians[0], lookups);
            FillGuardian(&text(pGuardian2), guardians[1], lookups);
            FillGuardian(&text(pGuardian3), guardians[2], lookups);
            text(pNationalite) = eleve->CODE_NATIONALITE;
            dateAt(row, pDateNaissance) = DateValue(eleve->DATE_NAISSANCE);
            text(pLieuNaissance) = eleve->LIEU_NAISSANCE;
            text(pPaysNaissance) = eleve->CODE_PAYS_NAISSANCE;
            text(pEcolePrec) = eleve->ECOLE_PREC;
            text(pEtudePrec) = eleve->ETUDE_PREC;
            text(pMatricule) = eleve->CTI_ID;
            text(pRegistre) = eleve->NISS;
            text(pNotes) = eleve->NOTES;
            text(pTypeEnseignement) = typeEnseignement;
            // Without a grid, the description is left unset.
            if (grille)
                text(pDescriptionGrille) = grille->DESCRIPTION;
            text(pNumero) = blank;
            // Columns 2 to 10 get a blank space, while column 1 (pCol1) is not written here.
            for (int i = pCol2; i < pCase; ++i)
                text(i) = blank;
            text(pCase) = square;
            unfinished.dismiss();
        }
        // Called once per class with the index of the class just finished, from 0 to classCount-1,
        // and the class count.
        if (progress)
            progress(c, classCount);
    }
}

void TReportTable::AppendRow(const QVariantList& values)
{
    const int row = appendEmptyRow();
    for (int i = 0; i < FieldCount && i < values.size(); ++i) {
        const QVariant& value = values.at(i);
        switch (FieldDefs.at(i).Type) {
        case T::Integer:
            // A null value leaves the integer unset; a null or non-date value gives an invalid
            // date, which counts as missing.
            if (!value.isNull())
                integerAt(row, i) = value.toInt();
            break;
        case T::Date:
            dateAt(row, i) = value.toDate();
            break;
        case T::Text:
            textAt(row, i) = value.toString();
            break;
        }
    }
    // The view is rebuilt after each appended row, so the filter and sort apply at once.
    rebuildView();
}

int TReportTable::appendEmptyRow()
{
    // Grows each store by one row's slots and answers the new row's index.
    FTexts.resize(FTexts.size() + FTextCount);
    FDates.resize(FDates.size() + FDateCount);
    FIntegers.resize(FIntegers.size() + FIntegerCount);
    return FRowCount++;
}

void TReportTable::removeLastRow()
{
    // Valid only right after appendEmptyRow, as Fill uses it: each store shrinks back to FRowCount
    // rows.
    --FRowCount;
    FTexts.resize(std::size_t(FRowCount) * FTextCount);
    FDates.resize(std::size_t(FRowCount) * FDateCount);
    FIntegers.resize(std::size_t(FRowCount) * FIntegerCount);
}

void TReportTable::ClearRows()
{
    // Fields, the filter and the sort fields are kept for the next filling; only the rows and the
    // view go.
    FTexts.clear();
    FDates.clear();
    FIntegers.clear();
    FRowCount = 0;
    FView.clear();
}

void TReportTable::checkCell(int sourceRow, int field) const
{
    // The row index refers to source rows, not to positions in the view.
    if (sourceRow < 0 || sourceRow >= SourceRowCount())
        throw EListIndexError(sourceRow);
    if (field < 0 || field >= FieldCount)
        throw EListIndexError(field);
}

QVariant TReportTable::SourceValue(int sourceRow, int field) const
{
    checkCell(sourceRow, field);
    switch (FieldDefs.at(field).Type) {
    case T::Integer: {
        const std::optional<int>& value = integerAt(sourceRow, field);
        // A missing integer or an invalid date answers a null QVariant; a text answers as stored,
        // even when empty.
        return value ? QVariant(*value) : QVariant();
    }
    case T::Date: {
        const QDate& value = dateAt(sourceRow, field);
        return value.isValid() ? QVariant(value) : QVariant();
    }
    case T::Text:
        break;
    }
    return textAt(sourceRow, field);
}

QDate TReportTable::SourceDate(int sourceRow, int field) const
{
    checkCell(sourceRow, field);
    return FieldDefs.at(field).Type == T::Date ? dateAt(sourceRow, field) : QDate();
}

QString TReportTable::SourceText(int sourceRow, int field) const
{
    checkCell(sourceRow, field);
    switch (FieldDefs.at(field).Type) {
    // Gives the text as shown: an integer in decimal, a date through FormatDateOrEmpty, and an
    // empty string for a missing integer.
    case T::Integer: {
        const std::optional<int>& value = integerAt(sourceRow, field);
        return value ? QString::number(*value) : QString();
    }
    case T::Date: {
        const QDate& value = dateAt(sourceRow, field);
        return FormatDateOrEmpty(DateTimeFromQDate(value));
    }
    case T::Text:
        break;
    }
    return textAt(sourceRow, field);
}

void TReportTable::SetFilter(const QList<TReportCondition>& conditions)
{
    // A row stays in the view only when every condition holds.
    FFilter = conditions;
    rebuildView();
}

void TReportTable::SetSortFields(const QList<int>& fields)
{
    FSortFields = fields;
    rebuildView();
}

bool TReportTable::Matches(int sourceRow, const TReportCondition& condition) const
{
    // A condition with a field out of range or with no values keeps every row.
    if (condition.Field < 0 || condition.Field >= FieldCount || condition.Values.isEmpty())
        return true;
    checkCell(sourceRow, condition.Field);
    const TReportFieldType type = FFields.at(condition.Field).Type;
    // Only integers and dates can be missing; an empty text is still a value.
    const bool missing = type == T::Integer ? !integerAt(sourceRow, condition.Field)
        : type == T::Date                   ? !dateAt(sourceRow, condition.Field).isValid()
                                            : false;
    // Only "in" tries all its values; any other operator uses the first one.
    const QStringList& values
        = condition.Operator == TReportOperator::In ? condition.Values : condition.Values.mid(0, 1);
    for (const QString& text : values) {
        const QString wanted = text.trimmed();
        const QVariant typed = TypedValue(type, wanted);
        int comparison = 0;
        // A value that does not read as the field's type, such as abc for Année, falls back to
        // comparing the shown text. With Année 3 and "< 5", Compare(3, 5) gives -1 and Less holds.
        if (type != T::Text && !typed.isNull()) {
            // No value compares with nothing but "<>".
            if (missing) {
                if (condition.Operator == TReportOperator::NotEqual)
                    return true;
                continue;
            }
            if (type == T::Integer) {
                comparison = Compare(*integerAt(sourceRow, condition.Field), typed.toInt());
            } else {
                const QDate& cell = dateAt(sourceRow, condition.Field);
                const QDate wantedDate = typed.toDate();
                comparison = cell < wantedDate ? -1 : cell > wantedDate;
            }
        } else {
            // Compares against the shown text, so a missing integer or date compares as empty.
            const QString shown = SourceText(sourceRow, condition.Field).trimmed();
            switch (condition.Operator) {
            case TReportOperator::Equal:
            case TReportOperator::NotEqual:
            case TReportOperator::In:
                // Exact: letter case and accents count.
                comparison = shown == wanted ? 0 : 1;
                break;
            default:
                // For the ordering operators, text is ordered with CompareFrench, unlike the exact
                // equality above.
                comparison = CompareFrench(shown, wanted);
                break;
            }
        }
        // The row matches as soon as one value holds, so "in" acts as an OR over its values.
        if (Holds(condition.Operator, comparison))
            return true;
    }
    return false;
}

// Used only for integer and date fields; texts are ranked by collation keys in sortRows.
int TReportTable::compareCells(int field, int a, int b) const
{
    // Nothing sorts first.
    if (FFields.at(field).Type == T::Integer) {
        const std::optional<int>& x = integerAt(a, field);
        const std::optional<int>& y = integerAt(b, field);
        // When x is missing and y is set, int(false) - int(true) gives -1, so the missing cell
        // sorts first. Two missing cells compare equal.
        if (!x || !y)
            return int(!y) - int(!x);
        return Compare(*x, *y);
    }
    const QDate& x = dateAt(a, field);
    const QDate& y = dateAt(b, field);
    if (!x.isValid() || !y.isValid())
        return int(!y.isValid()) - int(!x.isValid());
    return x < y ? -1 : x > y;
}

void TReportTable::rebuildView()
{
    FView.clear();
    FView.reserve(std::size_t(FRowCount));
    // Kept rows stay in source order before sorting. sortRows is stable, so rows that are equal on
    // every sort field keep that order.
    for (int row = 0; row < SourceRowCount(); ++row) {
        const bool kept = std::all_of(FFilter.cbegin(), FFilter.cend(),
            [this, row](const TReportCondition& condition) { return Matches(row, condition); });
        if (kept)
            FView.push_back(row);
    }
    if (!FSortFields.isEmpty())
        sortRows(FView, FSortFields);
}

void TReportTable::sortRows(std::vector<int>& rows, const QList<int>& fields) const
{
    // Each field's values are ranked once, texts through their collation
    // keys, so that the rows then sort on integers.
    std::vector<std::vector<int>> ranks;
    for (int field : fields) {
        // Fields out of range are skipped instead of throwing.
        if (field < 0 || field >= FieldCount)
            continue;
        // Each field ranks its own copy of the rows. rank is indexed by source row, so it is sized
        // for every row, though only the listed rows get a rank.
        std::vector<int> order(rows);
        std::vector<int> rank(static_cast<std::size_t>(FRowCount), 0);
        const auto rankBy = [&](auto less, auto equal) {
            std::stable_sort(order.begin(), order.end(), less);
            int current = 0;
            // Equal neighbours share a rank, and the rank rises by one at each change: the values
            // 5, 5, 7 give the ranks 0, 0, 1.
            for (std::size_t i = 0; i < order.size(); ++i) {
                if (i > 0 && !equal(order[i - 1], order[i]))
                    ++current;
                rank[order[i]] = current;
            }
        };
        if (FFields.at(field).Type == T::Text) {
            // Keys are set only for the listed rows, and the comparators only touch those rows.
            std::vector<std::optional<QCollatorSortKey>> keys(static_cast<std::size_t>(FRowCount));
            for (int row : rows)
                keys[row] = FrenchSortKey(textAt(row, field));
            rankBy([&keys](int a, int b) { return keys[a]->compare(*keys[b]) < 0; },
                [&keys](int a, int b) { return keys[a]->compare(*keys[b]) == 0; });
        } else {
            rankBy([&](int a, int b) { return compareCells(field, a, b) < 0; },
                [&](int a, int b) { return compareCells(field, a, b) == 0; });
        }
        ranks.push_back(std::move(rank));
    }
    // Rows compare field by field on their ranks, in the order of the sort fields.
    std::stable_sort(rows.begin(), rows.end(), [&ranks](int a, int b) {
        for (const std::vector<int>& rank : ranks) {
            if (rank[a] != rank[b])
                return rank[a] < rank[b];
        }
        return false;
    });
}

QStringList TReportTable::DistinctTexts(int field) const
{
    // An out-of-range field answers an empty list instead of throwing.
    if (field < 0 || field >= FieldCount)
        return {};
    std::vector<int> rows(FView);
    // Sorts the view's rows on this field alone, ignoring the view's own sort fields, so the texts
    // come in this field's order.
    sortRows(rows, {field});
    QStringList texts;
    QSet<QString> seen;
    for (int row : rows) {
        QString text = SourceText(row, field);
        // Each shown text is kept once, at its first place; an empty text counts as a value.
        if (!seen.contains(text)) {
            seen.insert(text);
            texts.append(std::move(text));
        }
    }
    return texts;
}
