// The grade rules of a report card: what a row accepts, and the totals,
// maxima, failures and percentages of a subject, a period and the card.
// Every grade counts as CoteText shows it, rounded half up to three
// significant digits on the digits typed; sums, maxima and percentages are
// exact decimals, rounded once where a text shows them.
#include "core/GlobalParams.h"
#include "core/LanguageGlobals.h"
#include "core/NumberFormat.h"
#include "core/NumberText.h"
#include "core/TextCase.h"
#include "model/BulletinEleve.h"
#include "model/ClassesBulletins.h"
#include "model/MatieresClasse.h"
#include "model/ModelesBulletins.h"

#include <algorithm>

namespace {

// Shared by SeuilHint, CoteHint and ComportementHint; the function-local static is built once.
const QString& CoteHintPrefix()
{
    static const QString prefix = QStringLiteral("La cote doit être comprise entre 0 et ");
    return prefix;
}

// Total kinds 5 and 7 weigh each subject against its own maximum for the period kind rather than
// the period's CoteTotal; MaxCote, IsEchec, totalMax and PourcentageText branch on this.
bool IsKind5Or7(int typeTotal)
{
    return typeTotal == 5 || typeTotal == 7;
}

// A maximum as the rules count it; the columns hold whole numbers or short
// decimals.
TDecimal Exact(double value)
{
    // When FromDouble yields nothing, the maximum counts as zero, so any positive grade then fails
    // the bound checks in SetCote.
    return TDecimal::FromDouble(value).value_or(TDecimal());
}

// The subject's maximum for a period kind; 0 for the kinds without one.
double MaximumForKind(const TMatiereClasse* matiere, int typePeriode)
{
    if (!matiere)
        return 0;
    // Kind 6 gets 0 here. MaxPeriode gives it 50 on its own, while totalMax, which comes through
    // this function, adds nothing for it.
    switch (typePeriode) {
    case 1:
        return matiere->MAX_PERIODE;
    case 4:
        return matiere->MAX_PERIODE2;
    case 2:
        return matiere->MAX_BILAN;
    case 3:
        return matiere->MAX_BILAN2;
    default:
        return 0;
    }
}

std::optional<TDecimal> ValueOf(const TBulletinEleveMatiere* row)
{
    // A missing row reads as no grade, so a subject absent from a period counts like an empty
    // cell.
    return row ? CoteValue(row->COTE) : std::nullopt;
}

// points / maxima * 100, to the digits asked; 0 without maxima.
TDecimal Percentage(TDecimal points, TDecimal maxima, int digits = TDecimal::MaxDigits)
{
    // For example, 45 points over maxima of 60 give 4500 / 60 = 75.
    return TDecimal::Quotient(points * TDecimal(100), maxima, digits);
}

}  // namespace

// ---- the subject row -------------------------------------------------------

int TBulletinEleveMatiere::typeTotal() const
{
    const TModeleBulletin* modele = Periode && Periode->Bulletin ? Periode->Bulletin->Modele() : nullptr;
    // With no card or model the kind is 0, which is neither 5–7 nor 6, so the rules fall back to
    // the period's own total.
    return modele ? modele->TYPE_TOTAL : 0;
}

const TBulletinEleveMatiere* TBulletinEleveMatiere::rowAt(int position) const
{
    const TBulletinEleve* bulletin = Periode ? Periode->Bulletin : nullptr;
    // A position outside the card's periods gives null, so rowAt(1) and rowAt(2) in
    // CoteCombineeText return null on a card with fewer periods.
    if (!bulletin || !bulletin->Periodes || position < 0 || position >= bulletin->Periodes->Total())
        return nullptr;
    const TBulletinEleveMatieres* rows = bulletin->Periodes->GetItem(position)->Matieres.get();
    if (!rows)
        return nullptr;
    // Every period lists its rows in the grid's order, a subject once: its
    // row is mostly at this row's own place. The totals ask for it at every
    // period of every row.
    if (ListIndex >= 0 && ListIndex < rows->Total() && rows->GetItem(ListIndex)->Id == Id)
        return rows->GetItem(ListIndex);
    // Slower lookup when the period lists the subject elsewhere; null when it does not list it at
    // all.
    return rows->FindById(Id);
}

