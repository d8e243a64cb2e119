#pragma once

#include "core/Messages.h"
#include "core/PrintProtocol.h"
#include "widgets/OrvoForm.h"

#include <QList>
#include <QStringList>

// Keeps the print requests that reach it, as the print wizard would.
class RequestListener : public TOrvoForm {
public:
    RequestListener() { DeclareMessages({WM_ORVO_PRINT_REQUEST}); }

    QList<TPrintRequest> requests;
    QList<QStringList> titles;  // copied while the request is alive

protected:
    void WMPrintRequest(const TPrintRequest& request) override
    {
        requests.append(request);
        titles.append(request.Reports ? *request.Reports : QStringList());
    }
};
