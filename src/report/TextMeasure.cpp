/*
 * Fits text runs into a box for the layout, measuring on a fixed 720-dpi image instead of the
 * screen. Fit joins the runs and takes a quick path for an unmixed single line that fits.
 * Otherwise it lays the text out with QTextLayout and records each line. It then marks which
 * characters fit the height and, without wrapping, the width. Last, it rebuilds the runs from the
 * kept characters, trims the end of a cut text and shortens the lines to match. FontFor caches the
 * fonts in m_fonts between calls.
 */
#include "report/TextMeasure.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace report {

namespace {
// Text is measured at 720 dots per inch on an image, whatever the screen.
constexpr int MeasureDpi = 720;
// 720 / 25.4 ≈ 28.35 pixels per millimetre, so a 50 mm box is about 1417 px wide.
constexpr double PxPerMm = MeasureDpi / 25.4;

QPaintDevice* MeasureDevice()
{
    // Built on the first call only; 720 / 0.0254 rounds to 28346 dots per metre.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = qRound(MeasureDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}
}  // namespace

TextMeasure::TextMeasure() = default;

QFont TextMeasure::FontFor(const TextStyle& style, bool bold)
{
    // Flags pack bold as 1, italic as 2 and underline as 4, so bold italic is 3. A bold request
    // and a bold style give the same key.
    const FontKey key{style.fontFamily, style.fontSizePt,
        int(bold || style.bold) | int(style.italic) << 1 | int(style.underline) << 2};
    auto it = m_fonts.constFind(key);
    if (it != m_fonts.constEnd())
        return *it;
    QFont font(style.fontFamily);
    font.setPointSizeF(style.fontSizePt);
    font.setBold(bold || style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    m_fonts.insert(key, font);
    return font;
}

FittedText TextMeasure::Fit(
    const QList<TextRun>& runs, const TextStyle& style, double widthMm, double maxHeightMm)
{
    FittedText result;
    QString text;
    bool mixed = false;
    for (const TextRun& run : runs) {
        text += run.text;
        // Mixed as soon as any run's boldness differs from the first run's.
        mixed = mixed || run.bold != runs.first().bold;
    }
    // Empty text gives no runs, zero height and no lines.
    if (text.isEmpty())
        return result;
    const double widthPx = qMax(0.0, widthMm) * PxPerMm;
    // Only an all-bold text is measured with the bold font; mixed text gets its bold ranges as
    // formats below.
    const bool allBold = !runs.isEmpty() && runs.first().bold && !mixed;
    const QFont font = FontFor(style, allBold);

    // Most fields are one short line: no layout needed.
    if (!mixed && !text.contains(QLatin1Char('\n'))) {
        const QFontMetricsF metrics(font, MeasureDevice());
        // A line that fits is one line of the font's height holding every character.
        if (metrics.horizontalAdvance(text) <= widthPx) {
            result.runs = runs;
            result.heightMm = metrics.height() / PxPerMm;
            result.lines.append({int(text.size()), result.heightMm});
            return result;
        }
    }

    QString layoutText = text;
    // QTextLayout breaks lines at LineSeparator. The swap keeps the length the same, so layout
    // positions still index `text`.
    layoutText.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(layoutText, font, MeasureDevice());
    QTextOption option;
    option.setWrapMode(style.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    if (mixed) {
        QList<QTextLayout::FormatRange> formats;
        int start = 0;
        for (const TextRun& run : runs) {
            // When the style is bold the font is already bold, so no range is added.
            if (run.bold && !style.bold) {
                QTextCharFormat format;
                format.setFontWeight(QFont::Bold);
                formats.append({start, int(run.text.size()), format});
            }
            start += int(run.text.size());
        }
        layout.setFormats(formats);
    }
    struct LineInfo {
        int start;
        int end;
        int cut;  // first character beyond the box's width (no wrap)
        double height;
    };
    QList<LineInfo> lines;
    double total = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // Without wrapping, a width of 1e7 px means a line ends only at a line separator.
        line.setLineWidth(style.wordWrap ? widthPx : 1e7);
        const int start = line.textStart();
        const int end = start + line.textLength();
        // xToCursor at the box's width gives the first character past it, clamped to the line, so
        // a line narrower than the box keeps everything.
        const int cut = style.wordWrap
            ? end
            : qBound(start, line.xToCursor(widthPx, QTextLine::CursorOnCharacter), end);
        lines.append({start, end, cut, line.height()});
        total += line.height();
    }
    layout.endLayout();
    // This is the height of the whole text, even when the runs are cut below.
    result.heightMm = total / PxPerMm;

    // Which characters are kept: lines that fit the height, and on each
    // line (no wrap) what fits the width.
    const double maxPx = maxHeightMm < 0 ? -1 : maxHeightMm * PxPerMm + 0.01;
    // maxPx of -1 means no limit. The 0.01 px lets a line that fits exactly pass despite rounding.
    QList<bool> keep(text.size(), false);
    double used = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const LineInfo& line = lines.at(i);
        // The first line is always kept. With a 5 mm limit and 4 mm lines, the second line would
        // need 8 mm and ends the loop.
        if (maxPx >= 0 && i > 0 && used + line.height > maxPx)
            break;
        used += line.height;
        int kept = 0;
        for (int c = line.start; c < line.end; ++c) {
            // Line breaks are kept even past the cut so the line structure stays.
            keep[c] = maxPx < 0 || c < line.cut || text.at(c) == QLatin1Char('\n');
            kept += keep[c] ? 1 : 0;
        }
        result.lines.append({kept, line.height / PxPerMm});
    }
    // Walks the original runs by position and merges neighbours of equal boldness, so bold "ab"
    // and bold "cd" become "abcd".
    int position = 0;
    for (const TextRun& run : runs) {
        QString kept;
        for (qsizetype c = 0; c < run.text.size(); ++c)
            if (keep.at(position + c))
                kept += run.text.at(c);
        position += int(run.text.size());
        if (kept.isEmpty())
            continue;
        if (!result.runs.isEmpty() && result.runs.last().bold == run.bold)
            result.runs.last().text += kept;
        else
            result.runs.append({kept, run.bold});
    }
    // A cut text does not end in a line break or blanks.
    int chopped = 0;
    if (!result.runs.isEmpty()) {
        QString& last = result.runs.last().text;
        // Trims only when the text's last character was dropped, that is, when the text was cut.
        while (!last.isEmpty() && last.back().isSpace() && position > 0 && !keep.last()) {
            last.chop(1);
            ++chopped;
        }
        if (last.isEmpty())
            result.runs.removeLast();
    }
    // The lines hold what is left.
    while (chopped > 0 && !result.lines.isEmpty()) {
        // The chopped characters come off the last lines. With 3 chopped and a last line of 2,
        // that line drops and the one above loses 1. A line emptied exactly stays, with length 0.
        FittedLine& line = result.lines.last();
        const int taken = qMin(chopped, line.length);
        line.length -= taken;
        chopped -= taken;
        if (chopped > 0)
            result.lines.removeLast();
    }
    return result;
}

}  // namespace report
