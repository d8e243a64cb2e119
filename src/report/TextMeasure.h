#pragma once

// Measures text for the layout on a fixed resolution, so that line breaks
// and heights never depend on the screen of the workstation.

#include "report/PageModel.h"

#include <QFont>
#include <QHash>
#include <QList>

namespace report {

// One line of fitted text: how many characters of the kept runs it holds
// and how high it is.
struct FittedLine {
    int length = 0;
    double heightMm = 0;
};

struct FittedText {
    QList<TextRun> runs;      // the text that fits the box (all of it when stretched)
    double heightMm = 0;      // the height that all of the text needs
    QList<FittedLine> lines;  // the lines of `runs`, top to bottom
};

class TextMeasure {
public:
    TextMeasure();

    // Lays the runs out in a box `widthMm` wide (along the text's own
    // direction). With `maxHeightMm` >= 0 the runs are cut after the last
    // line that fits (at least one line is kept); a text that does not wrap
    // is cut at the box's width.
    FittedText Fit(const QList<TextRun>& runs, const TextStyle& style, double widthMm, double maxHeightMm);

private:
    // What tells one font from another.
    struct FontKey {
        QString family;
        double sizePt = 0;
        int flags = 0;  // bold, italic, underline
        bool operator==(const FontKey&) const = default;
        friend size_t qHash(const FontKey& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.family, key.sizePt, key.flags);
        }
    };

    QFont FontFor(const TextStyle& style, bool bold);

    QHash<FontKey, QFont> m_fonts;
};

}  // namespace report
