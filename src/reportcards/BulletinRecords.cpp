/*
 * Builds the NAME=VALUE fields of one pupil's report card or complementary card into a
 * TBulletinRecordWriter. The constructor fixes whether the final period is reached and the last
 * graded period number, and for models other than kinds 5 and 7 it numbers the first period's
 * subject rows into blocks. WriteBulletin and WriteComplementaire write the identity fields first.
 * They then write either block fields with per-period values and the decision, or the
 * category-named fields of AddPeriodFields and AddAnnualFields. Because the writer keeps
 * first-appearance order and lets later Sets overwrite, the call order decides both line order and
 * which period's value stays.
 */
#include "reportcards/BulletinRecords.h"

#include "core/DateText.h"
#include "core/GlobalParams.h"
#include "core/NumberFormat.h"
#include "model/Absences.h"
#include "model/BulletinEleve.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Etudes.h"
#include "model/Grilles.h"
#include "model/Matieres.h"
#include "model/MatieresClasse.h"
#include "model/ModelesBulletins.h"
#include "model/Professeurs.h"
#include "reportcards/BulletinRecordWriter.h"

#include <array>

namespace {

// The model whose every subject is listed in the first block, and the one
// whose cards carry no period or decision field.
constexpr int ModeleTousEnM = 8;
constexpr int ModeleSansPeriodes = 11;

// The period kind whose rows carry a mention for the parents.
constexpr int PeriodeAvecMention = 5;

// The value of every flag field when set; an unset flag is an empty text, which the writer leaves
// out or takes out.
const QString Un = QStringLiteral("1");

QString Num(int n)
{
    return QString::number(n);
}

QString Flag(bool set)
{
    return set ? Un : QString();
}

// A row without a class subject counts as category 0, so it is filed with the M rows.
int Categorie(const TBulletinEleveMatiere* row)
{
    const TMatiereClasse* matiere = row->MatiereClasse();
    return matiere ? matiere->TYPE_MATIERE : 0;
}

// Empty when the row has no class subject or that class subject has no subject.
QString LibelleOfficiel(const TBulletinEleveMatiere* row)
{
    const TMatiereClasse* matiere = row->MatiereClasse();
    return matiere && matiere->Matiere ? matiere->Matiere->LIBELLE_OFFICIEL : QString();
}

// "Libellé : remarks" and a line feed, nothing when the remarks are blank.
QString RemarqueLine(const TBulletinEleveMatiere* row)
{
    // Whitespace-only remarks count as blank; other remarks are written untrimmed.
    if (!row || row->REMARQUES.trimmed().isEmpty())
        return QString();
    return LibelleOfficiel(row) + QStringLiteral(" : ") + row->REMARQUES + u'\n';
}

// The annual total as printed: four significant digits.
QString TotalText(const TDecimal& total)
{
    return total.ToGeneral(4);
}

// Mentions 1 to 3 have a sentence put before the subject's remark; mention 0 and any other value
// give an empty text.
QString MentionSentence(int mention)
{
    switch (mention) {
    case 1:
        return QStringLiteral(
            "Der Schüler/die Schülerin macht weiter Fortschritte. So dürfte das Jahresziel erreicht werden.");
    case 2:
        return QStringLiteral("Der Schüler/die Schülerin erfüllt die Erwartungen nur bedingt.");
    case 3:
        return QStringLiteral(
            "Der Schüler/die Schülerin macht keine erkennbaren Fortschritte, die Versetzung ist "
            "möglicherweise "
            "gefährdet. Bitte nehmen Sie am Elternsprechtag unbedingt Kontakt mit mir auf.");
    default:
        return QString();
    }
}

// What "REUSSITE" says after the pupil's name, by the first session's
// result; empty for a result without a sentence.
QString DecisionSentence(int result)
{
    switch (result) {
    case 1:
        return QStringLiteral(" a terminé l'année avec fruit (attestation d'orientation A)");
    case 2:
        // Results 2 and 3 end on a list heading: writeDecision follows them with the AJOURNE field
        // holding the restrictions or the adjourned subjects.
        return QStringLiteral(
            " est admis(e) dans la classe supérieure sauf pour le(s) type(s) d'enseignement(s) suivant:");
    case 3:
        return QStringLiteral(
            " est ajourné(e) et doit, pour être admis(e) dans la classe supérieure, réussir, en septembre, "
            "un "
            "examen portant sur les compétences essentielles dans la (les) discipline(s) suivante(s) :");
    case 4:
        return QStringLiteral(" n'a pas terminé l'année avec fruit (attestation d'orientation C)");
    case 5:
        return QStringLiteral(" est admis(e) en 2e année commune");
    case 6:
        return QStringLiteral(" est orienté(e) vers la 1re année complémentaire");
    case 7:
        return QStringLiteral(" est orienté(e) vers la 2e année complémentaire");
    case 8:
        return QStringLiteral(" est admis(e) en 1re année commune");
    case 9:
        return QStringLiteral(" est orienté(e) vers la 2e année différenciée");
    case 10:
        return QStringLiteral(
            " est admis(s) en 3e année dans les formes et sections définie par le conseil de classe");
    case 11:
        return QStringLiteral(" obtient le certificat d'enseignement secondaire du 1er degré");
    default:
        return QString();
    }
}

// Null when the card has no period list or the position is out of range, e.g. position -1 when the
// last graded number is 0.
const TBulletinElevePeriode* PeriodeAt(const TBulletinEleve& bulletin, int position)
{
    if (!bulletin.Periodes || position < 0 || position >= bulletin.Periodes->Total())
        return nullptr;
    return bulletin.Periodes->GetItem(position);
}

}  // namespace

