#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Windows-1252, the code page in which programs of a Western European
// Windows workstation write their text files.

// The text of the bytes. A byte the code page leaves undefined reads as the
// control character of that value, as Windows reads it.
QString FromWindows1252(QByteArrayView bytes);
// Windows-1252 bytes of the text; a character outside it becomes "?".
QByteArray ToWindows1252(const QString& text);
