// The settings pages of classes, grids and users: one pattern of New, Edit,
// Save and Delete on the shared collections, saved at once.
#include "SchoolFixture.h"
#include "TestDatabase.h"
#include "TestPasswords.h"
#include "core/Exceptions.h"
#include "core/GlobalParams.h"
#include "model/Globals.h"
#include "model/Grilles.h"
#include "model/MetaClasses.h"
#include "model/TypesLibrarie.h"
#include "model/Utilisateurs.h"
#include "settings/FrmClasse2.h"
#include "settings/FrmGrille2.h"
#include "settings/FrmUtilisateur.h"
#include "widgets/HyperGrid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace SettingsGridPagesTestFile {

using namespace Qt::StringLiterals;
using SchoolFixture::Exec;
using SchoolFixture::Scalar;

namespace {

// The page under test, which selects the form that open builds and the query that tableRows runs.
enum class Page { Classes, Grilles, Utilisateurs };

enum class Act { Select, New, Edit, Type, Choose, Save, Delete };

// One step of a user: a command of the quick-access bar, a row selected in
// the grid, a text typed into a field (replacing what it held) or an item of
// a list chosen.
struct Step {
    // Selects which branch of run carries out the step.
    Act act;
    // The grid row for Select, and the list item index for Choose.
    int row = 0;
    // The objectName of the widget for Type and Choose; empty otherwise.
    const char* field = "";
    // The text typed by Type, which replaces the field's whole content.
    QString text;
};

Step Select(int row)
{
    return {Act::Select, row, "", {}};
}
Step Type(const char* field, const QString& text)
{
    return {Act::Type, 0, field, text};
}
Step Choose(const char* field, int item)
{
    return {Act::Choose, item, field, {}};
}
// The four commands need no argument, so they are constants rather than builder functions.
const Step New{Act::New, 0, "", {}};
const Step Edit{Act::Edit, 0, "", {}};
const Step Save{Act::Save, 0, "", {}};
const Step Delete{Act::Delete, 0, "", {}};

// The account the session is logged in with. The own-account cases test against it.
const QString Admin = u"VEDEDURAV"_s;

// Classes 1A (year 1, type 1) and 2B (year 2, type 3); grids 1A GEN and 2B
// LAT; the accounts SECRETARIAT and VEDEDURAV, the session's. The counters
// start at 100.
class SettingsGridPagesTest : public SchoolDatabaseTest {
protected:
    void SetUp() override
    {
        // When the base skipped the test or failed fatally, no rows are seeded.
        SchoolDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        seed();
    }

    void TearDown() override
    {
        // The page goes before the collections it shows are freed.
        page.reset();
        FreeGlobals();
        SchoolDatabaseTest::TearDown();
    }

    // Back to the fixture's rows, the collections read again.
    void reset()
    {
        // Lets each case of a table start from the same rows, collections and counters. Dialogs
        // recorded by earlier cases are cleared too.
        page.reset();
        FreeGlobals();
        for (const QString& table : {u"METACLASSE"_s, u"GRILLE"_s, u"UTILISATEUR"_s})
            Exec(dataModule().Database(), u"DELETE FROM "_s + table);
        seed();
        m_dialogs.clear();
    }

