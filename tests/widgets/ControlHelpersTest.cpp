/*
 * Checks the form, list, grid, tree, picker and drawing helpers against real Qt widgets, and each
 * test builds its own widgets so no state passes from one test to the next. A Form fills one page
 * with every kind of control. Some sit directly on the page and others inside a group box and
 * frame, a tab page and a scroll area. A panel and a single edit tagged 9999 are set apart from
 * the rest. Small builders fill the widgets, and readers such as ColumnTexts and Outline turn
 * their contents back into plain lists or strings for each expectation.
 */
#include "widgets/ControlHelpers.h"
#include "ScopedLanguage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace ControlHelpersTestFile {

namespace {
// The new T is a child of parent in the object tree, so a walk over parent's children reaches it.
// It is also appended to parent's layout. The object name is printed when an expectation about
// that control fails.
template <typename T> T* Add(QWidget* parent, const char* name)
{
    auto* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    // The new layout installs itself on parent, so the addWidget call below never meets a null
    // layout.
    if (!parent->layout())
        new QVBoxLayout(parent);
    parent->layout()->addWidget(widget);
    return widget;
}

// Every line edit starts with the same non-empty text, so a test can tell an emptied edit from one
// left alone by comparing against that text.
QLineEdit* AddEdit(QWidget* parent, const char* name)
{
    auto* edit = Add<QLineEdit>(parent, name);
    edit->setText(QStringLiteral("Dupont"));
    return edit;
}

// A page with one control of each kind directly on it, inside nested panels
// and on a tab page, and a panel tagged 9999 holding the same controls.
class Form {
public:
    // Each control gets a value that differs from its empty state, so clearing has something to
    // undo. The plain combo sits on index 1, the editable combo shows text that is not among its
    // items, and the check box is checked.
    Form()
    {
        edit = AddEdit(&page, "edit");
        memo = Add<QPlainTextEdit>(&page, "memo");
        memo->setPlainText(QStringLiteral("Remarque"));
        richMemo = Add<QTextEdit>(&page, "richMemo");
        richMemo->setPlainText(QStringLiteral("Remarque"));
        combo = Add<QComboBox>(&page, "combo");
        combo->addItems({QStringLiteral("A"), QStringLiteral("B")});
        combo->setCurrentIndex(1);
        editableCombo = Add<QComboBox>(&page, "editableCombo");
        editableCombo->setEditable(true);
        editableCombo->addItems({QStringLiteral("A"), QStringLiteral("B")});
        editableCombo->setEditText(QStringLiteral("Autre"));
        check = Add<QCheckBox>(&page, "check");
        check->setChecked(true);
        date = Add<QDateEdit>(&page, "date");
        date->setDate(QDate(2024, 1, 5));
        time = Add<QTimeEdit>(&page, "time");
        time->setTime(QTime(8, 30));

        auto* group = Add<QGroupBox>(&page, "group");
        auto* frame = Add<QFrame>(group, "frame");
        nestedEdit = AddEdit(frame, "nestedEdit");
        auto* tabs = Add<QTabWidget>(&page, "tabs");
        // The tab page has no parent until addTab takes it into the tab widget.
        auto* tabPage = new QWidget;
        tabs->addTab(tabPage, QStringLiteral("Onglet"));
        tabEdit = AddEdit(tabPage, "tabEdit");
        auto* scroll = Add<QScrollArea>(&page, "scroll");
        // The scrolled widget is filled first, then setWidget moves it into the scroll area.
        auto* scrolled = new QWidget;
        scrollEdit = AddEdit(scrolled, "scrollEdit");
        scroll->setWidget(scrolled);

        // The tag is a dynamic property on the frame. It covers the whole panel, including an edit
        // inside a group box one level down. keptDirectEdit carries the same tag on a single
        // control that lies directly on the page.
        auto* kept = Add<QFrame>(&page, "kept");
        kept->setProperty("tag", 9999);
        keptEdit = AddEdit(kept, "keptEdit");
        keptCheck = Add<QCheckBox>(kept, "keptCheck");
        keptCheck->setChecked(true);
        auto* keptGroup = Add<QGroupBox>(kept, "keptGroup");
        keptNestedEdit = AddEdit(keptGroup, "keptNestedEdit");
        keptDirectEdit = AddEdit(&page, "keptDirectEdit");
        keptDirectEdit->setProperty("tag", 9999);
    }

