#pragma once

// Helpers of the report engine tests: a preview that records what it was
// shown instead of opening a window, and the texts a document prints.

#include "documents/ReportPreviewSeam.h"
#include "report/PageModel.h"

#include <QList>
#include <QStringList>

// Installs itself as the preview for its lifetime; answers `printed`.
class RecordingPreview {
public:
    explicit RecordingPreview(bool printed = false)
        : m_previous(SetShowReportFunc([this](const report::Document& document, QWidget* owner) {
            shown.append(document);
            owners.append(owner);
            return this->printed;
        }))
        , printed(printed)
    {
    }
    ~RecordingPreview() { SetShowReportFunc(std::move(m_previous)); }
    RecordingPreview(const RecordingPreview&) = delete;
    RecordingPreview& operator=(const RecordingPreview&) = delete;

private:
    TShowReportFunc m_previous;

public:
    bool printed;
    QList<report::Document> shown;
    QList<QWidget*> owners;
};

// Every text the document prints, page after page, in drawing order.
inline QStringList Texts(const report::Document& document)
{
    QStringList texts;
    for (const report::Page& page : document.pages) {
        for (const report::Primitive& item : page.items) {
            if (item.kind == report::Primitive::Kind::Text)
                texts.append(item.plainText());
        }
    }
    return texts;
}

inline QList<QSize> ImageSizes(const report::Document& document)
{
    QList<QSize> sizes;
    for (const report::Page& page : document.pages) {
        for (const report::Primitive& item : page.items) {
            if (item.kind == report::Primitive::Kind::Image)
                sizes.append(item.image.size());
        }
    }
    return sizes;
}
