// Grade entry on the teacher page's active period, and what the other tabs
// show of the year and of the pupil's card.
#include "MemorySettings.h"
#include "ProfPageDriver.h"
#include "core/Exceptions.h"
#include "core/GlobalParams.h"
#include "core/Messages.h"
#include "model/BulletinEleve.h"
#include "model/Eleve.h"
#include "model/Globals.h"
#include "widgets/ElidedLabel.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace ProfPageEditTestFile {

using namespace Qt::StringLiterals;

namespace {

using namespace ReportCardSchool;

// Node texts as the tree shows them: subject, class, then the pupil as NAME First name.
const QString Alice2A = u"DUBOIS Alice"_s;
const QString Emma2A = u"MARTIN Emma"_s;
const QStringList AliceNode = {u"Math"_s, u"2A"_s, Alice2A};
const QStringList FrancaisNode = {u"Français"_s, u"2A"_s, Alice2A};
// Fixed starts of the refusal messages. The checks below append the period's hint, or the
// threshold or range detail, after the CR-LF.
const QString Incorrecte = u"La cote introduite est incorrecte.\r\n"_s;
const QString ComportementIncorrect
    = u"La cote introduite est incorrecte. Les valeurs possibles sont : \r\n\r\n"_s;
const QString Commentaire = u"Un commentaire est obligatoire pour ce type de mention"_s;

// The teacher page of a session, on a class's active period.
class ProfPageEditTest : public ProfPageTest {
protected:
    // The school for that model, the teacher's page on the pupil's node.
    void start(int typeTotal, const std::vector<PeriodeSpec>& periodes, int prof, const QStringList& node)
    {
        // Pupil rows start at 2, so a result below 2 means the clicked node did not put Alice in
        // the grid.
        buildProfs(typeTotal, periodes);
        open(prof);
        click(node);
        ASSERT_GE(rowOf(Alice2A), 2);
    }
    // The plain case: model type 1, the default periods, and Dupont's session on Alice's Math
    // node.
    void start() { start(1, DefaultPeriodes(), Dupont, AliceNode); }

    // What the grade rules make of the text on a card read apart: the
    // stored value, or nothing when refused.
    std::optional<QString> ruled(int matiere, const QString& prefix, const QString& text)
    {
        // The rule is applied to a card read apart from the page, so the expected outcome comes
        // from the grade rules themselves and not from the page under test.
        TEcole reference(dataModule(), Year2);
        TBulletinEleveMatiere* row
            = reference.FindEleve(Alice)->Bulletin()->Periodes->GetItem(0)->Matieres->FindById(matiere);
        // EIncorrectValue means the rule refuses the text; nullopt then tells the caller to expect
        // one message and the old value.
        try {
            if (prefix == u"COTATION_MATIERE")
                row->SetCote(text);
            else if (prefix == u"COTATION_COMPORTEMENT")
                row->SetCoteComportement(text);
            else
                row->SetCoteAttitude(text);
        } catch (const EIncorrectValue&) {
            return std::nullopt;
        }
        // Returns the field matching the prefix as the setter left it; for example, whatever
        // SetCote made of "12,5" is read back from COTE.
        return prefix == u"COTATION_MATIERE"     ? row->COTE
            : prefix == u"COTATION_COMPORTEMENT" ? row->COTE_COMPORTEMENT
                                                 : row->COTE_AT;
    }

    // A hint of the pupil's first period, as the domain words it.
    QString periodHint(bool comportement)
    {
        // Uses the first period (index 0), the one the page's grid edits here.
        TEcole reference(dataModule(), Year2);
        const TBulletinElevePeriode* periode = reference.FindEleve(Alice)->Bulletin()->Periodes->GetItem(0);
        return comportement ? periode->ComportementHint() : periode->CoteHint();
    }

