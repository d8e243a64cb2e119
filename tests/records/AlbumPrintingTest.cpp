// The class photo album printed: its titles, the pupils of a job, its
// groups by class and by study year, its photos read class by class, and
// its pages, compared with golden files (ORVO_UPDATE_GOLDEN=1 rewrites
// them: review every change by eye) and read back from a PDF.
#include "records/AlbumPrinting.h"
#include "AlbumFixture.h"
#include "ReportTestSupport.h"
#include "RunTool.h"
#include "ScriptedDialogs.h"
#include "StatementCounter.h"
#include "core/PrintProtocol.h"
#include "documents/Rapport.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "records/FrmPhotoClasse.h"
#include "report/PdfExport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace AlbumPrintingTestFile {

using namespace Qt::StringLiterals;
using namespace SchoolFixture;

namespace {

void ExpectGolden(const report::Document& document, const QString& name)
{
    const QString actual = report::DumpDocument(document);
    QFile expectedFile(QDir(QStringLiteral(ORVO_RECORDS_GOLDEN_DIR)).filePath(name));
    if (qEnvironmentVariableIntValue("ORVO_UPDATE_GOLDEN") == 1) {
        ASSERT_TRUE(expectedFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        expectedFile.write(actual.toUtf8());
        return;
    }
    ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly))
        << "missing " << expectedFile.fileName().toStdString();
    EXPECT_EQ(QString::fromUtf8(expectedFile.readAll()).toStdString(), actual.toStdString());
}

// The texts of one page.
QStringList PageTexts(const report::Page& page)
{
    QStringList texts;
    for (const report::Primitive& item : page.items) {
        if (item.kind == report::Primitive::Kind::Text)
            texts.append(item.plainText());
    }
    return texts;
}

// Each page's title: the header's third line.
QStringList PageTitles(const report::Document& document)
{
    QStringList titles;
    for (const report::Page& page : document.pages)
        titles.append(PageTexts(page).value(2));
    return titles;
}

int Images(const report::Page& page)
{
    int count = 0;
    for (const report::Primitive& item : page.items)
        count += item.kind == report::Primitive::Kind::Image ? 1 : 0;
    return count;
}

class AlbumPrintingTest : public AlbumSchoolTest {
protected:
    // Emma (1B) chosen alone, then the classes 1A and 3C.
    QList<TEleve*> job()
    {
        const QList<TEleve*> eleves{eleve(Emma)};
        const QList<TClasse*> classes{classe(u"1A"_s), classe(u"3C"_s)};
        return pupils(eleves, classes);
    }
    QList<TEleve*> pupils(const QList<TEleve*>& eleves, const QList<TClasse*>& classes)
    {
        TPrintReply reply;
        reply.Eleves = &eleves;
        reply.Classes = &classes;
        return AlbumPupilsToPrint(reply);
    }
    report::Document prepare(const QList<TEleve*>& eleves, TAlbumGrouping grouping)
    {
        const QStringList titles = AlbumTitles(GlobalParams.Langue);
        TPhotoAlbum album(
            *m_ecole, eleves, grouping, titles.value(grouping == TAlbumGrouping::ParAnnee ? 1 : 0));
        return album.Prepare();
    }
};

}  // namespace

TEST(AlbumTitlesTest, OneTitleInFrenchTwoInGerman)
{
    EXPECT_EQ(AlbumTitles(u"F"_s), QStringList{u"Album photo de la classe"_s});
    EXPECT_EQ(AlbumTitles(u"X"_s), QStringList{u"Album photo de la classe"_s});
    EXPECT_EQ(AlbumTitles(u"D"_s), (QStringList{u"Schüler Album (Klasse)"_s, u"Schüler Album (Jahr)"_s}));
}

TEST_P(AlbumPrintingTest, TheJobTakesTheChosenPupilsThenTheClassesPupilsWhoHaveNotLeft)
{
    // Chloe left 1B: chosen with her class she is left out, chosen alone she
    // prints; Emma chosen alone and with 1B comes twice.
    const QList<TEleve*> eleves = pupils({eleve(Chloe), eleve(Emma)}, {classe(u"1B"_s)});
    EXPECT_EQ(eleves, (QList<TEleve*>{eleve(Chloe), eleve(Emma), eleve(Emma)}));
}

