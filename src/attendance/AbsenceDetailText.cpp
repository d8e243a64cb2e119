/*
 * Builds the markup of a pupil's absence detail. DetailClassOf sorts each period into a class, and
 * the class picks the label's colour, underline or red background. DayDetailText first tries the
 * whole day, then each half, and only then falls back to one label per period. DetailAbsencesItems
 * walks a date range day by day, putting a month heading before each new month.
 * JourJustificatifsItems lists one line per marked period of a day, then one item for each
 * distinct justificatif. The endsWithPeriod flag is passed out from the day text so the caller can
 * append " heure" after a trailing period label.
 */
#include "attendance/AbsenceDetailText.h"

#include "attendance/AbsenceMarkup.h"
#include "core/DateNames.h"
#include "core/DateParts.h"
#include "core/DateTime.h"
#include "core/GlobalParams.h"
#include "model/Absences.h"
#include "model/ModeleJustificatifs.h"

#include <QDate>

#include <algorithm>
#include <array>

using namespace AbsenceMarkup;

namespace {

// Indexed by QDate::month() - 1, since months run from 1 to 12.
constexpr std::array<QStringView, 12> MonthNames = {u"Janvier", u"Février", u"Mars", u"Avril", u"Mai",
    u"Juin", u"Juillet", u"Août", u"Septembre", u"Octobre", u"Novembre", u"Décembre"};

bool AllIn(const TJourAbsence& jour, int first, int last, TDetailClass wanted)
{
    // An empty range is not a whole. Without this check, the loop would vacuously return true and
    // an afternoon with no periods would show as a green "Après midi".
    if (first > last)
        return false;
    for (int p = first; p <= last; ++p) {
        if (DetailClassOf(jour, p) != wanted)
            return false;
    }
    return true;
}

// A complete day or half in bold, coloured after its class; empty when the
// periods do not all share one of the three classes that make a whole.
QString WholeText(const TJourAbsence& jour, int first, int last, QStringView caption)
{
    const QString bold = Bold(caption.toString());
    if (AllIn(jour, first, last, TDetailClass::Couverte))
        return FontColor(bold, Green);
    if (AllIn(jour, first, last, TDetailClass::NonJustifiee))
        return FontColor(bold, Red);
    if (AllIn(jour, first, last, TDetailClass::Information))
        return FontColor(bold, Blue);
    return QString();
}

// The bold label of a period in the style of its class; empty for a period
// holding nothing.
QString StyledLabel(int heure, TDetailClass detailClass)
{
    const QString bold = Bold(PeriodLabel(heure));
    switch (detailClass) {
    case TDetailClass::Couverte:
        return FontColor(bold, Green);
    case TDetailClass::NonJustifiee:
        return FontColor(bold, Red);
    case TDetailClass::Information:
        return FontColor(bold, Blue);
    case TDetailClass::RetardNonJustifie:
        return FontColor(Underline(bold), Red);
    case TDetailClass::RetardCouvert:
        return FontColor(Underline(bold), Green);
    case TDetailClass::Refusee:
        return BackColor(bold, Red);
    case TDetailClass::RetardRefuse:
        return BackColor(Underline(bold), Red);
    case TDetailClass::None:
        break;
    }
    return QString();
}

// A whole half takes precedence. Otherwise each period with a class other than None is appended on
// its own. endsWithPeriod follows the last piece appended, so a half that appends nothing leaves
// the value set by the morning.
void AppendHalf(
    QString& text, bool& endsWithPeriod, const TJourAbsence& jour, int first, int last, QStringView caption)
{
    const QString whole = WholeText(jour, first, last, caption);
    if (!whole.isEmpty()) {
        text += (text.isEmpty() ? QString() : QStringLiteral(", ")) + whole;
        endsWithPeriod = false;
        return;
    }
    for (int p = first; p <= last; ++p) {
        const QString label = StyledLabel(p, DetailClassOf(jour, p));
        if (label.isEmpty())
            continue;
        text += (text.isEmpty() ? QString() : QStringLiteral(", ")) + label;
        endsWithPeriod = true;
    }
}

// An absent model gives an empty label. The number is added only when nonzero, e.g. "Certificat n°
// 12".
QString JustificatifCaption(const TJustificatifAbsence& justificatif)
{
    QString caption = Esc(justificatif.Modele ? justificatif.Modele->LIBELLE : QString());
    if (justificatif.JUSTIF_NUM != 0)
        caption += QStringLiteral(" n° ") + QString::number(justificatif.JUSTIF_NUM);
    return caption;
}

}  // namespace

// Absences and lates each split three ways: no justificatif, a valid one (covered) or an invalid
// one (refused). Any other type counts only when a justificatif is attached, as information. A
// period missing from the day is None.
TDetailClass DetailClassOf(const TJourAbsence& jour, int heure)
{
    const THeureAbsence* period = jour.GetHeure(heure);
    if (!period)
        return TDetailClass::None;
    const TJustificatifAbsence* justificatif = period->Justificatif;
    const bool valide = justificatif && justificatif->IsValide();
    switch (period->TypeAbsence) {
    case taAbsent:
        return !justificatif ? TDetailClass::NonJustifiee
                             : (valide ? TDetailClass::Couverte : TDetailClass::Refusee);
    case taRetard:
        return !justificatif ? TDetailClass::RetardNonJustifie
                             : (valide ? TDetailClass::RetardCouvert : TDetailClass::RetardRefuse);
    default:
        return justificatif ? TDetailClass::Information : TDetailClass::None;
    }
}