    void seed()
    {
        QSqlDatabase db = dataModule().Database();
        // Two classes whose years and teaching types differ, so that a changed value shows up in
        // tableRows.
        Exec(db,
            u"INSERT INTO METACLASSE (METACLASSE_ID, CLASSE_CODE, NIVEAU, TYPE_ENSEIGNEMENT) "
            "VALUES (1, '1A', 1, 1), (2, '2B', 2, 3)"_s);
        Exec(db,
            u"INSERT INTO GRILLE (GRILLE_ID, CLASSE_CODE, GRILLE_CODE, DESCRIPTION) "
            "VALUES (1, '1A', 'GEN', 'Générale'), (2, '2B', 'LAT', 'Latin')"_s);
        // The passwords are stored as hashes, which the password test compares before and after a
        // save.
        Exec(db,
            u"INSERT INTO UTILISATEUR (UTILISATEUR_ID, CODE_UTILISATEUR, MOT_DE_PASSE) VALUES (?, ?, ?)"_s,
            {1, Admin, HashOnce(u"admin"_s)});
        Exec(db,
            u"INSERT INTO UTILISATEUR (UTILISATEUR_ID, CODE_UTILISATEUR, MOT_DE_PASSE) VALUES (?, ?, ?)"_s,
            {2, u"SECRETARIAT"_s, HashOnce(u"secret"_s)});
        // New records therefore get keys from the counters, clear of the seeded ids 1 and 2.
        Exec(db,
            u"UPDATE COUNTERS SET VALEUR = 100 WHERE TABLE_NAME IN ('METACLASSE', 'GRILLE', 'UTILISATEUR')"_s);
        GlobalParams.TypesLibrarie = new TTypesLibrarie(dataModule());
        GlobalParams.MetaClasses = new TMetaClasses(dataModule());
        GlobalParams.Grilles = new TGrilles(dataModule());
        // The session's account is looked up in the list by its code. The assertion stops the test
        // if it is missing.
        AllUtilisateurs = new TUtilisateurs(dataModule());
        for (int i = 0; i < AllUtilisateurs->Total(); ++i) {
            if (AllUtilisateurs->GetItem(i)->CODE_UTILISATEUR == Admin)
                LoggedUtilisateur = AllUtilisateurs->GetItem(i);
        }
        ASSERT_NE(LoggedUtilisateur, nullptr);
    }

    // Replaces any open page, destroying the previous one, and shows the new one at a fixed size.
    // All page kinds are used through the shared TSettingsGridPage interface.
    TSettingsGridPage& open(Page kind)
    {
        switch (kind) {
        case Page::Classes:
            page = std::make_unique<TFrmClasse2>();
            break;
        case Page::Grilles:
            page = std::make_unique<TFrmGrille2>();
            break;
        case Page::Utilisateurs:
            page = std::make_unique<TFrmUtilisateur>();
            break;
        }
        page->resize(800, 500);
        page->show();
        return *page;
    }

    // Records a failure naming the widget when it is not found, then returns null. Callers check
    // the result before using it.
    template <class T> T* field(const char* name) const
    {
        T* found = page->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void run(const Step& step)
    {
        switch (step.act) {
        case Act::Select:
            // Selects column 0 of the row. A refused selection ends the step with a fatal failure.
            ASSERT_TRUE(page->HyperGrid1->SelectCell(0, step.row));
            break;
        case Act::New:
            page->Dispatch(WM_ORVO_NEW);
            break;
        case Act::Edit:
            page->Dispatch(WM_ORVO_EDIT);
            break;
        case Act::Save:
            page->Dispatch(WM_ORVO_SAVE);
            break;
        case Act::Delete:
            page->Dispatch(WM_ORVO_DELETE);
            break;
        case Act::Type:
            // An editable combo box is typed into through its line edit, and the typed keys
            // replace the selection. An empty text types nothing, so the selection is deleted
            // instead.
            if (auto* combo = page->findChild<QComboBox*>(QLatin1String(step.field))) {
                combo->lineEdit()->selectAll();
                QTest::keyClicks(combo->lineEdit(), step.text);
                if (step.text.isEmpty())
                    combo->lineEdit()->del();
            } else if (auto* edit = field<QLineEdit>(step.field)) {
                // A disabled field fails the step, which catches typing outside New or Edit.
                ASSERT_TRUE(edit->isEnabled()) << step.field;
                edit->selectAll();
                edit->del();
                QTest::keyClicks(edit, step.text);
            }
            break;
        case Act::Choose: {
            auto* combo = field<QComboBox>(step.field);
            ASSERT_TRUE(combo->isEnabled()) << step.field;
            // The row field carries the item index here.
            combo->setCurrentIndex(step.row);
            break;
        }
        }
    }

    // The grid's rows below the heading, their cells joined by "|".
    QStringList gridRows() const
    {
        QStringList rows;
        for (int row = 1; row < page->HyperGrid1->RowCount(); ++row) {
            QStringList cells;
            for (int col = 0; col < page->HyperGrid1->ColCount(); ++col)
                cells.append(page->HyperGrid1->Cell(col, row));
            rows.append(cells.join(u'|'));
        }
        return rows;
    }

    // The first cell of the current record's row; "-" when none.
    QString currentRow() const
    {
        TBaseObject* current = page->Current();
        if (!current)
            return u"-"_s;
        for (int row = 1; row < page->HyperGrid1->RowCount(); ++row) {
            if (page->HyperGrid1->CellObject(0, row) == current) {
                EXPECT_EQ(row, page->HyperGrid1->Row()) << "the current record is on the current row";
                return page->HyperGrid1->Cell(0, row);
            }
        }
        return u"(not in the grid)"_s;
    }

    // Rows ordered by id, with the columns joined by "|". The user table is reduced to the codes,
    // leaving the hashes out.
    QStringList tableRows(Page kind)
    {
        const QString sql = kind == Page::Classes
            ? u"SELECT CLASSE_CODE, NIVEAU, TYPE_ENSEIGNEMENT FROM METACLASSE ORDER BY METACLASSE_ID"_s
            : kind == Page::Grilles
            ? u"SELECT CLASSE_CODE, GRILLE_CODE, DESCRIPTION FROM GRILLE ORDER BY GRILLE_ID"_s
            : u"SELECT CODE_UTILISATEUR FROM UTILISATEUR ORDER BY UTILISATEUR_ID"_s;
        QSqlQuery query(dataModule().Database());
        EXPECT_TRUE(query.exec(sql));
        QStringList rows;
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < query.record().count(); ++i)
                values.append(query.value(i).toString());
            rows.append(values.join(u'|'));
        }
        return rows;
    }

