#pragma once

#include <QColor>
#include <QList>
#include <QString>

// The small HTML dialect of the program's HTML lists, read into runs:
//   <B> <U> <FONT color="#RRGGBB" bgcolor="#RRGGBB"> <A href="..."> (each
//   closed by its end tag), <BR> a new line, <IND x="n"> the pen moved to n
//   pixels from the left (never back), <IMG src="name"> a picture of the list.
// Tag and attribute names ignore case; the entities &amp; &lt; &gt; &quot;
// &#39; and &#n; are decoded. Any other tag is dropped, its text kept.
struct THtmlRun {
    enum Kind { Text, LineBreak, Indent, Image };
    Kind kind = Text;
    QString text;    // Text: the decoded text; Image: the picture's name
    int indent = 0;  // Indent: the x position
    bool bold = false;
    bool underline = false;
    QColor color;       // invalid: the list's text colour
    QColor background;  // invalid: none
    QString href;       // the link the run belongs to; empty: none

    bool operator==(const THtmlRun&) const = default;
};

QList<THtmlRun> ParseHtmlListMarkup(const QString& markup);
