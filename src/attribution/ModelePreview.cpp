/*
 * Builds a preview of a report-card template by running the report engine over one master record
 * that has no detail rows and whose every field is empty. It also reads a template file and keeps
 * its bytes only if the engine's parser accepts them. The parser's error text is returned as the
 * refusal.
 */
#include "attribution/ModelePreview.h"

#include "report/ReportEngine.h"
#include "report/TemplateParser.h"

#include <QFile>

namespace {
// One master record that answers every name with an empty text.
class TEmptyRecord final : public report::DataSource {
public:
    // The top-level cursor gets exactly one record and any nested cursor gets none, so detail
    // sections print no rows.
    int RecordCount(const report::DataCursor& parent) const override { return parent.depth == 0 ? 1 : 0; }
    bool Lookup(const report::DataCursor&, const QString&, QString& value) const override
    {
        value.clear();
        return true;
    }
};
}  // namespace

report::Document PrepareModelePreview(const QByteArray& layout, const QString& title)
{
    report::ReportEngine engine;
    engine.LoadTemplate(layout);
    // The engine gets only the record's address, and the record stays alive until Prepare returns.
    const TEmptyRecord record;
    engine.SetDataSource(&record);
    engine.SetTitle(title);
    return engine.Prepare();
}

QByteArray ReadModeleTemplateFile(const QString& path, QString& refusal)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        refusal = QStringLiteral("Le fichier « %1 » ne peut pas être lu.").arg(path);
        return {};
    }
    // One byte beyond the engine's limit is enough for its refusal.
    const QByteArray bytes = file.read(report::MaxTemplateSize + 1);
    try {
        // The parsed result is dropped: only a thrown error matters here, and its message becomes
        // the refusal.
        report::ParseTemplate(bytes);
    } catch (const report::ETemplateError& error) {
        refusal = error.message();
        return {};
    }
    return bytes;
}
