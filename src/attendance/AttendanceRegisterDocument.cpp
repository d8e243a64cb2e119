#include "attendance/AttendanceRegisterDocument.h"

#include "attendance/AbsenceDocumentSupport.h"
#include "core/Clock.h"
#include "core/DateParts.h"
#include "core/Dialogs.h"
#include "core/GlobalParams.h"
#include "documents/Rapport.h"
#include "model/AbsenceCounting.h"
#include "model/AbsenceRegisters.h"
#include "model/Absences.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Etudes.h"

#include <QDate>
#include <QStringList>

#include <array>
#include <utility>
#include <vector>

namespace {

// "J1AM", "J1PM" ... "J31PM": made once, the register names them for every
// pupil.
const QStringList& DayNames()
{
    static const QStringList names = [] {
        QStringList made;
        for (int d = 1; d <= 31; ++d)
            made << QStringLiteral("J%1AM").arg(d) << QStringLiteral("J%1PM").arg(d);
        return made;
    }();
    return names;
}

// The day lines of a register ("J1AM=O"...): a handful of codes a half-day,
// each line made once and shared by the rows of every pupil.
class DayLines {
public:
    const QString& Line(int slot, TCodeCarte code)
    {
        QString& line = m_lines.at(slot).at(static_cast<int>(code));
        if (line.isNull())
            line = DayNames().at(slot) + u'=' + CodeCarteText(code);
        return line;
    }

private:
    std::array<std::array<QString, CodeCarteCount>, 62> m_lines;
};

QString NameLine(QStringView name, const QString& value)
{
    QString line;
    line.reserve(name.size() + 1 + value.size());
    line.append(name).append(u'=').append(value);
    return line;
}

}  // namespace

TDateTime MonthFirstDay(TDateTime date)
{
    const QDate day = CalendarDate(date);
    return EncodeDate(day.year(), day.month(), 1);
}

TDateTime MonthLastDay(TDateTime date)
{
    const QDate day = CalendarDate(date);
    return EncodeDate(day.year(), day.month(), day.daysInMonth());
}

QString RegisterMonthTitle(TDateTime date)
{
    static const char* const Mois[12] = {"Janvier", "Février", "Mars", "Avril", "Mai", "Juin", "Juillet",
        "Août", "Septembre", "Octobre", "Novembre", "Décembre"};
    const QDate day = CalendarDate(date);
    return QString::fromUtf8(Mois[day.month() - 1]) + QLatin1Char(' ') + QString::number(day.year());
}

QList<TEleve*> AttendanceRegisterEleves(const QList<TClasse*>& classes, TDateTime monthLast)
{
    QList<TEleve*> eleves;
    qsizetype count = 0;
    for (const TClasse* classe : classes)
        count += classe->EleveCount();
    eleves.reserve(count);
    for (TClasse* classe : classes) {
        for (int i = 0; i < classe->EleveCount(); ++i) {
            TEleve* eleve = classe->GetEleve(i);
            if (eleve->Etude()->DATE_INSCRIPTION <= monthLast)
                eleves.append(eleve);
        }
    }
    return eleves;
}

TReportTree AttendanceRegisterTree(
    const QList<TClasse*>& classes, const TAbsenceRegisters& registers, TDateTime month, TDateTime today)
{
    const TDateTime first = MonthFirstDay(month);
    const TDateTime last = MonthLastDay(month);
    TReportTree tree;
    DayLines dayLines;
    static const QString Regulier = QStringLiteral("RegulierLibre=R");
    // The calendar and the kinds, the same for every pupil.
    const TCarteCalendrier calendrier(GlobalParams.ModeleJustificatifs, today, last, first);
    TCarteAbsenceCodes codes;
    for (TClasse* classe : classes) {
        TReportNode& master = tree.AddRoot(classe->Key);
        master.Values.Add(QStringLiteral("Classe"), classe->Key);
        for (TEleve* eleve : AttendanceRegisterEleves({classe}, last)) {
            const TEtude* etude = eleve->Etude();
            TReportNode& row = master.AddChild(QString::number(eleve->Id));
            TAbsences* absences = registers.Of(eleve);
            qsizetype days = 0;
            if (absences) {
                absences->FillCarteCodes(codes, calendrier);
                for (int d = 1; d <= 31; ++d)
                    days += (codes.Matin[d] != TCodeCarte::Vide) + (codes.ApresMidi[d] != TCodeCarte::Vide);
            }
            QStringList lines;
            lines.reserve(8 + days);
            lines << NameLine(u"NomEleve", eleve->NOM) << NameLine(u"PrenomEleve", eleve->PRENOM)
                  << NameLine(u"NumMatricule", eleve->CTI_ID)
                  << NameLine(u"Nationalite", eleve->CODE_NATIONALITE) << NameLine(u"LM1", etude->CODE_LANGUE)
                  << NameLine(u"LM2", etude->CODE_LANGUE_2) << NameLine(u"Religion", etude->CODE_RELIGION)
                  << Regulier;
            for (int d = 1; absences && d <= 31; ++d) {
                if (codes.Matin[d] != TCodeCarte::Vide)
                    lines << dayLines.Line(2 * d - 2, codes.Matin[d]);
                if (codes.ApresMidi[d] != TCodeCarte::Vide)
                    lines << dayLines.Line(2 * d - 1, codes.ApresMidi[d]);
            }
            row.Values = TNameValues(std::move(lines));
        }
    }
    return tree;
}

void PrintAttendanceRegister(TEcole& ecole, const QList<TClasse*>& classes, TDateTime date, QWidget* owner)
{
    if (classes.isEmpty()) {
        Dialogs().messageBox(QStringLiteral("Veuillez cocher une ou plusieurs classe."));
        return;
    }
    const TDateTime first = MonthFirstDay(date);
    const TDateTime last = MonthLastDay(date);
    const QList<TEleve*> eleves = AttendanceRegisterEleves(classes, last);
    if (eleves.isEmpty()) {
        ShowNothingToPrint();
        return;
    }
    const TAbsenceRegisters registers(ecole.DataModule(), eleves, first, last);
    TRapport rapport(QStringLiteral("Registre de fréquentation"), 1,
        AttendanceRegisterTree(classes, registers, date, CurrentClock().Today()),
        AbsenceDocumentTemplate(QStringLiteral("RegistreFrequentation")), owner);
    rapport.SetVariable(QStringLiteral("NomEcole"), GlobalParams.NomEcole);
    rapport.SetVariable(QStringLiteral("AnneeScolaire"), ecole.SchoolYearLabel());
    rapport.SetVariable(QStringLiteral("Mois"), RegisterMonthTitle(date));
    rapport.ShowReport();
}
