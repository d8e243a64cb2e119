/*
 * Builds and prints the absence letters sent to families. AbsenceLetterTree walks each pupil's
 * register day by day over the range and collects selection-0 rows into a scratch node. Only when
 * that node holds at least one row does it create the pupil's root, with the guardian's address
 * and totals, and copy the rows under it. PrintAbsenceLetter reads the registers once, over the
 * range joined with the school year, and builds the tree. It previews the tree through TRapport
 * and, only if the letters were printed, logs one under AbsenceLetterLogName for each pupil who
 * got one.
 */
#include "attendance/AbsenceLetterDocument.h"

#include "attendance/AbsenceDocumentSupport.h"
#include "core/Clock.h"
#include "core/DateText.h"
#include "core/GlobalParams.h"
#include "documents/Rapport.h"
#include "model/AbsenceCounting.h"
#include "model/AbsenceRegisters.h"
#include "model/Absences.h"
#include "model/Adresses.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"

#include <algorithm>

TReportTree AbsenceLetterTree(const QList<TEleve*>& eleves, const TAbsenceRegisters& registers,
    TDateTime debut, TDateTime fin, TDateTime anneeDebut, TDateTime anneeFin)
{
    TReportTree tree;
    for (TEleve* eleve : eleves) {
        TAbsences* absences = registers.Of(eleve);
        // A pupil whose register was not read is skipped entirely.
        if (!absences)
            continue;
        // The days first: a pupil without one gets no letter.
        TReportNode letter(QString::number(eleve->Id));
        // The loop steps one day at a time; when debut is after fin it never runs, and the pupil
        // gets no letter.
        for (TDateTime d = debut; d <= fin; d += 1) {
            if (!absences->FindJour(d))
                continue;
            TPeriodSet periodes;
            bool matin = false;
            bool apresMidi = false;
            bool journee = false;
            absences->DescribeDay(0, d, periodes, matin, apresMidi, journee);
            // A day present in the register but holding nothing for selection 0 gives no row.
            if (periodes.IsEmpty() && !matin && !apresMidi && !journee)
                continue;
            TReportNode& row = letter.AddChild();
            row.Values.Add(QStringLiteral("Jour"), DateToStrOrEmpty(d));
            // The morning and afternoon hour columns are written only when single periods were
            // recorded, not for bare half-day flags.
            if (!periodes.IsEmpty()) {
                row.Values.Add(QStringLiteral("HeureMatin"), PeriodesToHeures(periodes, hsMorning));
                row.Values.Add(QStringLiteral("HeureMidi"), PeriodesToHeures(periodes, hsAfternoon));
            }
            if (matin)
                row.Values.Add(QStringLiteral("Matin"), QStringLiteral("1"));
            if (apresMidi)
                row.Values.Add(QStringLiteral("Midi"), QStringLiteral("1"));
            if (journee)
                row.Values.Add(QStringLiteral("Journee"), QStringLiteral("1"));
            // Every row gets Type "0", since selection 0 is the only one read here.
            row.Values.Add(QStringLiteral("Type"), QStringLiteral("0"));
        }
        if (letter.ChildCount() == 0)
            continue;

        TReportNode& master = tree.AddRoot(letter.Text);
        master.Values.Add(QStringLiteral("NomEleve"), eleve->NOM);
        master.Values.Add(QStringLiteral("PrenomEleve"), eleve->PRENOM);
        master.Values.Add(QStringLiteral("Sexe"), eleve->SEXE_TYPE);
        master.Values.Add(QStringLiteral("Classe"), eleve->Classe() ? eleve->Classe()->Key : QString());
        TAdresses* adresses = eleve->Adresses();
        // Only the first address is used; without one, the guardian fields are not added at all.
        if (const TAdresse* adresse = adresses && adresses->Total() > 0 ? adresses->GetItem(0) : nullptr) {
            master.Values.Add(QStringLiteral("NomResponsable"), adresse->NOM_RESPONSABLE);
            master.Values.Add(QStringLiteral("PrenomResponsable"), adresse->PRENOM_RESPONSABLE);
            // For example, ADRESSE "Rue Haute" and NUMERO "12" give "Rue Haute, 12".
            master.Values.Add(QStringLiteral("AdresseResponsable"),
                adresse->ADRESSE + QStringLiteral(", ") + adresse->NUMERO);
            master.Values.Add(QStringLiteral("CPResponsable"), adresse->CODE_POSTAL);
            master.Values.Add(QStringLiteral("LocaliteResponsable"), adresse->LOCALITE);
        }
        master.Values.Add(QStringLiteral("EleveID"), QString::number(eleve->Id));
        master.Values.Add(QStringLiteral("PlusieurJour"),
            letter.ChildCount() > 1 ? QStringLiteral("1") : QStringLiteral("0"));
        // The unjustified half-days are counted over the whole school year, not the letter's
        // range, which is why the registers must cover both.
        master.Values.Add(QStringLiteral("TotNJ"),
            QString::number(absences->CountDemiJoursNonJustifies(anneeDebut, anneeFin)));
        // Late arrivals, by contrast, count only the letter's range.
        master.Values.Add(QStringLiteral("TotRet"), QString::number(absences->CountRetards(debut, fin)));
        // The rows are copied out of the local scratch node, text and values, under the new root.
        for (const TReportNode& row : letter.Children())
            master.AddChild(row.Text).Values = row.Values;
    }
    return tree;
}

