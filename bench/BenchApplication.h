#pragma once

#include "core/Dialogs.h"

#include <QString>

// The widgets need a QApplication, offscreen; another benchmark of the run
// may have made a plain QGuiApplication first: then false.
bool EnsureApplication();

// Any dialog during a run is a failure of the benchmark: it is answered
// "Cancel" and its text kept.
class NoDialogs final : public DialogService {
public:
    int taskDialog(const TaskDialogOptions& options) override { return fail(options.text); }
    std::optional<QString> inputDialog(const InputDialogOptions& options) override
    {
        return fail(options.text), std::nullopt;
    }
    void messageBox(const QString& text) override { fail(text); }
    int questionBox(const QString& text, QuestionButtons) override { return fail(text); }
    QString openFileName(const FileDialogOptions& options) override
    {
        return fail(options.caption), QString();
    }
    QString saveFileName(const FileDialogOptions& options) override
    {
        return fail(options.caption), QString();
    }
    QString directoryName(const FileDialogOptions& options) override
    {
        return fail(options.caption), QString();
    }

    QString failure;

private:
    int fail(const QString& text)
    {
        failure = text;
        return mrCancel;
    }
};
