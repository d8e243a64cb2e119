/*
 * Checks FillComboBox and the record lookups on a combo box. A fill replaces every earlier item
 * with the texts of a TItemList and attaches each entry's record, or none. It leaves no item
 * chosen, emits no currentIndexChanged, and empties the typed text of an editable box.
 * ComboBoxObject yields null for an entry with no record and for any index outside the list, and
 * CurrentComboBoxObject follows the chosen index.
 */
#include "widgets/ItemListWidgets.h"
#include "core/BaseObject.h"

#include <QComboBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace ItemListWidgetsTestFile {

namespace {

class ItemListWidgetsTest : public ::testing::Test {
protected:
    TBaseObject first;
    TBaseObject second;
    // The third entry has no record, so its text still shows while its lookup gives null.
    TItemList list{{QStringLiteral("Belgique"), &first}, {QStringLiteral("France"), &second},
        {QStringLiteral("(aucun)"), nullptr}};
};

TEST_F(ItemListWidgetsTest, FillReplacesTheItemsAndAttachesTheRecords)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("ancien"));
    // An item is chosen before the fill so the test sees the refill drop the choice, and the spy
    // shows that dropping it signals nothing.
    combo.setCurrentIndex(0);
    QSignalSpy changes(&combo, &QComboBox::currentIndexChanged);

    FillComboBox(&combo, list);

    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Belgique"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("France"));
    EXPECT_EQ(ComboBoxObject(&combo, 0), &first);
    EXPECT_EQ(ComboBoxObject(&combo, 1), &second);
    EXPECT_EQ(ComboBoxObject(&combo, 2), nullptr) << "an entry without a record";
    EXPECT_EQ(ComboBoxObject(&combo, 3), nullptr) << "out of range";
    EXPECT_EQ(ComboBoxObject(&combo, -1), nullptr);
    EXPECT_EQ(combo.currentIndex(), -1) << "no item chosen by the refill";
    EXPECT_EQ(CurrentComboBoxObject(&combo), nullptr);
    EXPECT_EQ(changes.count(), 0);

    combo.setCurrentIndex(1);
    EXPECT_EQ(CurrentComboBoxObject(&combo), &second);

    // An empty list leaves the box with no items at all.
    FillComboBox(&combo, {});
    EXPECT_EQ(combo.count(), 0);
}

TEST_F(ItemListWidgetsTest, EditableBoxIsEmptiedByTheFill)
{
    QComboBox combo;
    combo.setEditable(true);
    combo.setEditText(QStringLiteral("tapé"));
    FillComboBox(&combo, list);
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentText(), QString());
}

}  // namespace

}  // namespace ItemListWidgetsTestFile