TEST_P(AlbumPrintingTest, ByYearMergesTheGroupsOfOneLevelAndSortsLevelsThenSurnamesInFrenchOrder)
{
    // 3C (level 3) between 1A and 1Cb (level 1): two groups, not three.
    const QList<TEleve*> eleves = pupils({}, {classe(u"1A"_s), classe(u"3C"_s), classe(u"1Cb"_s)});
    const TReportTree tree = BuildAlbumTree(eleves, TAlbumGrouping::ParAnnee);
    ASSERT_EQ(tree.CountRootNodes(), 2);
    const TReportNode& level1 = tree.Roots().front();
    EXPECT_EQ(level1.Values.Value(u"Niveau"_s), u"1"_s);
    QStringList names;
    for (const TReportNode& child : level1.Children())
        names.append(child.Values.Value(u"NomEleve"_s));
    // ÉTIENNE between DUBOIS and MARTIN, not after it.
    EXPECT_EQ(names, (QStringList{u"ADAM"_s, u"DUBOIS"_s, u"ÉTIENNE"_s, u"MARTIN"_s}));
    const TReportNode& etienne = *std::next(level1.Children().begin(), 2);
    EXPECT_EQ(etienne.Values.Value(u"ClasseDisplay"_s), u"1Cb LAT"_s);
    EXPECT_EQ(etienne.Values.Value(u"PhotoID"_s), QString::number(Etienne));
    EXPECT_EQ(etienne.Values.Value(u"PrenomEleve"_s), u"Léon"_s);
    EXPECT_EQ(tree.Roots().back().Values.Value(u"Niveau"_s), u"3"_s);
    EXPECT_EQ(tree.Roots().back().ChildCount(), CountOf3C);

    // By class, a group starts at each change of class, in the job's order.
    const TReportTree byClass
        = BuildAlbumTree(pupils({eleve(Emma)}, {classe(u"1A"_s)}) << eleve(Emma), TAlbumGrouping::ParClasse);
    QStringList groups;
    for (const TReportNode& root : byClass.Roots())
        groups.append(root.Values.Value(u"Classe"_s));
    EXPECT_EQ(groups, (QStringList{u"1B"_s, u"1A"_s, u"1B"_s}));
}

TEST_P(AlbumPrintingTest, PhotosAreReadInOneStatementPerClassAndAnUndecodableOneLeavesAnEmptyFrame)
{
    const QList<TEleve*> eleves = job();
    StatementCounter counter(db());
    TPhotoAlbum album(*m_ecole, eleves, TAlbumGrouping::ParClasse, u"Album photo de la classe"_s);
    const report::Document document = album.Prepare();
    EXPECT_EQ(counter.statementsWith(u"PHOTO"_s), 3);  // 1B, 1A, 3C
    EXPECT_TRUE(album.Photo(QString::number(Corrupt)).isNull());
    EXPECT_TRUE(album.Photo(QString::number(Bob)).isNull());
    EXPECT_TRUE(album.Photo(u"abc"_s).isNull());
    EXPECT_TRUE(album.Photo(QString::number(Chloe)).isNull());  // not in the job
    EXPECT_EQ(album.Photo(QString::number(Alice)).size(), QSize(24, 32));
    int images = 0;
    for (const report::Page& page : document.pages)
        images += Images(page);
    EXPECT_EQ(images, DecodablePhotos(eleves));
    // Every pupil's frame and name print, the corrupt one's too.
    EXPECT_TRUE(Texts(document).contains(u"CARON Élève 2"_s));
}

TEST_P(AlbumPrintingTest, FrenchAlbumByClassHeadsEachPageWithItsOwnClass)
{
    const report::Document document = prepare(job(), TAlbumGrouping::ParClasse);
    EXPECT_EQ(
        PageTitles(document), (QStringList{u"Classe 1B"_s, u"Classe 1A"_s, u"Classe 3C"_s, u"Classe 3C"_s}));
    EXPECT_EQ(PageTexts(document.pages.at(0)).mid(0, 2),
        (QStringList{u"Athénée royal de Verviers"_s, u"Année Scolaire 2011 - 2012"_s}));
    EXPECT_TRUE(PageTexts(document.pages.at(1)).contains(u"DUBOIS Alice"_s));
    EXPECT_TRUE(PageTexts(document.pages.at(1)).contains(u"1A GEN"_s));
    ExpectGolden(document, u"AlbumPhoto_F_classe.txt"_s);
}

