/*
 * Tests THyperGrid, a grid of string cells addressed column first, with a fixed title row and
 * column, column descriptions, headings over groups of titles, and editing through a line edit or
 * a combo box. The fixture builds a report-card-like grid of five columns and five rows, shows it,
 * gives it focus and makes the first grade cell current. Helpers click, double click and type
 * through whichever widget has the focus, and Record logs ExitCell, CellEdited, ComboSelection and
 * the OnSelectCell hook in the order they come, refusing the cells listed in refused. The tests
 * cover storage and ranges, resizing, batched updates, the life of an edit and its order against
 * leaving a cell, mouse and key navigation, page hooks for attributes and images, and painting
 * compared with Qt's own table and scroll bar drawing.
 */
#include "widgets/HyperGrid.h"
#include "core/BaseObject.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace HyperGridTestFile {

namespace {

// Column indexes of the card built by the fixture.
enum : int { Subject = 0, Grade = 1, Remark = 2, Mention = 3, Max = 4 };

// The fields not set here keep TGridColumn's defaults, which several tests rely on as an ordinary
// editable column.
TGridColumn NewColumn(const char* name, const char* title, int width)
{
    TGridColumn column;
    column.Name = QString::fromUtf8(name);
    column.Title = QString::fromUtf8(title);
    column.Width = width;
    return column;
}

// The first item is empty so that an empty cell matches index 0 of the drop-down.
QStringList MentionItems()
{
    return {QString(), QStringLiteral("vert"), QStringLiteral("orange"), QStringLiteral("rouge")};
}

// A grid laid out like a report card: titles in the fixed row, subjects in
// the fixed column, a maxima row, three subject rows.
class HyperGridTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // Row 1 is the maxima row, so (Grade, 2) is the first subject cell; the grid gets the
        // focus first so the first key typed by a test goes to the grid.
        Build();
        grid.resize(600, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        grid.setFocus();
        grid.FocusCell(Grade, 2);
    }

    // What the page does on every load.
    void Build()
    {
        // Clearing first lets Build be called again on a filled grid, as the reload test does from
        // inside the grid's own signals; fixed rows and columns survive Clear anyway.
        grid.Clear();
        grid.SetFixedRows(1);
        grid.SetFixedCols(1);
        TGridColumn subject = NewColumn("Matieres", "Matières", 120);
        subject.ReadOnly = true;
        grid.AddColumn(subject);
        TGridColumn grade = NewColumn("COTATION_MATIERE1", "Cote", 50);
        grade.MaxLength = 5;
        grid.AddColumn(grade);
        grid.AddColumn(NewColumn("REMARQUES1", "Remarques", 150));
        TGridColumn mention = NewColumn("MENTION1", "Hinweis", 120);
        mention.Editor = TGridEditor::ComboList;
        mention.Items = MentionItems();
        grid.AddColumn(mention);
        TGridColumn max = NewColumn("MAX_MATIERE1", "Max.", 40);
        max.ReadOnly = true;
        grid.AddColumn(max);
        // Two rows give the title row 0 and the maxima row 1; the three AddRow calls then return
        // rows 2, 3 and 4, whose grades are 10 + row: 12, 13 and 14.
        grid.SetRowCount(2);
        for (const QString& subject :
            {QStringLiteral("Français"), QStringLiteral("Math"), QStringLiteral("Latin")}) {
            const int row = grid.AddRow();
            grid.SetCell(Subject, row, subject);
            grid.SetCell(Grade, row, QString::number(10 + row));
            grid.SetCell(Max, row, QStringLiteral("20"));
        }
    }

    // The widget under a cell's centre, and the centre in its coordinates.
    std::pair<QWidget*, QPoint> Target(int col, int row)
    {
        const QRect rect = grid.CellRect(col, row);
        EXPECT_FALSE(rect.isEmpty()) << "cell " << col << "," << row << " not in view";
        // The cell may lie under the viewport or under a widget of a fixed part, so the event must
        // go to the child actually there; with no child, the grid itself receives it.
        QWidget* target = grid.childAt(rect.center());
        if (!target)
            target = &grid;
        // The cell's centre is in the grid's coordinates and is mapped into the target's.
        return {target, target->mapFrom(&grid, rect.center())};
    }

    void Click(int col, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        const auto [target, point] = Target(col, row);
        QTest::mouseClick(target, button, Qt::NoModifier, point);
    }

    // What the system sends for a double click: a click, then the double
    // click in place of the second press.
    void DoubleClick(int col, int row)
    {
        const auto [target, point] = Target(col, row);
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, point);
    }

    // Keys go where the focus is: the grid, or its open editor.
    void Type(const QString& text)
    {
        // Each key is sent to the widget that has the focus at that moment, so the first key can
        // open an editor and the following ones then go into it; only Latin-1 characters can be
        // typed this way.
        for (const QChar ch : text)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    }
    // Qt closes an editor on Enter through a queued call: let it run.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QCoreApplication::processEvents();
    }

    // The column becomes x and the row y, so (-1, -1) means no current cell.
    QPoint Current() const { return {grid.Col(), grid.Row()}; }

    // The grid's signals and hooks in the order they came.
    void Record(std::vector<std::string>& log)
    {
        // Each entry reads as its kind, then "col,row", matching the expected lists of the tests.
        const auto at = [](const char* what, int col, int row) {
            return std::string(what) + " " + std::to_string(col) + "," + std::to_string(row);
        };
        QObject::connect(&grid, &THyperGrid::ExitCell, &grid,
            [&log, at](int col, int row) { log.push_back(at("exit", col, row)); });
        QObject::connect(&grid, &THyperGrid::CellEdited, &grid,
            [&log, at](int col, int row) { log.push_back(at("edited", col, row)); });
        QObject::connect(&grid, &THyperGrid::ComboSelection, &grid, [&log, at](int col, int row, int index) {
            log.push_back(at("combo", col, row) + " " + std::to_string(index));
        });
        // The hook reads refused when it is called, so a test may set refused after calling
        // Record.
        grid.OnSelectCell = [&log, at, this](int col, int row, bool& canSelect) {
            log.push_back(at("select", col, row));
            canSelect = !refused.contains(QPoint(col, row));
        };
    }

    // The colour painted at a point of the grid.
    QColor PixelAt(const QPoint& point) { return grid.grab().toImage().pixelColor(point); }

    THyperGrid grid;
    QList<QPoint> refused;  // cells OnSelectCell refuses, once Record is on
};

