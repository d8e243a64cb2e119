/*
 * Shows a modal form that asks for the school's language and the administrator's password twice,
 * and returns them as NewDatabaseOptions. updateState runs again on each change in either password
 * field, and it enables Créer only while the password is non-empty and both fields match. Ask runs
 * the dialog and reads options() only once it is accepted.
 */
#include "shell/NewDatabaseDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NewDatabaseDialog::NewDatabaseDialog(const QString& location, QWidget* parent)
    : QDialog(parent)
    , m_language(new QComboBox(this))
    , m_password(new QLineEdit(this))
    , m_confirmation(new QLineEdit(this))
    , m_problem(new QLabel(this))
    , m_buttons(new QDialogButtonBox(this))
{
    setWindowTitle(QStringLiteral("Nouvelle base de données ORVO"));
    setObjectName(QStringLiteral("NewDatabaseDialog"));

    auto* intro = new QLabel(this);
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);
    // Plain text shows a location containing markup characters exactly as it is; the two-argument
    // arg fills %1 and %2 in one pass, so a location containing %2 is left unchanged.
    intro->setText(QStringLiteral("Aucune base de données ORVO n'existe encore à l'emplacement :\n%1\n\n"
                                  "Indiquez la langue de l'école et le mot de passe de l'administrateur "
                                  "pour la créer. L'administrateur se connecte avec le code « %2 ».")
                       .arg(location, DatabaseCreator::AdministratorCode()));

    m_language->setObjectName(QStringLiteral("language"));
    // The item data, F or D, is what options() returns as langue; the visible name is not used.
    m_language->addItem(QStringLiteral("Français"), QStringLiteral("F"));
    m_language->addItem(QStringLiteral("Deutsch"), QStringLiteral("D"));

    for (QLineEdit* edit : {m_password, m_confirmation}) {
        edit->setEchoMode(QLineEdit::Password);
        connect(edit, &QLineEdit::textChanged, this, &NewDatabaseDialog::updateState);
    }
    m_password->setObjectName(QStringLiteral("password"));
    m_confirmation->setObjectName(QStringLiteral("confirmation"));

    m_problem->setObjectName(QStringLiteral("problem"));
    m_problem->setTextFormat(Qt::PlainText);

    m_buttons->setObjectName(QStringLiteral("buttons"));
    m_buttons->addButton(QStringLiteral("Créer"), QDialogButtonBox::AcceptRole)
        ->setObjectName(QStringLiteral("create"));
    m_buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cancel"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Langue de l'école :"), m_language);
    form->addRow(QStringLiteral("Mot de passe de l'administrateur :"), m_password);
    form->addRow(QStringLiteral("Confirmation du mot de passe :"), m_confirmation);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(m_problem);
    layout->addWidget(m_buttons);

    // Must come after the buttons exist: the dialog opens with Créer disabled and the
    // empty-password message shown.
    updateState();
}

void NewDatabaseDialog::updateState()
{
    QString problem;
    // Emptiness is checked first, so two empty fields report the empty password rather than a
    // mismatch; abc against abd reports the difference.
    if (m_password->text().isEmpty())
        problem = QStringLiteral("Le mot de passe ne peut pas être vide.");
    else if (m_password->text() != m_confirmation->text())
        problem = QStringLiteral("Les deux mots de passe diffèrent.");
    m_problem->setText(problem);
    const auto buttons = m_buttons->buttons();
    // The accept role picks out Créer; Annuler stays enabled whatever the state.
    for (QAbstractButton* button : buttons) {
        if (m_buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            button->setEnabled(problem.isEmpty());
    }
}

NewDatabaseOptions NewDatabaseDialog::options() const
{
    NewDatabaseOptions options;
    options.langue = m_language->currentData().toString();
    options.adminPassword = m_password->text();
    return options;
}

std::optional<NewDatabaseOptions> NewDatabaseDialog::Ask(const QString& location, QWidget* parent)
{
    NewDatabaseDialog dialog(location, parent);
    // Annuler, Escape and closing the window all give nullopt; the dialog is still alive when
    // options() reads its fields.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.options();
}
