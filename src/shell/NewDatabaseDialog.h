#pragma once

#include "core/DatabaseCreator.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

// Asked at the first start when there is no school database yet: the
// school's language and the password of the special administrator.
class NewDatabaseDialog : public QDialog {
    Q_OBJECT

public:
    explicit NewDatabaseDialog(const QString& location, QWidget* parent = nullptr);

    NewDatabaseOptions options() const;

    // Shows the dialog modally; nothing when the user cancels.
    static std::optional<NewDatabaseOptions> Ask(const QString& location, QWidget* parent = nullptr);

private:
    void updateState();

    QComboBox* m_language;
    QLineEdit* m_password;
    QLineEdit* m_confirmation;
    QLabel* m_problem;
    QDialogButtonBox* m_buttons;
};
