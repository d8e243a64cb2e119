#pragma once

#include "documents/LetterTemplate.h"

#include <QString>

class TParametres;
struct TORVOGlobalParams;

// A template's margins are kept as typed, negative ones too: only the page
// they are applied to takes a negative margin as 0 (LetterPageLayout).

// A margin as its edit shows it: one decimal with the decimal comma and the
// unit, "2,5 cm".
QString MargeText(float cm);
// What a user typed in a margin edit: every " cm" goes, whatever its case,
// and the rest is read as a number with the decimal comma; anything that is
// not a number reads as 0. "2,5cm" keeps its letters, so it reads as 0.
float ReadMargeText(QString text);

// Whether the margins fit the A4 page of a letter: each a number whose size
// stays under the page's in its direction (21 cm across, 29,7 cm down), and
// the opposite ones together, a negative one counting as 0, leaving room for
// the text. A margin typed beyond that ("1E39", "99999999999999999999999")
// is refused rather than stored.
bool MargesFitThePage(const TLetterMargins& marges);
// The message refusing a margin that does not fit, with what was typed.
QString MargeRefusedMessage(const QString& typed);

// The defaults new templates take (GlobalParams).
TLetterMargins DefaultMarges(const TORVOGlobalParams& params);
// Makes the margins the defaults of new templates: PARAMETRE 19 to 22 (top,
// bottom, left, right) are written at once and the settings in memory take
// them. The four values are written whole, whatever another workstation
// stored since they were read: the later choice wins, never a mix of both.
void StoreDefaultMarges(const TLetterMargins& marges, TParametres& parametres, TORVOGlobalParams& params);
