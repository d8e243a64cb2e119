// From the discipline register's print command to the wizard and back: the
// page's titles shown, "&Imprimer" printing the register while the wizard
// stays on screen.
#include "PrintWizardDriver.h"
#include "ReportTestSupport.h"
#include "SchoolFixture.h"
#include "TestDatabase.h"
#include "core/Clock.h"
#include "core/GlobalParams.h"
#include "discipline/FrmDiscipline2.h"
#include "model/Documents.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/TypeSanctions.h"

#include <QRadioButton>

#include <gtest/gtest.h>

namespace PrintWizardDisciplineTestFile {

using namespace Qt::StringLiterals;
using namespace SchoolFixture;

namespace {

// Alice (1A, 2011) with one fact; one discipline letter exists.
class PrintWizardDisciplineTest : public SchoolDatabaseTest {
protected:
    // The data and globals here are what the discipline page and the wizard need to offer the
    // register plus one discipline letter. Document 50 has type 4.
    void SetUp() override
    {
        SchoolDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QSqlDatabase db = dataModule().Database();
        Build(db);
        Exec(db, u"INSERT INTO FAIT_DISCIPLINE (FAIT_ID, ELEVE_ID, DATE_FAIT, RESUMES) VALUES (?, ?, ?, ?)"_s,
            {1, int(Alice), DateTimeToSql(EncodeDate(2011, 10, 10)), u"Insolence"_s});
        Exec(db, u"INSERT INTO DOCUMENTS (DOCUMENT_ID, NOM, TYPE_DOC) VALUES (?, ?, ?)"_s,
            {50, u"Lettre retenue"_s, 4});
        m_clock.SetNow(EncodeDate(2011, 11, 7) + 0.5);
        SetCurrentClock(&m_clock);
        m_documents = std::make_unique<TDocuments>(dataModule());
        GlobalParams.Documents = m_documents.get();
        m_kinds = std::make_unique<TTypeSanctions>(dataModule());
        GlobalParams.TypeSanctions = m_kinds.get();
        m_ecole = std::make_unique<TEcole>(dataModule(), Year1);
        CurrentEcole = m_ecole.get();
        // The wizard is created before the page, and the test replaces its ShowModal.
        wizard = std::make_unique<TFrmPrintWizard>();
        page = std::make_unique<TFrmDiscipline2>();
        page->resize(900, 600);
        page->show();
        CurrentEleve = m_ecole->FindEleve(Alice);
        // The message makes the page load Alice, the current pupil, so the register has her fact
        // to print.
        page->Dispatch(WM_ORVO_ELEVE_CHANGED);
    }

    // The widgets go first, then the global pointers are cleared before the objects they point to
    // are destroyed.
    void TearDown() override
    {
        page.reset();
        wizard.reset();
        CurrentEleve = nullptr;
        CurrentEcole = nullptr;
        GlobalParams.TypeSanctions = nullptr;
        GlobalParams.Documents = nullptr;
        m_ecole.reset();
        m_kinds.reset();
        m_documents.reset();
        SetCurrentClock(nullptr);
        SchoolDatabaseTest::TearDown();
    }

    std::unique_ptr<TFrmPrintWizard> wizard;
    std::unique_ptr<TFrmDiscipline2> page;

private:
    ManualClock m_clock;
    std::unique_ptr<TDocuments> m_documents;
    std::unique_ptr<TTypeSanctions> m_kinds;
    std::unique_ptr<TEcole> m_ecole;
};

}  // namespace

// The print broadcast reaches the page, which opens the wizard. ShowModal is replaced by a script
// that stands in for the user.
TEST_P(PrintWizardDisciplineTest, ThePrintCommandReachesTheWizardAndImprimerPrintsTheRegister)
{
    RecordingPreview preview;
    QStringList titles;
    QString walk;
    qsizetype printedWhileShown = -1;
    // The script records each report button's text, adding "*" to the checked one, and walks the
    // pages. It then clicks Finish and stores the preview count only if the wizard is still
    // visible (otherwise -1) before clicking Cancel.
    wizard->ShowModal = [&](TFrmPrintWizard& shown) {
        shown.show();
        for (const QRadioButton* button : shown.ReportButtons())
            titles.append(button->text() + (button->isChecked() ? u"*"_s : QString()));
        walk = WalkPages(shown);
        ClickWizardButton(shown, TWizardButton::Finish);
        printedWhileShown = shown.isVisible() ? preview.shown.size() : -1;
        ClickWizardButton(shown, TWizardButton::Cancel);
    };

    BroadcastMessage(WM_ORVO_PRINT);

    // The register is offered first and preselected, followed by the one document from SetUp.
    EXPECT_EQ(titles, QStringList({u"Registe Disciplinaire*"_s, u"Lettre retenue"_s}));
    EXPECT_EQ(walk, u"wpListeRapport: (Next) Finish Cancel"_s);
    // A value of 1 shows the register was printed during Finish, while the wizard was still shown.
    EXPECT_EQ(printedWhileShown, 1) << "printed inside Imprimer, the wizard still on screen";
    ASSERT_EQ(preview.shown.size(), 1);
    // The preview is owned by the page that sent the print command.
    EXPECT_EQ(preview.owners.first(), page.get());
    const QStringList texts = Texts(preview.shown.first());
    EXPECT_TRUE(texts.contains(u"Registre Disciplinaire"_s)) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(u"Insolence"_s)) << texts.join(u'|').toStdString();
    // The wizard is hidden after Cancel.
    EXPECT_TRUE(wizard->isHidden());
}

ORVO_INSTANTIATE_BACKENDS(PrintWizardDisciplineTest);

}  // namespace PrintWizardDisciplineTestFile
