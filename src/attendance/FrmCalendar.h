#pragma once

#include "core/DateTime.h"

#include <QDialog>

class QCalendarWidget;

// A borderless month calendar popped up under a grid cell to pick a date: a
// click on a day keeps it and closes with OK, Escape closes with Cancel.
class TFrmCalendar : public QDialog {
    Q_OBJECT
public:
    // 0 shows today.
    TFrmCalendar(QWidget* owner, TDateTime initialDate);

    TDateTime PickedDate() const { return FDate; }

    QCalendarWidget* MonthCalender3 = nullptr;

private:
    void MonthCalender3DayClick(const QDate& date);

    TDateTime FDate;
};
