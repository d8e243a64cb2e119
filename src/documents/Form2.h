#pragma once

#include "documents/RapportLot.h"

#include <memory>
#include <vector>

class QWidget;

// One batch run: documents of one or more kinds printed together. Each
// record joins the group of its template; groups are kept in the order in
// which they first appeared and print one after the other in one preview.
//
//   TForm2 batch(this);
//   batch.InitBatch();
//   for (...) {
//       TNameValues& record = batch.AddRecord(label, logo, layout, modelId);
//       record.Add("NOMELEVE", ...);
//   }
//   if (batch.Rapports().empty()) ... nothing to print
//   batch.ShowBatch();
class TForm2 {
public:
    explicit TForm2(QWidget* owner = nullptr)
        : m_owner(owner)
    {
    }

    // Starts a run with no group.
    void InitBatch() { m_rapports.clear(); }
    // A new empty record in the group of the template, created on first
    // use with that logo and layout (later calls keep the first ones).
    // Templates are told apart by their name, case counting, and by the
    // model they come from when the caller gives one (a model id above 0):
    // two models that share a name stay two groups.
    TNameValues& AddRecord(
        const QString& templateName, const QImage& logo, const QByteArray& layout, int modelId = 0);
    void FreeBatch() { m_rapports.clear(); }

    const std::vector<std::unique_ptr<TRapportLot>>& Rapports() const { return m_rapports; }
    // The author of a PDF saved from the preview; none when empty.
    QString Author;
    int RecordCount() const;

    // Every group's pages, group after group.
    report::Document Prepare(const TBatchProgress& progress = {});
    // Prepares the pages under a progress window and shows them; answers
    // whether the user printed them.
    bool ShowBatch();

private:
    QWidget* m_owner = nullptr;
    std::vector<std::unique_ptr<TRapportLot>> m_rapports;
};
