/*
 * Maps a message number to its constant's name through a table indexed by the number's offset from
 * the first message.
 */
#include "core/Messages.h"

#include <QStringView>

#include <array>

namespace {
// The size follows the message range, so the names must stay in numeric order, one per constant; a
// new message needs its name at the matching place.
constexpr std::array<QStringView, WM_ORVO_LAST - WM_ORVO_FIRST + 1> Names
    = {u"WM_ORVO_SAVE", u"WM_ORVO_DELETE", u"WM_ORVO_EDIT", u"WM_ORVO_NEW", u"WM_ORVO_REBUILD_TREE",
        u"WM_ORVO_ELEVE_CHANGED", u"WM_ORVO_CLASSE_CHANGED", u"WM_ORVO_KEY", u"WM_ORVO_PRINT",
        u"WM_ORVO_PRINT_REQUEST", u"WM_ORVO_PRINT_REPLY", u"WM_ORVO_ELEVE_REFRESH", u"WM_ORVO_ANNEE_CHANGED",
        u"WM_ORVO_ELEVE_REMOVED", u"WM_ORVO_RAPPORT_RESET", u"WM_ORVO_SELECT_ELEVE",
        u"WM_ORVO_BANDEAU_TOGGLED", u"WM_ORVO_BANDEAU_REFRESH"};
}  // namespace

QString MessageName(int message)
{
    if (!IsOrvoMessage(message))
        return {};
    // Example: WM_USER + 5003 gives index 3, "WM_ORVO_NEW"; the range check above keeps the index
    // inside the table.
    return Names[static_cast<std::size_t>(message - WM_ORVO_FIRST)].toString();
}
