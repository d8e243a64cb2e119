#pragma once

#include "core/DateTime.h"
#include "documents/ReportTree.h"

#include <QList>
#include <QString>

class QWidget;
class TAbsenceRegisters;
class TClasse;
class TEcole;
class TEleve;

// The monthly attendance register: one master row per class, under it one
// row per pupil of the class enrolled by the month's last day (those who
// left included), with his codes and the morning and afternoon codes of
// each day of his month card as of today.

// The first and last day of the month of a date.
TDateTime MonthFirstDay(TDateTime date);
TDateTime MonthLastDay(TDateTime date);
// "Mars 2012".
QString RegisterMonthTitle(TDateTime date);
// The pupils of the classes the register lists, class after class.
QList<TEleve*> AttendanceRegisterEleves(const QList<TClasse*>& classes, TDateTime monthLast);

TReportTree AttendanceRegisterTree(
    const QList<TClasse*>& classes, const TAbsenceRegisters& registers, TDateTime month, TDateTime today);

// The register of the month of `date`; "Veuillez cocher une ou plusieurs
// classe." without a class, "Aucune information à imprimer" without a
// pupil.
void PrintAttendanceRegister(TEcole& ecole, const QList<TClasse*>& classes, TDateTime date, QWidget* owner);