    QString stored(int matiere, const char* column, int eleve = Alice)
    {
        // Reads the stored row of period 1 for that pupil and subject, bypassing the page.
        return StoredRow(db(), eleve, 1, matiere, column).toString();
    }
};

TEST_P(ProfPageEditTest, EachGradeTypedGoesThroughTheGradeRules)
{
    start();
    struct Case {
        const char* prefix;
        const char* column;
        QString text;
    };
    // Numbers with a comma and a point, text, out-of-range values, codes and an empty grade for
    // the subject, plus numbers and a letter code for behaviour. Which of them are accepted is not
    // written here; ruled() decides it.
    const Case cases[] = {
        {"COTATION_MATIERE", "COTE", u"15"_s},
        {"COTATION_MATIERE", "COTE", u"12,5"_s},
        {"COTATION_MATIERE", "COTE", u"12.5"_s},
        {"COTATION_MATIERE", "COTE", u"abc"_s},
        {"COTATION_MATIERE", "COTE", u"-1"_s},
        {"COTATION_MATIERE", "COTE", u"21"_s},
        {"COTATION_MATIERE", "COTE", u"nc"_s},
        {"COTATION_MATIERE", "COTE", u"NB"_s},
        {"COTATION_MATIERE", "COTE", QString()},
        {"COTATION_COMPORTEMENT", "COTE_COMPORTEMENT", u"8"_s},
        {"COTATION_COMPORTEMENT", "COTE_COMPORTEMENT", u"11"_s},
        {"COTATION_COMPORTEMENT", "COTE_COMPORTEMENT", u"TB"_s},
    };
    const int row = rowOf(Alice2A);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + " \"" + c.text.toStdString() + "\"");
        const QString prefix = QLatin1String(c.prefix);
        // Read before typing, so a refused case can show that the stored value did not move.
        const QString before = stored(Math, c.column);
        // Worked out before typing, from the same stored state the page starts from.
        const std::optional<QString> expected = ruled(Math, prefix, c.text);
        // Cleared so each case counts only its own message.
        m_dialogs.clear();
        type(column(prefix), row, c.text);
        if (expected) {
            EXPECT_TRUE(m_dialogs.calls().isEmpty());
            EXPECT_EQ(stored(Math, c.column), *expected);
        } else {
            ASSERT_EQ(m_dialogs.calls().size(), 1);
            // A subject grade's refusal ends with the period's grade hint; a behaviour refusal has
            // its own start and the behaviour hint.
            EXPECT_EQ(m_dialogs.last().text,
                prefix == u"COTATION_MATIERE" ? Incorrecte + periodHint(false)
                                              : ComportementIncorrect + periodHint(true));
            EXPECT_EQ(stored(Math, c.column), before);
        }
        // The cell shows what is stored, as stored.
        TEcole reference(dataModule(), Year2);
        // Read again after the edit: the grade cell must show CoteText(), while the behaviour cell
        // shows the raw stored field.
        TBulletinEleveMatiere* reread
            = reference.FindEleve(Alice)->Bulletin()->Periodes->GetItem(0)->Matieres->FindById(Math);
        EXPECT_EQ(grid().Cell(column(prefix), row),
            prefix == u"COTATION_MATIERE" ? reread->CoteText() : reread->COTE_COMPORTEMENT);
    }
}

// Trailing blanks aside, a leading blank is dropped (" 12" gives "12") and zeros trimmed ("09,50"
// gives "9,5"). Exponents, negative zero and a bare trailing comma are refused.
TEST_P(ProfPageEditTest, ANumberIsStoredInItsNormalFormAndAnOddNumberTextIsRefused)
{
    start();
    const struct {
        QString typed;
        QString stored;  // empty: refused, the grade before kept
    } cases[] = {
        {u" 12"_s, u"12"_s},
        {u"09,50"_s, u"9,5"_s},
        {u"1E1"_s, QString()},
        {u"1,5e1"_s, QString()},
        {u"-0"_s, QString()},
        {u"12,"_s, QString()},
    };
    const int col = column(u"COTATION_MATIERE"_s);
    const int row = rowOf(Alice2A);
    // current follows what must be stored. A refused case keeps the value before it, so "1E1"
    // after "09,50" leaves "9,5".
    QString current = stored(Math, "COTE");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        m_dialogs.clear();
        type(col, row, c.typed);
        if (c.stored.isEmpty()) {
            ASSERT_EQ(m_dialogs.calls().size(), 1);
            EXPECT_EQ(m_dialogs.last().text, Incorrecte + periodHint(false));
        } else {
            EXPECT_TRUE(m_dialogs.calls().isEmpty());
            current = c.stored;
        }
        EXPECT_EQ(stored(Math, "COTE"), current);
        EXPECT_EQ(grid().Cell(col, row), current);
    }
}

