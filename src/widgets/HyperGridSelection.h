#pragma once

#include <QItemSelectionModel>

#include <functional>

// The selection model of a THyperGrid: every change of the current item,
// whichever of Qt's paths it comes by (a click, a key, Tab out of an
// editor), is first put to the grid, which may refuse it.
class THyperGridSelection : public QItemSelectionModel {
    Q_OBJECT
public:
    using TMayMove = std::function<bool(const QPersistentModelIndex& target)>;

    THyperGridSelection(QAbstractItemModel* model, TMayMove mayMove, QObject* parent);

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;

private:
    TMayMove FMayMove;
};
