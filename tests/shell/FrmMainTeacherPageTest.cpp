// The teacher page as the ribbon hosts it: a user's free choice of teacher,
// a teacher's session locked on him, and the absence register inside it.
#include "CarnetWriter.h"
#include "FrmMainFixture.h"
#include "attendance/FrmAbsence.h"
#include "reportcards/FrmBulletinProfesseur.h"

#include <QComboBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace FrmMainTeacherPageTestFile {

using namespace FrmMainTesting;

namespace {

// Tests the teacher page as the main window hosts it, under a user's session and under a
// teacher's. Before each test the fixture inserts two teachers and sets the fixture's teacher to
// the first id. run() dispatches a ribbon command by its button name and returns the hosted page,
// and front() reads which panel the page's right-hand stack shows. Each test opens the window
// itself, calling loginAsTeacher first when it needs a teacher's session.
constexpr int TeacherId = 7;

class FrmMainTeacherPageTest : public FrmMainTest {
protected:
    void SetUp() override
    {
        FrmMainTest::SetUp();
        // When the base setup skipped or failed, no teacher rows are inserted.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Ids 7 and 8 share the first name Anne, so the combo lists "DUPONT Anne" and "ZOLA Anne"
        // after its header entry.
        for (const auto& [id, nom] : std::initializer_list<std::pair<int, const char*>>{
                 {TeacherId, "DUPONT"}, {TeacherId + 1, "ZOLA"}}) {
            QSqlQuery query(dataModule().Database());
            query.prepare(
                QStringLiteral("INSERT INTO PROFESSEUR (PROFESSEUR_ID, NOM, PRENOM) VALUES (?, ?, ?)"));
            query.addBindValue(id);
            query.addBindValue(QLatin1String(nom));
            query.addBindValue(QStringLiteral("Anne"));
            // A failed insert is a fatal failure in SetUp, so gtest does not run the test body.
            ASSERT_TRUE(query.exec());
        }
        // Id 7 is the value the teacher-session tests expect as the page's Professeur and as the
        // combo's only teacher.
        teacher.Id = TeacherId;
    }

    TFrmBulletinProfesseur* run(const char* button)
    {
        // FindRibbonCommand's result is dereferenced without a check, so the name given must be a
        // ribbon command's.
        window->RunCommand(*FindRibbonCommand(QLatin1String(button)));
        // qobject_cast gives null when the host panel holds nothing or holds another form.
        return qobject_cast<TFrmBulletinProfesseur*>(HostedForm(window->HostPanel()));
    }

    static QStringList comboItems(const TFrmBulletinProfesseur* page)
    {
        QStringList items;
        // When the combo is missing, the loop does not run and an empty list comes back.
        auto* combo = page->findChild<QComboBox*>(QStringLiteral("cmbProf"));
        for (int i = 0; combo && i < combo->count(); ++i)
            items.append(combo->itemText(i));
        return items;
    }