// Keeps a reference to the card and pointers to its first period's rows, so the card and its
// periods must outlive this object and its writes.
TBulletinRecords::TBulletinRecords(
    TBulletinEleve& bulletin, TAbsences* absences, const TBulletinPrintContext& context)
    : FBulletin(bulletin)
    , FAbsences(absences)
    , FContext(context)
    , FFinalReached(bulletin.IsFinalPeriodReached(context.Now))
    , FLastGraded(bulletin.LastGradedPeriodNum())
{
    const TBulletinElevePeriode* first = PeriodeAt(bulletin, 0);
    // Kinds 5 and 7 name their fields by category in AddPeriodFields and need no blocks; a card
    // without a first period or without its subject list gets none either.
    if (!first || !first->Matieres || isKind5Or7())
        return;
    const bool toutEnM = modeleId() == ModeleTousEnM;
    // One counter per block, pre-incremented, so every block numbers its rows from 1 in the first
    // period's row order.
    int m = 0, act = 0, tp = 0, competS = 0, competD = 0;
    for (int i = 0; i < first->Matieres->Total(); ++i) {
        const TBulletinEleveMatiere* row = first->Matieres->GetItem(i);
        const int category = Categorie(row);
        // Model 8 puts every row in M; otherwise categories 0 and 3 go to M, 1 to ACT and 2 to TP.
        // A category 3 row is also filed under COMPETS and a category 4 row under COMPETD. Rows of
        // categories 0, 3, 1 thus give M1, M2 with COMPETS1, and ACT1. Outside model 8, a category
        // beyond 0 to 4 gets no block.
        if (toutEnM || category == 0 || category == 3)
            FBlocks.push_back({QStringLiteral("M"), ++m, row});
        else if (category == 1)
            FBlocks.push_back({QStringLiteral("ACT"), ++act, row});
        else if (category == 2)
            FBlocks.push_back({QStringLiteral("TP"), ++tp, row});
        if (category == 3)
            FBlocks.push_back({QStringLiteral("COMPETS"), ++competS, row});
        else if (category == 4)
            FBlocks.push_back({QStringLiteral("COMPETD"), ++competD, row});
    }
}

