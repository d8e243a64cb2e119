#pragma once

#include "core/DateTime.h"

#include <QString>
#include <QStringList>

class TAbsences;
class TJourAbsence;

// How a period of a day is listed in the detail of a pupil's absences; each
// period falls in the first class it fits.
enum class TDetailClass {
    None,          // nothing recorded
    Couverte,      // absent, with a valid justification
    Refusee,       // absent, with an invalid justification
    NonJustifiee,  // absent, without a justification
    Information,   // clear, with a justification
    RetardRefuse,  // late, with an invalid justification
    RetardNonJustifie,
    RetardCouvert,  // late, with a valid justification
};

TDetailClass DetailClassOf(const TJourAbsence& jour, int heure);

// "1re", "2e", "3e"...
QString PeriodLabel(int heure);

// The description of one day's periods 1 to `heures`: whole day, halves or
// period labels, each in the style of its class. `endsWithPeriod` tells
// whether the last thing written was a period label.
QString DayDetailText(const TJourAbsence& jour, int heures, bool& endsWithPeriod);

// The detail view of a register: one item per day of [first, last] (both
// included) holding something, in date order, each month headed by its
// name; a single message item when there is none. Widens the register to
// the range first.
QStringList DetailAbsencesItems(TAbsences& absences, TDateTime first, TDateTime last);

// The justification list of one day: an item per period holding something,
// then an item per justification of the day.
QStringList JourJustificatifsItems(const TJourAbsence& jour, int heures);
