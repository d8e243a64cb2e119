// The settings pages of classes, grids and users as the administrator meets
// them: hosted by their ribbon buttons, driven by the quick-access bar.
#include "SchoolFixture.h"
#include "TestDatabase.h"
#include "TestPasswords.h"
#include "model/Globals.h"
#include "model/Utilisateurs.h"
#include "settings/FrmClasse2.h"
#include "settings/FrmGrille2.h"
#include "settings/FrmUtilisateur.h"
#include "shell/FrmMain.h"
#include "widgets/FormHosting.h"
#include "widgets/HyperGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using SchoolFixture::Exec;

namespace {

const QString Admin = u"VEDEDURAV"_s;

class SettingsRibbonTest : public SchoolDatabaseTest {
protected:
    void SetUp() override
    {
        SchoolDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QSqlDatabase db = dataModule().Database();
        Exec(db, u"DELETE FROM PARAMETRE WHERE PARAMETRE_ID = 15"_s);
        Exec(db, u"INSERT INTO PARAMETRE (PARAMETRE_ID, VALEUR) VALUES (15, '2011')"_s);
        Exec(db,
            u"INSERT INTO METACLASSE (METACLASSE_ID, CLASSE_CODE, NIVEAU, TYPE_ENSEIGNEMENT) "
            "VALUES (1, '1A', 1, 1)"_s);
        Exec(db,
            u"INSERT INTO UTILISATEUR (UTILISATEUR_ID, CODE_UTILISATEUR, MOT_DE_PASSE) VALUES (1, ?, ?)"_s,
            {Admin, HashOnce(u"admin"_s)});
        Exec(db,
            u"UPDATE COUNTERS SET VALEUR = 100 WHERE TABLE_NAME IN ('METACLASSE', 'GRILLE', 'UTILISATEUR')"_s);
        // As the login window leaves them.
        AllUtilisateurs = new TUtilisateurs(dataModule());
        LoggedUtilisateur = AllUtilisateurs->Login(Admin, u"admin"_s);
        ASSERT_NE(LoggedUtilisateur, nullptr);
        window = std::make_unique<TFrmMain>(dataModule());
        window->resize(1200, 800);
        window->show();
        ASSERT_TRUE(window->IsOpened());
        QApplication::setActiveWindow(window.get());
    }

    void TearDown() override
    {
        window.reset();
        FreeGlobals();
        SchoolDatabaseTest::TearDown();
    }

    template <class T> T* child(const QString& name) const
    {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    void click(const QString& button)
    {
        auto* found = child<QToolButton>(button);
        ASSERT_NE(found, nullptr);
        ASSERT_TRUE(found->isVisible()) << button.toStdString();
        ASSERT_TRUE(found->isEnabled()) << button.toStdString();
        QTest::mouseClick(found, Qt::LeftButton);
    }

    QString table(const QString& sql) const
    {
        QSqlQuery query(m_dataModule->Database());
        EXPECT_TRUE(query.exec(sql));
        QStringList rows;
        while (query.next())
            rows.append(query.value(0).toString());
        return rows.join(u',');
    }

    std::unique_ptr<TFrmMain> window;
};

TEST_P(SettingsRibbonTest, EachPageIsHostedByItsButtonAndKeepsItsRecordsThroughTheQuickAccessBar)
{
    struct PageCase {
        const char* button;
        const char* page;
        std::function<void(TSettingsGridPage&)> type;  // the details of a new record
        QString codes;                                 // SQL: the codes in key order
        QString before;
        QString saved;
    };
    const PageCase cases[] = {
        {"AdvGlowButton6", "FrmClasse2",
            [](TSettingsGridPage& page) {
                auto& classes = static_cast<TFrmClasse2&>(page);
                QTest::keyClicks(classes.edCodeClasse, u"2B"_s);
                QTest::keyClicks(classes.cmbAnnee, u"2"_s);
            },
            u"SELECT CLASSE_CODE || '/' || NIVEAU FROM METACLASSE ORDER BY METACLASSE_ID"_s, u"1A/1"_s,
            u"1A/1,2B/2"_s},
        {"btnGrille", "FrmGrille2",
            [](TSettingsGridPage& page) {
                auto& grilles = static_cast<TFrmGrille2&>(page);
                QTest::keyClick(grilles.cmbClasse, Qt::Key_Down);
                QTest::keyClicks(grilles.edCodeGrille, u"GEN"_s);
            },
            u"SELECT CLASSE_CODE || '/' || GRILLE_CODE FROM GRILLE ORDER BY GRILLE_ID"_s, QString(),
            u"1A/GEN"_s},
        {"AdvGlowButton9", "FrmUtilisateur",
            [](TSettingsGridPage& page) {
                auto& users = static_cast<TFrmUtilisateur&>(page);
                QTest::keyClicks(users.edCodeUtilisateur, u"SECRETARIAT"_s);
                QTest::keyClicks(users.edMotdePasse, u"secret"_s);
            },
            u"SELECT CODE_UTILISATEUR FROM UTILISATEUR ORDER BY UTILISATEUR_ID"_s, Admin,
            Admin + u",SECRETARIAT"_s},
    };
    child<QTabWidget>(u"AdvToolBar"_s)->setCurrentWidget(child<QWidget>(u"PgParametre"_s));
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.button);
        click(QLatin1String(c.button));
        auto* page = qobject_cast<TSettingsGridPage*>(HostedForm(window->HostPanel()));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->objectName(), QLatin1String(c.page));
        EXPECT_FALSE(child<QWidget>(u"PanTree"_s)->isVisible());
        EXPECT_EQ(table(c.codes), c.before);

        click(u"btnNew"_s);
        ASSERT_TRUE(page->grpDetail->isEnabled());
        c.type(*page);
        click(u"btnSave"_s);
        EXPECT_EQ(table(c.codes), c.saved);
        EXPECT_FALSE(page->grpDetail->isEnabled());
        const int row = page->HyperGrid1->RowCount() - 1;

        // The new row, selected with the mouse: Edit, then Delete.
        THyperGrid* grid = page->HyperGrid1;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
            grid->viewport()->mapFrom(grid, grid->CellRect(0, row).center()));
        ASSERT_EQ(page->HyperGrid1->Row(), row);
        click(u"btnEdit"_s);
        EXPECT_TRUE(page->grpDetail->isEnabled());
        click(u"btnSave"_s);
        EXPECT_EQ(table(c.codes), c.saved);
        click(u"btnDelete"_s);
        EXPECT_EQ(table(c.codes), c.before);
    }
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

ORVO_INSTANTIATE_BACKENDS(SettingsRibbonTest);

}  // namespace
