#pragma once

class QComboBox;
class QPlainTextEdit;
class QWidget;

// Keeps a memo within its column's length: a longer text (typed or pasted)
// is cut at the limit.
void LimitPlainText(QPlainTextEdit* memo, int maxLength);

// A memo of the discipline pages: Tab moves on, the text stays within
// maxLength.
QPlainTextEdit* Memo(QWidget* parent, const char* name, int maxLength);

// A drop-down whose text may also be typed (a kind or place not listed is
// accepted), within maxLength; typed texts are not added to the list.
QComboBox* FreeTextCombo(QWidget* parent, const char* name, int maxLength);
