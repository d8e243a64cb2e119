#pragma once

#include "core/DateTime.h"
#include "documents/ReportTree.h"

#include <QList>

class QWidget;
class TAbsenceRegisters;
class TEcole;
class TEleve;

// The recapitulation of the absences of pupils over a range of days, in
// French or in German. One master row per pupil (his totals over the
// range), under it three possible rows per day the register has: the
// unjustified periods, those with a general justification, those with a
// counted excuse (Type "0", "1", "2"), each only when it holds something.
// A pupil without any day keeps his master row with zero totals.
TReportTree AbsenceRecapTree(
    const QList<TEleve*>& eleves, const TAbsenceRegisters& registers, TDateTime debut, TDateTime fin);

// Reads the pupils' registers over the range and previews the document;
// says "Aucune information à imprimer" without a pupil.
void PrintAbsenceRecap(
    TEcole& ecole, const QList<TEleve*>& eleves, TDateTime debut, TDateTime fin, bool german, QWidget* owner);
