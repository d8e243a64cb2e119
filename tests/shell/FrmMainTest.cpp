// The main window's opening: the ribbon of each role, what it loads, and a
// failed opening.
#include "FrmMainFixture.h"
#include "MonthFirstLocale.h"
#include "core/GlobalParams.h"
#include "core/Holidays.h"
#include "core/LanguageGlobals.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Globals.h"
#include "model/Matieres.h"
#include "model/Parametres.h"
#include "model/TypeSanctions.h"
#include "shell/ProgramLanguage.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace FrmMainTestFile {

using namespace FrmMainTesting;

namespace {

// One row of the role table: how to log in, and what the opened ribbon must then show.
struct RoleCase {
    const char* name;
    // A User logs in with code; a Teacher row leaves code empty, and loginAsTeacher takes no code.
    enum { User, Teacher } who;
    const char16_t* code;  // the user's code
    // Written to setting 18 before the login; the two teacher rows differ only here ("1" or "0"),
    // and only absences changes between them.
    const char16_t* parametre18;
    QStringList tabs;  // visible pages, in order
    // Object name of the ribbon page that must be current once the window opens.
    const char16_t* active;
    bool tree;
    bool commands;  // New, Edit, Delete and Save
    // Covers the btnPrint button and both the Print and Exporter actions.
    bool print;
    bool absences;  // the teacher page's absences group
};

// Returns the object names of the visible pages in tab order, so the result compares directly with
// RoleCase::tabs; a hidden page is skipped, and a ribbon without pages gives an empty list.
QStringList VisibleTabs(QTabWidget* ribbon)
{
    QStringList names;
    for (int i = 0; i < ribbon->count(); ++i) {
        if (ribbon->isTabVisible(i))
            names.append(ribbon->widget(i)->objectName());
    }
    return names;
}

class FrmMainOpeningTest : public FrmMainTest {
protected:
    void expectFailedOpening(const QString& messagePart);
};

// Each row sets its parameter, logs in, opens a window and checks its pages, the tree and the
// command buttons, then destroys the window before the next row.
TEST_P(FrmMainOpeningTest, EachRoleGetsItsRibbonPagesAndTree)
{
    const QStringList userTabs{QStringLiteral("PgEleve"), QStringLiteral("PgAbsence"),
        QStringLiteral("PgBulletin"), QStringLiteral("TabDiscipline"), QStringLiteral("AdvPage3"),
        QStringLiteral("PgCertificat")};
    const QStringList adminTabs{QStringLiteral("PgParametre"), QStringLiteral("PgEditor")};
    const QStringList teacherTabs{QStringLiteral("PgProfesseur")};
    // The administrator's code matches whatever its letter case ("vededurav" still gets
    // adminTabs), but the accented "VÉDEDURAV" is a different code and gets the plain user's
    // ribbon.
    const RoleCase cases[] = {
        {"user", RoleCase::User, u"SECRETARIAT", u"1", userTabs, u"PgEleve", true, false, true, false},
        {"administrator", RoleCase::User, u"VEDEDURAV", u"1", adminTabs, u"PgParametre", false, true, true,
            false},
        {"administrator in lower case", RoleCase::User, u"vededurav", u"1", adminTabs, u"PgParametre", false,
            true, true, false},
        {"administrator code with an accent is a user", RoleCase::User, u"VÉDEDURAV", u"1", userTabs,
            u"PgEleve", true, false, true, false},
        {"teacher with absences", RoleCase::Teacher, u"", u"1", teacherTabs, u"PgProfesseur", false, false,
            false, true},
        {"teacher without absences", RoleCase::Teacher, u"", u"0", teacherTabs, u"PgProfesseur", false, false,
            false, false},
    };
    for (const RoleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Written before the login and the opening, because each row opens its own window
        // afterwards.
        setParametre(18, QString::fromUtf16(c.parametre18));
        if (c.who == RoleCase::Teacher)
            loginAsTeacher();
        else
            loginAsUser(QString::fromUtf16(c.code));
        openWindow();
        auto* ribbon = child<QTabWidget>(QStringLiteral("AdvToolBar"));
        ASSERT_NE(ribbon, nullptr);
        EXPECT_EQ(VisibleTabs(ribbon), c.tabs);
        // The current page must be the first visible one of the role: PgEleve for users,
        // PgParametre for the administrator, PgProfesseur for teachers.
        EXPECT_EQ(ribbon->currentWidget()->objectName(), QString::fromUtf16(c.active));
        EXPECT_EQ(child<QWidget>(QStringLiteral("PanTree"))->isVisible(), c.tree);
        // Each toolbar button is checked together with the action of the same name without its
        // "btn" prefix: name + 3 turns "btnNew" into "New" and "btnSave" into "Save".
        for (const char* name : {"btnNew", "btnEdit", "btnDelete", "btnSave"}) {
            EXPECT_EQ(child<QToolButton>(QLatin1String(name))->isVisible(), c.commands) << name;
            EXPECT_EQ(child<QAction>(QLatin1String(name + 3))->isEnabled(), c.commands) << name;
        }
        EXPECT_EQ(child<QToolButton>(QStringLiteral("btnPrint"))->isVisible(), c.print);
        EXPECT_EQ(child<QAction>(QStringLiteral("Print"))->isEnabled(), c.print);
        EXPECT_EQ(child<QAction>(QStringLiteral("Exporter"))->isEnabled(), c.print);
        if (c.who == RoleCase::Teacher) {
            // isVisibleTo asks whether the group would show inside the window, whichever page is
            // current and whether or not the window itself is shown.
            EXPECT_EQ(child<QGroupBox>(QStringLiteral("atbAbsence"))->isVisibleTo(window.get()), c.absences);
        }
        // Destroyed here so that the next row opens a new window with its own login and setting.
        window.reset();
    }
}

// Setting 19 is written with a decimal comma, "1,5", and must give a top margin of 1.5; setting 20
// holds "marge", which is not a number, and the bottom margin must then be 2.54.
TEST_P(FrmMainOpeningTest, LoadsTheSettingsListsAndSchoolOfTheCurrentYear)
{
    setParametre(19, QStringLiteral("1,5"));
    setParametre(20, QStringLiteral("marge"));
    openWindow();
    ASSERT_NE(Parametres, nullptr);
    ASSERT_NE(CurrentEcole, nullptr);
    EXPECT_EQ(CurrentEcole->Year(), 2011);
    // Five pupils are counted although the tree below shows four: LEROY Zoé, who left, appears
    // only under the "élèves radiés" filter, as FrmMainTreeTest shows.
    EXPECT_EQ(CurrentEcole->Total(), 5);
    EXPECT_EQ(AnneeAffichee, 2011);
    EXPECT_EQ(GlobalParams.AnneeScolaire, 2011);
    EXPECT_EQ(CurrentEleve, nullptr);
    EXPECT_NE(AllMatieres, nullptr);
    EXPECT_NE(GlobalParams.MetaClasses, nullptr);
    // Pointer equality: the school uses the very MetaClasses object held by GlobalParams, not a
    // copy.
    EXPECT_EQ(CurrentEcole->MetaClasses, GlobalParams.MetaClasses);
    EXPECT_NE(GlobalParams.TypeSanctions, nullptr);
    EXPECT_FLOAT_EQ(GlobalParams.MargeHaut, 1.5f);
    EXPECT_FLOAT_EQ(GlobalParams.MargeBas, 2.54f);
    EXPECT_FALSE(ShowElevesRadies);
    // The year list is oldest first; the year menu tested below shows the same years newest first.
    EXPECT_EQ(AnneesScolaires,
        QStringList({QStringLiteral("2010"), QStringLiteral("2011"), QStringLiteral("2012")}));
    EXPECT_EQ(child<QPushButton>(QStringLiteral("btnAnneeScolaire"))->text(),
        QStringLiteral("Année Scolaire 2011 - 2012"));
    // Classes sit at the top level and their pupils under them, each prefixed with two spaces by
    // treeTexts.
    EXPECT_EQ(treeTexts(),
        QStringList({QStringLiteral("1A"), QStringLiteral("  DUBOIS Alice"), QStringLiteral("  DURAND Hugo"),
            QStringLiteral("1B"), QStringLiteral("  MARTIN Bob"), QStringLiteral("2A"),
            QStringLiteral("  BERNARD Chloé")}));
}

// Setting 15 holds the current school year; 2030 has no pupils in the test data, yet the opening
// succeeds with a count of 0 and an empty tree.
TEST_P(FrmMainOpeningTest, ACurrentYearWithoutPupilsOpensOnAnEmptyTree)
{
    setParametre(15, QStringLiteral("2030"));
    TFrmMain& window = openWindow();
    EXPECT_TRUE(window.IsOpened());
    ASSERT_NE(CurrentEcole, nullptr);
    EXPECT_EQ(CurrentEcole->Year(), 2030);
    EXPECT_EQ(CurrentEcole->Total(), 0);
    EXPECT_EQ(treeTexts(), QStringList());
    // The caption covers the year and the next one: 2030 gives "2030 - 2031".
    EXPECT_EQ(child<QPushButton>(QStringLiteral("btnAnneeScolaire"))->text(),
        QStringLiteral("Année Scolaire 2030 - 2031"));
}

TEST_P(FrmMainOpeningTest, TheLanguageChoosesCodesAndHolidays)
{
    // One language letter of setting 16, with the codes it must select, whether JoursConge[1] is
    // non-zero, and the locale the program must install.
    struct LanguageCase {
        const char16_t* langue;
        const char16_t* codeNonCote;
        const char16_t* codeCti;
        bool holidays;
        QLocale::Language locale;
    };
    // French must fill JoursConge[1] and German must leave it at zero.
    for (const LanguageCase& c : {LanguageCase{u"F", u"NC", u"CTI", true, QLocale::French},
             LanguageCase{u"D", u"NB", u"CIP", false, QLocale::German}}) {
        SCOPED_TRACE(QString::fromUtf16(c.langue).toStdString());
        // The workstation's locale is English; the program sets its own.
        const MonthFirstLocale workstation;
        const ProgramLanguage language;
        setParametre(16, QString::fromUtf16(c.langue));
        openWindow();
        EXPECT_EQ(CodeNonCote, QString::fromUtf16(c.codeNonCote));
        EXPECT_EQ(GlobalParams.CodeCTI, QString::fromUtf16(c.codeCti));
        EXPECT_EQ(JoursConge[1] != 0, c.holidays);
        EXPECT_EQ(QLocale().language(), c.locale);
        // A freshly made widget takes the application's default locale, so this checks that the
        // program changed that default and not only QLocale() in one place.
        EXPECT_EQ(QCalendarWidget().locale().language(), c.locale);
        // The window and the globals go and the login is repeated, so the next language opens a
        // session from scratch.
        window.reset();
        FreeGlobals();
        loginAsUser(QStringLiteral("SECRETARIAT"));
    }
}

// The menu lists 2012, 2011 and 2010 in that order, and only the displayed year, 2011, is checked.
TEST_P(FrmMainOpeningTest, TheYearMenuListsTheNewestYearFirstWithTheCurrentOneChecked)
{
    openWindow();
    auto* menu = child<QMenu>(QStringLiteral("PopAnneeScolaire"));
    ASSERT_NE(menu, nullptr);
    QStringList captions;
    QStringList checked;
    for (QAction* item : menu->actions()) {
        captions.append(item->text());
        if (item->isChecked())
            checked.append(item->text());
    }
    EXPECT_EQ(captions,
        QStringList(
            {QStringLiteral("2012 - 2013"), QStringLiteral("2011 - 2012"), QStringLiteral("2010 - 2011")}));
    EXPECT_EQ(checked, QStringList({QStringLiteral("2011 - 2012")}));
}

// Unlike TYPE_LIBRAIRIE and IMAGES below, a missing TYPE_SANCTION table only leaves TypeSanctions
// null; the school still loads.
TEST_P(FrmMainOpeningTest, MissingKindsOfSanctionDoNotStopTheOpening)
{
    exec(QStringLiteral("DROP TABLE TYPE_SANCTION"));
    openWindow();
    EXPECT_EQ(GlobalParams.TypeSanctions, nullptr);
    EXPECT_NE(CurrentEcole, nullptr);
}

// Opens a window that must fail: its message shown once, the window closed
// and no school loaded; asking again does not open a half-loaded session.
void FrmMainOpeningTest::expectFailedOpening(const QString& messagePart)
{
    // Cleared first, so the later count of one covers this opening alone.
    m_dialogs.clear();
    window = std::make_unique<TFrmMain>(dataModule());
    window->show();
    // The window is shown and the pending events are processed before the checks, so everything
    // the show set going has run by then.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->IsOpened());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(CurrentEcole, nullptr);
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().kind, ScriptedDialogs::Kind::Message);
    EXPECT_FALSE(m_dialogs.last().text.isEmpty());
    // An empty messagePart matches any text, because QString::contains returns true for an empty
    // string; the two missing-table tests therefore only require some non-empty message.
    EXPECT_TRUE(m_dialogs.last().text.contains(messagePart)) << m_dialogs.last().text.toStdString();
    // A second FormShow must fail as well and must not show a second message: the count stays at
    // one.
    EXPECT_FALSE(window->FormShow());
    EXPECT_EQ(m_dialogs.calls().size(), 1);
}

