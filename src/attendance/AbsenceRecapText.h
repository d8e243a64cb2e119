#pragma once

#include <QString>
#include <QStringList>

class QFontMetrics;
class TEleve;
class TJustificatifAbsence;

// The counts of a pupil's school year that the register page sums up.
struct TRecapCounts {
    int DemiJoursNonJustifies = 0;
    int DemiJoursAbsents = 0;
    int RetardsNonJustifies = 0;
    int Retards = 0;
    int DemiJoursExcuses = 0;  // by a valid counted excuse
    int MaxDemiJoursExcuses = 0;
};

// The counts of the pupil over his school's year.
TRecapCounts RecapCountsOf(TEleve& eleve);

// The three lines of the recapitulation list, as one item, for a list that
// writes in that font: labels, counts and totals in three columns, each
// column starting past the widest text of the one before.
QString RecapitulatifText(const TRecapCounts& counts, const QFontMetrics& metrics);

// The four items of the detail panel for the justification of a period.
QStringList JustificatifPanelItems(const TJustificatifAbsence& justificatif);
