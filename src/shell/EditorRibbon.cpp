#include "shell/EditorRibbon.h"

#include "documents/FrmEditeur.h"
#include "shell/MainRibbon.h"

#include <QAction>
#include <QGroupBox>
#include <QLayout>
#include <QMenu>
#include <QToolButton>

void FillEditorRibbon(TMainRibbon& ribbon, TFrmEditeur& editor)
{
    QWidget* page = ribbon.widget(ribbon.IndexOf(TRibbonPageId::Editeur));
    const TEditorRibbon& table = editor.Ribbon();
    for (const TEditorGroup& group : table.groups)
        ribbon.AddGroup(page, group.name, group.caption);
    for (const TEditorCommand& command : table.commands) {
        QGroupBox* group = ribbon.AddGroup(page, command.group, QString());
        if (command.action) {
            auto* button = new QToolButton(group);
            button->setObjectName(command.action->objectName());
            button->setDefaultAction(command.action);
            button->setFont(command.action->font());
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            button->setAutoRaise(true);
            if (command.action->menu())
                button->setPopupMode(QToolButton::InstantPopup);
            group->layout()->addWidget(button);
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
    QObject::connect(&editor, &TFrmEditeur::GroupsChanged, &ribbon, showGroups);
    showGroups();
}
