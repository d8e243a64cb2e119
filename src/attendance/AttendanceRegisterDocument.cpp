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
#include <unordered_map>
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

// The names of a register row: the pupil's, then those of the half-days his
// card fills (the slot 2 * (d - 1) the morning of day d, the next its
// afternoon). Rows filling the same half-days share one list: in one month
// every pupil with a register fills the same ones.
class RowNames {
public:
    const QStringList& Of(quint64 filled)
    {
        auto found = m_names.find(filled);
        if (found != m_names.end())
            return found->second;
        QStringList names{QStringLiteral("NomEleve"), QStringLiteral("PrenomEleve"),
            QStringLiteral("NumMatricule"), QStringLiteral("Nationalite"), QStringLiteral("LM1"),
            QStringLiteral("LM2"), QStringLiteral("Religion"), QStringLiteral("RegulierLibre")};
        for (int slot = 0; slot < 62; ++slot) {
            if (filled & (quint64(1) << slot))
                names << DayNames().at(slot);
        }
        return m_names.emplace(filled, std::move(names)).first->second;
    }

private:
    std::unordered_map<quint64, QStringList> m_names;
};

// A pupil is on the register of a month once enrolled by its last day,
// whether or not he has left since.
bool OnRegister(const TEtude* etude, TDateTime monthLast)
{
    return etude->DATE_INSCRIPTION <= monthLast;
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
            if (OnRegister(eleve->Etude(), monthLast))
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
    RowNames rowNames;
    static const QString Regulier = QStringLiteral("R");
    // The calendar and the kinds, the same for every pupil.
    const TCarteCalendrier calendrier(GlobalParams.ModeleJustificatifs, today, last, first);
    TCarteAbsenceCodes codes;
    qsizetype pupils = 0;
    for (const TClasse* classe : classes)
        pupils += classe->EleveCount();
    // The values of every row, one after the other in one list: a row's
    // own list would be a block of its own, made and freed for each pupil.
    // The rows take their part once the list is whole (taken earlier, it
    // would be copied on the next value).
    struct Row {
        TReportNode* node;
        const QStringList* names;
        qsizetype from;
    };
    std::vector<Row> made;
    made.reserve(pupils);
    // Sized for the most a row can hold and cut to what was put at the end:
    // a value is then moved in place (a copy assigned would be a call into
    // Qt for each), without a list append each.
    QStringList values(pupils * (8 + 62));
    QString* const into = values.data();
    qsizetype used = 0;
    const auto put = [into, &used](const QString& value) { into[used++] = QString(value); };
    std::array<const QString*, CodeCarteCount> texts{};
    for (int code = 0; code < CodeCarteCount; ++code)
        texts[code] = &CodeCarteText(TCodeCarte(code));
    for (TClasse* classe : classes) {
        TReportNode& master = tree.AddRoot(classe->Key);
        master.Values.Add(QStringLiteral("Classe"), classe->Key);
        // The pupils AttendanceRegisterEleves lists, each study record
        // looked up once.
        for (int i = 0; i < classe->EleveCount(); ++i) {
            TEleve* eleve = classe->GetEleve(i);
            const TEtude* etude = eleve->Etude();
            if (!OnRegister(etude, last))
                continue;
            TReportNode& row = master.AddChild(QString::number(eleve->Id));
            TAbsences* absences = registers.Of(eleve);
            const qsizetype from = used;
            put(eleve->NOM);
            put(eleve->PRENOM);
            put(eleve->CTI_ID);
            put(eleve->CODE_NATIONALITE);
            put(etude->CODE_LANGUE);
            put(etude->CODE_LANGUE_2);
            put(etude->CODE_RELIGION);
            put(Regulier);
            quint64 filled = 0;
            if (absences) {
                absences->FillCarteCodes(codes, calendrier);
                for (int d = 1; d <= 31; ++d) {
                    const int slot = 2 * d - 2;
                    if (codes.Matin[d] != TCodeCarte::Vide) {
                        filled |= quint64(1) << slot;
                        put(*texts[int(codes.Matin[d])]);
                    }
                    if (codes.ApresMidi[d] != TCodeCarte::Vide) {
                        filled |= quint64(1) << (slot + 1);
                        put(*texts[int(codes.ApresMidi[d])]);
                    }
                }
            }
            made.push_back({&row, &rowNames.Of(filled), from});
        }
    }
    values.resize(used);
    for (const Row& row : made)
        row.node->Values = TNameValues(*row.names, values, row.from);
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
