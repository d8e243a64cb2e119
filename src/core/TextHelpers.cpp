/*
 * Small helpers for lists and separated tokens, where NextToken keeps a 1-based position across
 * calls so that SplitString can read a text token by token.
 */
#include "core/TextHelpers.h"

#include <algorithm>

qsizetype IndexOfString(const QString& text, std::span<const QString> list)
{
    const auto found = std::find(list.begin(), list.end(), text);
    return found == list.end() ? -1 : found - list.begin();
}

QString NextToken(const QString& text, QChar separator, qsizetype& position)
{
    // Work with a 0-based index i = position - 1.
    qsizetype i = std::max<qsizetype>(position, 1) - 1;
    const qsizetype length = text.size();
    while (i < length && text[i] == separator)
        ++i;
    const qsizetype start = i;
    while (i < length && text[i] != separator)
        ++i;
    const QString token = text.mid(start, i - start);
    // 1-based: past the separator that ended the token, or just past the end.
    position = i < length ? i + 2 : length + 1;
    return token;
}

void SplitString(const QString& text, QChar separator, QStringList& list)
{
    qsizetype position = 1;
    // Stops once NextToken moves the position past the text's size, as at 5 for "a;;b".
    while (position <= text.size())
        list.append(NextToken(text, separator, position));
}

QString CRLFToSpace(const QString& text)
{
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return result;
}
