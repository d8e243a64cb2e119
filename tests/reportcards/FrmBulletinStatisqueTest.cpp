// The missing-grade check: its items over cards built in code, a second
// check, the progress window (also when the check fails or is asked for
// again from inside its own loop), the sorting and the printed list.
#include "reportcards/FrmBulletinStatisque.h"
#include "ListNotes.h"
#include "ReportCardSchool.h"
#include "ReportTestSupport.h"
#include "core/GlobalParams.h"
#include "core/Messages.h"
#include "model/Ecole.h"
#include "model/MatieresClasse.h"
#include "report/PageModel.h"
#include "widgets/FrmState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace FrmBulletinStatisqueTestFile {

namespace {

using namespace ReportCardSchool;
using Rows = QList<QStringList>;

enum { Lambert = 1, Roux = 2 };

// Records every progress window shown: caption, explanation, modality.
class ProgressWatch : public QObject {
public:
    ProgressWatch() { qApp->installEventFilter(this); }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }
    QStringList shown;

    // The progress windows that exist now.
    static int Alive()
    {
        int count = 0;
        for (QWidget* widget : QApplication::allWidgets())
            count += qobject_cast<TFrmState*>(widget) ? 1 : 0;
        return count;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* state = qobject_cast<TFrmState*>(watched);
        if (state && event->type() == QEvent::Show) {
            shown.append(QStringLiteral("%1 | %2 | %3")
                             .arg(state->windowTitle(),
                                 state->findChild<QLabel*>(QStringLiteral("LblExplanation"))->text(),
                                 state->isModal() ? QStringLiteral("modal") : QStringLiteral("modeless")));
        }
        return false;
    }
};

Rows Items(const TFrmBulletinStatisque& page)
{
    Rows rows;
    for (int i = 0; i < page.ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = page.ListView1->topLevelItem(i);
        rows.append({item->text(0), item->text(1), item->text(2), item->text(3)});
    }
    return rows;
}

class FrmBulletinStatisqueTest : public ReportCardTest {
protected:
    // Grids 2A and 2B of model 3 with the given periods open; Math of
    // both grids taught by LAMBERT Paul, the catholic course by ROUX Anne,
    // the other subjects by nobody.
    void buildSchool(const QList<int>& open)
    {
        Build(db(), 1, DefaultPeriodes());
        Exec(db(),
            QStringLiteral("INSERT INTO PROFESSEUR (PROFESSEUR_ID, NOM, PRENOM, CODE_TITRE) VALUES "
                           "(?, 'LAMBERT', 'Paul', 0), (?, 'ROUX', 'Anne', 0)"),
            {int(Lambert), int(Roux)});
        for (const auto& [matiere, prof] : {std::pair{int(Math), int(Lambert)},
                 std::pair{int(LatMath), int(Lambert)}, std::pair{int(Catholique), int(Roux)}}) {
            Exec(db(), QStringLiteral("UPDATE MATIERES_CLASSES SET PROFID = ? WHERE MATIERESCLASSEID = ?"),
                {prof, matiere});
        }
        setOpen(open);
    }
    void setOpen(const QList<int>& open)
    {
        Exec(db(), QStringLiteral("UPDATE BULLETIN_MODELE_PERIODE SET OUVERT = '0'"));
        for (int num : open) {
            Exec(db(), QStringLiteral("UPDATE BULLETIN_MODELE_PERIODE SET OUVERT = '1' WHERE PERIODENUM = ?"),
                {num});
        }
    }
    // A grade of the pupil's card on that class card, every period.
    void grade(int eleveId, int matiereId, const QString& cote, int classeCard = ClasseCard, int periode = 1)
    {
        Exec(db(),
            QStringLiteral(
                "UPDATE BULLETIN_ELEVE_MATIERE SET COTE = ? WHERE BULLETINID = ? AND PERIODE_NUM = ? "
                "AND MATIEREID = ?"),
            {cote, CardId(db(), eleveId, classeCard), periode, matiereId});
    }
    TFrmBulletinStatisque& page()
    {
        if (!m_page)
            m_page = std::make_unique<TFrmBulletinStatisque>();
        return *m_page;
    }
    void TearDown() override
    {
        m_page.reset();
        ReportCardTest::TearDown();
    }