TEST_P(AlbumPrintingTest, GermanAlbumByClassAndByYear)
{
    GlobalParams.Langue = u"D"_s;
    const report::Document byClass = prepare(job(), TAlbumGrouping::ParClasse);
    EXPECT_EQ(PageTitles(byClass),
        (QStringList{u"Schüler - Album   Klasse 1B"_s, u"Schüler - Album   Klasse 1A"_s,
            u"Schüler - Album   Klasse 3C"_s, u"Schüler - Album   Klasse 3C"_s}));
    EXPECT_EQ(PageTexts(byClass.pages.at(0)).value(1), u"Schuljahr 2011 - 2012"_s);
    ExpectGolden(byClass, u"AlbumPhoto_D_klasse.txt"_s);

    const QList<TEleve*> eleves = pupils({eleve(Emma)}, {classe(u"3C"_s), classe(u"1A"_s), classe(u"1Cb"_s)});
    const report::Document byYear = prepare(eleves, TAlbumGrouping::ParAnnee);
    EXPECT_EQ(PageTitles(byYear),
        (QStringList{
            u"Schüler - Album   1. Jahr"_s, u"Schüler - Album   3. Jahr"_s, u"Schüler - Album   3. Jahr"_s}));
    ExpectGolden(byYear, u"AlbumPhoto_D_jahr.txt"_s);
}

TEST_P(AlbumPrintingTest, ThePdfHoldsEveryNameAndOnePicturePerPupilWithAPhoto)
{
    const QList<TEleve*> eleves = job();
    const report::Document document = prepare(eleves, TAlbumGrouping::ParClasse);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"album.pdf"_s);
    ASSERT_TRUE(report::ExportPdf(document, pdf));
    // A long name wraps in its box: compared without the blanks.
    QString text = RunTool(u"pdftotext"_s, {pdf, u"-"_s});
    text.remove(QRegularExpression(u"\\s"_s));
    for (const TEleve* e : eleves)
        EXPECT_TRUE(text.contains(QString(e->NOM + e->PRENOM).remove(u' '))) << e->NOM.toStdString();
    EXPECT_TRUE(text.contains(u"Classe3C"_s));
    const QStringList list = RunTool(u"pdfimages"_s, {u"-list"_s, pdf}).split(u'\n', Qt::SkipEmptyParts);
    // Two heading lines, then one line per picture.
    EXPECT_EQ(list.size() - 2, DecodablePhotos(eleves)) << list.join(u'\n').toStdString();
}

// A double surname with a double first name prints whole under its photo:
// three lines of the name box.
TEST_P(AlbumPrintingTest, ALongDoubleNamePrintsWhole)
{
    TEleve* alice = eleve(Alice);
    ASSERT_NE(alice, nullptr);
    alice->NOM = u"VANDERSCHUEREN-DELACROIX"_s;
    alice->PRENOM = u"Marie-Christine"_s;
    const report::Document document = prepare(job(), TAlbumGrouping::ParClasse);
    EXPECT_TRUE(Texts(document).contains(u"VANDERSCHUEREN-DELACROIX Marie-Christine"_s))
        << Texts(document).join(u'|').toStdString();
}

TEST_P(AlbumPrintingTest, ThePageSaysSoForAJobWithoutPupilsAndPreviewsTheAlbumByClassOrByYear)
{
    ScriptedDialogs dialogs;
    RecordingPreview preview;
    TFrmPhotoClasse page;
    page.show();
    ASSERT_EQ(page.PrintableDocuments(), QStringList{u"Album photo de la classe"_s});

    // Nothing chosen.
    const QList<TEleve*> none;
    const QList<TClasse*> noClass;
    TPrintReply reply;
    reply.Eleves = &none;
    reply.Classes = &noClass;
    page.Dispatch(reply);
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.last().text, u"Aucune information à imprimer"_s);
    EXPECT_TRUE(preview.shown.isEmpty());

    const QList<TClasse*> classes{classe(u"1A"_s)};
    reply.Classes = &classes;
    page.Dispatch(reply);
    ASSERT_EQ(preview.shown.size(), 1);
    EXPECT_EQ(preview.owners.value(0), &page);
    EXPECT_EQ(PageTitles(preview.shown.at(0)), QStringList{u"Classe 1A"_s});
    EXPECT_EQ(dialogs.calls().size(), 1);

    // In German, the second title prints by study year: 1A and 1Cb as one.
    GlobalParams.Langue = u"D"_s;
    page.hide();
    page.show();
    const QList<TClasse*> both{classe(u"1A"_s), classe(u"3C"_s), classe(u"1Cb"_s)};
    reply.Classes = &both;
    reply.ReportIndex = 1;
    page.Dispatch(reply);
    ASSERT_EQ(preview.shown.size(), 2);
    EXPECT_EQ(preview.shown.at(1).title, u"Schüler Album (Jahr)"_s);
    EXPECT_EQ(PageTitles(preview.shown.at(1)),
        (QStringList{
            u"Schüler - Album   1. Jahr"_s, u"Schüler - Album   3. Jahr"_s, u"Schüler - Album   3. Jahr"_s}));
}

ORVO_INSTANTIATE_BACKENDS(AlbumPrintingTest);

}  // namespace AlbumPrintingTestFile
