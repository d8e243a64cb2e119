// ORVO: start-up. The data module comes first (it does not connect), then
// the connection to the school database, created on the first start.
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/SettingsStore.h"
#include "platform/widgets/QtDialogService.h"
#include "shell/ConnectionPrompt.h"
#include "shell/InitDatabaseCommand.h"
#include "shell/NewDatabaseDialog.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tervolan"));
    QApplication::setApplicationName(QStringLiteral("ORVO2"));
    QApplication::setApplicationDisplayName(QStringLiteral("ORVO"));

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
    parser.process(app);

    QSettingsStore settings;
    TDataModule1 dataModule(settings);
    DataModule1 = &dataModule;

    if (parser.isSet(initOption)) {
        QTextStream input(stdin);
        QTextStream errors(stderr);
        if (!parser.isSet(passwordOption)) {
            errors << QStringLiteral("Indiquez le mot de passe de l'administrateur avec --password-stdin.")
                   << Qt::endl;
            return 2;
        }
        return RunInitDatabase(dataModule, parser.value(languageOption), input, errors);
    }

    QtDialogService dialogs;
    SetDialogService(&dialogs);

    const bool connected = ConnectWithRetry(dataModule,
        [&dataModule] { return NewDatabaseDialog::Ask(dataModule.ResolveTarget().displayName()); });
    if (!connected)
        return 0;

    ShowInformation(QStringLiteral("ORVO est connecté à la base de données %1.")
                        .arg(dataModule.Target().displayName().toHtmlEscaped()));
    return 0;
}
