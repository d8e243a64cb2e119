#pragma once

#include "core/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <optional>

// Test seam of the dialogs: every dialog is recorded and answered from a
// queue instead of being shown. A dialog that needs an answer the test did
// not queue is a test failure (it throws), never a hang; so is an answer
// that no button of the dialog could give (a task dialog answers one of its
// buttons, mrCustom1 for the first, or mrOk when it has none).
class ScriptedDialogs final : public DialogService {
public:
    enum class Kind { Task, Input, Message, Question, OpenFile, SaveFile, Directory };

    struct Call {
        Kind kind;
        TaskDialogIcon icon = TaskDialogIcon::Information;
        QString heading;
        QString text;
        QStringList buttons;
        QString detail;
        QString initialText;
        QString footer;
    };

    ScriptedDialogs();            // installs itself as the current service
    ~ScriptedDialogs() override;  // and removes itself

    // Answers of the next dialogs, in order.
    void answerNext(int answer);  // task or question dialog
    // Input dialog: OK with the text typed (possibly empty), or Cancel. The
    // dialog's one-line edit holds no line break: such a text is refused.
    void answerNextInput(const QString& typed);
    void cancelNextInput();
    void chooseNextFile(const QString& path);       // file picker; empty = Cancel
    void chooseNextDirectory(const QString& path);  // folder picker; empty = Cancel
    // Clicks a link of the next task dialog before it is answered.
    void clickLinkInNext(const QString& link);

    const QList<Call>& calls() const { return m_calls; }
    const Call& last() const;
    void clear() { m_calls.clear(); }

    int taskDialog(const TaskDialogOptions& options) override;
    std::optional<QString> inputDialog(const InputDialogOptions& options) override;
    void messageBox(const QString& text) override;
    int questionBox(const QString& text, QuestionButtons buttons) override;
    QString openFileName(const FileDialogOptions& options) override;
    QString saveFileName(const FileDialogOptions& options) override;
    QString directoryName(const FileDialogOptions& options) override;

private:
    int takeAnswer(const QString& what, const QList<int>& possible);

    QList<Call> m_calls;
    QQueue<int> m_answers;
    QQueue<std::optional<QString>> m_inputs;
    QQueue<QString> m_files;
    QQueue<QString> m_directories;
    QQueue<QString> m_links;
    DialogService* m_previous = nullptr;
};
