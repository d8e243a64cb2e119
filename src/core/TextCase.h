#pragma once

#include <QString>

// Case rules of the program: comparisons that ignore case upper-case the
// letters a to z only; accented letters compare as stored ("é" is not "É").
QString UpperAZ(const QString& text);
bool SameTextAZ(QStringView a, QStringView b);
