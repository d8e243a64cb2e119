/*
 * Fills the address children of many pupils from one batched read. Pupils that already hold
 * addresses are skipped, the rest are sorted by id with repeated ids dropped, and each remaining
 * pupil gets a TAdresses built from his entry of the answer.
 */
#include "model/Adresses.h"
#include "model/Eleve.h"

#include <algorithm>
#include <utility>
#include <vector>

void TEleve::LoadAdresses(const QList<TEleve*>& eleves)
{
    // By id, the order the addresses come in. A second object for the same
    // pupil reads his addresses on its own first use, as before.
    std::vector<std::pair<int, TEleve*>> waiting;
    waiting.reserve(eleves.size());
    for (TEleve* eleve : eleves) {
        if (!eleve->FAdresses)
            waiting.emplace_back(eleve->Id, eleve);
    }
    if (waiting.empty())
        return;
    // stable_sort keeps list order among equal ids, so unique below keeps the earliest object of
    // each id; for ids 7, 3, 7, the first 7 is read and the second 7 keeps no FAdresses.
    std::stable_sort(waiting.begin(), waiting.end(),
        [](const std::pair<int, TEleve*>& a, const std::pair<int, TEleve*>& b) { return a.first < b.first; });
    waiting.erase(std::unique(waiting.begin(), waiting.end(),
                      [](const std::pair<int, TEleve*>& a, const std::pair<int, TEleve*>& b) {
                          return a.first == b.first;
                      }),
        waiting.end());
    QList<int> ids;
    ids.reserve(static_cast<qsizetype>(waiting.size()));
    for (const auto& [id, eleve] : waiting)
        ids.append(id);
    QList<QList<TAdresse*>> read = TAdresses::ReadOf(waiting.front().second->dataModule(), ids);
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        TEleve* eleve = waiting[i].second;
        // read[i] is taken as the addresses of ids[i], so waiting and ids must stay in the same
        // order.
        eleve->FAdresses = std::make_unique<TAdresses>(eleve->dataModule(), eleve->Id, read[qsizetype(i)]);
    }
}
