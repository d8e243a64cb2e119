/*
 * Sets up the main window of an administrator's session over a school database, with the settings
 * ribbon page ready to be used. SetUp seeds a parameter row, the class 1A, the admin account and
 * the counters. It then calls the virtual prepare so subclasses can add their own rows. Only after
 * that does it load the users, log the admin in, and build, show and activate TFrmMain, so the
 * window reads everything at start. Tests reach a page through openSettingsPage, which shows the
 * settings tab, clicks a ribbon button and returns the hosted form as the requested type.
 */
#pragma once

// The main window of the administrator's session on a school with one
// class, its settings ribbon page at hand.
#include "SchoolFixture.h"
#include "TestDatabase.h"
#include "TestPasswords.h"
#include "model/Globals.h"
#include "model/Utilisateurs.h"
#include "shell/FrmMain.h"
#include "widgets/FormHosting.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace SettingsRibbon {

using namespace Qt::StringLiterals;
using SchoolFixture::Exec;

inline const QString Admin = u"VEDEDURAV"_s;

class SettingsRibbonTest : public SchoolDatabaseTest {
protected:
    void SetUp() override
    {
        SchoolDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QSqlDatabase db = dataModule().Database();
        // The row is deleted first, so exactly one row with this id holds '2011' whatever the base
        // seeded.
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
        // Runs after the fixture's rows and before anything reads them.
        prepare(db);
        // As the login window leaves them.
        AllUtilisateurs = new TUtilisateurs(dataModule());
        // The admin must log in with the seeded hash, or the test stops here.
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
        // The window is destroyed while the globals it was built with still exist.
        window.reset();
        FreeGlobals();
        SchoolDatabaseTest::TearDown();
    }

    // What the database holds when the program starts.
    virtual void prepare(QSqlDatabase db) { Q_UNUSED(db); }

    // Searches the main window's children. A missing child records a failure and yields null.
    template <class T> T* child(const QString& name) const
    {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // The button must be visible and enabled before it is clicked. A failed ASSERT only returns
    // from click, so the caller goes on.
    void click(const QString& button)
    {
        auto* found = child<QToolButton>(button);
        ASSERT_NE(found, nullptr);
        ASSERT_TRUE(found->isVisible()) << button.toStdString();
        ASSERT_TRUE(found->isEnabled()) << button.toStdString();
        QTest::mouseClick(found, Qt::LeftButton);
    }

    // Joins the first column of each result row with commas; a query with no rows gives an empty
    // string.
    QString table(const QString& sql) const
    {
        QSqlQuery query(m_dataModule->Database());
        EXPECT_TRUE(query.exec(sql));
        QStringList rows;
        while (query.next())
            rows.append(query.value(0).toString());
        return rows.join(u',');
    }

    template <class T> T* openSettingsPage(const QString& button)
    {
        child<QTabWidget>(u"AdvToolBar"_s)->setCurrentWidget(child<QWidget>(u"PgParametre"_s));
        click(button);
        // Null when the hosted form is not a T.
        return qobject_cast<T*>(HostedForm(window->HostPanel()));
    }

    std::unique_ptr<TFrmMain> window;
};

}  // namespace SettingsRibbon