// A card without a model counts as neither kind.
bool TBulletinRecords::isKind5Or7() const
{
    const TModeleBulletin* modele = FBulletin.Modele();
    return modele && (modele->TYPE_TOTAL == 5 || modele->TYPE_TOTAL == 7);
}

// 0 without a model, which matches neither special model id.
int TBulletinRecords::modeleId() const
{
    const TModeleBulletin* modele = FBulletin.Modele();
    return modele ? modele->Id : 0;
}

const TBulletinElevePeriode* TBulletinRecords::PeriodeZwischenzeugnis() const
{
    // The first period whose label is exactly "Zwischenzeugnis", searched in list order on each
    // call.
    for (int i = 0; FBulletin.Periodes && i < FBulletin.Periodes->Total(); ++i) {
        const TBulletinElevePeriode* periode = FBulletin.Periodes->GetItem(i);
        if (periode->Libelle() == QLatin1String("Zwischenzeugnis"))
            return periode;
    }
    return nullptr;
}

// ---- the two records -------------------------------------------------------

void TBulletinRecords::WriteBulletin(TBulletinRecordWriter& record, TEnteteMode mode)
{
    // Set before anything else, so on a fresh writer it is the record's first line.
    record.Set(QStringLiteral("CouleurEchec"), QStringLiteral("255"));
    writeIdentity(record, true);
    if (mode == TEnteteMode::Sans)
        record.Set(QStringLiteral("HideEntete"), Un);
    else if (mode == TEnteteMode::Seule)
        record.Set(QStringLiteral("OnlyEntete"), Un);

    // Subject names come from the first period: for kinds 5 and 7 through AddPeriodFields in names
    // mode, otherwise from the blocks, which also carry the annual maxima and totals.
    const TBulletinElevePeriode* first = PeriodeAt(FBulletin, 0);
    if (isKind5Or7())
        AddPeriodFields(first, record, false, true);
    else
        writeBlocks(record, false);
    // A model 11 card ends after the names: no period, decision or annual field.
    if (modeleId() == ModeleSansPeriodes)
        return;
    // Kinds 5 and 7 take every period's values and the annual percentage from AddAnnualFields, and
    // no decision.
    if (isKind5Or7()) {
        AddAnnualFields(record, false);
        return;
    }
    // The other kinds write the council's decision, then each period's fields in list order.
    writeDecision(record);
    for (int i = 0; FBulletin.Periodes && i < FBulletin.Periodes->Total(); ++i)
        writePeriod(FBulletin.Periodes->GetItem(i), record);
}

void TBulletinRecords::WriteComplementaire(TBulletinRecordWriter& record)
{
    // The short identity: no sex, option or school address. The other kinds then get their blocks
    // in complementary form and nothing else.
    writeIdentity(record, false);
    if (!isKind5Or7()) {
        writeBlocks(record, true);
        return;
    }
    // The names come from the Zwischenzeugnis period taken as its own reference; without one this
    // writes nothing. AddAnnualFields then writes the same period's values.
    AddPeriodFields(PeriodeZwischenzeugnis(), record, true, true);
    if (modeleId() != ModeleSansPeriodes)
        AddAnnualFields(record, true);
}