TEST_P(FrmMainOpeningTest, AMissingTableEndsTheSession)
{
    exec(QStringLiteral("DROP TABLE TYPE_LIBRAIRIE"));
    expectFailedOpening(QString());
}

TEST_P(FrmMainOpeningTest, AMissingLogoTableEndsTheSession)
{
    exec(QStringLiteral("DROP TABLE IMAGES"));
    expectFailedOpening(QString());
}

TEST_P(FrmMainOpeningTest, ASchoolYearThatIsNotANumberEndsTheSession)
{
    setParametre(15, QStringLiteral("deux mille"));
    // The message must quote the value of setting 15 that could not be read as a year.
    expectFailedOpening(QStringLiteral("deux mille"));
}

// Runs every FrmMainOpeningTest test once for each backend.
ORVO_INSTANTIATE_BACKENDS(FrmMainOpeningTest);

// ---------------------------------------------------------------- ribbon

struct ButtonCase {
    // Object name of the ribbon page that holds the button.
    const char16_t* page;
    const char16_t* caption;
    // Caption of the drop-down entry when the command is reached through a button's menu; null for
    // a plain button.
    const char16_t* menuItem;
    // Object name of the button, or of the menu entry when menuItem is set; FindRibbonCommand
    // looks the command up by it.
    const char16_t* name;
    // Class name that the command's formClass must hold.
    const char16_t* formClass;
    bool keepsTree;
    bool banner;
    // Value that the command's then field must hold: a message id, or 0 for none.
    int then;
};