    // page is the first member, so it exists before the constructor body adds children to it. It
    // owns every control, and the pointer fields below only refer to its children, which live as
    // long as the Form.
    QWidget page;
    QLineEdit* edit;
    QPlainTextEdit* memo;
    QTextEdit* richMemo;
    QComboBox* combo;
    QComboBox* editableCombo;
    QCheckBox* check;
    QDateEdit* date;
    QTimeEdit* time;
    QLineEdit* nestedEdit;
    QLineEdit* tabEdit;
    QLineEdit* scrollEdit;
    QLineEdit* keptEdit;
    QCheckBox* keptCheck;
    QLineEdit* keptNestedEdit;
    QLineEdit* keptDirectEdit;
};

// --- forms -------------------------------------------------------------------

TEST(ClearControls, EmptiesEveryControlOfThePage)
{
    Form form;
    ClearControls(&form.page);
    // The edits cover every depth of nesting: on the page, in a frame in a group box, on a tab
    // page and inside a scroll area.
    for (const QLineEdit* edit : {form.edit, form.nestedEdit, form.tabEdit, form.scrollEdit})
        EXPECT_EQ(edit->text(), QString()) << edit->objectName().toStdString();
    EXPECT_EQ(form.memo->toPlainText(), QString());
    EXPECT_EQ(form.richMemo->toPlainText(), QString());
    // An index of -1 means no item is selected. The item count checked next shows that only the
    // selection is expected to go.
    EXPECT_EQ(form.combo->currentIndex(), -1);
    EXPECT_EQ(form.combo->count(), 2) << "the items stay";
    EXPECT_EQ(form.editableCombo->currentIndex(), -1);
    EXPECT_EQ(form.editableCombo->currentText(), QString());
    EXPECT_EQ(form.check->checkState(), Qt::Unchecked);
}

TEST(ClearControls, DateAndTimeEditsShowNothing)
{
    Form form;
    ClearControls(&form.page);
    // The edit still holds a value, its minimum, while its text is expected to be blank. trimmed
    // tolerates spaces left around empty sections.
    EXPECT_EQ(form.date->date(), form.date->minimumDate());
    EXPECT_EQ(form.date->text().trimmed(), QString());
    EXPECT_EQ(form.time->time(), form.time->minimumTime());
    EXPECT_EQ(form.time->text().trimmed(), QString());
}

TEST(ClearControls, KeepsTheSpecialTextOfAnEdit)
{
    Form form;
    // Qt shows the special value text whenever the value equals the minimum. Clearing is expected
    // to leave this text set and land on the minimum, so the text shows.
    form.date->setSpecialValueText(QStringLiteral("aucune"));
    ClearControls(&form.page);
    EXPECT_EQ(form.date->text(), QStringLiteral("aucune"));
}

TEST(ClearControls, LeavesTaggedPanelUntouched)
{
    Form form;
    ClearControls(&form.page);
    // Every control under the tagged frame keeps its text, even one nested in a group box, and so
    // does the tagged edit lying on the page itself.
    for (const QLineEdit* edit : {form.keptEdit, form.keptNestedEdit, form.keptDirectEdit})
        EXPECT_EQ(edit->text(), QStringLiteral("Dupont")) << edit->objectName().toStdString();
    EXPECT_TRUE(form.keptCheck->isChecked());
}

TEST(ModifiedEdits, AreFoundInNestedPanelsAndReset)
{
    Form form;
    // The state is reset first so the test starts from a known baseline, whatever the
    // constructor's setText calls left behind.
    ResetModified(&form.page);
    EXPECT_FALSE(IsAnyEditModified(&form.page));

    // keyClicks types the way a user does, which sets the line edit's modified flag. setText does
    // not.
    QTest::keyClicks(form.tabEdit, QStringLiteral("x"));
    EXPECT_TRUE(IsAnyEditModified(&form.page)) << "an edit on a tab page";
    ResetModified(&form.page);
    EXPECT_FALSE(IsAnyEditModified(&form.page));
    // The reset clears only the flags. The typed text stays in the edit.
    EXPECT_EQ(form.tabEdit->text(), QStringLiteral("Dupontx")) << "the text stays";

    QTest::keyClicks(form.memo, QStringLiteral("Autre remarque"));
    EXPECT_TRUE(IsAnyEditModified(&form.page)) << "a memo";
    ResetModified(&form.page);
    // The flag is set directly, without typing, on an edit two containers deep.
    form.nestedEdit->setModified(true);
    EXPECT_TRUE(IsAnyEditModified(&form.page)) << "an edit in a frame in a group box";
    ResetModified(&form.page);
    EXPECT_FALSE(IsAnyEditModified(&form.page));
}

TEST(ModifiedEdits, ProgrammaticTextIsNotAChange)
{
    Form form;
    ResetModified(&form.page);
    // QLineEdit::setText clears the modified flag, so a change made by code is expected not to
    // count as modified.
    form.edit->setText(QStringLiteral("Martin"));
    EXPECT_FALSE(IsAnyEditModified(&form.page));
}

// --- list views ------------------------------------------------------------------

QTreeWidgetItem* ListItem(QTreeWidget* list, const QStringList& texts)
{
    // An explicit unchecked state gives column 0 a check box. Without it the item would have no
    // check state for the helpers to change.
    auto* item = new QTreeWidgetItem(list, texts);
    item->setCheckState(0, Qt::Unchecked);
    return item;
}

// The list items to compare are built from first and second. sign is the expected sign of the
// result: -1 means first sorts before second, 0 means equal, 1 means after.
struct CompareCase {
    const char* name;
    QStringList first;
    QStringList second;
    int column;
    int sign;
};

TEST(ListViews, CompareItemsByColumnAsFrenchText)
{
    // The first two cases use the same pair. In column 0, a against b gives -1. In column 1, z
    // against a gives 1. This shows the column argument is used. In code-point order, élève would
    // sort after ensemble and Bernard before adam, so those two cases rule out a plain comparison.
    const CompareCase cases[] = {
        {"CaptionForColumnZero", {QStringLiteral("a"), QStringLiteral("z")},
            {QStringLiteral("b"), QStringLiteral("a")}, 0, -1},
        {"SubItemForOtherColumns", {QStringLiteral("a"), QStringLiteral("z")},
            {QStringLiteral("b"), QStringLiteral("a")}, 1, 1},
        {"AccentsSortWithTheirLetter", {QStringLiteral("élève")}, {QStringLiteral("ensemble")}, 0, -1},
        {"CaseDoesNotComeFirst", {QStringLiteral("adam")}, {QStringLiteral("Bernard")}, 0, -1},
        {"EqualTexts", {QStringLiteral("x"), QStringLiteral("Même")},
            {QStringLiteral("y"), QStringLiteral("Même")}, 1, 0},
        {"MissingSubItemIsEmpty", {QStringLiteral("x")}, {QStringLiteral("y"), QStringLiteral("a")}, 1, -1},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The items are built on the stack without a tree, so no view takes part in the
        // comparison.
        const QTreeWidgetItem a(c.first);
        const QTreeWidgetItem b(c.second);
        const int result = CompareListItemsByColumn(&a, &b, c.column);
        // (r > 0) - (r < 0) maps any result to -1, 0 or 1, so only the sign is checked. The
        // reversed call must give the opposite sign.
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
        const int reverse = CompareListItemsByColumn(&b, &a, c.column);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign);
    }
}