    // The texts of the dialogs shown since the last reset, in the order they were shown.
    QStringList dialogTexts() const
    {
        QStringList texts;
        for (const ScriptedDialogs::Call& call : m_dialogs.calls())
            texts.append(call.text);
        return texts;
    }

    QString storedPassword(const QString& code)
    {
        return Scalar(dataModule().Database(),
            u"SELECT MOT_DE_PASSE FROM UTILISATEUR WHERE CODE_UTILISATEUR = ?"_s, {code})
            .toString();
    }

    std::unique_ptr<TSettingsGridPage> page;
};

// Each case starts from the fixture's rows, runs its steps and then checks the grid, the current
// row, the table and the messages. The cases show how combo items map to values: a chosen year
// item i stores year i + 1, so item 2 gives 3 and item 6 gives 7. Typed codes are stored
// untrimmed, as in " 3C ". A blank code or a grid without a class stores nothing. On the users
// page, the session's own account can be neither deleted nor renamed.
TEST_P(SettingsGridPagesTest, CommandsChangeTheGridTheCurrentRecordAndTheTable)
{
    struct Case {
        const char* name;
        Page page;
        std::vector<Step> steps;
        QStringList grid;
        QString current;
        QStringList table;
        QStringList messages;
    };
    // The table rows as seeded, which the cases extend or compare against.
    const QStringList classes{u"1A|1|1"_s, u"2B|2|3"_s};
    const QStringList grilles{u"1A|GEN|Générale"_s, u"2B|LAT|Latin"_s};
    const QStringList users{Admin, u"SECRETARIAT"_s};
    const Case cases[] = {
        {"a new class is stored as typed, a year that is no number as 0, the type as its order",
            Page::Classes,
            {New, Type("edCodeClasse", u" 3C "_s), Type("cmbAnnee", u"x"_s), Choose("cmbTypeEnseignement", 2),
                Save},
            {u"1A"_s, u"2B"_s, u" 3C "_s}, u" 3C "_s, classes + QStringList{u" 3C |0|2"_s}, {}},
        {"a new class takes the year chosen and the first teaching type", Page::Classes,
            {New, Type("edCodeClasse", u"3C"_s), Choose("cmbAnnee", 2), Save}, {u"1A"_s, u"2B"_s, u"3C"_s},
            u"3C"_s, classes + QStringList{u"3C|3|1"_s}, {}},
        {"a blank code after New stores nothing and takes back the row New added", Page::Classes,
            {Select(2), New, Type("edCodeClasse", u"   "_s), Save}, {u"1A"_s, u"2B"_s}, u"2B"_s, classes, {}},
        {"a blank code after Edit stores nothing and keeps the edited row", Page::Classes,
            {Select(2), Edit, Type("edCodeClasse", QString()), Save}, {u"1A"_s, u"2B"_s}, u"2B"_s, classes,
            {}},
        {"Edit then Save writes the record's row", Page::Classes,
            {Select(2), Edit, Type("edCodeClasse", u"2C"_s), Choose("cmbAnnee", 6), Save}, {u"1A"_s, u"2C"_s},
            u"2C"_s, {u"1A|1|1"_s, u"2C|7|3"_s}, {}},
        {"a row selected after New and Save is current: Delete removes its record", Page::Classes,
            {New, Type("edCodeClasse", u"3C"_s), Save, Select(1), Delete}, {u"2B"_s, u"3C"_s}, u"2B"_s,
            {u"2B|2|3"_s, u"3C|0|1"_s}, {}},
        {"after Delete the row that takes its place is current", Page::Classes, {Delete, Delete}, {QString()},
            u"-"_s, {}, {}},
        {"Delete on the last row selects the row above", Page::Classes,
            {Select(2), Delete, Edit, Type("edCodeClasse", u"1Z"_s), Save}, {u"1Z"_s}, u"1Z"_s, {u"1Z|1|1"_s},
            {}},
        {"Edit without a current record does nothing", Page::Classes, {Delete, Delete, Edit, Save},
            {QString()}, u"-"_s, {}, {}},
        {"duplicate class codes are accepted", Page::Classes, {New, Type("edCodeClasse", u"1A"_s), Save},
            {u"1A"_s, u"2B"_s, u"1A"_s}, u"1A"_s, classes + QStringList{u"1A|0|1"_s}, {}},
        {"Edit then Save of a shown grid leaves it unchanged", Page::Grilles, {Edit, Save},
            {u"1A|GEN"_s, u"2B|LAT"_s}, u"1A"_s, grilles, {}},
        {"a new grid of a chosen class", Page::Grilles,
            {New, Choose("cmbClasse", 1), Type("edCodeGrille", u" OPT"_s), Type("edDescription", u"Option"_s),
                Save},
            {u"1A|GEN"_s, u"2B|LAT"_s, u"2B| OPT"_s}, u"2B"_s, grilles + QStringList{u"2B| OPT|Option"_s},
            {}},
        {"a grid without a class stores nothing", Page::Grilles, {New, Type("edCodeGrille", u"OPT"_s), Save},
            {u"1A|GEN"_s, u"2B|LAT"_s}, u"1A"_s, grilles, {}},
        {"a blank grid code stores nothing", Page::Grilles, {New, Choose("cmbClasse", 0), Save},
            {u"1A|GEN"_s, u"2B|LAT"_s}, u"1A"_s, grilles, {}},
        {"a grid deleted", Page::Grilles, {Select(2), Delete}, {u"1A|GEN"_s}, u"1A"_s, {grilles.first()}, {}},
        {"a new user with a password", Page::Utilisateurs,
            {New, Type("edCodeUtilisateur", u"PROF"_s), Type("edMotdePasse", u"abc"_s), Save},
            {u"SECRETARIAT"_s, Admin, u"PROF"_s}, u"PROF"_s, users + QStringList{u"PROF"_s}, {}},
        {"a new user without a password is stored, with a message", Page::Utilisateurs,
            {New, Type("edCodeUtilisateur", u"PROF"_s), Save}, {u"SECRETARIAT"_s, Admin, u"PROF"_s},
            u"PROF"_s, users + QStringList{u"PROF"_s}, {TFrmUtilisateur::NoPassword(u"PROF"_s)}},
        {"a blank user code stores nothing", Page::Utilisateurs,
            {New, Type("edCodeUtilisateur", u" "_s), Type("edMotdePasse", u"abc"_s), Save},
            {u"SECRETARIAT"_s, Admin}, u"SECRETARIAT"_s, users, {}},
        {"another user deleted", Page::Utilisateurs, {Delete}, {Admin}, Admin, {Admin}, {}},
        {"the session's own account is not deleted", Page::Utilisateurs, {Select(2), Delete},
            {u"SECRETARIAT"_s, Admin}, Admin, users, {TFrmUtilisateur::OwnAccountDeletion()}},
        {"the session's own code is not changed", Page::Utilisateurs,
            {Select(2), Edit, Type("edCodeUtilisateur", u"ADMIN"_s), Save}, {u"SECRETARIAT"_s, Admin}, Admin,
            users, {TFrmUtilisateur::OwnCodeChange()}},
        {"another user's code is changed", Page::Utilisateurs,
            {Edit, Type("edCodeUtilisateur", u"SECRETAIRE"_s), Save}, {u"SECRETAIRE"_s, Admin},
            u"SECRETAIRE"_s, {Admin, u"SECRETAIRE"_s}, {}},
    };
    // SCOPED_TRACE names the failing case. A fatal failure in a step ends the whole test, because
    // run's ASSERT only returns from run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        open(c.page);
        for (const Step& step : c.steps) {
            run(step);
            ASSERT_FALSE(HasFatalFailure());
        }
        EXPECT_EQ(gridRows(), c.grid);
        EXPECT_EQ(currentRow(), c.current);
        EXPECT_EQ(tableRows(c.page), c.table);
        EXPECT_EQ(dialogTexts(), c.messages);
    }
}

