#pragma once

#include <QString>

class QAbstractItemView;
class QLabel;

// A line that an empty list shows in place of its rows to say why it is
// empty (or what an empty result means). It follows the list's rows: hidden
// while the list holds one, shown again when the list empties. An empty
// text shows nothing. Plain text, wrapped to the list's width.
void SetEmptyListNote(QAbstractItemView* view, const QString& text);

// The note of the list; null when none was ever set.
QLabel* EmptyListNote(const QAbstractItemView* view);
