/*
 * Upper-cases only the ASCII letters a to z, so a text's length never changes and accented letters
 * stay as stored.
 */
#include "core/TextCase.h"

namespace {
char16_t upperAZ(char16_t u)
{
    // Subtracting 32 maps 'a'..'z' to 'A'..'Z'; every other unit, 'é' included, is returned
    // unchanged.
    return u >= u'a' && u <= u'z' ? char16_t(u - (u'a' - u'A')) : u;
}
}  // namespace

QString UpperAZ(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        c = QChar(upperAZ(c.unicode()));
    return result;
}

bool SameTextAZ(QStringView a, QStringView b)
{
    // UpperAZ of both, compared unit by unit without making them.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (upperAZ(a[i].unicode()) != upperAZ(b[i].unicode()))
            return false;
    }
    return true;
}
