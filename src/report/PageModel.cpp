/*
 * Writes a Document as plain text, one line per page header and one per primitive, with every
 * length rounded to 0.1 and text quoted and escaped so the output is stable enough to compare line
 * by line. DumpDocument walks the pages in order and switches on each primitive's kind, using the
 * small formatters here for rectangles, colours, alignment and text. Primitive::plainText joins a
 * text primitive's runs without their weights.
 */
#include "report/PageModel.h"

#include <QTextStream>

#include <cmath>

namespace report {

namespace {
// Rounded in floating point (qRound() converts to int, which not every
// value fits); + 0.0 prints -0.0 as 0.0.
QString mm(double value)
{
    // Example: 7.26 becomes 72.6, rounds to 73 and prints as "7.3".
    return QString::number(std::round(value * 10.0) / 10.0 + 0.0, 'f', 1);
}

QString rectText(const QRectF& r)
{
    // Prints "x,y wxh", e.g. "10.0,20.0 50.0x5.0".
    return QStringLiteral("%1,%2 %3x%4").arg(mm(r.x()), mm(r.y()), mm(r.width()), mm(r.height()));
}

QString colorText(const QColor& color)
{
    // "#rrggbb": alpha is not printed, so colours that differ only in transparency dump alike.
    return color.name(QColor::HexRgb);
}

QString alignmentText(Qt::Alignment a)
{
    QString h = QStringLiteral("left");
    // The checks run in this order, so an alignment with several horizontal bits reports the first
    // that matches; no horizontal bit reads as left.
    if (a & Qt::AlignHCenter)
        h = QStringLiteral("center");
    else if (a & Qt::AlignRight)
        h = QStringLiteral("right");
    else if (a & Qt::AlignJustify)
        h = QStringLiteral("justify");
    QString v = QStringLiteral("top");
    // Likewise vertical: middle wins over bottom, and neither bit reads as top.
    if (a & Qt::AlignVCenter)
        v = QStringLiteral("middle");
    else if (a & Qt::AlignBottom)
        v = QStringLiteral("bottom");
    return h + QLatin1Char('/') + v;
}

QString escaped(QString text)
{
    // Backslashes are doubled first, so the backslashes added for newlines and quotes below are
    // not doubled again; a"b prints as a\"b.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return text;
}
}  // namespace

// Bold is ignored: only the characters count.
QString Primitive::plainText() const
{
    QString text;
    for (const TextRun& run : runs)
        text += run.text;
    return text;
}

QString DumpDocument(const Document& document)
{
    QString out;
    QTextStream stream(&out);
    // Pages are numbered from 1 in the dump.
    for (qsizetype p = 0; p < document.pages.size(); ++p) {
        const Page& page = document.pages.at(p);
        stream << "page " << (p + 1) << ' ' << mm(page.sizeMm.width()) << 'x' << mm(page.sizeMm.height())
               << '\n';
        for (const Primitive& item : page.items) {
            switch (item.kind) {
            case Primitive::Kind::Text: {
                QString runs;
                for (const TextRun& run : item.runs)
                    runs += run.bold ? QStringLiteral("<b>%1</b>").arg(escaped(run.text)) : escaped(run.text);
                // Any non-zero rotation prints as "rot90".
                stream << "  text " << rectText(item.rect) << ' ' << item.style.fontSizePt << "pt"
                       << (item.style.bold ? " bold" : "") << (item.style.italic ? " italic" : "") << ' '
                       << alignmentText(item.style.alignment) << (item.style.rotation ? " rot90" : "") << ' '
                       << colorText(item.style.color) << " \"" << runs << "\"\n";
                break;
            }
            case Primitive::Kind::Line:
                // Printed from rect's top-left to its bottom-right, the two ends of a line in the
                // model.
                stream << "  line " << mm(item.rect.left()) << ',' << mm(item.rect.top()) << " -> "
                       << mm(item.rect.right()) << ',' << mm(item.rect.bottom()) << ' '
                       << mm(item.lineWidthMm) << "mm " << colorText(item.lineColor) << '\n';
                break;
            case Primitive::Kind::Rect: {
                stream << "  rect " << rectText(item.rect);
                // A fill of kind None prints nothing.
                if (item.fill.kind == FillStyle::Kind::Solid)
                    stream << " fill " << colorText(item.fill.color);
                else if (item.fill.kind == FillStyle::Kind::Gradient)
                    stream << " gradient " << colorText(item.fill.color) << '-'
                           << colorText(item.fill.endColor)
                           << (item.fill.gradient == Qt::Vertical ? " vertical" : " horizontal");
                // Sides are listed in the order L, T, R, B, and only when at least one is set.
                if (item.frame.any()) {
                    stream << " frame " << (item.frame.left ? "L" : "") << (item.frame.top ? "T" : "")
                           << (item.frame.right ? "R" : "") << (item.frame.bottom ? "B" : "") << ' '
                           << mm(item.frame.widthMm) << "mm " << colorText(item.frame.color);
                }
                // A zero or negative shadow prints nothing.
                if (item.shadowMm > 0)
                    stream << " shadow " << mm(item.shadowMm);
                stream << '\n';
                break;
            }
            case Primitive::Kind::Image:
                // The size printed is the image's own pixel size, not its box.
                stream << "  image " << rectText(item.rect) << ' ' << item.image.width() << 'x'
                       << item.image.height() << (item.keepAspectRatio ? " keep-aspect" : " stretch") << '\n';
                break;
            }
        }
    }
    return out;
}

}  // namespace report