    ScriptedDialogs m_dialogs;
    std::unique_ptr<TFrmBulletinStatisque> m_page;
};

const QString P1A = QStringLiteral("P1 2A");
const QString P1B = QStringLiteral("P1 2B");

// Once per teacher, course and class: the course the pupil follows, " "
// for no teacher; the not-graded code is a grade. A second check appends
// only what is new and never takes an item away.
TEST_P(FrmBulletinStatisqueTest, ListsEachTeacherCourseAndClassOnceAndOnlyGrows)
{
    buildSchool({1});
    for (int eleve : {int(Alice), int(Emma), int(Bob)})
        makeCard(eleve);
    struct Grade {
        int eleve;
        int matiere;
        const char* cote;
        int card;
    };
    for (const Grade& g : {Grade{Alice, Math, "", ClasseCard}, Grade{Alice, Religion, "", ClasseCard},
             Grade{Alice, Francais, "12", ClasseCard}, Grade{Alice, Competence, "", ClasseCard},
             Grade{Emma, Math, "", ClasseCard}, Grade{Emma, Religion, "NC", ClasseCard},
             Grade{Emma, Francais, "14", ClasseCard}, Grade{Emma, Competence, "15", ClasseCard},
             Grade{Bob, LatMath, "", LatCard}, Grade{Bob, Latin, "NC", LatCard}})
        grade(g.eleve, g.matiere, QString::fromUtf8(g.cote), g.card);
    reloadSchool();

    const Rows first{
        {QStringLiteral("LAMBERT Paul"), QStringLiteral("Math"), QStringLiteral("2A"), P1A},
        {QStringLiteral("ROUX Anne"), QStringLiteral("Religion catholique"), QStringLiteral("2A"), P1A},
        {QStringLiteral(" "), QStringLiteral("Savoir-être"), QStringLiteral("2A"), P1A},
        {QStringLiteral("LAMBERT Paul"), QStringLiteral("Math"), QStringLiteral("2B"), P1B},
    };
    ProgressWatch watch;
    page().BitBtn1->click();
    EXPECT_EQ(Items(page()), first);
    EXPECT_EQ(watch.shown,
        QStringList{
            QStringLiteral("Vérification des bulletins | Recherche des cotes manquantes... | modal")});
    EXPECT_EQ(ProgressWatch::Alive(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(m_dialogs.calls().isEmpty());

    page().BitBtn1Click();
    EXPECT_EQ(Items(page()), first);

    // Entered since: Math of both pupils of 2A; emptied: Emma's French.
    grade(Alice, Math, QStringLiteral("15"));
    grade(Emma, Math, QStringLiteral("16"));
    grade(Emma, Francais, QString());
    page().BitBtn1Click();
    Rows grown = first;
    grown.append({QStringLiteral(" "), QStringLiteral("Français"), QStringLiteral("2A"), P1A});
    EXPECT_EQ(Items(page()), grown);
    EXPECT_EQ(TFrmBulletinStatisque::MatiereClasseOf(page().ListView1->topLevelItem(4))->Id, int(Francais));
}

// The card's last open period of its model is checked; none open, no card
// or a grid without model give nothing.
TEST_P(FrmBulletinStatisqueTest, ChecksTheLastOpenPeriodAndPassesOverPupilsWithoutCardOrModel)
{
    buildSchool({});
    makeCard(Alice);
    // Emma has no card; Bob's grid has no class card.
    Exec(db(), QStringLiteral("DELETE FROM BULLETIN_CLASSE_PERIODE WHERE BULLETINCLASSEID = ?"),
        {int(LatCard)});
    Exec(db(), QStringLiteral("DELETE FROM BULLETIN_CLASSE WHERE BULLETINCLASSEID = ?"), {int(LatCard)});
    grade(Alice, Religion, QStringLiteral("NC"), ClasseCard, 1);
    grade(Alice, Religion, QStringLiteral("NC"), ClasseCard, 2);
    grade(Alice, Francais, QStringLiteral("10"), ClasseCard, 1);
    grade(Alice, Francais, QStringLiteral("10"), ClasseCard, 2);
    grade(Alice, Competence, QStringLiteral("10"), ClasseCard, 2);
    const struct {
        QList<int> open;
        Rows items;
    } cases[] = {
        {{}, {}},
        {{1},
            {{QStringLiteral("LAMBERT Paul"), QStringLiteral("Math"), QStringLiteral("2A"), P1A},
                {QStringLiteral(" "), QStringLiteral("Savoir-être"), QStringLiteral("2A"), P1A}}},
        {{1, 2},
            {{QStringLiteral("LAMBERT Paul"), QStringLiteral("Math"), QStringLiteral("2A"),
                QStringLiteral("P2 2A")}}},
        {{2},
            {{QStringLiteral("LAMBERT Paul"), QStringLiteral("Math"), QStringLiteral("2A"),
                QStringLiteral("P2 2A")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "open " << c.open.size());
        setOpen(c.open);
        m_page.reset();
        reloadSchool();
        page().BitBtn1Click();
        EXPECT_EQ(Items(page()), c.items);
    }
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

// The list says so once a check found nothing, never before a check, and
// not while it lists something.
TEST_P(FrmBulletinStatisqueTest, ACheckFindingNothingSaysThatNoGradeIsMissing)
{
    buildSchool({});
    makeCard(Alice);
    reloadSchool();
    page().resize(700, 400);
    page().show();
    EXPECT_EQ(ShownNotes(*page().ListView1), QStringList());
    page().BitBtn1->click();
    EXPECT_EQ(Items(page()), Rows());
    EXPECT_EQ(ShownNotes(*page().ListView1), QStringList{QStringLiteral("Aucune cote ne manque.")});

    setOpen({1});
    reloadSchool();
    page().BitBtn1->click();
    EXPECT_FALSE(Items(page()).isEmpty());
    EXPECT_EQ(ShownNotes(*page().ListView1), QStringList());
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

TEST_P(FrmBulletinStatisqueTest, AYearWithoutPupilsShowsNoProgressAndNoItem)
{
    buildSchool({1});
    TEcole empty(dataModule(), Year2 + 5);
    ASSERT_EQ(empty.Total(), 0);
    CurrentEcole = &empty;
    ProgressWatch watch;
    page().BitBtn1->click();
    CurrentEcole = nullptr;
    EXPECT_TRUE(watch.shown.isEmpty());
    EXPECT_EQ(page().ListView1->topLevelItemCount(), 0);
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

// The progress window lets events run: the handler reached again from
// inside the loop starts no second check.
TEST_P(FrmBulletinStatisqueTest, TheHandlerReachedFromInsideTheLoopStartsNoSecondCheck)
{
    buildSchool({1});
    makeCard(Alice);
    reloadSchool();
    bool ran = false;
    QTimer::singleShot(0, &page(), [&] {
        ran = true;
        EXPECT_TRUE(page().Checking());
        EXPECT_EQ(ProgressWatch::Alive(), 1);
        page().BitBtn1Click();
        // A second check would have walked every pupil by now.
        EXPECT_EQ(page().ListView1->topLevelItemCount(), 0);
        EXPECT_EQ(ProgressWatch::Alive(), 1);
    });
    page().BitBtn1Click();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(page().Checking());
    EXPECT_EQ(page().ListView1->topLevelItemCount(), 4);  // Alice's four subjects
    EXPECT_TRUE(page().ListView1->updatesEnabled());
}

// A database failure ends the check through the program's handler: the
// progress window goes, the cursor comes back, a later check runs.
TEST_P(FrmBulletinStatisqueTest, AFailureLeavesNoProgressWindowAndTheCursorRestored)
{
    buildSchool({1});
    makeCard(Alice);
    reloadSchool();
    ASSERT_TRUE(
        QSqlQuery(db()).exec(QStringLiteral("ALTER TABLE BULLETIN_ELEVE_MATIERE RENAME TO BEM_AWAY")));
    page().BitBtn1->click();
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().kind, ScriptedDialogs::Kind::Message);
    EXPECT_EQ(ProgressWatch::Alive(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(page().Checking());
    EXPECT_EQ(page().ListView1->topLevelItemCount(), 0);
    // The list, left unpainted while the check ran, paints again.
    EXPECT_TRUE(page().ListView1->updatesEnabled());

    ASSERT_TRUE(
        QSqlQuery(db()).exec(QStringLiteral("ALTER TABLE BEM_AWAY RENAME TO BULLETIN_ELEVE_MATIERE")));
    page().BitBtn1Click();
    EXPECT_EQ(page().ListView1->topLevelItemCount(), 4);
}

QString GoldenPath(const QString& name)
{
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("golden/%1.txt").arg(name));
}

// The list printed at once in its own template, with the school's identity
// and year; an empty list prints nothing and says so.
TEST_P(FrmBulletinStatisqueTest, PrintsTheListWithTheSchoolAndTheYear)
{
    buildSchool({1});
    makeCard(Alice);
    reloadSchool();
    GlobalParams.NomEcole = QStringLiteral("Athénée de Verviers");
    GlobalParams.AdresseEcole = QStringLiteral("Rue du Collège 1");
    GlobalParams.CPEcole = QStringLiteral("4800");
    GlobalParams.LocaliteEcole = QStringLiteral("Verviers");
    GlobalParams.TelEcole = QStringLiteral("087 00 00 00");
    const auto restore = qScopeGuard([] {
        GlobalParams.NomEcole.clear();
        GlobalParams.AdresseEcole.clear();
        GlobalParams.CPEcole.clear();
        GlobalParams.LocaliteEcole.clear();
        GlobalParams.TelEcole.clear();
    });
    RecordingPreview preview;

    page().Dispatch(WM_ORVO_PRINT);
    EXPECT_TRUE(preview.shown.isEmpty());
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text, QStringLiteral("Aucune information à imprimer"));

    page().BitBtn1Click();
    page().ListView1ColumnClick(TFrmBulletinStatisque::ColMatiere);
    page().Dispatch(WM_ORVO_PRINT);
    ASSERT_EQ(preview.shown.size(), 1);
    EXPECT_EQ(preview.owners.first(), &page());
    const report::Document& document = preview.shown.first();
    ASSERT_EQ(document.pages.size(), 1);
    EXPECT_LT(document.pages.first().sizeMm.width(), document.pages.first().sizeMm.height());
    const QStringList texts = Texts(document);
    for (const char* expected :
        {"Athénée de Verviers", "Rue du Collège 1", "4800 Verviers", "Tél : 087 00 00 00",
            "Liste des cotes manquantes", "2012 - 2013", "Professeur", "Matieres", "Classe", "Période",
            "LAMBERT Paul", "Religion catholique", "Savoir-être", "P1 2A", "Page 1 / 1"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;

    const QString actual = report::DumpDocument(document);
    QFile expectedFile(GoldenPath(QStringLiteral("liste_cotes_manquantes")));
    if (qEnvironmentVariableIntValue("ORVO_UPDATE_GOLDEN") == 1) {
        ASSERT_TRUE(expectedFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        expectedFile.write(actual.toUtf8());
        GTEST_SKIP() << "expected file rewritten";
    }
    ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly)) << expectedFile.fileName().toStdString();
    EXPECT_EQ(QString::fromUtf8(expectedFile.readAll()).toStdString(), actual.toStdString());
}

ORVO_INSTANTIATE_BACKENDS(FrmBulletinStatisqueTest);

// A click on a column title sorts by its texts in French order, ascending
// every time.
TEST(FrmBulletinStatisqueSort, AColumnTitleSortsAscendingInFrenchOrderEveryTime)
{
    TFrmBulletinStatisque page;
    for (const char* matiere : {"Latin", "éducation physique", "Biologie", "Économie", "anglais"})
        new QTreeWidgetItem(page.ListView1, {QStringLiteral(" "), QString::fromUtf8(matiere)});
    const QStringList sorted{QStringLiteral("anglais"), QStringLiteral("Biologie"),
        QStringLiteral("Économie"), QStringLiteral("éducation physique"), QStringLiteral("Latin")};
    page.resize(800, 400);
    page.show();
    QHeaderView* header = page.ListView1->header();
    const QPoint title(header->sectionViewportPosition(TFrmBulletinStatisque::ColMatiere) + 10, 5);
    for (int pass = 0; pass < 2; ++pass) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
        QStringList texts;
        for (int i = 0; i < page.ListView1->topLevelItemCount(); ++i)
            texts.append(page.ListView1->topLevelItem(i)->text(TFrmBulletinStatisque::ColMatiere));
        EXPECT_EQ(texts, sorted) << "pass " << pass;
    }
}

}  // namespace

}  // namespace FrmBulletinStatisqueTestFile
