#include "report/PdfExport.h"

#include "core/FileWriting.h"
#include "report/PagePainter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageRanges>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace report {

namespace {
QString xmlEscaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// QPdfWriter writes no author into the document information: the author
// goes into the document's XMP metadata (dc:creator), with the title and
// the creating program that Qt's own metadata would have carried.
QByteArray xmpMetadata(const Document& document)
{
    return QStringLiteral(
        "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
        "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
        "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
        "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n"
        "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
        "<xmp:CreatorTool>%3</xmp:CreatorTool>\n"
        "</rdf:Description>\n"
        "</rdf:RDF>\n"
        "</x:xmpmeta>\n"
        "<?xpacket end='w'?>\n")
        .arg(xmlEscaped(document.title), xmlEscaped(document.author),
            xmlEscaped(QCoreApplication::applicationName()))
        .toUtf8();
}

// A printer may refuse margins below its own: the size and orientation
// still apply, and the full-page mode keeps the origin at the sheet's corner.
void applyLayout(QPagedPaintDevice& device, const QPageLayout& layout)
{
    if (!device.setPageLayout(layout)) {
        device.setPageSize(layout.pageSize());
        device.setPageOrientation(layout.orientation());
    }
}

// Paints the pages whose numbers (from 1) `wanted` accepts, each on a
// device page of its own size. The first page's layout must be set before
// the painter begins; later layouts apply at newPage().
template <typename Wanted> bool paintPages(QPagedPaintDevice& device, const Document& document, Wanted wanted)
{
    qsizetype first = -1;
    for (qsizetype i = 0; i < document.pages.size() && first < 0; ++i) {
        if (wanted(int(i) + 1))
            first = i;
    }
    if (first < 0)
        return false;

    applyLayout(device, PageLayoutOf(document.pages.at(first)));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    PagePainter pagePainter;
    for (qsizetype i = first; i < document.pages.size(); ++i) {
        if (!wanted(int(i) + 1))
            continue;
        const Page& page = document.pages.at(i);
        if (i != first) {
            const QPageLayout layout = PageLayoutOf(page);
            if (!layout.isEquivalentTo(device.pageLayout()))
                applyLayout(device, layout);
            if (!device.newPage()) {
                painter.end();
                return false;
            }
        }
        const QRect full = device.pageLayout().fullRectPixels(device.logicalDpiX());
        pagePainter.paint(painter, page, QRectF(QPointF(0, 0), QSizeF(full.size())));
    }
    return painter.end();
}

QString writeFailure(const QString& path, const QString& reason)
{
    return QStringLiteral("Impossible d'écrire le fichier « %1 » : %2")
        .arg(QDir::toNativeSeparators(path), reason);
}
}  // namespace

QPageLayout PageLayoutOf(const Page& page)
{
    QSizeF size = page.sizeMm;
    const bool landscape = size.width() > size.height();
    if (landscape)
        size.transpose();
    return QPageLayout(QPageSize(size, QPageSize::Millimeter),
        landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
        QPageLayout::Millimeter);
}

bool ExportPdf(const Document& document, const QString& path, QString* error)
{
    auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (document.pages.isEmpty())
        return fail(QStringLiteral("Le document ne contient aucune page."));
    if (path.isEmpty())
        return fail(QStringLiteral("Aucun nom de fichier n'est donné."));
    if (!QFileInfo(path).absoluteDir().exists())
        return fail(writeFailure(path, QStringLiteral("le dossier n'existe pas.")));

    // The whole file is made in memory first, so a failed write (a full
    // disk) shows and leaves the former file as it was.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    bool painted = false;
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(document.title);
        writer.setCreator(QCoreApplication::applicationName());
        if (!document.author.isEmpty())
            writer.setDocumentXmpMetadata(xmpMetadata(document));
        writer.setResolution(1200);
        painted = paintPages(writer, document, [](int) { return true; });
    }
    if (!painted)
        return fail(writeFailure(path, QStringLiteral("les pages n'ont pas pu être dessinées.")));
    QString reason;
    if (!WriteFileAtomically(path, buffer.data(), &reason))
        return fail(writeFailure(path, reason));
    return true;
}

bool PrintDocument(const Document& document, QPrinter& printer)
{
    if (document.pages.isEmpty())
        return false;
    // The page model places everything from the sheet's corner.
    printer.setFullPage(true);
    if (printer.docName().isEmpty())
        printer.setDocName(document.title);
    const QPageRanges ranges = printer.pageRanges();
    const bool all = printer.printRange() != QPrinter::PageRange || ranges.isEmpty();
    const bool printed
        = paintPages(printer, document, [&](int page) { return all || ranges.contains(page); });
    return printed && printer.printerState() != QPrinter::Error
        && printer.printerState() != QPrinter::Aborted;
}

}  // namespace report
