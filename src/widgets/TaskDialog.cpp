#include "widgets/TaskDialog.h"

#include "widgets/DialogMessage.h"
#include "widgets/ExpandableDetail.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TaskDialog::TaskDialog(const TaskDialogOptions& options, QWidget* parent)
    : QDialog(parent)
    , m_onLink(options.onLink)
    , m_dismissAnswer(options.buttons.isEmpty() ? mrOk : options.dismissAnswer)
{
    setObjectName(QStringLiteral("taskDialog"));
    setWindowTitle(QGuiApplication::applicationDisplayName());
    // A dialog that only a button may close offers no close button.
    if (m_dismissAnswer == mrNone)
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    // A link keeps the dialog open: its handler acts (asks, opens) and the
    // user still answers with a button.
    const auto followLink = [this](const QString& link) {
        if (m_onLink)
            m_onLink(link);
    };

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* message = new DialogMessage(options.icon, options.heading, options.text, this);
    connect(message, &DialogMessage::linkActivated, this, followLink);
    layout->addWidget(message);

    if (!options.detail.trimmed().isEmpty()) {
        auto* detail = new ExpandableDetail(options.detail, this);
        connect(detail, &ExpandableDetail::linkActivated, this, followLink);
        layout->addWidget(detail);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    if (!options.buttons.isEmpty()) {
        for (qsizetype i = 0; i < options.buttons.size(); ++i) {
            auto* button = new QPushButton(options.buttons.at(i), this);
            button->setObjectName(QStringLiteral("taskButton%1").arg(i));
            const int answer = mrCustom1 + int(i);
            connect(button, &QPushButton::clicked, this, [this, answer] { done(answer); });
            buttons->addWidget(button);
            if (i == 0)
                button->setDefault(true);
        }
    } else {
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("okButton"));
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, [this] { done(mrOk); });
        buttons->addWidget(ok);
    }
    layout->addLayout(buttons);
}

void TaskDialog::reject()
{
    // Escape and the window's close stand for the button that cancels, when
    // the dialog has one.
    if (m_dismissAnswer != mrNone)
        done(m_dismissAnswer);
}
