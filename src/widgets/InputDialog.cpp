/*
 * Builds the dialog top to bottom in one vertical layout: message, input line, optional detail, OK
 * and Cancel, optional warning footer. After exec() returns, answer() reads the result back from
 * the input line.
 */
#include "widgets/InputDialog.h"

#include "widgets/DialogMessage.h"
#include "widgets/ExpandableDetail.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

InputDialog::InputDialog(const InputDialogOptions& options, QWidget* parent)
    : QDialog(parent)
    , m_edit(new QLineEdit(this))
{
    setObjectName(QStringLiteral("inputDialog"));
    setWindowTitle(QGuiApplication::applicationDisplayName());

    auto* layout = new QVBoxLayout(this);
    // The dialog is held at its layout's size hint, so the user cannot resize it and it refits
    // when its contents change size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(new DialogMessage(TaskDialogIcon::Question, options.heading, options.text, this));

    m_edit->setObjectName(QStringLiteral("inputEdit"));
    m_edit->setText(options.initialText);
    // With the initial text selected, the first key typed replaces it.
    m_edit->selectAll();
    layout->addWidget(m_edit);

    // A detail or footer made only of blanks counts as absent, and so does the footer below.
    if (!options.detail.trimmed().isEmpty())
        layout->addWidget(new ExpandableDetail(options.detail, this));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    // accept() and reject() set the result that answer() checks.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    if (!options.footer.trimmed().isEmpty()) {
        auto* footer = new QWidget(this);
        footer->setObjectName(QStringLiteral("footer"));
        auto* icon = new QLabel(footer);
        icon->setObjectName(QStringLiteral("footerIcon"));
        // The warning icon takes the style's small icon size, to match one line of the footer
        // text.
        const int size = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
        icon->setPixmap(
            style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(size, size));
        auto* text = new QLabel(footer);
        text->setObjectName(QStringLiteral("footerText"));
        // Plain text: the footer is shown as written, never read as markup.
        text->setTextFormat(Qt::PlainText);
        text->setText(options.footer);
        text->setWordWrap(true);
        auto* row = new QHBoxLayout(footer);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(icon, 0, Qt::AlignTop);
        row->addWidget(text, 1);
        layout->addWidget(footer);
    }
    // Set last so the input line, not a button, holds focus when the dialog opens and the user can
    // type at once.
    m_edit->setFocus();
}

std::optional<QString> InputDialog::answer() const
{
    // Escape, the close button, and a dialog never run all leave the result at Rejected.
    if (result() != QDialog::Accepted)
        return std::nullopt;
    return m_edit->text();
}