void TBulletinEleveMatiere::SetCote(const QString& text)
{
    if (text.isEmpty()) {
        COTE.clear();
        return;
    }
    // A number is stored in its normal form: the cards, the prints and the
    // totals never meet "1E1" or "-0". The bounds read the number typed,
    // not the grade it counts as; a number past the digits a decimal keeps
    // is taken at its upper bound, so nothing above a maximum slips in.
    if (const std::optional<QString> grade = NormalGrade(text)) {
        const std::optional<TDecimal> typed = TypedValue(*grade, TRounding::Up);
        if (!typed)
            throw EIncorrectValue::Incorrecte();
        const TDecimal value = *typed;
        bool accepted = false;
        const int kind = typeTotal();
        const TMatiereClasse* matiere = MatiereClasse();
        // There are three bounds. Kinds 5–7 use the subject's maximum for this period kind. A row
        // without a subject or threshold uses the period's total. Otherwise the annual threshold
        // SEUIL applies.
        if (kind >= 5 && kind <= 7)
            accepted = value <= Exact(MaxPeriode());
        else if (!matiere || matiere->SEUIL == 0)
            accepted = value <= Exact(Periode ? Periode->CoteTotal() : 0);
        else {
            // The annual cap, the row's own former grade set aside.
            const TDecimal former = CoteValue(COTE).value_or(TDecimal());
            // Example: SEUIL 100, an annual total of 70 that includes a former grade of 20, and a
            // new value of 45 give 45 + 70 − 20 = 95, which is accepted. A value of 55 would reach
            // 105 and be refused.
            accepted = TDecimal(matiere->SEUIL) >= value + TotalAnnuel() - former;
        }
        if (!accepted)
            throw EIncorrectValue::Incorrecte();
        COTE = *grade;
        return;
    }
    // A non-number is accepted only as the not-graded code, and it is stored as CodeNonCote itself
    // rather than as typed.
    if (!IsCodeNonCote(text))
        throw EIncorrectValue::Incorrecte();
    COTE = CodeNonCote;
}

void TBulletinEleveMatiere::SetCoteComportement(const QString& text)
{
    if (text.isEmpty()) {
        COTE_COMPORTEMENT.clear();
        return;
    }
    const QString upper = UpperAZ(text);
    // Type 1 takes a number up to CoteCompor, and type 2 a code of the card's scale. Any other
    // type, a missing period included, returns without storing the text and without an error.
    switch (Periode ? Periode->TypeCoteComport() : 0) {
    case 1:
        if (const std::optional<QString> grade = NormalGrade(upper)) {
            const std::optional<TDecimal> typed = TypedValue(*grade, TRounding::Up);
            if (!typed || *typed > Exact(Periode->CoteCompor()))
                throw EIncorrectValue::Incorrecte();
            COTE_COMPORTEMENT = *grade;
        } else if (IsCodeNonCote(upper)) {
            COTE_COMPORTEMENT = CodeNonCote;
        } else {
            throw EIncorrectValue::Incorrecte();
        }
        break;
    case 2:
        if (IsCodeNonCote(upper))
            COTE_COMPORTEMENT = CodeNonCote;
        else if (Periode->Bulletin && Periode->Bulletin->Scale().Contains(upper))
            COTE_COMPORTEMENT = upper;
        else
            throw EIncorrectValue::Inconnue();
        break;
    default:
        break;
    }
}

void TBulletinEleveMatiere::SetCoteAttitude(const QString& text)
{
    if (text.isEmpty()) {
        COTE_AT.clear();
        return;
    }
    const QString upper = UpperAZ(text);
    // The attitude grade is never numeric: only the not-graded code or a code of the card's scale
    // is stored, upper-cased.
    if (IsCodeNonCote(upper))
        COTE_AT = CodeNonCote;
    else if (Periode && Periode->Bulletin && Periode->Bulletin->Scale().Contains(upper))
        COTE_AT = upper;
    else
        throw EIncorrectValue::Inconnue();
}

QString TBulletinEleveMatiere::CoteText() const
{
    const std::optional<TDecimal> value = CoteValue(COTE);
    // A numeric grade is shown in its formatted form; any other stored text, such as the
    // not-graded code, is shown as stored.
    return value ? FormatCote(*value) : COTE;
}

double TBulletinEleveMatiere::MaxPeriode() const
{
    const int kind = Periode ? Periode->TypePeriode : 0;
    // Periods of kind 6 have a maximum of 50 whatever the subject.
    if (kind == 6)
        return 50;
    return MaximumForKind(MatiereClasse(), kind);
}

