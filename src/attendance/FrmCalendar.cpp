/*
 * Pops up a frameless month calendar of fixed size that opens on the given date, or on today when
 * that date is 0. A click on a day, or its activation, stores the day in FDate and closes the
 * dialog with accept, so the caller reads PickedDate only after an accepted exec.
 */
#include "attendance/FrmCalendar.h"

#include "core/Clock.h"
#include "core/DateParts.h"

#include <QCalendarWidget>
#include <QVBoxLayout>

TFrmCalendar::TFrmCalendar(QWidget* owner, TDateTime initialDate)
    : QDialog(owner, Qt::Popup | Qt::FramelessWindowHint)
    , FDate(initialDate == 0 ? CurrentClock().Today() : initialDate)
{
    setObjectName(QStringLiteral("FrmCalendar"));
    setModal(true);
    setFixedSize(169, 155);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MonthCalender3 = new QCalendarWidget(this);
    MonthCalender3->setObjectName(QStringLiteral("MonthCalender3"));
    MonthCalender3->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MonthCalender3->setSelectedDate(CalendarDate(FDate));
    layout->addWidget(MonthCalender3);
    connect(MonthCalender3, &QCalendarWidget::clicked, this, &TFrmCalendar::MonthCalender3DayClick);
    // activated comes from the keyboard or a double click, so picking a day by keyboard also keeps
    // it and closes the dialog.
    connect(MonthCalender3, &QCalendarWidget::activated, this, &TFrmCalendar::MonthCalender3DayClick);
}

void TFrmCalendar::MonthCalender3DayClick(const QDate& date)
{
    FDate = DateTimeFromQDate(date);
    accept();
}