    // The panel in front of the page's right part.
    static QString front(const TFrmBulletinProfesseur* page)
    {
        // The stack is taken as the parent of PanCoteDroit, and the static_cast relies on that
        // parent being a QStackedWidget.
        const auto* right = page->findChild<QWidget*>(QStringLiteral("PanCoteDroit"))->parentWidget();
        return static_cast<const QStackedWidget*>(right)->currentWidget()->objectName();
    }
};

TEST_P(FrmMainTeacherPageTest, AUserChoosesAnyTeacher)
{
    openWindow();
    TFrmBulletinProfesseur* page = run("AdvGlowButton15");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(comboItems(page),
        (QStringList{QStringLiteral("   ~   LISTE DES PROFESSEURS   ~"), QStringLiteral("DUPONT Anne"),
            QStringLiteral("ZOLA Anne")}));
    EXPECT_TRUE(page->findChild<QComboBox*>(QStringLiteral("cmbProf"))->isEnabled());
    EXPECT_FALSE(child<QWidget>(QStringLiteral("PanTree"))->isVisible());
    // Shown again, the page keeps its state.
    EXPECT_EQ(run("AdvGlowButton15"), page);
    EXPECT_EQ(comboItems(page).size(), 3);
}

TEST_P(FrmMainTeacherPageTest, ATeachersSessionOpensOnHisGradesAndConsultsTheAbsencesInside)
{
    loginAsTeacher();
    openWindow();
    window->OpenTeacherGradePage();
    auto* page = qobject_cast<TFrmBulletinProfesseur*>(HostedForm(window->HostPanel()));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(comboItems(page),
        (QStringList{QStringLiteral("   ~   LISTE DES PROFESSEURS   ~"), QStringLiteral("DUPONT Anne")}));
    EXPECT_FALSE(page->findChild<QComboBox*>(QStringLiteral("cmbProf"))->isEnabled());
    // A null Professeur compares as 0, which fails the check without crashing the test.
    EXPECT_EQ(page->Professeur() ? page->Professeur()->Id : 0, TeacherId);
    EXPECT_EQ(front(page), QStringLiteral("PanCoteDroit"));

    EXPECT_EQ(run("AdvGlowButton37"), page);
    // The absence register is hosted inside the teacher page, not in the main window's host panel.
    auto* absences = qobject_cast<TFrmAbsence*>(page->HostedForm());
    ASSERT_NE(absences, nullptr);
    EXPECT_TRUE(absences->IsConsultation());
    EXPECT_EQ(front(page), QStringLiteral("PanRight"));

    EXPECT_EQ(run("AdvGlowButton3"), page);
    EXPECT_EQ(front(page), QStringLiteral("PanCoteDroit"));
    // The register stays hosted and comes back to the front as it was.
    EXPECT_EQ(run("AdvGlowButton37"), page);
    // Running the grades command and then the absences command again keeps the same register
    // object.
    EXPECT_EQ(page->HostedForm(), absences);
    EXPECT_EQ(front(page), QStringLiteral("PanRight"));
}

TEST_P(FrmMainTeacherPageTest, ATeachersSessionOffersTheGradeBookPanelOnThePage)
{
    loginAsTeacher();
    openWindow();
    window->OpenTeacherGradePage();
    auto* teachers = qobject_cast<TFrmBulletinProfesseur*>(HostedForm(window->HostPanel()));
    ASSERT_NE(teachers, nullptr);
    auto* carnet = teachers->findChild<QPushButton*>(QStringLiteral("btnCarnet"));
    ASSERT_NE(carnet, nullptr);
    EXPECT_TRUE(carnet->isVisible());
    QTest::mouseClick(carnet, Qt::LeftButton);
    EXPECT_EQ(front(teachers), QStringLiteral("PanDisquette"));
    // The ribbon's grades button brings the grid back.
    EXPECT_EQ(run("AdvGlowButton3"), teachers);
    EXPECT_EQ(front(teachers), QStringLiteral("PanCoteDroit"));
    EXPECT_FALSE(carnet->isChecked());
}

TEST_P(FrmMainTeacherPageTest, AUsersGradeBookImportKeepsTheRibbonOutWhileItRuns)
{
    openWindow();
    TFrmBulletinProfesseur* page = run("AdvGlowButton15");
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btnCarnet")), Qt::LeftButton);
    ASSERT_EQ(front(page), QStringLiteral("PanDisquette"));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Alice's card cannot be read: the grid has no report-card model.
    CarnetWriter::Write(folder.path(), {{Alice, 1, 1, QStringLiteral("12")}});
    m_dialogs.chooseNextDirectory(folder.path());
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btnSource")), Qt::LeftButton);
    bool clicked = false;
    // The zero-delay timer can only fire while the btnLoad click is still running, which is the
    // only way clicked is already true after that click returns. So the ribbon click lands
    // mid-import.
    QTimer::singleShot(0, [&] {
        // Mid-import, another page of the ribbon is asked for.
        QTest::mouseClick(child<QToolButton>(QStringLiteral("AdvGlowButton1")), Qt::LeftButton);
        clicked = true;
    });
    // Recorded dialog calls are cleared here, so the single call counted afterwards is the
    // import's stop message.
    m_dialogs.clear();
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btnLoad")), Qt::LeftButton);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(HostedForm(window->HostPanel()), page);
    EXPECT_EQ(front(page), QStringLiteral("PanDisquette"));
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_TRUE(m_dialogs.last().text.startsWith(
        QStringLiteral("La récupération s'est arrêtée à l'enregistrement n°1 (")))
        << m_dialogs.last().text.toStdString();
    // Once it is over, the ribbon acts again.
    QTest::mouseClick(child<QToolButton>(QStringLiteral("AdvGlowButton1")), Qt::LeftButton);
    // Once the import is over, the same ribbon button replaces the hosted teacher page.
    EXPECT_NE(HostedForm(window->HostPanel()), page);
}

ORVO_INSTANTIATE_BACKENDS(FrmMainTeacherPageTest);

}  // namespace

}  // namespace FrmMainTeacherPageTestFile
