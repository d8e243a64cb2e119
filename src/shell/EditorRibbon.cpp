/*
 * Lays out the template editor's ribbon page from the editor's table of groups and commands. Every
 * group is created first, in the table's order. Then each command is placed in its group: an
 * action becomes a tool button, and a widget is moved into the group. Groups with at least
 * TwoRowsFrom buttons get small buttons in a two-row grid, filled column by column. Each group's
 * visibility follows the editor through GroupsChanged.
 */
#include "shell/EditorRibbon.h"

#include "documents/FrmEditeur.h"
#include "shell/MainRibbon.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QLayout>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

namespace {
// A group of this many buttons or more lays them out in two rows of small
// buttons, so that the editor's groups fit a window of the screen.
constexpr int TwoRowsFrom = 3;
constexpr int RowsOfSmallButtons = 2;

// Only commands with an action count; widgets do not add to the total that chooses the layout.
int ButtonsOf(const TEditorRibbon& table, const QString& group)
{
    int count = 0;
    for (const TEditorCommand& command : table.commands) {
        if (command.group == group && command.action)
            ++count;
    }
    return count;
}

QToolButton* NewButton(QGroupBox* group, QAction* action)
{
    auto* button = new QToolButton(group);
    button->setObjectName(action->objectName());
    button->setDefaultAction(action);
    button->setFont(action->font());
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    // A button whose action has a menu opens that menu on a single click.
    if (action->menu())
        button->setPopupMode(QToolButton::InstantPopup);
    return button;
}
}  // namespace

void FillEditorRibbon(TMainRibbon& ribbon, TFrmEditeur& editor)
{
    QWidget* page = ribbon.widget(ribbon.IndexOf(TRibbonPageId::Editeur));
    const TEditorRibbon& table = editor.Ribbon();
    // Creating every group before any command fixes the groups' order to the table's order,
    // whatever order the commands come in.
    for (const TEditorGroup& group : table.groups)
        ribbon.AddGroup(page, group.name, group.caption);
    // The two rows of a group's small buttons, column by column, before its
    // widgets.
    QHash<QGroupBox*, QGridLayout*> smallButtons;
    for (const TEditorCommand& command : table.commands) {
        QGroupBox* group = ribbon.AddGroup(page, command.group, QString());
        if (command.action) {
            QToolButton* button = NewButton(group, command.action);
            // A group with two actions gets large buttons added straight to its layout; a group
            // with three or more goes on to the grid.
            if (ButtonsOf(table, command.group) < TwoRowsFrom) {
                group->layout()->addWidget(button);
                continue;
            }
            // The hash holds a reference, so the first small button of a group creates its grid,
            // and later buttons reuse it.
            QGridLayout*& rows = smallButtons[group];
            if (!rows) {
                rows = new QGridLayout;
                rows->setContentsMargins(0, 0, 0, 0);
                rows->setSpacing(0);
                // The grid is added to the group's box layout, so any widgets that come after it
                // appear below it.
                static_cast<QBoxLayout*>(group->layout())->addLayout(rows);
            }
            const int extent = button->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, button);
            button->setIconSize(QSize(extent, extent));
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            const int index = rows->count();
            // Indexes 0, 1, 2 and 3 go to (row 0, col 0), (1, 0), (0, 1) and (1, 1): two rows,
            // filled column by column.
            rows->addWidget(button, index % RowsOfSmallButtons, index / RowsOfSmallButtons);
        } else if (command.widget) {
            command.widget->setParent(group);
            group->layout()->addWidget(command.widget);
            command.widget->show();
        }
    }
    const auto showGroups = [&editor, &ribbon] {
        for (const TEditorGroup& group : editor.Ribbon().groups) {
            if (QGroupBox* box = ribbon.Group(group.name))
                box->setVisible(editor.GroupShown(group.name));
        }
    };
    // The ribbon is the connection's context, so the lambda, which captures both objects by
    // reference, is disconnected when the ribbon is destroyed.
    QObject::connect(&editor, &TFrmEditeur::GroupsChanged, &ribbon, showGroups);
    // Applies the editor's current choice at once, before any GroupsChanged arrives.
    showGroups();
}
