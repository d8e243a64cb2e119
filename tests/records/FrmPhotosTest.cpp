/*
 * Checks the page that lists picture files from a folder tree, previews the file clicked and
 * stores it as the current pupil's photo in ELEVES.PHOTO. Each test builds the school and lets
 * PhotoFolder give the page one prepared temporary folder as its only root. It then opens the page
 * and picks a pupil by setting CurrentEleve and broadcasting WM_ORVO_ELEVE_CHANGED. Files and the
 * save button are clicked with real mouse clicks, what was stored is read straight from the
 * database, and every message the page shows is collected in m_dialogs, checked, then cleared. The
 * last two tests read the page's designed captions and its ribbon command without opening it.
 */
#include "records/FrmPhotos.h"
#include "SchoolFixture.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "core/DataModule.h"
#include "core/GlobalParams.h"
#include "core/Messages.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Traductions.h"
#include "records/PhotoFiles.h"
#include "shell/FrmMain.h"
#include "shell/MainRibbon.h"
#include "widgets/CaptionRegistry.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace FrmPhotosTestFile {

using namespace Qt::StringLiterals;
using namespace SchoolFixture;

namespace {

// The exact texts the page must show; expectMessage compares them whole, so any change of wording
// or punctuation fails the tests.
const QString NoEleve = u"Vous devez sélectionner un élève"_s;
const QString NoPicture = u"Vous devez choisir un fichier de photo"_s;
const QString EleveSupprime
    = u"Cet élève n'existe plus : il a été supprimé sur un autre poste. Sa photo n'a pas été enregistrée."_s;

// Colours far enough apart that the 12-step tolerance of Near never takes one for another, even
// after JPEG compression.
const QColor Green(0, 160, 0);
const QColor Orange(240, 140, 20);
const QColor Red(220, 0, 0);
const QColor Blue(0, 0, 220);

// RGB32 has no alpha channel, so the same pixels are written whether the image is saved as BMP or
// as JPEG.
QImage Filled(int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A colour read back from a JPEG: each channel within a few steps.
bool Near(const QColor& actual, const QColor& expected)
{
    // Each channel may differ by at most 12 because JPEG is lossy; orange and red, for example,
    // still differ by 140 in green.
    return std::abs(actual.red() - expected.red()) <= 12 && std::abs(actual.green() - expected.green()) <= 12
        && std::abs(actual.blue() - expected.blue()) <= 12;
}

// The header of a 24-bit BMP of 40000 x 40000 pixels (4.8 GB to decode)
// followed by a few bytes of its pixels.
QByteArray HugeBmp()
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("BM", 2);
    // The 14-byte file header: the file's size, counted as the 54 header bytes plus the 64 pixel
    // bytes appended below, two reserved words, then the pixel data starting at offset 54.
    out << quint32(54 + 64) << quint16(0) << quint16(0) << quint32(54);
    // The 40-byte info header: one plane, 24 bits per pixel and no compression, so a decoder that
    // trusted it would need 40000 × 40000 × 3 bytes.
    out << quint32(40) << qint32(40000) << qint32(40000) << quint16(1) << quint16(24) << quint32(0)
        << quint32(0) << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
    // Only 64 bytes of pixels follow, far fewer than the header announces.
    bytes.append(64, '\x7f');
    return bytes;
}

// The folder the page is given in place of the drives:
//   portrait.bmp (120 x 160, green), photo.JPG (300 x 400, orange),
//   paysage.jpeg (400 x 200, red left half, blue right half), faux.jpg
//   (text), huge.bmp (a header too large to decode), readme.txt, and the
//   folder "Classe 1A" holding eleve.bmp.
class PhotoFolder {
public:
    // m_dir already exists when this body runs, so path() names a real folder.
    PhotoFolder()
    {
        const QDir dir(path());
        Filled(120, 160, Green).save(dir.filePath(u"portrait.bmp"_s), "BMP");
        Filled(300, 400, Orange).save(dir.filePath(u"photo.JPG"_s), "JPEG", 95);
        QImage paysage = Filled(400, 200, Red);
        // Overwrites the right half, x from 200 to 399, so a squeezed width shows in where red
        // ends and blue starts.
        for (int y = 0; y < 200; ++y) {
            for (int x = 200; x < 400; ++x)
                paysage.setPixelColor(x, y, Blue);
        }
        paysage.save(dir.filePath(u"paysage.jpeg"_s), "JPEG", 95);
        // Text under a picture extension: the page lists it by its name but cannot decode it.
        write(u"faux.jpg"_s, "Ceci n'est pas une photo.\n");
        write(u"huge.bmp"_s, HugeBmp());
        write(u"readme.txt"_s, "photos de la rentrée\n");
        dir.mkdir(u"Classe 1A"_s);
        Filled(30, 40, Blue).save(dir.filePath(u"Classe 1A/eleve.bmp"_s), "BMP");
        // The page offers this folder as its only drive; the folder-listing test expects exactly
        // one drive entry holding this path.
        SetPhotoRoots(QStringList{path()});
    }
    // The destructor body runs before m_dir is destroyed, so the roots are reset while the folder
    // still exists.
    ~PhotoFolder() { SetPhotoRoots(std::nullopt); }

