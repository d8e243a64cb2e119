/*
 * Turns a golden-case folder into the text of its page model. data.json becomes records in a
 * MemoryDataSource, and a ReportEngine then gets the template, variables, language, a fixed clock
 * and a picture provider. The engine then prepares the document in tree or batch mode, and
 * DumpDocument writes it out as text. An EOrvoError, whether from loading the template or from
 * preparing, is returned as "error: <message>\n", so an expected file can also record a refusal.
 */
#include "GoldenCase.h"

#include "core/Clock.h"
#include "core/DateTime.h"
#include "core/Exceptions.h"
#include "report/ReportEngine.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A missing or unreadable file gives empty bytes. For data.json, QJsonDocument::fromJson then
// yields a null document whose object() is empty, so the case runs with no records and default
// settings.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Builds one record and, recursively, its children in order. Entries of "values" are set by name,
// and entries of "cells" as COL0, COL1 and so on; any value that is not a string becomes empty
// through toString. Cells are set after values, so a COLn key in "values" is overwritten by the
// cell of the same index.
report::DataNode ReadNode(const QJsonObject& object)
{
    report::DataNode node;
    const QJsonValue values = object.value(QStringLiteral("values"));
    if (values.isObject()) {
        const QJsonObject map = values.toObject();
        for (auto it = map.begin(); it != map.end(); ++it)
            node.Set(it.key(), it.value().toString());
    }
    const QJsonArray cells = object.value(QStringLiteral("cells")).toArray();
    for (qsizetype i = 0; i < cells.size(); ++i)
        node.Set(QStringLiteral("COL%1").arg(i), cells.at(i).toString());
    for (const QJsonValue child : object.value(QStringLiteral("children")).toArray())
        node.children.append(ReadNode(child.toObject()));
    return node;
}

// A solid dark blue image of the requested size; only its size matters to the page model.
QImage Filled(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    return image;
}

}  // namespace

QString RunGoldenCase(const QString& folder)
{
    const QDir dir(folder);
    const QJsonObject data
        = QJsonDocument::fromJson(ReadFile(dir.filePath(QStringLiteral("data.json")))).object();

    report::MemoryDataSource source;
    for (const QJsonValue record : data.value(QStringLiteral("records")).toArray())
        source.roots.append(ReadNode(record.toObject()));
    // A missing "fallback" key reads as false.
    source.SetTreeFallback(data.value(QStringLiteral("fallback")).toBool());
    if (data.contains(QStringLiteral("columns"))) {
        const QJsonObject columns = data.value(QStringLiteral("columns")).toObject();
        QList<int> widths;
        for (const QJsonValue w : columns.value(QStringLiteral("widths")).toArray())
            widths.append(w.toInt());
        QStringList titles;
        for (const QJsonValue t : columns.value(QStringLiteral("titles")).toArray())
            titles.append(t.toString());
        source.SetColumns(widths, titles);
    }

    report::ReportEngine engine;
    try {
        engine.LoadTemplate(ReadFile(dir.filePath(QStringLiteral("template.xml"))));
    } catch (const EOrvoError& e) {
        return QStringLiteral("error: %1\n").arg(e.message());
    }
    const QJsonObject variables = data.value(QStringLiteral("variables")).toObject();
    for (auto it = variables.begin(); it != variables.end(); ++it)
        engine.SetVariable(it.key(), it.value().toString());
    engine.SetDataSource(&source);
    // "F" is the language when data.json names none.
    engine.SetLanguage(data.value(QStringLiteral("language")).toString(QStringLiteral("F")));

    // The text is split at the space into a date and a time; without a time part, value(1) gives
    // an empty text. The fixed default keeps the output independent of when the test runs.
    const QStringList now
        = data.value(QStringLiteral("now")).toString(QStringLiteral("15/03/2026 14:05")).split(u' ');
    const ManualClock clock(ParseDate(now.value(0)) + ParseTime(now.value(1)));
    // The clock is a local object handed over by address; it outlives the Prepare calls below,
    // which run before this function returns.
    engine.SetClock(&clock);

    const QJsonObject pictures = data.value(QStringLiteral("pictures")).toObject();
    // The provider keeps its own copy of the pictures object. A "blob" is decoded as image data
    // first, then "sizeFrom" is tried, then a name with no entry gives a null image, and any other
    // entry gives a filled image of its width and height.
    engine.SetPictureProvider([pictures](const QString& name, const report::ValueOf& valueOf) {
        const QJsonObject picture = pictures.value(name).toObject();
        if (picture.contains(QStringLiteral("blob")))
            return report::ImageFromBlob(picture.value(QStringLiteral("blob")).toString().toUtf8());
        if (picture.contains(QStringLiteral("sizeFrom"))) {
            // The size comes from the printed row ("30x40"), as a photo
            // comes from the row's id.
            const QStringList size
                = valueOf(picture.value(QStringLiteral("sizeFrom")).toString()).split(u'x');
            // The named value must read as two parts, "30x40" giving 30 by 40 pixels; anything
            // else gives a null image.
            return size.size() == 2 ? Filled(size.at(0).toInt(), size.at(1).toInt()) : QImage();
        }
        // pictures.value() of an unknown name gives an empty object, so the provider returns a
        // null image for a picture the case does not describe.
        if (picture.isEmpty())
            return QImage();
        return Filled(
            picture.value(QStringLiteral("width")).toInt(), picture.value(QStringLiteral("height")).toInt());
    });

    try {
        // Only the exact text "batch" selects PrepareBatch; any other mode, or none, uses Prepare.
        const bool batch = data.value(QStringLiteral("mode")).toString() == u"batch";
        return report::DumpDocument(batch ? engine.PrepareBatch() : engine.Prepare());
    } catch (const EOrvoError& e) {
        return QStringLiteral("error: %1\n").arg(e.message());
    }
}