// Either the details or the grid is enabled, never both. New and Edit open the details, and Save
// closes them.
TEST_P(SettingsGridPagesTest, DetailsAreClosedOutsideNewAndEditAndTheGridWhileTheyAreOpen)
{
    open(Page::Classes);
    EXPECT_FALSE(page->grpDetail->isEnabled());
    EXPECT_TRUE(page->HyperGrid1->isEnabled());
    run(Edit);
    EXPECT_TRUE(page->grpDetail->isEnabled());
    EXPECT_FALSE(page->HyperGrid1->isEnabled());
    run(Save);
    EXPECT_FALSE(page->grpDetail->isEnabled());
    EXPECT_TRUE(page->HyperGrid1->isEnabled());
    run(New);
    EXPECT_TRUE(page->grpDetail->isEnabled());
    EXPECT_FALSE(page->HyperGrid1->isEnabled());
}

TEST_P(SettingsGridPagesTest, TheDetailsShowTheRecordOfTheSelectedRow)
{
    // The first row is selected on opening, so its record fills the details before any selection.
    auto& classes = static_cast<TFrmClasse2&>(open(Page::Classes));
    EXPECT_EQ(classes.edCodeClasse->text(), u"1A"_s);
    EXPECT_EQ(classes.cmbAnnee->currentText(), u"1"_s);
    run(Select(2));
    EXPECT_EQ(classes.edCodeClasse->text(), u"2B"_s);
    EXPECT_EQ(classes.cmbAnnee->currentText(), u"2"_s);
    EXPECT_EQ(classes.cmbTypeEnseignement->currentText(), GlobalParams.TypesLibrarie->LabelOfOrder(7, 3));

    auto& grilles = static_cast<TFrmGrille2&>(open(Page::Grilles));
    EXPECT_EQ(grilles.cmbClasse->currentText(), u"1A"_s);
    EXPECT_EQ(grilles.edCodeGrille->text(), u"GEN"_s);
    EXPECT_EQ(grilles.edDescription->text(), u"Générale"_s);
    // The class list of the grids page holds the two seeded classes.
    EXPECT_EQ(grilles.cmbClasse->count(), 2);
}

