// The settings pages of classes, grids, users, the school's identity and the
// display as the administrator meets them: hosted by their ribbon buttons,
// driven by the quick-access bar.
#include "SettingsRibbonFixture.h"
#include "core/GlobalParams.h"
#include "model/Globals.h"
#include "model/Utilisateurs.h"
#include "settings/FrmAffichage.h"
#include "settings/FrmClasse2.h"
#include "settings/FrmEcole.h"
#include "settings/FrmGrille2.h"
#include "settings/FrmUtilisateur.h"
#include "shell/FrmMain.h"
#include "widgets/FormHosting.h"
#include "widgets/HyperGrid.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace SettingsRibbonTestFile {

using namespace Qt::StringLiterals;
using SchoolFixture::Exec;
using SchoolFixture::Scalar;

namespace {

using SettingsRibbon::Admin;
using SettingsRibbon::SettingsRibbonTest;

// A picture as a file's bytes.
QByteArray Encoded(const QColor& colour, const char* format)
{
    // Paints an 8 by 6 picture in one colour and saves it through a QBuffer into the returned
    // bytes, in the given format. The tests compare stored logos with these bytes byte for byte,
    // and 8 by 6 is the size checked once a chosen file has been stored.
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

// The identity page, its logo stored as a BMP (the page writes PNG: a
// rewrite would show), and a workstation's files to choose from.
class FrmEcoleTest : public SettingsRibbonTest {
protected:
    // When the base SetUp skips or fails fatally there is no usable window, so no page is opened.
    // Otherwise ribbon button AdvGlowButton16 must host a TFrmEcole; a null result means it hosted
    // another page or none.
    void SetUp() override
    {
        SettingsRibbonTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        page = openSettingsPage<TFrmEcole>(u"AdvGlowButton16"_s);
        ASSERT_NE(page, nullptr);
    }

    // Setting 12 has no row: the page does not create it.
    void prepare(QSqlDatabase db) override
    {
        // Runs against the fresh database. Image 1 gets the red BMP, and settings 1 to 11 each get
        // a distinct value, e.g. 10 becomes "valeur 10", so each field can be traced back to the
        // setting it was read from.
        Exec(db, u"UPDATE IMAGES SET IMAGE_PHOTO = ? WHERE IMAGE_ID = 1"_s, {storedLogo});
        for (int id = 1; id <= 11; ++id)
            Exec(db, u"UPDATE PARAMETRE SET VALEUR = ? WHERE PARAMETRE_ID = ?"_s,
                {u"valeur %1"_s.arg(id), id});
        // parametres() reads up to setting 12. A "12=" entry after a save would show that the page
        // inserted the row.
        Exec(db, u"DELETE FROM PARAMETRE WHERE PARAMETRE_ID = 12"_s);
    }

    // Writes the bytes into the temporary folder and returns the full path for the scripted file
    // dialog. A failed open is only an expectation failure, so the path is still returned.
    QString file(const QString& name, const QByteArray& bytes) const
    {
        QFile out(files.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return out.fileName();
    }

    // The raw blob, so that a logo rewritten in another format counts as changed even when it
    // shows the same picture.
    QByteArray logoBytes() const
    {
        return Scalar(m_dataModule->Database(), u"SELECT IMAGE_PHOTO FROM IMAGES WHERE IMAGE_ID = 1"_s)
            .toByteArray();
    }

    // One "id=value" entry per row, joined by commas through table(), e.g. "1=valeur 1,2=valeur
    // 2,…".
    QString parametres() const
    {
        return table(u"SELECT PARAMETRE_ID || '=' || VALEUR FROM PARAMETRE WHERE PARAMETRE_ID <= 12 "
                     "ORDER BY PARAMETRE_ID"_s);
    }

    // Initialised when the fixture is constructed, so it already holds the BMP bytes whenever
    // prepare() runs.
    const QByteArray storedLogo = Encoded(Qt::red, "BMP");
    QTemporaryDir files;
    TFrmEcole* page = nullptr;
};

TEST_P(FrmEcoleTest, EditAndSaveStoreTheTrimmedIdentityAndLeaveTheLogoWithoutANewChoice)
{
    EXPECT_EQ(page->objectName(), u"FrmEcole"_s);
    EXPECT_EQ(page->edNomEcoleOfficiel->text(), u"valeur 1"_s);
    EXPECT_EQ(page->edTitreDir->currentText(), u"valeur 10"_s);
    // Every one of settings 1 to 11 is filled, yet this field starts empty. The "Anne" typed later
    // also appears in none of them, as the expected list shows.
    EXPECT_EQ(page->edPrenomDir->text(), QString());
    QStringList civilites;
    for (int i = 0; i < page->edTitreDir->count(); ++i)
        civilites.append(page->edTitreDir->itemText(i));
    EXPECT_EQ(civilites.join(u','),
        table(u"SELECT LIBELLE FROM TYPE_LIBRAIRIE WHERE FAMILLE = 6 ORDER BY TYPE_LIBRAIRIE_ID"_s));
    // Without this check, the join comparison above would also pass when both the combo and the
    // query are empty.
    EXPECT_FALSE(civilites.isEmpty());
    EXPECT_FALSE(page->grpDetail->isEnabled());
    EXPECT_FALSE(page->grpLogo->isEnabled());
    // The stored BMP is decoded and shown while the page is still read-only.
    EXPECT_FALSE(page->Image1->pixmap().isNull());

    click(u"btnEdit"_s);
    ASSERT_TRUE(page->grpDetail->isEnabled());
    EXPECT_TRUE(page->grpLogo->isEnabled());
    page->edNomEcoleOfficiel->clear();
    // keyClicks appends to the field, hence the clear before it. The stored value "Athenee Royal"
    // shows that the page trims the two spaces on each side.
    QTest::keyClicks(page->edNomEcoleOfficiel, u"  Athenee Royal  "_s);
    page->edTitreDir->clearEditText();
    QTest::keyClicks(page->edTitreDir, u"Docteur"_s);
    QTest::keyClicks(page->edPrenomDir, u"Anne"_s);
    click(u"btnSave"_s);

    // Builds the expected list, e.g. id 1 gives "1=Athenee Royal", id 10 "10=Docteur" and id 5
    // "5=valeur 5". There is no entry for 12, so saving must not create that setting.
    QStringList expected;
    for (int id = 1; id <= 11; ++id)
        expected.append(u"%1=%2"_s.arg(id).arg(id == 1 ? u"Athenee Royal"_s
                : id == 10                             ? u"Docteur"_s
                                                       : u"valeur %1"_s.arg(id)));
    EXPECT_EQ(parametres(), expected.join(u','));
    // No file was chosen, so the BMP must survive byte for byte. A save that re-encoded the shown
    // picture would change these bytes.
    EXPECT_EQ(logoBytes(), storedLogo);
    EXPECT_FALSE(page->grpDetail->isEnabled());
    EXPECT_FALSE(page->grpLogo->isEnabled());
    // The documents keep the identity read at the start.
    EXPECT_EQ(GlobalParams.NomEcole, u"valeur 1"_s);
    // No dialog of any kind was raised: neither a file dialog nor an error message.
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

TEST_P(FrmEcoleTest, AChosenPictureBecomesTheLogoWithTheIdentity)
{
    // Queues the path that the next file dialog will return. btnEtape1 opens that dialog, which is
    // why it is clicked only after Edit has enabled the logo group.
    m_dialogs.chooseNextFile(file(u"logo.bmp"_s, Encoded(Qt::blue, "BMP")));
    click(u"btnEdit"_s);
    QTest::mouseClick(page->btnEtape1, Qt::LeftButton);
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().kind, ScriptedDialogs::Kind::OpenFile);
    // The recorded text is the dialog's filter, limiting the choice to BMP files.
    EXPECT_EQ(m_dialogs.last().text, u"*.bmp (*.bmp)"_s);
    // Appends to the stored name, so the field reads "valeur 1 bis".
    QTest::keyClicks(page->edNomEcoleOfficiel, u" bis"_s);
    click(u"btnSave"_s);

    QImage stored;
    ASSERT_TRUE(stored.loadFromData(logoBytes()));
    EXPECT_EQ(stored.size(), QSize(8, 6));
    EXPECT_EQ(stored.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(table(u"SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = 1"_s), u"valeur 1 bis"_s);
    // Saving changes the database only. The logo read into GlobalParams at start is still the red
    // one.
    EXPECT_EQ(GlobalParams.Logo.pixelColor(0, 0), QColor(Qt::red));

    // A second save without a new choice leaves the picture as stored.
    const QByteArray saved = logoBytes();
    click(u"btnEdit"_s);
    click(u"btnSave"_s);
    EXPECT_EQ(logoBytes(), saved);
}

TEST_P(FrmEcoleTest, AFileThatIsNoPictureIsRefusedBeforeAnythingIsWritten)
{
    // Snapshot of settings 1 to 12, compared after the refused file.
    const QString before = parametres();
    m_dialogs.chooseNextFile(file(u"logo.bmp"_s, "ceci n'est pas une image"));
    click(u"btnEdit"_s);
    page->edNomEcoleOfficiel->clear();
    QTest::keyClicks(page->edNomEcoleOfficiel, u"Lycee"_s);
    QTest::mouseClick(page->btnEtape1, Qt::LeftButton);

    // Two dialogs: the file dialog, then the message that rejects the file's content.
    ASSERT_EQ(m_dialogs.calls().size(), 2);
    EXPECT_EQ(m_dialogs.last().text, TFrmEcole::NotAPicture(files.filePath(u"logo.bmp"_s)));
    EXPECT_EQ(parametres(), before);
    EXPECT_EQ(logoBytes(), storedLogo);
    EXPECT_EQ(page->edNomEcoleOfficiel->text(), u"Lycee"_s);
    // The page stays in edit mode, with the text typed before the choice still there.
    EXPECT_TRUE(page->grpDetail->isEnabled());

    // The identity is still saved; the logo stays as it was.
    click(u"btnSave"_s);
    // The refusal did not cancel the edit: the identity saves alone, and the logo keeps the BMP
    // bytes.
    EXPECT_EQ(table(u"SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = 1"_s), u"Lycee"_s);
    EXPECT_EQ(logoBytes(), storedLogo);
}

TEST_P(FrmEcoleTest, TheIdentityIsStoredWithTheLogoOrNotAtAll)
{
    // Taken before any edit, so that a half-written save would show as a difference.
    const QString before = parametres();
    m_dialogs.chooseNextFile(file(u"logo.bmp"_s, Encoded(Qt::blue, "BMP")));
    click(u"btnEdit"_s);
    QTest::mouseClick(page->btnEtape1, Qt::LeftButton);
    QTest::keyClicks(page->edNomEcoleOfficiel, u" bis"_s);
    // The logo's table cannot be written.
    QSqlQuery rename(dataModule().Database());
    // The table is renamed after the picture was chosen, so only the save's write of the logo
    // fails.
    ASSERT_TRUE(rename.exec(u"ALTER TABLE IMAGES RENAME TO IMAGES_AILLEURS"_s));
    click(u"btnSave"_s);

    EXPECT_EQ(m_dialogs.last().kind, ScriptedDialogs::Kind::Message);
    // Settings equal the snapshot: the failed logo write leaves none of the identity stored.
    EXPECT_EQ(parametres(), before);
    // The page stays in edit mode with the typed text, so the user can try again.
    EXPECT_TRUE(page->grpDetail->isEnabled());
    EXPECT_EQ(page->edNomEcoleOfficiel->text(), u"valeur 1 bis"_s);
}

TEST_P(SettingsRibbonTest, TheDisplayPageStoresWhetherTeachersSeeTheAbsences)
{
    // Setting 18 holds "1" when teachers see the absences; any other value reads as unchecked
    // here.
    const QString stored = u"SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = 18"_s;
    const bool shown = table(stored) == u"1"_s;
    // Two passes, first to the opposite of the stored value and then back. For example, if "1" is
    // stored, the first pass opens checked, clicks and saves "0"; the second pass opens unchecked
    // and saves "1".
    for (const bool checked : {!shown, shown}) {
        SCOPED_TRACE(checked);
        auto* page = openSettingsPage<TFrmAffichage>(u"AdvGlowButton38"_s);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->objectName(), u"FrmAffichage"_s);
        EXPECT_EQ(page->cbConsultationAbsence->isChecked(), !checked);
        EXPECT_FALSE(page->cbConsultationAbsence->isEnabled());
        click(u"btnEdit"_s);
        ASSERT_TRUE(page->cbConsultationAbsence->isEnabled());
        QTest::mouseClick(page->cbConsultationAbsence, Qt::LeftButton, {},
            page->cbConsultationAbsence->rect().topLeft() + QPoint(6, 6));
        click(u"btnSave"_s);
        EXPECT_EQ(table(stored), checked ? u"1"_s : u"0"_s);
        EXPECT_FALSE(page->cbConsultationAbsence->isEnabled());
        // Another page in between, so that the next showing reads anew.
        openSettingsPage<TFrmClasse2>(u"AdvGlowButton6"_s);
    }
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

TEST_P(SettingsRibbonTest, EachPageIsHostedByItsButtonAndKeepsItsRecordsThroughTheQuickAccessBar)
{
    // before and saved hold the table() result of codes before the new record and after its save.
    // The grid table starts empty, so its before is an empty string.
    struct PageCase {
        const char* button;
        const char* page;
        std::function<void(TSettingsGridPage&)> type;  // the details of a new record
        QString codes;                                 // SQL: the codes in key order
        QString before;
        QString saved;
    };
    const PageCase cases[] = {
        {"AdvGlowButton6", "FrmClasse2",
            [](TSettingsGridPage& page) {
                auto& classes = static_cast<TFrmClasse2&>(page);
                QTest::keyClicks(classes.edCodeClasse, u"2B"_s);
                // Typed into the year combo. The saved "2B/2" shows the level it stores.
                QTest::keyClicks(classes.cmbAnnee, u"2"_s);
            },
            u"SELECT CLASSE_CODE || '/' || NIVEAU FROM METACLASSE ORDER BY METACLASSE_ID"_s, u"1A/1"_s,
            u"1A/1,2B/2"_s},
        {"btnGrille", "FrmGrille2",
            [](TSettingsGridPage& page) {
                auto& grilles = static_cast<TFrmGrille2&>(page);
                // A grid needs a class. The first case has deleted 2B again by now, and the
                // expected "1A/GEN" shows that one Down press selects 1A.
                QTest::keyClick(grilles.cmbClasse, Qt::Key_Down);
                QTest::keyClicks(grilles.edCodeGrille, u"GEN"_s);
            },
            u"SELECT CLASSE_CODE || '/' || GRILLE_CODE FROM GRILLE ORDER BY GRILLE_ID"_s, QString(),
            u"1A/GEN"_s},
        {"AdvGlowButton9", "FrmUtilisateur",
            [](TSettingsGridPage& page) {
                auto& users = static_cast<TFrmUtilisateur&>(page);
                QTest::keyClicks(users.edCodeUtilisateur, u"SECRETARIAT"_s);
                QTest::keyClicks(users.edMotdePasse, u"secret"_s);
            },
            u"SELECT CODE_UTILISATEUR FROM UTILISATEUR ORDER BY UTILISATEUR_ID"_s, Admin,
            Admin + u",SECRETARIAT"_s},
    };
    // The settings buttons lie on the PgParametre tab. It is made current so that they are shown
    // before they are clicked.
    child<QTabWidget>(u"AdvToolBar"_s)->setCurrentWidget(child<QWidget>(u"PgParametre"_s));
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.button);
        click(QLatin1String(c.button));
        // The form hosted in the main window's panel. qobject_cast yields null if the button
        // hosted a page that is not a grid page.
        auto* page = qobject_cast<TSettingsGridPage*>(HostedForm(window->HostPanel()));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->objectName(), QLatin1String(c.page));
        // The tree panel is hidden while a settings page is hosted.
        EXPECT_FALSE(child<QWidget>(u"PanTree"_s)->isVisible());
        EXPECT_EQ(table(c.codes), c.before);

        click(u"btnNew"_s);
        ASSERT_TRUE(page->grpDetail->isEnabled());
        c.type(*page);
        click(u"btnSave"_s);
        EXPECT_EQ(table(c.codes), c.saved);
        EXPECT_FALSE(page->grpDetail->isEnabled());
        // The new record is expected on the grid's last row, read right after the save.
        const int row = page->HyperGrid1->RowCount() - 1;

        // The new row, selected with the mouse: Edit, then Delete.
        THyperGrid* grid = page->HyperGrid1;
        // The cell's centre is taken in grid coordinates and mapped into the viewport, which
        // receives the mouse event.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
            grid->viewport()->mapFrom(grid, grid->CellRect(0, row).center()));
        ASSERT_EQ(page->HyperGrid1->Row(), row);
        click(u"btnEdit"_s);
        EXPECT_TRUE(page->grpDetail->isEnabled());
        // Edit and save without changes must keep the record as it was.
        click(u"btnSave"_s);
        EXPECT_EQ(table(c.codes), c.saved);
        click(u"btnDelete"_s);
        // Delete brings the table back to before. Each case therefore leaves the data as it found
        // it, which the next case relies on.
        EXPECT_EQ(table(c.codes), c.before);
    }
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

// The TEST_P tests of both fixtures run only through these instantiations.
ORVO_INSTANTIATE_BACKENDS(SettingsRibbonTest);
ORVO_INSTANTIATE_BACKENDS(FrmEcoleTest);

}  // namespace

}  // namespace SettingsRibbonTestFile
