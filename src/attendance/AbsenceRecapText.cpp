/*
 * Formats the register page's recapitulation item and the justification panel in the absence
 * lists' markup. RecapCountsOf gathers a pupil's counts from TEleve, plus the global excuse limit.
 * RecapitulatifText lays those counts out in three columns whose positions depend on the given
 * font metrics. JustificatifPanelItems turns one justification into four list items, escaping the
 * user code and remarks taken from data.
 */
#include "attendance/AbsenceRecapText.h"

#include "attendance/AbsenceMarkup.h"
#include "model/AbsenceCounting.h"
#include "model/Absences.h"
#include "model/Eleve.h"

#include <QFontMetrics>

#include <algorithm>
#include <initializer_list>

using namespace AbsenceMarkup;

namespace {
// Where the counts and the totals start at the least, from the item's left.
constexpr int ValueColumn = 90;
constexpr int TotalColumn = 110;
}  // namespace

TRecapCounts RecapCountsOf(TEleve& eleve)
{
    TRecapCounts counts;
    counts.DemiJoursNonJustifies = eleve.CountAbsencesNonJustifiees();
    counts.DemiJoursAbsents = eleve.CountAbsences();
    counts.RetardsNonJustifies = eleve.CountRetardsNonJustifies();
    counts.Retards = eleve.CountRetards();
    counts.DemiJoursExcuses = eleve.CountAbsencesJustifieesValides();
    // The limit comes from a global setting, the same for every pupil.
    counts.MaxDemiJoursExcuses = GetMaxDemiJoursExcuses();
    return counts;
}

QString RecapitulatifText(const TRecapCounts& counts, const QFontMetrics& metrics)
{
    const QString injustifie = QStringLiteral("½ jour injustifié:");
    const QString retard = QStringLiteral("retard injustifié:");
    const QString excuses = QStringLiteral("½ jours excusés");
    const QString absents = QString::number(counts.DemiJoursNonJustifies);
    const QString retards = QString::number(counts.RetardsNonJustifies);
    const QString excusesValue
        = QStringLiteral("%1/%2").arg(counts.DemiJoursExcuses).arg(counts.MaxDemiJoursExcuses);
    // The columns start at 90 and 110 pixels, further right when a label or
    // a value would reach them: a text never runs into the next one.
    const int gap = metrics.horizontalAdvance(QStringLiteral("  "));
    const auto widest = [&metrics](std::initializer_list<QString> texts) {
        int width = 0;
        for (const QString& text : texts)
            width = std::max(width, metrics.horizontalAdvance(text));
        return width;
    };
    // For example, with a widest label of 100 px and a gap of 8, valueX is 108; labels of 80 px
    // give 88, so the 90 minimum holds.
    const int valueX = std::max(ValueColumn, widest({injustifie, retard, excuses}) + gap);
    // For example, with valueX 108, a widest count of 20 px and a gap of 8, totalX is 136, past
    // the minimum of 110.
    const int totalX = std::max(TotalColumn, valueX + widest({absents, retards}) + gap);
    const auto line = [valueX, totalX](const QString& label, const QString& value, int total) {
        return label + Ind(valueX) + value + Ind(totalX) + QStringLiteral("(%1)<BR>").arg(total);
    };
    // The third line has neither a total in parentheses nor a trailing <BR>.
    return line(injustifie, absents, counts.DemiJoursAbsents) + line(retard, retards, counts.Retards)
        + excuses + Ind(valueX) + excusesValue;
}

QStringList JustificatifPanelItems(const TJustificatifAbsence& justificatif)
{
    // The justification number sits at x 65 in bold on a yellow background; the user code lines up
    // at the same x.
    return {
        QStringLiteral("Justificatif n°")
            + Bold(BackColor(Ind(65) + QString::number(justificatif.JUSTIF_NUM), Yellow))
            + QStringLiteral("<BR>"),
        QStringLiteral("Attribué par :") + Ind(65) + Esc(justificatif.USER_CODE) + QStringLiteral("<BR><BR>"),
        FontColor(Underline(QStringLiteral("Remarques")), Green) + QStringLiteral(":"),
        Esc(justificatif.REMARQUES),
    };
}
