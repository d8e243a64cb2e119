/*
 * Collects batch records into per-template groups and turns them into one report document. Prepare
 * walks the groups in order, appending each group's pages. It advances a shared record counter so
 * that progress runs across the whole batch.
 */
#include "documents/Form2.h"

#include "documents/ReportPreviewSeam.h"
#include "report/AppendPages.h"
#include "widgets/FrmState.h"

TNameValues& TForm2::AddRecord(
    const QString& templateName, const QImage& logo, const QByteArray& layout, int modelId)
{
    TRapportLot* group = nullptr;
    // A linear search keyed on the pair (name, modelId); with the default id 0, only the name
    // counts.
    for (const auto& lot : m_rapports) {
        if (lot->Name() == templateName && lot->ModelId() == modelId)
            group = lot.get();
    }
    if (!group)
        group = m_rapports.emplace_back(std::make_unique<TRapportLot>(templateName, modelId, layout, logo))
                    .get();
    return group->AddRecord();
}

int TForm2::RecordCount() const
{
    int count = 0;
    for (const auto& lot : m_rapports)
        count += int(lot->RecordCount());
    return count;
}

report::Document TForm2::Prepare(const TBatchProgress& progress)
{
    report::Document document;
    document.author = Author;
    const int total = RecordCount();
    int done = 0;
    for (const auto& lot : m_rapports) {
        // Each group reports progress from done towards total: with groups of 3 and 5 records, the
        // second starts at 3 of 8.
        report::AppendPages(document, lot->Prepare(progress, done, total));
        done += int(lot->RecordCount());
    }
    return document;
}

bool TForm2::ShowBatch()
{
    report::Document document;
    {
        TFrmState state(m_owner);
        state.SetCaption(
            QStringLiteral("Préparation du document"), QStringLiteral("Préparation des pages en cours..."));
        state.show();
        document = Prepare([&state](int position, int maximum, const QString& text) {
            state.SetProgress(position, maximum, text);
        });
    }
    return ShowReportPreview(document, m_owner);
}
