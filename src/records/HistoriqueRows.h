#pragma once

#include <QList>
#include <QString>

class TDiplome;

// The texts of a row of a pupil's study history.

// "2011-2012": the school year that begins in that calendar year.
QString AnneeScolaireText(int annee);
// The decision of the year: the second session's when it has one, else the
// first session's; empty for a code that has no letter in that session.
QString ResultatText(int resultatSession1, int resultatSession2);
// The certificate names of the diplomas of that school year passed in
// either session, in list order, joined by ", ".
QString DiplomesText(const QList<TDiplome*>& diplomes, int annee);
