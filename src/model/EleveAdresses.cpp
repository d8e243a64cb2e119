#include "model/Adresses.h"
#include "model/Eleve.h"

#include <QHash>

void TEleve::LoadAdresses(const QList<TEleve*>& eleves)
{
    // A second object for the same pupil reads his addresses on its own
    // first use, as before.
    QHash<int, TEleve*> waiting;
    QList<int> ids;
    for (TEleve* eleve : eleves) {
        if (!eleve->FAdresses && !waiting.contains(eleve->Id)) {
            waiting.insert(eleve->Id, eleve);
            ids.append(eleve->Id);
        }
    }
    if (ids.isEmpty())
        return;
    QHash<int, QList<TAdresse*>> read = TAdresses::ReadOf(waiting.value(ids.first())->dataModule(), ids);
    for (int id : std::as_const(ids)) {
        TEleve* eleve = waiting.value(id);
        eleve->FAdresses = std::make_unique<TAdresses>(eleve->dataModule(), id, read.take(id));
    }
}
