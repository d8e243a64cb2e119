#include "widgets/FileOpener.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <memory>

namespace {
TFileOpener* Current = nullptr;
}  // namespace

TDesktopFileOpener::TDesktopFileOpener(const QString& program, int waitMilliseconds)
    : FProgram(program)
    , FWaitMilliseconds(waitMilliseconds)
{
}

bool TDesktopFileOpener::Open(const QString& path)
{
    // QDesktopServices::openUrl answers only whether xdg-open started, not
    // whether a program took the file: xdg-open's exit status says that.
    auto opener = std::make_unique<QProcess>();
    opener->setProgram(FProgram);
    opener->setArguments({path});
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    opener->start();
    if (!opener->waitForStarted())
        return false;
    QEventLoop wait;
    QObject::connect(opener.get(), &QProcess::finished, &wait, &QEventLoop::quit);
    QTimer::singleShot(FWaitMilliseconds, &wait, &QEventLoop::quit);
    // The user's clicks wait for the verdict; painting does not.
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    if (opener->state() != QProcess::NotRunning) {
        // Running the program in the foreground: it goes when the program
        // ends, never killed with an object of ours.
        QProcess* running = opener.release();
        QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
        return true;
    }
    return opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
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
