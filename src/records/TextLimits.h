#pragma once

class QPlainTextEdit;

// Keeps a memo within its column's length: a longer text (typed or pasted)
// is cut at the limit.
void LimitPlainText(QPlainTextEdit* memo, int maxLength);
