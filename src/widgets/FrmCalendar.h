#pragma once

#include "core/DateTime.h"

#include <QDialog>

#include <functional>

class QCalendarWidget;
class THyperGrid;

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

// The discipline pages' date cells: a calendar showing the cell's date
// (today when its text is no date) opens under the cell, and the date
// picked is written into it in the short date format. `exec` runs the
// calendar modally (a test drives it instead). Answers whether a date was
// written.
bool PickCellDate(THyperGrid& grid, int col, int row, const std::function<int(TFrmCalendar&)>& exec);
