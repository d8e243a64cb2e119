/*
 * Provides a popup date picker and its use on a grid cell. The dialog keeps the date in FDate: it
 * starts from the given date and is replaced by the day clicked or activated, which also accepts
 * the dialog. PickCellDate opens it under a cell, runs it through the given exec, and writes the
 * picked date back as text only on acceptance.
 */
#include "widgets/FrmCalendar.h"

#include "core/Clock.h"
#include "core/DateParts.h"
#include "core/DateText.h"
#include "widgets/HyperGrid.h"

#include <QCalendarWidget>
#include <QVBoxLayout>

TFrmCalendar::TFrmCalendar(QWidget* owner, TDateTime initialDate)
    : QDialog(owner, Qt::Popup | Qt::FramelessWindowHint)
    , FDate(initialDate == 0 ? CurrentClock().Today() : initialDate)
{
    setObjectName(QStringLiteral("FrmCalendar"));
    setModal(true);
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
    // As large as the month needs in the school's language and the
    // workstation's font: a fixed size cut the first day column.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(MonthCalender3, &QCalendarWidget::clicked, this, &TFrmCalendar::MonthCalender3DayClick);
    // activated also covers Enter and double-click, so the keyboard picks a day just as a click
    // does.
    connect(MonthCalender3, &QCalendarWidget::activated, this, &TFrmCalendar::MonthCalender3DayClick);
}

void TFrmCalendar::MonthCalender3DayClick(const QDate& date)
{
    FDate = DateTimeFromQDate(date);
    accept();
}

bool PickCellDate(THyperGrid& grid, int col, int row, const std::function<int(TFrmCalendar&)>& exec)
{
    // A cell whose text is no date gives 0, which the constructor turns into today.
    TFrmCalendar calendar(&grid, StrToDateOrZero(grid.Cell(col, row)));
    // Placed one pixel below the cell's bottom-left corner, mapped from grid coordinates to the
    // screen.
    calendar.move(grid.mapToGlobal(grid.CellRect(col, row).bottomLeft() + QPoint(0, 1)));
    // Escape or any other closing leaves the cell untouched and answers false.
    if (exec(calendar) != QDialog::Accepted)
        return false;
    grid.SetCell(col, row, DateToStrOrEmpty(calendar.PickedDate()));
    return true;
}
