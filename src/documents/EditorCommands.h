#pragma once

#include <QList>
#include <QString>

class QAction;
class QWidget;

// The template editor's part of the ribbon, which the main window lays out
// in its "Editeur" page: the groups in order, and the commands of each.
// The editor owns the actions and the widgets; the ribbon only places them
// and shows a group while the editor says it is shown.
struct TEditorGroup {
    QString name;     // object name of the group
    QString caption;  // shown under the group
};

// A button (the action gives its caption, icon, checked state and the
// editor's slot) or a widget the editor made (a combo box, a label, a
// toggle): exactly one of the two.
struct TEditorCommand {
    QString group;
    QAction* action = nullptr;
    QWidget* widget = nullptr;
};

struct TEditorRibbon {
    QList<TEditorGroup> groups;
    QList<TEditorCommand> commands;
};
