#pragma once

#include "core/Dialogs.h"

#include <QWidget>

class QFontMetrics;
class QLabel;

// The upper part of the program's dialogs: the icon, the heading (the main
// instruction, plain text) and the content text. The content is rich text so
// that messages can carry line breaks and links; callers escape the values
// they put in it.
class DialogMessage : public QWidget {
    Q_OBJECT
public:
    DialogMessage(
        TaskDialogIcon icon, const QString& heading, const QString& text, QWidget* parent = nullptr);

signals:
    void linkActivated(const QString& link);
};

// A line break in a message is a break in the rich text too.
QString MessageToHtml(const QString& text);

// No word of a message is wider: a longer one (a path, a file name) wraps
// inside, so that the dialog and its buttons stay on the screen.
inline constexpr int MessageWordMaximumWidth = 600;

// The text with invisible line break opportunities inside each word wider
// than `width` in that font, so that a label wraps it; other words, and
// the tags and entities of rich text, are left as they are.
QString WithBreakableWords(const QString& text, const QFontMetrics& metrics, int width);

// A label showing rich text whose links are reported, never opened; a word
// too wide for a dialog wraps inside.
QLabel* NewLinkLabel(const QString& text, const QString& objectName, QWidget* parent);
