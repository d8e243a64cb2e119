#include "widgets/DialogMessage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace {
QStyle::StandardPixmap PixmapOf(TaskDialogIcon icon)
{
    switch (icon) {
    case TaskDialogIcon::Warning:
        return QStyle::SP_MessageBoxWarning;
    case TaskDialogIcon::Error:
        return QStyle::SP_MessageBoxCritical;
    case TaskDialogIcon::Question:
        return QStyle::SP_MessageBoxQuestion;
    case TaskDialogIcon::Information:
        break;
    }
    return QStyle::SP_MessageBoxInformation;
}

// Wide enough that word-wrapped messages do not make a tall, narrow dialog.
constexpr int MessageMinimumWidth = 360;
}  // namespace

QString MessageToHtml(const QString& text)
{
    QString html = text;
    html.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return html;
}

QLabel* NewLinkLabel(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::RichText);
    label->setText(MessageToHtml(text));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setOpenExternalLinks(false);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    label->setMinimumWidth(MessageMinimumWidth);
    return label;
}

DialogMessage::DialogMessage(
    TaskDialogIcon icon, const QString& heading, const QString& text, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("taskMessage"));
    auto* iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("taskIcon"));
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    iconLabel->setPixmap(style()->standardIcon(PixmapOf(icon), nullptr, this).pixmap(iconSize, iconSize));
    iconLabel->setAlignment(Qt::AlignTop);

    auto* headingLabel = new QLabel(this);
    headingLabel->setObjectName(QStringLiteral("taskHeading"));
    headingLabel->setTextFormat(Qt::PlainText);
    headingLabel->setText(heading);
    headingLabel->setWordWrap(true);
    QFont headingFont = headingLabel->font();
    headingFont.setBold(true);
    if (headingFont.pointSizeF() > 0)
        headingFont.setPointSizeF(headingFont.pointSizeF() * 1.25);
    else
        headingFont.setPixelSize(headingFont.pixelSize() * 5 / 4);
    headingLabel->setFont(headingFont);
    headingLabel->setVisible(!heading.isEmpty());

    auto* textLabel = NewLinkLabel(text, QStringLiteral("taskText"), this);
    connect(textLabel, &QLabel::linkActivated, this, &DialogMessage::linkActivated);

    auto* texts = new QVBoxLayout;
    texts->addWidget(headingLabel);
    texts->addWidget(textLabel);
    texts->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(iconLabel, 0, Qt::AlignTop);
    layout->addLayout(texts, 1);
}