void TBulletinRecords::writeIdentity(TBulletinRecordWriter& record, bool complete)
{
    TEleve* eleve = FBulletin.Eleve;
    // Without a pupil no identity field is written, not even the school's name.
    if (!eleve)
        return;
    // The school may be null; then the option falls back to a space and ANNEESCOLAIRE is not
    // written.
    const TEcole* ecole = eleve->Owner();
    record.Set(QStringLiteral("NOMELEVE"), eleve->NOM);
    record.Set(QStringLiteral("PRENOMELEVE"), eleve->PRENOM);
    if (complete)
        record.Set(QStringLiteral("SEXE"), eleve->SEXE_TYPE);
    record.Set(QStringLiteral("DATENAISSANCE"), DateToStrOrEmpty(eleve->DATE_NAISSANCE));
    if (complete) {
        const TGrille* grille = ecole && ecole->Grilles
            ? ecole->Grilles->Find(eleve->CLASSE_CODE, eleve->GRILLE_CODE)
            : nullptr;
        // A single space rather than an empty text, so the Option line is still written when no
        // grid matches.
        record.Set(QStringLiteral("Option"), grille ? grille->DESCRIPTION : QStringLiteral(" "));
    }
    if (ecole)
        record.Set(QStringLiteral("ANNEESCOLAIRE"),
            Num(ecole->Year()) + QStringLiteral(" - ") + Num(ecole->Year() + 1));
    record.Set(QStringLiteral("CLASSE"), eleve->Classe() ? eleve->Classe()->Key : QString());
    record.Set(QStringLiteral("COMMECOLE"), FContext.CommEcole);
    record.Set(QStringLiteral("ECOLENOM"), GlobalParams.NomEcole);
    if (complete) {
        record.Set(QStringLiteral("ECOLEADRESSE"), GlobalParams.AdresseEcole);
        record.Set(QStringLiteral("ECOLECP"), GlobalParams.CPEcole);
        record.Set(QStringLiteral("ECOLELOCALITE"), GlobalParams.LocaliteEcole);
        record.Set(QStringLiteral("ECOLETELEPHONE"), GlobalParams.TelEcole);
        record.Set(QStringLiteral("ECOLEFAX"), GlobalParams.FaxEcole);
        record.Set(QStringLiteral("ECOLEEMAIL"), GlobalParams.MailEcole);
    }
    // Without a titular the TITULAIRE field is not touched at all.
    if (const TProfesseur* titulaire = eleve->Titulaire())
        record.Set(QStringLiteral("TITULAIRE"), titulaire->GetTitledName());
}

// ---- models of the other kinds ---------------------------------------------

void TBulletinRecords::writeBlocks(TBulletinRecordWriter& record, bool complementary)
{
    // Each block writes its subject name and teacher; after the final period it also writes the
    // annual maximum, total and failure flag.
    for (const BlockEntry& entry : FBlocks) {
        const TBulletinEleveMatiere* row = entry.Row;
        const QString n = Num(entry.Number);
        // A COMPETS entry writes its name and the class subject's threshold as CS<n>TOT (0 without
        // a class subject); a COMPETD entry writes only the name.
        if (entry.Prefix == QLatin1String("COMPETS")) {
            record.Set(QStringLiteral("COMPETS") + n, row->LibelleCours());
            const TMatiereClasse* matiere = row->MatiereClasse();
            record.Set(QStringLiteral("CS") + n + QStringLiteral("TOT"), Num(matiere ? matiere->SEUIL : 0));
            continue;
        }
        if (entry.Prefix == QLatin1String("COMPETD")) {
            record.Set(QStringLiteral("COMPETD") + n, row->LibelleCours());
            continue;
        }
        const bool isM = entry.Prefix == QLatin1String("M");
        const QString block = entry.Prefix + n;
        // The M block uses its own field names: M3 writes MAT3 and PRO3, while ACT2 writes ACT2
        // and ACTPRO2.
        record.Set(isM ? QStringLiteral("MAT") + n : block, row->LibelleCours());
        record.Set(
            isM ? QStringLiteral("PRO") + n : entry.Prefix + QStringLiteral("PRO") + n, row->NomProfesseur());
        // Annual maxima, totals and failure flags appear only once the final period is reached.
        if (!FFinalReached)
            continue;
        const TDecimal maximum = row->TotalMax();
        // The first block leaves out a zero maximum and the total that goes
        // with it on a report card; the other blocks, and every block of a
        // complementary card, write both whatever the maximum.
        const QString maxText
            = isM && !complementary ? FloatToStrOrEmpty(maximum.ToDouble()) : maximum.ToGeneral(15);
        record.Set(block + QStringLiteral("MAXAN"), maxText);
        // TOTAN follows its maximum: with the maximum left out, the total is not written either.
        if (!maxText.isEmpty())
            record.Set(block + QStringLiteral("TOTAN"), TotalText(row->TotalAnnuel()));
        // Flag gives "1" or an empty text, so for a passed subject the TOTANECHEC field is left
        // out.
        record.Set(block + QStringLiteral("TOTANECHEC"), Flag(row->IsEchecAnnuel()));
    }
}

