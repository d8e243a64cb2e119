#pragma once

#include <QList>
#include <QStringList>

#include <functional>

class TAttributionGrilles;
class TGrilleClasse;

// Writes the subject catalogue, the teachers and every list of the grids
// (with their split teachers and pupils) in one transaction: all or
// nothing. A subject or teacher named like one stored elsewhere since the
// wizard read the catalogues, or a grid subject at top level that another
// workstation has just given the same grid, refuses the whole save with the
// message of the duplicate. Raises EOrvoError with the message for the
// user; the database is then as it was.
void SaveAttribution(TAttributionGrilles& grilles);

// How far the completion of the cards went: grids, then pupils of the grid.
struct TAttributionProgress {
    std::function<void(int done, int total)> Grilles;
    std::function<void(int done, int total)> Eleves;
};

// Gives every stored card of the pupils of each grid a row for each
// top-level grid subject it lacks (the grid's saved list of the wizard),
// reading the cards of a grid at once; each card is completed in one
// transaction, all or nothing. A pupil without a card is passed
// over; answers the names of the pupils whose card could not be read or
// completed.
QStringList CompleterBulletins(
    TAttributionGrilles& grilles, const QList<TGrilleClasse*>& changed, const TAttributionProgress& progress);