TEST_P(SettingsGridPagesTest, NoPasswordIsEverShownAndAnEmptyOneKeepsTheStoredOne)
{
    auto& users = static_cast<TFrmUtilisateur&>(open(Page::Utilisateurs));
    // The password field masks what is typed and starts empty.
    EXPECT_EQ(users.edMotdePasse->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(users.edMotdePasse->text().isEmpty());
    const QString before = storedPassword(u"SECRETARIAT"_s);

    // Edit and Save with the field left empty: the stored password stays.
    run(Edit);
    EXPECT_TRUE(users.edMotdePasse->text().isEmpty());
    run(Save);
    EXPECT_EQ(storedPassword(u"SECRETARIAT"_s), before);

    // A typed password becomes the new one, stored as its hash.
    run(Edit);
    run(Type("edMotdePasse", u"nouveau"_s));
    run(Save);
    const QString after = storedPassword(u"SECRETARIAT"_s);
    // The stored value is a hash that verifies against the typed text and does not contain it.
    EXPECT_NE(after, before);
    EXPECT_FALSE(after.contains(u"nouveau"_s));
    EXPECT_TRUE(VerifyPassword(after, u"nouveau"_s));
    EXPECT_TRUE(users.edMotdePasse->text().isEmpty());
    // Moving away and back leaves the field empty, because a stored password is never loaded into
    // it.
    run(Select(2));
    run(Select(1));
    EXPECT_TRUE(users.edMotdePasse->text().isEmpty());

    // The session's account may change its password.
    run(Select(2));
    run(Edit);
    run(Type("edMotdePasse", u"autre"_s));
    run(Save);
    EXPECT_TRUE(VerifyPassword(storedPassword(Admin), u"autre"_s));

    // Read afresh, as the next start's login does.
    TUtilisateurs reread(dataModule());
    // As the expectation shows, a fresh list accepts the code and the new password in any letter
    // case, and it rejects the old password.
    EXPECT_NE(reread.Login(u"secretariat"_s, u"NOUVEAU"_s), nullptr);
    EXPECT_EQ(reread.Login(u"SECRETARIAT"_s, u"secret"_s), nullptr);
}

TEST_P(SettingsGridPagesTest, ANewUserWithoutPasswordCannotLogInUntilOneIsSet)
{
    open(Page::Utilisateurs);
    for (const Step& step : {New, Type("edCodeUtilisateur", u"PROF"_s), Save})
        run(step);
    // Saved without a password, the column stays empty. Even an empty password then fails to log
    // in.
    EXPECT_TRUE(storedPassword(u"PROF"_s).isEmpty());
    EXPECT_EQ(TUtilisateurs(dataModule()).Login(u"PROF"_s, QString()), nullptr);
    for (const Step& step : {Edit, Type("edMotdePasse", u"prof"_s), Save})
        run(step);
    EXPECT_NE(TUtilisateurs(dataModule()).Login(u"PROF"_s, u"prof"_s), nullptr);
}

// For each page, a record is deleted by another writer after the edit and before the save. The
// save then shows the concurrent-change message and refills the grid from the table, with the
// first row current and the details closed.
TEST_P(SettingsGridPagesTest, ARecordDeletedElsewhereBeforeSaveIsSaidAndTheGridRefilled)
{
    struct Case {
        Page page;
        const char* deletion;
        std::vector<Step> steps;
        QStringList grid;
        QStringList table;
    };
    const Case cases[] = {
        {Page::Classes, "DELETE FROM METACLASSE WHERE METACLASSE_ID = 2",
            {Select(2), Edit, Type("edCodeClasse", u"2C"_s), Save}, {u"1A"_s}, {u"1A|1|1"_s}},
        {Page::Grilles, "DELETE FROM GRILLE WHERE GRILLE_ID = 1",
            {Edit, Type("edCodeGrille", u"GEN2"_s), Save}, {u"2B|LAT"_s}, {u"2B|LAT|Latin"_s}},
        {Page::Utilisateurs, "DELETE FROM UTILISATEUR WHERE UTILISATEUR_ID = 2",
            {Edit, Type("edMotdePasse", u"abc"_s), Save}, {Admin}, {Admin}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deletion);
        reset();
        open(c.page);
        // All steps but the last one, which is the Save.
        for (std::size_t i = 0; i + 1 < c.steps.size(); ++i)
            run(c.steps[i]);
        Exec(dataModule().Database(), QLatin1String(c.deletion));
        run(c.steps.back());
        EXPECT_EQ(dialogTexts(), QStringList{EConcurrentChange::Message()});
        EXPECT_EQ(gridRows(), c.grid);
        // The current row is the first cell of the first grid row, for example "1A" from "1A".
        EXPECT_EQ(currentRow(), c.grid.first().section(u'|', 0, 0));
        EXPECT_EQ(tableRows(c.page), c.table);
        EXPECT_FALSE(page->grpDetail->isEnabled());
    }
}

ORVO_INSTANTIATE_BACKENDS(SettingsGridPagesTest);

}  // namespace

}  // namespace SettingsGridPagesTestFile