    QString path() const { return m_dir.path(); }

private:
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(QDir(path()).filePath(name));
        // ASSERT_TRUE only returns from this void helper; the fatal failure is still recorded for
        // the test being set up.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Deleted with everything in it when the PhotoFolder is destroyed.
    QTemporaryDir m_dir;
};

class FrmPhotosTest : public SchoolDatabaseTest {
protected:
    void SetUp() override
    {
        SchoolDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Fills the database with the school of SchoolFixture before TEcole reads it.
        Build(db());
        m_ecole = std::make_unique<TEcole>(dataModule(), Year1);
        // The page finds the school through this global; TearDown sets it back to null before the
        // TEcole is destroyed.
        CurrentEcole = m_ecole.get();
    }

    void TearDown() override
    {
        // The page goes first, so it never refers to the pupil, school or translations after they
        // are gone.
        page.reset();
        CurrentEleve = nullptr;
        CurrentEcole = nullptr;
        // Cleared before m_traductions is destroyed, so the global never points at a deleted
        // object.
        GlobalParams.Traductions = nullptr;
        m_ecole.reset();
        m_traductions.reset();
        SchoolDatabaseTest::TearDown();
    }

    QSqlDatabase db() { return dataModule().Database(); }

    void openPage()
    {
        page = std::make_unique<TFrmPhotos>();
        page->resize(1000, 600);
        page->show();
        // The window is made active so the clicks sent by choose and save reach its widgets.
        QApplication::setActiveWindow(page.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    }

    void showPupil(int id)
    {
        // An id of 0 means no pupil is chosen.
        CurrentEleve = id ? m_ecole->FindEleve(id) : nullptr;
        BroadcastMessage(WM_ORVO_ELEVE_CHANGED);
    }

    static QStringList texts(const QListWidget* list)
    {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names.append(list->item(i)->text());
        return names;
    }

    // Clicks the file in the list of pictures.
    void choose(const QString& name)
    {
        // The name must match exactly one item; a name found twice or not at all stops the test.
        const QList<QListWidgetItem*> found = page->FileListBoxEx1->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        QListWidget* list = page->FileListBoxEx1;
        // Clicks the centre of the item's rectangle in viewport coordinates, so the page reacts
        // through its own click handling.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
        // Proves the click landed on the intended item.
        ASSERT_EQ(list->currentItem(), found.first());
    }

    void save() { QTest::mouseClick(page->btnSave, Qt::LeftButton); }

    // Writes a photo directly, without the page, so a test can start with a photo already stored.
    void storePhoto(int id, const QImage& photo)
    {
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, "JPEG", 85);
        Exec(db(), u"UPDATE ELEVES SET PHOTO = ? WHERE ELEVE_ID = ?"_s, {jpeg, id});
    }

    // The raw bytes, so a test can prove that nothing was written again, not merely that the
    // picture looks the same.
    QByteArray storedBytes(int id)
    {
        return Scalar(db(), u"SELECT PHOTO FROM ELEVES WHERE ELEVE_ID = ?"_s, {id}).toByteArray();
    }

    // Gives a null image when the column is NULL or holds bytes that do not decode.
    QImage stored(int id) { return QImage::fromData(storedBytes(id)); }

    // Requires exactly one dialog since the last clear: a task dialog with this icon and text and
    // no buttons. The list is cleared afterwards so the next check starts from none.
    void expectMessage(const QString& text, TaskDialogIcon icon)
    {
        ASSERT_EQ(m_dialogs.calls().size(), 1);
        EXPECT_EQ(m_dialogs.last().kind, ScriptedDialogs::Kind::Task);
        EXPECT_EQ(m_dialogs.last().icon, icon);
        EXPECT_EQ(m_dialogs.last().text, text);
        EXPECT_TRUE(m_dialogs.last().buttons.isEmpty());
        m_dialogs.clear();
    }

