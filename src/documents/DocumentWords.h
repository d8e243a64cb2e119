#pragma once

#include <QString>
#include <QStringView>

// The program's own words that its printed lists carry, in the school's
// language ("D": German, anything else French). What the school wrote, and
// the texts the lists quote, are printed as they are.

// The word before "n / total" at the foot of a page.
QString PageWord(QStringView langue);
// The label before the school's telephone number.
QString TelephoneLabel(QStringView langue);