void TBulletinRecords::writeDecision(TBulletinRecordWriter& record)
{
    TEleve* eleve = FBulletin.Eleve;
    // No decision before the final period or without a pupil.
    if (!FFinalReached || !eleve)
        return;
    const TEtude* etude = eleve->Etude();
    // A result without a sentence, such as 0 or any value above 11, writes neither REUSSITE nor
    // AJOURNE.
    const QString sentence = DecisionSentence(etude->RESULTAT_SESSION1);
    if (sentence.isEmpty())
        return;
    // E.g. result 4 gives "Le conseil de classe décide que " plus the pupil's name and first name,
    // then " n'a pas terminé l'année avec fruit (attestation d'orientation C)".
    record.Set(QStringLiteral("REUSSITE"),
        QStringLiteral("Le conseil de classe décide que ") + eleve->NOM + u' ' + eleve->PRENOM + sentence);
    // Result 2 prints the study's restrictions as they are stored.
    if (etude->RESULTAT_SESSION1 == 2) {
        record.Set(QStringLiteral("AJOURNE"), etude->RESTRICTIONS);
    } else if (etude->RESULTAT_SESSION1 == 3) {
        // Result 3 lists the official labels of the first period's rows marked Ajourne, joined by
        // ", "; with no such row the field is empty and so left out.
        QStringList subjects;
        const TBulletinElevePeriode* first = PeriodeAt(FBulletin, 0);
        for (int i = 0; first && first->Matieres && i < first->Matieres->Total(); ++i) {
            const TBulletinEleveMatiere* row = first->Matieres->GetItem(i);
            if (row->Ajourne)
                subjects.append(LibelleOfficiel(row));
        }
        record.Set(QStringLiteral("AJOURNE"), subjects.join(QStringLiteral(", ")));
    }
}

void TBulletinRecords::writePeriod(const TBulletinElevePeriode* periode, TBulletinRecordWriter& record)
{
    // Fields carry the period's number, not its position: period 2 writes P2CM, P2CC, COTEDUP2,
    // REMP2, DATEP2 and POURCENTP2.
    const QString p = Num(periode->PERIODE_NUM);
    record.Set(QStringLiteral("P") + p + QStringLiteral("CM"), FormatGeneral(periode->CoteTotal()));
    record.Set(QStringLiteral("P") + p + QStringLiteral("CC"), FormatGeneral(periode->CoteCompor()));
    record.Set(QStringLiteral("COTEDUP") + p, periode->CoteEducateurText());
    record.Set(QStringLiteral("REMP") + p, periode->REMARQUES_EDUCATEUR);
    record.Set(QStringLiteral("DATEP") + p, FormatDateOrEmpty(periode->DateFin()));
    record.Set(QStringLiteral("POURCENTP") + p, periode->PourcentageText());
    // Only the last graded period sets COMMELEVE.
    if (periode->PERIODE_NUM == FLastGraded)
        record.Set(QStringLiteral("COMMELEVE"), periode->REMCOMPETDISCIPLINE);
    // Absences here are bounded by the last graded period.
    writeAbsences(periode, record, true);

    // Combined grades are written only in period 3 of a model whose total type is 6, and only for
    // the M and ACT blocks.
    const bool combinee
        = periode->PERIODE_NUM == 3 && FBulletin.Modele() && FBulletin.Modele()->TYPE_TOTAL == 6;
    // Remarks are gathered per block, so REMMATP lists all M remarks, then ACT, then TP, whatever
    // the order of the rows.
    QString remarques[3];  // M, ACT, TP
    for (const BlockEntry& entry : FBlocks) {
        const int block = entry.Prefix == QLatin1String("M") ? 0
            : entry.Prefix == QLatin1String("ACT")           ? 1
            : entry.Prefix == QLatin1String("TP")            ? 2
                                                             : -1;
        // COMPETS and COMPETD entries carry no period fields.
        if (block < 0 || !periode->Matieres)
            continue;
        // Each block holds the first period's row; this period's row for the same subject is
        // looked up by its id, and a subject missing here writes nothing for this period.
        const TBulletinEleveMatiere* row = periode->Matieres->FindById(entry.Row->MATIEREID);
        if (!row)
            continue;
        const QString bn = entry.Prefix + Num(entry.Number);
        // E.g. the block M2 in period 3 writes M2P3CM, M2P3CMEchec, M2P3CP and M2P3AT.
        const QString bnp = bn + QStringLiteral("P") + p;
        record.Set(bnp + QStringLiteral("CM"), row->CoteText());
        record.Set(bnp + QStringLiteral("CMEchec"), Flag(row->IsEchec()));
        record.Set(bnp + QStringLiteral("CP"), row->COTE_COMPORTEMENT);
        if (block == 0)
            record.Set(bnp + QStringLiteral("AT"), row->COTE_AT);
        if (combinee && block < 2) {
            // PXCM and PXCMEchec carry no period number, since only period 3 of a type 6 model
            // writes them.
            record.Set(bn + QStringLiteral("PXCM"), row->CoteCombineeText());
            record.Set(bn + QStringLiteral("PXCMEchec"), Flag(row->IsEchecCombine()));
        }
        remarques[block] += RemarqueLine(row);
    }
    // With no remark at all the joined text is empty and REMMATP<p> is left out.
    record.Set(QStringLiteral("REMMATP") + p, remarques[0] + remarques[1] + remarques[2]);
}

