// The certificate wizard as the ribbon opens it over the school of
// SchoolFixture (2012: Alice and Emma in 2A, Bob in 2B): its steps, the
// class tree of a certificate type, the result grid clicked with the mouse,
// the documents offered and what Finish prints.
#include "deliberation/FrmCertificat.h"

#include "MemorySettings.h"
#include "SchoolFixture.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "core/DataModule.h"
#include "core/GlobalParams.h"
#include "documents/ReportPreviewSeam.h"
#include "model/CertificatResult.h"
#include "model/Classe.h"
#include "model/Diplomes.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Globals.h"
#include "model/Utilisateurs.h"
#include "shell/FrmMain.h"
#include "widgets/FormHosting.h"
#include "widgets/HyperGrid.h"
#include "widgets/WindowsColor.h"
#include "widgets/WizardFrame.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <memory>

namespace FrmCertificatTestFile {

namespace {

using namespace SchoolFixture;
using namespace Qt::StringLiterals;

// Collects the plain text of every text primitive, page by page and in order. Primitives of any
// other kind are skipped.
QStringList Texts(const report::Document& document)
{
    QStringList texts;
    for (const report::Page& page : document.pages) {
        for (const report::Primitive& item : page.items) {
            if (item.kind == report::Primitive::Kind::Text)
                texts.append(item.plainText());
        }
    }
    return texts;
}

// Each test opens the certificate wizard on a freshly built school, with its own parameters,
// grids, certificate rules and documents.
class FrmCertificatTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // If the backend is skipped or its setup failed, nothing else is built.
        if (IsSkipped() || HasFatalFailure())
            return;
        createSchoolSchema();
        QSqlDatabase db = dataModule().Database();
        Build(db);
        // The rows for 15 and 16 are deleted first, so the inserts that follow cannot clash with
        // values Build may have written.
        Exec(db, u"DELETE FROM PARAMETRE WHERE PARAMETRE_ID IN (15, 16)"_s);
        Exec(db, u"INSERT INTO PARAMETRE (PARAMETRE_ID, VALEUR) VALUES (15, '2012')"_s);
        Exec(db, u"INSERT INTO PARAMETRE (PARAMETRE_ID, VALEUR) VALUES (16, 'F')"_s);
        // There is one grid per class. The minutes test looks for the description "Allgemein" in
        // the print.
        Exec(db,
            u"INSERT INTO GRILLE (GRILLE_ID, CLASSE_CODE, GRILLE_CODE, DESCRIPTION) VALUES (?, ?, ?, ?)"_s,
            {1, u"2A"_s, u"GEN"_s, u"Allgemein"_s});
        Exec(db,
            u"INSERT INTO GRILLE (GRILLE_ID, CLASSE_CODE, GRILLE_CODE, DESCRIPTION) VALUES (?, ?, ?, ?)"_s,
            {2, u"2B"_s, u"LAT"_s, u"Latein"_s});
        // Type 1 from both classes (level 2, types 1 and 2); type 4 from 2A
        // only; type 7 from no class.
        Exec(db, u"DELETE FROM PARAM_CERTIFICAT"_s);
        // Each tuple is (NIVEAU, TYPE_ENSEIGNEMENT, TYPE_CERTIFICAT), matching the comment above.
        for (const auto& [niveau, type, certificat] : {std::tuple{2, 1, 1}, {2, 2, 1}, {2, 1, 4}})
            Exec(db,
                u"INSERT INTO PARAM_CERTIFICAT (NIVEAU, TYPE_ENSEIGNEMENT, TYPE_CERTIFICAT) VALUES (?, ?, ?)"_s,
                {niveau, type, certificat});
        // Type 1 also lists a French document and one that is not offered.
        for (int document : {1, 7})
            Exec(db, u"INSERT INTO PARAM_CERTIFICAT_DOCUMENT (TYPE_CERTIFICAT, RAPPORT_ID) VALUES (1, ?)"_s,
                {document});
        Exec(db,
            u"INSERT INTO UTILISATEUR (UTILISATEUR_ID, CODE_UTILISATEUR, MOT_DE_PASSE) VALUES (1, ?, ?)"_s,
            {u"SECRETARIAT"_s, u"x"_s});
        // Both counters are set to 100, above the ids 1 and 2 inserted by hand here.
        Exec(db, u"UPDATE COUNTERS SET VALEUR = 100 WHERE TABLE_NAME IN ('UTILISATEUR', 'GRILLE')"_s);
        m_user.CODE_UTILISATEUR = u"SECRETARIAT"_s;
        LoggedUtilisateur = &m_user;
        // The preview hook is replaced: each document is recorded in m_shown and false is
        // returned. The previous hook is kept so TearDown can restore it.
        m_previous = SetShowReportFunc([this](const report::Document& document, QWidget*) {
            m_shown.append(document);
            return false;
        });
        // The window is built only after all the data is in place, so it reads this school.
        m_window = std::make_unique<TFrmMain>(dataModule());
        m_window->resize(1300, 850);
        m_window->show();
        ASSERT_TRUE(m_window->IsOpened());
        QApplication::setActiveWindow(m_window.get());
        open();
    }

