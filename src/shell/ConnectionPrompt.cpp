/*
 * Connects the data module at start-up and keeps trying until it connects or the user gives up.
 * tryConnect makes one attempt and sorts its outcome into an Attempt, passing the reason out
 * through error. When no database exists yet, offerNewDatabase runs the caller's asker and creates
 * one. ConnectWithRetry loops on tryConnect and shows a task dialog after each failure; the
 * dialog's link changes the server name that the next attempt reads.
 */
#include "shell/ConnectionPrompt.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"

#include <QCoreApplication>
#include <QFile>

namespace {
// Failed always comes with a message in error; GaveUp ends the start-up without one.
enum class Attempt { Connected, Failed, GaveUp };

// Creates a new database at the target when the user asks for one; a
// creation that fails leaves nothing behind.
Attempt offerNewDatabase(TDataModule1& dataModule, const ConnectionTarget& target,
    const NewDatabaseAsker& askNewDatabase, QString& error)
{
    const std::optional<NewDatabaseOptions> options = askNewDatabase();
    // A user who declines creation ends the loop: nothing is created and no retry dialog appears.
    if (!options)
        return Attempt::GaveUp;
    try {
        CreateSchoolDatabase(dataModule, target, *options);
    } catch (const EOrvoError& e) {
        error = e.message();
        return Attempt::Failed;
    }
    // Plain text: the location is shown as it is.
    Dialogs().messageBox(DatabaseCreator::CreatedMessage(target.displayName()));
    return Attempt::Connected;
}

Attempt tryConnect(TDataModule1& dataModule, const NewDatabaseAsker& askNewDatabase, QString& error)
{
    // The server name is read again on every attempt, so a name entered through the dialog's link
    // takes effect on "Réessayer".
    dataModule.ReadStoredServerName();
    const ConnectionTarget target = dataModule.ResolveTarget();

    // A missing embedded file goes straight to creation, without a connection attempt.
    if (target.embedded && !QFile::exists(target.sqlitePath))
        return offerNewDatabase(dataModule, target, askNewDatabase, error);

    try {
        dataModule.Connect(target);
    } catch (const EOrvoError& e) {
        error = e.message();
        return Attempt::Failed;
    }
    if (dataModule.HasSchema())
        return Attempt::Connected;
    // A database that has tables but not the program's schema is refused rather than offered for
    // creation, so existing data is never built over.
    if (!dataModule.Database().tables().isEmpty()) {
        dataModule.Disconnect();
        error = QStringLiteral("La base de données ne contient pas les tables d'ORVO.");
        return Attempt::Failed;
    }
    // The empty database is disconnected before creation is offered.
    dataModule.Disconnect();
    return offerNewDatabase(dataModule, target, askNewDatabase, error);
}

QString serverLabel(const TDataModule1& dataModule)
{
    const QString name = dataModule.ServerName().trimmed();
    // When no server name is stored, the dialog names the resolved target instead.
    return name.isEmpty() ? dataModule.ResolveTarget().displayName() : name;
}
}  // namespace

bool ConnectWithRetry(TDataModule1& dataModule, const NewDatabaseAsker& askNewDatabase)
{
    for (;;) {
        QString error;
        switch (tryConnect(dataModule, askNewDatabase, error)) {
        case Attempt::Connected:
            return true;
        case Attempt::GaveUp:
            return false;
        case Attempt::Failed:
            break;
        }

        // The reason is escaped because detail is markup, and the reason may contain characters
        // such as '<'.
        const QString detail = error.toHtmlEscaped() + QStringLiteral("<BR><BR>")
            + QStringLiteral(
                "Veuillez vérifier si :<BR>1. Le nom du serveur est correctement orthographié.<BR>"
                "2. Le serveur est allumé et accessible via le réseau.<BR>"
                "3. Les paramètres réseau de votre ordinateur sont corrects")
            + QStringLiteral("<BR>")
            + QStringLiteral(
                "Actions:<BR><A href=\"A\">Cliquez ici afin de modifier le nom du serveur ORVO.</A>");
        TaskDialogOptions options;
        options.icon = TaskDialogIcon::Error;
        options.heading = QStringLiteral("Erreur de connexion au serveur ORVO");
        options.text
            = QStringLiteral("Un problème empêche ORVO de se connecter au serveur de base de donnée nommé : ")
            + serverLabel(dataModule).toHtmlEscaped();
        options.buttons = {QStringLiteral("Réessayer"), QStringLiteral("Annuler")};
        // Escape and the window's close give up, as "Annuler" does.
        options.dismissAnswer = mrCustom2;
        options.detail = detail;
        // Any link, whatever its href, asks for a server name; the new name is used on the next
        // pass of the loop.
        options.onLink = [&dataModule](const QString&) { dataModule.AskServerName(); };
        const int answer = Dialogs().taskDialog(options);
        // mrCustom1 is the only answer that retries; mrCustom2 and every other answer give up.
        if (answer != mrCustom1)
            return false;
        QCoreApplication::processEvents();
    }
}
