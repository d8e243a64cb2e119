#pragma once

class QDateEdit;

// Lets a date be typed over the whole selected text of a date picker (Ctrl+A,
// or the selection a click left): Qt's picker refuses the first digit as a
// whole date and keeps the former day. The typing starts on the day instead.
void AcceptTypingOverSelection(QDateEdit* edit);
