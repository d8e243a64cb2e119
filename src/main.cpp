// ORVO: start-up. The data module comes first (it does not connect), then
// the connection to the school database, created on the first start.
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/SettingsStore.h"
#include "model/Professeurs.h"
#include "shell/ConnectionPrompt.h"
#include "shell/FrmLogin.h"
#include "shell/FrmMain.h"
#include "shell/InitDatabaseCommand.h"
#include "shell/NewDatabaseDialog.h"
#include "widgets/QtDialogService.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPointer>
#include <QTextStream>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {
// "--init-database" runs without a display.
bool commandLineOnly(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--init-database") == 0)
            return true;
    }
    return false;
}

int runProgram(TDataModule1& dataModule)
{
    QtDialogService dialogs;
    SetDialogService(&dialogs);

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
        // The pages go before the shared lists they point into.
        delete mainWindow.data();
        FrmLogin = nullptr;
    }
    SetDialogService(nullptr);
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool cli = commandLineOnly(argc, argv);
    std::unique_ptr<QCoreApplication> app
        = cli ? std::make_unique<QCoreApplication>(argc, argv) : std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tervolan"));
    QCoreApplication::setApplicationName(QStringLiteral("ORVO2"));
    if (!cli)
        QGuiApplication::setApplicationDisplayName(QStringLiteral("ORVO"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("ORVO, administration d'une école secondaire"));
    parser.addHelpOption();
    const QCommandLineOption initOption(
        QStringLiteral("init-database"), QStringLiteral("Crée une nouvelle base de données ORVO."));
    const QCommandLineOption languageOption(QStringLiteral("language"),
        QStringLiteral("Langue de l'école : F (par défaut) ou D."), QStringLiteral("F|D"),
        QStringLiteral("F"));
    const QCommandLineOption passwordOption(QStringLiteral("password-stdin"),
        QStringLiteral("Lit le mot de passe de l'administrateur sur l'entrée standard."));
    parser.addOptions({initOption, languageOption, passwordOption});
    parser.process(*app);

    QSettingsStore settings;
    TDataModule1 dataModule(settings);
    DataModule1 = &dataModule;

    int result = 0;
    if (cli) {
        QTextStream input(stdin);
        QTextStream errors(stderr);
        if (parser.isSet(passwordOption)) {
            result = RunInitDatabase(dataModule, parser.value(languageOption), input, errors);
        } else {
            errors << QStringLiteral("Indiquez le mot de passe de l'administrateur avec --password-stdin.")
                   << Qt::endl;
            result = 2;
        }
    } else {
        result = runProgram(dataModule);
    }

    DataModule1 = nullptr;
    FreeGlobals();
    return result;
}