    // The window is destroyed first, while the globals and the logged user still exist. Only then
    // are the hook restored, the globals freed and the user cleared.
    void TearDown() override
    {
        m_window.reset();
        SetShowReportFunc(m_previous);
        FreeGlobals();
        LoggedUtilisateur = nullptr;
        BackendTest::TearDown();
    }

    QSqlDatabase db() { return dataModule().Database(); }

    // Certificats > Certificat.
    void open()
    {
        // The PgCertificat ribbon tab is selected first, since the button must be visible before
        // it is clicked.
        m_window->findChild<QTabWidget*>(u"AdvToolBar"_s)
            ->setCurrentWidget(m_window->findChild<QWidget*>(u"PgCertificat"_s));
        auto* button = m_window->findChild<QToolButton*>(u"AdvGlowButton18"_s);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        // The form hosted in the main panel must be the certificate wizard; a null cast fails the
        // setup.
        m_page = qobject_cast<TFrmCertificat*>(HostedForm(m_window->HostPanel()));
        ASSERT_NE(m_page, nullptr);
    }

    // The program started again: the school read afresh.
    void reopen()
    {
        // The old window is destroyed with its page, and open() then points m_page at the new one.
        m_window.reset();
        m_window = std::make_unique<TFrmMain>(dataModule());
        m_window->resize(1300, 850);
        m_window->show();
        open();
    }

    // Looks up a child of the page by object name; it returns null when no child has that name.
    template <class T> T* child(const QString& name) const { return m_page->findChild<T*>(name); }

