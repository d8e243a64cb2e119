// ORVO: start-up. The command line is read first: what it asks without
// windows runs under a QCoreApplication, with no display. Otherwise the data
// module comes first (it does not connect), then the connection to the
// school database, created on the first start, and the login window.
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/FileSizeSignal.h"
#include "core/HeapTuning.h"
#include "core/SettingsStore.h"
#include "model/Globals.h"
#include "model/Professeurs.h"
#include "settings/AccessTableDump.h"
#include "shell/CommandLine.h"
#include "shell/ConnectionPrompt.h"
#include "shell/FrmLogin.h"
#include "shell/FrmMain.h"
#include "shell/GuardedApplication.h"
#include "shell/NewDatabaseDialog.h"
#include "shell/ProgramLanguage.h"
#include "shell/TranslatableWindows.h"
#include "widgets/CaptionRegistry.h"
#include "widgets/OneLineEdits.h"
#include "widgets/QtDialogService.h"

#include <QPointer>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

namespace {
int runCommand(const CommandLine& commandLine, TDataModule1& dataModule)
{
    QTextStream input(stdin);
    QTextStream output(stdout);
    QTextStream errors(stderr);
    return commandLine.run(dataModule, input, output, errors);
}

int runProgram(TDataModule1& dataModule)
{
    QtDialogService dialogs;
    SetDialogService(&dialogs);
    RegisterTranslatableWindows(CaptionRegistry(), dataModule);

    auto connector = [](TDataModule1& dm) {
        return ConnectWithRetry(
            dm, [&dm] { return NewDatabaseDialog::Ask(dm.ResolveTarget().displayName()); });
    };
    QPointer<TFrmMain> mainWindow;
    auto startSession = [&dataModule, &mainWindow] {
        mainWindow = new TFrmMain(dataModule);
        FrmMain = mainWindow;
        mainWindow->setAttribute(Qt::WA_DeleteOnClose);
        mainWindow->showMaximized();
        // A teacher lands on the grade page.
        if (mainWindow && LoggedProfesseur)
            mainWindow->OpenTeacherGradePage();
    };

    int result = 0;
    {
        TFrmLogin login(dataModule, connector, startSession);
        FrmLogin = &login;
        if (login.FormCreate()) {
            login.show();
            result = QApplication::exec();
        }
        // The pages go before the shared lists they point into; the
        // connection closes with them, before anything else is freed.
        delete mainWindow.data();
        dataModule.Disconnect();
        FrmLogin = nullptr;
    }
    SetDialogService(nullptr);
    return result;
}

// Runs with the data module of the settings, then frees the shared state.
template <class Run> int withDataModule(Run&& run)
{
    QSettingsStore settings;
    TDataModule1 dataModule(settings);
    DataModule1 = &dataModule;
    const int result = run(dataModule);
    DataModule1 = nullptr;
    FreeGlobals();
    return result;
}
}  // namespace

int main(int argc, char** argv)
{
    KeepFreedHeapForReuse();
    IgnoreFileSizeSignal();
    CommandLine commandLine(CommandLine::ArgumentsOf(argc, argv));
    if (!commandLine.accessFile().isEmpty()) {
        // The Access import's reading process: its error output carries
        // libmdb's warnings alone, which the import takes for damage.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        QCoreApplication application(argc, argv);
        const int code = DumpAccessTables(commandLine.accessFile(), commandLine.accessTables(), stdout);
        // The output is whole, and the import waits for the process to end:
        // the system takes its memory and files back at once, without the
        // clean-up of Qt and the libraries.
        std::fflush(stdout);
        std::_Exit(code);
    }
    if (!commandLine.opensWindows()) {
        QCoreApplication application(argc, argv);
        SetApplicationIdentity();
        const ProgramLanguage language;
        return withDataModule([&commandLine](TDataModule1& dm) { return runCommand(commandLine, dm); });
    }

    GuardedApplication application(argc, argv);
    SetApplicationIdentity();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("ORVO"));
    // French until the school's language is read (the main window applies it).
    const ProgramLanguage language;
    KeepLineEditsOnOneLine(application);
    commandLine.checkArgumentsOf(application);
    return withDataModule(runProgram);
}