// The ribbon's buttons, as the program's users know them.
const ButtonCase Buttons[] = {
    {u"PgEleve", u"Signalétique", nullptr, u"AdvGlowButton2", u"TFrmSignaletique", true, true,
        WM_ORVO_ELEVE_CHANGED},
    {u"PgEleve", u"Inscription", nullptr, u"AdvGlowButton7", u"TFrmInscription", true, false, 0},
    {u"PgEleve", u"Suivi", nullptr, u"AdvGlowButton33", u"TFrmDocumentsEleves", true, true,
        WM_ORVO_ELEVE_CHANGED},
    {u"PgEleve", u"Photos", nullptr, u"AdvGlowButton34", u"TFrmPhotos", true, false, WM_ORVO_ELEVE_CHANGED},
    {u"PgEleve", u"Album Photo", nullptr, u"AdvGlowButton35", u"TFrmPhotoClasse", true, false,
        WM_ORVO_CLASSE_CHANGED},
    {u"PgParametre", u"Grille-Option", nullptr, u"btnGrille", u"TFrmGrille2", false, true, 0},
    {u"PgParametre", u"Classes", nullptr, u"AdvGlowButton6", u"TFrmClasse2", false, true, 0},
    {u"PgParametre", u"Utilisateurs", nullptr, u"AdvGlowButton9", u"TFrmUtilisateur", false, true, 0},
    {u"PgParametre", u"Traduction", nullptr, u"AdvGlowButton12", u"TFrmTraduction", false, true, 0},
    {u"PgParametre", u"Importation", nullptr, u"AdvGlowButton8", u"TFrmImport", false, true, 0},
    {u"PgParametre", u"Bulletins", u"Attribution des matières", u"MenuItem1", u"TFrmAttribution", false, true,
        0},
    {u"PgParametre", u"Bulletins", u"Attribution des bulletins", u"MenuItem2", u"TFrmAttributionBulletin",
        false, true, 0},
    {u"PgParametre", u"Bulletins", u"Vérouillage des bulletins", u"MenuItem3", u"TFrmBulletinVerouillage",
        false, true, 0},
    {u"PgParametre", u"Technique", nullptr, u"AdvGlowButton5", u"TFrmTechnique", false, true, 0},
    {u"PgParametre", u"Ecole", nullptr, u"AdvGlowButton16", u"TFrmEcole", false, true, 0},
    {u"PgParametre", u"Rapports", nullptr, u"AdvGlowButton26", u"TFrmRapport2", false, true, 0},
    {u"PgParametre", u"Affichage", nullptr, u"AdvGlowButton38", u"TFrmAffichage", false, true, 0},
    {u"PgAbsence", u"Statistiques", nullptr, u"AdvGlowButton10", u"TFrmStatistiqueAbsence", true, true,
        WM_ORVO_ELEVE_CHANGED},
    {u"PgAbsence", u"Registre", nullptr, u"AdvGlowButton11", u"TFrmAbsence", true, true,
        WM_ORVO_ELEVE_CHANGED},
    {u"PgBulletin", u"Professeur", nullptr, u"AdvGlowButton15", u"TFrmBulletinProfesseur", false, false, 0},
    {u"PgBulletin", u"Elève", nullptr, u"AdvGlowButton1", u"TFrmBulletinEleve", true, true,
        WM_ORVO_ELEVE_CHANGED},
    {u"PgBulletin", u"Délibération", nullptr, u"AdvGlowButton4", u"TFrmBulletinEleve", true, false,
        WM_ORVO_ELEVE_CHANGED},
    {u"PgBulletin", u"Vérification", nullptr, u"AdvGlowButton30", u"TFrmBulletinStatisque", false, true, 0},
    {u"PgBulletin", u"Classes", nullptr, u"AdvGlowButton36", u"TFrmBulletinClasse", true, true,
        WM_ORVO_CLASSE_CHANGED},
    {u"TabDiscipline", u"Registre", nullptr, u"AdvGlowButton31", u"TFrmDiscipline2", true, true,
        WM_ORVO_ELEVE_CHANGED},
    {u"TabDiscipline", u"Sanctions", nullptr, u"AdvGlowButton32", u"TFrmGestionSanction3", false, true, 0},
    {u"AdvPage3", u"Rapports", nullptr, u"AdvGlowButton19", u"TFrmRapport2", false, true, 0},
    {u"PgProfesseur", u"Bulletin", nullptr, u"AdvGlowButton3", u"TFrmBulletinProfesseur", false, false, 0},
    {u"PgProfesseur", u"Absences", nullptr, u"AdvGlowButton37", u"TFrmBulletinProfesseur", false, false, 0},
    {u"PgCertificat", u"Certificat", nullptr, u"AdvGlowButton18", u"TFrmCertificat", false, true, 0},
};

