// The templates the program ships for report cards against the fields the
// printing writes: the standard model's templates read every name of their
// scheme and none that is never written; a printed card and complementary
// card keep their page model; the PDF of a card reads back.
#include "BulletinRecordsFixture.h"
#include "RunTool.h"
#include "core/GlobalParams.h"
#include "core/LanguageGlobals.h"
#include "core/StandardReportCardModel.h"
#include "documents/ReportPreviewSeam.h"
#include "model/Ecole.h"
#include "report/PdfExport.h"
#include "report/TemplateParser.h"
#include "reportcards/BulletinPrinting.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace BulletinTemplatesTestFile {

namespace {

using namespace ReportCardSchool;

// A name with every number in it replaced by "#": "M12P3CM" -> "M#P#CM".
QString Shape(const QString& name)
{
    // Checks the shipped report-card templates against the fields the printing writes, and checks
    // printed cards against stored page models. For each template it parses the XML and gathers
    // every name its expressions read, from computed fields and from pages, bands, nested column
    // bands and objects. It drops the engine's own names and the template's computed fields, then
    // reduces each name to a shape whose digits become "#". Those shapes are compared as sets with
    // the shapes of the keys the card builder writes. Print tests catch each preview through a
    // hook installed in SetUp, compare its dump to a golden file and, when pdftotext exists, look
    // for strings in the PDF's text.
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    return name.toUpper().replace(digits, QStringLiteral("#"));
}

// An absent expression adds nothing; a present one adds all of its names to the set, and
// duplicates merge.
void AddNames(const std::optional<report::Expression>& expr, QSet<QString>& names)
{
    if (expr)
        names.unite(expr->Names());
}

void AddObjectNames(const report::ReportObject& object, QSet<QString>& names)
{
    // Every geometric value that can carry an expression is visited: position, size and the second
    // corner.
    for (const report::NumberValue* value :
        {&object.x, &object.y, &object.width, &object.height, &object.x2, &object.y2})
        AddNames(value->expr, names);
    AddNames(object.visible, names);
    AddNames(object.checked, names);
    // A segment with no field, such as plain text, adds nothing.
    for (const report::TextSegment& segment : object.segments)
        AddNames(segment.field, names);
    for (const report::ColorValue* color :
        {&object.textColor, &object.frameColor, &object.fillColor, &object.fillEndColor, &object.lineColor})
        AddNames(color->expr, names);
}

void AddBandNames(const report::Band& band, QSet<QString>& names)
{
    AddNames(band.visible, names);
    AddNames(band.columnX.expr, names);
    AddNames(band.columnWidth.expr, names);
    for (const report::ReportObject& object : band.objects)
        AddObjectNames(object, names);
    // The recursion into column bands counts names that appear only inside nested bands.
    for (const report::Band& column : band.columnBands)
        AddBandNames(column, names);
}

// The shapes of the names a template reads from its records: neither the
// engine's own names nor the template's computed fields.
QSet<QString> TemplateShapes(const QByteArray& xml)
{
    const report::ReportTemplate parsed = report::ParseTemplate(xml);
    QSet<QString> names;
    for (const report::ComputedField& field : parsed.fields)
        AddNames(field.expr, names);
    for (const report::TemplatePage& page : parsed.pages) {
        for (const report::Band& band : page.bands)
            AddBandNames(band, names);
    }
    // Removal runs after all names are gathered, so a computed field's name is dropped wherever it
    // was read, including inside another computed field's expression.
    for (const report::ComputedField& field : parsed.fields)
        names.remove(field.upperName);
    // The engine's own names are removed by their exact spelling before shaping, so they never
    // count as names the template reads from records.
    for (const char* system : {"DATE", "TIME", "PAGE#", "TOTALPAGES#", "LINE#"})
        names.remove(QLatin1String(system));
    QSet<QString> shapes;
    for (const QString& name : std::as_const(names))
        shapes.insert(Shape(name));
    return shapes;
}

QSet<QString> FieldShapes(const Fields& fields)
{
    QSet<QString> shapes;
    // Only the keys of the fields are shaped; their values play no part.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        shapes.insert(Shape(it.key()));
    return shapes;
}

QString Listed(QSet<QString> shapes)
{
    // The list is sorted so failure messages are stable. An empty set gives an empty string, which
    // the tests compare against QString().
    QStringList list(shapes.cbegin(), shapes.cend());
    list.sort();
    return list.join(u' ');
}

QString GoldenPath(const QString& name)
{
    // Golden files are found from this source file's compiled-in path, so they sit in a golden
    // folder beside the source rather than in the build tree.
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("golden/%1.txt").arg(name));
}