TEST_P(ProfPageEditTest, RefusedGradesOfAThresholdOrAMaximaModelSayWhatTheGradeMustBe)
{
    struct Case {
        const char* name;
        int typeTotal;
        int prof;
        QStringList node;
        int matiere;
    };
    // The threshold model (type 1) through Martin's French, and the maxima model (type 7) through
    // Dupont's Math.
    const Case cases[] = {
        {"Threshold", 1, Martin, FrancaisNode, Francais},
        {"Maxima", 7, Dupont, AliceNode, Math},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One TEST_P runs every case, so each case after the first gets a fresh fixture by calling
        // TearDown and SetUp by hand.
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        start(c.typeTotal, DefaultPeriodes(), c.prof, c.node);
        m_dialogs.clear();
        const int col = column(u"COTATION_MATIERE"_s);
        const int row = rowOf(Alice2A);
        // "12" is stored first, so the refused "999" can be shown to leave it both in the cell and
        // in the database.
        type(col, row, u"12"_s);
        ASSERT_TRUE(m_dialogs.calls().isEmpty()) << m_dialogs.last().text.toStdString();
        type(col, row, u"999"_s);
        ASSERT_EQ(m_dialogs.calls().size(), 1);
        TEcole reference(dataModule(), Year2);
        TBulletinEleveMatiere* stored
            = reference.FindEleve(Alice)->Bulletin()->Periodes->GetItem(0)->Matieres->FindById(c.matiere);
        // The threshold's hint is given the stored grade, not the text typed.
        const QString detail = c.typeTotal == 7
            ? u"La cote doit être comprise entre 0 et "_s + QString::number(stored->MaxCote())
            : stored->SeuilHint(u"12"_s);
        EXPECT_EQ(m_dialogs.last().text, Incorrecte + detail);
        EXPECT_EQ(grid().Cell(col, row), u"12"_s);
        EXPECT_EQ(StoredRow(db(), Alice, 1, c.matiere, "COTE").toString(), u"12"_s);
    }
}

TEST_P(ProfPageEditTest, ARemarkKeepsTwoHundredFiftyCharactersAndBeepsBeyond)
{
    start();
    int beeps = 0;
    // Beep is replaced by a counter, so the test can see the editor refuse a 251st character.
    page().Beep = [&beeps] { ++beeps; };
    const int col = column(u"REMARQUES"_s);
    const int row = rowOf(Alice2A);
    // Pasted whole: the editor keeps what fits.
    type(col, row, QString(300, u'é'));
    EXPECT_EQ(stored(Math, "REMARQUES"), QString(250, u'é'));
    beeps = 0;
    // 250 characters fill the editor without leaving the cell. One more key must beep and be
    // dropped, and Return then stores exactly 250.
    QWidget* editor = typeWithoutLeaving(col, row, QString(250, u'y'));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(beeps, 0);
    QTest::keyClick(editor, Qt::Key_Z);
    EXPECT_EQ(beeps, 1);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(stored(Math, "REMARQUES"), QString(250, u'y'));
}

TEST_P(ProfPageEditTest, AnEditWritesOnlyTheRowOfThatPupilAndSubject)
{
    start();
    // Neighbouring rows, the same subject of another pupil and another subject of the same pupil,
    // must keep their values after Alice's Math is written.
    SetStoredRow(db(), Emma, 1, Math, "COTE", u"11"_s);
    SetStoredRow(db(), Alice, 1, Francais, "COTE", u"13"_s);
    type(column(u"COTATION_MATIERE"_s), rowOf(Alice2A), u"9"_s);
    EXPECT_EQ(stored(Math, "COTE"), u"9"_s);
    EXPECT_EQ(stored(Francais, "COTE"), u"13"_s);
    EXPECT_EQ(stored(Math, "COTE", Emma), u"11"_s);
}

