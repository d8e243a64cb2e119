// The schedule of a sanction in words, for the discipline letters.
#include "core/DateNames.h"
#include "core/DateText.h"
#include "model/DisciplineSanction.h"

#include <QDate>
#include <QTime>

namespace {

// "13h30", "8h05".
QString frenchTime(TDateTime value)
{
    const QTime time = TimeFromDateTime(value);
    // The hour is not padded and the minute is padded to two digits, so 8:05 becomes "8h05".
    return QStringLiteral("%1h%2").arg(time.hour()).arg(time.minute(), 2, 10, QLatin1Char('0'));
}

// "13:30", "8:05".
QString germanTime(TDateTime value)
{
    const QTime time = TimeFromDateTime(value);
    return QStringLiteral("%1:%2").arg(time.hour()).arg(time.minute(), 2, 10, QLatin1Char('0'));
}

// "dddd, d. mmmm yyyy": the German long date, fixed whatever the
// workstation's settings.
QString germanLongDate(TDateTime value)
{
    const QDate date = DateFromDateTime(value);
    // A fixed language code is used, so the names do not follow the workstation's locale.
    const QString langue = QStringLiteral("D");
    return QStringLiteral("%1, %2. %3 %4")
        .arg(LongDayName(date.dayOfWeek(), langue))
        .arg(date.day())
        .arg(LongMonthName(date.month(), langue))
        .arg(date.year());
}

}  // namespace

QString TSanction::GetHorairesText()
{
    QStringList parts;
    THorairesSanction* horaires = GetHoraires();
    for (int i = 0; i < horaires->Total(); ++i) {
        const THoraireSanction* h = horaires->GetItem(i);
        QString text = FormatDayMonth(h->DateSanction, QStringLiteral("F"));
        // A time counts as set only when above 0. With a start and an end the entry gets a range;
        // with only a start it gets " à 13h30"; otherwise only the date.
        if (h->HeureDebut > 0 && h->HeureFin > 0)
            text += QStringLiteral(" de ") + frenchTime(h->HeureDebut) + QStringLiteral(" à ")
                + frenchTime(h->HeureFin);
        else if (h->HeureDebut > 0)
            text += QStringLiteral(" à ") + frenchTime(h->HeureDebut);
        parts.append(text);
    }
    // Entries are joined with a comma in list order, which is date order.
    return parts.join(QStringLiteral(", "));
}

QString TSanction::GetHorairesTextDE()
{
    QStringList parts;
    THorairesSanction* horaires = GetHoraires();
    for (int i = 0; i < horaires->Total(); ++i) {
        const THoraireSanction* h = horaires->GetItem(i);
        QString text = germanLongDate(h->DateSanction);
        // As in French, both times must be above 0 to give a range. An end time alone is ignored.
        if (h->HeureDebut > 0 && h->HeureFin > 0)
            text += QStringLiteral(", von ") + germanTime(h->HeureDebut) + QStringLiteral(" bis ")
                + germanTime(h->HeureFin) + QStringLiteral(" Uhr");
        else if (h->HeureDebut > 0)
            text += QLatin1Char(' ') + germanTime(h->HeureDebut) + QStringLiteral(" Uhr");
        parts.append(text);
    }
    return parts.join(QStringLiteral(", "));
}
