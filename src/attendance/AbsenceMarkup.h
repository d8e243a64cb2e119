#pragma once

#include <QString>
#include <QStringView>

// Composition of the markup of the absence lists. Each wrapper takes markup
// that is already safe (built here, or a data value passed through Esc once)
// and wraps it without escaping it again, so that styles nest as the lists
// need them. Colours are six hexadecimal digits, "RRGGBB".
namespace AbsenceMarkup {

inline QString Esc(const QString& value)
{
    return value.toHtmlEscaped();
}

inline QString Bold(const QString& markup)
{
    return QLatin1String("<B>") + markup + QLatin1String("</B>");
}

inline QString Underline(const QString& markup)
{
    return QLatin1String("<U>") + markup + QLatin1String("</U>");
}

inline QString FontColor(const QString& markup, QStringView colour)
{
    return QStringLiteral("<FONT color=\"#%1\">%2</FONT>").arg(colour, markup);
}

inline QString BackColor(const QString& markup, QStringView colour)
{
    return QStringLiteral("<FONT bgcolor=\"#%1\">%2</FONT>").arg(colour, markup);
}

// Moves the pen to x pixels from the item's left edge.
inline QString Ind(int x)
{
    return QStringLiteral("<IND x=\"%1\">").arg(x);
}

inline constexpr QStringView Green = u"008000";
inline constexpr QStringView Red = u"FF0000";
inline constexpr QStringView Blue = u"4040FF";
inline constexpr QStringView Black = u"000000";
inline constexpr QStringView DarkRed = u"800000";
inline constexpr QStringView Yellow = u"FFFD00";

}  // namespace AbsenceMarkup