TEST(ListViews, CheckAllThenClear)
{
    QTreeWidget list;
    list.setColumnCount(2);
    for (int i = 0; i < 3; ++i)
        ListItem(&list, {QString::number(i), QStringLiteral("x")});
    SetAllListItemsChecked(&list, true);
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        EXPECT_EQ(list.topLevelItem(i)->checkState(0), Qt::Checked);
    SetAllListItemsChecked(&list, false);
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        EXPECT_EQ(list.topLevelItem(i)->checkState(0), Qt::Unchecked);
    // The rows are expected to go while the column count set at the start stays.
    ClearListView(&list);
    EXPECT_EQ(list.topLevelItemCount(), 0);
    EXPECT_EQ(list.columnCount(), 2) << "the columns stay";
}

// --- grids -----------------------------------------------------------------------

struct Pupil {
    QString name;
};

// The variant holds the pointer itself, so two pupils with equal names would still be told apart.
QVariant ObjectOf(const Pupil* pupil)
{
    return QVariant::fromValue(pupil);
}

// The pointer is stored under Qt::UserRole only when given. Cells built without one carry no user
// data.
QTableWidgetItem* Cell(const QString& text, const Pupil* object = nullptr)
{
    auto* cell = new QTableWidgetItem(text);
    if (object)
        cell->setData(Qt::UserRole, ObjectOf(object));
    return cell;
}

