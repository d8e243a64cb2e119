/*
 * Picks the program's fixed page and telephone words, in German or in French, from the school's
 * language.
 */
#include "documents/DocumentWords.h"

#include "core/LanguageGlobals.h"

QString PageWord(QStringView langue)
{
    return IsGermanLanguage(langue) ? QStringLiteral("Seite") : QStringLiteral("Page");
}

QString TelephoneLabel(QStringView langue)
{
    return IsGermanLanguage(langue) ? QStringLiteral("Tel.:") : QStringLiteral("Tél :");
}
