// The translation page: the captions gathered from the registered windows,
// the table listed, translations typed after Edit and stored by Save.
#include "settings/FrmTraduction.h"
#include "ScriptedDialogs.h"
#include "SettingsRibbonFixture.h"
#include "core/Exceptions.h"
#include "core/GlobalParams.h"
#include "model/Traductions.h"
#include "settings/FrmClasse2.h"
#include "shell/TranslatableWindows.h"
#include "widgets/CaptionRegistry.h"
#include "widgets/HyperGrid.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlDatabase>

namespace FrmTraductionTestFile {

using namespace Qt::StringLiterals;
using SchoolFixture::Exec;
using SchoolFixture::Scalar;

namespace {

// GatherCaptions reads only the windows the page translates, so the callback for TFrmAutre never
// runs. Texts that differ only by letter case count once: "Nom" and "NOM" give the single entry
// "Nom". A trailing space does make a text distinct, so "Code" and "Code " both stay. The result
// sorts as French text, case aside, with "Élève" placed among the E words between "Code " and
// "Nom".
TEST(GatherCaptionsTest, TheWindowsOfTheTableInFrenchOrderEachTextOnceWhateverItsCase)
{
    // A local registry, separate from the shared CaptionRegistry() that the page uses in the
    // fixture tests below.
    TCaptionRegistry registry;
    registry.Register(u"TFrmMain"_s, [](QStringList& captions) {
        captions << u"Nom"_s << u"classe"_s << u"Code "_s << u"Élève"_s << u"Nom"_s;
    });
    registry.Register(
        u"TFrmLogin"_s, [](QStringList& captions) { captions << u"NOM"_s << u"Code"_s << u"abc"_s; });
    // Not one of the translated windows: never asked.
    registry.Register(u"TFrmAutre"_s, [](QStringList& captions) { captions << u"Autre"_s; });

    EXPECT_EQ(TFrmTraduction::GatherCaptions(registry),
        (QStringList{u"abc"_s, u"classe"_s, u"Code"_s, u"Code "_s, u"Élève"_s, u"Nom"_s}));
}

// Runs the translation page inside the main window of the ribbon fixture, with the translatable
// windows registered on the shared caption registry.
class FrmTraductionTest : public SettingsRibbon::SettingsRibbonTest {
protected:
    void SetUp() override
    {
        // Registration comes before the base SetUp, which builds the main window, so the windows
        // are already registered when the program starts.
        RegisterTranslatableWindows(CaptionRegistry(), dataModule());
        SettingsRibbonTest::SetUp();
    }

    void TearDown() override
    {
        SettingsRibbonTest::TearDown();
        // The shared registry outlives the test, so the windows are taken off again. Without this,
        // the next test's SetUp would register them over the old entries.
        for (const QString& window : TFrmTraduction::TranslatedWindows())
            CaptionRegistry().Unregister(window);
    }

    // A caption stored in other letter case.
    void prepare(QSqlDatabase db) override
    {
        // The row is stored in lower case. The first test checks that the page then does not add
        // "Code Classe:" a second time.
        Exec(db,
            u"INSERT INTO TRADUCTION (TRADUCTION_ID, ORIGINAL, TRADUIT) VALUES (1, 'code classe:', '')"_s);
        // Keeps the keys the page hands out clear of the seeded TRADUCTION_ID 1.
        Exec(db, u"UPDATE COUNTERS SET VALEUR = 10 WHERE TABLE_NAME = 'TRADUCTION'"_s);
    }

    TFrmTraduction* openPage() { return openSettingsPage<TFrmTraduction>(u"AdvGlowButton12"_s); }

    // Counts the stored rows matching the text while ignoring case and the stored side's
    // surrounding blanks. The argument itself is not trimmed, so callers pass trimmed text.
    int stored(const QString& original) const
    {
        return Scalar(m_dataModule->Database(),
            u"SELECT COUNT(*) FROM TRADUCTION WHERE UPPER(TRIM(ORIGINAL)) = UPPER(?)"_s, {original})
            .toInt();
    }

    // Row 0 is the heading, so the search starts at 1. It returns -1 when no row holds the text.
    static int rowOf(const THyperGrid* grid, const QString& original)
    {
        for (int row = 1; row < grid->RowCount(); ++row) {
            if (grid->Cell(0, row) == original)
                return row;
        }
        return -1;
    }

