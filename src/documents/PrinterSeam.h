#pragma once

#include <QPageLayout>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPrintDialog;
class QPrinterInfo;
class QWidget;

// What a print paints on the printer it is given; false when painting
// failed.
using TPaintPagesFunc = std::function<bool(QPagedPaintDevice& device)>;

enum class TPrintOutcome {
    Printed,    // on a printer, or into the PDF file chosen in the print dialog
    Cancelled,  // the print dialog was closed without printing
    Failed,     // the reason is in the error text
};

// Prints on the workstation's default printer, without a dialog. A
// workstation without a default printer shows the print dialog (parent
// `parent`), where the user picks a printer or prints to a PDF file; a file
// written counts as printed. The printer is set to `layout`, the job named
// `title`, then `paint` is called.
TPrintOutcome PrintPages(QWidget* parent, const QString& title, const QPageLayout& layout,
    const TPaintPagesFunc& paint, QString* error = nullptr);

// Stands for the default printer: tests install their own function so that
// nothing reaches a real printer. False, with the reason in `error`, when
// printing failed.
using TDefaultPrinterFunc = std::function<bool(
    const QString& title, const QPageLayout& layout, const TPaintPagesFunc& paint, QString* error)>;
// Installs a function in place of the default printer; an empty function
// brings the workstation's printers back. Answers the previous function.
TDefaultPrinterFunc SetDefaultPrinterFunc(TDefaultPrinterFunc print);

// The workstation's default printer, null for none
// (QPrinterInfo::defaultPrinter() in the program). Tests install a function
// answering none, whatever printers the machine running them has. Answers
// the previous function; an empty function brings the system's back.
using TDefaultPrinterInfoFunc = std::function<QPrinterInfo()>;
TDefaultPrinterInfoFunc SetDefaultPrinterInfoFunc(TDefaultPrinterInfoFunc lookup);

// Shows the print dialog and answers its result (exec() in the program).
// Tests install a function that drives the dialog they are given, through
// its own controls, so that no modal loop blocks them. Answers the previous
// function; an empty function brings exec() back.
using TPrintDialogExecFunc = std::function<int(QPrintDialog& dialog)>;
TPrintDialogExecFunc SetPrintDialogExecFunc(TPrintDialogExecFunc exec);