double TBulletinEleveMatiere::MaxCote() const
{
    if (IsKind5Or7(typeTotal()))
        return MaxPeriode();
    return Periode ? Periode->CoteTotal() : 0;
}

bool TBulletinEleveMatiere::IsEchec() const
{
    // A stored text that is no number (typed outside grade entry) is skipped
    // like the totals skip it, instead of stopping a page or a print.
    // Below half the maximum: the number typed is taken at its lower bound
    // past the digits a decimal keeps.
    const std::optional<TDecimal> stored = TypedValue(COTE, TRounding::Down);
    if (!stored)
        return false;
    // Example: with a maximum of 20, a grade of 9.9 fails and 10 passes. Other kinds compare
    // against the period's SeuilEchec.
    if (IsKind5Or7(typeTotal()))
        return *stored < Exact(MaxPeriode()).Half();
    return Periode && *stored < Periode->SeuilEchec();
}

bool TBulletinEleveMatiere::HasSeuil() const
{
    const TMatiereClasse* matiere = MatiereClasse();
    return matiere && matiere->SEUIL > 0;
}

QString TBulletinEleveMatiere::SeuilHint(const QString& currentCote) const
{
    const TMatiereClasse* matiere = MatiereClasse();
    const int seuil = matiere ? matiere->SEUIL : 0;
    // The row's current grade is added back because the annual total already holds it. Example:
    // SEUIL 100, current "15" and an annual total of 72.5, truncated to 72, give 100 + 15 − 72 =
    // 43. Text that ParseInteger cannot read counts as 0.
    const int left = seuil + ParseInteger(currentCote).value_or(0) - TotalAnnuel().Truncated();
    return CoteHintPrefix() + QString::number(left);
}

TBulletinEleveMatiere::TGrades TBulletinEleveMatiere::gradesOverYear() const
{
    const TBulletinEleve* bulletin = Periode ? Periode->Bulletin : nullptr;
    TGrades grades;
    if (!bulletin || !bulletin->Periodes)
        return grades;
    const int count = bulletin->Periodes->Total();
    grades.reserve(std::size_t(count));
    // There is one entry per period, in card order, empty where the subject has no numeric grade.
    // AnnualTotal hands this one vector to both totals.
    for (int p = 0; p < count; ++p)
        grades.push_back(ValueOf(rowAt(p)));
    return grades;
}

TDecimal TBulletinEleveMatiere::totalAnnuel(const TGrades& grades) const
{
    const TBulletinEleve* bulletin = Periode ? Periode->Bulletin : nullptr;
    if (!bulletin || !bulletin->Periodes)
        return TDecimal();
    const int count = bulletin->Periodes->Total();
    // A period the card does not have counts no grade.
    const auto grade = [&grades](int position) {
        return position >= 0 && std::size_t(position) < grades.size() ? grades[std::size_t(position)]
                                                                      : std::nullopt;
    };
    TDecimal total;
    for (int p = 0; p < count; ++p) {
        // Periods of kind 6 add no points to the annual total.
        if (bulletin->Periodes->GetItem(p)->TypePeriode != 6)
            total += grade(p).value_or(TDecimal());
    }
    const TModeleBulletin* modele = bulletin->Modele();
    // For TYPE_TOTAL 6, the grade at position 6 is taken out. Positions 1 and 2 then count once.
    // If the second beats the first, their mean replaces both. Example: a total of 50 with 12 and
    // 16 becomes 50 + 14 − 12 − 16 = 36. With 12 and 10, only 10 is taken out.
    if (modele && modele->TYPE_TOTAL == 6) {
        if (!total.IsZero())
            total -= grade(6).value_or(TDecimal());
        if (!total.IsZero()) {
            const std::optional<TDecimal> g1 = grade(1);
            const TDecimal g2 = grade(2).value_or(TDecimal());
            if (g1 && g2 > *g1)
                total = total + (*g1 + g2).Half() - *g1 - g2;
            else
                total -= g2;
        }
    }
    // The one model that carries a grade over from an earlier card.
    if (modele && modele->Id == 11) {
        // The first period's COTE_2 is added to the annual points.
        if (const TBulletinEleveMatiere* first = rowAt(0))
            total += TypedValue(first->COTE_2).value_or(TDecimal());
    }
    return total;
}

