// The teacher page as the ribbon hosts it: a user's free choice of teacher,
// a teacher's session locked on him, and the absence register inside it.
#include "FrmMainFixture.h"
#include "attendance/FrmAbsence.h"
#include "reportcards/FrmBulletinProfesseur.h"

#include <QComboBox>
#include <QSqlQuery>
#include <QStackedWidget>

#include <gtest/gtest.h>

using namespace FrmMainTesting;

namespace {

constexpr int TeacherId = 7;

class FrmMainTeacherPageTest : public FrmMainTest {
protected:
    void SetUp() override
    {
        FrmMainTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const auto& [id, nom] : std::initializer_list<std::pair<int, const char*>>{
                 {TeacherId, "DUPONT"}, {TeacherId + 1, "ZOLA"}}) {
            QSqlQuery query(dataModule().Database());
            query.prepare(
                QStringLiteral("INSERT INTO PROFESSEUR (PROFESSEUR_ID, NOM, PRENOM) VALUES (?, ?, ?)"));
            query.addBindValue(id);
            query.addBindValue(QLatin1String(nom));
            query.addBindValue(QStringLiteral("Anne"));
            ASSERT_TRUE(query.exec());
        }
        teacher.Id = TeacherId;
    }

    TFrmBulletinProfesseur* run(const char* button)
    {
        window->RunCommand(*FindRibbonCommand(QLatin1String(button)));
        return qobject_cast<TFrmBulletinProfesseur*>(HostedForm(window->HostPanel()));
    }

    static QStringList comboItems(const TFrmBulletinProfesseur* page)
    {
        QStringList items;
        auto* combo = page->findChild<QComboBox*>(QStringLiteral("cmbProf"));
        for (int i = 0; combo && i < combo->count(); ++i)
            items.append(combo->itemText(i));
        return items;
    }

    // The panel in front of the page's right part.
    static QString front(const TFrmBulletinProfesseur* page)
    {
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
    EXPECT_EQ(page->Professeur() ? page->Professeur()->Id : 0, TeacherId);
    EXPECT_EQ(front(page), QStringLiteral("PanCoteDroit"));

    EXPECT_EQ(run("AdvGlowButton37"), page);
    auto* absences = qobject_cast<TFrmAbsence*>(page->HostedForm());
    ASSERT_NE(absences, nullptr);
    EXPECT_TRUE(absences->IsConsultation());
    EXPECT_EQ(front(page), QStringLiteral("PanRight"));

    EXPECT_EQ(run("AdvGlowButton3"), page);
    EXPECT_EQ(front(page), QStringLiteral("PanCoteDroit"));
    // The register stays hosted and comes back to the front as it was.
    EXPECT_EQ(run("AdvGlowButton37"), page);
    EXPECT_EQ(page->HostedForm(), absences);
    EXPECT_EQ(front(page), QStringLiteral("PanRight"));
}

ORVO_INSTANTIATE_BACKENDS(FrmMainTeacherPageTest);

}  // namespace
