#pragma once

#include "core/DateTime.h"
#include "documents/ReportTree.h"

#include <QList>
#include <QString>

class QWidget;
class TAbsenceRegisters;
class TEcole;
class TEleve;

// The absence letter to the family ("CARTE D'ABSENCE"): one letter per
// pupil who has a day with unjustified periods in the range, addressed to
// the guardian of his first address (empty fields without one), with one
// row per such day, the unjustified half-days of the whole school year
// [anneeDebut, anneeFin] and the late arrivals of the range. The wording
// (gender, singular or plural, one day or several) is the template's.
TReportTree AbsenceLetterTree(const QList<TEleve*>& eleves, const TAbsenceRegisters& registers,
    TDateTime debut, TDateTime fin, TDateTime anneeDebut, TDateTime anneeFin);

// The document-log name of the letter: "Lettre d'absence du " and the
// long dates joined by " au ", or the full date of a single day.
QString AbsenceLetterLogName(TDateTime debut, TDateTime fin);

// Previews the letters; when they were printed, logs the letter for each
// pupil who got one, dated today. Says "Aucune information à imprimer"
// when nobody gets a letter.
void PrintAbsenceLetter(
    TEcole& ecole, const QList<TEleve*>& eleves, TDateTime debut, TDateTime fin, QWidget* owner);
