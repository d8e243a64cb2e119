// The pupil's document log page: its list, its orders, deleting an entry,
// what another workstation logged or deleted meanwhile, long names and
// "Imprimer".
#include "documents/FrmDocumentsEleves.h"
#include "SchoolFixture.h"
#include "TestDatabase.h"
#include "core/DateTime.h"
#include "model/Classe.h"
#include "model/DocumentsEleve.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "widgets/QtDialogService.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <tuple>

namespace FrmDocumentsElevesTestFile {

using namespace Qt::StringLiterals;
using namespace SchoolFixture;

namespace {

// The confirmation text the page must show before a delete. The scripted-dialog test and the
// real-dialog test both compare against it, so a change of wording in the page has to be made here
// too.
const QString DeleteQuestion = u"Confirmez-vous la suppression définitive de cette entrée ?"_s;

// Keeps the print requests that reach it, as the print wizard would.
class RequestListener : public TOrvoForm {
public:
    // It declares WM_ORVO_PRINT_REQUEST and no other message, so WMPrintRequest is the only
    // handler that counts. The Imprimer test expects the count to stay at zero.
    RequestListener() { DeclareMessages({WM_ORVO_PRINT_REQUEST}); }
    int requests = 0;

protected:
    // The request's content is ignored, because the test only checks whether any request arrived.
    void WMPrintRequest(const TPrintRequest&) override { ++requests; }
};

// Alice's log of 2011: two letters, one entry of kind 2 and one of another
// kind without a date. Their date texts sort otherwise than their dates.
// She also has an entry of 2012, and Bob one of 2011.
class FrmDocumentsElevesTest : public SchoolDatabaseTest {
protected:
    // The base SetUp may skip the test or fail. Returning at once avoids inserting rows into a
    // database that is not there.
    void SetUp() override
    {
        SchoolDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Build(db());
        // As text sorted newest first, the order would be "20/01/2012", "15/09/2011",
        // "03/10/2011". By date it is Convocation, Lettre retenue, avis de passage. The two orders
        // differ in the middle, so ByDate proves the sort uses the date.
        logEntry(1001, Alice, Year1, u"Lettre retenue"_s, EncodeDate(2011, 10, 3), 1);
        logEntry(1002, Alice, Year1, u"avis de passage"_s, EncodeDate(2011, 9, 15), 2);
        logEntry(1003, Alice, Year1, u"Convocation"_s, EncodeDate(2012, 1, 20), 1);
        // A zero TDateTime makes logEntry store NULL. This entry has no date text and no image,
        // and it sorts last.
        logEntry(1004, Alice, Year1, u"Sans date"_s, 0, 3);
        // Entry 1005 is of another school year and 1006 belongs to another pupil. They check that
        // the list filters on both the pupil and the year.
        logEntry(1005, Alice, Year2, u"Autre année"_s, EncodeDate(2012, 10, 1), 1);
        logEntry(1006, Bob, Year1, u"Lettre de Bob"_s, EncodeDate(2011, 10, 3), 1);
        // The school is built for Year1 and published through the global CurrentEcole before the
        // page is created.
        m_ecole = std::make_unique<TEcole>(dataModule(), Year1);
        CurrentEcole = m_ecole.get();
        page = std::make_unique<TFrmDocumentsEleves>();
        page->resize(500, 300);
        page->show();
        // Waiting for the exposed window gives the header and columns their real geometry.
        // clickHeader and the column-width checks rely on that geometry.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }

    // The page is destroyed first and the globals are cleared before the school is released. No
    // global is left pointing at a freed TEcole while the page still exists.
    void TearDown() override
    {
        page.reset();
        CurrentEleve = nullptr;
        CurrentClasse = nullptr;
        CurrentEcole = nullptr;
        m_ecole.reset();
        SchoolDatabaseTest::TearDown();
    }

    QSqlDatabase db() { return dataModule().Database(); }

    // Rows are written with plain SQL, behind the page's back. Rows written after a selectPupil
    // reach the list only when the page reads again.
    void logEntry(int id, int eleveId, int annee, const QString& name, TDateTime sent, int kind)
    {
        Exec(db(),
            u"INSERT INTO DOCUMENT_ELEVE (DOCUMENT_ELEVE_ID, ELEVEID, ANNEESCOLAIRE, NOM_DOCUMENT, "
            u"DATE_ENVOI, "
            u"TYPE_COMMUNIC) VALUES (?, ?, ?, ?, ?, ?)"_s,
            {id, eleveId, annee, name, sent ? DateTimeToSql(sent) : QVariant(), kind});
    }

    // It sets the pupil and its class as the main window would, then dispatches the change. The
    // class must be set because the page ignores a pupil without one. eleveId must exist: the
    // result is dereferenced unchecked.
    void selectPupil(int eleveId)
    {
        CurrentEleve = m_ecole->FindEleve(eleveId);
        CurrentClasse = CurrentEleve->Classe();
        page->Dispatch(WM_ORVO_ELEVE_CHANGED);
    }

    // Each item as "name|date|image".
    QStringList shown() const
    {
        QStringList items;
        for (int i = 0; i < page->lstDocuments->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = page->lstDocuments->topLevelItem(i);
            items.append(
                u"%1|%2|%3"_s.arg(item->text(0), item->text(1)).arg(TFrmDocumentsEleves::ItemImage(item)));
        }
        return items;
    }

    QTreeWidgetItem* itemNamed(const QString& name) const
    {
        // It matches column 0 exactly and returns null when no item has that name. Tests use the
        // null to check a deletion, and dereference the result only for names known to be shown.
        const auto found = page->lstDocuments->findItems(name, Qt::MatchExactly, 0);
        return found.isEmpty() ? nullptr : found.first();
    }

    void clickHeader(int column)
    {
        // It clicks the middle of the section, in viewport coordinates. The sort therefore goes
        // through the header, as a user's click would.
        QHeaderView* header = page->lstDocuments->header();
        const QPoint at(
            header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    int stored(int eleveId)
    {
        // Only Year1 rows are counted. Alice starts at 4, because her entry of the other year
        // (1005) is left out.
        return Scalar(db(), u"SELECT COUNT(*) FROM DOCUMENT_ELEVE WHERE ELEVEID = ? AND ANNEESCOLAIRE = ?"_s,
            {eleveId, Year1})
            .toInt();
    }

    std::unique_ptr<TFrmDocumentsEleves> page;
    std::unique_ptr<TEcole> m_ecole;
};

// This is Alice's Year1 log in the page's default order: newest first, with the undated entry
// last.
const QStringList ByDate = {u"Convocation|20/01/2012|23"_s, u"Lettre retenue|03/10/2011|23"_s,
    u"avis de passage|15/09/2011|24"_s, u"Sans date||-1"_s};

TEST_P(FrmDocumentsElevesTest, ListsThePupilsEntriesOfTheYearNewestFirstWithTheirKindsImage)
{
    QTreeWidget* list = page->lstDocuments;
    ASSERT_EQ(list->columnCount(), 2);
    EXPECT_EQ(list->headerItem()->text(0), u"Libellé du Document"_s);
    EXPECT_EQ(list->headerItem()->text(1), u"Date d'envoi"_s);
    EXPECT_GE(list->columnWidth(0), 250);
    EXPECT_EQ(list->columnWidth(1), 108);
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(page->Effacerlaslection1->text(), u"&Effacer la sélection"_s);
    EXPECT_TRUE(page->popDocument->actions().contains(page->Effacerlaslection1));
    // Before any pupil is chosen, the list is empty.
    EXPECT_EQ(list->topLevelItemCount(), 0);

    selectPupil(Alice);
    EXPECT_EQ(page->Eleve(), m_ecole->FindEleve(Alice));
    EXPECT_EQ(shown(), ByDate);
    EXPECT_FALSE(itemNamed(u"Convocation"_s)->icon(0).isNull());
    EXPECT_FALSE(itemNamed(u"avis de passage"_s)->icon(0).isNull());
    EXPECT_TRUE(itemNamed(u"Sans date"_s)->icon(0).isNull());
    // The icons of kinds 1 and 2 are compared as 16-pixel images, so two kinds that shared one
    // picture would fail here.
    EXPECT_NE(itemNamed(u"Convocation"_s)->icon(0).pixmap(16).toImage(),
        itemNamed(u"avis de passage"_s)->icon(0).pixmap(16).toImage());

    selectPupil(Bob);
    // Choosing Bob replaces Alice's items rather than adding to them.
    EXPECT_EQ(shown(), QStringList{u"Lettre de Bob|03/10/2011|23"_s});
}

TEST_P(FrmDocumentsElevesTest, APupilWithoutAClassChangesNothing)
{
    selectPupil(Alice);
    // Bob without a class is dispatched. The page must keep Alice and her items unchanged.
    CurrentEleve = m_ecole->FindEleve(Bob);
    CurrentClasse = nullptr;
    page->Dispatch(WM_ORVO_ELEVE_CHANGED);
    EXPECT_EQ(page->Eleve(), m_ecole->FindEleve(Alice));
    EXPECT_EQ(shown(), ByDate);
}

TEST_P(FrmDocumentsElevesTest, AColumnClickSortsByNameOrByDateNewestFirst)
{
    selectPupil(Alice);
    clickHeader(0);
    // "avis" comes before "Convocation", so the name sort ignores case. By plain code points, 'C'
    // would come before 'a'.
    EXPECT_EQ(shown(),
        (QStringList{u"avis de passage|15/09/2011|24"_s, u"Convocation|20/01/2012|23"_s,
            u"Lettre retenue|03/10/2011|23"_s, u"Sans date||-1"_s}));
    clickHeader(1);
    EXPECT_EQ(shown(), ByDate);
    clickHeader(1);  // a second click keeps the order
    EXPECT_EQ(shown(), ByDate);
}

TEST_P(FrmDocumentsElevesTest, DeletingAsksAndOnYesDeletesTheEntryAndShowsTheRestNewestFirst)
{
    // An answer of nullopt means no dialog is expected at all. mrCustom1 plays "Oui" and mrCustom2
    // plays "Non".
    const struct {
        const char* name;
        const char* selected;  // none: no item selected
        std::optional<int> answer;
        bool gone;
    } cases[] = {
        {"nothing selected", nullptr, std::nullopt, false},
        {"answered Non", "Lettre retenue", mrCustom2, false},
        {"answered Oui", "Lettre retenue", mrCustom1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Choosing Alice again reloads the list from the database, so each case starts from what
        // is stored.
        selectPupil(Alice);
        page->lstDocuments->clearSelection();
        if (c.selected)
            itemNamed(QString::fromUtf8(c.selected))->setSelected(true);
        m_dialogs.clear();
        if (c.answer)
            m_dialogs.answerNext(*c.answer);
        page->Effacerlaslection1->trigger();

        // With nothing selected, the page must not even ask.
        ASSERT_EQ(m_dialogs.calls().size(), c.answer ? 1 : 0);
        if (c.answer) {
            EXPECT_EQ(m_dialogs.last().heading, u"Confirmation"_s);
            EXPECT_EQ(m_dialogs.last().text, DeleteQuestion);
        }
        EXPECT_EQ(stored(Alice), c.gone ? 3 : 4);
        QStringList expected = ByDate;
        if (c.gone)
            expected.removeAt(1);
        EXPECT_EQ(shown(), expected);
    }
    // Bob's entry of the same year survives, so the delete touched only the selected row.
    EXPECT_EQ(stored(Bob), 1);
}

// The buttons of the confirmation the program shows, pressed as a user
// does.
TEST_P(FrmDocumentsElevesTest, TheShownConfirmationsNonKeepsTheEntryAndOuiDeletesIt)
{
    // The real service shows the program's own dialog. Its label and buttons are found by the
    // object names taskText and taskButton0/1.
    QtDialogService real;
    SetDialogService(&real);
    selectPupil(Alice);
    QStringList questions;
    for (const auto& [button, caption, left] :
        {std::tuple(u"taskButton1"_s, u"Non"_s, 4), std::tuple(u"taskButton0"_s, u"Oui"_s, 3)}) {
        SCOPED_TRACE(caption.toStdString());
        // The zero-delay timer fires inside the modal loop that trigger() opens, then clicks the
        // named button as a user would.
        QTimer::singleShot(0, [&, button, caption] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            questions << dialog->findChild<QLabel*>(u"taskText"_s)->text();
            auto* pressed = dialog->findChild<QPushButton*>(button);
            ASSERT_NE(pressed, nullptr);
            EXPECT_EQ(pressed->text(), caption);
            QTest::mouseClick(pressed, Qt::LeftButton);
        });
        // "Non" comes first, so the entry is still there to select for the "Oui" round.
        itemNamed(u"Lettre retenue"_s)->setSelected(true);
        page->Effacerlaslection1->trigger();
        EXPECT_EQ(stored(Alice), left);
        // The item leaves the list exactly when its row leaves the database: with 3 rows left it
        // is gone.
        EXPECT_EQ(itemNamed(u"Lettre retenue"_s) != nullptr, left == 4);
    }
    // The scripted service is put back before the checks that follow and before TearDown.
    SetDialogService(&m_dialogs);
    EXPECT_EQ(questions, QStringList({DeleteQuestion, DeleteQuestion}));
}

// At the size the main window gives its page by default, the longest name
// a log holds shows whole; where the page is too narrow for it, its tooltip
// holds the whole text.
TEST_P(FrmDocumentsElevesTest, LongNamesShowWholeOrInTheirTooltip)
{
    const QString longest
        = u"Convocation des parents au conseil de classe du deuxième trimestre, MARDI 13/12."_s;
    // 80 characters fill the name column of the table, so this is the longest name a log can hold.
    ASSERT_EQ(longest.size(), 80) << "the column's length";
    logEntry(1007, Alice, Year1, longest, EncodeDate(2011, 11, 2), 1);
    QTreeWidget* list = page->lstDocuments;
    // The width each column's texts need.
    const auto needed
        = [list](int column) { return static_cast<QAbstractItemView*>(list)->sizeHintForColumn(column); };
    selectPupil(Alice);

    // At 1000 by 600 each column must be at least as wide as its texts. The date column must also
    // end inside the viewport rather than past a scroll.
    page->resize(1000, 600);
    for (int column : {0, 1})
        EXPECT_GE(list->columnWidth(column), needed(column)) << "column " << column;
    EXPECT_LE(list->header()->sectionViewportPosition(1) + list->columnWidth(1), list->viewport()->width())
        << "the date column is on the page";

    page->resize(500, 300);
    // At 500 by 300 the name column is narrower than the long name. Its tooltip must carry the
    // whole text, and so must a short name's.
    ASSERT_LT(list->columnWidth(0), needed(0)) << "too narrow for the name";
    for (const QString& name : {longest, u"Convocation"_s})
        EXPECT_EQ(itemNamed(name)->toolTip(0), name);
}

TEST_P(FrmDocumentsElevesTest, AnEntryDeletedElsewhereDeletesWithoutErrorAndOneLoggedElsewhereShows)
{
    selectPupil(Alice);
    // Once the list is loaded, entry 1003 (Convocation) is deleted and 1007 (Rappel) is logged
    // behind the page's back.
    Exec(db(), u"DELETE FROM DOCUMENT_ELEVE WHERE DOCUMENT_ELEVE_ID = 1003"_s);
    logEntry(1007, Alice, Year1, u"Rappel"_s, EncodeDate(2011, 11, 2), 1);

    itemNamed(u"Convocation"_s)->setSelected(true);
    m_dialogs.answerNext(mrCustom1);
    // Deleting the already deleted Convocation raises no error. The reload then shows Rappel, and
    // 4 rows remain: 1001, 1002, 1004 and 1007.
    page->Effacerlaslection1->trigger();
    EXPECT_EQ(shown(),
        (QStringList{u"Rappel|02/11/2011|23"_s, u"Lettre retenue|03/10/2011|23"_s,
            u"avis de passage|15/09/2011|24"_s, u"Sans date||-1"_s}));
    EXPECT_EQ(stored(Alice), 4);
}

TEST_P(FrmDocumentsElevesTest, ImprimerSaysThereIsNothingToPrintAndAsksTheWizardNothing)
{
    selectPupil(Alice);
    // The listener exists before the broadcast, so a print request from the page would reach it.
    RequestListener wizard;
    BroadcastMessage(WM_ORVO_PRINT);
    EXPECT_EQ(wizard.requests, 0);
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().heading, u"Information"_s);
    EXPECT_EQ(m_dialogs.last().text, u"Il n'y a rien à imprimer dans le suivi des documents."_s);
    // Printing leaves the list as it was.
    EXPECT_EQ(shown(), ByDate);
}

TEST_P(FrmDocumentsElevesTest, AClassChangeForgetsThePupilAndKeepsTheItems)
{
    selectPupil(Alice);
    // A class change to no class keeps the pupil.
    CurrentClasse = nullptr;  // no class: the pupil stays
    page->Dispatch(WM_ORVO_CLASSE_CHANGED);
    EXPECT_EQ(page->Eleve(), m_ecole->FindEleve(Alice));

    // Changing to Bob's class forgets Alice but does not clear her items from the list.
    CurrentClasse = m_ecole->FindEleve(Bob)->Classe();
    page->Dispatch(WM_ORVO_CLASSE_CHANGED);
    EXPECT_EQ(page->Eleve(), nullptr);
    EXPECT_EQ(shown(), ByDate);
}

// Each test runs once for each database backend.
ORVO_INSTANTIATE_BACKENDS(FrmDocumentsElevesTest);

}  // namespace

}  // namespace FrmDocumentsElevesTestFile