    ScriptedDialogs dialogs;
};

TEST_P(FrmTraductionTest, EachShowingAddsTheCaptionsOfTheRegisteredWindowsOnceWithoutTheirStartUpWork)
{
    // Kept so the check near the end can show by pointer equality that the users list was not
    // rebuilt.
    const TUtilisateurs* users = AllUtilisateurs;
    // The key counters have a connection of their own on PostgreSQL, opened
    // by the first save.
    const auto connections = [] {
        QStringList names = QSqlDatabase::connectionNames();
        names.removeIf([](const QString& name) { return name.endsWith(u"-counters"_s); });
        return names;
    };
    const QStringList before = connections();

    TFrmTraduction* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), u"FrmTraduction"_s);
    EXPECT_EQ(page->windowTitle(), u"Module de Traduction"_s);

    // Every caption of every registered window is in the table.
    int harvestedWindows = 0;
    for (const QString& window : TFrmTraduction::TranslatedWindows()) {
        QStringList captions;
        CaptionRegistry().Collect(window, captions);
        // Counts only the windows that yield at least one caption.
        harvestedWindows += captions.isEmpty() ? 0 : 1;
        for (const QString& caption : captions) {
            // Blank captions are not expected in the table.
            if (!caption.trimmed().isEmpty())
                EXPECT_GE(stored(caption.trimmed()), 1)
                    << window.toStdString() << ": " << caption.toStdString();
        }
    }
    // The thirteen registered but the page itself, which has no caption.
    EXPECT_EQ(harvestedWindows, 12);
    // Captions from different windows, each of which must be stored exactly once.
    for (const QString& known : {u"Paramètres"_s, u"Code Utilisateur:"_s, u"Justificatif:"_s, u"Année:"_s,
             u"Critères d'absences"_s, u"Nom du fichier d'entrée :"_s})
        EXPECT_EQ(stored(known), 1) << known.toStdString();
    // Shared by the classes and the grids, or differing only by case from a
    // stored one: neither is added twice.
    EXPECT_EQ(stored(u"Détails"_s), 1);
    EXPECT_EQ(stored(u"Code Classe:"_s), 1);

    // The table as the collection holds it, each row with its entry.
    const TTraductions& traductions = *GlobalParams.Traductions;
    // One heading row plus one row per entry, in the collection's order.
    ASSERT_EQ(page->HyperGrid1->RowCount(), 1 + traductions.Total());
    EXPECT_EQ(
        Scalar(m_dataModule->Database(), u"SELECT COUNT(*) FROM TRADUCTION"_s).toInt(), traductions.Total());
    for (int i = 0; i < traductions.Total(); ++i) {
        EXPECT_EQ(page->HyperGrid1->Cell(0, 1 + i), traductions.GetItem(i)->ORIGINAL);
        // Each row carries its entry object itself, not a copy of its text.
        EXPECT_EQ(page->HyperGrid1->CellObject(0, 1 + i), traductions.GetItem(i));
    }
    EXPECT_EQ(page->HyperGrid1->Cell(0, 0), u"Libelle"_s);
    EXPECT_EQ(page->HyperGrid1->Cell(1, 0), u"Traduction"_s);

    // No connection, no list read again, no second main window.
    EXPECT_EQ(connections(), before);
    EXPECT_EQ(AllUtilisateurs, users);
    int mainWindows = 0;
    // Showing the page must not build another TFrmMain among the screen forms.
    for (TOrvoForm* form : ScreenForms())
        mainWindows += qobject_cast<TFrmMain*>(form) ? 1 : 0;
    EXPECT_EQ(mainWindows, 1);

    // Shown again: nothing new.
    const int rows = traductions.Total();
    openSettingsPage<TFrmClasse2>(u"AdvGlowButton6"_s);
    page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(GlobalParams.Traductions->Total(), rows);
}