class BulletinTemplatesTest : public BulletinRecordsFixture {
protected:
    void SetUp() override
    {
        BulletinRecordsFixture::SetUp();
        // The hook records every document it is asked to show and returns false instead of opening
        // a preview. The hook it replaces is kept so TearDown can put it back.
        m_previous = SetShowReportFunc([this](const report::Document& document, QWidget*) {
            m_previews.append(document);
            return false;
        });
    }
    void TearDown() override
    {
        SetShowReportFunc(m_previous);
        BulletinRecordsFixture::TearDown();
    }

    // The block scheme's every name, over a card of kind 1 and one of kind
    // 6, with and without the letterhead.
    QSet<QString> builderShapes()
    {
        QSet<QString> shapes;
        for (int kind : {1, 6}) {
            // TearDown must run before SetUp. Otherwise SetUp would save the recording hook as
            // m_previous and the original could never be restored. The pair also gives each kind a
            // fresh fixture, so the second build does not start on top of the first.
            TearDown();
            SetUp();
            buildFull(kind);
            for (TEnteteMode mode : {TEnteteMode::Sans, TEnteteMode::Avec, TEnteteMode::Seule})
                shapes.unite(FieldShapes(bulletin(Alice, mode)));
        }
        return shapes;
    }

    // Prints through the page as the wizard's reply asks.
    report::Document print(int index)
    {
        open(Alice);
        QList<TEleve*> eleves{ecole().FindEleve(Alice)};
        TPrintReply reply;
        reply.ReportIndex = index;
        reply.Eleves = &eleves;
        // Clearing first means the size check counts only the preview of this print.
        m_previews.clear();
        EXPECT_TRUE(SendMessageTo(&page(), reply));
        EXPECT_EQ(m_previews.size(), 1);
        // With no preview, an empty Document is returned, so the caller's page-count assertion
        // fails instead of reading past the list.
        return m_previews.isEmpty() ? report::Document() : m_previews.first();
    }

    void expectGolden(const QString& name, const report::Document& document)
    {
        const QString actual = report::DumpDocument(document);
        QFile expectedFile(GoldenPath(name));
        // When ORVO_UPDATE_GOLDEN is 1, the golden file is rewritten from the actual dump and
        // nothing is compared.
        if (qEnvironmentVariableIntValue("ORVO_UPDATE_GOLDEN") == 1) {
            QDir().mkpath(QFileInfo(expectedFile).path());
            ASSERT_TRUE(expectedFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
            expectedFile.write(actual.toUtf8());
            return;
        }
        ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly))
            << "missing " << expectedFile.fileName().toStdString();
        // Both sides are compared as std::string so gtest prints the full text of each on a
        // mismatch.
        EXPECT_EQ(QString::fromUtf8(expectedFile.readAll()).toStdString(), actual.toStdString());
    }

    void useStandardTemplate(const QString& langue)
    {
        // The statement has no WHERE clause, so every row of BULLETIN_MODELE gets the standard
        // layout. The school is then reloaded so the print reads it.
        Exec(db(), QStringLiteral("UPDATE BULLETIN_MODELE SET LAYOUT = ?"),
            {StandardReportCardModel::Template(langue)});
        reloadSchool();
    }

    QList<report::Document> m_previews;
    TShowReportFunc m_previous;
};

TEST_P(BulletinTemplatesTest, TheStandardTemplatesReadEveryNameOfTheirSchemeAndNoOther)
{
    const QSet<QString> written = builderShapes();
    // The fields of the other scheme never reach a card of this one.
    ASSERT_FALSE(written.contains(QStringLiteral("M#PERMAX")));
    ASSERT_TRUE(written.contains(QStringLiteral("M#PXCMECHEC")));
    for (const char* langue : {"F", "D"}) {
        SCOPED_TRACE(langue);
        const QSet<QString> read = TemplateShapes(StandardReportCardModel::Template(QLatin1String(langue)));
        // read minus written lists names the template would show empty; written minus read lists
        // fields the card fills but the template never shows.
        EXPECT_EQ(Listed(read - written), QString()) << "read but never written";
        EXPECT_EQ(Listed(written - read), QString()) << "written but never shown";
    }
}

