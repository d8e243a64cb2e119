// The main window when the PostgreSQL server restarts between two actions:
// one French message, and the next action works. The server is a cluster
// of the test's own: the shared one serves other tests meanwhile.
#include "FrmMainFixture.h"
#include "OwnPgCluster.h"
#include "core/DataModule.h"

#include <QLabel>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace FrmMainLostConnectionTestFile {

using namespace FrmMainTesting;

namespace {

class FrmMainLostConnectionTest : public FrmMainTest {
protected:
    void SetUp() override
    {
        ORVO_REQUIRE_POSTGRES();
        m_cluster = std::make_unique<OwnPgCluster>();
        ASSERT_TRUE(m_cluster->started()) << m_cluster->output().toStdString();
        FrmMainTest::SetUp();
    }

    void TearDown() override
    {
        FrmMainTest::TearDown();
        m_cluster.reset();
    }

    void select(const QString& text)
    {
        QTreeWidgetItem* item = node(text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        tree()->setCurrentItem(item);
    }

    QString bannerName() const { return child<QLabel>(QStringLiteral("lblNom"))->text(); }

    std::unique_ptr<OwnPgCluster> m_cluster;
};

TEST_P(FrmMainLostConnectionTest, AServerRestartBetweenTwoActionsGivesOneMessageThenTheNextActionWorks)
{
    openWindow();
    // A page with the pupil banner over it: choosing a pupil reads his photo.
    window->RunCommand(PluggedCommand<TTestPage>(QStringLiteral("AdvGlowButton2")));
    trigger(QStringLiteral("mnuBandeauEleve"));
    select(QStringLiteral("DUBOIS Alice"));
    ASSERT_EQ(bannerName(), QStringLiteral("DUBOIS Alice"));
    m_dialogs.clear();

    ASSERT_TRUE(m_cluster->restart()) << m_cluster->output().toStdString();

    select(QStringLiteral("MARTIN Bob"));
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().kind, ScriptedDialogs::Kind::Message);
    EXPECT_EQ(m_dialogs.last().text,
        QStringLiteral("La connexion au serveur ORVO « %1 » a été interrompue : l'opération en cours n'a pas "
                       "été effectuée. Recommencez-la ; la connexion est rétablie dès que le serveur répond.")
            .arg(target().displayName()));

    m_dialogs.clear();
    select(QStringLiteral("DURAND Hugo"));
    EXPECT_TRUE(m_dialogs.calls().isEmpty()) << m_dialogs.last().text.toStdString();
    EXPECT_EQ(bannerName(), QStringLiteral("DURAND Hugo"));
}

// The restart of a server is a PostgreSQL matter.
INSTANTIATE_TEST_SUITE_P(
    Backends, FrmMainLostConnectionTest, ::testing::Values(DatabaseBackend::PostgreSQL), BackendName);

}  // namespace

}  // namespace FrmMainLostConnectionTestFile
