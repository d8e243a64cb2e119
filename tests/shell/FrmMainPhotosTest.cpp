// The ribbon's "Photos" button: it hosts the photo page of the pupil chosen
// in the tree, beside the tree and without the pupil banner.
#include "FrmMainFixture.h"
#include "SchoolFixture.h"
#include "model/Eleve.h"
#include "records/FrmPhotos.h"
#include "records/PhotoFiles.h"
#include "widgets/FormHosting.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace FrmMainPhotosTestFile {

using namespace FrmMainTesting;
using namespace Qt::StringLiterals;

namespace {

// SetUp writes one 300×400 JPEG into a temporary folder, makes that folder the only photo root and
// opens the window on PgEleve; TearDown clears the roots with nullopt before the base teardown.
class FrmMainPhotosTest : public FrmMainTest {
protected:
    void SetUp() override
    {
        FrmMainTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QImage picture(300, 400, QImage::Format_RGB32);
        picture.fill(QColor(0, 160, 0));
        // Saving must succeed, since the page's file list is expected to hold exactly this file.
        ASSERT_TRUE(picture.save(QDir(m_folder.path()).filePath(u"rentree.jpg"_s), "JPEG"));
        SetPhotoRoots(QStringList{m_folder.path()});
        openWindow();
        child<QTabWidget>(u"AdvToolBar"_s)->setCurrentWidget(child<QWidget>(u"PgEleve"_s));
    }

    void TearDown() override
    {
        SetPhotoRoots(std::nullopt);
        FrmMainTest::TearDown();
    }

    void select(const QString& text)
    {
        QTreeWidgetItem* item = node(text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        tree()->setCurrentItem(item);
    }

    // The folder and its picture are removed when the fixture is destroyed.
    QTemporaryDir m_folder;
};

TEST_P(FrmMainPhotosTest, StoresThePhotoOfThePupilChosenInTheTree)
{
    select(u"DUBOIS Alice"_s);
    auto* button = child<QToolButton>(u"AdvGlowButton34"_s);
    ASSERT_TRUE(button->isEnabled());
    button->click();
    auto* page = qobject_cast<TFrmPhotos*>(HostedForm(window->HostPanel()));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(child<QWidget>(u"PanTree"_s)->isVisible());
    EXPECT_FALSE(child<QWidget>(u"PanBandeau"_s)->isVisible());
    EXPECT_EQ(page->edNom->text(), u"DUBOIS"_s);
    EXPECT_TRUE(page->lblAucunePhoto->isVisible());

    ASSERT_EQ(page->FileListBoxEx1->count(), 1);
    page->FileListBoxEx1->setCurrentRow(0);
    QTest::mouseClick(page->btnSave, Qt::LeftButton);
    // Saving raises no dialog.
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    // The photo is read back from ELEVES.PHOTO for Alice and decoded; 238×317 against the 300×400
    // source shows a resized image is stored, at close to the same ratio.
    const QImage stored = QImage::fromData(SchoolFixture::Scalar(
        dataModule().Database(), u"SELECT PHOTO FROM ELEVES WHERE ELEVE_ID = ?"_s, {int(Alice)})
                                               .toByteArray());
    EXPECT_EQ(stored.size(), QSize(238, 317));
    EXPECT_TRUE(page->Image1->isVisible());

    // Another pupil: his band, and no photo.
    select(u"MARTIN Bob"_s);
    // edNom shows only the surname: "MARTIN" from "MARTIN Bob".
    EXPECT_EQ(page->edNom->text(), u"MARTIN"_s);
    EXPECT_TRUE(page->lblAucunePhoto->isVisible());
}

ORVO_INSTANTIATE_BACKENDS(FrmMainPhotosTest);

}  // namespace

}  // namespace FrmMainPhotosTestFile