// Turns a nullable table column into a QString; null gives an empty QString, so the null menuItem
// columns can be used like the others.
QString Text(const char16_t* text)
{
    return text ? QString::fromUtf16(text) : QString();
}

// The buttons whose pages the program has.
const QStringList Opened = {QStringLiteral("AdvGlowButton1"), QStringLiteral("AdvGlowButton2"),
    QStringLiteral("AdvGlowButton4"), QStringLiteral("AdvGlowButton7"), QStringLiteral("AdvGlowButton11"),
    QStringLiteral("AdvGlowButton31"), QStringLiteral("AdvGlowButton15"), QStringLiteral("AdvGlowButton3"),
    QStringLiteral("AdvGlowButton37"), QStringLiteral("AdvGlowButton33"), QStringLiteral("AdvGlowButton34"),
    QStringLiteral("AdvGlowButton35"), QStringLiteral("AdvGlowButton10"), QStringLiteral("AdvGlowButton32"),
    QStringLiteral("AdvGlowButton36"), QStringLiteral("AdvGlowButton30"),
    // Classes, Grille-Option, Utilisateurs, Technique, Ecole, Affichage,
    // Traduction.
    QStringLiteral("AdvGlowButton6"), QStringLiteral("btnGrille"), QStringLiteral("AdvGlowButton9"),
    QStringLiteral("AdvGlowButton5"), QStringLiteral("AdvGlowButton16"), QStringLiteral("AdvGlowButton38"),
    QStringLiteral("AdvGlowButton12"),
    // Importation.
    QStringLiteral("AdvGlowButton8"),
    // Paramètres > Bulletins: its three entries.
    QStringLiteral("MenuItem1"), QStringLiteral("MenuItem2"), QStringLiteral("MenuItem3"),
    // Certificats > Certificat.
    QStringLiteral("AdvGlowButton18"),
    // Rapports of the settings and of the school.
    QStringLiteral("AdvGlowButton26"), QStringLiteral("AdvGlowButton19")};