TEST_F(HyperGridTest, AnEditIsStoredOnceItsEditorHasClosed)
{
    // A second window to take the focus away from the grid in one of the cases.
    QLineEdit elsewhere;
    elsewhere.show();
    struct Case {
        const char* what;
        std::function<void(HyperGridTest&)> close;
    };
    const Case cases[] = {
        {"Enter", [](HyperGridTest& t) { t.Key(Qt::Key_Return); }},
        {"the focus going elsewhere",
            [&elsewhere](HyperGridTest&) {
                elsewhere.activateWindow();
                elsewhere.setFocus();
                QCoreApplication::processEvents();
            }},
        {"CommitEdit", [](HyperGridTest& t) { t.grid.CommitEdit(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the stored value 12, since the previous case wrote 15.
        grid.SetCell(Grade, 2, QStringLiteral("12"));
        grid.activateWindow();
        grid.setFocus();
        QCoreApplication::processEvents();
        // Typing goes to the focused widget, so without the grid holding the focus the typed keys
        // would not open its editor.
        ASSERT_EQ(QApplication::focusWidget(), &grid);
        grid.FocusCell(Grade, 2);
        QSignalSpy edited(&grid, &THyperGrid::CellEdited);
        // Starts true, so the check at the end fails unless CellEdited came while the editor was
        // already closed.
        bool editorOpenWhenEdited = true;
        auto connection = QObject::connect(
            &grid, &THyperGrid::CellEdited, &grid, [&] { editorOpenWhenEdited = grid.IsEditing(); });

        // With no editor open, CommitEdit must store nothing and emit nothing.
        grid.CommitEdit();
        EXPECT_EQ(edited.count(), 0) << "nothing open, nothing stored";
        // The first key opens the editor with the typed character in place of the old text; the
        // second goes into the editor.
        Type(QStringLiteral("15"));
        auto* line = qobject_cast<QLineEdit*>(grid.Editor());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text(), QStringLiteral("15")) << "the typed key replaces the text";
        EXPECT_EQ(grid.Cell(Grade, 2), QStringLiteral("12")) << "nothing written while typing";

        c.close(*this);
        // Each case connects a lambda that captures that case's locals; without disconnecting, an
        // old lambda would run on later edits with its variables out of scope.
        QObject::disconnect(connection);
        EXPECT_FALSE(grid.IsEditing());
        EXPECT_EQ(grid.Editor(), nullptr);
        EXPECT_EQ(grid.Cell(Grade, 2), QStringLiteral("15"));
        ASSERT_EQ(edited.count(), 1);
        EXPECT_EQ(edited.at(0).at(0).toInt(), Grade);
        EXPECT_EQ(edited.at(0).at(1).toInt(), 2);
        EXPECT_FALSE(editorOpenWhenEdited);
        EXPECT_EQ(Current(), QPoint(Grade, 2));
    }
}

TEST_F(HyperGridTest, CellsAreAddressedColumnFirstAndTheFixedRowHoldsTheTitles)
{
    // Five rows: the title row, the maxima row and three subjects; five columns from Build.
    EXPECT_EQ(grid.ColCount(), 5);
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.Cell(Subject, 3), QStringLiteral("Math"));
    EXPECT_EQ(grid.Cell(Grade, 4), QStringLiteral("14"));
    EXPECT_EQ(grid.Cell(Grade, 0), QStringLiteral("Cote"));
    EXPECT_EQ(grid.Cell(Subject, 0), QStringLiteral("Matières"));

    // Writing into row 0 writes the column's title.
    grid.SetCell(Grade, 0, QStringLiteral("C.S."));
    EXPECT_EQ(grid.Column(Grade).Title, QStringLiteral("C.S."));

    EXPECT_EQ(grid.ColumnByName(QStringLiteral("REMARQUES1")), Remark);
    // The lookup matches whole names only, so the prefix of an existing name finds nothing.
    EXPECT_EQ(grid.ColumnByName(QStringLiteral("REMARQUES")), -1) << "a name, not a prefix";
    EXPECT_EQ(grid.Column(Mention).Items, MentionItems());

    TBaseObject record;
    // Each cell can hold a pointer to an object; cells not given one read null.
    grid.SetCellObject(Grade, 3, &record);
    EXPECT_EQ(grid.CellObject(Grade, 3), &record);
    EXPECT_EQ(grid.CellObject(Grade, 2), nullptr);
}

TEST_F(HyperGridTest, CellsOutOfRangeReadEmptyAndAreNotWritten)
{
    TBaseObject record;
    // Each point lies just outside the valid range 0 to 4 on one axis or both.
    const QPoint outside[] = {{-1, 2}, {5, 2}, {Grade, -1}, {Grade, 5}, {-1, -1}};
    for (const QPoint cell : outside) {
        SCOPED_TRACE(testing::Message() << cell.x() << "," << cell.y());
        grid.SetCell(cell.x(), cell.y(), QStringLiteral("x"));
        grid.SetCellObject(cell.x(), cell.y(), &record);
        EXPECT_EQ(grid.Cell(cell.x(), cell.y()), QString());
        EXPECT_EQ(grid.CellObject(cell.x(), cell.y()), nullptr);
        EXPECT_FALSE(grid.IsCellEditable(cell.x(), cell.y()));
        EXPECT_TRUE(grid.CellRect(cell.x(), cell.y()).isEmpty());
        EXPECT_FALSE(grid.SelectCell(cell.x(), cell.y()));
    }
    EXPECT_EQ(grid.ColCount(), 5);
    EXPECT_EQ(grid.RowCount(), 5);
    // None of the out-of-range calls, SelectCell included, may move the current cell.
    EXPECT_EQ(Current(), QPoint(Grade, 2));
}

TEST_F(HyperGridTest, ColumnsAndRowsGrowEmptyAndShrinkWithTheirCells)
{
    // Two new columns, 5 and 6, start empty while the existing cells keep their values.
    grid.SetColCount(7);
    EXPECT_EQ(grid.ColCount(), 7);
    EXPECT_EQ(grid.Cell(6, 3), QString());
    EXPECT_EQ(grid.Cell(Grade, 3), QStringLiteral("13"));
    grid.SetCell(6, 3, QStringLiteral("nouveau"));

    // Shrinking to four rows drops row 4 and its cells; AddRow then returns index 4 again with an
    // empty row, not the old one.
    grid.SetRowCount(4);
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.Cell(Subject, 4), QString()) << "the row is gone";
    EXPECT_EQ(grid.AddRow(), 4);
    EXPECT_EQ(grid.Cell(Subject, 4), QString()) << "a new row is empty";
    EXPECT_EQ(grid.Cell(6, 3), QStringLiteral("nouveau"));

    // Shrinking and growing the columns again discards the cells of the removed columns, so column
    // 6 comes back empty, while the kept columns keep their titles.
    grid.SetColCount(3);
    grid.SetColCount(7);
    EXPECT_EQ(grid.Cell(6, 3), QString());
    EXPECT_EQ(grid.Cell(Remark, 0), QStringLiteral("Remarques"));
}

TEST_F(HyperGridTest, RemovingAColumnShiftsTheNextOnesAndTheirCells)
{
    // The columns after Grade each shift left by one: Max goes from 4 to 3 and takes its cells
    // with it, so (3, 2) reads the maximum 20.
    grid.RemoveColumn(Grade);
    EXPECT_EQ(grid.ColCount(), 4);
    EXPECT_EQ(grid.ColumnByName(QStringLiteral("COTATION_MATIERE1")), -1);
    EXPECT_EQ(grid.ColumnByName(QStringLiteral("MAX_MATIERE1")), 3);
    EXPECT_EQ(grid.Cell(3, 2), QStringLiteral("20"));
    EXPECT_EQ(grid.Cell(Grade, 0), QStringLiteral("Remarques"));

    // Removing the fixed column makes the next one the fixed one.
    grid.RemoveColumn(Subject);
    EXPECT_EQ(grid.Cell(0, 0), QStringLiteral("Remarques"));
    EXPECT_FALSE(grid.IsCellEditable(0, 2));
    EXPECT_EQ(grid.CellRect(0, 2).width(), 150);
}

TEST_F(HyperGridTest, ClearEmptiesTheGridAndKeepsItsFixedRowAndColumn)
{
    // A heading is added so that Clear is seen to drop headings as well.
    grid.AddHeading({QStringLiteral("Période 1"), Grade, Max, QColor()});
    grid.Clear();
    EXPECT_EQ(grid.ColCount(), 0);
    EXPECT_EQ(grid.RowCount(), 0);
    EXPECT_EQ(grid.HeadingCount(), 0);
    EXPECT_EQ(Current(), QPoint(-1, -1));
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.FixedCols(), 1);

    grid.AddColumn(NewColumn("A", "a", 30));
    grid.AddColumn(NewColumn("B", "b", 30));
    grid.SetRowCount(3);
    // After Clear, new columns fill row 0 with their titles again and their cells are editable as
    // usual.
    EXPECT_EQ(grid.Cell(1, 0), QStringLiteral("b"));
    EXPECT_EQ(grid.Cell(1, 2), QString());
    EXPECT_TRUE(grid.IsCellEditable(1, 2));
}

TEST_F(HyperGridTest, ClearCellsEmptiesEveryCellAndKeepsTheShape)
{
    // Twenty extra rows make 25 in all and give the grid something to scroll.
    for (int i = 0; i < 20; ++i)
        grid.SetCell(Subject, grid.AddRow(), QStringLiteral("Matière %1").arg(i));
    grid.AddHeading({QStringLiteral("Période 1"), Grade, Max, QColor()});
    grid.SetRowHeight(0, 50);
    grid.SetRowHeight(3, 40);
    grid.SetColWidth(Remark, 90);
    TBaseObject record;
    grid.SetCellObject(Grade, 3, &record);
    // This per-cell read-only flag is expected to be dropped by ClearCells, unlike column widths
    // and row heights.
    grid.SetCellReadOnly(Remark, 3, true);
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    ASSERT_GT(grid.verticalScrollBar()->value(), 0);
    QSignalSpy edited(&grid, &THyperGrid::CellEdited);
    // An open edit is expected to be dropped by ClearCells without any CellEdited, even once
    // queued events have run.
    Type(QStringLiteral("3"));
    ASSERT_TRUE(grid.IsEditing());

    grid.ClearCells();
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(Current(), QPoint(-1, -1));
    // ClearCells scrolls back to the top and leaves no current cell.
    EXPECT_EQ(grid.verticalScrollBar()->value(), 0);
    EXPECT_EQ(grid.ColCount(), 5);
    EXPECT_EQ(grid.RowCount(), 25);
    EXPECT_EQ(grid.Cell(Remark, 0), QStringLiteral("Remarques")) << "the titles are the columns'";
    EXPECT_EQ(grid.ColWidth(Remark), 90);
    EXPECT_EQ(grid.RowHeight(0), 50);
    EXPECT_EQ(grid.RowHeight(3), 40);
    EXPECT_EQ(grid.HeadingCount(), 1);
    for (int row = 1; row < grid.RowCount(); ++row) {
        for (int col = 0; col < grid.ColCount(); ++col) {
            EXPECT_EQ(grid.Cell(col, row), QString()) << col << "," << row;
            EXPECT_EQ(grid.CellObject(col, row), nullptr) << col << "," << row;
        }
    }
    EXPECT_TRUE(grid.IsCellEditable(Remark, 3));
    QCoreApplication::processEvents();
    EXPECT_EQ(edited.count(), 0);

    // Painted as the same shape laid out afresh, without texts.
    const QImage cleared = grid.grab().toImage();
    std::vector<TGridColumn> columns;
    for (int col = 0; col < grid.ColCount(); ++col)
        columns.push_back(grid.Column(col));
    grid.Clear();
    for (const TGridColumn& column : columns)
        grid.AddColumn(column);
    grid.SetRowCount(25);
    grid.AddHeading({QStringLiteral("Période 1"), Grade, Max, QColor()});
    grid.SetRowHeight(0, 50);
    grid.SetRowHeight(3, 40);
    EXPECT_EQ(cleared, grid.grab().toImage());
}

