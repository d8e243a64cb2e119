/*
 * Turns HtmlListMarkup's markup into a flat list of runs: text runs carrying the style open at
 * that point, plus line-break, indent and image runs. ParseHtmlListMarkup scans from each '<' to
 * the next '>'. It decodes the text between tags with DecodeEntities and adds it through
 * AppendText. It also keeps a stack of open elements whose saved styles the end tags restore.
 * Attribute values are read from the tag's text with a regular expression and are decoded too.
 */
#include "widgets/HtmlListMarkup.h"

#include <QRegularExpression>

namespace {

// The style that text runs inherit. Everything starts off, and invalid colours or an empty href
// mean the defaults.
struct TStyle {
    bool bold = false;
    bool underline = false;
    QColor color;
    QColor background;
    QString href;
};

QString DecodeEntities(QStringView text)
{
    QString decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            decoded += text[i];
            continue;
        }
        const qsizetype end = text.indexOf(u';', i);
        // An '&' with no ';' after it, or whose name is longer than nine characters, stays as a
        // literal '&'.
        if (end < 0 || end - i > 10) {
            decoded += text[i];
            continue;
        }
        const QStringView name = text.sliced(i + 1, end - i - 1);
        QString replacement;
        if (name == u"amp")
            replacement = QStringLiteral("&");
        else if (name == u"lt")
            replacement = QStringLiteral("<");
        else if (name == u"gt")
            replacement = QStringLiteral(">");
        else if (name == u"quot")
            replacement = QStringLiteral("\"");
        else if (name == u"nbsp")
            replacement = QString(QChar(0xA0));
        else if (name.startsWith(u'#')) {
            bool ok = false;
            // Numeric references are read in decimal only: "&#65;" becomes "A", while "&#x41;"
            // fails to parse and is kept as written.
            const uint code = name.sliced(1).toUInt(&ok);
            if (ok && code > 0 && code <= 0x10FFFF)
                replacement = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        }
        // An unknown name leaves the '&' literal, and the rest of the name is then copied as plain
        // text.
        if (replacement.isNull()) {
            decoded += text[i];
            continue;
        }
        decoded += replacement;
        // Jumps to the ';', and the loop's increment moves past it.
        i = end;
    }
    return decoded;
}

QString Attribute(const QString& tag, QStringView name)
{
    // Matches name=value with the value in double quotes, in single quotes, or bare up to a blank,
    // quote or '>'. Being static, it is built once.
    static const QRegularExpression pattern(
        QStringLiteral(R"re((\w+)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+)))re"));
    auto it = pattern.globalMatch(tag);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // Names compare without case and the first match wins; a name written without a value is
        // not matched at all.
        if (match.capturedView(1).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // Only one of the three value groups takes part in a match. An empty quoted value still
        // counts, since its capturedStart is not negative.
        for (int group = 2; group <= 4; ++group) {
            if (match.capturedStart(group) >= 0)
                return DecodeEntities(match.capturedView(group));
        }
    }
    return QString();
}

void AppendText(QList<THtmlRun>& runs, const TStyle& style, const QString& text)
{
    // Empty texts make no run, so tags that follow each other leave no empty runs.
    if (text.isEmpty())
        return;
    THtmlRun run;
    run.text = text;
    run.bold = style.bold;
    run.underline = style.underline;
    run.color = style.color;
    run.background = style.background;
    run.href = style.href;
    runs.append(run);
}

}  // namespace

QList<THtmlRun> ParseHtmlListMarkup(const QString& markup)
{
    QList<THtmlRun> runs;
    // Each open element pushes the style it replaces; its end tag restores
    // it. Unbalanced end tags are ignored.
    QList<QPair<QString, TStyle>> open;
    TStyle style;
    qsizetype pos = 0;
    while (pos < markup.size()) {
        const qsizetype lt = markup.indexOf(u'<', pos);
        const qsizetype gt = lt < 0 ? -1 : markup.indexOf(u'>', lt);
        // A '<' with no later '>' is not a tag: everything from pos on is text.
        if (lt < 0 || gt < 0) {
            AppendText(runs, style, DecodeEntities(QStringView(markup).sliced(pos)));
            break;
        }
        AppendText(runs, style, DecodeEntities(QStringView(markup).sliced(pos, lt - pos)));
        pos = gt + 1;
        // The tag's content without brackets or outer blanks, for example "FONT color=red" for
        // "<FONT color=red>".
        const QString tag = markup.mid(lt + 1, gt - lt - 1).trimmed();
        const bool closing = tag.startsWith(u'/');
        // The element name is the first blank-separated word, upper-cased so that case is ignored.
        const QString name = (closing ? tag.mid(1) : tag).section(u' ', 0, 0).toUpper();
        if (closing) {
            // Searches from the innermost open element. Closing an outer element also closes every
            // element opened inside it, so in "<B>a<U>b</B>c" the "c" is neither bold nor
            // underlined.
            for (qsizetype i = open.size() - 1; i >= 0; --i) {
                if (open[i].first == name) {
                    style = open[i].second;
                    open.remove(i, open.size() - i);
                    break;
                }
            }
            // An end tag with no open element of that name changes nothing.
            continue;
        }
        if (name == u"BR") {
            THtmlRun run;
            run.kind = THtmlRun::LineBreak;
            runs.append(run);
        } else if (name == u"IND") {
            THtmlRun run;
            run.kind = THtmlRun::Indent;
            // A missing or non-numeric x gives 0.
            run.indent = Attribute(tag, u"x").toInt();
            runs.append(run);
        } else if (name == u"IMG") {
            THtmlRun run;
            run.kind = THtmlRun::Image;
            run.text = Attribute(tag, u"src");
            // A picture inside a link carries its href, so a click on it reports the link.
            run.href = style.href;
            runs.append(run);
        } else if (name == u"B" || name == u"U" || name == u"FONT" || name == u"A") {
            // The style before the element is saved even for a FONT whose colours are invalid, so
            // its end tag always restores exactly that style.
            open.append({name, style});
            if (name == u"B") {
                style.bold = true;
            } else if (name == u"U") {
                style.underline = true;
            } else if (name == u"A") {
                style.href = Attribute(tag, u"href");
            } else {
                const QString color = Attribute(tag, u"color");
                const QString background = Attribute(tag, u"bgcolor");
                // A name QColor does not accept leaves the inherited colour in place.
                if (QColor::isValidColorName(color))
                    style.color = QColor::fromString(color);
                if (QColor::isValidColorName(background))
                    style.background = QColor::fromString(background);
            }
        }
    }
    return runs;
}
