#include "widgets/FileOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
TFileOpener* Current = nullptr;
}  // namespace

bool TDesktopFileOpener::Open(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

TFileOpener& FileOpener()
{
    static TDesktopFileOpener desktop;
    return Current ? *Current : desktop;
}

void SetFileOpener(TFileOpener* opener)
{
    Current = opener;
}
