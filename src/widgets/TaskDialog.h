#pragma once

#include "core/Dialogs.h"

#include <QDialog>

#include <functional>

// The program's task dialog: icon, heading, content text with links, an
// expandable detail and either custom buttons (answering mrCustom1, then
// upwards) or the standard OK button (mrOk). With the standard OK, Escape
// and the window's close answer mrOk; with custom buttons they answer the
// options' dismiss answer, and without one the dialog can only be closed by
// a button (it then has no close button). exec() answers the button.
class TaskDialog : public QDialog {
    Q_OBJECT
public:
    explicit TaskDialog(const TaskDialogOptions& options, QWidget* parent = nullptr);

    void reject() override;

private:
    std::function<void(const QString&)> m_onLink;
    int m_dismissAnswer;
};