QString PeriodLabel(int heure)
{
    // 1 gives "1re", 3 gives "3e".
    return heure == 1 ? QStringLiteral("1re") : QStringLiteral("%1e").arg(heure);
}

QString DayDetailText(const TJourAbsence& jour, int heures, bool& endsWithPeriod)
{
    endsWithPeriod = false;
    // A day whose periods all share one whole-making class collapses to "Journée", and the halves
    // are not examined.
    const QString whole = WholeText(jour, 1, heures, u"Journée");
    if (!whole.isEmpty())
        return whole;
    QString text;
    // std::min caps the morning at heures. When heures is at most LastMorningPeriod, the afternoon
    // range is empty, so it adds nothing.
    AppendHalf(text, endsWithPeriod, jour, 1, std::min(LastMorningPeriod, heures), u"Matin");
    AppendHalf(text, endsWithPeriod, jour, LastMorningPeriod + 1, heures, u"Après midi");
    return text;
}

QStringList DetailAbsencesItems(TAbsences& absences, TDateTime first, TDateTime last)
{
    // The range is ensured once, then each date from first to last is looked up. Dates with no day
    // record are skipped.
    absences.EnsureRange(first, last);
    const int heures = absences.HeuresParJour();
    QStringList items;
    // Zero means no heading yet. Because months run from 1 to 12, the first shown day always gets
    // a heading, and only later headings are preceded by a <BR>.
    int previousMonth = 0;
    for (TDateTime date = first; date <= last; date += 1) {
        const TJourAbsence* jour = absences.FindJour(date);
        if (!jour)
            continue;
        bool endsWithPeriod = false;
        const QString dayText = DayDetailText(*jour, heures, endsWithPeriod);
        // A day whose marks were all cleared has nothing to show.
        if (dayText.isEmpty())
            continue;
        const QDate day = CalendarDate(date);
        QString head;
        if (day.month() != previousMonth) {
            if (previousMonth != 0)
                head += QStringLiteral("<BR>");
            head += FontColor(Bold(MonthNames[day.month() - 1].toString()), DarkRed)
                + QStringLiteral("<BR><IMG src=\"BlueBar\"><BR>");
            previousMonth = day.month();
        }
        // The link names the day for the page, not for the reader: one form
        // in every school.
        head += QStringLiteral("<A href=\"%1\">%2 %3 </A>: ")
                    .arg(FormatDate(date, u'/'), Esc(LongDayName(day.dayOfWeek(), GlobalParams.Langue)),
                        QString::number(day.day()));
        // The red head is followed by the indent and the day text. " heure" in black is appended
        // only when the text ended on a period label rather than a whole day or half.
        items.append(FontColor(head, Red) + Ind(78) + dayText
            + FontColor(endsWithPeriod ? QStringLiteral(" heure") : QString(), Black)
            + QStringLiteral("<BR>"));
    }
    // With no day shown, the list holds a single message item instead of being empty.
    if (items.isEmpty())
        items.append(QStringLiteral("<BR>")
            + FontColor(Bold(QStringLiteral(" Aucune absence n'a été signalée pour cet élève.")), Blue));
    return items;
}

QStringList JourJustificatifsItems(const TJourAbsence& jour, int heures)
{
    QStringList items;
    QList<const TJustificatifAbsence*> justificatifs;
    for (int p = 1; p <= heures; ++p) {
        const THeureAbsence* period = jour.GetHeure(p);
        // A period with no absence type and no justificatif is skipped. An unjustified-type period
        // with a justificatif still gets a line.
        if (!period || (period->TypeAbsence == taNone && !period->Justificatif))
            continue;
        const TJustificatifAbsence* justificatif = period->Justificatif;
        QString text;
        // The checks are ordered: a refusal first, then an absence lacking a valid justificatif,
        // then a covered or type-free period with a justificatif. Anything left is reported as an
        // unjustified late.
        if (period->IsRefused())
            text = FontColor(QStringLiteral("Justificatif refusé"), Red);
        else if (period->TypeAbsence == taAbsent && !(justificatif && justificatif->IsValide()))
            text = FontColor(QStringLiteral("Absence injustifiée"), Red);
        else if (justificatif && (period->IsCovered() || period->TypeAbsence == taNone))
            text = FontColor(JustificatifCaption(*justificatif), Green);
        else
            text = FontColor(QStringLiteral("Retard injustifié"), Red);
        items.append(QStringLiteral("%1h: ").arg(p) + Ind(17) + text + QStringLiteral("<BR>"));
        // Each justificatif is collected once, by pointer, in first-seen order, and only when it
        // is valid or sits on a period with no absence type.
        if (justificatif && !justificatifs.contains(justificatif)
            && (period->TypeAbsence == taNone || justificatif->IsValide()))
            justificatifs.append(justificatif);
    }
    for (const TJustificatifAbsence* justificatif : justificatifs) {
        QString item = FontColor(QStringLiteral("<BR>") + Underline(JustificatifCaption(*justificatif))
                               + QStringLiteral(":"),
                           Green)
            + QStringLiteral("<BR><IMG src=\"User\"> ") + Esc(justificatif->USER_CODE);
        // The remark is shown only when it is not blank after trimming.
        if (!justificatif->REMARQUES.trimmed().isEmpty())
            item += QStringLiteral("<BR><B>Remarque:</B> ") + Esc(justificatif->REMARQUES);
        items.append(item);
    }
    return items;
}