TDecimal TBulletinEleveMatiere::totalMax(const TGrades& grades) const
{
    const TBulletinEleve* bulletin = Periode ? Periode->Bulletin : nullptr;
    if (!bulletin || !bulletin->Periodes)
        return TDecimal();
    const int kind = typeTotal();
    const TMatiereClasse* matiere = MatiereClasse();
    const int count = bulletin->Periodes->Total();
    // A period adds its maximum only where the subject has a numeric grade, so an empty cell
    // lowers neither points nor maxima.
    const auto graded = [&grades](int position) {
        return position >= 0 && std::size_t(position) < grades.size() && grades[std::size_t(position)];
    };
    TDecimal total;
    for (int p = 0; p < count; ++p) {
        const TBulletinElevePeriode* periode = bulletin->Periodes->GetItem(p);
        if (!graded(p))
            continue;
        // Kinds 5 and 7 take the subject's maximum for the period kind. Other kinds take the
        // period's CoteTotal and skip kind 6 periods, as totalAnnuel does.
        if (IsKind5Or7(kind))
            total += Exact(MaximumForKind(matiere, periode->TypePeriode));
        else if (periode->TypePeriode != 6)
            total += Exact(periode->CoteTotal());
    }
    if (kind == 6 && !total.IsZero()) {
        // The pair of the second and third periods counts with one maximum.
        for (int position : {6, 2}) {
            if (position < count && graded(position))
                total -= Exact(bulletin->Periodes->GetItem(position)->CoteTotal());
        }
    }
    return total;
}

TDecimal TBulletinEleveMatiere::TotalAnnuel() const
{
    return totalAnnuel(gradesOverYear());
}

TDecimal TBulletinEleveMatiere::TotalMax() const
{
    return totalMax(gradesOverYear());
}

TAnnualTotal TBulletinEleveMatiere::AnnualTotal() const
{
    const TGrades grades = gradesOverYear();
    return {totalAnnuel(grades), totalMax(grades)};
}

QString TAnnualTotal::ScaledText(int base) const
{
    // An empty text when nothing is graded. Example: base 20, 36 points over 60 give 720 / 60 =
    // 12.
    if (Maximum.IsZero())
        return QString();
    return FormatCote(TDecimal::Quotient(TDecimal(base) * Points, Maximum, 3));
}

TDecimal TBulletinEleveMatiere::TotalPeriodes() const
{
    const TBulletinEleve* bulletin = Periode ? Periode->Bulletin : nullptr;
    // Only kinds 5 and 7 keep these sums, which cover periods of kind 1 alone.
    if (!bulletin || !bulletin->Periodes || !IsKind5Or7(typeTotal()))
        return TDecimal();
    TDecimal total;
    for (int p = 0; p < bulletin->Periodes->Total(); ++p) {
        if (bulletin->Periodes->GetItem(p)->TypePeriode == 1)
            total += ValueOf(rowAt(p)).value_or(TDecimal());
    }
    return total;
}

TDecimal TBulletinEleveMatiere::TotalMaxPeriodes() const
{
    const TBulletinEleve* bulletin = Periode ? Periode->Bulletin : nullptr;
    const TMatiereClasse* matiere = MatiereClasse();
    if (!bulletin || !bulletin->Periodes || !matiere || !IsKind5Or7(typeTotal()))
        return TDecimal();
    TDecimal total;
    for (int p = 0; p < bulletin->Periodes->Total(); ++p) {
        // MAX_PERIODE is counted only where the period holds a numeric grade, matching
        // TotalPeriodes.
        if (bulletin->Periodes->GetItem(p)->TypePeriode == 1 && ValueOf(rowAt(p)))
            total += TDecimal(matiere->MAX_PERIODE);
    }
    return total;
}

bool TBulletinEleveMatiere::IsEchecAnnuel() const
{
    return AnnualTotal().IsEchec();
}

QString TBulletinEleveMatiere::ScaledTotalText(int base) const
{
    return AnnualTotal().ScaledText(base);
}

