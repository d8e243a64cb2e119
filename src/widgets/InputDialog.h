#pragma once

#include "core/Dialogs.h"

#include <QDialog>

#include <optional>

class QLineEdit;

// The program's input dialog: the question icon, heading and text, one input
// line holding the initial text (selected), OK and Cancel, an expandable
// detail and an optional warning footer.
class InputDialog : public QDialog {
    Q_OBJECT
public:
    explicit InputDialog(const InputDialogOptions& options, QWidget* parent = nullptr);

    // The typed text when closed with OK, possibly empty; nothing when
    // cancelled.
    std::optional<QString> answer() const;

private:
    QLineEdit* m_edit;
};
