/*
 * Shows the merge-field catalogue as an expandable tree inside a combo box's pop-up. Fill builds
 * the item model from the catalogue, and showPopup resets the box to the top of the tree. The
 * index pressed in the tree is kept in FPressed until hidePopup passes it to Choose, which shows
 * that node and emits codeChosen.
 */
#include "documents/FieldTreeCombo.h"

#include "model/CodesDocuments.h"

#include <QHash>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyle>
#include <QTreeView>

Q_DECLARE_METATYPE(TCodeDocument*)

TFieldTreeCombo::TFieldTreeCombo(QWidget* parent)
    : QComboBox(parent)
    , FModel(new QStandardItemModel(this))
{
    auto* tree = new QTreeView(this);
    tree->setHeaderHidden(true);
    tree->setItemsExpandable(true);
    setModel(FModel);
    setView(tree);
    setMinimumContentsLength(18);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(tree, &QAbstractItemView::pressed, this, [this](const QModelIndex& index) { FPressed = index; });
}

void TFieldTreeCombo::Fill(const TCodesDocuments& codes)
{
    FModel->clear();
    QHash<int, QStandardItem*> nodes;
    for (int i = 0; i < codes.Total(); ++i) {
        TCodeDocument* code = codes.GetItem(i);
        auto* item = new QStandardItem(code->NomCode);
        item->setEditable(false);
        // Items keep a raw, unowned pointer to their catalogue entry, so the catalogue must
        // outlive the model or be refilled.
        item->setData(QVariant::fromValue(code), Qt::UserRole);
        // A parent of 0, or a parent id not yet seen, puts the entry at the top. With duplicate
        // ids the first node keeps the id, so an entry under id 3 hangs under the first entry
        // numbered 3.
        QStandardItem* parent = code->ParentId != 0 ? nodes.value(code->ParentId) : nullptr;
        (parent ? parent : FModel->invisibleRootItem())->appendRow(item);
        if (!nodes.contains(code->Id))
            nodes.insert(code->Id, item);
    }
    setRootModelIndex({});
    setCurrentIndex(-1);
}

QModelIndex TFieldTreeCombo::NodeOf(int id) const
{
    // Breadth-first over the whole tree, so among equal ids the shallowest node is found first,
    // then the earliest one.
    QList<QModelIndex> pending{QModelIndex()};
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeFirst();
        for (int row = 0; row < FModel->rowCount(parent); ++row) {
            const QModelIndex index = FModel->index(row, 0, parent);
            if (const TCodeDocument* code = CodeOf(index); code && code->Id == id)
                return index;
            pending.append(index);
        }
    }
    return {};
}

TCodeDocument* TFieldTreeCombo::CodeOf(const QModelIndex& index)
{
    return index.data(Qt::UserRole).value<TCodeDocument*>();
}

void TFieldTreeCombo::Choose(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // The box shows the node's text: its row under its own parent.
    setRootModelIndex(index.parent());
    setCurrentIndex(index.row());
    emit codeChosen(CodeOf(index));
}

void TFieldTreeCombo::showPopup()
{
    FPressed = QPersistentModelIndex();
    setRootModelIndex({});
    auto* tree = static_cast<QTreeView*>(view());
    tree->expandAll();
    // The pop-up is as wide as its longest entry, indented as the tree
    // shows it, not only as wide as the box.
    tree->setMinimumWidth(view()->sizeHintForColumn(0) + 2 * tree->frameWidth()
        + tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree));
    QComboBox::showPopup();
}

void TFieldTreeCombo::hidePopup()
{
    // Copied and cleared before closing. A close without a press leaves an invalid index, and
    // Choose then announces nothing.
    const QModelIndex pressed = FPressed;
    FPressed = QPersistentModelIndex();
    QComboBox::hidePopup();
    Choose(pressed);
}
