#pragma once

#include <QSizeF>

#include <functional>

class QTextDocument;
class QTextImageFormat;

// Brings what drives a letter's layout within the page `page` (its text
// area, in CSS pixels): a picture larger than the page is drawn the size of
// the page at most, its proportions kept; the spacing of tables and frames
// (margins, padding, borders, a table's cell padding and spacing) is at most
// as large as the page, and a table's small enough that, repeated across
// its columns, it fits the page's width; the margins and indents of
// paragraphs and lists are at most as large as the page, and never negative
// but for a paragraph's first line, which may stand out of its own margin
// and no further. Laying out a table spaced far wider than any page does
// not end, and text pushed off the page by a negative offset can be neither
// seen nor printed. Values within these are kept as they are.
void FitLetterLayout(QTextDocument& document, const QSizeF& page);

// Calls `change` on the format of each picture of the document and sets
// the format back on the picture when it answers true.
void RewritePictures(QTextDocument& document, const std::function<bool(QTextImageFormat&)>& change);
