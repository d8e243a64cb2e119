/*
 * Routes every report preview either to a function installed in its place or to the modal preview
 * window. The installed function lives in one function-local static that both entry points share.
 */
#include "documents/ReportPreviewSeam.h"

#include "widgets/ReportPreview.h"

#include <utility>

namespace {
TShowReportFunc& Installed()
{
    static TShowReportFunc show;
    return show;
}
}  // namespace

bool ShowReportPreview(const report::Document& document, QWidget* owner)
{
    // An empty std::function tests false, so the modal window is used until a function is
    // installed.
    if (const TShowReportFunc& show = Installed())
        return show(document, owner);
    TReportPreview preview(document, owner);
    preview.exec();
    return preview.Printed();
}

TShowReportFunc SetShowReportFunc(TShowReportFunc show)
{
    // The old function is handed back so a caller can put it back later.
    return std::exchange(Installed(), std::move(show));
}