QString TBulletinEleveMatiere::CoteCombineeText() const
{
    if (typeTotal() != 6)
        return QString();
    const TBulletinEleveMatiere* first = rowAt(1);
    const std::optional<TDecimal> g1 = ValueOf(first);
    const std::optional<TDecimal> g2 = ValueOf(rowAt(2));
    // Without a first grade, the not-graded code is shown only when the second is not a number
    // either and the first row holds the code.
    if (!g1) {
        if (!g2 && first && first->CoteText() == CodeNonCote)
            return CodeNonCote;
        return QString();
    }
    // The same rule as totalAnnuel: 12 and 16 show 14, while 12 and 10 show 12.
    return FormatCote(g2 && *g2 > *g1 ? (*g1 + *g2).Half() : *g1);
}

bool TBulletinEleveMatiere::IsEchecCombine() const
{
    if (typeTotal() != 6)
        return false;
    // The shown text is read back, so the failure check uses the rounded grade that the card
    // prints.
    const std::optional<TDecimal> combined = CoteValue(CoteCombineeText());
    const TBulletinEleve* bulletin = Periode ? Periode->Bulletin : nullptr;
    if (!combined || !bulletin || !bulletin->Periodes || bulletin->Periodes->Total() < 2)
        return false;
    // The combined grade is judged against the threshold of the period at position 1.
    return *combined < bulletin->Periodes->GetItem(1)->SeuilEchec();
}

// ---- the period ------------------------------------------------------------

TDecimal TBulletinElevePeriode::SeuilEchec() const
{
    // Example: a CoteTotal of 20 gives a threshold of 10.
    return Exact(CoteTotal()).Half();
}

QString TBulletinElevePeriode::CoteHint() const
{
    return CoteHintPrefix() + FormatGeneral(CoteTotal());
}

QString TBulletinElevePeriode::ComportementHint() const
{
    switch (TypeCoteComport()) {
    case 1:
        return CoteHintPrefix() + FormatGeneral(CoteCompor()) + QStringLiteral(".\n\n")
            + QStringLiteral("Pour ne pas coter cette matiere tapez le code : ") + CodeNonCote;
    case 2: {
        if (!Bulletin)
            return QString();
        const TAppreciationScale scale = Bulletin->Scale();
        QString hint;
        // The hint lists one code per line with its label, leaving out entry 0 of the scale.
        for (std::size_t i = 1; i < scale.Codes.size(); ++i)
            hint += scale.Codes[i] + QStringLiteral(" (") + scale.Libelles[i] + QStringLiteral(")\n");
        return hint;
    }
    default:
        return QString();
    }
}

int TBulletinElevePeriode::EchecCount() const
{
    int count = 0;
    for (int i = 0; Matieres && i < Matieres->Total(); ++i) {
        if (Matieres->GetItem(i)->IsEchec())
            ++count;
    }
    return count;
}

TDecimal TBulletinElevePeriode::TotalPoints() const
{
    TDecimal total;
    for (int i = 0; Matieres && i < Matieres->Total(); ++i)
        total += ValueOf(Matieres->GetItem(i)).value_or(TDecimal());
    return total;
}

QString TBulletinElevePeriode::PourcentageText() const
{
    const TModeleBulletin* modele = Bulletin ? Bulletin->Modele() : nullptr;
    const bool ownMaxima = modele && IsKind5Or7(modele->TYPE_TOTAL);
    TDecimal points;
    TDecimal maxima;
    for (int i = 0; Matieres && i < Matieres->Total(); ++i) {
        const TBulletinEleveMatiere* row = Matieres->GetItem(i);
        if (const std::optional<TDecimal> value = ValueOf(row)) {
            points += *value;
            // Only graded rows add a maximum. Example: 15/20 and 8/10 with one empty row give 23
            // points of 30.
            maxima += Exact(ownMaxima ? row->MaxCote() : CoteTotal());
        }
    }
    if (maxima.IsZero())
        return QString();
    return FormatPourcentage(Percentage(points, maxima, 3));
}

TDecimal TBulletinElevePeriode::PourcentageCategorie(int category) const
{
    TDecimal points;
    int count = 0;
    for (int i = 0; Matieres && i < Matieres->Total(); ++i) {
        const TBulletinEleveMatiere* row = Matieres->GetItem(i);
        const TMatiereClasse* matiere = row->MatiereClasse();
        if (!matiere || matiere->TYPE_MATIERE != category)
            continue;
        if (const std::optional<TDecimal> value = ValueOf(row)) {
            points += *value;
            ++count;
        }
    }
    // Each graded row of the category counts the period's CoteTotal as its maximum. Example: 14
    // and 16 with a total of 20 give 30 / 40 × 100 = 75. With no graded rows, the result is 0.
    return Percentage(points, TDecimal(count) * Exact(CoteTotal()));
}

