#include "discipline/ScheduleGrid.h"

#include "core/DateTime.h"
#include "core/Dialogs.h"
#include "widgets/FrmCalendar.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace {

TGridColumn GridColumn(
    const char* name, const QString& title, int width, int maxLength, bool readOnly = false)
{
    TGridColumn column;
    column.Name = QLatin1String(name);
    column.Title = title;
    column.Width = width;
    column.MaxLength = maxLength;
    column.ReadOnly = readOnly;
    return column;
}

}  // namespace

TScheduleGrid::TScheduleGrid(bool withDoneColumns, QWidget* parent)
    : THyperGrid(parent)
    , ExecCalendar([](TFrmCalendar& calendar) { return calendar.exec(); })
{
    SetFixedRows(1);
    SetFixedCols(0);
    // Wide enough for its title on one line, whatever the workstation's font.
    const QString dayTitle = QStringLiteral("Date de la sanction");
    AddColumn(
        GridColumn("Date", dayTitle, std::max(110, fontMetrics().horizontalAdvance(dayTitle) + 16), 10));
    AddColumn(GridColumn("Debut", QStringLiteral("Hre début"), 70, 5));
    AddColumn(GridColumn("Fin", QStringLiteral("Hre de fin"), 70, 5));
    if (withDoneColumns) {
        AddColumn(GridColumn("Controleur", QStringLiteral("Contrôlé par"), 110, 0, true));
        TGridColumn done = GridColumn("Realise", QStringLiteral("Réalisée"), 60, 0, true);
        done.Alignment = Qt::AlignCenter;
        AddColumn(done);
    }
    Reset();

    CalendarButton = new QToolButton(this);
    CalendarButton->setObjectName(QStringLiteral("btnCalendrier"));
    CalendarButton->setText(QStringLiteral("…"));
    CalendarButton->setFocusPolicy(Qt::NoFocus);
    CalendarButton->hide();
    connect(CalendarButton, &QToolButton::clicked, this, &TScheduleGrid::CalendarButtonClick);

    // A cell that does not read keeps the focus: the move it was left for
    // is refused.
    connect(this, &THyperGrid::ExitCell, this, [this](int col, int row) {
        const bool refusedByEdit = std::exchange(FEditRefused, false);
        FRefuseMove = !CheckCell(col, row) || refusedByEdit;
    });
    OnSelectCell = [this](int, int, bool& canSelect) {
        canSelect = !FRefuseMove;
        FRefuseMove = false;
    };
    connect(this, &THyperGrid::CellEdited, this, [this](int col, int row) {
        if (row < 1 || col > ColControleur)
            return;
        // The row is copied before the check, whose redrawing of the days
        // would otherwise put the former day back over the typed one.
        emit RowEdited(row);
        // Tab closes the editor and then moves on: the cell, emptied by now,
        // would let that move through.
        if (!CheckCell(col, row)) {
            FEditRefused = true;
            QTimer::singleShot(0, this, [this] { FEditRefused = false; });
        }
    });
    connect(this, &THyperGrid::KeyDown, this, [this](QKeyEvent* event) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            CheckCell(Col(), Row());
    });
}

void TScheduleGrid::Reset()
{
    for (int row = 1; row < RowCount(); ++row) {
        for (int col = 0; col < ColCount(); ++col) {
            SetCell(col, row, QString());
            SetCellObject(col, row, nullptr);
        }
    }
    SetRowCount(1 + EntryRows);
    // Typing starts on the first entry, not where the last schedule was left.
    FocusCell(ColDate, 1);
}

bool TScheduleGrid::CellReads(int col, const QString& text)
{
    if (text.trimmed().isEmpty() || col > ColFin)
        return true;
    bool ok = false;
    if (col == ColDate)
        ParseDate(text, &ok);
    else
        ParseTime(text, &ok);
    return ok;
}

TDateTime TScheduleGrid::DayOf(int row) const
{
    return ParseDate(Cell(ColDate, row));
}

TDateTime TScheduleGrid::DebutOf(int row) const
{
    return ParseTime(Cell(ColDebut, row));
}

TDateTime TScheduleGrid::FinOf(int row) const
{
    return ParseTime(Cell(ColFin, row));
}

int TScheduleGrid::RowWithTimeButNoDay() const
{
    for (int row = 1; row <= EntryRows; ++row) {
        const bool timed = !Cell(ColDebut, row).trimmed().isEmpty() || !Cell(ColFin, row).trimmed().isEmpty();
        if (timed && DayOf(row) == 0)
            return row;
    }
    return 0;
}

bool TScheduleGrid::CheckCell(int col, int row)
{
    if (row < 1 || col < 0)
        return true;
    const bool reads = CellReads(col, Cell(col, row));
    if (!reads) {
        SetCell(col, row, QString());
        FocusCell(col, row);
    }
    emit CellChecked();
    if (!reads && col == ColDate)
        ShowInformation(QStringLiteral("La date introduite est incorrecte."));
    return reads;
}

void TScheduleGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    THyperGrid::currentChanged(current, previous);
    PlaceCalendarButton();
}

void TScheduleGrid::resizeEvent(QResizeEvent* event)
{
    THyperGrid::resizeEvent(event);
    PlaceCalendarButton();
}

void TScheduleGrid::scrollContentsBy(int dx, int dy)
{
    THyperGrid::scrollContentsBy(dx, dy);
    PlaceCalendarButton();
}

// The button sits at the right end of the current day cell, when that cell
// may be typed into (a done entry's day is not).
void TScheduleGrid::PlaceCalendarButton()
{
    if (!CalendarButton)
        return;
    const int col = Col();
    const int row = Row();
    if (col != ColDate || row < 1 || !IsCellEditable(col, row)) {
        CalendarButton->hide();
        return;
    }
    const QRect cell = CellRect(col, row);
    const int side = cell.height();
    CalendarButton->setGeometry(cell.right() - side + 1, cell.top(), side, side);
    CalendarButton->show();
    CalendarButton->raise();
}

void TScheduleGrid::CalendarButtonClick()
{
    const int row = Row();
    if (Col() != ColDate || row < 1 || !IsCellEditable(ColDate, row))
        return;
    CommitEdit();
    if (PickCellDate(*this, ColDate, row, ExecCalendar))
        emit RowEdited(row);
}