// The ribbon is laid out without a database.
class FrmMainRibbonTest : public ::testing::Test {
protected:
    // Declaration order matters: members are built in this order, and the data module takes the
    // settings while the window takes the data module.
    MemorySettings settings;
    TDataModule1 dataModule{settings};
    TFrmMain window{dataModule};
};

// Every one of the 30 table names is listed in Opened, so every button and entry is expected to be
// enabled; 27 rows are plain buttons and 3 are Bulletins menu entries.
TEST_F(FrmMainRibbonTest, EveryButtonIsPresentWithItsCaptionAndEnabledOnceItsPageExists)
{
    int plainButtons = 0;
    for (const ButtonCase& c : Buttons) {
        SCOPED_TRACE(Text(c.name).toStdString());
        auto* page = window.findChild<QWidget*>(Text(c.page));
        ASSERT_NE(page, nullptr);
        // A plain button is found by its name on its page, while a menu entry is found through the
        // button carrying its caption and a menu.
        if (!c.menuItem) {
            ++plainButtons;
            auto* button = page->findChild<QToolButton*>(Text(c.name));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text(), Text(c.caption));
            EXPECT_EQ(button->isEnabled(), Opened.contains(Text(c.name)));
        } else {
            QToolButton* menuButton = nullptr;
            // If several buttons on a page share the caption and have a menu, the last one found
            // is used.
            for (auto* button : page->findChildren<QToolButton*>()) {
                if (button->text() == Text(c.caption) && button->menu())
                    menuButton = button;
            }
            ASSERT_NE(menuButton, nullptr);
            auto* entry = menuButton->menu()->findChild<QAction*>(Text(c.name));
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->text(), Text(c.menuItem));
            EXPECT_EQ(entry->isEnabled(), Opened.contains(Text(c.name)));
            // The menu opens once one of its entries has a page.
            bool anyOpened = false;
            for (const QAction* other : menuButton->menu()->actions())
                anyOpened = anyOpened || Opened.contains(other->objectName());
            // For Bulletins, all three entries are in Opened, so its button must be enabled.
            EXPECT_EQ(menuButton->isEnabled(), anyOpened);
        }
        // Each row, plain button or menu entry, must have a registered command whose form class,
        // tree, banner and then fields match the table.
        const TRibbonCommand* command = FindRibbonCommand(Text(c.name));
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(Text(command->formClass), Text(c.formClass));
        EXPECT_EQ(command->keepsTree, c.keepsTree);
        EXPECT_EQ(command->bannerOption, c.banner);
        EXPECT_EQ(command->then, c.then);
    }
    // No button beyond those, the menu's button aside.
    const auto* ribbon = window.findChild<QTabWidget*>(QStringLiteral("AdvToolBar"));
    // All pages are counted, hidden or not, and buttons that carry a menu are left out; equality
    // with plainButtons (27) means the ribbon has no plain button missing from the table.
    int found = 0;
    for (int i = 0; i < ribbon->count(); ++i) {
        for (auto* button : ribbon->widget(i)->findChildren<QToolButton*>())
            found += button->menu() ? 0 : 1;
    }
    EXPECT_EQ(found, plainButtons);
    // The command list holds one command per row (30), menu entries included.
    EXPECT_EQ(RibbonCommands().size(), qsizetype(std::size(Buttons)));
}

