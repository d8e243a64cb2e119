/*
 * Builds the top part of a dialog: a style icon, a bold heading enlarged by a quarter and hidden
 * when empty, and a rich-text label. The message text goes through MessageToHtml, which turns line
 * breaks into <br>, then through WithBreakableWords. That function splits the text into words of
 * single-character, tag and entity tokens, and AppendWord inserts zero-width spaces into any word
 * wider than the limit. NewLinkLabel shows the result and reports clicked links without opening
 * them, and DialogMessage forwards them through its own linkActivated signal.
 */
#include "widgets/DialogMessage.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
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
    // Information, and any value not listed in the switch, falls back to the information pixmap.
    return QStyle::SP_MessageBoxInformation;
}

// Wide enough that word-wrapped messages do not make a tall, narrow dialog.
constexpr int MessageMinimumWidth = 360;
// An invisible place where the line may break.
constexpr QChar LineBreakOpportunity(0x200B);

// What a piece of the rich text shows, for measuring: an entity counts as
// one wide letter.
QString ShownText(QStringView token)
{
    // A lone "&" is measured as itself. A longer token beginning with "&" was accepted as an
    // entity and is measured as one "M".
    if (token.startsWith(u'&') && token.size() > 1)
        return QStringLiteral("M");
    return token.toString();
}

bool BreaksWords(QChar ch)
{
    // A no-break space stays inside the word, so the text on both sides is measured as one word.
    return ch.isSpace() && ch != QChar::Nbsp;
}

// The word (tags, entities and letters, no blank) as it is, or with line
// break opportunities when it is wider than `width`: after each path
// separator, and wherever a piece would still be wider.
void AppendWord(QString& html, const QList<QStringView>& word, const QFontMetrics& metrics, int width)
{
    QString shown;
    for (QStringView token : word) {
        if (!token.startsWith(u'<'))
            shown += ShownText(token);
    }
    // A word that fits within the width is copied unchanged.
    if (metrics.horizontalAdvance(shown) <= width) {
        for (QStringView token : word)
            html += token;
        return;
    }
    QString piece;
    for (QStringView token : word) {
        if (token.startsWith(u'<')) {
            html += token;
            continue;
        }
        const QString tokenShown = ShownText(token);
        // The break goes before the token that would overflow the current piece. With a width of
        // 600, a piece 590 wide and a 15-wide letter, the break comes before the letter. A piece
        // that is still empty takes even a single token wider than the width.
        if (!piece.isEmpty() && metrics.horizontalAdvance(piece + tokenShown) > width) {
            html += LineBreakOpportunity;
            piece.clear();
        }
        html += token;
        piece += tokenShown;
        // After a path separator the piece restarts, so a long path can wrap at any of its
        // folders.
        if (token == u"/" || token == u"\\") {
            html += LineBreakOpportunity;
            piece.clear();
        }
    }
}
}  // namespace

QString WithBreakableWords(const QString& text, const QFontMetrics& metrics, int width)
{
    QString result;
    result.reserve(text.size());
    QList<QStringView> word;
    const QStringView view(text);
    qsizetype i = 0;
    while (i < view.size()) {
        const QChar ch = view.at(i);
        // Whitespace ends the pending word and is copied as it is.
        if (BreaksWords(ch)) {
            AppendWord(result, word, metrics, width);
            word.clear();
            result += ch;
            ++i;
            continue;
        }
        // A tag or an entity is one token, never cut.
        qsizetype end = i + 1;
        if (ch == u'<' || ch == u'&') {
            // When no closing character is found, indexOf returns -1, so the test against i fails
            // and the "<" or "&" stays a single character.
            const qsizetype close = view.indexOf(ch == u'<' ? u'>' : u';', i);
            const bool whole
                = close > i && (ch == u'<' || (close - i <= 10 && !view.sliced(i, close - i).contains(u' ')));
            if (whole)
                end = close + 1;
        } else if (ch.isHighSurrogate() && end < view.size()) {
            ++end;
        }
        word.append(view.mid(i, end - i));
        i = end;
    }
    // Flushes the last word, since the text need not end with a blank.
    AppendWord(result, word, metrics, width);
    return result;
}

QString MessageToHtml(const QString& text)
{
    QString html = text;
    // CRLF is replaced first. The other order would leave each "\r" before its <br>.
    html.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return html;
}

QLabel* NewLinkLabel(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::RichText);
    // The word limit is measured in the label's own font.
    label->setText(WithBreakableWords(MessageToHtml(text), label->fontMetrics(), MessageWordMaximumWidth));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setOpenExternalLinks(false);
    // Allows selecting the text and activating links with the mouse and keyboard.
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
    // A font set in pixels reports pointSizeF() as -1, so the pixel size is scaled instead: 16 px
    // becomes 20.
    if (headingFont.pointSizeF() > 0)
        headingFont.setPointSizeF(headingFont.pointSizeF() * 1.25);
    else
        headingFont.setPixelSize(headingFont.pixelSize() * 5 / 4);
    headingLabel->setFont(headingFont);
    // A hidden empty heading leaves no blank gap above the text.
    headingLabel->setVisible(!heading.isEmpty());

    auto* textLabel = NewLinkLabel(text, QStringLiteral("taskText"), this);
    connect(textLabel, &QLabel::linkActivated, this, &DialogMessage::linkActivated);

    auto* texts = new QVBoxLayout;
    texts->addWidget(headingLabel);
    texts->addWidget(textLabel);
    // The stretch keeps the heading and text at the top when the icon is taller.
    texts->addStretch();

    auto* layout = new QHBoxLayout(this);
    // No margins: the enclosing dialog provides its own.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(iconLabel, 0, Qt::AlignTop);
    // Stretch factor 1 gives all the extra width to the texts, not to the icon.
    layout->addLayout(texts, 1);
}
