/*
 * Keeps one process-wide pointer to the installed DialogService and routes every dialog through
 * it: the Show helpers pack their arguments into option structs and call Dialogs(), which throws
 * std::logic_error while no service is installed, so SetDialogService must run before the first
 * dialog.
 */
#include "core/Dialogs.h"

#include <stdexcept>

namespace {
// Not owned here; passing nullptr to SetDialogService uninstalls it.
DialogService* currentService = nullptr;
}

DialogService& Dialogs()
{
    if (!currentService)
        throw std::logic_error("no dialog service installed");
    return *currentService;
}

void SetDialogService(DialogService* service)
{
    currentService = service;
}

bool HasDialogService()
{
    return currentService != nullptr;
}

int ShowTaskDialog(TaskDialogIcon kind, const QString& heading, const QString& text,
    const QStringList& buttons, std::function<void(const QString&)> onLink, const QString& detail)
{
    TaskDialogOptions options;
    options.icon = kind;
    options.heading = heading;
    options.text = text;
    options.buttons = buttons;
    options.detail = detail;
    options.onLink = std::move(onLink);
    // dismissAnswer stays mrNone, so Escape or the window's close do not end a dialog with custom
    // buttons.
    return Dialogs().taskDialog(options);
}

std::optional<QString> ShowInputDialog(const QString& heading, const QString& text, const QString& detail,
    const QString& initialText, const QString& footer)
{
    InputDialogOptions options;
    options.heading = heading;
    options.text = text;
    options.detail = detail;
    options.initialText = initialText;
    options.footer = footer;
    return Dialogs().inputDialog(options);
}

void ShowInformation(const QString& text)
{
    ShowTaskDialog(TaskDialogIcon::Information, QStringLiteral("Information"), text, {QStringLiteral("Ok")});
}

int ShowConfirmation(const QString& question)
{
    // "Oui" answers mrCustom1 (100), "Non" 101.
    return ShowTaskDialog(TaskDialogIcon::Question, QStringLiteral("Confirmation"), question,
        {QStringLiteral("Oui"), QStringLiteral("Non")});
}
