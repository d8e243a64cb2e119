#pragma once

#include "widgets/ItemListWidgets.h"

#include <QComboBox>

#include <functional>

class TBaseObject;

// Chooses the first item whose record satisfies the test; no item is chosen
// (and an editable box shows nothing) when none does. Emits no signal: the
// program's own choice is not the user's.
void ChooseComboObject(QComboBox* combo, const std::function<bool(const TBaseObject*)>& matches);

// The record of the chosen item as a T, or null when no item is chosen.
template <class T> const T* ChosenComboObject(const QComboBox* combo)
{
    return static_cast<const T*>(CurrentComboBoxObject(combo));
}
