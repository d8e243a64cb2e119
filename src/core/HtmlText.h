#pragma once

#include <QString>

// Fragments of the simple HTML that some captions accept. The text is plain
// text and is escaped, so a value taken from the data can never turn into
// markup; a fragment therefore cannot be passed as the text of another one.
// The colour is six hexadecimal digits, "RRGGBB".

// <FONT color="#RRGGBB">text</FONT>
QString HtmlFontColor(const QString& text, const QString& colour);
// <FONT bgcolor="#RRGGBB">text</FONT>
QString HtmlBackColor(const QString& text, const QString& colour);
// <B>text</B>
QString HtmlBold(const QString& text);
// <U>text</U>
QString HtmlUnderline(const QString& text);