void TBulletinRecords::writeAbsences(
    const TBulletinElevePeriode* periode, TBulletinRecordWriter& record, bool byPosition)
{
    // Without a register no absence field is written.
    if (!FAbsences)
        return;
    const TDateTime debut = periode->DateDebut();
    const TDateTime fin = periode->DateFin();
    const QString p = Num(periode->PERIODE_NUM);
    // Kinds 5 and 7 write unjustified, excused and general-justification half-days for every
    // period they are called for, with no bound.
    if (!byPosition) {
        record.Set(QStringLiteral("ABSNJUSP") + p,
            FloatToStrOrEmpty(FAbsences->CountDemiJoursNonJustifies(debut, fin)));
        record.Set(
            QStringLiteral("ABSJUSEXP") + p, FloatToStrOrEmpty(FAbsences->CountDemiJoursExcuses(debut, fin)));
        record.Set(QStringLiteral("ABSJUSCMP") + p,
            FloatToStrOrEmpty(FAbsences->CountDemiJoursJustifGenerales(debut, fin)));
        return;
    }
    // Only the periods up to the last graded one, bounded by the end of the
    // period at the position that number gives; a card whose numbers do not
    // run 1..n may have no such position, and then prints no absence.
    const TBulletinElevePeriode* borne = PeriodeAt(FBulletin, FLastGraded - 1);
    if (!borne || periode->PERIODE_NUM > FLastGraded || fin > borne->DateFin())
        return;
    // The other kinds write justified and unjustified half-days and late arrivals over the
    // period's dates.
    record.Set(
        QStringLiteral("ABSJUSP") + p, FloatToStrOrEmpty(FAbsences->CountDemiJoursJustifies(debut, fin)));
    record.Set(
        QStringLiteral("ABSNJUSP") + p, FloatToStrOrEmpty(FAbsences->CountDemiJoursNonJustifies(debut, fin)));
    record.Set(QStringLiteral("RETP") + p, FloatToStrOrEmpty(FAbsences->CountRetards(debut, fin)));
}

// ---- models of kinds 5 and 7 -----------------------------------------------

