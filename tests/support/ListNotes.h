#pragma once

#include <QLabel>
#include <QStringList>
#include <QWidget>

// The texts a list shows over its rows (the line an empty list says), as
// the user sees them when the list is shown.
inline QStringList ShownNotes(const QWidget& list)
{
    QStringList texts;
    for (const QLabel* label : list.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&list) && !label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}
