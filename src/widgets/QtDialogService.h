#pragma once

#include "core/Dialogs.h"

class QWidget;

// The dialogs of the program on Qt Widgets, each shown modally over the
// active window. A file dialog opens in the folder its page asks for, else
// in the last folder a file or folder was chosen in, else in the home
// folder.
class QtDialogService final : public DialogService {
public:
    int taskDialog(const TaskDialogOptions& options) override;
    std::optional<QString> inputDialog(const InputDialogOptions& options) override;
    void messageBox(const QString& text) override;
    int questionBox(const QString& text, QuestionButtons buttons) override;
    QString openFileName(const FileDialogOptions& options) override;
    QString saveFileName(const FileDialogOptions& options) override;
    QString directoryName(const FileDialogOptions& options) override;

private:
    QString m_lastFolder;
};