// Each page is recorded as "objectName=caption", so one comparison checks order and captions
// together; all nine pages count here, because no login has hidden any of them.
TEST_F(FrmMainRibbonTest, PagesComeInTheirOrderWithTheirCaptions)
{
    const auto* ribbon = window.findChild<QTabWidget*>(QStringLiteral("AdvToolBar"));
    ASSERT_NE(ribbon, nullptr);
    QStringList captions;
    for (int i = 0; i < ribbon->count(); ++i)
        captions.append(ribbon->widget(i)->objectName() + u'=' + ribbon->tabText(i));
    EXPECT_EQ(captions,
        QStringList({QStringLiteral("PgEleve=Elève"), QStringLiteral("PgParametre=Paramètres"),
            QStringLiteral("PgAbsence=Absences"), QStringLiteral("PgBulletin=Bulletins"),
            QStringLiteral("TabDiscipline=Discipline"), QStringLiteral("AdvPage3=Etablissement"),
            QStringLiteral("PgProfesseur=Professeurs"), QStringLiteral("PgEditor=Editeur"),
            QStringLiteral("PgCertificat=Certificats")}));
    EXPECT_EQ(
        window.findChild<QGroupBox*>(QStringLiteral("atbAbsence"))->title(), QStringLiteral("Absences"));
}

