#pragma once

#include <QPageLayout>
#include <QString>

#include <functional>

class QPagedPaintDevice;

// What a print paints on the printer it is given; false when painting
// failed.
using TPaintPagesFunc = std::function<bool(QPagedPaintDevice& device)>;

// Prints on the workstation's default printer, without a dialog: sets the
// printer to `layout`, names the job `title` and calls `paint`. False, with
// the reason in `error`, when there is no default printer or printing
// failed. Tests install their own function so that nothing reaches a real
// printer.
using TDefaultPrinterFunc = std::function<bool(
    const QString& title, const QPageLayout& layout, const TPaintPagesFunc& paint, QString* error)>;

bool PrintOnDefaultPrinter(
    const QString& title, const QPageLayout& layout, const TPaintPagesFunc& paint, QString* error = nullptr);
// Installs a function in place of the default printer; an empty function
// brings the printer back. Answers the previous function.
TDefaultPrinterFunc SetDefaultPrinterFunc(TDefaultPrinterFunc print);