    // Declared before page, so the folder and its roots exist before SetUp runs and outlive the
    // page.
    PhotoFolder folder;
    std::unique_ptr<TFrmPhotos> page;
    std::unique_ptr<TEcole> m_ecole;
    std::unique_ptr<TTraductions> m_traductions;
};

TEST_P(FrmPhotosTest, ListsThePicturesOfTheChosenFolderLetterCaseIgnored)
{
    openPage();
    // Only the folder given by PhotoFolder is offered.
    ASSERT_EQ(page->DriveComboBoxEx1->count(), 1);
    EXPECT_EQ(page->DriveComboBoxEx1->itemData(0).toString(), folder.path());
    ASSERT_EQ(page->DirectoryListBoxEx1->topLevelItemCount(), 1);
    QTreeWidgetItem* root = page->DirectoryListBoxEx1->topLevelItem(0);
    // The root folder is selected on opening, so its files are listed without a click.
    EXPECT_EQ(page->DirectoryListBoxEx1->currentItem(), root);
    // Only picture extensions are listed and readme.txt is left out. photo.JPG shows that an
    // upper-case extension is accepted, and faux.jpg and huge.bmp appear because only their names
    // are looked at.
    EXPECT_EQ(texts(page->FileListBoxEx1),
        (QStringList{u"faux.jpg"_s, u"huge.bmp"_s, u"paysage.jpeg"_s, u"photo.JPG"_s, u"portrait.bmp"_s}));

    ASSERT_EQ(root->childCount(), 1);
    QTreeWidgetItem* classe = root->child(0);
    EXPECT_EQ(classe->text(0), u"Classe 1A"_s);
    // Selecting the subfolder replaces the list with its own files.
    page->DirectoryListBoxEx1->setCurrentItem(classe);
    EXPECT_EQ(texts(page->FileListBoxEx1), QStringList{u"eleve.bmp"_s});
    // A folder without folders inside loses its expander once opened.
    classe->setExpanded(true);
    EXPECT_EQ(classe->childCount(), 0);
    EXPECT_EQ(classe->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
}

TEST_P(FrmPhotosTest, TheTopBandFollowsThePupilChosenAndNotTheClass)
{
    // Bob is the only pupil with a stored photo before the page opens.
    storePhoto(Bob, Filled(238, 317, Orange));
    openPage();
    // Before any pupil is chosen, the band shows the no-photo label.
    EXPECT_TRUE(page->lblAucunePhoto->isVisible());
    EXPECT_EQ(page->lblAucunePhoto->text(), u"aucune photo"_s);

    showPupil(Bob);
    EXPECT_EQ(page->edNom->text(), u"MARTIN"_s);
    EXPECT_EQ(page->edPrenom->text(), u"Bob"_s);
    EXPECT_EQ(page->edClasse->text(), u"1A"_s);
    EXPECT_TRUE(page->Image1->isVisible());
    // The stored 238 × 317 photo is shown scaled down to a height of 93 pixels.
    EXPECT_EQ(page->Image1->pixmap().height(), 93);
    EXPECT_TRUE(Near(page->Image1->pixmap().toImage().pixelColor(35, 46), Orange));

    showPupil(Chloe);
    EXPECT_EQ(page->edNom->text(), u"LEROY"_s);
    EXPECT_EQ(page->edClasse->text(), u"1B"_s);
    EXPECT_TRUE(page->lblAucunePhoto->isVisible());

    // A class chosen in the tree changes nothing here.
    CurrentEleve = m_ecole->FindEleve(Bob);
    BroadcastMessage(WM_ORVO_CLASSE_CHANGED);
    EXPECT_EQ(page->edClasse->text(), u"1B"_s);
    EXPECT_EQ(page->Eleve(), m_ecole->FindEleve(Chloe));

    // No current pupil: the band keeps what it showed, but no pupil is
    // shown any more.
    showPupil(0);
    EXPECT_EQ(page->edClasse->text(), u"1B"_s);
    EXPECT_EQ(page->Eleve(), nullptr);
    choose(u"portrait.bmp"_s);
    save();
    expectMessage(NoEleve, TaskDialogIcon::Information);
    // Bob's photo is still the only one stored.
    EXPECT_EQ(Scalar(db(), u"SELECT COUNT(*) FROM ELEVES WHERE PHOTO IS NOT NULL"_s).toInt(), 1);
}

TEST_P(FrmPhotosTest, SavingWithoutAChosenFileLeavesTheStoredPhoto)
{
    storePhoto(Alice, Filled(238, 317, Orange));
    const QByteArray before = storedBytes(Alice);
    openPage();
    showPupil(Alice);
    // No file has been clicked, so there is no picture to save.
    save();
    expectMessage(NoPicture, TaskDialogIcon::Information);
    EXPECT_EQ(storedBytes(Alice), before);
    EXPECT_TRUE(page->Image1->isVisible());
}

TEST_P(FrmPhotosTest, EachPictureIsStoredAt238By317WhateverItsProportions)
{
    struct Case {
        QString file;
        QSize size;
        // Points of the stored photo and their colour.
        QList<std::pair<QPoint, QColor>> points;
    };
    // For paysage, the 400-pixel width is squeezed to 238, so red covers x 0 to 118 and blue x 119
    // to 237. That is why points 10 and 100 are red and points 138 and 228 are blue, at both the
    // top and the bottom.
    const Case cases[] = {
        {u"portrait.bmp"_s, {120, 160}, {{{119, 158}, Green}}},
        {u"photo.JPG"_s, {300, 400}, {{{5, 5}, Orange}, {{232, 311}, Orange}}},
        // Squeezed: its halves stay side by side over the whole height.
        {u"paysage.jpeg"_s, {400, 200},
            {{{10, 5}, Red}, {{100, 311}, Red}, {{138, 5}, Blue}, {{228, 311}, Blue}}},
    };
    openPage();
    showPupil(Alice);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        choose(c.file);
        // Picture() keeps the file's own size; only the preview and the stored photo are resized.
        EXPECT_EQ(page->Picture().size(), c.size);
        // The preview is always 225 × 300, whatever the file's proportions.
        EXPECT_EQ(page->imgPreview->pixmap().size(), QSize(225, 300));
        save();
        // A successful save shows no message.
        EXPECT_TRUE(m_dialogs.calls().isEmpty());
        const QImage photo = stored(Alice);
        ASSERT_EQ(photo.size(), QSize(238, 317));
        for (const auto& [point, colour] : c.points)
            EXPECT_TRUE(Near(photo.pixelColor(point), colour)) << point.x() << "," << point.y();
        EXPECT_TRUE(page->Image1->isVisible());
        // The thumbnail is reloaded from the new photo, so its corner takes the colour of the
        // picture just saved.
        EXPECT_TRUE(Near(page->Image1->pixmap().toImage().pixelColor(3, 3), c.points.first().second));
    }
    // The others' photos are left alone.
    EXPECT_EQ(Scalar(db(), u"SELECT COUNT(*) FROM ELEVES WHERE PHOTO IS NOT NULL"_s).toInt(), 1);
}

TEST_P(FrmPhotosTest, AFileThatCannotBeReadKeepsThePreviewAndTheStoredPhoto)
{
    storePhoto(Alice, Filled(238, 317, Orange));
    const QByteArray before = storedBytes(Alice);
    openPage();
    showPupil(Alice);
    choose(u"portrait.bmp"_s);
    // The cacheKey identifies the pixmap shown, so an unchanged key proves the preview was not
    // replaced.
    const qint64 preview = page->imgPreview->pixmap().cacheKey();
    // faux.jpg cannot be decoded at all; huge.bmp has a header that promises far more pixels than
    // it holds.
    for (const QString& file : {u"faux.jpg"_s, u"huge.bmp"_s}) {
        SCOPED_TRACE(file.toStdString());
        choose(file);
        ASSERT_EQ(m_dialogs.calls().size(), 1);
        EXPECT_EQ(m_dialogs.last().icon, TaskDialogIcon::Warning);
        // The warning names the full path of the file that failed.
        EXPECT_TRUE(m_dialogs.last().text.contains(QDir(folder.path()).filePath(file)))
            << m_dialogs.last().text.toStdString();
        m_dialogs.clear();
        EXPECT_EQ(page->imgPreview->pixmap().cacheKey(), preview);
        // Picture() still holds the 120 × 160 portrait chosen before.
        EXPECT_EQ(page->Picture().size(), QSize(120, 160));
        EXPECT_EQ(storedBytes(Alice), before);
    }
    // Saving stores the picture still previewed.
    save();
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    // The portrait chosen before the two failed files is what gets stored.
    EXPECT_TRUE(Near(stored(Alice).pixelColor(100, 100), Green));
}

TEST_P(FrmPhotosTest, APupilDeletedElsewhereIsReportedAndTheStoredPhotoShownAgain)
{
    storePhoto(Alice, Filled(238, 317, Orange));
    openPage();
    showPupil(Alice);
    ASSERT_TRUE(page->Image1->isVisible());
    // The pupil's ETUDES rows are deleted before his ELEVES row, behind the page's back.
    for (const QString& table : {u"ETUDES"_s, u"ELEVES"_s})
        Exec(db(), u"DELETE FROM "_s + table + u" WHERE ELEVE_ID = ?"_s, {int(Alice)});
    choose(u"portrait.bmp"_s);
    save();
    // The save finds no row to update and reports the pupil as deleted instead of adding a row.
    expectMessage(EleveSupprime, TaskDialogIcon::Warning);
    // The row went with its photo: nothing stored, nothing to show.
    EXPECT_TRUE(page->lblAucunePhoto->isVisible());
    // No row was inserted for the pupil.
    EXPECT_EQ(Scalar(db(), u"SELECT COUNT(*) FROM ELEVES WHERE ELEVE_ID = ?"_s, {int(Alice)}).toInt(), 0);
}

TEST_P(FrmPhotosTest, IsTranslatedWhenShownAndReadsNothingBefore)
{
    // Two translations: the caption of the file list's group box and the no-photo label.
    for (const auto& [id, original, traduit] :
        {std::tuple{1, u"Liste des photos"_s, u"Fotos"_s}, std::tuple{2, u"aucune photo"_s, u"kein Foto"_s}})
        Exec(db(), u"INSERT INTO TRADUCTION (TRADUCTION_ID, ORIGINAL, TRADUIT) VALUES (?, ?, ?)"_s,
            {id, original, traduit});
    m_traductions = std::make_unique<TTraductions>(dataModule());
    GlobalParams.Traductions = m_traductions.get();

    page = std::make_unique<TFrmPhotos>();
    // Nothing is read before the page is first shown, not even the drives.
    EXPECT_EQ(page->DriveComboBoxEx1->count(), 0);
    EXPECT_EQ(page->lblAucunePhoto->text(), u"aucune photo"_s);
    page->show();
    // Showing the page fills the drives and applies the translations.
    EXPECT_EQ(page->DriveComboBoxEx1->count(), 1);
    EXPECT_EQ(page->lblAucunePhoto->text(), u"kein Foto"_s);
    // The file list sits in a group box whose title is the translated caption.
    EXPECT_EQ(page->FileListBoxEx1->parentWidget()->property("title").toString(), u"Fotos"_s);
}

ORVO_INSTANTIATE_BACKENDS(FrmPhotosTest);

TEST(FrmPhotosDesign, ItsDesignedCaptionsAreGathered)
{
    QStringList captions;
    // The callable returned by DesignedCaptionsOf fills the list with the captions of the page's
    // design.
    DesignedCaptionsOf<TFrmPhotos>()(captions);
    for (const QString& caption : {u"Liste des dossiers"_s, u"Liste des photos"_s, u"Aperçu de la photo"_s,
             u"aucune photo"_s, u"Nom :"_s, u"Prénom :"_s, u"Classe :"_s})
        EXPECT_TRUE(captions.contains(caption)) << caption.toStdString();
}

TEST(FrmPhotosRibbon, PhotosOfThePupilPageHostsThePhotoPage)
{
    // The ribbon button whose command opens this page.
    const TRibbonCommand* command = FindRibbonCommand(u"AdvGlowButton34"_s);
    ASSERT_NE(command, nullptr);
    // The caption is held as UTF-16 text.
    EXPECT_EQ(QString::fromUtf16(command->caption), u"Photos"_s);
    EXPECT_EQ(command->open, &OpenRibbonPage<TFrmPhotos>);
    // After opening, the command sends WM_ORVO_ELEVE_CHANGED, so the page fills for the current
    // pupil at once.
    EXPECT_EQ(command->then, WM_ORVO_ELEVE_CHANGED);
}

}  // namespace

}  // namespace FrmPhotosTestFile