TEST_F(FrmMainRibbonTest, TheApplicationMenuHoldsTheCommandsDisplayOptionsAndQuit)
{
    auto* menu = window.findChild<QMenu*>(QStringLiteral("AdvPreviewMenu1"));
    ASSERT_NE(menu, nullptr);
    QStringList entries;
    // Separators are skipped; the "Affichage" entry is the action of the submenu checked just
    // below.
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            entries.append(action->text());
    }
    EXPECT_EQ(entries,
        QStringList({QStringLiteral("Ajouter"), QStringLiteral("Modifier"), QStringLiteral("Supprimer"),
            QStringLiteral("Sauvegarder"), QStringLiteral("Imprimer"), QStringLiteral("Exporter"),
            QStringLiteral("Affichage"), QStringLiteral("Quitter")}));
    QMenu* affichage = menu->findChild<QMenu*>(QStringLiteral("mnuAffichage"));
    ASSERT_NE(affichage, nullptr);
    QStringList subMenus;
    for (QAction* action : affichage->actions())
        subMenus.append(action->text());
    EXPECT_EQ(subMenus,
        QStringList({QStringLiteral("Affichage des élèves"), QStringLiteral("Espace de travail"),
            QStringLiteral("Année Scolaire")}));
    // Each display option is looked up anywhere in the window by name, and each must be checkable
    // and start unchecked.
    for (const auto& [name, caption] : {std::pair{"mnuEleveRadie", u"Inclure les élèves radiés"},
             {"mnuEleveAjourne", u"Limiter aux élèves ajournés"},
             {"mnuBandeauEleve", u"Afficher le bandeau élève"}}) {
        auto* item = window.findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->text(), QString::fromUtf16(caption));
        EXPECT_TRUE(item->isCheckable());
        EXPECT_FALSE(item->isChecked());
    }
}

}  // namespace

}  // namespace FrmMainTestFile
