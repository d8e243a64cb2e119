#include "core/TextCase.h"

QString UpperAZ(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            c = QChar(char16_t(u - (u'a' - u'A')));
    }
    return result;
}

bool SameTextAZ(const QString& a, const QString& b)
{
    // UpperAZ of both, compared unit by unit without making them.
    if (a.size() != b.size())
        return false;
    const auto upper = [](char16_t u) { return u >= u'a' && u <= u'z' ? char16_t(u - (u'a' - u'A')) : u; };
    const QChar* left = a.constData();
    const QChar* right = b.constData();
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (upper(left[i].unicode()) != upper(right[i].unicode()))
            return false;
    }
    return true;
}