QStringList ColumnTexts(const QTableWidget& grid, int column)
{
    QStringList texts;
    for (int row = 0; row < grid.rowCount(); ++row)
        texts << (grid.item(row, column) ? grid.item(row, column)->text() : QStringLiteral("-"));
    return texts;
}

// The names are entered out of order, with mixed case and an accented capital. The expected result
// puts lowercase adam first and Émile after Dupont, the same ordering the list view comparison
// uses. Column 1 holds the row numbers 0 to 3 and must keep them, so only column 0 is reordered.
TEST(Grids, SortFirstColumnKeepsEachObjectWithItsText)
{
    const Pupil dupont{QStringLiteral("Dupont")}, adam{QStringLiteral("adam")},
        emile{QStringLiteral("Émile")}, bernard{QStringLiteral("Bernard")};
    QTableWidget grid(4, 2);
    grid.setItem(0, 0, Cell(dupont.name, &dupont));
    grid.setItem(1, 0, Cell(emile.name, &emile));
    grid.setItem(2, 0, Cell(adam.name, &adam));
    grid.setItem(3, 0, Cell(bernard.name, &bernard));
    for (int row = 0; row < 4; ++row)
        grid.setItem(row, 1, Cell(QString::number(row)));

    SortFirstColumn(&grid);

    EXPECT_EQ(ColumnTexts(grid, 0),
        QStringList({QStringLiteral("adam"), QStringLiteral("Bernard"), QStringLiteral("Dupont"),
            QStringLiteral("Émile")}));
    for (int row = 0; row < 4; ++row) {
        // Each cell's stored pointer must still name the text of that same cell. This shows that
        // whole items move in the sort, not just their texts.
        const auto* object = grid.item(row, 0)->data(Qt::UserRole).value<const Pupil*>();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->name, grid.item(row, 0)->text());
    }
    EXPECT_EQ(ColumnTexts(grid, 1),
        QStringList({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

TEST(Grids, SortFirstColumnPutsEmptyCellsFirst)
{
    // Row 1 has no item. It is expected to come first, ahead of a.
    QTableWidget grid(3, 1);
    grid.setItem(0, 0, Cell(QStringLiteral("b")));
    grid.setItem(2, 0, Cell(QStringLiteral("a")));
    SortFirstColumn(&grid);
    EXPECT_EQ(
        ColumnTexts(grid, 0), QStringList({QStringLiteral("-"), QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(Grids, SelectGridRowByObject)
{
    const Pupil first{QStringLiteral("A")}, second{QStringLiteral("B")}, absent{QStringLiteral("C")};
    // Objects sit in column 1 at rows 0 and 2, and absent sits in column 2 at row 1. The current
    // cell starts at row 0, column 0.
    QTableWidget grid(3, 3);
    grid.setItem(0, 1, Cell(first.name, &first));
    grid.setItem(2, 1, Cell(second.name, &second));
    grid.setItem(1, 2, Cell(absent.name, &absent));
    grid.setCurrentCell(0, 0);

    // With select false, the search still answers true but leaves the current cell where it was.
    EXPECT_TRUE(SelectGridRowByObject(&grid, 1, ObjectOf(&second), false));
    EXPECT_EQ(grid.currentRow(), 0) << "found without selecting";
    EXPECT_TRUE(SelectGridRowByObject(&grid, 1, ObjectOf(&second), true));
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_EQ(grid.currentColumn(), 0) << "the column stays";
    // absent sits only in column 2, so a search in column 1 fails. A failed search also leaves the
    // current row at 2.
    EXPECT_FALSE(SelectGridRowByObject(&grid, 1, ObjectOf(&absent), true)) << "attached to another column";
    EXPECT_EQ(grid.currentRow(), 2);
    // Column 0 has no items at all. The expectation is that an empty QVariant matches none of
    // them.
    EXPECT_FALSE(SelectGridRowByObject(&grid, 0, QVariant(), true)) << "no object matches empty cells";
}

TEST(Grids, ClearHyperGrid)
{
    for (const bool removeAll : {false, true}) {
        SCOPED_TRACE(removeAll);
        QTableWidget grid(5, 2);
        grid.setHorizontalHeaderLabels({QStringLiteral("Nom"), QStringLiteral("Classe")});
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 2; ++column)
                grid.setItem(row, column, Cell(QStringLiteral("x")));
        // With removeAll false, two emptied rows are expected to remain. With true, no rows
        // remain. In both cases the columns and the header labels stay.
        ClearHyperGrid(&grid, removeAll);
        EXPECT_EQ(grid.rowCount(), removeAll ? 0 : 2);
        EXPECT_EQ(ColumnTexts(grid, 0),
            removeAll ? QStringList() : QStringList({QStringLiteral("-"), QStringLiteral("-")}));
        EXPECT_EQ(ColumnTexts(grid, 1),
            removeAll ? QStringList() : QStringList({QStringLiteral("-"), QStringLiteral("-")}));
        EXPECT_EQ(grid.columnCount(), 2);
        EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), QStringLiteral("Nom"));
    }
}

// --- tree grids ------------------------------------------------------------------

QTreeWidgetItem* Node(QTreeWidgetItem* parent, const char* text)
{
    // QTreeWidgetItem has separate constructors for a parent item and for a tree, hence two
    // overloads. Each node gets a check box so AnyNodeChecked has a state to read at every level.
    auto* node = new QTreeWidgetItem(parent, {QLatin1String(text)});
    node->setCheckState(0, Qt::Unchecked);
    return node;
}

QTreeWidgetItem* Node(QTreeWidget* tree, const char* text)
{
    auto* node = new QTreeWidgetItem(tree, {QLatin1String(text)});
    node->setCheckState(0, Qt::Unchecked);
    return node;
}

// The tree as "A(a1(x) a2) B": each node and its children in brackets.
QString Outline(const QTreeWidgetItem* node)
{
    // The function is recursive, and a leaf writes only its column-0 text. For example, a2 prints
    // as "a2", while a1 prints as "a1(x)".
    QString text = node->text(0);
    if (node->childCount() > 0) {
        QStringList children;
        for (int i = 0; i < node->childCount(); ++i)
            children << Outline(node->child(i));
        text += QLatin1Char('(') + children.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return text;
}

QString Outline(const QTreeWidget& tree)
{
    QStringList nodes;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        nodes << Outline(tree.topLevelItem(i));
    return nodes.join(QLatin1Char(' '));
}

// A(a1(x) a2) B C(c1)
void FillTree(QTreeWidget& tree)
{
    // Level 0 holds A, B and C. Level 1 holds a1, a2 and c1. Level 2 holds x. The childless nodes
    // are B at level 0, a2 and c1 at level 1, and x at level 2.
    auto* a = Node(&tree, "A");
    Node(Node(a, "a1"), "x");
    Node(a, "a2");
    Node(&tree, "B");
    Node(Node(&tree, "C"), "c1");
}

TEST(TreeGrids, DeleteEmptyNodesOfOneLevel)
{
    // At level 0, only B goes. At level 1, a2 and c1 go, and C stays even though it is now
    // childless, because only the given level is pruned. At level 2, x goes and a1 stays as a
    // leaf. Level 3 holds no nodes, so nothing changes.
    const std::pair<int, const char*> cases[] = {
        {0, "A(a1(x) a2) C(c1)"},
        {1, "A(a1(x)) B C"},
        {2, "A(a1 a2) B C(c1)"},
        {3, "A(a1(x) a2) B C(c1)"},
    };
    for (const auto& [level, outline] : cases) {
        SCOPED_TRACE(level);
        QTreeWidget tree;
        FillTree(tree);
        DeleteEmptyNodes(&tree, level);
        EXPECT_EQ(Outline(tree), QLatin1String(outline));
    }
}

TEST(TreeGrids, AnyNodeCheckedLooksAtEveryLevel)
{
    QTreeWidget tree;
    FillTree(tree);
    // FillTree leaves every node unchecked. Checking only x, the deepest node, shows that the
    // search goes below the top level.
    EXPECT_FALSE(AnyNodeChecked(&tree));
    tree.topLevelItem(0)->child(0)->child(0)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(AnyNodeChecked(&tree));
}

TEST(TreeGrids, FindNodeByData)
{
    const Pupil pupil{QStringLiteral("Dupont")}, other{QStringLiteral("Martin")};
    QTreeWidget tree;
    FillTree(tree);
    QTreeWidgetItem* x = tree.topLevelItem(0)->child(0)->child(0);
    QTreeWidgetItem* c1 = tree.topLevelItem(2)->child(0);
    x->setData(0, Qt::UserRole, ObjectOf(&pupil));
    c1->setData(0, Qt::UserRole, ObjectOf(&pupil));
    // x and c1 carry the same pointer. x is found because, in display order, A, a1 and x come
    // before C and c1.
    EXPECT_EQ(FindNodeByData(&tree, ObjectOf(&pupil)), x) << "the first in display order";
    EXPECT_EQ(FindNodeByData(&tree, ObjectOf(&other)), nullptr);
    // Most nodes carry no user data, yet an empty QVariant is expected to find none of them.
    EXPECT_EQ(FindNodeByData(&tree, QVariant()), nullptr);
}

// --- pickers and drawing -------------------------------------------------------------

// A date picker shows and reads the day with the school's separator.
TEST(DatePicker, ShowsAndAcceptsTheSchoolsSeparator)
{
    const struct {
        const char* langue;
        const char* shown;
        const char* typed;  // a one-digit day ends with the separator
    } cases[] = {{"F", "14/03/2013", "2/112012"}, {"D", "14.03.2013", "2.112012"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.langue);
        // The language holds only for this pass of the loop. F expects slashes and D expects dots.
        const ScopedLanguage school{QLatin1String(c.langue)};
        QDateEdit picker;
        SetDatePickerFormat(&picker);
        picker.setDate(QDate(2013, 3, 14));
        EXPECT_EQ(picker.text(), QLatin1String(c.shown));
        picker.setSelectedSection(QDateTimeEdit::DaySection);
        QTest::keyClicks(&picker, QLatin1String(c.typed));
        EXPECT_EQ(picker.date(), QDate(2012, 11, 2));
    }
}

TEST(TimePicker, ShowsAndAcceptsHoursWithoutLeadingZero)
{
    QTimeEdit picker;
    SetTimePickerFormat(&picker);
    // With H, the hour has no leading zero, so nine hours five minutes shows as 9:05.
    EXPECT_EQ(picker.displayFormat(), QStringLiteral("H:mm"));
    picker.setTime(QTime(9, 5));
    EXPECT_EQ(picker.text(), QStringLiteral("9:05"));
    picker.setSelectedSection(QDateTimeEdit::HourSection);
    // The typed colon moves from the hour section to the minutes.
    QTest::keyClicks(&picker, QStringLiteral("14:35"));
    EXPECT_EQ(picker.time(), QTime(14, 35));
}

// Each bound is a pixel offset built from w and h, so the same box test works for every angle.
struct RotationCase {
    double angle;
    // The box the text must lie in, relative to (x, y), in multiples of the
    // text's width w and height h.
    int left, top, right, bottom;
};

TEST(TextOutRotated, TurnsTheTextCounterClockwiseAroundItsTopLeftCorner)
{
    // A fixed family and pixel size give the metrics below the same font the painter draws with.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    const QString text = QStringLiteral("HHHH");
    const QFontMetrics metrics(font);
    const int w = metrics.horizontalAdvance(text);
    const int h = metrics.height();
    const int x = 150, y = 150;
    // At 0 degrees the text lies right of and below (x, y). Turned counter-clockwise by 90, its
    // width runs upward and its height runs right, so the box is x to x+h by y-w to y. At 180 the
    // box is x-w to x by y-h to y. At -90 the width runs downward and the height runs left.
    const RotationCase cases[] = {
        {0, 0, 0, w, h},
        {90, 0, -w, h, 0},
        {180, -w, -h, 0, 0},
        {-90, -h, 0, 0, w},
    };
    for (const RotationCase& c : cases) {
        SCOPED_TRACE(c.angle);
        QImage image(300, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QTransform before = painter.transform();
        TextOutRotated(painter, c.angle, x, y, text);
        // The helper must hand the painter back with the same transform and font, so later drawing
        // is unaffected.
        EXPECT_EQ(painter.transform(), before);
        EXPECT_EQ(painter.font(), font);
        painter.end();

        int inked = 0;
        int outside = 0;
        for (int py = 0; py < image.height(); ++py) {
            for (int px = 0; px < image.width(); ++px) {
                // A gray level above 128 counts as background, and darker pixels count as ink.
                if (qGray(image.pixel(px, py)) > 128)
                    continue;
                ++inked;
                // One pixel of slack for antialiasing at the edges.
                if (px < x + c.left - 1 || px > x + c.right + 1 || py < y + c.top - 1
                    || py > y + c.bottom + 1)
                    ++outside;
            }
        }
        // More than 50 inked pixels proves the text was drawn, so an empty image cannot pass the
        // outside check.
        EXPECT_GT(inked, 50);
        EXPECT_EQ(outside, 0);
    }
}
}  // namespace

}  // namespace ControlHelpersTestFile
