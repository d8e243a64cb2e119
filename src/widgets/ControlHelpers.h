#pragma once

#include <QString>
#include <QVariant>

class QDateTimeEdit;
class QPainter;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// Helpers for the controls of the pages.
//
// Conventions:
// - A widget whose dynamic property "tag" is 9999 is left alone by
//   ClearControls, with everything inside it.
// - The object attached to a grid cell or a tree node is its Qt::UserRole data
//   (column 0 for a node), compared with QVariant's equality.
// - A date or time edit is empty when its value is its minimum; ClearControls
//   sets it there and, unless the edit already has a special-value text, gives
//   it a blank one so that the empty edit shows nothing.
// - A list view is a QTreeWidget with columns and no child items.

// Walks the container's children: line and text edits are cleared, date and
// time edits emptied, combo boxes get no selection (and an empty text when
// editable), check boxes are unchecked; group boxes, tab pages, frames and
// plain panels are walked in turn.
void ClearControls(QWidget* container);

// Clears the modified flag of every line and text edit inside the container,
// walked as ClearControls walks it.
void ResetModified(QWidget* container);
// Whether any line or text edit inside the container is flagged modified.
bool IsAnyEditModified(QWidget* container);

// Removes every item inside one update.
void ClearListView(QTreeWidget* listView);
// The order of two list items by the texts of a column, compared as French
// text: negative, zero or positive.
int CompareListItemsByColumn(const QTreeWidgetItem* a, const QTreeWidgetItem* b, int column);
void SetAllListItemsChecked(QTreeWidget* listView, bool checked);

// Sorts the cells of the grid's first column by their texts, each keeping its
// object; the other columns stay where they are.
void SortFirstColumn(QTableWidget* grid);
// Whether the object is attached to a cell of that column; when it is and
// select is set, its row becomes the current row.
bool SelectGridRowByObject(QTableWidget* grid, int column, const QVariant& object, bool select);
// Empties every cell; the grid then keeps no row when removeAll is set, else
// two empty rows.
void ClearHyperGrid(QTableWidget* grid, bool removeAll);

// Whether any node of the tree is checked (column 0).
bool AnyNodeChecked(QTreeWidget* tree);
// Deletes, from the last to the first, the nodes of that level (0 = top
// level) that have no children.
void DeleteEmptyNodes(QTreeWidget* tree, int level);
// The first node, in display order, whose object is the given one; nullptr
// when none.
QTreeWidgetItem* FindNodeByData(QTreeWidget* tree, const QVariant& object);

// Makes the picker show and accept "dd/MM/yyyy" with the separator of the
// school's language ("dd.MM.yyyy" in a German school).
void SetDatePickerFormat(QDateTimeEdit* picker);
// Makes the picker show and accept "H:mm".
void SetTimePickerFormat(QDateTimeEdit* picker);

// Draws the text with its top-left corner at (x, y), turned counter-clockwise
// by the angle, in the painter's font and pen; the painter is left as it was.
void TextOutRotated(QPainter& painter, double angleDegrees, int x, int y, const QString& text);
