// The enrolment wizard hosted by the main window: the tree shows what the
// wizard stored.
#include "FrmMainFixture.h"
#include "enrolment/FrmInscription.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Globals.h"
#include "widgets/EcoleTree.h"
#include "widgets/FormHosting.h"
#include "widgets/WizardFrame.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace FrmMainEnrolmentTestFile {

using namespace FrmMainTesting;

namespace {

QString Indented(const char16_t* text)
{
    return QStringLiteral("  ") + QString::fromUtf16(text);
}

class FrmMainEnrolmentTest : public FrmMainTest {
protected:
    // Selects the pupil in the tree, opens the wizard from the ribbon and
    // finishes a modification that moves him to the class.
    void moveByModification(const QString& pupil, const QString& classe)
    {
        QTreeWidgetItem* item = node(pupil);
        ASSERT_NE(item, nullptr) << pupil.toStdString();
        tree()->setCurrentItem(item);
        window->RunCommand(*FindRibbonCommand(QStringLiteral("AdvGlowButton7")));
        auto* page = qobject_cast<TFrmInscription*>(HostedForm(window->HostPanel()));
        ASSERT_NE(page, nullptr);
        page->rbModif->click();
        page->KWizard1->Button(TWizardButton::Next)->click();
        ASSERT_EQ(page->KWizard1->ActivePage(), page->wpIdentification);
        page->btnLast->click();
        page->cmbClasse->setCurrentIndex(page->cmbClasse->findText(classe));
        page->cmbOption->setEditText(QStringLiteral("G"));
        page->KWizard1->Button(TWizardButton::Finish)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(HostedForm(window->HostPanel()), nullptr) << "the wizard closed";
    }

    QString currentText() const { return tree()->currentItem() ? tree()->currentItem()->text(0) : QString(); }

    // Clicks the tree's node as the user does.
    void clickNode(const QString& text)
    {
        QTreeWidgetItem* item = node(text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        tree()->scrollToItem(item);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualItemRect(item).center());
    }
};

// The pupil shows under his new class and is selected; a class left empty
// goes, a class that gets a pupil comes. (1B keeps LEROY Zoé, who left and
// is not shown.)
TEST_P(FrmMainEnrolmentTest, TheTreeFollowsAClassChangedByAModification)
{
    openWindow();
    moveByModification(QStringLiteral("BERNARD Chloé"), QStringLiteral("1A"));
    EXPECT_EQ(treeTexts(),
        QStringList({QStringLiteral("1A"), Indented(u"BERNARD Chloé"), Indented(u"DUBOIS Alice"),
            Indented(u"DURAND Hugo"), QStringLiteral("1B"), Indented(u"MARTIN Bob")}));
    EXPECT_EQ(currentText(), QStringLiteral("BERNARD Chloé"));
    EXPECT_EQ(CurrentEleve, CurrentEcole->FindEleve(Chloe));

    moveByModification(QStringLiteral("MARTIN Bob"), QStringLiteral("2A"));
    EXPECT_EQ(treeTexts(),
        QStringList({QStringLiteral("1A"), Indented(u"BERNARD Chloé"), Indented(u"DUBOIS Alice"),
            Indented(u"DURAND Hugo"), QStringLiteral("1B"), QStringLiteral("2A"), Indented(u"MARTIN Bob")}));
    EXPECT_EQ(currentText(), QStringLiteral("MARTIN Bob"));
}

// "Supprimer une inscription" leaves no pupil current: no pupil stays
// highlighted, and a click on the pupil who moved up under the deleted one
// makes him current, so the wizard offers him again.
TEST_P(FrmMainEnrolmentTest, AfterADeletedEnrolmentTheHighlightAgreesWithTheCurrentPupil)
{
    openWindow();
    clickNode(QStringLiteral("DUBOIS Alice"));
    ASSERT_EQ(CurrentEleve, CurrentEcole->FindEleve(Alice));
    window->RunCommand(*FindRibbonCommand(QStringLiteral("AdvGlowButton7")));
    auto* page = qobject_cast<TFrmInscription*>(HostedForm(window->HostPanel()));
    ASSERT_NE(page, nullptr);
    page->rbSupprimer->click();
    m_dialogs.answerNext(mrCustom1);
    page->KWizard1->Button(TWizardButton::Next)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(HostedForm(window->HostPanel()), nullptr) << "the wizard closed";
    EXPECT_EQ(CurrentEleve, nullptr);
    EXPECT_EQ(NodeEleve(tree()->currentItem()), nullptr) << currentText().toStdString();
    for (const QTreeWidgetItem* selected : tree()->selectedItems())
        EXPECT_EQ(NodeEleve(selected), nullptr) << selected->text(0).toStdString();

    clickNode(QStringLiteral("DURAND Hugo"));
    EXPECT_EQ(CurrentEleve, CurrentEcole->FindEleve(Hugo));
    EXPECT_EQ(currentText(), QStringLiteral("DURAND Hugo"));
    window->RunCommand(*FindRibbonCommand(QStringLiteral("AdvGlowButton7")));
    page = qobject_cast<TFrmInscription*>(HostedForm(window->HostPanel()));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->rbSupprimer->isEnabled());
    EXPECT_TRUE(page->rbModif->isEnabled());
}

ORVO_INSTANTIATE_BACKENDS(FrmMainEnrolmentTest);

}  // namespace

}  // namespace FrmMainEnrolmentTestFile
