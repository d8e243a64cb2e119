// Typing into the report-card page: what is stored, what is refused and
// with which message, the Delete key and the educators' row.
#include "ReportCardPageDriver.h"
#include "model/BulletinEleve.h"
#include "shell/MainInput.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace ReportCardEditTestFile {

namespace {

using namespace ReportCardSchool;

// Alice's card on the default periods, today in the first one: Math graded
// 12 with behaviour 8 and a remark in the first period, 30 in the second.
class ReportCardEditTest : public ReportCardPageTest {
protected:
    // Returns before building when the base set-up skipped the test or failed fatally, so prepare
    // never runs on a fixture that is not ready.
    void SetUp() override
    {
        ReportCardPageTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        prepare(1);
    }

    // Builds the school with the given total model, makes Alice's card and stores her Math cells;
    // a test that needs another model resets the fixture and calls this itself, as the refusal
    // test does for each case.
    void prepare(int typeTotal)
    {
        build(typeTotal);
        makeCard(Alice);
        // The first three rows belong to period 1 and the last to period 2, so period 2's grade is
        // what the annual totals add to the 12.
        SetStoredRow(db(), Alice, 1, Math, "COTE", QStringLiteral("12"));
        SetStoredRow(db(), Alice, 1, Math, "COTE_COMPORTEMENT", QStringLiteral("8"));
        SetStoredRow(db(), Alice, 1, Math, "REMARQUES", QStringLiteral("Assidu"));
        SetStoredRow(db(), Alice, 2, Math, "COTE", QStringLiteral("30"));
    }

