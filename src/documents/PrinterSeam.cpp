#include "documents/PrinterSeam.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <utility>

namespace {

TDefaultPrinterFunc& Installed()
{
    static TDefaultPrinterFunc print;
    return print;
}

bool PrintOnSystemDefault(
    const QString& title, const QPageLayout& layout, const TPaintPagesFunc& paint, QString* error)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        if (error)
            *error = QStringLiteral("Aucune imprimante par défaut n'est installée sur ce poste.");
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(title);
    printer.setPageLayout(layout);
    if (!printer.isValid() || !paint(printer)) {
        if (error)
            *error = QStringLiteral("L'impression sur « %1 » a échoué.").arg(info.printerName());
        return false;
    }
    return true;
}

}  // namespace

bool PrintOnDefaultPrinter(
    const QString& title, const QPageLayout& layout, const TPaintPagesFunc& paint, QString* error)
{
    if (const TDefaultPrinterFunc& print = Installed())
        return print(title, layout, paint, error);
    return PrintOnSystemDefault(title, layout, paint, error);
}

TDefaultPrinterFunc SetDefaultPrinterFunc(TDefaultPrinterFunc print)
{
    return std::exchange(Installed(), std::move(print));
}
