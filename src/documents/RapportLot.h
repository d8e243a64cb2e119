#pragma once

#include "documents/NameValues.h"
#include "report/PageModel.h"
#include "report/ReportEngine.h"

#include <QByteArray>
#include <QImage>

#include <functional>
#include <list>

// Called after each record a batch has laid out: records done, records in
// all, the group's name.
using TBatchProgress = std::function<void(int position, int maximum, const QString& text)>;

// The records of a batch that share one template: the whole template prints
// once per record, each record's pages numbered on their own. A record's
// names are found without regard to case; a name it lacks prints empty.
class TRapportLot {
public:
    // An empty layout gives a group without a template, which prints no
    // page. A layout that does not parse throws ETemplateError.
    TRapportLot(const QString& name, int modelId, const QByteArray& layout, const QImage& logo);

    TRapportLot(const TRapportLot&) = delete;
    TRapportLot& operator=(const TRapportLot&) = delete;

    const QString& Name() const { return m_name; }
    int ModelId() const { return m_modelId; }
    const QImage& Logo() const { return m_logo; }
    bool HasTemplate() const { return m_engine.HasTemplate(); }

    // A new empty record that the caller fills; it keeps its address.
    TNameValues& AddRecord() { return Records.emplace_back(); }
    qsizetype RecordCount() const { return qsizetype(Records.size()); }

    // The pages of every record, in record order. `done` counts the records
    // of the whole run laid out before this group; `total` those of the run.
    report::Document Prepare(const TBatchProgress& progress = {}, int done = 0, int total = 0);

    std::list<TNameValues> Records;

private:
    QString m_name;
    int m_modelId = 0;
    QImage m_logo;
    report::ReportEngine m_engine;
};