QString AbsenceLetterLogName(TDateTime debut, TDateTime fin)
{
    // A single day gives its full date; a range gives the two long dates joined by " au ".
    const QString periode = debut == fin
        ? FormatFullDate(debut)
        : FormatLongDate(debut) + QStringLiteral(" au ") + FormatLongDate(fin);
    return QStringLiteral("Lettre d'absence du ") + periode;
}

void PrintAbsenceLetter(
    TEcole& ecole, const QList<TEleve*>& eleves, TDateTime debut, TDateTime fin, QWidget* owner)
{
    const TDateTime anneeDebut = ecole.SchoolYearStart();
    const TDateTime anneeFin = ecole.SchoolYearEnd();
    // One reading covers the range and the school year's count.
    const TAbsenceRegisters registers(
        ecole.DataModule(), eleves, std::min(debut, anneeDebut), std::max(fin, anneeFin));
    TReportTree tree = AbsenceLetterTree(eleves, registers, debut, fin, anneeDebut, anneeFin);
    if (tree.IsEmpty()) {
        ShowNothingToPrint();
        return;
    }
    QList<TEleve*> lettered;
    // Ids are parsed back from the roots' text; a pupil FindEleve cannot find is kept as null and
    // skipped when logging.
    for (const TReportNode& letter : tree.Roots())
        lettered.append(ecole.FindEleve(letter.Text.toInt()));

    TRapport rapport(QStringLiteral("Lettre d'absence"), 1, std::move(tree),
        AbsenceDocumentTemplate(QStringLiteral("LettreAbsence")), owner);
    rapport.SetVariable(QStringLiteral("NomEcole"), GlobalParams.NomEcole);
    rapport.SetVariable(QStringLiteral("AdresseEcole"), GlobalParams.AdresseEcole);
    rapport.SetVariable(QStringLiteral("CPEcole"), GlobalParams.CPEcole);
    rapport.SetVariable(QStringLiteral("LocaliteEcole"), GlobalParams.LocaliteEcole);
    rapport.SetVariable(QStringLiteral("TelephoneEcole"), GlobalParams.TelEcole);
    rapport.SetVariable(QStringLiteral("DateDebut"), DateToStrOrEmpty(debut));
    rapport.SetVariable(QStringLiteral("DateFin"), DateToStrOrEmpty(fin));
    // Today is taken once, so the letter's DateJour and the logged date are the same.
    const TDateTime today = CurrentClock().Today();
    rapport.SetVariable(QStringLiteral("DateJour"), FormatLongDate(today));
    rapport.Logo = GlobalParams.Logo;
    rapport.ShowReport();
    // Printed stays false when the preview closes without printing; then nothing is logged.
    if (!rapport.Printed)
        return;
    const QString name = AbsenceLetterLogName(debut, fin);
    for (TEleve* eleve : lettered) {
        if (eleve)
            eleve->LogDocument(name, 1, 0, today);
    }
}
