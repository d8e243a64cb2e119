/*
 * Lays out one template once per record of a group. Each record is copied into a one-root memory
 * source and prepared as a batch, and its pages are appended to one document. The progress
 * callback is told after each record.
 */
#include "documents/RapportLot.h"

#include "core/TextCase.h"
#include "report/AppendPages.h"

TRapportLot::TRapportLot(const QString& name, int modelId, const QByteArray& layout, const QImage& logo)
    : m_name(name)
    , m_modelId(modelId)
    , m_logo(logo)
{
    if (!layout.trimmed().isEmpty())
        m_engine.LoadTemplate(layout);
    m_engine.SetTemplateName(name);
    // Captures this; copying is deleted, so the pointer stays this lot's own.
    m_engine.SetPictureProvider([this](const QString& picture, const report::ValueOf&) {
        return SameTextAZ(picture, QStringLiteral("MyLogo")) ? m_logo : QImage();
    });
}

report::Document TRapportLot::Prepare(const TBatchProgress& progress, int done, int total)
{
    report::Document document;
    if (!HasTemplate())
        return document;
    // One record at a time: the same pages as the whole group at once (each
    // record is a document of its own), with progress between records.
    for (const TNameValues& record : Records) {
        report::MemoryDataSource source;
        report::DataNode& node = source.roots.emplace_back();
        QString ignored;
        for (qsizetype i = 0; i < record.Count(); ++i) {
            const QString name = record.NameAt(i);
            // A name the node already answers for, looked up upper-cased, is not set again, so
            // when two names differ only in case the first one's value stays.
            if (!node.Get(UpperAZ(name), ignored))
                node.Set(name, record.ValueAt(i));
        }
        m_engine.SetDataSource(&source);
        report::AppendPages(document, m_engine.PrepareBatch());
        m_engine.SetDataSource(nullptr);
        if (progress)
            progress(++done, total, m_name);
    }
    return document;
}
