#pragma once

#include "core/DateTime.h"
#include "widgets/HyperGrid.h"

#include <functional>

class QToolButton;
class TFrmCalendar;

// The schedule of a sanction as typed on the discipline pages: a title row
// and six rows of day, start and end, optionally followed by the read-only
// columns "Contrôlé par" and "Réalisée". A day or time that does not read
// is emptied and keeps the focus in its cell, a day with a message; the day
// column has a calendar button. The owner copies a row into its entry when
// RowEdited is emitted, before the typed cell is checked.
class TScheduleGrid : public THyperGrid {
    Q_OBJECT
public:
    static constexpr int EntryRows = 6;
    enum Columns { ColDate, ColDebut, ColFin, ColControleur, ColRealise };

    TScheduleGrid(bool withDoneColumns, QWidget* parent = nullptr);

    // Empties the grid back to its title row and six empty rows.
    void Reset();
    // Whether the cell holds nothing, or a day (ColDate) or time that reads.
    static bool CellReads(int col, const QString& text);
    // The day and times of an entry row, 0 for a cell empty or unreadable.
    TDateTime DayOf(int row) const;
    TDateTime DebutOf(int row) const;
    TDateTime FinOf(int row) const;
    // The first entry row with a time but no day; 0 when none. Such a row
    // cannot be stored: every entry needs its day.
    int RowWithTimeButNoDay() const;

    // Runs the calendar modally; a test answers it instead.
    std::function<int(TFrmCalendar&)> ExecCalendar;
    QToolButton* CalendarButton = nullptr;

signals:
    // A row below the title was changed in its first four columns.
    void RowEdited(int row);
    // A cell was checked on leaving it or on Enter; the owner may show its
    // entries' days again.
    void CellChecked();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    bool CheckCell(int col, int row);
    void PlaceCalendarButton();
    void CalendarButtonClick();

    bool FRefuseMove = false;
    bool FEditRefused = false;
};
