#pragma once

#include <QColor>

// A Windows colour value as the data and the layouts give it: the low byte
// red, then green, then blue.
inline QColor WindowsColor(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}
