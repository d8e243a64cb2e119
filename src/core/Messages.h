#pragma once

#include <QString>

// The numbered messages through which the windows of the program talk to
// each other. They are delivered synchronously, by direct calls, to the
// forms that declare them (widgets/OrvoForm.h).

inline constexpr int WM_USER = 0x0400;

// 6024: save the page's pending edit.
inline constexpr int WM_ORVO_SAVE = WM_USER + 5000;
// Delete the selected entry.
inline constexpr int WM_ORVO_DELETE = WM_USER + 5001;
// Open the selected entry for editing.
inline constexpr int WM_ORVO_EDIT = WM_USER + 5002;
// Start a new entry.
inline constexpr int WM_ORVO_NEW = WM_USER + 5003;
// Rebuild the class and pupil tree.
inline constexpr int WM_ORVO_REBUILD_TREE = WM_USER + 5004;
// CurrentEleve changed: load it.
inline constexpr int WM_ORVO_ELEVE_CHANGED = WM_USER + 5005;
// CurrentClasse changed: load it.
inline constexpr int WM_ORVO_CLASSE_CHANGED = WM_USER + 5006;
// A key of the main window; the key code as value.
inline constexpr int WM_ORVO_KEY = WM_USER + 5007;
// Print what the page shows.
inline constexpr int WM_ORVO_PRINT = WM_USER + 5008;
// A TPrintRequest for the print wizard.
inline constexpr int WM_ORVO_PRINT_REQUEST = WM_USER + 5009;
// A TPrintReply, to the requesting form only.
inline constexpr int WM_ORVO_PRINT_REPLY = WM_USER + 5010;
// Refresh the current pupil.
inline constexpr int WM_ORVO_ELEVE_REFRESH = WM_USER + 5011;
// AnneeAffichee changed.
inline constexpr int WM_ORVO_ANNEE_CHANGED = WM_USER + 5012;
// The current pupil left the displayed year.
inline constexpr int WM_ORVO_ELEVE_REMOVED = WM_USER + 5013;
// Reset the user-report page.
inline constexpr int WM_ORVO_RAPPORT_RESET = WM_USER + 5014;
// Rebuild the tree and select the current pupil.
inline constexpr int WM_ORVO_SELECT_ELEVE = WM_USER + 5015;
// The banner option changed.
inline constexpr int WM_ORVO_BANDEAU_TOGGLED = WM_USER + 5016;
// 6041: refresh the pupil banner.
inline constexpr int WM_ORVO_BANDEAU_REFRESH = WM_USER + 5017;

inline constexpr int WM_ORVO_FIRST = WM_ORVO_SAVE;
inline constexpr int WM_ORVO_LAST = WM_ORVO_BANDEAU_REFRESH;

inline constexpr bool IsOrvoMessage(int message)
{
    return message >= WM_ORVO_FIRST && message <= WM_ORVO_LAST;
}

// The constant's name of a message number ("WM_ORVO_SAVE"), for diagnostics;
// an empty text for a number that is not one of ours.
QString MessageName(int message);
