/*
 * Sends a print job to one of three places, in this order: a function installed in place of the
 * default printer, the default printer that the lookup answers, or the print dialog when that
 * lookup answers none. Each of the three hooks sits in a function-local static, and its setter
 * swaps it with std::exchange, so an empty function brings back the real behaviour.
 */
#include "documents/PrinterSeam.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <utility>

namespace {

// A function-local static, so the hook exists on first use whatever order other files' statics
// start in; it stays empty until SetDefaultPrinterFunc installs one.
TDefaultPrinterFunc& InstalledPrinter()
{
    static TDefaultPrinterFunc print;
    return print;
}

TDefaultPrinterInfoFunc& InstalledLookup()
{
    static TDefaultPrinterInfoFunc lookup;
    return lookup;
}

TPrintDialogExecFunc& InstalledDialogExec()
{
    static TPrintDialogExecFunc exec;
    return exec;
}

QPrinterInfo DefaultPrinterInfo()
{
    // An installed lookup is asked instead of the system, so one answering a null QPrinterInfo
    // sends PrintPages down the dialog path.
    if (const TDefaultPrinterInfoFunc& lookup = InstalledLookup())
        return lookup();
    return QPrinterInfo::defaultPrinter();
}

// Paints on a printer set up for the print; the failure names where the
// pages were to go.
bool PaintOn(QPrinter& printer, const TPaintPagesFunc& paint, QString* error)
{
    // An invalid printer is never painted on; it fails the same way as a paint function that
    // returns false.
    if (printer.isValid() && paint(printer))
        return true;
    if (error) {
        *error = printer.outputFileName().isEmpty()
            ? QStringLiteral("L'impression sur « %1 » a échoué.").arg(printer.printerName())
            : QStringLiteral("Le fichier « %1 » n'a pas pu être écrit.").arg(printer.outputFileName());
    }
    return false;
}

// Without a default printer the user chooses one, or a PDF file, in the
// print dialog.
TPrintOutcome PrintThroughDialog(QWidget* parent, const QString& title, const QPageLayout& layout,
    const TPaintPagesFunc& paint, QString* error)
{
    // The layout is set before the dialog is built, so the dialog opens on that page setup.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    printer.setPageLayout(layout);
    QPrintDialog dialog(&printer, parent);
    // The pages are printed whole: no range nor selection is offered.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    const TPrintDialogExecFunc& exec = InstalledDialogExec();
    // An installed exec function drives the dialog without a modal loop; any answer other than
    // Accepted counts as cancelled, and nothing is painted.
    const int answer = exec ? exec(dialog) : dialog.exec();
    if (answer != QDialog::Accepted)
        return TPrintOutcome::Cancelled;
    return PaintOn(printer, paint, error) ? TPrintOutcome::Printed : TPrintOutcome::Failed;
}

}  // namespace

TPrintOutcome PrintPages(QWidget* parent, const QString& title, const QPageLayout& layout,
    const TPaintPagesFunc& paint, QString* error)
{
    // An installed printer function takes the whole job: the system's printers and the dialog are
    // never consulted, so this path never answers Cancelled.
    if (const TDefaultPrinterFunc& print = InstalledPrinter())
        return print(title, layout, paint, error) ? TPrintOutcome::Printed : TPrintOutcome::Failed;
    const QPrinterInfo info = DefaultPrinterInfo();
    if (info.isNull())
        return PrintThroughDialog(parent, title, layout, paint, error);
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(title);
    printer.setPageLayout(layout);
    return PaintOn(printer, paint, error) ? TPrintOutcome::Printed : TPrintOutcome::Failed;
}

TDefaultPrinterFunc SetDefaultPrinterFunc(TDefaultPrinterFunc print)
{
    // std::exchange stores the new function and answers the old one, so a test can put back
    // whatever was there before it.
    return std::exchange(InstalledPrinter(), std::move(print));
}

TDefaultPrinterInfoFunc SetDefaultPrinterInfoFunc(TDefaultPrinterInfoFunc lookup)
{
    return std::exchange(InstalledLookup(), std::move(lookup));
}

TPrintDialogExecFunc SetPrintDialogExecFunc(TPrintDialogExecFunc exec)
{
    return std::exchange(InstalledDialogExec(), std::move(exec));
}
