#pragma once

#include <QString>

class QApplication;
class QObject;

// A one-line editor keeps its text on one line: a line break or a tab that
// reaches it (pasted, dropped, typed through an input method) becomes a
// blank as it arrives, "\r\n" a single one, and the editor counts as
// modified.
//
// The text with each line break and tab replaced that way.
QString OnOneLine(const QString& text);

// Applies to every QLineEdit of the application (those of editable combo
// boxes too) from the moment it is first shown, unless it checks its text
// itself (a validator or an input mask: these already refuse a line break)
// or belongs to a spin box or date edit. Answers the filter that does it,
// owned by the application; deleting it stops it for editors shown later.
QObject* KeepLineEditsOnOneLine(QApplication& application);
