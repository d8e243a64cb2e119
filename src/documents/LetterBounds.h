#pragma once

#include <QString>
#include <QStringView>

class QTextDocument;

// How letter template content is measured against the bounds of
// LetterTemplate.h. Two measures, for the two costs of content:
// - before it is parsed, on the raw rich text (any HTML, ours or pasted):
//   what makes the rich-text parser itself slow or exhaust memory (the
//   bytes of text and of pictures, elements nested deep, table grids
//   blown up by spans or ragged rows);
// - once parsed, and before anything lays it out: what costs layout time
//   (tables, cells, long or richly formatted paragraphs, floating frames,
//   pictures' pixels).
// Each answers why the content is beyond a bound, as the end of a sentence
// naming the template ("contient plus de 64 tableaux"), or an empty text.

// The raw text before it is parsed.
QString RawTextBeyondBounds(QStringView text);

// The parsed document, before it is laid out.
QString DocumentBeyondBounds(const QTextDocument& document);
