#pragma once

#include "core/Dialogs.h"

#include <QWidget>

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

// A label showing rich text whose links are reported, never opened.
QLabel* NewLinkLabel(const QString& text, const QString& objectName, QWidget* parent);
