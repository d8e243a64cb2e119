#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QTabWidget>

#include <array>

class QGroupBox;
class QToolButton;
class TFrmMain;
struct TRibbonCommand;

// The ribbon of the main window: its pages, their groups and the buttons
// that host the working pages. The table below is the whole ribbon; the
// widget only lays it out.

enum class TRibbonPageId {
    Eleve,
    Parametre,
    Absence,
    Bulletin,
    Discipline,
    Etablissement,
    Professeur,
    Editeur,
    Certificat
};

struct TRibbonPage {
    TRibbonPageId id;
    const char16_t* name;  // object name of the page
    const char16_t* caption;
};

// The pages, in the ribbon's order.
const std::array<TRibbonPage, 9>& RibbonPages();
const TRibbonPage& RibbonPage(TRibbonPageId id);

// Who logged in; decides the ribbon pages of the session.
enum class TSessionRole { Utilisateur, Administrateur, Professeur };

// The pages of the role's sessions, in the ribbon's order; a session starts
// on the first. The session's ribbon holds these alone, and the main window
// runs no command of another page.
const QList<TRibbonPageId>& RolePages(TSessionRole role);

// Hosts the command's page in the main window and prepares it (its Setup
// and the like); the main window then broadcasts the command's message.
using TRibbonOpener = void (*)(TFrmMain& main, const TRibbonCommand& command);

// One button of the ribbon, or one entry of a button's menu.
struct TRibbonCommand {
    TRibbonPageId page;
    const char16_t* group;         // object name of the group inside the page
    const char16_t* groupCaption;  // shown under the group; may be empty
    const char16_t* caption;       // the button's caption
    const char16_t* menuItem;      // the entry of the button's menu, or null for a plain button
    const char16_t* name;          // object name of the button (or menu entry)
    const char16_t* formClass;     // class of the page it hosts
    bool keepsTree;                // the class and pupil tree stays visible
    bool bannerOption;             // the pupil banner shows when its option is on; false: never
    int then;                      // message broadcast once the page is hosted; 0: none
    // Null while the program has no such page yet: its button is disabled.
    TRibbonOpener open;
};

const QList<TRibbonCommand>& RibbonCommands();
// The command of that object name; null when none.
const TRibbonCommand* FindRibbonCommand(const QString& name);

// The ribbon pager: one tab per page of the table, each holding its groups
// of buttons in the table's order. A command without an opener is shown
// disabled; a button with a menu is disabled while none of its entries can
// run.
class TMainRibbon : public QTabWidget {
    Q_OBJECT
public:
    explicit TMainRibbon(QWidget* parent = nullptr);

    // -1 for a page the ribbon no longer holds.
    int IndexOf(TRibbonPageId page) const;
    TRibbonPageId ActivePage() const;
    // Removes every other page with its buttons, for good: neither an input
    // nor the code can select it again.
    void KeepPages(const QList<TRibbonPageId>& pages);
    // Nothing for a page the ribbon no longer holds.
    void SetActivePage(TRibbonPageId page);
    QGroupBox* Group(const QString& name) const;
    // The group of that object name on the page (the page's widget), made
    // after the page's other groups when it is not there yet.
    QGroupBox* AddGroup(QWidget* page, const QString& name, const QString& caption);

    // Folds the ribbon to its tabs, or unfolds it.
    void SetFolded(bool folded);
    bool IsFolded() const { return FFolded; }

signals:
    void commandTriggered(const TRibbonCommand* command);

private:
    void addCommand(QWidget* page, const TRibbonCommand& command);
    QGroupBox* groupOf(QWidget* page, const TRibbonCommand& command);

    std::array<QPointer<QWidget>, 9> FPageWidgets;
    QToolButton* FUpDown;
    bool FFolded = false;
};
