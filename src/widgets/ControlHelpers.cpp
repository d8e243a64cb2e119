/*
 * Helpers for the widgets of a page, built around one walk over a container: ControlsIn lists its
 * controls depth first, stepping into plain widgets, frames, group boxes, tab widgets and a scroll
 * area's content widget, but never into other scroll areas, and ClearControls, ResetModified and
 * IsAnyEditModified each act on that list. The remaining functions each work alone on a tree
 * widget, a table widget, a date or time edit or a painter. None of them keeps state between
 * calls.
 */
#include "widgets/ControlHelpers.h"

#include "core/DateTime.h"
#include "core/FrenchCollation.h"
#include "core/GlobalParams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {
constexpr int SkippedTag = 9999;

bool IsSkipped(const QWidget* widget)
{
    bool ok = false;
    // A widget without the property converts to 0 with ok false, so only a real 9999 matches.
    return widget->property("tag").toInt(&ok) == SkippedTag && ok;
}

// The widgets that only hold other controls. Anything else (a combo box, a
// spin box, a list) owns its inner widgets and is not walked into.
QWidget* InnerPanel(QWidget* widget)
{
    // This test must come first: a QScrollArea is also a QAbstractScrollArea, and it is its
    // content widget, not its viewport or scroll bars, that gets walked.
    if (auto* scrollArea = qobject_cast<QScrollArea*>(widget))
        return scrollArea->widget();
    // Text edits and item views are scroll areas, so they count as controls and their viewports
    // are never walked. This test must come before the QFrame one because QAbstractScrollArea
    // derives from QFrame.
    if (qobject_cast<QAbstractScrollArea*>(widget))
        return nullptr;
    // Only an exact QWidget counts as a plain panel, not a subclass. A QLabel, being a QFrame, is
    // walked into rather than collected.
    if (widget->metaObject() == &QWidget::staticMetaObject || qobject_cast<QFrame*>(widget)
        || qobject_cast<QGroupBox*>(widget) || qobject_cast<QTabWidget*>(widget))
        return widget;
    return nullptr;
}

// The controls inside the container, depth first in child order; panels are
// walked into, a skipped widget is left out with everything inside it.
void CollectControls(QWidget* container, bool skipTagged, QList<QWidget*>& controls)
{
    // Only direct children are taken; the recursion supplies the depth and keeps child order.
    const QList<QWidget*> children = container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (skipTagged && IsSkipped(child))
            continue;
        QWidget* panel = InnerPanel(child);
        if (!panel)
            controls.append(child);
        else if (!(skipTagged && IsSkipped(panel)))
            CollectControls(panel, skipTagged, controls);
    }
}

QList<QWidget*> ControlsIn(QWidget* container, bool skipTagged)
{
    QList<QWidget*> controls;
    if (container)
        CollectControls(container, skipTagged, controls);
    return controls;
}

QString TextOf(const QTreeWidgetItem* item, int column)
{
    return item ? item->text(column) : QString();
}

int Depth(const QTreeWidgetItem* item)
{
    int depth = 0;
    for (const QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent())
        ++depth;
    return depth;
}
}  // namespace

void ClearControls(QWidget* container)
{
    for (QWidget* widget : ControlsIn(container, true)) {
        if (auto* dateEdit = qobject_cast<QDateTimeEdit*>(widget)) {
            // A date edit shows its special-value text while its value equals the minimum, so a
            // single blank makes the emptied edit look empty.
            if (dateEdit->specialValueText().isEmpty())
                dateEdit->setSpecialValueText(QStringLiteral(" "));
            dateEdit->setDateTime(dateEdit->minimumDateTime());
        } else if (auto* lineEdit = qobject_cast<QLineEdit*>(widget)) {
            lineEdit->clear();
        } else if (auto* plainEdit = qobject_cast<QPlainTextEdit*>(widget)) {
            plainEdit->clear();
        } else if (auto* textEdit = qobject_cast<QTextEdit*>(widget)) {
            textEdit->clear();
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // Index -1 means no selection, but an editable combo still keeps its typed text, so
            // that text is cleared too.
            combo->setCurrentIndex(-1);
            if (combo->isEditable())
                combo->clearEditText();
        } else if (auto* checkBox = qobject_cast<QCheckBox*>(widget)) {
            checkBox->setCheckState(Qt::Unchecked);
        }
    }
}

void ResetModified(QWidget* container)
{
    // False here means the skip tag is not honoured, so tagged widgets are reset as well.
    for (QWidget* widget : ControlsIn(container, false)) {
        if (auto* lineEdit = qobject_cast<QLineEdit*>(widget))
            lineEdit->setModified(false);
        else if (auto* plainEdit = qobject_cast<QPlainTextEdit*>(widget))
            plainEdit->document()->setModified(false);
        else if (auto* textEdit = qobject_cast<QTextEdit*>(widget))
            textEdit->document()->setModified(false);
    }
}