TEST_P(BulletinTemplatesTest, TheComplementaryTemplatesReadOnlyNamesOfTheComplementaryCard)
{
    buildGraded(7, mentionPeriodes(), QStringLiteral("0"));
    Exec(db(), QStringLiteral("UPDATE MATIERES_CLASSES SET PROFID = 7"));
    Exec(db(),
        QStringLiteral(
            "UPDATE BULLETIN_CLASSE_PERIODE SET LIBELLE = 'Zwischenzeugnis' WHERE PERIODENUM = 1"));
    reloadSchool();
    // The written names come from Alice's complementary card after every subject was given PROFID
    // 7 and period 1 was renamed.
    const QSet<QString> written = FieldShapes(complementaire(Alice));
    for (bool alternatif : {false, true}) {
        SCOPED_TRACE(alternatif);
        const QSet<QString> read = TemplateShapes(TBulletinPrinting::ComplementaireLayout(alternatif));
        // Only the read-minus-written direction is checked here, because the complementary card
        // may write names these layouts leave out. The listed names below must still be read.
        EXPECT_EQ(Listed(read - written), QString());
        for (const char* name : {"NOMELEVE", "M#", "PRO#", "REMM#", "REMTITULAIRE", "REMEDUCATEUR"})
            EXPECT_TRUE(read.contains(QLatin1String(name))) << name;
    }
}

// The document's text as pdftotext lays out its PDF; empty, with a test
// failure, when it cannot be written or read.
QString LaidOutText(const report::Document& document)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bulletin.pdf"));
    QString error;
    // On an export failure, the error is reported and an empty string returned, so every later
    // contains() check fails as well.
    if (!report::ExportPdf(document, path, &error)) {
        ADD_FAILURE() << error.toStdString();
        return {};
    }
    // -layout keeps the page's spatial arrangement, and "-" sends the text to standard output
    // rather than to a file.
    return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

TEST_P(BulletinTemplatesTest, APrintedCardKeepsItsPageModelAndReadsBackFromThePdf)
{
    buildFull(1);
    useStandardTemplate(QStringLiteral("F"));
    const report::Document document = print(0);
    ASSERT_EQ(document.pages.size(), 1);
    expectGolden(QStringLiteral("bulletin_standard_F"), document);

    // The golden comparison comes before the skip, so the page model is still checked on machines
    // without pdftotext.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString text = LaidOutText(document);
    for (const char* part : {"DUBOIS Alice", "Religion catholique", "Fin de la période", "21/12/2012",
             "Le conseil de classe décide que DUBOIS Alice est ajourné(e)", "Français (seuil 60)"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
}

// A German school's card writes its dates with points: the birth date, the
// periods' ends and the printing day.
TEST_P(BulletinTemplatesTest, AGermanCardKeepsItsPageModelWithDottedDates)
{
    GlobalParams.Langue = QStringLiteral("D");
    // The language is set and its globals filled before the card is built, so building and
    // printing both use the German settings.
    FillLanguageGlobals(GlobalParams.Langue);
    buildFull(1);
    useStandardTemplate(QStringLiteral("D"));
    const report::Document document = print(0);
    ASSERT_EQ(document.pages.size(), 1);
    expectGolden(QStringLiteral("bulletin_standard_D"), document);

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString text = LaidOutText(document);
    for (const char* part :
        {"geboren am 15.05.2000", "Ende der Periode", "21.12.2012", "28.06.2013", "Gedruckt am 30.06.2013"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
    // No date in slash form may remain anywhere in the text.
    EXPECT_FALSE(text.contains(QStringLiteral("/2013"))) << text.toStdString();
}

TEST_P(BulletinTemplatesTest, APrintedComplementaryCardKeepsItsPageModel)
{
    GlobalParams.Langue = QStringLiteral("D");
    buildGraded(7, mentionPeriodes(), QStringLiteral("0"));
    Exec(db(), QStringLiteral("UPDATE MATIERES_CLASSES SET PROFID = 7"));
    Exec(db(),
        QStringLiteral(
            "UPDATE BULLETIN_CLASSE_PERIODE SET LIBELLE = 'Zwischenzeugnis' WHERE PERIODENUM = 2"));
    reloadSchool();
    // Report index 1 is printed, and its page model is compared with the complementary card's
    // golden file.
    const report::Document document = print(1);
    ASSERT_EQ(document.pages.size(), 1);
    expectGolden(QStringLiteral("bulletin_complementaire_D"), document);
}

ORVO_INSTANTIATE_BACKENDS(BulletinTemplatesTest);

}  // namespace

}  // namespace BulletinTemplatesTestFile
