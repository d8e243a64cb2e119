#pragma once

#include "core/DateTime.h"
#include "core/Messages.h"

#include <QList>
#include <QStringList>

#include <cstdint>

class TClasse;
class TEleve;
class TOrvoForm;

// The two records that a printing page and the print wizard exchange. The
// page broadcasts a request; the wizard answers each "&Imprimer" with a reply
// sent to the requesting form alone.

struct TPrintRequest {
    std::uint32_t Msg = WM_ORVO_PRINT_REQUEST;
    // Greater than 0: the user chooses pupils or classes.
    std::int32_t AskWho = 0;
    // The titles of the printable documents, in the order in which the page
    // reads the chosen index. The list stays the page's own and must outlive
    // the wizard's showing.
    const QStringList* Reports = nullptr;
    // 1: the user chooses dates; any other value: not.
    std::uint8_t AskDates = 0;
    // The form that receives the reply.
    TOrvoForm* Requester = nullptr;
};

struct TPrintReply {
    std::uint32_t Msg = WM_ORVO_PRINT_REPLY;
    // The 0-based index of the chosen title in the request's Reports.
    std::int32_t ReportIndex = 0;
    // The chosen pupils, or the chosen classes (the other list empty). Both
    // belong to the wizard: the requester reads them while it handles the
    // reply and neither keeps nor frees them.
    const QList<TEleve*>* Eleves = nullptr;
    const QList<TClasse*>* Classes = nullptr;
    // The chosen range of days, without time of day.
    TDateTime DateFrom = 0;
    TDateTime DateTo = 0;
};
