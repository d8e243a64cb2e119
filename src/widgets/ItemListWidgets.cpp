/*
 * Stores records as combo box item data and reads them back. The read side returns null for any
 * index with no item, including -1 after a refill.
 */
#include "widgets/ItemListWidgets.h"

#include "core/BaseObject.h"

#include <QComboBox>
#include <QSignalBlocker>

void FillComboBox(QComboBox* combo, const TItemList& list)
{
    // Clearing and adding items change the current index, and listeners must not take that as a
    // choice.
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (const TListEntry& entry : list)
        combo->addItem(entry.Text, QVariant::fromValue(entry.Object));
    // A non-editable box chooses its first item by itself.
    combo->setCurrentIndex(-1);
}

TBaseObject* ComboBoxObject(const QComboBox* combo, int index)
{
    if (index < 0 || index >= combo->count())
        return nullptr;
    // An item without a record yields a null QVariant, read as null.
    return combo->itemData(index).value<TBaseObject*>();
}

TBaseObject* CurrentComboBoxObject(const QComboBox* combo)
{
    return ComboBoxObject(combo, combo->currentIndex());
}
