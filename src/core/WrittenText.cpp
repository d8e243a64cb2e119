/*
 * Checks a text before it is written. It refuses control characters and broken surrogates, and it
 * refuses a text that has more characters than its column's limit, counting a surrogate pair as
 * one character. The error message quotes an excerpt of the text made safe to display.
 */
#include "core/WrittenText.h"

#include "core/Exceptions.h"

namespace {
bool isForbidden(char16_t unit)
{
    if (unit == u'\t' || unit == u'\n' || unit == u'\r')
        return false;
    return unit < 0x20 || (unit >= 0x7f && unit <= 0x9f);
}

// The start of the text for the message, its forbidden characters shown
// as the replacement character.
QString excerpt(QStringView text)
{
    // At most 40 units are copied. A pair added at the limit can bring the excerpt to 41 units.
    constexpr qsizetype shown = 40;
    QString result;
    const qsizetype size = text.size();
    qsizetype i = 0;
    for (; i < size && result.size() < shown; ++i) {
        const QChar c = text.at(i);
        // A valid pair is copied whole. A lone half is shown as the replacement character, like a
        // forbidden character.
        if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            result += c;
            result += text.at(++i);
        } else if (c.isSurrogate() || isForbidden(c.unicode())) {
            result += QChar::ReplacementCharacter;
        } else {
            result += c;
        }
    }
    // The ellipsis appears only when the text was cut.
    if (i < size)
        result += u'…';
    return result;
}
}  // namespace

bool HasForbiddenCharacter(QStringView text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        // A high surrogate needs a low one right after it. The pair is then skipped as one
        // character, and a low surrogate found on its own is refused.
        if (c.isHighSurrogate()) {
            if (i + 1 >= size || !text.at(i + 1).isLowSurrogate())
                return true;
            ++i;
        } else if (c.isLowSurrogate() || isForbidden(c.unicode())) {
            return true;
        }
    }
    return false;
}

qsizetype CharacterCount(QStringView text)
{
    qsizetype count = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        // A pair counts once. A lone surrogate also counts as one character.
        if (text.at(i).isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

void CheckWrittenText(const QString& column, const QVariant& value, int maxLength)
{
    // A non-text value, a null variant included, passes without a check.
    if (value.typeId() != QMetaType::QString)
        return;
    // The variant's own text, not a copy: every text of every save comes here.
    const QString& text = *static_cast<const QString*>(value.constData());
    if (HasForbiddenCharacter(text))
        throw EIncorrectText(
            QStringLiteral("Le texte « %1 » (champ %2) contient un caractère de contrôle ou un "
                           "caractère invalide : les modifications n'ont pas été enregistrées.")
                .arg(excerpt(text), column));
    // A text of no more units than allowed has no more characters either.
    if (maxLength <= 0 || text.size() <= maxLength)
        return;
    const qsizetype count = CharacterCount(text);
    // Example: with a limit of 10, a text of 11 units that holds one surrogate pair counts 10
    // characters and passes.
    if (count > maxLength)
        throw EIncorrectText(
            QStringLiteral("Le texte « %1 » (champ %2) compte %3 caractères, pour %4 au plus : "
                           "les modifications n'ont pas été enregistrées.")
                .arg(excerpt(text), column)
                .arg(count)
                .arg(maxLength));
}