bool IsAnyEditModified(QWidget* container)
{
    const QList<QWidget*> controls = ControlsIn(container, false);
    return std::any_of(controls.cbegin(), controls.cend(), [](QWidget* widget) {
        if (auto* lineEdit = qobject_cast<QLineEdit*>(widget))
            return lineEdit->isModified();
        if (auto* plainEdit = qobject_cast<QPlainTextEdit*>(widget))
            return plainEdit->document()->isModified();
        if (auto* textEdit = qobject_cast<QTextEdit*>(widget))
            return textEdit->document()->isModified();
        return false;
    });
}

void ClearListView(QTreeWidget* listView)
{
    // One model reset: the view repaints once.
    listView->clear();
}

int CompareListItemsByColumn(const QTreeWidgetItem* a, const QTreeWidgetItem* b, int column)
{
    // A null item compares as an empty text.
    return CompareFrench(TextOf(a, column), TextOf(b, column));
}

void SetAllListItemsChecked(QTreeWidget* listView, bool checked)
{
    const Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
    // The iterator visits items at every depth, not just the top level.
    for (QTreeWidgetItemIterator it(listView); *it; ++it)
        (*it)->setCheckState(0, state);
}

void SortFirstColumn(QTableWidget* grid)
{
    const bool sorting = grid->isSortingEnabled();
    // Sorting is switched off so that putting the cells back cannot make the grid re-sort rows in
    // the middle of the loop. The previous setting is restored at the end.
    grid->setSortingEnabled(false);
    // The cells themselves move, so each keeps its object and its flags.
    QList<QTableWidgetItem*> cells;
    cells.reserve(grid->rowCount());
    for (int row = 0; row < grid->rowCount(); ++row)
        cells.append(grid->takeItem(row, 0));
    // A null cell sorts as an empty text, and the stable sort keeps equal texts in their row
    // order.
    std::stable_sort(cells.begin(), cells.end(), [](const QTableWidgetItem* a, const QTableWidgetItem* b) {
        return FrenchLess(a ? a->text() : QString(), b ? b->text() : QString());
    });
    for (int row = 0; row < cells.size(); ++row) {
        // The column is already empty after the takes, so a null simply leaves its row blank.
        if (cells.at(row))
            grid->setItem(row, 0, cells.at(row));
    }
    grid->setSortingEnabled(sorting);
}

bool SelectGridRowByObject(QTableWidget* grid, int column, const QVariant& object, bool select)
{
    // Cells without data hold an invalid QVariant, and two invalid variants compare equal. Without
    // this guard an invalid object would match the first cell that has no data.
    if (!object.isValid())
        return false;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QTableWidgetItem* cell = grid->item(row, column);
        if (!cell || cell->data(Qt::UserRole) != object)
            continue;
        if (select)
            grid->setCurrentCell(row, grid->currentColumn() < 0 ? column : grid->currentColumn());
        return true;
    }
    return false;
}

void ClearHyperGrid(QTableWidget* grid, bool removeAll)
{
    grid->clearContents();
    // clearContents deletes the items but keeps the rows and headers. Here a grid of five rows
    // ends with two empty rows, and a grid of one row gains a second.
    grid->setRowCount(removeAll ? 0 : 2);
}

bool AnyNodeChecked(QTreeWidget* tree)
{
    // Built with the Checked flag, the iterator starts at the first checked item, so it is null
    // only when no item is checked.
    return *QTreeWidgetItemIterator(tree, QTreeWidgetItemIterator::Checked) != nullptr;
}

void DeleteEmptyNodes(QTreeWidget* tree, int level)
{
    QList<QTreeWidgetItem*> nodes;
    // The nodes are listed first because deleting while iterating would leave the iterator on
    // freed items.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        nodes.append(*it);
    // Only childless nodes go, so no node deleted here owns another one of
    // the list.
    for (auto it = nodes.crbegin(); it != nodes.crend(); ++it) {
        // Depth counts ancestors, so a top-level node is 0 and its child is 1.
        if ((*it)->childCount() == 0 && Depth(*it) == level)
            delete *it;
    }
}

QTreeWidgetItem* FindNodeByData(QTreeWidget* tree, const QVariant& object)
{
    // Same guard as in SelectGridRowByObject: an invalid object would otherwise match the first
    // node without data.
    if (!object.isValid())
        return nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole) == object)
            return *it;
    }
    return nullptr;
}

void SetDatePickerFormat(QDateTimeEdit* picker)
{
    const QChar separator = DateSeparator(GlobalParams.Langue);
    picker->setDisplayFormat(
        QStringLiteral("dd") + separator + QStringLiteral("MM") + separator + QStringLiteral("yyyy"));
}

void SetTimePickerFormat(QDateTimeEdit* picker)
{
    // H has no leading zero, so nine o'clock shows as 9:00.
    picker->setDisplayFormat(QStringLiteral("H:mm"));
}

void TextOutRotated(QPainter& painter, double angleDegrees, int x, int y, const QString& text)
{
    painter.save();
    // Translating first makes the rotation pivot on (x, y).
    painter.translate(x, y);
    // The angle turns counter-clockwise; Qt turns clockwise on a y-down page.
    painter.rotate(-angleDegrees);
    // drawText places the baseline at the given point, so an offset of one ascent puts the text's
    // top at the origin.
    painter.drawText(QPointF(0, painter.fontMetrics().ascent()), text);
    painter.restore();
}