    // Visibility and enablement are asserted, so clicking a hidden or disabled button fails the
    // test instead of doing nothing. The click lands 5 pixels from the button's left edge.
    void click(QAbstractButton* button)
    {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2));
    }
    void press(TWizardButton button) { click(m_page->KWizard1->Button(button)); }
    // A wizard button counts as offered only when it is both visible and enabled.
    bool offered(TWizardButton button) const
    {
        QPushButton* shown = m_page->KWizard1->Button(button);
        return shown->isVisible() && shown->isEnabled();
    }

    // Type chosen, session chosen, on the result step.
    void toResults(int type, int session)
    {
        click(child<QRadioButton>(u"rbCertificat%1"_s.arg(type)));
        press(TWizardButton::Next);
        click(child<QRadioButton>(session == 1 ? u"RadioButton1"_s : u"RadioButton2"_s));
        press(TWizardButton::Next);
        ASSERT_EQ(m_page->KWizard1->ActivePage(), m_page->wpResultat);
    }
    // Continues from the result step: picks the document, then moves on to the document step,
    // WpDocument.
    void toDocument(int type, int session, int document)
    {
        toResults(type, session);
        press(TWizardButton::Next);
        click(child<QRadioButton>(u"rbDocument%1"_s.arg(document)));
        press(TWizardButton::Next);
        ASSERT_EQ(m_page->KWizard1->ActivePage(), m_page->WpDocument);
    }

    QStringList topTexts(const QTreeWidget* tree) const
    {
        QStringList texts;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            texts.append(tree->topLevelItem(i)->text(0));
        return texts;
    }

    // Clicks the result cell of the pupil's row with the mouse.
    void clickCell(const QString& eleve, int col)
    {
        THyperGrid* grid = m_page->grdCertificat;
        for (int row = 1; row < grid->RowCount(); ++row) {
            if (grid->Cell(0, row) == eleve) {
                const QRect rect = grid->CellRect(col, row);
                ASSERT_FALSE(rect.isEmpty());
                QTest::mouseClick(
                    grid->viewport(), Qt::LeftButton, {}, grid->viewport()->mapFrom(grid, rect.center()));
                return;
            }
        }
        FAIL() << "no row " << eleve.toStdString();
    }
    // Returns the three result columns of the pupil's first matching row, or an empty list when
    // the pupil has no row.
    QStringList marks(const QString& eleve) const
    {
        THyperGrid* grid = m_page->grdCertificat;
        for (int row = 1; row < grid->RowCount(); ++row) {
            if (grid->Cell(0, row) == eleve)
                return {grid->Cell(1, row), grid->Cell(2, row), grid->Cell(3, row)};
        }
        return {};
    }

    // The stored rows of the pupil's certificate of that type.
    QList<QList<int>> stored(int eleve, int type)
    {
        QSqlQuery query(db());
        query.prepare(
            u"SELECT TYPE_RESULTAT_SESSION1, TYPE_RESULTAT_SESSION2 FROM DIPLOME WHERE ELEVE_ID = ? "
            "AND TYPE_CERTIFICAT = ? ORDER BY DIPLOME_ID"_s);
        query.addBindValue(eleve);
        query.addBindValue(type);
        EXPECT_TRUE(query.exec());
        QList<QList<int>> rows;
        while (query.next())
            rows.append({query.value(0).toInt(), query.value(1).toInt()});
        return rows;
    }
    // Every inserted certificate belongs to the school year Year2.
    void insertDiplome(
        int id, int eleve, const QString& classe, const QString& grille, int type, int r1, int r2)
    {
        Exec(db(),
            u"INSERT INTO DIPLOME (DIPLOME_ID, ELEVE_ID, CLASSE_CODE, GRILLE_CODE, ANNEE_SCOLAIRE, "
            "TYPE_CERTIFICAT, TYPE_RESULTAT_SESSION1, TYPE_RESULTAT_SESSION2) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {id, eleve, classe, grille, Year2, type, r1, r2});
    }

    // m_dialogs answers the dialogs the tests script. m_page is owned by the window and is
    // reassigned by each open().
    TUtilisateur m_user;
    ScriptedDialogs m_dialogs;
    TShowReportFunc m_previous;
    QList<report::Document> m_shown;
    std::unique_ptr<TFrmMain> m_window;
    TFrmCertificat* m_page = nullptr;
};

