#pragma once

#include "core/ItemList.h"

class QComboBox;

// Replaces the combo box's items by the entries of the list, each entry's
// record attached as the item's Qt::UserRole data. As the program's own
// refills, it leaves no item chosen (and an editable box empty) and emits
// no signal: it is never a choice of the user's.
void FillComboBox(QComboBox* combo, const TItemList& list);
// The record attached to an item; null for an index out of range or an item
// without a record.
TBaseObject* ComboBoxObject(const QComboBox* combo, int index);
// The record of the current item; null when no item is current.
TBaseObject* CurrentComboBoxObject(const QComboBox* combo);
