#include "documents/LetterLog.h"

#include "core/Clock.h"
#include "model/Documents.h"
#include "model/Eleve.h"

namespace {
// The kind of entry of a letter printed by the mail merge.
constexpr int KindLettre = 1;
}  // namespace

void LogPrintedLetter(const TDocument& document, bool printed, const QList<TEleve*>& eleves)
{
    if (!document.Memorise || !printed)
        return;
    const TDateTime now = CurrentClock().Now();
    for (TEleve* eleve : eleves)
        eleve->LogDocument(document.Nom, KindLettre, 0, now);
}
