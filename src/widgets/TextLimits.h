#pragma once

class QComboBox;
class QPlainTextEdit;
class QString;
class QWidget;

// Keeps a memo within its column's length: what an edit (typing, pasting,
// dropping) would bring beyond the limit is left out, at the place it was
// inserted. A text the program gave longer than the limit stays whole and
// may only shrink: the save refuses it until it fits.
void LimitPlainText(QPlainTextEdit* memo, int maxLength);

// Gives the memo a text that its limit does not cut (one that holds two
// versions for the user to settle, for instance).
void SetWholePlainText(QPlainTextEdit* memo, const QString& text);

// A memo of the discipline pages: Tab moves on, the text stays within
// maxLength.
QPlainTextEdit* Memo(QWidget* parent, const char* name, int maxLength);

// A drop-down whose text may also be typed (a kind or place not listed is
// accepted), within maxLength; typed texts are not added to the list.
QComboBox* FreeTextCombo(QWidget* parent, const char* name, int maxLength);
