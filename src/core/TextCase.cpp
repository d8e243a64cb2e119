#include "core/TextCase.h"

namespace {
char16_t upperAZ(char16_t u)
{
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

bool SameTextAZ(const QString& a, const QString& b)
{
    // UpperAZ of both, compared unit by unit without making them.
    if (a.size() != b.size())
        return false;
    const QChar* left = a.constData();
    const QChar* right = b.constData();
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (upperAZ(left[i].unicode()) != upperAZ(right[i].unicode()))
            return false;
    }
    return true;
}
