#include "attendance/LongDateEdit.h"

#include "core/GlobalParams.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>

TLongDateEdit::TLongDateEdit(QWidget* parent)
    : QDateEdit(parent)
{
    const bool german = GlobalParams.Langue == u"D";
    setLocale(QLocale(german ? QLocale::German : QLocale::French));
    setDisplayFormat(german ? QStringLiteral("dddd, d. MMMM yyyy") : QStringLiteral("dddd d MMMM yyyy"));
    setCalendarPopup(true);
}

int TLongDateEdit::longestText() const
{
    const QString measured = font().key() + displayFormat();
    if (measured != FMeasuredFont) {
        // Every weekday meets every month within a year; the digits of a
        // year are as wide as those of any other.
        const QFontMetrics metrics(font());
        FLongestText = 0;
        for (QDate date(2024, 1, 1); date.year() == 2024; date = date.addDays(1))
            FLongestText
                = std::max(FLongestText, metrics.horizontalAdvance(locale().toString(date, displayFormat())));
        FMeasuredFont = measured;
    }
    return FLongestText;
}

QSize TLongDateEdit::sizeHint() const
{
    // As Qt sizes a date editor for its own texts: the text, a blank and
    // room for the cursor, framed by the style.
    ensurePolished();
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QSize text(
        longestText() + fontMetrics().horizontalAdvance(u' ') + 2, lineEdit()->sizeHint().height());
    return style()
        ->sizeFromContents(QStyle::CT_SpinBox, &option, text, this)
        .expandedTo(QDateEdit::sizeHint());
}

QSize TLongDateEdit::minimumSizeHint() const
{
    return sizeHint();
}
