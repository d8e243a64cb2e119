#pragma once

// The two ways a prepared document leaves the program: a PDF file and a
// printer. Both paint the pages with PagePainter.

#include "report/PageModel.h"

#include <QPageLayout>
#include <QString>

class QPrinter;

namespace report {

// Writes `document` as a PDF file at `path`: one PDF page per page, each
// with the page's own size and orientation and no margins; the document's
// title, and its author when it has one, go into the file's metadata. The file is
// written aside and moved into place once complete, so `path` never holds a
// half-written file. False with a message in `error` (when given) on
// failure; the file at `path`, if any, is then left as it was.
bool ExportPdf(const Document& document, const QString& path, QString* error = nullptr);

// Prints `document` on `printer` as it is set up (a chosen page range is
// honoured). Each page gets its own size and orientation. False when
// nothing could be printed.
bool PrintDocument(const Document& document, QPrinter& printer);

// The layout of a printed or exported page: its size (a standard size when
// it is one), portrait or landscape, no margins.
QPageLayout PageLayoutOf(const Page& page);

}  // namespace report