TEST_P(ProfPageEditTest, TheBannerFollowsTheRowAndItsPercentage)
{
    // Set before the page is opened, so the banner is on from the page's first build.
    ShowBandeau = true;
    start();
    const auto percentage = [this] { return child<TElidedLabel>("lblPourcentage")->text(); };
    const auto nom = [this] { return child<TElidedLabel>("lblNom")->text(); };
    EXPECT_EQ(nom(), Alice2A);
    const QString before = percentage();
    type(column(u"COTATION_MATIERE"_s), rowOf(Alice2A), u"20"_s);
    // Only a change is checked: 20 on Alice's Math moves her percentage.
    EXPECT_NE(percentage(), before);
    // Entering another pupil's row shows him.
    ASSERT_TRUE(grid().SelectCell(column(u"COTATION_MATIERE"_s), rowOf(Emma2A)));
    EXPECT_EQ(nom(), Emma2A);
    // The banner option turned off hides it.
    ShowBandeau = false;
    // Changing the global alone is not enough; the broadcast message is what makes the page apply
    // it.
    BroadcastMessage(WM_ORVO_BANDEAU_TOGGLED);
    EXPECT_FALSE(child<QWidget>("PanBandeau")->isVisible());
}

TEST_P(ProfPageEditTest, CellsTakeTheColoursOfTheirKind)
{
    // Model 7 and parameter 23 are written before reloadSchool, so the school reads both before
    // the page opens.
    buildProfs(7);
    setParametre(23, u"1"_s);
    reloadSchool();
    open(Dupont);
    click(AliceNode);
    const int alice = rowOf(Alice2A);
    // A grade of 3 gives the failed-grade case that the table below expects in red and bold.
    type(column(u"COTATION_MATIERE"_s), alice, u"3"_s);
    struct Case {
        const char* name;
        int col;
        int row;
        QColor background;  // invalid: not checked
        QColor font;
        bool bold;
    };
    const int max = column(u"MAX_MATIERE"_s);
    const int cote = column(u"COTATION_MATIERE"_s);
    // Expected look per kind of cell: the pupil name, the heading row (row 1), the read-only
    // maximum, and the failed grade.
    const Case active[] = {
        {"PupilName", 0, alice, QColor(0x99, 0x99, 0xFF), Qt::white, false},
        {"Heading", 0, 1, QColor(0xCC, 0xCC, 0xFF), Qt::black, false},
        {"Maximum", max, alice, QColor(), QColor(0x99, 0x99, 0xFF), true},
        {"FailedGrade", cote, alice, QColor(), Qt::red, true},
    };
    for (const Case& c : active) {
        SCOPED_TRACE(c.name);
        const TGridCellAttributes attributes = grid().CellAttributes(c.col, c.row);
        if (c.background.isValid()) {
            EXPECT_EQ(attributes.Background, c.background);
        }
        EXPECT_EQ(attributes.FontColor, c.font);
        EXPECT_EQ(attributes.Bold, c.bold);
    }
    // A maximum is never selected.
    EXPECT_FALSE(grid().SelectCell(max, alice));
    // On the annual tab, Alice's year total and percentage, after the failed 3, are drawn dark red
    // and bold.
    clickTab(TFrmBulletinProfesseur::TabAnnuel);
    for (const char* prefix : {"TOTAL_AN", "POURCENT"}) {
        SCOPED_TRACE(prefix);
        const TGridCellAttributes attributes = grid().CellAttributes(column(QLatin1String(prefix)), alice);
        EXPECT_EQ(attributes.FontColor, QColor(0xC8, 0x00, 0x00));
        EXPECT_TRUE(attributes.Bold);
    }
}

TEST_P(ProfPageEditTest, TheAlternativeMentionsAreColoured)
{
    buildProfs(7, {{5, EncodeDate(2012, 9, 1), EncodeDate(2012, 12, 21), 0, 0, 0}});
    setParametre(23, u"1"_s);
    reloadSchool();
    open(Dupont);
    click(AliceNode);
    const int col = column(u"MENTION"_s);
    const int row = rowOf(Alice2A);
    // Each mention text with the background it must get; an emptied cell goes back to white.
    const std::pair<QString, QColor> mentions[]
        = {{u"grün"_s, QColor(0x6E, 0xFF, 0x60)}, {u"orange"_s, QColor(0xFF, 0x8B, 0x51)},
            {u"rot"_s, QColor(0xFF, 0x42, 0x42)}, {QString(), Qt::white}};
    for (const auto& [text, colour] : mentions) {
        // Set directly on the grid rather than through the editor, so only the colouring is
        // checked.
        grid().SetCell(col, row, text);
        EXPECT_EQ(grid().CellAttributes(col, row).Background, colour) << text.toStdString();
    }
}