// The seven type radios are stacked 30 pixels apart, with labels taken from CertificatName in "F".
// Until a type is chosen, only Cancel is offered.
TEST_P(FrmCertificatTest, TheRibbonOpensTheFirstStepWithTheSevenTypesAndOnlyCancel)
{
    EXPECT_EQ(m_page->KWizard1->ActivePage(), m_page->wpChoixCertificat);
    EXPECT_EQ(m_page->wpChoixCertificat->HeaderTitle(), u"Gestion des certificats"_s);
    EXPECT_EQ(m_page->wpChoixCertificat->HeaderSubtitle(), u"Etape n°1 : Choix du certificat"_s);
    for (int type = 1; type <= 7; ++type) {
        auto* button = child<QRadioButton>(u"rbCertificat%1"_s.arg(type));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), CertificatName(type, u"F"));
        EXPECT_EQ(button->y(), (type - 1) * 30);
    }
    EXPECT_EQ(child<QRadioButton>(u"rbCertificat4"_s)->text(), u"certificat de qualification"_s);
    EXPECT_FALSE(offered(TWizardButton::Next));
    EXPECT_FALSE(offered(TWizardButton::Finish));
    EXPECT_FALSE(offered(TWizardButton::Back));
    EXPECT_TRUE(offered(TWizardButton::Cancel));

    click(child<QRadioButton>(u"rbCertificat1"_s));
    EXPECT_EQ(m_page->TypeCertificat(), 1);
    press(TWizardButton::Next);
    EXPECT_EQ(m_page->KWizard1->ActivePage(), m_page->wp);
    EXPECT_EQ(m_page->wp->HeaderSubtitle(), u"Etape n°2 : Choix de la session"_s);
    EXPECT_FALSE(child<QRadioButton>(u"RadioButton1"_s)->isChecked());
    EXPECT_FALSE(child<QRadioButton>(u"RadioButton2"_s)->isChecked());
    EXPECT_FALSE(offered(TWizardButton::Next)) << "no session chosen yet";
    click(child<QRadioButton>(u"RadioButton2"_s));
    EXPECT_EQ(m_page->Session(), 2);
    EXPECT_TRUE(offered(TWizardButton::Next));
    // Back to the first step and on again: the choice stands.
    press(TWizardButton::Back);
    press(TWizardButton::Next);
    EXPECT_TRUE(child<QRadioButton>(u"RadioButton2"_s)->isChecked());
    EXPECT_TRUE(offered(TWizardButton::Next));

    // The QPointer watches the page. Cancel removes it through a deferred delete, so posted
    // DeferredDelete events are flushed before checking for null.
    QPointer<TFrmCertificat> page = m_page;
    press(TWizardButton::Cancel);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(page.isNull());
}

TEST_P(FrmCertificatTest, TheClassTreeHoldsTheClassesTheRulesLeadTo)
{
    // The expected classes follow the PARAM_CERTIFICAT rules written in SetUp.
    const struct {
        int type;
        QStringList classes;
    } cases[] = {
        {1, {u"2A"_s, u"2B"_s}}, {4, {u"2A"_s}}, {7, {}},  // no rule
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Each case starts from a new window, so the choices of the previous case do not carry
        // over.
        reopen();
        toResults(c.type, 1);
        EXPECT_EQ(topTexts(m_page->classTree), c.classes);
        // With no class, the grid, the tree and Next all go, and the label below appears instead.
        EXPECT_EQ(m_page->grdCertificat->isVisible(), !c.classes.isEmpty());
        EXPECT_EQ(m_page->classTree->isVisible(), !c.classes.isEmpty());
        EXPECT_EQ(offered(TWizardButton::Next), !c.classes.isEmpty());
        EXPECT_FALSE(offered(TWizardButton::Finish));
        // No pupil: one line says so in place of the empty tree.
        auto* aucun = child<QLabel>(u"lblAucunEleve"_s);
        ASSERT_NE(aucun, nullptr);
        EXPECT_EQ(aucun->isVisible(), c.classes.isEmpty());
        EXPECT_EQ(aucun->text(), u"Aucun élève n'est concerné par ce certificat pour cette session."_s);
        if (!c.classes.isEmpty()) {
            // The first class is shown: its pupils, one row each.
            EXPECT_EQ(m_page->ChosenClasse(),
                m_page->classTree->topLevelItem(0)->data(0, Qt::UserRole).value<TClasse*>());
            EXPECT_EQ(m_page->grdCertificat->Column(1).Title, u"Réussite"_s);
            EXPECT_EQ(m_page->grdCertificat->Column(2).Title, u"Ajourné"_s);
            EXPECT_EQ(m_page->grdCertificat->Column(3).Title, u"Refusé"_s);
        }
    }
}