TEST_F(HyperGridTest, ChangesWithinAnUpdateAreAnnouncedOnceAtItsEnd)
{
    // The model has no title row and no fixed column: with six rows and five columns, its cells
    // run from (0, 0) to (4, 3), as the check after the outer EndUpdate expects.
    QAbstractItemModel& model = *grid.model();
    QSignalSpy data(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy titles(&model, &QAbstractItemModel::headerDataChanged);
    grid.BeginUpdate();
    // Updates nest: only the EndUpdate matching the first BeginUpdate announces the changes.
    grid.BeginUpdate();
    grid.SetCell(Grade, 2, QStringLiteral("7"));
    grid.SetCell(Subject, 3, QStringLiteral("Chimie"));
    grid.SetCell(Remark, 0, QStringLiteral("Notes"));
    TGridColumn max = grid.Column(Max);
    max.Color = QColor(0xFA, 0xFA, 0xFA);
    grid.SetColumn(Max, max);
    EXPECT_EQ(grid.Cell(Grade, 2), QStringLiteral("7")) << "written at once";
    // The row count changes at once, so AddRow returns 5 and the following SetCell can reach that
    // row.
    EXPECT_EQ(grid.AddRow(), 5) << "rows are added at once";
    grid.SetCell(Grade, 5, QStringLiteral("9"));
    grid.EndUpdate();
    EXPECT_EQ(data.count(), 0) << "the outer update is still on";
    EXPECT_EQ(titles.count(), 0);

    grid.EndUpdate();
    ASSERT_EQ(data.count(), 1);
    EXPECT_EQ(data[0][0].value<QModelIndex>(), grid.model()->index(0, 0));
    EXPECT_EQ(data[0][1].value<QModelIndex>(), grid.model()->index(4, 3)) << "every cell";
    // Two header changes: the horizontal one for the titles changed through row 0 and the vertical
    // one for the fixed column.
    EXPECT_EQ(titles.count(), 2) << "the titles and the fixed column";
    EXPECT_EQ(grid.Cell(Grade, 5), QStringLiteral("9"));

    // One EndUpdate beyond the matching BeginUpdate calls must leave the grid announcing every
    // later change at once, as the count going from 1 to 2 shows.
    grid.EndUpdate();
    grid.SetCell(Grade, 2, QStringLiteral("8"));
    EXPECT_EQ(data.count(), 2) << "outside an update, each change at once";
}

TEST_F(HyperGridTest, WhichCellsCanBeEdited)
{
    grid.SetCellReadOnly(Remark, 3, true);
    // The page's hook refuses a single cell, which must not affect its neighbours.
    grid.OnGetReadOnly = [](int col, int row) { return col == Remark && row == 4; };
    struct Case {
        const char* what;
        int col;
        int row;
        bool editable;
    };
    const Case cases[] = {
        {"a grade", Grade, 2, true},
        {"a remark", Remark, 2, true},
        {"a drop-down", Mention, 2, true},
        {"the title row", Grade, 0, false},
        {"the fixed column", Subject, 2, false},
        {"a read-only column", Max, 2, false},
        {"a read-only cell", Remark, 3, false},
        {"refused by the page", Remark, 4, false},
        {"the page refuses only its own", Grade, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(grid.IsCellEditable(c.col, c.row), c.editable);
        // FocusCell ignores fixed cells, so for those the current cell stays where it was and the
        // editing checks are skipped.
        grid.FocusCell(c.col, c.row);
        if (grid.Col() != c.col || grid.Row() != c.row)
            continue;  // a fixed cell never becomes current
        const QString before = grid.Cell(c.col, c.row);
        // EditCurrentCell reports whether an editor was opened.
        EXPECT_EQ(grid.EditCurrentCell(), c.editable);
        EXPECT_EQ(grid.IsEditing(), c.editable);
        // The editor is closed again so the typing check starts from a closed cell.
        grid.CommitEdit();
        Type(QStringLiteral("7"));
        EXPECT_EQ(grid.IsEditing(), c.editable) << "typing opens only an editable cell";
        // Escape closes the editor and restores the stored text, so each case leaves the cell as
        // it found it.
        Key(Qt::Key_Escape);
        EXPECT_FALSE(grid.IsEditing());
        EXPECT_EQ(grid.Cell(c.col, c.row), before);
    }
    grid.SetColumnReadOnly(Grade, true);
    EXPECT_FALSE(grid.IsCellEditable(Grade, 2));
    grid.SetColumnReadOnly(Grade, false);
    EXPECT_TRUE(grid.IsCellEditable(Grade, 2));
}

TEST_F(HyperGridTest, WhatTheLineEditorWritesAndWhen)
{
    struct Case {
        const char* what;
        Qt::Key open;  // Qt::Key_unknown: the typed text opens it
        const char* typed;
        Qt::Key close;
        const char* text;
        bool edited;
    };
    const Case cases[] = {
        {"typing replaces, Enter writes", Qt::Key_unknown, "15", Qt::Key_Return, "15", true},
        {"F2 selects the text", Qt::Key_F2, "5", Qt::Key_Enter, "5", true},
        {"Escape gives the old text back", Qt::Key_unknown, "15", Qt::Key_Escape, "12", false},
        {"the same text is no edit", Qt::Key_unknown, "12", Qt::Key_Return, "12", false},
        {"at most the column's length", Qt::Key_unknown, "1234567", Qt::Key_Return, "12345", true},
        {"a longer text is cut on opening", Qt::Key_F2, "", Qt::Key_Return, "12345", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty typed text marks the last case, which starts from a seven-character value
        // longer than the column's MaxLength of 5; the other cases start from 12.
        grid.SetCell(Grade, 2, c.typed[0] ? QStringLiteral("12") : QStringLiteral("1234567"));
        grid.FocusCell(Grade, 2);
        QSignalSpy edited(&grid, &THyperGrid::CellEdited);
        // Key_unknown means no opening key: the first typed character opens the editor.
        if (c.open != Qt::Key_unknown)
            Key(c.open);
        Type(QString::fromLatin1(c.typed));
        ASSERT_TRUE(grid.IsEditing());
        Key(c.close);
        EXPECT_FALSE(grid.IsEditing());
        EXPECT_EQ(grid.Cell(Grade, 2), QString::fromLatin1(c.text));
        EXPECT_EQ(edited.count(), c.edited ? 1 : 0);
        EXPECT_EQ(Current(), QPoint(Grade, 2));
    }
}

// Each way of leaving must first store the open edit, then announce the exit, then ask about the
// new cell.
TEST_F(HyperGridTest, AnEditIsWrittenBeforeTheCellIsLeftWhicheverWay)
{
    struct Case {
        const char* what;
        std::function<void(HyperGridTest&)> leave;
        QPoint to;
    };
    const Case cases[] = {
        {"a click", [](HyperGridTest& t) { t.Click(Remark, 3); }, {Remark, 3}},
        {"the down arrow", [](HyperGridTest& t) { t.Key(Qt::Key_Down); }, {Grade, 3}},
        {"Tab", [](HyperGridTest& t) { t.Key(Qt::Key_Tab); }, {Remark, 2}},
        {"SelectCell", [](HyperGridTest& t) { EXPECT_TRUE(t.grid.SelectCell(Mention, 4)); }, {Mention, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid.SetCell(Grade, 2, QStringLiteral("12"));
        grid.FocusCell(Grade, 2);
        std::vector<std::string> log;
        Record(log);
        bool editorOpenWhenEdited = true;
        auto connection = QObject::connect(
            &grid, &THyperGrid::CellEdited, &grid, [&] { editorOpenWhenEdited = grid.IsEditing(); });
        Type(QStringLiteral("8"));
        c.leave(*this);
        QObject::disconnect(connection);
        // Removes every connection from the grid's signals to the grid as receiver, Record's
        // lambdas included, so the next case does not log twice into a dead log.
        grid.disconnect(&grid);
        // The hook captures this case's log and must not outlive it.
        grid.OnSelectCell = nullptr;

        EXPECT_EQ(grid.Cell(Grade, 2), QStringLiteral("8"));
        EXPECT_FALSE(editorOpenWhenEdited);
        EXPECT_FALSE(grid.IsEditing()) << "the next cell is not opened";
        EXPECT_EQ(Current(), c.to);
        const std::vector<std::string> expected = {
            "edited 1,2", "exit 1,2", "select " + std::to_string(c.to.x()) + "," + std::to_string(c.to.y())};
        EXPECT_EQ(log, expected);
    }
}

TEST_F(HyperGridTest, AMessageShownByCellEditedDoesNotWriteTheEditAgain)
{
    QLineEdit elsewhere;
    elsewhere.show();
    int edits = 0;
    // What the page does with a refused value: give the stored one back and
    // show a message, which takes the focus and gives it back.
    QObject::connect(&grid, &THyperGrid::CellEdited, &grid, [&](int col, int row) {
        ++edits;
        grid.SetCell(col, row, QStringLiteral("12"));
        elsewhere.activateWindow();
        elsewhere.setFocus();
        QCoreApplication::processEvents();
        grid.activateWindow();
        grid.setFocus();
        QCoreApplication::processEvents();
    });
    Type(QStringLiteral("25"));
    Key(Qt::Key_Return);
    EXPECT_EQ(edits, 1);
    Type(QStringLiteral("25"));
    Click(Remark, 2);
    EXPECT_EQ(edits, 2) << "once per edit";
    // The page's own value stays, since the grid does not write the edit again after the handler.
    EXPECT_EQ(grid.Cell(Grade, 2), QStringLiteral("12"));
    EXPECT_FALSE(grid.IsEditing());
}

TEST_F(HyperGridTest, ClearDuringAnEditDropsIt)
{
    QSignalSpy edited(&grid, &THyperGrid::CellEdited);
    Type(QStringLiteral("3"));
    ASSERT_TRUE(grid.IsEditing());
    // Clear closes the editor without storing its text.
    grid.Clear();
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.Editor(), nullptr);
    QCoreApplication::processEvents();
    grid.AddColumn(NewColumn("A", "a", 30));
    grid.AddColumn(NewColumn("B", "b", 30));
    grid.SetRowCount(3);
    grid.FocusCell(1, 2);
    // On the rebuilt grid at (1, 2), no leftover edit may be committed into the new cell.
    grid.CommitEdit();
    QCoreApplication::processEvents();
    EXPECT_EQ(edited.count(), 0);
    EXPECT_EQ(grid.Cell(1, 2), QString());
}

TEST_F(HyperGridTest, RemovingTheRowBeingEditedDropsTheEdit)
{
    grid.FocusCell(Grade, 4);
    QSignalSpy edited(&grid, &THyperGrid::CellEdited);
    Type(QStringLiteral("3"));
    ASSERT_TRUE(grid.IsEditing());
    // Rows 0 to 3 remain, so the row being edited at 4 is gone and its edit must be dropped
    // without CellEdited.
    grid.SetRowCount(4);
    EXPECT_FALSE(grid.IsEditing());
    grid.CommitEdit();
    QCoreApplication::processEvents();
    EXPECT_EQ(edited.count(), 0);
    EXPECT_EQ(grid.RowCount(), 4);
}

TEST_F(HyperGridTest, TheLeftButtonMovesTheCurrentCellAndThePageMayRefuse)
{
    std::vector<std::string> log;
    Record(log);
    refused = {QPoint(Max, 3)};
    std::vector<std::pair<QPoint, Qt::MouseButton>> mouse;
    QObject::connect(&grid, &THyperGrid::MouseDown, &grid,
        [&](QMouseEvent* event, int col, int row) { mouse.emplace_back(QPoint(col, row), event->button()); });

    // A right click reports MouseDown but does not move the current cell.
    Click(Remark, 3, Qt::RightButton);
    EXPECT_EQ(Current(), QPoint(Grade, 2)) << "the right button does not move";
    Click(Remark, 3);
    EXPECT_EQ(Current(), QPoint(Remark, 3));
    Click(Max, 3);
    EXPECT_EQ(Current(), QPoint(Remark, 3)) << "refused";
    // Clicking the current cell asks nothing, so the log gains no entry.
    Click(Remark, 3);
    EXPECT_EQ(Current(), QPoint(Remark, 3));
    // A click on the fixed column gives no MouseDown and moves nothing.
    Click(Subject, 3);
    EXPECT_EQ(Current(), QPoint(Remark, 3)) << "a fixed cell is never current";

    const std::vector<std::string> expected = {"exit 1,2", "select 2,3", "exit 2,3", "select 4,3"};
    // The refused move to (Max, 3) still logs its exit; clicking the current cell and the fixed
    // cell log nothing.
    EXPECT_EQ(log, expected) << "the current cell asks nothing; ExitCell comes even for a refused move";
    const std::vector<std::pair<QPoint, Qt::MouseButton>> pressed = {{{Remark, 3}, Qt::RightButton},
        {{Remark, 3}, Qt::LeftButton}, {{Max, 3}, Qt::LeftButton}, {{Remark, 3}, Qt::LeftButton}};
    EXPECT_EQ(mouse, pressed) << "MouseDown for every press on a cell of the scrolling part";
}

TEST_F(HyperGridTest, KeysMoveTheCurrentCellAndThePageMayRefuse)
{
    std::vector<std::string> log;
    Record(log);
    refused = {QPoint(Remark, 3)};
    struct Step {
        Qt::Key key;
        QPoint then;
    };
    const Step steps[] = {
        {Qt::Key_Right, {Remark, 2}},
        {Qt::Key_Down, {Remark, 2}},  // refused
        {Qt::Key_Left, {Grade, 2}},
        {Qt::Key_Left, {Grade, 2}},  // the fixed column is no cell to move to
        {Qt::Key_Up, {Grade, 1}},
        {Qt::Key_Up, {Grade, 1}},  // nor the title row
        {Qt::Key_Down, {Grade, 2}},
        {Qt::Key_Tab, {Remark, 2}},
        {Qt::Key_Backtab, {Grade, 2}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
        Key(step.key);
        EXPECT_EQ(Current(), step.then);
    }
    const std::vector<std::string> expected
        = {"exit 1,2", "select 2,2", "exit 2,2", "select 2,3", "exit 2,2", "select 1,2", "exit 1,2",
            "select 1,1", "exit 1,1", "select 1,2", "exit 1,2", "select 2,2", "exit 2,2", "select 1,2"};
    EXPECT_EQ(log, expected);
}

TEST_F(HyperGridTest, SelectCellAsksThePageFocusCellDoesNot)
{
    std::vector<std::string> log;
    Record(log);
    refused = {QPoint(Remark, 4)};
    // Selecting the current cell succeeds at once and calls no hook.
    EXPECT_TRUE(grid.SelectCell(Grade, 2)) << "already current";
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(grid.SelectCell(Remark, 4));
    EXPECT_EQ(Current(), QPoint(Grade, 2));
    EXPECT_TRUE(grid.SelectCell(Remark, 3));
    EXPECT_EQ(Current(), QPoint(Remark, 3));
    // The title row is no cell to select: false, with nothing logged.
    EXPECT_FALSE(grid.SelectCell(Remark, 0));
    const std::vector<std::string> expected = {"exit 1,2", "select 2,4", "exit 1,2", "select 2,3"};
    EXPECT_EQ(log, expected);

    log.clear();
    // FocusCell moves without asking the hook, even onto a cell the hook refuses.
    grid.FocusCell(Remark, 4);
    EXPECT_EQ(Current(), QPoint(Remark, 4));
    grid.FocusCell(Subject, 4);
    EXPECT_EQ(Current(), QPoint(Remark, 4)) << "a fixed cell is never current";
    EXPECT_TRUE(log.empty());

    // The edit opened here at (Remark, 4) is stored when FocusCell moves on, logged only as
    // edited, with no exit or select.
    Type(QStringLiteral("9"));
    grid.FocusCell(Grade, 3);
    EXPECT_EQ(Current(), QPoint(Grade, 3));
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.Cell(Remark, 4), QStringLiteral("9"));
    const std::vector<std::string> stored = {"edited 2,4"};
    EXPECT_EQ(log, stored) << "the edit is stored, nothing asked";
}

TEST_F(HyperGridTest, ADoubleClickEditsOnlyACellThatBecameCurrent)
{
    std::vector<std::string> log;
    Record(log);
    refused = {QPoint(Remark, 4)};
    // The first click is refused, so the double click that follows must not open an editor on a
    // cell that never became current.
    DoubleClick(Remark, 4);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(Current(), QPoint(Grade, 2));
    // The first click makes the cell current, and the double click then opens the line editor on
    // it.
    DoubleClick(Remark, 3);
    EXPECT_EQ(Current(), QPoint(Remark, 3));
    ASSERT_TRUE(grid.IsEditing());
    EXPECT_NE(qobject_cast<QLineEdit*>(grid.Editor()), nullptr);
}

TEST_F(HyperGridTest, KeyDownComesFirstAndMayStopTheGrid)
{
    std::vector<int> keys;
    bool stop = false;
    // KeyDown reaches the page before the grid acts; accepting the event stops the grid from
    // handling it.
    QObject::connect(&grid, &THyperGrid::KeyDown, &grid, [&](QKeyEvent* event) {
        keys.push_back(event->key());
        if (stop)
            event->accept();
    });
    // With the keys accepted, "4" opens no editor and Right does not move.
    stop = true;
    Type(QStringLiteral("4"));
    Key(Qt::Key_Right);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(Current(), QPoint(Grade, 2));

    stop = false;
    Key(Qt::Key_Right);
    EXPECT_EQ(Current(), QPoint(Remark, 2));
    // "a" goes through the grid and opens the editor; "b" is typed into the editor and never
    // reaches KeyDown.
    Type(QStringLiteral("ab"));
    EXPECT_TRUE(grid.IsEditing());
    const std::vector<int> expected = {Qt::Key_4, Qt::Key_Right, Qt::Key_Right, Qt::Key_A};
    EXPECT_EQ(keys, expected) << "keys typed into the editor are not the grid's";
}

TEST_F(HyperGridTest, DeleteIsLeftToThePage)
{
    int keys = 0;
    QObject::connect(&grid, &THyperGrid::KeyDown, &grid, [&keys](QKeyEvent* event) {
        if (event->key() == Qt::Key_Delete)
            ++keys;
    });
    QSignalSpy edited(&grid, &THyperGrid::CellEdited);
    // Some systems give the key a text (DEL), some none.
    for (const QString& text : {QString(), QString(QChar(0x7F))}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, text);
        QApplication::sendEvent(&grid, &press);
        EXPECT_FALSE(grid.IsEditing());
    }
    EXPECT_EQ(keys, 2);
    // Delete neither opens an editor nor clears the cell; what it does is left to the page through
    // KeyDown.
    EXPECT_EQ(grid.Cell(Grade, 2), QStringLiteral("12"));
    EXPECT_EQ(edited.count(), 0);
}

TEST_F(HyperGridTest, ADropDownWritesItsChoiceAtOnce)
{
    std::vector<std::string> log;
    Record(log);
    // The log is cleared so it holds only the drop-down's signals, not the move to it.
    grid.FocusCell(Mention, 2);
    log.clear();

    Key(Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(grid.Editor());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->currentIndex(), 0) << "the empty item of an empty cell";
    // Typed into the open list, "o" picks "orange", index 2, writes it and closes the list at
    // once.
    Type(QStringLiteral("o"));
    EXPECT_EQ(grid.Cell(Mention, 2), QStringLiteral("orange"));
    EXPECT_FALSE(grid.IsEditing()) << "the list closes with the choice";

    // A letter typed on the closed list picks the matching item.
    Type(QStringLiteral("r"));
    EXPECT_EQ(grid.Cell(Mention, 2), QStringLiteral("rouge"));

    // The item already shown, chosen again.
    Key(Qt::Key_F2);
    combo = qobject_cast<QComboBox*>(grid.Editor());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), 3);
    // Activating the item already shown still writes it and emits ComboSelection again with index
    // 3.
    emit combo->activated(3);
    EXPECT_FALSE(grid.IsEditing());
    Key(Qt::Key_F2);
    // Escape closes the list without a signal and keeps the stored value.
    Key(Qt::Key_Escape);
    EXPECT_EQ(grid.Cell(Mention, 2), QStringLiteral("rouge"));

    const std::vector<std::string> expected = {"combo 3,2 2", "combo 3,2 3", "combo 3,2 3"};
    EXPECT_EQ(log, expected) << "ComboSelection, never CellEdited";
}

TEST_F(HyperGridTest, ChoosingInTheOpenListWritesTheItem)
{
    grid.FocusCell(Mention, 3);
    QSignalSpy chosen(&grid, &THyperGrid::ComboSelection);
    Key(Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(grid.Editor());
    ASSERT_NE(combo, nullptr);
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(list->isVisible());
    // Item 1 of the popup is "vert"; the click chooses it as a user would.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
        list->visualRect(list->model()->index(1, 0)).center());
    // Closing the list after a choice may go through queued calls, so they run before the checks.
    QCoreApplication::processEvents();
    ASSERT_EQ(chosen.count(), 1);
    // The third argument of ComboSelection is the index of the chosen item.
    EXPECT_EQ(chosen.at(0).at(2).toInt(), 1);
    EXPECT_EQ(grid.Cell(Mention, 3), QStringLiteral("vert"));
    EXPECT_FALSE(grid.IsEditing());
}

TEST_F(HyperGridTest, TheTitleRowIsRowZeroWithItsOwnHeight)
{
    grid.SetRowHeight(0, 55);
    grid.SetRowHeight(3, 20);
    EXPECT_EQ(grid.RowHeight(0), 55);
    EXPECT_EQ(grid.RowHeight(3), 20);
    // A row beyond the last one reports a height of zero.
    EXPECT_EQ(grid.RowHeight(9), 0);

    const QRect title = grid.CellRect(Grade, 0);
    EXPECT_EQ(title.height(), 55);
    // The fixed corner cell takes the title row's height as well.
    EXPECT_EQ(grid.CellRect(Subject, 0).height(), 55) << "the corner";
    EXPECT_EQ(grid.CellRect(Grade, 1).top(), title.bottom() + 1);
    EXPECT_EQ(grid.CellRect(Grade, 3).height(), 20);
    const QRect subject = grid.CellRect(Subject, 3);
    const QRect grade = grid.CellRect(Grade, 3);
    EXPECT_EQ(subject.top(), grade.top()) << "a fixed cell lies on its row";
    EXPECT_EQ(subject.height(), grade.height());
    // Fixed cells sit on their row and touch the first scrolling column with no gap.
    EXPECT_EQ(subject.right() + 1, grade.left());

    grid.AddHeading({QStringLiteral("Période 1"), Grade, Remark, QColor()});
    EXPECT_EQ(grid.CellRect(Grade, 0), title) << "headings are drawn inside the title row";

    // A lower title row, then a taller one again: the cells follow each.
    for (const int height : {30, 70}) {
        grid.SetRowHeight(0, height);
        EXPECT_EQ(grid.CellRect(Grade, 0).height(), height);
        EXPECT_EQ(grid.CellRect(Grade, 1).top(), grid.CellRect(Grade, 0).bottom() + 1) << height;
        EXPECT_EQ(grid.CellRect(Subject, 1).top(), grid.CellRect(Grade, 1).top()) << height;
    }
}

TEST_F(HyperGridTest, RowsFitTheGridsFontUnlessGivenAHeight)
{
    grid.SetRowHeight(3, 20);
    QFont large = grid.font();
    large.setPointSize(large.pointSize() * 2);
    grid.setFont(large);
    const int row = grid.AddRow();
    // Rows with no given height follow the new font: both the existing row 2 and a new row are
    // taller than one font line, and row 3 keeps its own 20.
    EXPECT_GT(grid.RowHeight(row), QFontMetrics(large).height());
    EXPECT_EQ(grid.RowHeight(2), grid.RowHeight(row));
    EXPECT_EQ(grid.RowHeight(3), 20);
    EXPECT_EQ(grid.CellRect(Grade, row).height(), grid.RowHeight(row));
}

TEST_F(HyperGridTest, CellAtFindsTheCellOfEveryPart)
{
    // One cell from each part: the corner, titles, the fixed column, and scrolling cells.
    const QPoint cells[] = {{Subject, 0}, {Grade, 0}, {Max, 0}, {Subject, 1}, {Subject, 4}, {Grade, 1},
        {Grade, 2}, {Mention, 4}, {Max, 3}};
    for (const QPoint cell : cells) {
        SCOPED_TRACE(testing::Message() << cell.x() << "," << cell.y());
        const QRect rect = grid.CellRect(cell.x(), cell.y());
        ASSERT_FALSE(rect.isEmpty());
        // CellAt inverts CellRect at the centre and at both corners, so neighbouring cells do not
        // overlap.
        EXPECT_EQ(grid.CellAt(rect.center()), cell);
        EXPECT_EQ(grid.CellAt(rect.topLeft()), cell);
        EXPECT_EQ(grid.CellAt(rect.bottomRight()), cell);
    }
    const QRect last = grid.CellRect(Max, 4);
    // Points past the last cell, or left of the grid, are in no cell and give (-1, -1).
    EXPECT_EQ(grid.CellAt(last.bottomRight() + QPoint(5, 5)), QPoint(-1, -1))
        << "below and right of the cells";
    EXPECT_EQ(grid.CellAt(QPoint(-3, 10)), QPoint(-1, -1));
}

TEST_F(HyperGridTest, TheFixedRowAndColumnStayInViewWhileTheCellsScroll)
{
    // At 260 by 130 the Max column is out of view, so the grid must scroll to show it.
    grid.resize(260, 130);
    QCoreApplication::processEvents();
    const QRect subject = grid.CellRect(Subject, 2);
    const int titleTop = grid.CellRect(Grade, 0).top();
    ASSERT_TRUE(grid.CellRect(Max, 2).isEmpty()) << "the grid is narrow enough to scroll";

    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    // Scrolled fully, the fixed column keeps its x and still lines up with its row.
    EXPECT_EQ(grid.CellRect(Subject, 4).left(), subject.left());
    EXPECT_EQ(grid.CellRect(Subject, 4).top(), grid.CellRect(Max, 4).top());
    EXPECT_TRUE(grid.CellRect(Subject, 2).isEmpty()
        || grid.CellRect(Subject, 2).top() >= grid.CellRect(Max, 0).bottom())
        << "scrolled rows pass under the titles";
    // The Max title moves sideways with its column but keeps the title row's top.
    const QRect maxTitle = grid.CellRect(Max, 0);
    ASSERT_FALSE(maxTitle.isEmpty());
    EXPECT_EQ(maxTitle.top(), titleTop);
    EXPECT_EQ(maxTitle.left(), grid.CellRect(Max, 4).left()) << "a title follows its column";
    EXPECT_EQ(grid.CellAt(maxTitle.center()), QPoint(Max, 0));
    EXPECT_EQ(grid.CellAt(grid.CellRect(Subject, 4).center()), QPoint(Subject, 4));
}

// The largest difference of a colour channel between two images of one size.
int LargestDifference(const QImage& a, const QImage& b)
{
    // Images of different sizes count as the largest possible difference, 255.
    if (a.size() != b.size())
        return 255;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // Over all four channels; for example, pixels (10, 20, 30, 255) and (12, 20, 27, 255)
            // differ by at most 3.
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

// The scroll bars keep their drawing while at rest: it must be the drawing
// Qt makes of a bar in the same state, before and after a scroll.
TEST_F(HyperGridTest, TheScrollBarsLookLikeQtsOwnAsTheyScroll)
{
    // Twenty rows make both bars scroll once the grid is small.
    grid.SetRowCount(20);
    grid.resize(260, 130);
    QCoreApplication::processEvents();
    for (QScrollBar* bar : {grid.verticalScrollBar(), grid.horizontalScrollBar()}) {
        SCOPED_TRACE(bar->orientation() == Qt::Vertical ? "vertical" : "horizontal");
        ASSERT_TRUE(bar->isVisible());
        ASSERT_GT(bar->maximum(), 0);
        // A plain QScrollBar with the same geometry, range and steps, put under the grid's bar,
        // shows what Qt draws for the same state.
        QScrollBar plain(bar->orientation(), &grid);
        plain.setGeometry(bar->geometry());
        plain.setRange(bar->minimum(), bar->maximum());
        plain.setPageStep(bar->pageStep());
        plain.setSingleStep(bar->singleStep());
        plain.show();
        plain.lower();
        for (const int value : {0, bar->maximum(), bar->maximum() / 2}) {
            SCOPED_TRACE(value);
            bar->setValue(value);
            plain.setValue(value);
            const QImage kept = bar->grab().toImage();
            EXPECT_EQ(kept, bar->grab().toImage()) << "shown again";
            // The kept drawing is laid over what lies under the bar: its
            // translucent edges may round a level or so apart.
            EXPECT_LE(LargestDifference(kept, plain.grab().toImage()), 4);
        }
        bar->setValue(0);
        const QImage top = bar->grab().toImage();
        bar->setValue(bar->maximum());
        // The ends must differ clearly, so the comparisons with the plain bar above are not
        // passing on identical images.
        EXPECT_GT(LargestDifference(top, bar->grab().toImage()), 16) << "the slider moved";
    }
}

TEST_F(HyperGridTest, WidthsAndHiddenColumns)
{
    grid.SetColWidth(Grade, 80);
    grid.SetColWidth(Subject, 150);
    EXPECT_EQ(grid.ColWidth(Grade), 80);
    EXPECT_EQ(grid.ColWidth(Subject), 150);
    // A column index beyond the last reports a width of zero.
    EXPECT_EQ(grid.ColWidth(42), 0);
    EXPECT_EQ(grid.CellRect(Grade, 2).width(), 80);
    // The title cell is as wide as its column.
    EXPECT_EQ(grid.CellRect(Grade, 0).width(), 80);
    EXPECT_EQ(grid.CellRect(Subject, 2).width(), 150);
    EXPECT_EQ(grid.CellRect(Grade, 2).left(), grid.CellRect(Subject, 2).right() + 1);

    const int remarkLeft = grid.CellRect(Remark, 2).left();
    grid.SetColumnVisible(Remark, false);
    EXPECT_TRUE(grid.CellRect(Remark, 2).isEmpty());
    EXPECT_TRUE(grid.CellRect(Remark, 0).isEmpty());
    // The next column moves into the hidden column's place.
    EXPECT_EQ(grid.CellRect(Mention, 2).left(), remarkLeft);
    Key(Qt::Key_Right);
    EXPECT_EQ(Current(), QPoint(Mention, 2)) << "a hidden column is stepped over";

    grid.SetColumnVisible(Subject, false);
    EXPECT_TRUE(grid.CellRect(Subject, 2).isEmpty());
    // With the fixed column hidden, the scrolling cells start right after the frame.
    EXPECT_EQ(grid.CellRect(Grade, 2).left(), grid.frameWidth()) << "the cells take the fixed column's room";
    grid.SetColumnVisible(Subject, true);
    EXPECT_EQ(grid.CellRect(Subject, 2).width(), 150);
}

TEST_F(HyperGridTest, CellsAndLinesArePaintedAsQtsTableViewPaintsThem)
{
    for (int i = 0; i < 20; ++i)
        grid.SetCell(Subject, grid.AddRow(), QStringLiteral("Matière %1").arg(i));
    grid.SetRowHeight(4, 40);
    struct Case {
        const char* what;
        int fixedRows;
        int fixedCols;
        bool hiddenColumn;
        int scrolled;      // rows and columns scrolled past
        QColor selection;  // the current cell's background
        // Whether the viewport fills its background before the cells:
        // only then may a cell of that colour be left unfilled.
        bool viewportFills = true;
    };
    // An opaque selection colour; the translucent one below lets the style's selected-item panel
    // show through.
    const QColor navy(0, 0, 0x80);
    // Through a background that is not opaque, the style's panel of a
    // selected item shows.
    const QColor glass(0xFF, 0xFF, 0xFF, 0x40);
    const Case cases[] = {
        {"fixed row and column", 1, 1, false, 0, navy},
        {"a hidden column, scrolled", 1, 1, true, 2, navy},
        {"no fixed row", 0, 1, false, 1, glass},
        {"no fixed column", 1, 0, true, 1, navy},
        {"neither", 0, 0, false, 3, glass},
        {"a viewport that fills no background", 1, 1, false, 0, navy, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid.SetFixedRows(c.fixedRows);
        grid.SetFixedCols(c.fixedCols);
        grid.SetColumnVisible(Remark, !c.hiddenColumn);
        grid.SetSelectionColors(c.selection, Qt::white);
        grid.viewport()->setAutoFillBackground(c.viewportFills);
        // Row 8 is one of the added rows, so the current cell and its selection colour are in the
        // picture in every case.
        grid.FocusCell(Max, 8);
        grid.horizontalScrollBar()->setValue(c.scrolled);
        grid.verticalScrollBar()->setValue(c.scrolled);
        const QImage drawn = grid.grab().toImage();
        const QRect cell = grid.CellRect(Max, 6);
        ASSERT_FALSE(cell.isEmpty());
        QStyleOptionViewItem option;
        option.initFrom(&grid);
        // The style hint returns the grid line colour packed as an integer QRgb.
        const QColor line
            = QColor::fromRgba(QRgb(grid.style()->styleHint(QStyle::SH_Table_GridLineColor, &option, &grid)));
        // The grid line lies on the cell's bottom and right edges, and the pixel just above the
        // bottom edge must not be line.
        EXPECT_EQ(drawn.pixelColor(cell.center().x(), cell.bottom()), line);
        EXPECT_EQ(drawn.pixelColor(cell.right(), cell.center().y()), line);
        EXPECT_NE(drawn.pixelColor(cell.center().x(), cell.bottom() - 1), line);

        const Qt::PenStyle own = grid.gridStyle();
        grid.setGridStyle(Qt::SolidLine);
        // With the pen style set to Qt::SolidLine the picture must stay identical, so the grid's
        // own style draws the same lines.
        EXPECT_EQ(drawn, grid.grab().toImage());
        grid.setGridStyle(own);
    }
}

TEST_F(HyperGridTest, WithoutFixedRowAndColumnEveryCellIsOrdinary)
{
    grid.SetFixedRows(0);
    grid.SetFixedCols(0);
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.ColCount(), 5);
    // Without a fixed row, row 0 holds cell values; the titles stay in the column descriptions.
    EXPECT_EQ(grid.Cell(Grade, 0), QString()) << "row 0 holds cells, not the titles";
    EXPECT_EQ(grid.Column(Grade).Title, QStringLiteral("Cote"));
    EXPECT_EQ(grid.Cell(Subject, 3), QStringLiteral("Math"));
    EXPECT_TRUE(grid.IsCellEditable(Grade, 0));
    EXPECT_FALSE(grid.IsCellEditable(Subject, 0)) << "its column is read-only";

    grid.SetCell(Grade, 0, QStringLiteral("8"));
    // Writing row 0 now writes the cell, not the title.
    EXPECT_EQ(grid.Column(Grade).Title, QStringLiteral("Cote"));
    const QRect first = grid.CellRect(Subject, 0);
    EXPECT_EQ(grid.CellAt(first.center()), QPoint(Subject, 0));
    // No fixed part lies over the first cell, so it sits in the viewport itself.
    EXPECT_EQ(grid.childAt(first.center()), grid.viewport());
    EXPECT_TRUE(grid.SelectCell(Subject, 0));
    EXPECT_EQ(Current(), QPoint(Subject, 0));

    grid.SetFixedRows(1);
    // With the fixed row back, row 0 reads the titles again and the other cells keep their values.
    EXPECT_EQ(grid.Cell(Grade, 0), QStringLiteral("Cote"));
    EXPECT_EQ(grid.Cell(Subject, 3), QStringLiteral("Math"));
    EXPECT_FALSE(grid.IsCellEditable(Grade, 0));
}

TEST_F(HyperGridTest, LongTitlesWrapUnlessTheyEndWithAnEllipsis)
{
    const QColor ink(0xFF, 0, 0);
    grid.SetRowHeight(0, 80);
    for (const bool ellipsis : {false, true}) {
        SCOPED_TRACE(ellipsis ? "ellipsis" : "wrapped");
        TGridColumn remark = grid.Column(Remark);
        remark.Title = QStringLiteral("Compétences comportementales du premier trimestre");
        remark.Width = 90;
        remark.TitleColor = Qt::white;
        remark.TitleFontColor = ink;
        remark.EllipsisTitles = ellipsis;
        grid.SetColumn(Remark, remark);

        const QRect title = grid.CellRect(Remark, 0);
        const QImage image = grid.grab().toImage();
        // Counts the rows of the title cell containing a red ink pixel, which measures how tall
        // the written title is.
        int inkedLines = 0;
        for (int y = title.top(); y <= title.bottom(); ++y) {
            bool inked = false;
            for (int x = title.left(); x <= title.right() && !inked; ++x)
                inked = image.pixelColor(x, y).red() > 0xC0 && image.pixelColor(x, y).green() < 0x80;
            inkedLines += inked ? 1 : 0;
        }
        const int lineHeight = grid.fontMetrics().height();
        // An ellipsised title stays within one line height; a wrapped one needs more than one.
        if (ellipsis)
            EXPECT_LE(inkedLines, lineHeight);
        else
            EXPECT_GT(inkedLines, lineHeight);
        EXPECT_GT(inkedLines, 0);
    }
}

// A rotated title reads upwards from the bottom left of its cell: its ink
// is taller than wide, starts near the bottom and stays in the cell.
TEST_F(HyperGridTest, ARotatedTitleReadsUpwardsFromTheBottomLeftOfItsCell)
{
    const QColor ink(0xFF, 0, 0);
    grid.SetRowHeight(0, 80);
    for (const bool rotated : {false, true}) {
        SCOPED_TRACE(rotated ? "rotated" : "flat");
        TGridColumn grade = grid.Column(Grade);
        grade.Title = QStringLiteral("Mathématiques");
        grade.Width = 35;
        grade.TitleColor = Qt::white;
        grade.TitleFontColor = ink;
        grade.RotatedTitle = rotated;
        grade.TitleFontSize = 8;
        grid.SetColumn(Grade, grade);

        const QRect title = grid.CellRect(Grade, 0);
        const QImage image = grid.grab().toImage();
        // The bounding box of all red pixels in the title cell.
        QRect inked;
        for (int y = title.top(); y <= title.bottom(); ++y) {
            for (int x = title.left(); x <= title.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 0xC0 && c.green() < 0x80)
                    inked |= QRect(x, y, 1, 1);
            }
        }
        ASSERT_FALSE(inked.isEmpty());
        if (rotated) {
            // Rotated, the text is more than three times taller than wide, starts 2 to 5 pixels
            // from the cell's left and ends 2 to 5 pixels above its bottom.
            EXPECT_GT(inked.height(), 3 * inked.width());
            EXPECT_GE(inked.left(), title.left() + 2);
            EXPECT_LE(inked.left(), title.left() + 5);
            EXPECT_LE(inked.bottom(), title.bottom() - 2);
            EXPECT_GE(inked.bottom(), title.bottom() - 5);
        } else {
            EXPECT_LT(inked.height(), inked.width() * 3);
        }
    }
}

TEST_F(HyperGridTest, AHeadingIsWrittenInItsOwnColourAndWeight)
{
    const QColor ink(0xFF, 0, 0);
    // The pixels of the heading's band written in red, and how many.
    const auto inked = [this] {
        // The band is the top half of the Grade to Remark titles, where the heading is expected to
        // be drawn.
        const QRect titles = grid.CellRect(Grade, 0).united(grid.CellRect(Remark, 0));
        const QRect band = titles.adjusted(0, 0, 0, -titles.height() / 2);
        const QImage image = grid.grab().toImage();
        int count = 0;
        for (int y = band.top(); y <= band.bottom(); ++y) {
            for (int x = band.left(); x <= band.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                count += pixel.red() > 0xC0 && pixel.green() < 0x80 && pixel.blue() < 0x80 ? 1 : 0;
            }
        }
        return count;
    };
    grid.SetRowHeight(0, 50);
    grid.AddHeading({QStringLiteral("2A - GEN"), Grade, Remark, QColor(Qt::white)});
    // A heading given no font colour writes nothing red.
    EXPECT_EQ(inked(), 0);
    grid.ClearHeadings();
    grid.AddHeading({QStringLiteral("2A - GEN"), Grade, Remark, QColor(Qt::white), ink});
    const int regular = inked();
    EXPECT_GT(regular, 0);
    grid.ClearHeadings();
    grid.AddHeading({QStringLiteral("2A - GEN"), Grade, Remark, QColor(Qt::white), ink, true});
    // The bold flag is the sixth value of the heading; bold strokes cover more pixels than regular
    // ones.
    EXPECT_GT(inked(), regular) << "bold strokes are thicker";
}

TEST_F(HyperGridTest, HeadingsAreKeptInOrder)
{
    EXPECT_EQ(grid.AddHeading({QStringLiteral("Période 1"), Grade, Remark, QColor(0xCC, 0xCC, 0xFF)}), 0);
    EXPECT_EQ(grid.AddHeading({QStringLiteral("TOTAUX"), Mention, Mention, QColor()}), 1);
    EXPECT_EQ(grid.HeadingCount(), 2);
    grid.SetHeadingLastCol(1, Max);
    EXPECT_EQ(grid.Heading(1).Caption, QStringLiteral("TOTAUX"));
    EXPECT_EQ(grid.Heading(1).FirstCol, Mention);
    EXPECT_EQ(grid.Heading(1).LastCol, Max);
    EXPECT_EQ(grid.Heading(0).Color, QColor(0xCC, 0xCC, 0xFF));
    EXPECT_EQ(grid.Heading(2).Caption, QString());
    grid.SetHeadingLastCol(7, Max);
    grid.ClearHeadings();
    EXPECT_EQ(grid.HeadingCount(), 0);
}

TEST_F(HyperGridTest, HeadingsAreDrawnAtTheTopOfTheTitlesUnderThem)
{
    const QColor headingColor(0xCC, 0xCC, 0xFF);
    const QColor gradeTitle(0xFF, 0xE0, 0xE0);
    const QColor mentionTitle(0xE0, 0xFF, 0xE0);
    for (const auto& [col, color] : {std::pair{Grade, gradeTitle}, std::pair{Mention, mentionTitle}}) {
        TGridColumn column = grid.Column(col);
        column.TitleColor = color;
        // Aligned to the top left, the titles leave the cell's background visible at the checked
        // points.
        column.Alignment = Qt::AlignLeft | Qt::AlignTop;
        grid.SetColumn(col, column);
    }
    grid.SetRowHeight(0, 55);
    grid.AddHeading({QStringLiteral("P1"), Grade, Remark, headingColor});

    const QRect grade = grid.CellRect(Grade, 0);
    const QRect mention = grid.CellRect(Mention, 0);
    const QPoint gradeTop(grade.left() + 4, grade.top() + 4);
    const QPoint gradeBottom(grade.right() - 4, grade.bottom() - 4);
    const QPoint mentionTop(mention.right() - 4, mention.top() + 4);
    // Near the top of the Grade title, the heading's colour shows; near its bottom, the title's
    // own colour.
    EXPECT_EQ(PixelAt(gradeTop), headingColor);
    EXPECT_EQ(PixelAt(gradeBottom), gradeTitle);
    EXPECT_EQ(PixelAt(mentionTop), mentionTitle) << "a title without heading fills its row";

    grid.ClearHeadings();
    // With no heading, the top of the Grade title shows the title's colour; 44 pixels from its
    // left edge is still inside the 50-pixel column.
    EXPECT_EQ(PixelAt(gradeTop + QPoint(40, 0)), gradeTitle);
}

TEST_F(HyperGridTest, CellsArePaintedWithTheirColumnsAttributesAsThePageChangesThem)
{
    TGridColumn remark = grid.Column(Remark);
    remark.Color = QColor(0xFA, 0xFA, 0xFA);
    remark.FontColor = QColor(0, 0, 0xFF);
    remark.Bold = true;
    remark.Alignment = Qt::AlignCenter;
    remark.TitleColor = QColor(0xCC, 0xCC, 0xFF);
    grid.SetColumn(Remark, remark);

    struct Case {
        const char* what;
        int col;
        int row;
        QColor background;
        QColor font;
        bool bold;
        Qt::Alignment alignment;
    };
    const QPalette palette = grid.palette();
    // Without hooks, plain cells use the palette's Base and Text, fixed cells Button and
    // ButtonText, and a title is centred.
    const Case defaults[] = {
        {"a plain cell", Grade, 3, palette.color(QPalette::Base), palette.color(QPalette::Text), false,
            Qt::AlignLeft | Qt::AlignVCenter},
        {"the column's colours", Remark, 3, QColor(0xFA, 0xFA, 0xFA), QColor(0, 0, 0xFF), true,
            Qt::AlignCenter},
        {"its title", Remark, 0, QColor(0xCC, 0xCC, 0xFF), palette.color(QPalette::ButtonText), false,
            Qt::AlignHCenter | Qt::AlignVCenter},
        {"a fixed cell", Subject, 3, palette.color(QPalette::Button), palette.color(QPalette::ButtonText),
            false, Qt::AlignLeft | Qt::AlignVCenter},
    };
    for (const Case& c : defaults) {
        SCOPED_TRACE(c.what);
        const TGridCellAttributes attributes = grid.CellAttributes(c.col, c.row);
        EXPECT_EQ(attributes.Background, c.background);
        EXPECT_EQ(attributes.FontColor, c.font);
        EXPECT_EQ(attributes.Bold, c.bold);
        EXPECT_EQ(attributes.Alignment, c.alignment);
    }

    const QColor red(0xFF, 0x42, 0x42);
    const QColor lilac(0x99, 0x99, 0xFF);
    // The hook changes only the fields it sets; the column's other attributes stay.
    grid.OnChangeCellAttributes = [&](int col, int row, TGridCellAttributes& attributes) {
        if (col == Remark && row == 3)
            attributes.Background = red;
        if (col == Subject && row >= 2) {
            attributes.Background = lilac;
            attributes.FontColor = Qt::white;
        }
    };
    const TGridCellAttributes changed = grid.CellAttributes(Remark, 3);
    EXPECT_EQ(changed.Background, red);
    EXPECT_EQ(changed.FontColor, QColor(0, 0, 0xFF)) << "what the page leaves stays";
    EXPECT_TRUE(changed.Bold);
    // The hook leaves other cells of the column alone, so (Remark, 4) keeps the column's colour.
    EXPECT_EQ(grid.CellAttributes(Remark, 4).Background, QColor(0xFA, 0xFA, 0xFA));

    const QRect remarkCell = grid.CellRect(Remark, 3);
    const QRect subjectCell = grid.CellRect(Subject, 3);
    EXPECT_EQ(PixelAt(remarkCell.center()), red);
    EXPECT_EQ(PixelAt(QPoint(subjectCell.right() - 4, subjectCell.center().y())), lilac);
    EXPECT_EQ(PixelAt(grid.CellRect(Remark, 4).center()), QColor(0xFA, 0xFA, 0xFA));

    const QColor navy(0, 0, 0x80);
    grid.SetSelectionColors(navy, Qt::white);
    grid.FocusCell(Remark, 3);
    // The selection colour covers the current cell, while CellAttributes still reports the page's
    // colour underneath.
    EXPECT_EQ(PixelAt(remarkCell.center()), navy) << "the current cell";
    EXPECT_EQ(grid.CellAttributes(Remark, 3).Background, red) << "the page's colours, under the selection";
}

TEST_F(HyperGridTest, ThePagesImageIsDrawnInTheMiddleOfItsCell)
{
    const QColor red(0xFF, 0, 0);
    // A null pixmap means no image for the cell.
    grid.OnGetCellImage = [&](int col, int row) {
        if (col != Max || row != 3)
            return QPixmap();
        QPixmap image(10, 10);
        image.fill(red);
        return image;
    };
    EXPECT_EQ(PixelAt(grid.CellRect(Max, 3).center()), red);
    EXPECT_NE(PixelAt(grid.CellRect(Max, 4).center()), red);
    // A 10-pixel image is drawn at the cell's centre at its own size, so the corner stays in the
    // cell's colour.
    EXPECT_NE(PixelAt(grid.CellRect(Max, 3).topLeft() + QPoint(1, 1)), red) << "centred, not stretched";
}

TEST_F(HyperGridTest, ThePageMayReloadTheGridWhileACellIsLeft)
{
    struct Case {
        const char* what;
        bool inEdited;
        bool inExit;
        bool inSelect;
    };
    const Case cases[] = {
        {"in CellEdited", true, false, false},
        {"in ExitCell", false, true, false},
        {"in OnSelectCell", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid.FocusCell(Grade, 2);
        // Each case rebuilds the grid from inside one of the hooks called while SelectCell leaves
        // the edited cell.
        auto edited = QObject::connect(&grid, &THyperGrid::CellEdited, &grid, [&] {
            if (c.inEdited)
                Build();
        });
        auto exit = QObject::connect(&grid, &THyperGrid::ExitCell, &grid, [&] {
            if (c.inExit)
                Build();
        });
        grid.OnSelectCell = [&](int, int, bool&) {
            if (c.inSelect)
                Build();
        };
        Type(QStringLiteral("9"));
        // A cell asked for on the grid before the rebuild is not selected on the new one.
        EXPECT_FALSE(grid.SelectCell(Remark, 3));
        QCoreApplication::processEvents();
        QObject::disconnect(edited);
        QObject::disconnect(exit);
        grid.OnSelectCell = nullptr;

        // The rebuilt grid starts with no current cell and no editor, with its five rows and
        // titles back.
        EXPECT_EQ(Current(), QPoint(-1, -1)) << "the cell clicked belonged to the grid before";
        EXPECT_FALSE(grid.IsEditing());
        EXPECT_EQ(grid.RowCount(), 5);
        EXPECT_EQ(grid.Cell(Remark, 0), QStringLiteral("Remarques"));
        EXPECT_TRUE(grid.SelectCell(Remark, 3)) << "the new grid works";
    }
}

}  // namespace

TEST_F(HyperGridTest, AListThatTakesTypedTextWritesWhatIsTypedOrChosen)
{
    TGridColumn mention = grid.Column(Mention);
    // A combo box that takes typed text instead of only choosing from the list.
    mention.Editor = TGridEditor::ComboEdit;
    grid.SetColumn(Mention, mention);
    QSignalSpy edited(&grid, &THyperGrid::CellEdited);
    grid.FocusCell(Mention, 2);
    Key(Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(grid.Editor());
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->count(), MentionItems().size());
    // "violet" is not one of the items but is still written, and as an edit, so CellEdited is
    // emitted, unlike a drop-down choice.
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("violet"));
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.Cell(Mention, 2), QStringLiteral("violet"));
    ASSERT_EQ(edited.count(), 1);

    // An item chosen from the list is written the same way.
    Key(Qt::Key_F2);
    combo = qobject_cast<QComboBox*>(grid.Editor());
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(1);
    // An item chosen in the list is written when the edit is committed, again as one CellEdited.
    grid.CommitEdit();
    EXPECT_EQ(grid.Cell(Mention, 2), MentionItems().at(1));
    EXPECT_EQ(edited.count(), 2);
}

}  // namespace HyperGridTestFile
