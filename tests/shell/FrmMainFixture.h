#pragma once

#include "TestDatabase.h"
#include "model/Professeurs.h"
#include "model/Utilisateurs.h"
#include "shell/FrmMain.h"
#include "widgets/OrvoForm.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace FrmMainTesting {

// A working page as the ribbon hosts them: it counts the messages it gets
// and offers a line edit to type in.
class TTestPage : public TOrvoForm {
    Q_OBJECT
public:
    explicit TTestPage(QWidget* owner = nullptr);

    std::vector<int> received;  // message numbers; the codes of WM_ORVO_KEY below
    std::vector<int> keys;
    QLineEdit* edit;
    // Shared record of what happened, in order.
    QStringList* journal = nullptr;

protected:
    void WMSave() override { note(WM_ORVO_SAVE); }
    void WMNew() override { note(WM_ORVO_NEW); }
    void WMEdit() override { note(WM_ORVO_EDIT); }
    void WMDelete() override { note(WM_ORVO_DELETE); }
    void WMPrint() override { note(WM_ORVO_PRINT); }
    void WMEleveChanged() override { note(WM_ORVO_ELEVE_CHANGED); }
    void WMClasseChanged() override { note(WM_ORVO_CLASSE_CHANGED); }
    void WMBandeauToggled() override { note(WM_ORVO_BANDEAU_TOGGLED); }
    void WMKey(int key) override { keys.push_back(key); }

private:
    void note(int message);
};

// Another page class, to see a page replaced.
class TOtherPage : public TTestPage {
    Q_OBJECT
public:
    using TTestPage::TTestPage;
};

// A ribbon command of the table, made to host the test page of class T.
template <class T> TRibbonCommand PluggedCommand(const QString& name)
{
    TRibbonCommand command = *FindRibbonCommand(name);
    command.open = &OpenRibbonPage<T>;
    return command;
}

// The school of the tests (current year 2011, PARAMETRE 15):
//   2011: 1A DUBOIS Alice (adjourned), DURAND Hugo; 1B MARTIN Bob, LEROY Zoé
//         (left on 01/03/2012); 2A BERNARD Chloé (adjourned).
//   2010: 1A DUBOIS Alice, MARTIN Bob.  2012: 2A DUBOIS Alice.
enum EleveId { Alice = 1, Hugo = 2, Bob = 3, Zoe = 4, Chloe = 5 };

class FrmMainTest : public BackendTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void setParametre(int id, const QString& value);
    void loginAsUser(const QString& code);
    void loginAsTeacher();
    // Creates the window and shows it, which opens it.
    TFrmMain& openWindow();

    template <class T> T* child(const QString& name) const { return window->findChild<T*>(name); }
    QTreeWidget* tree() const;
    // The first node, in tree order, with that text; null when none.
    QTreeWidgetItem* node(const QString& text) const;
    // The texts of the tree: classes, and pupils indented by two blanks.
    QStringList treeTexts() const;
    // Triggers the action of the window of that object name.
    void trigger(const QString& action);

    TUtilisateur user;
    TProfesseur teacher;
    std::unique_ptr<TFrmMain> window;
};

}  // namespace FrmMainTesting