TDecimal TBulletinElevePeriode::PourcentageMaxima() const
{
    TDecimal points;
    TDecimal maxima;
    for (int i = 0; Matieres && i < Matieres->Total(); ++i) {
        const TBulletinEleveMatiere* row = Matieres->GetItem(i);
        const std::optional<TDecimal> value = ValueOf(row);
        const TMatiereClasse* matiere = row->MatiereClasse();
        if (!value || !matiere)
            continue;
        points += *value;
        // Periods of kind 1 use MAX_PERIODE, and every other kind uses MAX_BILAN.
        maxima += TDecimal(TypePeriode == 1 ? matiere->MAX_PERIODE : matiere->MAX_BILAN);
    }
    return Percentage(points, maxima);
}

// ---- the card --------------------------------------------------------------

TAppreciationScale TBulletinEleve::Scale() const
{
    const TModeleBulletin* modele = Modele();
    // The scale depends on the model's total kind and the global ListeCotesEtendue setting.
    return AppreciationScale(modele ? modele->TYPE_TOTAL : 0, GlobalParams.ListeCotesEtendue);
}

int TBulletinEleve::LastGradedPeriodNum() const
{
    if (!Periodes || Periodes->Total() == 0)
        return 0;
    // The search runs from the last period back. It falls back to the first period's number when
    // nothing is graded, and gives 0 when the card has no periods.
    for (int p = Periodes->Total() - 1; p >= 0; --p) {
        const TBulletinElevePeriode* periode = Periodes->GetItem(p);
        for (int i = 0; periode->Matieres && i < periode->Matieres->Total(); ++i) {
            if (!periode->Matieres->GetItem(i)->CoteText().isEmpty())
                return periode->PERIODE_NUM;
        }
    }
    return Periodes->GetItem(0)->PERIODE_NUM;
}

TAnnualTotals::TAnnualTotals(const TBulletinEleve& bulletin)
{
    // The first period lists the card's subjects.
    if (!bulletin.Periodes || bulletin.Periodes->Total() == 0)
        return;
    const TBulletinEleveMatieres* rows = bulletin.Periodes->GetItem(0)->Matieres.get();
    FTotals.reserve(std::size_t(rows ? rows->Total() : 0));
    for (int i = 0; rows && i < rows->Total(); ++i) {
        const TBulletinEleveMatiere* row = rows->GetItem(i);
        const TMatiereClasse* matiere = row->MatiereClasse();
        // A row without a subject gets category −1. No category filter matches it, but the overall
        // percentage counts it.
        FTotals.push_back({row->AnnualTotal(), matiere ? matiere->TYPE_MATIERE : -1});
    }
}

int TAnnualTotals::EchecCount() const
{
    return int(std::count_if(
        FTotals.begin(), FTotals.end(), [](const TEntry& entry) { return entry.Total.IsEchec(); }));
}

TDecimal TAnnualTotals::percentage(int category, int digits) const
{
    TDecimal points;
    TDecimal maxima;
    for (const TEntry& entry : FTotals) {
        // A negative category takes every entry.
        if (category >= 0 && entry.Category != category)
            continue;
        points += entry.Total.Points;
        maxima += entry.Total.Maximum;
    }
    return Percentage(points, maxima, digits);
}

TDecimal TAnnualTotals::Pourcentage() const
{
    return percentage(-1);
}

TDecimal TAnnualTotals::PourcentageCategorie(int category) const
{
    return percentage(category);
}

QString TAnnualTotals::PourcentageText() const
{
    return percentage(-1, 3).ToGeneral(3) + u'%';
}

// Each of these card methods builds a fresh TAnnualTotals, recomputing every row's annual total on
// each call.
TDecimal TBulletinEleve::Pourcentage() const
{
    return TAnnualTotals(*this).Pourcentage();
}

TDecimal TBulletinEleve::PourcentageCategorie(int category) const
{
    return TAnnualTotals(*this).PourcentageCategorie(category);
}

QString TBulletinEleve::PourcentageText() const
{
    return TAnnualTotals(*this).PourcentageText();
}

int TBulletinEleve::EchecCount() const
{
    // Counts subjects failed over the year, unlike the period's EchecCount, which counts the
    // failed grades of one period.
    return TAnnualTotals(*this).EchecCount();
}
