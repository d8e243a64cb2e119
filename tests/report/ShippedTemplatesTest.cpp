#include "report/ReportTemplate.h"
#include "report/TemplateParser.h"
#include "report/TextMeasure.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace ShippedTemplatesTestFile {

using report::Band;
using report::ReportObject;
using report::TextMeasure;
using report::TextRun;

namespace {

// The captions of a band and of its column bands, each checked against the
// room its box gives it.
void CheckFixedTexts(const QString& path, const Band& band, TextMeasure& measure, int& checked)
{
    for (const ReportObject& o : band.objects) {
        if (o.kind != ReportObject::Kind::Text || o.stretch || o.width.expr || o.height.expr)
            continue;
        QList<TextRun> runs;
        bool fixed = true;
        for (const report::TextSegment& s : o.segments) {
            fixed = fixed && !s.field;
            if (!runs.isEmpty() && runs.last().bold == s.bold)
                runs.last().text += s.literal;
            else
                runs.append({s.literal, s.bold});
        }
        QString whole;
        for (const TextRun& run : runs)
            whole += run.text;
        if (!fixed || whole.trimmed().isEmpty())
            continue;
        const bool rotated = o.style.rotation != 0;
        const double along = (rotated ? o.height.value : o.width.value) - 2 * o.paddingMm;
        const double across = (rotated ? o.width.value : o.height.value) - 2 * o.paddingMm;
        QString kept;
        for (const TextRun& run : measure.Fit(runs, o.style, along, across).runs)
            kept += run.text;
        EXPECT_EQ(kept.toStdString(), whole.toStdString()) << path.toStdString() << ", line " << o.sourceLine;
        ++checked;
    }
    for (const Band& column : band.columnBands)
        CheckFixedTexts(path, column, measure, checked);
}

// Every caption of the templates the program ships (a text without a field)
// prints whole in its box: a heading cut by its box is the template's fault,
// whatever the data.
TEST(ShippedTemplates, PrintTheirCaptionsWhole)
{
    TextMeasure measure;
    int templates = 0;
    int checked = 0;
    QDirIterator files(QStringLiteral(":/reports"), {QStringLiteral("*.xml")}, QDir::Files);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const report::ReportTemplate parsed = report::ParseTemplate(file.readAll());
        ++templates;
        for (const report::TemplatePage& page : parsed.pages)
            for (const Band& band : page.bands)
                CheckFixedTexts(path, band, measure, checked);
    }
    EXPECT_GE(templates, 38);
    EXPECT_GE(checked, 500);
}

}  // namespace

}  // namespace ShippedTemplatesTestFile
