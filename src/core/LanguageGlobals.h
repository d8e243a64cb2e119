#pragma once

#include <QString>
#include <QStringView>

#include <array>

// The school's language: "D" selects the German variant, any other value
// the French one.
inline bool IsGermanLanguage(QStringView langue)
{
    return langue == u"D";
}

// The titles of address and letters (index 0 empty).
extern std::array<QString, 4> Civilites;
// The texts that grade entry accepts for a subject that is not graded.
extern std::array<QString, 3> CodesNonCote;
// The not-graded code that grades store: "NB" in German, else "NC".
extern QString CodeNonCote;

// Fills the three from the fixed tables of the language.
void FillLanguageGlobals(const QString& langue);
// Empties them again.
void ClearLanguageGlobals();
