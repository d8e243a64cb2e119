#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The program's own dialogs. Every window and domain routine asks through
// the current DialogService, so tests can answer the next dialog instead of
// blocking in a modal loop. The widgets implementation lives in
// widgets/; tests install tests/support/ScriptedDialogs.

enum class TaskDialogIcon { Warning = 0, Error = 1, Information = 2, Question = 3 };

// Answers of the custom buttons of a task dialog: the first button answers
// 100, the second 101, and so on.
inline constexpr int mrCustom1 = 100;
inline constexpr int mrCustom2 = 101;

// Answers of the plain message boxes and of a task dialog closed by its
// standard OK button.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;

struct TaskDialogOptions {
    TaskDialogIcon icon = TaskDialogIcon::Information;
    QString heading;
    QString text;
    QStringList buttons;                              // custom buttons; empty leaves the standard OK
    QString detail;                                   // expandable part, shown when not blank
    std::function<void(const QString& link)> onLink;  // hyperlinks of the text
    // The answer Escape and the window's close give when there are custom
    // buttons (the answer of the button that cancels); mrNone: the dialog
    // closes only by a button.
    int dismissAnswer = mrNone;
};

struct InputDialogOptions {
    QString heading;
    QString text;
    QString detail;
    QString initialText;
    QString footer;  // shown with a warning icon when not blank
};

enum class QuestionButtons { YesNo, YesNoCancel };

struct FileDialogOptions {
    QString caption;
    QString directory;      // empty: the last folder used, else the home folder
    QString filter;         // "Orvo backup file (*.orvo)"
    QString defaultSuffix;  // without the dot
};

class DialogService {
public:
    virtual ~DialogService() = default;

    // The answer is the button that closed the dialog.
    virtual int taskDialog(const TaskDialogOptions& options) = 0;
    // The typed text when closed with OK, possibly empty; nothing when
    // cancelled (Cancel, Escape or the window's close).
    virtual std::optional<QString> inputDialog(const InputDialogOptions& options) = 0;
    // The platform's plain message with one OK button.
    virtual void messageBox(const QString& text) = 0;
    // The platform's plain confirmation: mrYes, mrNo or mrCancel.
    virtual int questionBox(const QString& text, QuestionButtons buttons) = 0;
    // The chosen path, or an empty text when the user cancelled.
    virtual QString openFileName(const FileDialogOptions& options) = 0;
    virtual QString saveFileName(const FileDialogOptions& options) = 0;
    // A folder (the options' caption and starting folder); an empty text
    // when the user cancelled.
    virtual QString directoryName(const FileDialogOptions& options) = 0;
};

// The service every dialog goes through. Set once by the program (or by a
// test) before the first dialog; not owned.
DialogService& Dialogs();
void SetDialogService(DialogService* service);
bool HasDialogService();

int ShowTaskDialog(TaskDialogIcon kind, const QString& heading, const QString& text,
    const QStringList& buttons = {}, std::function<void(const QString&)> onLink = {},
    const QString& detail = {});

// Answers the typed text when closed with OK (possibly empty), nothing when
// cancelled.
std::optional<QString> ShowInputDialog(const QString& heading, const QString& text, const QString& detail,
    const QString& initialText, const QString& footer);

// Heading "Information", the text and one button "Ok".
void ShowInformation(const QString& text);

// Heading "Confirmation", the question and "Oui" (100) / "Non" (101).
int ShowConfirmation(const QString& question);
