#pragma once

#include <QString>

// Case rules of the program: comparisons that ignore case upper-case the
// letters a to z only; accented letters compare as stored ("é" is not "É").
QString UpperAZ(const QString& text);
bool SameTextAZ(QStringView a, QStringView b);

// Whether upper-casing leaves the text as it is: ASCII without a small
// letter, as most column names are, which then need no upper-cased copy.
inline bool IsPlainUpper(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80 || (c.unicode() >= u'a' && c.unicode() <= u'z'))
            return false;
    }
    return true;
}
