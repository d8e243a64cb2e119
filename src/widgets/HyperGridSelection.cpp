/*
 * Routes every change of the current item through the grid's callback, holding the target as a
 * persistent index so it follows row changes the callback makes.
 */
#include "widgets/HyperGridSelection.h"

THyperGridSelection::THyperGridSelection(QAbstractItemModel* model, TMayMove mayMove, QObject* parent)
    : QItemSelectionModel(model, parent)
    , FMayMove(std::move(mayMove))
{
}

void THyperGridSelection::setCurrentIndex(
    const QModelIndex& index, QItemSelectionModel::SelectionFlags command)
{
    // Held across the question: the grid's hooks may change the rows.
    const QPersistentModelIndex target(index);
    // Re-setting the current index with new flags is not asked.
    if (index != currentIndex() && !FMayMove(target))
        return;
    // The callback removed the target's row, so no move is made.
    if (index.isValid() && !target.isValid())
        return;
    QItemSelectionModel::setCurrentIndex(target, command);
}