void TBulletinRecords::AddPeriodFields(
    const TBulletinElevePeriode* periode, TBulletinRecordWriter& record, bool given, bool names)
{
    if (!periode)
        return;
    // With `given` the period is its own reference. Otherwise the reference is the last graded
    // period, so REM, EVA and NomPeriode come only from that one.
    const int reference = given ? periode->PERIODE_NUM : FLastGraded;
    const bool isReference = periode->PERIODE_NUM == reference;
    const bool isLastGraded = periode->PERIODE_NUM == FLastGraded;
    const QString p = Num(periode->PERIODE_NUM);
    const TEleve* eleve = FBulletin.Eleve;
    // An archived school prints POURCTOT even before the final period.
    const bool archived = eleve && eleve->Owner() && eleve->Owner()->Archived();
    // One counter per category 0 to 5; rows of other categories are skipped and advance no
    // numbering.
    std::array<int, 6> counters{};
    QString remarques;
    for (int i = 0; periode->Matieres && i < periode->Matieres->Total(); ++i) {
        const TBulletinEleveMatiere* row = periode->Matieres->GetItem(i);
        const int category = Categorie(row);
        if (category < 0 || category >= int(counters.size()))
            continue;
        const QString n = Num(++counters[category]);
        // Category 0 fields start with M and category 5 with COMPO; categories 1 to 4 use the bare
        // number, e.g. the second category-2 row writes "2" and "2PERMAX". PRO takes only the
        // number, whatever the category.
        const QString x = (category == 0          ? QStringLiteral("M")
                                  : category == 5 ? QStringLiteral("COMPO")
                                                  : QString())
            + n;
        // Names mode writes only the label, teacher and four maxima of each row, and nothing of
        // the period itself.
        if (names) {
            const TMatiereClasse* matiere = row->MatiereClasse();
            record.Set(x, row->Libelle());
            record.Set(QStringLiteral("PRO") + n, row->NomProfesseur());
            if (matiere) {
                record.Set(x + QStringLiteral("PERMAX"), FloatToStrOrEmpty(matiere->MAX_PERIODE));
                record.Set(x + QStringLiteral("PER2MAX"), FloatToStrOrEmpty(matiere->MAX_PERIODE2));
                record.Set(x + QStringLiteral("BILMAX"), FloatToStrOrEmpty(matiere->MAX_BILAN));
                record.Set(x + QStringLiteral("BIL2MAX"), FloatToStrOrEmpty(matiere->MAX_BILAN2));
            }
            continue;
        }
        // E.g. M1 in period 2 gives M1P2CM, M1P2CP and M1P2AT.
        const QString xp = x + QStringLiteral("P") + p;
        record.Set(xp + QStringLiteral("CM"), row->CoteText());
        record.Set(xp + QStringLiteral("CP"), row->COTE_COMPORTEMENT);
        record.Set(xp + QStringLiteral("AT"), row->COTE_AT);
        // A mention counts only on a period of kind 5 and for mention types 0 to 3.
        const bool withMention
            = periode->TypePeriode == PeriodeAvecMention && row->MENTION_TYPE >= 0 && row->MENTION_TYPE <= 3;
        if (isReference) {
            // The alternative layout keeps the mention number in EVA but drops the sentence. Type
            // 0 gives an empty sentence yet still the two spaces before the remark.
            const QString prefix = withMention && !FContext.Alternatif
                ? MentionSentence(row->MENTION_TYPE) + QStringLiteral("  ")
                : QString();
            record.Set(QStringLiteral("REM") + x, prefix + row->REMARQUES);
            if (withMention)
                record.Set(QStringLiteral("EVA") + x, Num(row->MENTION_TYPE));
        }
        // The multi-period and annual totals keep the value of the first period that sets them.
        // Contains ignores taken-out names, so an empty value is retried by later periods.
        const auto setOnce = [&record](const QString& name, const QString& value) {
            if (!record.Contains(name))
                record.Set(name, value);
        };
        setOnce(x + QStringLiteral("PERTOTMAX"), FloatToStrOrEmpty(row->TotalMaxPeriodes().ToDouble()));
        setOnce(x + QStringLiteral("PERTOT"), FloatToStrOrEmpty(row->TotalPeriodes().ToDouble()));
        setOnce(x + QStringLiteral("MAXAN"), FloatToStrOrEmpty(row->TotalMax().ToDouble()));
        setOnce(x + QStringLiteral("TOTAN"), FloatToStrOrEmpty(row->TotalAnnuel().ToDouble()));
        // The subject's percentage only after the final period or on an archived school's card.
        if (FFinalReached || archived)
            setOnce(x + QStringLiteral("POURCTOT"), row->PourcentageText());
        // Set on every call, so the last period processed decides TOTANECHEC.
        record.Set(x + QStringLiteral("TOTANECHEC"), Flag(row->IsEchecAnnuel()));
        record.Set(xp + QStringLiteral("CMEchec"), Flag(row->IsEchec()));
        remarques += RemarqueLine(row);
    }
    // Names mode stops before the period's own fields.
    if (names)
        return;

    record.Set(QStringLiteral("REMMATP") + p, remarques);
    const QString points = FloatToStrOrEmpty(periode->TotalPoints().ToDouble());
    record.Set(QStringLiteral("COTETOTP") + p, points);
    // POURCENTP is written only with a points text, to three significant digits plus "%", e.g. a
    // percentage of 72.456 gives "72.5%".
    if (!points.isEmpty())
        record.Set(QStringLiteral("POURCENTP") + p, periode->PourcentageMaxima().ToGeneral(3) + u'%');
    record.Set(QStringLiteral("COTEDUP") + p, periode->CoteEducateurText());
    writeAbsences(periode, record, false);
    // Only the reference period names itself as NomPeriode.
    if (isReference)
        record.Set(QStringLiteral("NomPeriode"), periode->Libelle());
    // The period dates, label and COMMELEVE come only from the last graded period.
    if (isLastGraded) {
        record.Set(QStringLiteral("DATEDEBUTPERIODE"), FormatDateOrEmpty(periode->DateDebut()));
        record.Set(QStringLiteral("DATEFINPERIODE"), FormatDateOrEmpty(periode->DateFin()));
        // A zero end date gives an empty text, so the long date field is left out.
        record.Set(QStringLiteral("DATEFULLFINPERIODE"),
            periode->DateFin() ? FormatLongDate(periode->DateFin()) : QString());
        record.Set(QStringLiteral("LIBPERIODE"), periode->Libelle());
        record.Set(QStringLiteral("COMMELEVE"), periode->REMCOMPETDISCIPLINE);
    }
    // The titular remark is written only when not blank, so a blank one writes nothing; the
    // educator remark is written even when empty.
    if (isLastGraded || given) {
        if (!periode->REM_TITULAIRE.trimmed().isEmpty())
            record.Set(QStringLiteral("REMTITULAIRE"), periode->REM_TITULAIRE);
        record.Set(QStringLiteral("REMEDUCATEUR"), periode->REMARQUES_EDUCATEUR);
    }
}

void TBulletinRecords::AddAnnualFields(TBulletinRecordWriter& record, bool complementary)
{
    // A complementary card takes only the Zwischenzeugnis period as its own reference. A report
    // card takes every period in list order, with the last graded one as reference.
    if (complementary) {
        AddPeriodFields(PeriodeZwischenzeugnis(), record, true, false);
    } else {
        for (int i = 0; FBulletin.Periodes && i < FBulletin.Periodes->Total(); ++i)
            AddPeriodFields(FBulletin.Periodes->GetItem(i), record, false, false);
    }
    const TDecimal pourcentage = FBulletin.Pourcentage();
    // A zero annual percentage writes no POURCENTTOTAN.
    if (!pourcentage.IsZero())
        record.Set(QStringLiteral("POURCENTTOTAN"), pourcentage.ToGeneral(3) + u'%');
}
