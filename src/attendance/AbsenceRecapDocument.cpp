/*
 * Builds and previews the recapitulation of absences over a date range. AbsenceRecapTree gives
 * every pupil a root and, for each day found in his register, up to three rows, one per selection
 * 0 to 2. It then adds half-day totals and late arrivals for the range to the root.
 * PrintAbsenceRecap reads the registers for exactly that range, picks the French or German name
 * and template, and shows the report; unlike the letter, it logs nothing.
 */
#include "attendance/AbsenceRecapDocument.h"

#include "attendance/AbsenceDocumentSupport.h"
#include "core/DateText.h"
#include "core/GlobalParams.h"
#include "documents/Rapport.h"
#include "model/AbsenceCounting.h"
#include "model/AbsenceRegisters.h"
#include "model/Absences.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"

TReportTree AbsenceRecapTree(
    const QList<TEleve*>& eleves, const TAbsenceRegisters& registers, TDateTime debut, TDateTime fin)
{
    TReportTree tree;
    for (TEleve* eleve : eleves) {
        TAbsences* absences = registers.Of(eleve);
        // The root is added before the register is checked, so a pupil without one still prints
        // with zero totals.
        TReportNode& pupil = tree.AddRoot(QString::number(eleve->Id));
        pupil.Values.Add(QStringLiteral("NomEleve"), eleve->NOM);
        pupil.Values.Add(QStringLiteral("PrenomEleve"), eleve->PRENOM);
        pupil.Values.Add(QStringLiteral("Classe"), eleve->Classe() ? eleve->Classe()->Key : QString());
        // The null test inside the loop condition skips the days of a pupil with no register.
        for (TDateTime d = debut; absences && d <= fin; d += 1) {
            if (!absences->FindJour(d))
                continue;
            // The same day is described once per selection, so one date can give up to three rows.
            for (int selection = 0; selection <= 2; ++selection) {
                TPeriodSet periodes;
                bool matin = false;
                bool apresMidi = false;
                bool journee = false;
                absences->DescribeDay(selection, d, periodes, matin, apresMidi, journee);
                if (periodes.IsEmpty() && !matin && !apresMidi && !journee)
                    continue;
                TReportNode& row = pupil.AddChild();
                // This document writes the day name with the date, where the letter writes the
                // plain date.
                row.Values.Add(QStringLiteral("Jour"), FormatDayDateOrEmpty(d));
                if (!periodes.IsEmpty())
                    row.Values.Add(QStringLiteral("Heure"), PeriodesToText(periodes));
                if (matin)
                    row.Values.Add(QStringLiteral("Matin"), QStringLiteral("1"));
                if (apresMidi)
                    row.Values.Add(QStringLiteral("Midi"), QStringLiteral("1"));
                if (journee)
                    row.Values.Add(QStringLiteral("Journee"), QStringLiteral("1"));
                // Type records which selection produced the row, so the template can tell the
                // three apart.
                row.Values.Add(QStringLiteral("Type"), QString::number(selection));
            }
        }
        // A first day after the last counts nothing (and reads nothing).
        const bool counted = absences && debut <= fin;
        const int cm = counted ? absences->CountDemiJoursJustifGenerales(debut, fin) : 0;
        const int jus = counted ? absences->CountDemiJoursExcuses(debut, fin) : 0;
        const int nj = counted ? absences->CountDemiJoursNonJustifies(debut, fin) : 0;
        pupil.Values.Add(QStringLiteral("TotCM"), QString::number(cm));
        pupil.Values.Add(QStringLiteral("TotJus"), QString::number(jus));
        pupil.Values.Add(QStringLiteral("TotNJ"), QString::number(nj));
        // TOTAL sums only the three half-day counts, e.g. 2 + 1 + 3 gives "6"; late arrivals are
        // kept apart in TotRet.
        pupil.Values.Add(QStringLiteral("TOTAL"), QString::number(cm + jus + nj));
        pupil.Values.Add(
            QStringLiteral("TotRet"), QString::number(counted ? absences->CountRetards(debut, fin) : 0));
    }
    return tree;
}

void PrintAbsenceRecap(
    TEcole& ecole, const QList<TEleve*>& eleves, TDateTime debut, TDateTime fin, bool german, QWidget* owner)
{
    // Only an empty list stops here; pupils without absences still print with zero rows.
    if (eleves.isEmpty()) {
        ShowNothingToPrint();
        return;
    }
    // The registers are read for the range alone, unlike the letter, which widens the read to the
    // school year.
    const TAbsenceRegisters registers(ecole.DataModule(), eleves, debut, fin);
    const QString name = german ? QStringLiteral("Zusammenfassung der Abwesenheiten")
                                : QStringLiteral("Récapitulatif des absences");
    TRapport rapport(name, 1, AbsenceRecapTree(eleves, registers, debut, fin),
        AbsenceDocumentTemplate(german ? QStringLiteral("RecapAbsence_D") : QStringLiteral("RecapAbsence_F")),
        owner);
    rapport.SetVariable(QStringLiteral("NomEcole"), GlobalParams.NomEcole);
    rapport.SetVariable(QStringLiteral("AnneeScolaire"), ecole.SchoolYearLabel());
    rapport.SetVariable(QStringLiteral("DateDebut"), DateToStrOrEmpty(debut));
    rapport.SetVariable(QStringLiteral("DateFin"), DateToStrOrEmpty(fin));
    rapport.Logo = GlobalParams.Logo;
    rapport.ShowReport();
}
