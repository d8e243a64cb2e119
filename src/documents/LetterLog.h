#pragma once

#include <QList>

class TDocument;
class TEleve;

// The step of a printing page once the preview of a merged letter has
// closed: when the template is to be recorded (Memorise) and the letters
// were printed, each pupil of the list, in order, gets a log entry of the
// letter: its name, kind 1, no model, now. A letter the user did not print
// is logged for nobody. The log keeps one entry per name and day, so a
// letter printed twice the same day, here or elsewhere, is logged once.
void LogPrintedLetter(const TDocument& document, bool printed, const QList<TEleve*>& eleves);