    // Reads Alice's stored value as text; a NULL reads as an empty QString, which the Delete-key
    // test compares with QString().
    QString stored(int periode, int matiere, const char* column)
    {
        return StoredRow(db(), Alice, periode, matiere, column).toString();
    }
};

// The bare message is the whole text for a refused value that has no stated bounds; the two below
// are prefixes that the cases complete with the maximum or with the behaviour hint.
const QString Incorrecte = QStringLiteral("La cote introduite est incorrecte.");
const QString Entre
    = QStringLiteral("La cote introduite est incorrecte.\r\nLa cote doit être comprise entre 0 et ");
const QString Valeurs
    = QStringLiteral("La cote introduite est incorrecte. Les valeurs possibles sont : \r\n\r\n");

TEST_P(ReportCardEditTest, ARefusedValueShowsItsMessageAndTheStoredValueAndWritesNothing)
{
    // prefix names the grid column that is typed into and column the stored column that must stay
    // unchanged; with hint set, the first period's ComportementHint is appended to message before
    // the comparison.
    struct Case {
        const char* name;
        int typeTotal;
        const char* prefix;
        int matiere;
        const char* typed;
        const char* column;  // stored
        QString message;     // the behaviour hint is appended below
        bool hint;
    };
    // Every refused Math grade, whether a point, a sign, an exponent or a code, gets the bounded
    // message with 20 as its maximum under both models used; Français at 70 gets only the bare
    // message.
    const Case cases[] = {
        {"above the maximum", 1, "COTATION_MATIERE", Math, "25", "COTE", Entre + QStringLiteral("20"), false},
        {"negative", 1, "COTATION_MATIERE", Math, "-3", "COTE", Entre + QStringLiteral("20"), false},
        {"a point", 1, "COTATION_MATIERE", Math, "12.5", "COTE", Entre + QStringLiteral("20"), false},
        {"letters", 1, "COTATION_MATIERE", Math, "abc", "COTE", Entre + QStringLiteral("20"), false},
        {"the German code", 1, "COTATION_MATIERE", Math, "NB", "COTE", Entre + QStringLiteral("20"), false},
        {"an exponent", 1, "COTATION_MATIERE", Math, "1E1", "COTE", Entre + QStringLiteral("20"), false},
        {"a sign", 1, "COTATION_MATIERE", Math, "-0", "COTE", Entre + QStringLiteral("20"), false},
        {"a trailing comma", 1, "COTATION_MATIERE", Math, "12,", "COTE", Entre + QStringLiteral("20"), false},
        {"above the annual threshold", 1, "COTATION_MATIERE", Francais, "70", "COTE", Incorrecte, false},
        {"model 5: above the subject's maximum", 5, "COTATION_MATIERE", Math, "21", "COTE",
            Entre + QStringLiteral("20"), false},
        {"behaviour above its maximum", 1, "COTATION_COMPORTEMENT", Math, "11", "COTE_COMPORTEMENT", Valeurs,
            true},
        {"behaviour letters", 1, "COTATION_COMPORTEMENT", Math, "x", "COTE_COMPORTEMENT", Valeurs, true},
        {"attitude outside the scale", 3, "ATTITUDE_TRAVAIL", Math, "ZZ", "COTE_AT", Valeurs, true},
    };
    // Each case tears down and runs only the base SetUp, not the fixture's, so prepare runs once
    // with the case's model instead of on top of prepare(1).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        ReportCardPageTest::SetUp();
        prepare(c.typeTotal);
        // The attitude column is given a stored value, so its case checks that "TB" survives the
        // refused "ZZ".
        SetStoredRow(db(), Alice, 1, Math, "COTE_AT", QStringLiteral("TB"));
        open(Alice);
        const int col = column(QString::fromLatin1(c.prefix));
        const int row = rowOf(c.matiere == Math ? QStringLiteral("Math") : QStringLiteral("Français"));
        ASSERT_GE(col, 0);
        ASSERT_GE(row, 0);
        // The cell text and the stored value are taken before typing, so the checks below prove
        // that neither the grid nor the database moved.
        const QString before = grid().Cell(col, row);
        const QString storedBefore = stored(1, c.matiere, c.column);
        // Cleared here so that only the dialog raised by the refusal is counted.
        m_dialogs.clear();
        type(col, row, QString::fromLatin1(c.typed));

        // ASSERT rather than EXPECT, because last() below needs one call to exist.
        ASSERT_EQ(m_dialogs.calls().size(), 1);
        const ScriptedDialogs::Call& call = m_dialogs.last();
        QString expected = c.message;
        if (c.hint)
            expected += page().Bulletin()->Periodes->GetItem(0)->ComportementHint();
        EXPECT_EQ(call.text, expected);
        EXPECT_EQ(call.icon, TaskDialogIcon::Information);
        // The refusal is a notice: the dialog offers at most one button.
        EXPECT_LE(call.buttons.size(), 1);
        EXPECT_EQ(grid().Cell(col, row), before);
        EXPECT_EQ(stored(1, c.matiere, c.column), storedBefore);
        // A refused value never refreshes the banner.
        EXPECT_EQ(m_spy->refreshes, 0);
    }
}

