/*
 * Turns an exception that escaped into a message for the user and a line for the log. The message
 * box is shown at most once at a time through the shared flag showing.
 */
#include "widgets/ExceptionGuard.h"

#include "core/Dialogs.h"
#include "core/Exceptions.h"

#include <QDebug>

namespace {
// True while the message box of an earlier exception is open.
bool showing = false;

// What the log keeps of an exception, for whoever investigates.
QString technicalText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("exception of an unknown type");
    }
}
}  // namespace

QString UnhandledExceptionMessage(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const EOrvoError& e) {
        // The program's own exceptions carry the text meant for the user.
        return e.message();
    } catch (...) {
        return QStringLiteral("Une erreur inattendue a interrompu l'opération en cours. "
                              "Vous pouvez continuer à travailler ; si l'erreur se reproduit, "
                              "redémarrez ORVO.");
    }
}

void ShowUnhandledException(const std::exception_ptr& error)
{
    if (!error)
        return;
    const QString message = UnhandledExceptionMessage(error);
    qWarning().noquote() << "Unhandled exception:" << technicalText(error);
    // A second exception raised from the open box's event loop, or one raised with no dialog
    // service, is only logged.
    if (showing || !HasDialogService()) {
        qWarning().noquote() << message;
        return;
    }
    showing = true;
    // The failure is caught so that showing is reset below; otherwise no message box could ever be
    // shown again.
    try {
        Dialogs().messageBox(message);
    } catch (...) {
        qWarning().noquote() << "The message of an unhandled exception could not be shown:" << message;
    }
    showing = false;
}
