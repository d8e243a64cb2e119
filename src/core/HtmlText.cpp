/*
 * Wraps escaped text in FONT, B or U tags; the two colour helpers share one builder and differ
 * only in the attribute name.
 */
#include "core/HtmlText.h"

namespace {
QString FontElement(const char* attribute, const QString& text, const QString& colour)
{
    // The colour is escaped too, so a quote in it cannot close the attribute. Example: ("a<b",
    // "FF0000") gives <FONT color="#FF0000">a&lt;b</FONT>.
    return QStringLiteral("<FONT %1=\"#%2\">%3</FONT>")
        .arg(QLatin1String(attribute), colour.toHtmlEscaped(), text.toHtmlEscaped());
}
}  // namespace

QString HtmlFontColor(const QString& text, const QString& colour)
{
    return FontElement("color", text, colour);
}

QString HtmlBackColor(const QString& text, const QString& colour)
{
    return FontElement("bgcolor", text, colour);
}

QString HtmlBold(const QString& text)
{
    return QLatin1String("<B>") + text.toHtmlEscaped() + QLatin1String("</B>");
}

QString HtmlUnderline(const QString& text)
{
    return QLatin1String("<U>") + text.toHtmlEscaped() + QLatin1String("</U>");
}
