#pragma once

#include <QString>

class QPlainTextEdit;

// What a free-text field shows once a save was refused because another
// workstation changed its row meanwhile, and the row was read again: the text
// stored now, then what the user had typed below a separator line, so that
// nothing is written over unseen and nothing typed is lost. `read` is the
// text the field was filled with; when the user typed nothing over it, or
// typed what is stored now, the stored text alone.
QString StoredAndTypedText(const QString& read, const QString& typed, const QString& stored);

// Shows that text in the memo, left modified while it differs from what is
// stored: the user decides what to save.
void ShowStoredAndTyped(
    QPlainTextEdit* memo, const QString& read, const QString& typed, const QString& stored);
