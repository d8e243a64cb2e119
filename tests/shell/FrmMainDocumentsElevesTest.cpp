// The ribbon's "Suivi" button: it hosts the document log of the pupil
// chosen in the tree.
#include "FrmMainFixture.h"
#include "SchoolFixture.h"
#include "core/DateTime.h"
#include "documents/FrmDocumentsEleves.h"
#include "model/Eleve.h"

#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace FrmMainDocumentsElevesTestFile {

using namespace FrmMainTesting;
using namespace Qt::StringLiterals;

namespace {

// Inserts one 2011 log entry each for Bob and Hugo before the window opens, then shows the pupil
// ribbon page.
class FrmMainDocumentsElevesTest : public FrmMainTest {
protected:
    void SetUp() override
    {
        FrmMainTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Inserted before openWindow, so the log page finds them at its first load.
        logEntry(1001, Bob, u"Convocation"_s, EncodeDate(2011, 10, 3));
        logEntry(1002, Hugo, u"Lettre retenue"_s, EncodeDate(2011, 11, 4));
        openWindow();
        auto* ribbon = child<QTabWidget>(u"AdvToolBar"_s);
        ribbon->setCurrentWidget(child<QWidget>(u"PgEleve"_s));
    }

    void logEntry(int id, int eleveId, const QString& name, TDateTime sent)
    {
        SchoolFixture::Exec(dataModule().Database(),
            u"INSERT INTO DOCUMENT_ELEVE (DOCUMENT_ELEVE_ID, ELEVEID, ANNEESCOLAIRE, NOM_DOCUMENT, "
            u"DATE_ENVOI, "
            u"TYPE_COMMUNIC) VALUES (?, ?, 2011, ?, ?, 1)"_s,
            {id, eleveId, name, DateTimeToSql(sent)});
    }

    void select(const QString& text)
    {
        QTreeWidgetItem* item = node(text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        tree()->setCurrentItem(item);
    }

    TFrmDocumentsEleves* clickSuivi()
    {
        // The "Suivi" button, found by object name; EXPECT is used because gtest's ASSERT cannot
        // be used in a function that returns a value.
        auto* button = child<QToolButton>(u"AdvGlowButton33"_s);
        EXPECT_TRUE(button->isEnabled());
        button->click();
        return qobject_cast<TFrmDocumentsEleves*>(HostedForm(window->HostPanel()));
    }

    // Column 0 of each top-level row holds the document name compared by the tests.
    static QStringList names(const TFrmDocumentsEleves* page)
    {
        QStringList texts;
        for (int i = 0; i < page->lstDocuments->topLevelItemCount(); ++i)
            texts.append(page->lstDocuments->topLevelItem(i)->text(0));
        return texts;
    }
};

TEST_P(FrmMainDocumentsElevesTest, HostsTheLogOfThePupilChosenInTheTreeBesideTheTree)
{
    select(u"MARTIN Bob"_s);
    TFrmDocumentsEleves* page = clickSuivi();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(child<QWidget>(u"PanTree"_s)->isVisible());
    ASSERT_NE(page->Eleve(), nullptr);
    EXPECT_EQ(page->Eleve()->Id, Bob);
    EXPECT_EQ(names(page), QStringList{u"Convocation"_s});

    // Choosing another pupil in the tree reloads the list for that pupil.
    select(u"DURAND Hugo"_s);
    EXPECT_EQ(page->Eleve()->Id, Hugo);
    EXPECT_EQ(names(page), QStringList{u"Lettre retenue"_s});

    select(u"1B"_s);  // a class: the pupil is forgotten, the list stays
    EXPECT_EQ(page->Eleve(), nullptr);
    EXPECT_EQ(names(page), QStringList{u"Lettre retenue"_s});
}

ORVO_INSTANTIATE_BACKENDS(FrmMainDocumentsElevesTest);

}  // namespace

}  // namespace FrmMainDocumentsElevesTestFile