TEST_P(FrmCertificatTest, EachClickOnTheGridIsStoredAtOnceAndShowsItsMark)
{
    const QString alice = u"DUBOIS Alice"_s;
    // Column 1 stores code 1 and column 3 stores code 4 in the clicked session. Clicking the
    // column already marked stores 0. For example, "success then refused" stores {1,0} and then
    // {4,0}, leaving only "Refusé(1)". In September, a row {3,0} clicked in column 1 becomes
    // {3,1}, shown as "Réussite(2)".
    const struct {
        const char* name;
        QList<int> before;  // Alice's stored row of type 1; empty: none
        int session;
        QList<int> clicks;  // result columns
        QStringList marks;
        QList<QList<int>> after;
    } cases[] = {
        {"success in June", {}, 1, {1}, {u"Réussite(1)"_s, {}, {}}, {{1, 0}}},
        {"success then refused", {}, 1, {1, 3}, {{}, {}, u"Refusé(1)"_s}, {{4, 0}}},
        {"a mark clicked clears it", {}, 1, {1, 1}, {{}, {}, {}}, {{0, 0}}},
        {"postponed, then success in September", {3, 0}, 2, {1}, {u"Réussite(2)"_s, {}, {}}, {{3, 1}}},
        {"a September mark clicked clears September", {3, 1}, 2, {1}, {{}, {}, {}}, {{3, 0}}},
        {"a June mark clicked in September clears June", {4, 0}, 2, {3}, {{}, {}, {}}, {{0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no certificates, except Alice's optional row, and the grid is read
        // afresh by reopen.
        Exec(db(), u"DELETE FROM DIPLOME"_s);
        if (!c.before.isEmpty())
            insertDiplome(90, Alice, u"2A"_s, u"GEN"_s, 1, c.before[0], c.before[1]);
        reopen();
        toResults(1, c.session);
        for (int col : c.clicks)
            clickCell(alice, col);
        EXPECT_EQ(marks(alice), c.marks);
        EXPECT_EQ(stored(Alice, 1), c.after);
        // The mark's colour is its column's.
        THyperGrid* grid = m_page->grdCertificat;
        for (int col = 1; col <= 3; ++col) {
            if (!c.marks[col - 1].isEmpty()) {
                EXPECT_EQ(grid->CellAttributes(col, 1).Background,
                    WindowsColor(CouleursResultat[std::size_t(col)]));
            }
        }
    }
}

TEST_P(FrmCertificatTest, TheStoredMarksShowTheSecondSessionOverTheFirst)
{
    // Alice was postponed in June and succeeded in September; Emma was refused in June.
    insertDiplome(90, Alice, u"2A"_s, u"GEN"_s, 1, 3, 1);
    insertDiplome(91, Emma, u"2A"_s, u"GEN"_s, 1, 4, 0);
    // In either session the grid shows Alice's September success, and Emma's June refusal in the
    // Refusé column.
    for (int session : {1, 2}) {
        SCOPED_TRACE(session);
        reopen();
        toResults(1, session);
        EXPECT_EQ(marks(u"DUBOIS Alice"_s), (QStringList{u"Réussite(2)"_s, {}, {}}));
        EXPECT_EQ(marks(u"MARTIN Emma"_s).value(2), u"Refusé(1)"_s);
    }
}

TEST_P(FrmCertificatTest, AResultClickedOverAChangeMadeElsewhereWritesNothingAndTheGridIsReadAgain)
{
    const QString alice = u"DUBOIS Alice"_s;
    const QString emma = u"MARTIN Emma"_s;
    const QString modifiees = u"Ces données ont été modifiées sur un autre poste depuis leur lecture. Elles "
                              "ont été relues : vérifiez-les puis recommencez la modification."_s;
    const QString sansInscription = u"Cet élève n'a pas d'inscription enregistrée pour l'année scolaire "
                                    "affichée : la modification n'a pas été enregistrée."_s;
    // In each case a second data module changes the database after this grid was read. The click
    // here then writes nothing and shows one message. The stored rows stay as written on the other
    // workstation, and the grid is read again. For example, the first case shows {1,0}, is changed
    // there to {4,0}, and the September click in column 2 leaves {4,0}, shown as "Refusé(1)".
    const struct {
        const char* name;
        QList<int> before;  // Alice's stored row of type 1 when the grid is shown; empty: none
        int session;
        int thereSession, thereResult;  // recorded for Alice on the other workstation; 0: none
        bool etudeDeleted;              // Alice's record of the year deleted there
        int col;                        // clicked here
        QString message;
        QList<QList<int>> after;
        QStringList marks;
    } cases[] = {
        {"a stale success, refused there, postponed here in September", {1, 0}, 2, 1, 4, false, 2, modifiees,
            {{4, 0}}, {{}, {}, u"Refusé(1)"_s}},
        {"two new results for one pupil", {}, 1, 1, 1, false, 3, modifiees, {{1, 0}},
            {u"Réussite(1)"_s, {}, {}}},
        {"the pupil's record deleted there", {}, 1, 0, 0, true, 1, sansInscription, {}, {{}, {}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(db(), u"DELETE FROM DIPLOME"_s);
        if (!c.before.isEmpty())
            insertDiplome(90, Alice, u"2A"_s, u"GEN"_s, 1, c.before[0], c.before[1]);
        reopen();
        toResults(1, c.session);

        // The second module has its own in-memory settings and connects to the same target
        // database as the window.
        MemorySettings otherSettings;
        TDataModule1 other(otherSettings);
        other.Connect(target());
        TEcole there(other, Year2);
        if (c.thereResult != 0) {
            ASSERT_TRUE(RecordCertificat(there.FindEleve(Alice), 1, c.thereSession, c.thereResult));
        }
        if (c.etudeDeleted)
            Exec(other.Database(), u"DELETE FROM ETUDES WHERE ETUDE_ID = ?"_s, {int(Alice2012)});
        // Emma's result, recorded there too, shows once the grid is read again.
        ASSERT_TRUE(RecordCertificat(there.FindEleve(Emma), 1, 1, 4));

        // Exactly one dialog is expected, and it is answered with mrOk.
        m_dialogs.clear();
        m_dialogs.answerNext(mrOk);
        clickCell(alice, c.col);
        ASSERT_EQ(m_dialogs.calls().size(), 1);
        EXPECT_EQ(m_dialogs.last().text, c.message);
        EXPECT_EQ(stored(Alice, 1), c.after);
        EXPECT_EQ(marks(alice), c.marks);
        // Emma's result was recorded only on the other workstation, so it shows here only if the
        // grid was read again.
        EXPECT_EQ(marks(emma), (QStringList{{}, {}, u"Refusé(1)"_s}));
    }
}

TEST_P(FrmCertificatTest, TheDocumentsOfTheTypeAreOfferedByTheirFlagAndStepFiveFollowsTheirChoice)
{
    // rbReussi is checked and disabled from the start.
    EXPECT_TRUE(m_page->rbReussi->isChecked());
    EXPECT_FALSE(m_page->rbReussi->isEnabled());
    toResults(1, 1);
    press(TWizardButton::Next);
    EXPECT_EQ(m_page->KWizard1->ActivePage(), m_page->wpChoixDocument);
    EXPECT_TRUE(offered(TWizardButton::Finish));
    EXPECT_FALSE(offered(TWizardButton::Next));
    const struct {
        int document;
        bool enabled;
    } offers[] = {{22, true}, {23, true}, {1, true}, {7, false}};
    for (const auto& o : offers) {
        auto* button = child<QRadioButton>(u"rbDocument%1"_s.arg(o.document));
        ASSERT_NE(button, nullptr) << o.document;
        EXPECT_EQ(button->isEnabled(), o.enabled) << o.document;
    }
    EXPECT_EQ(child<QRadioButton>(u"rbDocument23"_s)->text(), RapportsCertificat[23].Titre.toString());

    // The minutes: every pupil, nothing to choose.
    click(child<QRadioButton>(u"rbDocument22"_s));
    press(TWizardButton::Next);
    EXPECT_FALSE(m_page->KWizard1->Button(TWizardButton::Next)->isVisible());
    EXPECT_TRUE(offered(TWizardButton::Finish));
    EXPECT_TRUE(offered(TWizardButton::Back));
    EXPECT_TRUE(m_page->rbToutEleve->isChecked());
    EXPECT_FALSE(m_page->checkTree->isEnabled());
    EXPECT_FALSE(m_page->btnAll->isEnabled());
    EXPECT_FALSE(m_page->btnNone->isEnabled());
    // Three pupils in all: Alice and Emma in 2A, and Bob in 2B.
    EXPECT_EQ(m_page->CheckedEleves().size(), 3);

    // The certificates: the pupils are chosen; a class checks its pupils.
    press(TWizardButton::Back);
    click(child<QRadioButton>(u"rbDocument23"_s));
    press(TWizardButton::Next);
    EXPECT_TRUE(m_page->checkTree->isEnabled());
    EXPECT_TRUE(m_page->btnAll->isEnabled());
    EXPECT_EQ(m_page->btnAll->toolTip(), u"Tous sélectionner"_s);
    EXPECT_EQ(m_page->btnNone->toolTip(), u"Ne rien sélectionner"_s);
    EXPECT_TRUE(m_page->CheckedEleves().isEmpty());
    QTreeWidgetItem* classe2A = m_page->checkTree->topLevelItem(0);
    // Checking a class item checks all of its pupils.
    classe2A->setCheckState(0, Qt::Checked);
    EXPECT_EQ(m_page->CheckedEleves().size(), classe2A->childCount());
    click(m_page->btnAll);
    EXPECT_EQ(m_page->CheckedEleves().size(), 3);
    click(m_page->btnNone);
    EXPECT_TRUE(m_page->CheckedEleves().isEmpty());
}

TEST_P(FrmCertificatTest, FinishPrintsTheCertificatesOfTheCheckedPupilsWhoSucceededInTheSession)
{
    // Alice succeeded in June, Emma succeeded in September and Bob was refused. Each printed page
    // carries one certificate, so with everyone checked, June prints only Alice and September
    // prints only Emma.
    insertDiplome(90, Alice, u"2A"_s, u"GEN"_s, 1, 1, 0);
    insertDiplome(91, Emma, u"2A"_s, u"GEN"_s, 1, 3, 1);
    insertDiplome(92, Bob, u"2B"_s, u"LAT"_s, 1, 4, 0);
    const struct {
        const char* name;
        int session;
        bool checkAll;
        QStringList printed;  // first names on the certificates; empty: the message
        QString message;
    } cases[] = {
        {"June", 1, true, {u"Alice"_s}, {}},
        {"September", 2, true, {u"Emma"_s}, {}},
        {"nobody checked", 1, false, {}, u"Il n'y a aucune information à imprimer !"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reopen();
        m_shown.clear();
        m_dialogs.clear();
        toDocument(1, c.session, 23);
        if (c.checkAll)
            click(m_page->btnAll);
        // With nobody checked, the wizard asks a question, answered with mrCustom1, and prints
        // nothing.
        if (!c.message.isEmpty())
            m_dialogs.answerNext(mrCustom1);
        press(TWizardButton::Finish);
        if (c.message.isEmpty()) {
            ASSERT_EQ(m_shown.size(), 1);
            EXPECT_EQ(m_shown[0].pages.size(), c.printed.size());
            const QString texts = Texts(m_shown[0]).join(u'\n');
            for (const QString& nom : {u"Alice"_s, u"Emma"_s, u"Bob"_s})
                EXPECT_EQ(texts.contains(nom), c.printed.contains(nom)) << nom.toStdString();
            EXPECT_TRUE(m_dialogs.calls().isEmpty());
        } else {
            EXPECT_TRUE(m_shown.isEmpty());
            ASSERT_EQ(m_dialogs.calls().size(), 1);
            EXPECT_EQ(m_dialogs.last().text, c.message);
        }
    }
}

// A refused pupil alone gives a plain message, worded differently from the "nobody checked"
// question.
TEST_P(FrmCertificatTest, CertificatesWithoutASuccessfulPupilSayThereIsNothingToPrint)
{
    insertDiplome(90, Alice, u"2A"_s, u"GEN"_s, 1, 4, 0);
    toDocument(1, 1, 23);
    click(m_page->btnAll);
    m_dialogs.answerNext(mrOk);
    press(TWizardButton::Finish);
    EXPECT_TRUE(m_shown.isEmpty());
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().kind, ScriptedDialogs::Kind::Message);
    EXPECT_EQ(m_dialogs.last().text, u"Aucune information à imprimer"_s);
}

TEST_P(FrmCertificatTest, FinishPrintsTheMinutesOfEveryClassOfTheTypeBySection)
{
    // In June, Alice (refused) and Emma (postponed) fill sections 3 and 2. In September only
    // Emma's success prints, so section 2 and Alice are absent. The section titles and the grid
    // description appear in German in the print.
    const struct {
        const char* name;
        bool diplomes;
        int session;
        QStringList present;
        QStringList absent;
    } cases[] = {
        {"June", true, 1,
            {u"1. Zugelassen"_s, u"2. Zurückgestellt"_s, u"3. Nicht zugelassen"_s, u"Alice"_s, u"Emma"_s,
                u"Allgemein"_s, u"Erste Sitzung"_s},
            {}},
        {"September", true, 2, {u"1. Zugelassen"_s, u"Emma"_s, u"Zweite Sitzung"_s},
            {u"2. Zurückgestellt"_s, u"Alice"_s}},
        {"no result", false, 1, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(db(), u"DELETE FROM DIPLOME"_s);
        if (c.diplomes) {
            insertDiplome(90, Alice, u"2A"_s, u"GEN"_s, 1, 4, 0);
            insertDiplome(91, Emma, u"2A"_s, u"GEN"_s, 1, 3, 1);
        }
        reopen();
        m_shown.clear();
        m_dialogs.clear();
        toDocument(1, c.session, 22);
        if (!c.diplomes)
            m_dialogs.answerNext(mrCustom1);
        press(TWizardButton::Finish);
        if (!c.diplomes) {
            EXPECT_TRUE(m_shown.isEmpty());
            ASSERT_EQ(m_dialogs.calls().size(), 1);
            EXPECT_EQ(m_dialogs.last().text, u"Il n'y a aucune information à imprimer !"_s);
            continue;
        }
        ASSERT_EQ(m_shown.size(), 1);
        const QString texts = Texts(m_shown[0]).join(u'\n');
        for (const QString& text : c.present)
            EXPECT_TRUE(texts.contains(text)) << text.toStdString();
        for (const QString& text : c.absent)
            EXPECT_FALSE(texts.contains(text)) << text.toStdString();
    }
}

// Document 1 is offered, but Finish shows no document and no dialog.
TEST_P(FrmCertificatTest, AFrenchDocumentPrintsNothing)
{
    insertDiplome(90, Alice, u"2A"_s, u"GEN"_s, 1, 1, 0);
    toResults(1, 1);
    press(TWizardButton::Next);
    click(child<QRadioButton>(u"rbDocument1"_s));
    press(TWizardButton::Next);
    click(m_page->btnAll);
    press(TWizardButton::Finish);
    EXPECT_TRUE(m_shown.isEmpty());
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

// Every test above runs once for each backend.
ORVO_INSTANTIATE_BACKENDS(FrmCertificatTest);

}  // namespace

}  // namespace FrmCertificatTestFile