TEST_P(ProfPageEditTest, AMentionNeedingACommentKeepsTheFocusOnItsRow)
{
    struct Case {
        const char* name;
        bool alternatif;
        int mention;  // the list entry chosen
        bool held;
    };
    // held says whether that mention, without a remark, must keep the focus on Alice's row. The
    // third mention holds only with the alternative mentions of parameter 23.
    const Case cases[] = {
        {"SecondMention", false, 2, true},
        {"ThirdMention", false, 3, false},
        {"ThirdAlternativeMention", true, 3, true},
        {"FirstMention", false, 1, false},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        buildProfs(7, {{5, EncodeDate(2012, 9, 1), EncodeDate(2012, 12, 21), 0, 0, 0}});
        setParametre(23, c.alternatif ? u"1"_s : u"0"_s);
        reloadSchool();
        open(Dupont);
        click(AliceNode);
        const int col = column(u"MENTION"_s);
        const int alice = rowOf(Alice2A);
        const int emma = rowOf(Emma2A);
        ASSERT_GE(col, 0);
        grid().setFocus();
        grid().FocusCell(col, alice);
        // Each choice closes the list: it is opened again for the next.
        for (int i = 0; i < c.mention; ++i) {
            ASSERT_TRUE(grid().EditCurrentCell());
            auto* combo = qobject_cast<QComboBox*>(grid().Editor());
            ASSERT_NE(combo, nullptr);
            // Down in the list picks the next entry, so c.mention rounds store mention c.mention;
            // for example, two rounds give MENTION_TYPE 2.
            QTest::keyClick(combo, Qt::Key_Down);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(StoredRow(db(), Alice, 1, Math, "MENTION_TYPE").toInt(), c.mention);
        m_dialogs.clear();
        // SelectCell returns false when the grid keeps the row; a held row must also show exactly
        // the comment message.
        EXPECT_EQ(grid().SelectCell(col, emma), !c.held);
        if (!c.held) {
            EXPECT_TRUE(m_dialogs.calls().isEmpty());
            continue;
        }
        ASSERT_EQ(m_dialogs.calls().size(), 1);
        EXPECT_EQ(m_dialogs.last().text, Commentaire);
        EXPECT_EQ(grid().Row(), alice);
        // With a remark the row may be left.
        type(column(u"REMARQUES"_s), alice, u"Doit travailler"_s);
        m_dialogs.clear();
        EXPECT_TRUE(grid().SelectCell(col, emma));
        EXPECT_TRUE(m_dialogs.calls().isEmpty());
    }
}

TEST_P(ProfPageEditTest, TheAnnualViewEndsWithTheMeansOfTheClass)
{
    buildProfs(1);
    open(Dupont);
    click(AliceNode);
    const int col = column(u"COTATION_MATIERE"_s);
    // (8 + 15) / 2 = 11,5, which the mean row shows rounded as 12.
    type(col, rowOf(Alice2A), u"8"_s);
    type(col, rowOf(Emma2A), u"15"_s);
    clickTab(TFrmBulletinProfesseur::TabAnnuel);
    const int last = grid().RowCount() - 1;
    ASSERT_EQ(grid().Cell(0, last), u"Moyenne"_s);
    const int p1 = column(u"COTATION_MATIERE"_s);
    EXPECT_EQ(grid().Cell(p1, last), u"12"_s);  // 11,5
    // The year-total and maximum columns stay empty on the mean row, while the last column is
    // filled.
    EXPECT_EQ(grid().Cell(column(u"TOTAL_AN"_s), last), QString());
    EXPECT_EQ(grid().Cell(column(u"TOTAL_MAX"_s), last), QString());
    EXPECT_FALSE(grid().Cell(grid().ColCount() - 1, last).isEmpty());
    // The failed grade and the means below half the maximum stand out.
    const TGridCellAttributes failed = grid().CellAttributes(p1, rowOf(Alice2A));
    EXPECT_EQ(failed.FontColor, QColor(Qt::red));
    EXPECT_TRUE(failed.Bold);
    // Emma's 15 is not a failure, so her cell must not be red.
    EXPECT_NE(grid().CellAttributes(p1, rowOf(Emma2A)).FontColor, QColor(Qt::red));
    const TGridCellAttributes mean = grid().CellAttributes(p1, last);
    EXPECT_EQ(mean.Background, QColor(0xEA, 0xEA, 0xFF));
    EXPECT_FALSE(mean.Bold);
    EXPECT_EQ(grid().CellAttributes(column(u"TOTAL_AN"_s), last).Background, QColor(Qt::white));
    // The mean row cannot be selected.
    EXPECT_FALSE(grid().SelectCell(p1, last));
    EXPECT_TRUE(grid().SelectCell(p1, rowOf(Emma2A)));

    clickTab(TFrmBulletinProfesseur::TabActive);
    // Emma down to 5 gives (8 + 5) / 2 = 6,5, shown as 7. Being under half the maximum, the mean
    // then turns red and bold.
    type(col, rowOf(Emma2A), u"5"_s);
    clickTab(TFrmBulletinProfesseur::TabAnnuel);
    // Read again after the tab switch instead of reusing last, as the annual grid is built anew.
    const int meanRow = grid().RowCount() - 1;
    EXPECT_EQ(grid().Cell(p1, meanRow), u"7"_s);  // 6,5
    EXPECT_EQ(grid().CellAttributes(p1, meanRow).FontColor, QColor(Qt::red));
    EXPECT_TRUE(grid().CellAttributes(p1, meanRow).Bold);
}

TEST_P(ProfPageEditTest, TheCardTabsAreTheClassTeachersWhenTheSchoolSaysSo)
{
    struct Case {
        const char* name;
        QString parametre13;
        int prof;
        QStringList node;
        bool allowed;
    };
    // Parameter 13 at "2" opens the card tabs only to the pupil's class teacher (Dupont for
    // Alice); at "1" any teacher may open them.
    const Case cases[] = {
        {"ClassTeacher", u"2"_s, Dupont, AliceNode, true},
        {"OtherTeacher", u"2"_s, Martin, FrancaisNode, false},
        {"AnyTeacher", u"1"_s, Martin, FrancaisNode, true},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        buildProfs(1);
        setParametre(13, c.parametre13);
        reloadSchool();
        open(c.prof);
        click(c.node);
        for (int tab : {int(TFrmBulletinProfesseur::TabBulletin), int(TFrmBulletinProfesseur::TabSynthese)}) {
            clickTab(tab);
            // A refused card tab leaves the bar on the annual tab.
            EXPECT_EQ(child<QTabBar>("TabVue")->currentIndex(),
                c.allowed ? tab : int(TFrmBulletinProfesseur::TabAnnuel));
            EXPECT_EQ(page().EmbeddedPage() != nullptr, c.allowed);
            if (c.allowed) {
                EXPECT_TRUE(page().EmbeddedPage()->Embedded());
                EXPECT_EQ(page().EmbeddedPage()->Eleve()->Id, Alice);
            }
        }
        clickTab(TFrmBulletinProfesseur::TabActive);
        // Going back to the active period removes the embedded card page, and the grade grid
        // returns.
        EXPECT_EQ(page().EmbeddedPage(), nullptr);
        EXPECT_GE(column(u"COTATION_MATIERE"_s), 0);
    }
}

TEST_P(ProfPageEditTest, TheSynthesisIsEditableForTheClassTeacherOnlyWithAnOpenPeriod)
{
    struct Case {
        const char* name;
        int prof;
        QStringList node;
        int open;
        bool editable;
    };
    // Period 0 closes every period, so even the class teacher then sees the synthesis read-only.
    const Case cases[] = {
        {"ClassTeacher", Dupont, AliceNode, 1, true},
        {"ClassTeacherAllClosed", Dupont, AliceNode, 0, false},
        {"OtherTeacher", Martin, FrancaisNode, 1, false},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        buildProfs(1);
        OpenPeriode(db(), c.open);
        reloadSchool();
        open(c.prof);
        click(c.node);
        clickTab(TFrmBulletinProfesseur::TabSynthese);
        ASSERT_NE(page().EmbeddedPage(), nullptr);
        auto* synthese = page().EmbeddedPage()->findChild<QPlainTextEdit*>(u"memSynthese"_s);
        ASSERT_NE(synthese, nullptr);
        EXPECT_EQ(synthese->isReadOnly(), !c.editable);
        // The school-wide communication is never written from here.
        EXPECT_TRUE(page().EmbeddedPage()->findChild<QLineEdit*>(u"edComGenerale"_s)->isReadOnly());
    }
}

ORVO_INSTANTIATE_BACKENDS(ProfPageEditTest);

// ---- two workstations --------------------------------------------------------

class ProfPageConcurrencyTest : public ProfPageEditTest {
protected:
    void SetUp() override
    {
        ProfPageEditTest::SetUp();
        // A skipped or failed base setup leaves nothing to build the second workstation on.
        if (IsSkipped() || HasFatalFailure())
            return;
        start();
        // Stored behind the page's back; the two clicks below rebuild the grid so it shows this
        // 12.
        SetStoredRow(db(), Alice, 1, Math, "COTE", u"12"_s);
        // Read again: the page's cards are read at each build.
        click({u"Math"_s, u"2B"_s, u"MARTIN Bob"_s});
        click(AliceNode);
        // A second data module with its own settings, connected to the same database, stands for
        // the other workstation.
        m_otherModule = std::make_unique<TDataModule1>(m_otherSettings);
        m_otherModule->Connect(target());
        m_other = std::make_unique<TEcole>(*m_otherModule, Year2);
    }

    void TearDown() override
    {
        // The school is released before the module it was read through.
        m_other.reset();
        m_otherModule.reset();
        ProfPageEditTest::TearDown();
    }

    // The secretariat's workstation grades a subject of Alice's first period.
    void gradeElsewhere(int matiere, const QString& cote)
    {
        // The other workstation sets the grade, adds the row to its list and saves, as its own
        // edit path does.
        TBulletinElevePeriode* periode = m_other->FindEleve(Alice)->Bulletin()->Periodes->GetItem(0);
        TBulletinEleveMatiere* row = periode->Matieres->FindById(matiere);
        row->SetCote(cote);
        periode->Matieres->Add(row);
        periode->Matieres->Save();
    }

    MemorySettings m_otherSettings;
    std::unique_ptr<TDataModule1> m_otherModule;
    std::unique_ptr<TEcole> m_other;
};

TEST_P(ProfPageConcurrencyTest, AnEditOfARowChangedElsewhereIsRefusedAndTheStoredValueShown)
{
    ASSERT_EQ(grid().Cell(column(u"COTATION_MATIERE"_s), rowOf(Alice2A)), u"12"_s);
    // The other workstation saves 14 after the page read 12. The page's 9 must then be refused
    // with the concurrency message, and the grid must show 14.
    gradeElsewhere(Math, u"14"_s);
    const int col = column(u"COTATION_MATIERE"_s);
    const int row = rowOf(Alice2A);
    type(col, row, u"9"_s);
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text, EConcurrentChange::Message());
    EXPECT_EQ(stored(Math, "COTE"), u"14"_s);
    EXPECT_EQ(grid().Cell(col, row), u"14"_s);
    m_dialogs.clear();
    // Typed again, the 9 is accepted, because the page now holds the row as stored.
    type(col, row, u"9"_s);
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(stored(Math, "COTE"), u"9"_s);
}

TEST_P(ProfPageConcurrencyTest, TwoWorkstationsOnDifferentRowsOfOneCardBothKeepTheirs)
{
    // A different subject row of the same card: no conflict, so both values stay.
    gradeElsewhere(Francais, u"11"_s);
    type(column(u"COTATION_MATIERE"_s), rowOf(Alice2A), u"9"_s);
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(stored(Math, "COTE"), u"9"_s);
    EXPECT_EQ(stored(Francais, "COTE"), u"11"_s);
}

ORVO_INSTANTIATE_BACKENDS(ProfPageConcurrencyTest);

}  // namespace

}  // namespace ProfPageEditTestFile