TEST_P(ReportCardEditTest, AnAcceptedGradeIsStoredShownAsCountedAndRefreshesTheBanner)
{
    // shown and stored differ when the counted value is rounded: "12,35" is kept as typed but
    // shown as 12,4.
    struct Case {
        const char* typed;
        QString shown;
        QVariant stored;  // null: nothing stored
    };
    // A null QVariant of QString type marks the empty-input case; isNull is true on it, unlike on
    // the other cases' texts.
    const QVariant nullText(QMetaType::fromType<QString>());
    // A leading blank and leading or trailing zeros are dropped from both the cell and the store
    // ("012,50" becomes 12,5), and "-" and "n.c." both become the code NC.
    const Case cases[] = {
        {"15", QStringLiteral("15"), QStringLiteral("15")},
        {"12,5", QStringLiteral("12,5"), QStringLiteral("12,5")},
        {"12,35", QStringLiteral("12,4"), QStringLiteral("12,35")},
        {" 15", QStringLiteral("15"), QStringLiteral("15")},
        {"012,50", QStringLiteral("12,5"), QStringLiteral("12,5")},
        {"-", QStringLiteral("NC"), QStringLiteral("NC")},
        {"n.c.", QStringLiteral("NC"), QStringLiteral("NC")},
        {"20", QStringLiteral("20"), QStringLiteral("20")},
        {"", QString(), nullText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TearDown();
        // The fixture's own SetUp, so every case starts again from Math graded 12 with no refresh
        // counted.
        SetUp();
        open(Alice);
        const int col = column(QStringLiteral("COTATION_MATIERE"));
        const int row = rowOf(QStringLiteral("Math"));
        // Banner text before the edit, compared below with the text after it.
        const QString before = child<QLabel>("lblPourcentage")->text();
        m_dialogs.clear();
        type(col, row, QString::fromLatin1(c.typed));
        EXPECT_TRUE(m_dialogs.calls().isEmpty());
        EXPECT_EQ(grid().Cell(col, row), c.shown);
        const QVariant value = StoredRow(db(), Alice, 1, Math, "COTE");
        // For the empty input, either a NULL or an empty text passes.
        if (c.stored.isNull()) {
            EXPECT_TRUE(value.isNull() || value.toString().isEmpty()) << value.toString().toStdString();
        } else {
            EXPECT_EQ(value.toString(), c.stored.toString());
        }
        // Each accepted value refreshes the banner exactly once, and the label then shows the
        // card's own PourcentageText.
        EXPECT_EQ(m_spy->refreshes, 1);
        EXPECT_EQ(child<QLabel>("lblPourcentage")->text(), page().Bulletin()->PourcentageText());
        // The banner must change only when the shown grade differs from the 12 already stored; no
        // case here shows 12, so the check runs for every case.
        if (c.shown != QLatin1String("12")) {
            EXPECT_NE(child<QLabel>("lblPourcentage")->text(), before);
        }
        // The other columns of the row are left as they were.
        EXPECT_EQ(stored(1, Math, "COTE_COMPORTEMENT"), QStringLiteral("8"));
        EXPECT_EQ(stored(1, Math, "REMARQUES"), QStringLiteral("Assidu"));
    }
}

TEST_P(ReportCardEditTest, TheRowsTotalsFollowAnAcceptedGradeOnTheAnnualTab)
{
    open(Alice, TFrmBulletinEleve::TabAnnuel);
    const int row = rowOf(QStringLiteral("Math"));
    const int total = column(QStringLiteral("TOTAL_AN"));
    const int maxCol = column(QStringLiteral("TOTAL_MAX"));
    const int pourcent = column(QStringLiteral("POURCENT"));
    // Greater than 0 because column 0 holds the subject's name, as the Delete-key test shows.
    ASSERT_TRUE(total > 0 && maxCol > 0 && pourcent > 0);
    EXPECT_EQ(grid().Cell(total, row), QStringLiteral("42"));  // 12 + 30
    EXPECT_EQ(grid().Cell(maxCol, row), QStringLiteral("60"));
    // 42 on 60 gives 70 %.
    EXPECT_EQ(grid().Cell(pourcent, row), QStringLiteral("70"));
    // Typed into the first COTATION_MATIERE column, which is period 1's, since column() is given
    // no index.
    type(column(QStringLiteral("COTATION_MATIERE")), row, QStringLiteral("15,25"));
    EXPECT_EQ(StoredRow(db(), Alice, 1, Math, "COTE").toString(), QStringLiteral("15,25"));
    // 15,3 counts: 45,3 on 60.
    EXPECT_EQ(grid().Cell(total, row), QStringLiteral("45,3"));
    EXPECT_EQ(grid().Cell(maxCol, row), QStringLiteral("60"));
    // 45,3 on 60 gives 75,5 %, so the percentage follows the rounded 15,3 and not the stored
    // 15,25.
    EXPECT_EQ(grid().Cell(pourcent, row), QStringLiteral("75,5"));
}

TEST_P(ReportCardEditTest, BehaviourRemarksAndTheEducatorsRowAreStoredWhereTheyBelong)
{
    // table "row" reads Math's subject row and "periode" reads the period row; clearedColumn names
    // the other educators' column, which must be empty afterwards.
    struct Case {
        const char* name;
        const char* prefix;
        bool educators;  // the last row, else Math's
        const char* typed;
        const char* table;  // "row" or "periode"
        const char* column;
        QString stored;
        // Defaults to nullptr, so the cases given without it check no cleared column.
        const char* clearedColumn = nullptr;  // stored empty
    };
    // The educators' number and letter exclude each other: storing one empties the other, and both
    // start filled by the UPDATE below.
    const Case cases[] = {
        {"behaviour", "COTATION_COMPORTEMENT", false, "9,5", "row", "COTE_COMPORTEMENT",
            QStringLiteral("9,5")},
        {"behaviour code", "COTATION_COMPORTEMENT", false, "nc", "row", "COTE_COMPORTEMENT",
            QStringLiteral("NC")},
        {"remarks", "REMARQUES", false, "Très bien", "row", "REMARQUES", QStringLiteral("Très bien")},
        {"educators' number", "COTATION_MATIERE", true, "7", "periode", "COTE_EDUCATEUR", QStringLiteral("7"),
            "COTE_EDUCATEUR2"},
        {"educators' letter", "COTATION_COMPORTEMENT", true, "B", "periode", "COTE_EDUCATEUR2",
            QStringLiteral("B"), "COTE_EDUCATEUR"},
        {"educators' remarks", "REMARQUES", true, "Calme", "periode", "REMARQUES_EDUCATEUR",
            QStringLiteral("Calme")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Fills both educators' columns on every period-1 row, so the clearing of the other column
        // can be seen.
        Exec(db(),
            QStringLiteral(
                "UPDATE BULLETIN_ELEVE_PERIODE SET COTE_EDUCATEUR = '5', COTE_EDUCATEUR2 = 'A' WHERE "
                "PERIODE_NUM = 1"));
        open(Alice);
        const int col = column(QString::fromLatin1(c.prefix));
        // The educators' row is the grid's last row, below the subjects.
        const int row = c.educators ? lastRow() : rowOf(QStringLiteral("Math"));
        ASSERT_GE(col, 0);
        type(col, row, QString::fromUtf8(c.typed));
        EXPECT_TRUE(m_dialogs.calls().isEmpty());
        const QVariant value = QLatin1String(c.table) == QLatin1String("row")
            ? StoredRow(db(), Alice, 1, Math, c.column)
            : StoredPeriode(db(), Alice, 1, c.column);
        EXPECT_EQ(value.toString(), c.stored);
        if (c.clearedColumn) {
            EXPECT_TRUE(StoredPeriode(db(), Alice, 1, c.clearedColumn).toString().isEmpty());
        }
        // Each case, period row or subject row, refreshes the banner once.
        EXPECT_EQ(m_spy->refreshes, 1);
        // The grade of the row stays.
        EXPECT_EQ(stored(1, Math, "COTE"), QStringLiteral("12"));
    }
}

TEST_P(ReportCardEditTest, TheDeleteKeyClearsOnlyEditableCellsOfASubject)
{
    // nth picks among the columns sharing a prefix; on the annual tab the second COTATION_MATIERE
    // column is period 2's, locked here, and periode says which stored row to check.
    struct Case {
        const char* name;
        const char* prefix;
        int nth;
        int periode;
        const char* column;  // of Math's row
        QString storedBefore;
        bool cleared;
    };
    const Case cases[] = {
        {"grade", "COTATION_MATIERE", 0, 1, "COTE", QStringLiteral("12"), true},
        {"behaviour", "COTATION_COMPORTEMENT", 0, 1, "COTE_COMPORTEMENT", QStringLiteral("8"), true},
        {"grade of a locked period", "COTATION_MATIERE", 1, 2, "COTE", QStringLiteral("30"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        open(Alice, TFrmBulletinEleve::TabAnnuel);
        const int col = column(QString::fromLatin1(c.prefix), c.nth);
        const int row = rowOf(QStringLiteral("Math"));
        ASSERT_GE(col, 0);
        const QString before = grid().Cell(col, row);
        pressKey(col, row, Qt::Key_Delete);
        // A cleared cell and store end up empty and refresh once; the locked period's cell keeps
        // its text and its stored 30 and refreshes nothing.
        EXPECT_EQ(grid().Cell(col, row), c.cleared ? QString() : before);
        EXPECT_EQ(stored(c.periode, Math, c.column), c.cleared ? QString() : c.storedBefore);
        EXPECT_EQ(m_spy->refreshes, c.cleared ? 1 : 0);
    }
    // The remarks on the periodic tab, and the subject column which is no
    // grade.
    TearDown();
    SetUp();
    open(Alice);
    const int row = rowOf(QStringLiteral("Math"));
    pressKey(column(QStringLiteral("REMARQUES")), row, Qt::Key_Delete);
    EXPECT_EQ(stored(1, Math, "REMARQUES"), QString());
    // Column 0 holds the subject's name: Delete there changes neither the name nor the row's
    // grade.
    pressKey(0, row, Qt::Key_Delete);
    EXPECT_EQ(grid().Cell(0, row), QStringLiteral("Math"));
    EXPECT_EQ(stored(1, Math, "COTE"), QStringLiteral("12"));
}

TEST_P(ReportCardEditTest, AHinweisIsStoredAsItsIndexAndAnUnknownTextIsCleared)
{
    // Only the base set-up, then a build with a single period of its own instead of prepare's
    // defaults, so none of the fixture's stored grades exist here.
    TearDown();
    ReportCardPageTest::SetUp();
    build(1, {{5, EncodeDate(2012, 9, 1), EncodeDate(2012, 12, 21), 0, 0, 0}});
    makeCard(Alice);
    // Index 1 is shown as the first item's text; index -1 is shown empty.
    SetStoredRow(db(), Alice, 1, Math, "MENTION_TYPE", 1);
    SetStoredRow(db(), Alice, 1, Francais, "MENTION_TYPE", -1);
    open(Alice);
    const int col = column(QStringLiteral("MENTION"));
    const int math = rowOf(QStringLiteral("Math"));
    ASSERT_GE(col, 0);
    EXPECT_EQ(grid().Cell(col, math), QStringLiteral("1. Gute Fortschritte"));
    EXPECT_EQ(grid().Cell(col, rowOf(QStringLiteral("Français"))), QString());

    grid().setFocus();
    grid().FocusCell(col, math);
    // Opens the cell's editor, which for this column is a combo box.
    ASSERT_TRUE(grid().EditCurrentCell());
    auto* combo = qobject_cast<QComboBox*>(grid().Editor());
    ASSERT_NE(combo, nullptr);
    // Down selects the next item; processEvents lets the change be handled, storing index 2 and
    // refreshing once.
    QTest::keyClick(combo, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid().Cell(col, math), QStringLiteral("2. Begrenzte Fortschritte"));
    EXPECT_EQ(StoredRow(db(), Alice, 1, Math, "MENTION_TYPE").toInt(), 2);
    EXPECT_EQ(m_spy->refreshes, 1);

    // A text that is none of the items, as an import could leave it.
    grid().SetCell(col, math, QStringLiteral("rot"));
    emit grid().CellEdited(col, math);
    EXPECT_EQ(grid().Cell(col, math), QString());
    EXPECT_EQ(StoredRow(db(), Alice, 1, Math, "MENTION_TYPE").toInt(), -1);
}

TEST_P(ReportCardEditTest, TheControlExitStepStoresAGradeStillBeingTyped)
{
    open(Alice);
    // The page must be the active window for the editor to take the focus that the checks below
    // rely on.
    QApplication::setActiveWindow(&page());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page()));
    const int col = column(QStringLiteral("COTATION_MATIERE"));
    const int row = rowOf(QStringLiteral("Math"));
    // The editor is left open with "13", so the stored grade is still 12 until the exit step.
    QWidget* editor = typeWithoutLeaving(col, row, QStringLiteral("13"));
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(stored(1, Math, "COTE"), QStringLiteral("12"));
    // The Control exit step makes the page store the pending edit; processEvents lets it be
    // handled before the checks.
    SendControlExit(&page());
    QCoreApplication::processEvents();
    EXPECT_EQ(stored(1, Math, "COTE"), QStringLiteral("13"));
    EXPECT_EQ(grid().Cell(col, row), QStringLiteral("13"));
}

// Instantiates every TEST_P of the fixture over the database backends that GetParam reports.
ORVO_INSTANTIATE_BACKENDS(ReportCardEditTest);

}  // namespace

}  // namespace ReportCardEditTestFile
