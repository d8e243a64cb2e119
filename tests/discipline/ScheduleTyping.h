#pragma once

#include "discipline/ScheduleGrid.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

// Types the text into a schedule cell through its editor, as the user does,
// and leaves the editor with the key.
inline void TypeInCell(TScheduleGrid& grid, int col, int row, const QString& text, Qt::Key close)
{
    grid.setFocus();
    grid.FocusCell(col, row);
    ASSERT_TRUE(grid.EditCurrentCell());
    auto* editor = qobject_cast<QLineEdit*>(grid.Editor());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, close);
    // The view closes its editor through a queued call.
    QCoreApplication::processEvents();
}
