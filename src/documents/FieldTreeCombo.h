#pragma once

#include <QComboBox>
#include <QPersistentModelIndex>

class QStandardItemModel;
class TCodeDocument;
class TCodesDocuments;

// "cmbCode": the merge fields as a tree in a drop-down. Choosing a node
// (a click in the tree) announces its catalogue entry.
class TFieldTreeCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TFieldTreeCombo(QWidget* parent = nullptr);

    // Every entry, in load order, under the first node of the entry named
    // by its PARENT_ID; at the top when that is 0 or not listed before it.
    void Fill(const TCodesDocuments& codes);

    // The node of the catalogue entry with that id; invalid when none.
    QModelIndex NodeOf(int id) const;
    static TCodeDocument* CodeOf(const QModelIndex& index);
    // What choosing the node does: it shows in the box and is announced.
    void Choose(const QModelIndex& index);

    void showPopup() override;
    void hidePopup() override;

signals:
    void codeChosen(TCodeDocument* code);

private:
    QStandardItemModel* FModel;
    QPersistentModelIndex FPressed;
};
