#include "attendance/AbsenceRecapText.h"

#include "attendance/AbsenceMarkup.h"
#include "model/AbsenceCounting.h"
#include "model/Absences.h"
#include "model/Eleve.h"

using namespace AbsenceMarkup;

TRecapCounts RecapCountsOf(TEleve& eleve)
{
    TRecapCounts counts;
    counts.DemiJoursNonJustifies = eleve.CountAbsencesNonJustifiees();
    counts.DemiJoursAbsents = eleve.CountAbsences();
    counts.RetardsNonJustifies = eleve.CountRetardsNonJustifies();
    counts.Retards = eleve.CountRetards();
    counts.DemiJoursExcuses = eleve.CountAbsencesJustifieesValides();
    counts.MaxDemiJoursExcuses = GetMaxDemiJoursExcuses();
    return counts;
}

QString RecapitulatifText(const TRecapCounts& counts)
{
    const QString line
        = QStringLiteral("%1:") + Ind(90) + QStringLiteral("%2") + Ind(110) + QStringLiteral("(%3)<BR>");
    return line.arg(QStringLiteral("½ jour injustifié"))
               .arg(counts.DemiJoursNonJustifies)
               .arg(counts.DemiJoursAbsents)
        + line.arg(QStringLiteral("retard injustifié")).arg(counts.RetardsNonJustifies).arg(counts.Retards)
        + QStringLiteral("½ jours excusés") + Ind(90)
        + QStringLiteral("%1/%2").arg(counts.DemiJoursExcuses).arg(counts.MaxDemiJoursExcuses);
}

QStringList JustificatifPanelItems(const TJustificatifAbsence& justificatif)
{
    return {
        QStringLiteral("Justificatif n°")
            + Bold(BackColor(Ind(65) + QString::number(justificatif.JUSTIF_NUM), Yellow))
            + QStringLiteral("<BR>"),
        QStringLiteral("Attribué par :") + Ind(65) + Esc(justificatif.USER_CODE) + QStringLiteral("<BR><BR>"),
        FontColor(Underline(QStringLiteral("Remarques")), Green) + QStringLiteral(":"),
        Esc(justificatif.REMARQUES),
    };
}
