// The photo wall of the current class: the places of its frames, when it is
// rebuilt, its photos read in one statement whatever the class's size, an
// undecodable photo, a class chosen again while the wall is being built,
// and the print request it sends.
#include "records/FrmPhotoClasse.h"
#include "AlbumFixture.h"
#include "PrintRequestListener.h"
#include "StatementCounter.h"
#include "model/Classe.h"
#include "model/Eleve.h"
#include "model/Globals.h"
#include "records/CadrePhoto.h"

#include <QLabel>
#include <QScrollArea>
#include <QTimer>

#include <gtest/gtest.h>

namespace FrmPhotoClasseTestFile {

using namespace Qt::StringLiterals;
using namespace SchoolFixture;

TEST(AlbumFramePositionsTest, FramesFillRowsFromTheLeftAndWrapAtTheBoxWidth)
{
    struct Case {
        int width;
        QList<QPoint> positions;
    };
    const QSize frame(106, 157);
    const Case cases[] = {
        // Three to a row in 400 pixels; the fourth starts the second row.
        {400, {{18, 0}, {142, 0}, {266, 0}, {18, 177}, {142, 177}}},
        // Exactly one frame and its margin: one to a row.
        {124, {{18, 0}, {18, 177}, {18, 354}, {18, 531}, {18, 708}}},
        // Narrower than a frame: still one to a row, the first on the first.
        {60, {{18, 0}, {18, 177}, {18, 354}, {18, 531}, {18, 708}}},
        {1000, {{18, 0}, {142, 0}, {266, 0}, {390, 0}, {514, 0}}},
        {620, {{18, 0}, {142, 0}, {266, 0}, {390, 0}, {514, 0}}},
        {619, {{18, 0}, {142, 0}, {266, 0}, {390, 0}, {18, 177}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(AlbumFramePositions(5, c.width, frame), c.positions);
    }
    EXPECT_TRUE(AlbumFramePositions(0, 400, frame).isEmpty());
}

namespace {

class FrmPhotoClasseTest : public AlbumSchoolTest {
protected:
    void SetUp() override
    {
        AlbumSchoolTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_savedRadies = ShowElevesRadies;
        ShowElevesRadies = false;
        page = std::make_unique<TFrmPhotoClasse>();
        page->resize(420, 600);
        page->show();
    }
    void TearDown() override
    {
        page.reset();
        ShowElevesRadies = m_savedRadies;
        AlbumSchoolTest::TearDown();
    }

    void show(const QString& key)
    {
        CurrentClasse = classe(key);
        page->Dispatch(WM_ORVO_CLASSE_CHANGED);
    }
    QStringList names() const
    {
        QStringList shown;
        for (const TCadrePhoto* cadre : page->Frames())
            shown.append(cadre->Caption() + u' ' + cadre->Caption2());
        return shown;
    }

    std::unique_ptr<TFrmPhotoClasse> page;

private:
    bool m_savedRadies = false;
};

}  // namespace

TEST_P(FrmPhotoClasseTest, TheWallIsRebuiltOnlyWhenTheClassOrTheChoiceOfPupilsWhoLeftChanges)
{
    page->Dispatch(WM_ORVO_CLASSE_CHANGED);  // no class yet
    EXPECT_EQ(page->BuildCount(), 0);

    show(u"1B"_s);
    EXPECT_EQ(names(), QStringList{u"MARTIN Emma"_s});  // Chloe left
    EXPECT_EQ(AlbumEleves, QList<TEleve*>{eleve(Emma)});
    EXPECT_EQ(page->Frames().at(0)->Eleve, eleve(Emma));
    EXPECT_EQ(page->BuildCount(), 1);
    const QList<TCadrePhoto*> frames = page->Frames();

    show(u"1B"_s);
    page->Dispatch(WM_ORVO_ELEVE_CHANGED);
    EXPECT_EQ(page->BuildCount(), 1);
    EXPECT_EQ(page->Frames(), frames);

    ShowElevesRadies = true;
    show(u"1B"_s);
    EXPECT_EQ(page->BuildCount(), 2);
    EXPECT_EQ(names(), (QStringList{u"LEROY Chloé"_s, u"MARTIN Emma"_s}));

    show(u"1A"_s);
    EXPECT_EQ(page->BuildCount(), 3);
    EXPECT_EQ(names(), (QStringList{u"DUBOIS Alice"_s, u"MARTIN Bob"_s}));
    ShowElevesRadies = false;
    show(u"1A"_s);
    EXPECT_EQ(page->BuildCount(), 4);
    EXPECT_TRUE(page->ScrollBox1->isVisible());
    EXPECT_FALSE(page->Label1->isVisible());
    EXPECT_EQ(page->Label1->text(), u"Création de l'album de photos en cours ..."_s);
}

TEST_P(FrmPhotoClasseTest, PhotosAreReadInOneStatementWhateverTheClassAndAnUndecodableOneLeavesItsFrameEmpty)
{
    StatementCounter small(db());
    show(u"1A"_s);
    const int forTwo = small.statementsWith(u"PHOTO"_s);
    StatementCounter large(db());
    show(u"3C"_s);
    EXPECT_EQ(forTwo, 1);
    EXPECT_EQ(large.statementsWith(u"PHOTO"_s), 1);

    ASSERT_EQ(page->Frames().size(), CountOf3C);
    for (const TCadrePhoto* cadre : page->Frames()) {
        SCOPED_TRACE(cadre->Eleve->NOM.toStdString());
        EXPECT_EQ(cadre->HasPhoto(), cadre->Eleve->Id != Corrupt);
    }
    // Three to a row in about 400 pixels (the box less its scroll bar).
    EXPECT_EQ(page->Frames().at(2)->pos(), QPoint(266, 0));
    EXPECT_EQ(page->Frames().at(3)->pos(), QPoint(18, 177));
    // "ÉCHEVERRIA-LOPEZ" is cut.
    EXPECT_TRUE(names().contains(u"ÉCHEVERRIA-L... Élève 30"_s)) << names().join(u'|').toStdString();
}

TEST_P(FrmPhotoClasseTest, AClassChosenWhileTheWallIsBeingBuiltIsShownOnceThatBuildEnds)
{
    int buildsSeenInside = -1;
    QTimer::singleShot(0, page.get(), [this, &buildsSeenInside] {
        // Runs while the wall of 3C is being built.
        CurrentClasse = classe(u"1A"_s);
        page->Dispatch(WM_ORVO_CLASSE_CHANGED);
        buildsSeenInside = page->BuildCount();
    });
    show(u"3C"_s);
    EXPECT_EQ(buildsSeenInside, 0);  // nothing built inside the first build
    EXPECT_EQ(page->BuildCount(), 2);
    EXPECT_EQ(names(), (QStringList{u"DUBOIS Alice"_s, u"MARTIN Bob"_s}));
    EXPECT_EQ(page->findChildren<TCadrePhoto*>().size(), 2);
}

TEST_P(FrmPhotoClasseTest, PrintAsksForPupilsOrClassesWithTheTitlesOfTheLanguageAndNoDates)
{
    for (const auto& [langue, titles] : {std::pair{u"F"_s, QStringList{u"Album photo de la classe"_s}},
             std::pair{u"D"_s, QStringList{u"Schüler Album (Klasse)"_s, u"Schüler Album (Jahr)"_s}}}) {
        GlobalParams.Langue = langue;
        page->hide();
        page->show();
        RequestListener wizard;
        page->Dispatch(WM_ORVO_PRINT);
        ASSERT_EQ(wizard.requests.size(), 1);
        EXPECT_EQ(wizard.requests.at(0).AskWho, 1);
        EXPECT_EQ(wizard.requests.at(0).AskDates, 0);
        EXPECT_EQ(wizard.requests.at(0).Requester, page.get());
        EXPECT_EQ(wizard.titles.at(0), titles);
    }
}

ORVO_INSTANTIATE_BACKENDS(FrmPhotoClasseTest);

}  // namespace FrmPhotoClasseTestFile