TEST_P(FrmTraductionTest, OnlyTranslationsAreTypedAfterEditAndSaveStoresThemForTheWindowsShownNext)
{
    TFrmTraduction* page = openPage();
    ASSERT_NE(page, nullptr);
    THyperGrid* grid = page->HyperGrid1;
    const int row = rowOf(grid, u"Année:"_s);
    // Row 1 is not accepted here, so the translation typed below lands on a row other than the
    // first.
    ASSERT_GT(row, 1);
    const QColor grey(249, 249, 249);
    // The translation column is grey while the page is read-only.
    EXPECT_EQ(grid->CellAttributes(1, row).Background, grey);
    EXPECT_TRUE(page->IsReadOnly());

    // Typing while browsing changes nothing.
    grid->setFocus();
    // In browse mode, focusing the cell and typing opens no editor and leaves the cell empty.
    grid->FocusCell(1, row);
    QTest::keyClicks(grid, u"Jahr"_s);
    EXPECT_EQ(grid->Editor(), nullptr);
    EXPECT_EQ(grid->Cell(1, row), QString());

    click(u"btnEdit"_s);
    EXPECT_FALSE(page->IsReadOnly());
    // After Edit the grey shading is gone; the next row's first cell is checked for white.
    EXPECT_EQ(grid->CellAttributes(0, row + 1).Background, QColor(Qt::white));
    EXPECT_FALSE(grid->IsCellEditable(0, row));
    EXPECT_TRUE(grid->IsCellEditable(1, row));
    // The translation of the current row is open for typing.
    EXPECT_EQ(grid->Col(), 1);
    auto* editor = qobject_cast<QLineEdit*>(grid->Editor());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, u"Jahr:"_s);

    click(u"btnSave"_s);
    EXPECT_TRUE(page->IsReadOnly());
    // Save returns the page to read-only, and the grey shading comes back.
    EXPECT_EQ(grid->CellAttributes(1, row + 1).Background, grey);
    EXPECT_EQ(Scalar(m_dataModule->Database(), u"SELECT TRADUIT FROM TRADUCTION WHERE ORIGINAL = 'Année:'"_s)
                  .toString(),
        u"Jahr:"_s);

    // The classes page shows the translation.
    auto* classes = openSettingsPage<TFrmClasse2>(u"AdvGlowButton6"_s);
    ASSERT_NE(classes, nullptr);
    // The label of the year field on the classes page now shows the stored translation instead of
    // "Année:".
    auto* label = qobject_cast<QLabel*>(
        classes->findChild<QFormLayout*>()->labelForField(classes->findChild<QWidget*>(u"cmbAnnee"_s)));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), u"Jahr:"_s);
}

TEST_P(FrmTraductionTest, ATranslationChangedElsewhereBeforeSaveIsSaidAndTheStoredOneShown)
{
    TFrmTraduction* page = openPage();
    ASSERT_NE(page, nullptr);
    THyperGrid* grid = page->HyperGrid1;
    const int row = rowOf(grid, u"Année:"_s);
    ASSERT_GT(row, 0);

    click(u"btnEdit"_s);
    // The cell is selected by code, then pending events are processed so that the editor exists
    // before typing.
    ASSERT_TRUE(grid->SelectCell(1, row));
    QTest::qWait(0);
    auto* editor = qobject_cast<QLineEdit*>(grid->Editor());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, u"Jahr:"_s);
    // Another writer changes the same row after the typing and before the save.
    Exec(m_dataModule->Database(),
        u"UPDATE TRADUCTION SET TRADUIT = 'Schuljahr:' WHERE ORIGINAL = 'Année:'"_s);
    click(u"btnSave"_s);

    // Exactly one message is shown, the one for a concurrent change.
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.last().text, EConcurrentChange::Message());
    // The row is looked up again because the grid may have been refilled. It shows the other
    // writer's value, and the typed "Jahr:" is not stored.
    EXPECT_EQ(grid->Cell(1, rowOf(grid, u"Année:"_s)), u"Schuljahr:"_s);
    EXPECT_EQ(Scalar(m_dataModule->Database(), u"SELECT TRADUIT FROM TRADUCTION WHERE ORIGINAL = 'Année:'"_s)
                  .toString(),
        u"Schuljahr:"_s);
}

// Instantiates this fixture's TEST_P cases over the database backends.
ORVO_INSTANTIATE_BACKENDS(FrmTraductionTest);

}  // namespace

}  // namespace FrmTraductionTestFile
