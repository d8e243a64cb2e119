#include "widgets/EmptyListNote.h"

#include <QLabel>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace EmptyListNoteTestFile {

namespace {

bool Shown(const QTreeWidget& list)
{
    const QLabel* note = EmptyListNote(&list);
    return note && note->isVisibleTo(&list);
}

// The note follows the rows: shown while the list is empty, whatever fills
// or empties it, and never with an empty text.
TEST(EmptyListNote, ShowsWhileTheListIsEmpty)
{
    QTreeWidget list;
    list.resize(300, 200);
    list.show();
    EXPECT_EQ(EmptyListNote(&list), nullptr);
    SetEmptyListNote(&list, QStringLiteral("Rien à montrer."));
    ASSERT_NE(EmptyListNote(&list), nullptr);
    EXPECT_EQ(EmptyListNote(&list)->text(), QStringLiteral("Rien à montrer."));
    EXPECT_TRUE(Shown(list));
    // Within the list's width, wrapped.
    EXPECT_LE(EmptyListNote(&list)->geometry().right(), list.viewport()->width());

    auto* item = new QTreeWidgetItem(&list, {QStringLiteral("Un")});
    EXPECT_FALSE(Shown(list));
    delete item;
    EXPECT_TRUE(Shown(list));
    new QTreeWidgetItem(&list, {QStringLiteral("Deux")});
    EXPECT_FALSE(Shown(list));
    list.clear();
    EXPECT_TRUE(Shown(list));

    // Set again: the same note, another text; no text shows nothing.
    QLabel* note = EmptyListNote(&list);
    SetEmptyListNote(&list, QStringLiteral("Autre chose."));
    EXPECT_EQ(EmptyListNote(&list), note);
    EXPECT_EQ(note->text(), QStringLiteral("Autre chose."));
    SetEmptyListNote(&list, QString());
    EXPECT_FALSE(Shown(list));
}

}  // namespace

}  // namespace EmptyListNoteTestFile
