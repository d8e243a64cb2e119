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
    return a.size() == b.size() && UpperAZ(a) == UpperAZ(b);
}
