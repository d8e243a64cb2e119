#include "widgets/HyperGrid.h"
#include "core/BaseObject.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Column indexes of the card built by the fixture.
enum : int { Subject = 0, Grade = 1, Remark = 2, Mention = 3, Max = 4 };

TGridColumn NewColumn(const char* name, const char* title, int width)
{
    TGridColumn column;
    column.Name = QString::fromUtf8(name);
    column.Title = QString::fromUtf8(title);
    column.Width = width;
    return column;
}

QStringList MentionItems()
{
    return {QString(), QStringLiteral("grün"), QStringLiteral("orange"), QStringLiteral("rot")};
}

// A grid laid out like a report card: titles in the fixed row, subjects in
// the fixed column, a maxima row, three subject rows.
class HyperGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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
        grid.SetRowCount(2);
        for (const QString& subject :
            {QStringLiteral("Français"), QStringLiteral("Math"), QStringLiteral("Latin")}) {
            const int row = grid.AddRow();
            grid.SetCell(Subject, row, subject);
            grid.SetCell(Grade, row, QString::number(10 + row));
            grid.SetCell(Max, row, QStringLiteral("20"));
        }
        grid.resize(600, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        grid.setFocus();
        grid.FocusCell(Grade, 2);
    }

    // The widget under a cell's centre, and the centre in its coordinates.
    std::pair<QWidget*, QPoint> Target(int col, int row)
    {
        const QRect rect = grid.CellRect(col, row);
        EXPECT_FALSE(rect.isEmpty()) << "cell " << col << "," << row << " not in view";
        QWidget* target = grid.childAt(rect.center());
        if (!target)
            target = &grid;
        return {target, target->mapFrom(&grid, rect.center())};
    }

    void Click(int col, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        const auto [target, point] = Target(col, row);
        QTest::mouseClick(target, button, Qt::NoModifier, point);
    }

    void DoubleClick(int col, int row)
    {
        const auto [target, point] = Target(col, row);
        QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, point);
    }

    // Keys go where the focus is: the grid, or its open editor.
    void Type(const QString& text)
    {
        for (const QChar ch : text)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    }
    // Qt closes an editor on Enter through a queued call: let it run.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QCoreApplication::processEvents();
    }

    QPoint Current() const { return {grid.Col(), grid.Row()}; }

    THyperGrid grid;
};

TEST_F(HyperGridTest, TypingOpensTheEditorAndEnterWritesTheCellAfterItClosed)
{
    QSignalSpy edited(&grid, &THyperGrid::CellEdited);
    bool editorOpenWhenEdited = true;
    QObject::connect(&grid, &THyperGrid::CellEdited, &grid, [&] { editorOpenWhenEdited = grid.IsEditing(); });

    Type(QStringLiteral("15"));
    ASSERT_TRUE(grid.IsEditing());
    auto* line = qobject_cast<QLineEdit*>(grid.Editor());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QStringLiteral("15")) << "the typed key replaces the text";
    EXPECT_EQ(grid.Cell(Grade, 2), QStringLiteral("12")) << "nothing written while typing";

    Key(Qt::Key_Return);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.Cell(Grade, 2), QStringLiteral("15"));
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.at(0).at(0).toInt(), Grade);
    EXPECT_EQ(edited.at(0).at(1).toInt(), 2);
    EXPECT_FALSE(editorOpenWhenEdited);
}

}  // namespace
