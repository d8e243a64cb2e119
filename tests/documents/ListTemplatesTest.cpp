// The list templates the program ships, run over a small list as the user
// report page prints it; the page model is compared with golden files
// (ORVO_UPDATE_GOLDEN=1 rewrites them: review every change by eye).
#include "documents/Rapport.h"

#include "ReportTestSupport.h"
#include "RunTool.h"
#include "ScopedLanguage.h"
#include "core/Clock.h"
#include "core/DateTime.h"
#include "core/GlobalParams.h"
#include "documents/DocumentWords.h"
#include "documents/ReportOutput.h"
#include "documents/ReportPrint.h"
#include "model/ReportTable.h"
#include "report/PdfExport.h"
#include "report/TextMeasure.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <utility>

namespace ListTemplatesTestFile {

namespace {

QByteArray Resource(const QString& name)
{
    // Reads a template from the Qt resources under :/reports/. An empty array stands for a missing
    // one, which the tests assert against.
    QFile file(QStringLiteral(":/reports/%1.xml").arg(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ListTemplates : public ::testing::TestWithParam<const char*> {
protected:
    // Every test reads the same fixed clock, so the date and time printed in the footer and dumped
    // to the golden files are the same on every run.
    void SetUp() override { SetCurrentClock(&m_clock); }
    void TearDown() override { SetCurrentClock(nullptr); }

private:
    // 2 September 2026, 08:30.
    ManualClock m_clock{EncodeDate(2026, 9, 2) + 8.5 / 24.0};
};

}  // namespace

TEST_P(ListTemplates, PrintTheSchoolTheTitleTheColumnsAndTheFooter)
{
    // The test parameter names the template resource, and the golden file takes the same name with
    // .txt.
    const QString name = QString::fromLatin1(GetParam());
    const QByteArray layout = Resource(name);
    ASSERT_FALSE(layout.isEmpty()) << "missing resource " << name.toStdString();

    QTreeWidget view;
    view.setColumnCount(4);
    view.setHeaderLabels({QStringLiteral("N°"), QStringLiteral("Nom élève"), QStringLiteral("Classe"),
        QStringLiteral("Date Naissance")});
    // With stretching turned off for the last section, each column keeps exactly the pixel width
    // set below.
    view.header()->setStretchLastSection(false);
    const QList<int> widths{28, 140, 56, 140};
    for (int i = 0; i < widths.size(); ++i)
        view.setColumnWidth(i, widths.at(i));
    // The second row has a blank class and the third has no birth date, so empty cells are printed
    // too.
    new QTreeWidgetItem(&view,
        {QStringLiteral("1"), QStringLiteral("Dupont Anne"), QStringLiteral("1A"),
            QStringLiteral("03/09/2013")});
    new QTreeWidgetItem(&view,
        {QStringLiteral("2"), QStringLiteral("Martin Paul"), QStringLiteral(" "),
            QStringLiteral("14/02/2013")});
    new QTreeWidgetItem(&view, {QStringLiteral("3"), QStringLiteral("Zed Léa"), QStringLiteral("1C")});

    // The report is built from the template read above; the variables below fill its placeholders
    // for the school.
    TRapport rapport(QStringLiteral("Liste des élèves"), TReportTree(), layout);
    rapport.SetVariable(QStringLiteral("NomEcole"), QStringLiteral("Athénée de Verviers"));
    rapport.SetVariable(QStringLiteral("AnneeScolaire"), QStringLiteral("2026 - 2027"));
    rapport.SetVariable(QStringLiteral("AdresseEcole"), QStringLiteral("Rue du Collège 1"));
    rapport.SetVariable(QStringLiteral("CPEcole"), QStringLiteral("4800"));
    rapport.SetVariable(QStringLiteral("LocaliteEcole"), QStringLiteral("Verviers"));
    rapport.SetVariable(QStringLiteral("TelEcole"), QStringLiteral("087 00 00 00"));
    // TelephoneLabel and PageWord give the labels around the phone number and the page number,
    // hence "Tél : …" and "Page 1 / 1" in the expected texts.
    rapport.SetVariable(QStringLiteral("LibelleTel"), TelephoneLabel(u"F"));
    rapport.SetVariable(QStringLiteral("LibellePage"), PageWord(u"F"));
    // The view's titles and rows are what the page must show, as checked below.
    rapport.AssignListView(view);
    const report::Document document = rapport.Prepare();

    // The points that matter, whatever the golden file says.
    ASSERT_EQ(document.pages.size(), 1);
    const QStringList texts = Texts(document);
    // "4800 Verviers" joins the postcode and the locality with a space. The date and time string
    // comes from the fixed clock.
    for (const char* expected : {"Athénée de Verviers", "Rue du Collège 1", "4800 Verviers",
             "Tél : 087 00 00 00", "Liste des élèves", "2026 - 2027", "N°", "Nom élève", "Classe",
             "Date Naissance", "Dupont Anne", "14/02/2013", "02/09/2026 08:30", "Page 1 / 1"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                 << texts.join(u'|').toStdString();
    int shaded = 0;
    for (const report::Primitive& item : document.pages.at(0).items) {
        // A shaded cell is a Rect primitive whose fill is exactly this light grey.
        if (item.kind == report::Primitive::Kind::Rect && item.fill.color == QColor(0xF0, 0xF0, 0xF0))
            ++shaded;
    }
    EXPECT_EQ(shaded, 8);  // lines 1 and 3, four columns each

    // DumpDocument gives the whole page model as text, so it can be compared with the golden file.
    const QString actual = report::DumpDocument(document);
    QFile expectedFile(
        QDir(QStringLiteral(ORVO_DOCUMENTS_GOLDEN_DIR)).filePath(name + QStringLiteral(".txt")));
    // Under ORVO_UPDATE_GOLDEN=1 the file is rewritten with the actual dump and the test is
    // skipped, so nothing is compared on that run.
    if (qEnvironmentVariableIntValue("ORVO_UPDATE_GOLDEN") == 1) {
        ASSERT_TRUE(expectedFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        expectedFile.write(actual.toUtf8());
        GTEST_SKIP() << "expected file rewritten";
    }
    ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly))
        << "missing " << expectedFile.fileName().toStdString();
    // Both sides are compared as std::string so that gtest prints the two texts on failure.
    EXPECT_EQ(QString::fromUtf8(expectedFile.readAll()).toStdString(), actual.toStdString());
}

namespace {

// A list view with these column titles and widths (pixels) and rows.
void Fill(
    QTreeWidget& view, const QStringList& titles, const QList<int>& widths, const QList<QStringList>& rows)
{
    // The column count is set from the titles, and the widths apply in order to as many columns as
    // they list.
    view.setColumnCount(int(titles.size()));
    view.setHeaderLabels(titles);
    view.header()->setStretchLastSection(false);
    for (int i = 0; i < widths.size(); ++i)
        view.setColumnWidth(i, widths.at(i));
    for (const QStringList& row : rows)
        new QTreeWidgetItem(&view, row);
}

const report::Primitive* FindText(const report::Page& page, const QString& text)
{
    // Returns the first text primitive whose whole plain text is equal to text, or null when there
    // is none.
    for (const report::Primitive& item : page.items)
        if (item.kind == report::Primitive::Kind::Text && item.plainText() == text)
            return &item;
    return nullptr;
}

// The frame a cell's text stands in.
const report::Primitive* FrameOf(const report::Page& page, const report::Primitive& text)
{
    // Returns the first rectangle that holds the text's centre and is narrower than 150 mm. The
    // width limit passes over rectangles that enclose a whole row, table or page.
    for (const report::Primitive& item : page.items)
        if (item.kind == report::Primitive::Kind::Rect && item.rect.contains(text.rect.center())
            && item.rect.width() < 150)
            return &item;
    return nullptr;
}

}  // namespace

// A long cell wraps between its words inside a margin; its row grows so
// that every cell of the row is as high as the longest.
TEST_P(ListTemplates, CellsWrapBetweenWordsInsideAMargin)
{
    const QString remark = QStringLiteral("Participe activement en classe et fait des progrès réguliers");
    QTreeWidget view;
    // The remark column is 100 pixels wide, far too narrow for the remark on one line.
    Fill(view, {QStringLiteral("N°"), QStringLiteral("Remarque"), QStringLiteral("Classe")}, {28, 100, 56},
        {{QStringLiteral("1"), remark, QStringLiteral("1A")},
            {QStringLiteral("2"), QStringLiteral("Bien"), QStringLiteral("1B")}});
    TRapport rapport(QStringLiteral("Remarques"), TReportTree(), Resource(QString::fromLatin1(GetParam())));
    rapport.AssignListView(view);
    const report::Document document = rapport.Prepare();
    ASSERT_EQ(document.pages.size(), 1);
    const report::Page& page = document.pages.first();

    const report::Primitive* cell = FindText(page, remark);
    ASSERT_TRUE(cell) << "the remark is not printed whole";
    const report::Primitive* frame = FrameOf(page, *cell);
    ASSERT_TRUE(frame);
    // The text's rectangle sits half a millimetre inside its frame on every side.
    EXPECT_EQ(cell->rect, frame->rect.adjusted(0.5, 0.5, -0.5, -0.5));
    EXPECT_TRUE(cell->style.wordWrap);
    // Fitting the cell's own runs again, in its style and at its width, gives the lines it was
    // printed on.
    const report::FittedText lines
        = report::TextMeasure().Fit(cell->runs, cell->style, cell->rect.width(), -1);
    ASSERT_GE(lines.lines.size(), 3);
    qsizetype position = 0;
    // Summing line lengths gives where each line ends in remark. Every line but the last must end
    // on the space before the next word.
    for (qsizetype i = 0; i + 1 < lines.lines.size(); ++i) {
        position += lines.lines.at(i).length;
        EXPECT_EQ(remark.at(position - 1), u' ') << "line " << i + 1 << " ends inside a word";
    }
    // The cell is exactly as high as its fitted lines.
    EXPECT_NEAR(cell->rect.height(), lines.heightMm, 0.01);

    // The other cells of the row are as high; the next row starts below.
    for (const char* other : {"1", "1A"}) {
        const report::Primitive* text = FindText(page, QString::fromLatin1(other));
        ASSERT_TRUE(text) << other;
        const report::Primitive* otherFrame = FrameOf(page, *text);
        ASSERT_TRUE(otherFrame) << other;
        EXPECT_DOUBLE_EQ(otherFrame->rect.top(), frame->rect.top()) << other;
        EXPECT_DOUBLE_EQ(otherFrame->rect.bottom(), frame->rect.bottom()) << other;
    }
    const report::Primitive* next = FindText(page, QStringLiteral("Bien"));
    ASSERT_TRUE(next);
    // The next row's text starts half a millimetre below this row's frame, the same inset as
    // inside a frame.
    EXPECT_NEAR(next->rect.top(), frame->rect.bottom() + 0.5, 0.001);
}

// A table wider than the page is scaled down as a whole: every column
// prints, inside the printable width, in a smaller type.
TEST_P(ListTemplates, AWideTableIsScaledDownWithEveryColumn)
{
    QStringList titles;
    QStringList cells;
    QList<int> widths;
    // Sixteen columns of 100 pixels each make a table wider than the printable width.
    for (int i = 1; i <= 16; ++i) {
        titles.append(QStringLiteral("Titre %1").arg(i));
        cells.append(QStringLiteral("Cellule %1").arg(i));
        widths.append(100);
    }
    QTreeWidget view;
    Fill(view, titles, widths, {cells});
    TRapport rapport(QStringLiteral("Large"), TReportTree(), Resource(QString::fromLatin1(GetParam())));
    rapport.AssignListView(view);
    const report::Document document = rapport.Prepare();
    ASSERT_EQ(document.pages.size(), 1);
    const report::Page& page = document.pages.first();
    // The printable width runs from a 10 mm left margin to 10 mm before the page's right edge.
    const double right = page.sizeMm.width() - 10;
    double previousRight = 10;
    for (int i = 0; i < 16; ++i) {
        const report::Primitive* title = FindText(page, titles.at(i));
        const report::Primitive* cell = FindText(page, cells.at(i));
        ASSERT_TRUE(title && cell) << "column " << i + 1 << " is lost";
        EXPECT_LT(cell->style.fontSizePt, 10.0);
        const report::Primitive* titleFrame = FrameOf(page, *title);
        const report::Primitive* cellFrame = FrameOf(page, *cell);
        ASSERT_TRUE(titleFrame && cellFrame);
        // Side by side from the left margin to the right one, titles above
        // their cells.
        EXPECT_NEAR(cellFrame->rect.left(), previousRight, 0.001) << "column " << i + 1;
        EXPECT_NEAR(titleFrame->rect.left(), cellFrame->rect.left(), 0.001);
        EXPECT_NEAR(titleFrame->rect.width(), cellFrame->rect.width(), 0.001);
        EXPECT_LE(cellFrame->rect.right(), right + 0.001);
        previousRight = cellFrame->rect.right();
    }
    // The last column ends on the right margin, so the scaled table fills the printable width
    // exactly.
    EXPECT_NEAR(previousRight, right, 0.001);
}

namespace {

// The expected page model of a template's golden file, or the actual one
// written there under ORVO_UPDATE_GOLDEN=1.
QString Golden(const QString& file, const QString& actual)
{
    // Unlike the first test, this writes without skipping. The test then compares the dump with
    // itself and goes on to the PDF checks; a file that fails to open for writing is passed over
    // silently.
    QFile expected(QDir(QStringLiteral(ORVO_DOCUMENTS_GOLDEN_DIR)).filePath(file));
    if (qEnvironmentVariableIntValue("ORVO_UPDATE_GOLDEN") == 1) {
        if (expected.open(QIODevice::WriteOnly | QIODevice::Truncate))
            expected.write(actual.toUtf8());
        return actual;
    }
    EXPECT_TRUE(expected.open(QIODevice::ReadOnly)) << "missing " << expected.fileName().toStdString();
    return QString::fromUtf8(expected.readAll());
}

}  // namespace

// A user report as the page prints it: numbered, grouped by class with the
// count of each group, sorted by class then name, through the template of
// the orientation.
TEST_P(ListTemplates, AGroupedNumberedUserReport)
{
    // Templates whose names end with Paysage are landscape, and the page must then be wider than
    // tall.
    const bool paysage = QString::fromLatin1(GetParam()).endsWith(QStringLiteral("Paysage"));
    TReportTable table;
    const int numero = table.FieldByName(QStringLiteral("N°"));
    const int nom = table.FieldByName(QStringLiteral("Nom élève"));
    const int classe = table.FieldByName(QStringLiteral("Classe"));
    const int naissance = table.FieldByName(QStringLiteral("Date Naissance"));
    const struct {
        const char16_t* nom;
        const char16_t* classe;
        QDate naissance;
    } pupils[] = {
        {u"Zimmer Léa", u"1A", QDate(2014, 3, 1)},
        {u"O'Brien & <Fils> Zoé", u"2B", QDate(2013, 5, 15)},
        {u"Étienne Paul", u"1A", QDate()},
        {u"dubois anne", u"2B", QDate(2012, 12, 31)},
        {u"Dupont Élodie", u"1A", QDate(2014, 1, 20)},
    };
    // N° is a blank in every row, so the printed 1 to 5 are numbered by the report and run on
    // across groups: dubois anne is 4 and O'Brien 5. A missing birth date is stored as a null
    // QVariant.
    for (const auto& p : pupils) {
        QVariantList values(TReportTable::FieldCount);
        values[numero] = QStringLiteral(" ");
        values[nom] = QString::fromUtf16(p.nom);
        values[classe] = QString::fromUtf16(p.classe);
        values[naissance] = p.naissance.isValid() ? QVariant(p.naissance) : QVariant();
        table.AppendRow(values);
    }
    // Each field is made visible and moved last in turn, so they end in this order: N°, name,
    // class, birth date.
    for (int field : {numero, nom, classe, naissance}) {
        table.Field(field).Visible = true;
        table.MoveFieldLast(field);
    }
    table.Field(nom).DisplayLabel = QStringLiteral("Élève");
    // The expected order puts Étienne between Dupont and Zimmer, and dubois before O'Brien. So the
    // name sort must place accented and lower-case names among the others, not by raw code point.
    table.SetSortFields({classe, nom});
    const TReportOutput output = TReportOutput::Build(table, {classe, true, false});

    // The school details are set only while MakeReportEngine runs. Prepare comes after the restore
    // and must still print them, so the engine takes them when it is made.
    const TORVOGlobalParams saved = GlobalParams;
    GlobalParams.NomEcole = QStringLiteral("Athénée de Verviers");
    GlobalParams.AdresseEcole = QStringLiteral("Rue du Collège 1");
    GlobalParams.CPEcole = QStringLiteral("4800");
    GlobalParams.LocaliteEcole = QStringLiteral("Verviers");
    GlobalParams.TelEcole = QStringLiteral("087 00 00 00");
    std::unique_ptr<TRapport> rapport
        = MakeReportEngine(output, QStringLiteral("Élèves par classe"), paysage, nullptr);
    GlobalParams = saved;
    rapport->SetVariable(QStringLiteral("AnneeScolaire"), QStringLiteral("2026 - 2027"));
    const report::Document document = rapport->Prepare();
    ASSERT_EQ(document.pages.size(), 1);
    EXPECT_EQ(document.pages.first().sizeMm.width() > document.pages.first().sizeMm.height(), paysage);
    const QStringList texts = Texts(document);
    for (const char* expected :
        {"Élèves par classe", "Élève", "1", "Dupont Élodie", "Étienne Paul", "Zimmer Léa", "Total : 3", "4",
            "dubois anne", "31/12/2012", "5", "O'Brien & <Fils> Zoé", "Total : 2"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                 << texts.join(u'|').toStdString();
    // Rows in order, each group closed by its total.
    const QStringList order{QStringLiteral("Dupont Élodie"), QStringLiteral("Étienne Paul"),
        QStringLiteral("Zimmer Léa"), QStringLiteral("Total : 3"), QStringLiteral("dubois anne"),
        QStringLiteral("O'Brien & <Fils> Zoé"), QStringLiteral("Total : 2")};
    // indexOf finds each text's first occurrence, so the order check needs each of these texts to
    // be printed once.
    qsizetype previous = -1;
    for (const QString& text : order) {
        const qsizetype at = texts.indexOf(text);
        EXPECT_GT(at, previous) << text.toStdString();
        previous = at;
    }

    const QString actual = report::DumpDocument(document);
    const QString name = QString::fromLatin1(GetParam()) + QStringLiteral("_Groupe.txt");
    EXPECT_EQ(Golden(name, actual).toStdString(), actual.toStdString());

    // The same pages as a PDF, read back.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("rapport.pdf"));
    QString error;
    ASSERT_TRUE(report::ExportPdf(document, pdf, &error)) << error.toStdString();
    // simplified() collapses pdftotext's line breaks and runs of spaces into single spaces, so
    // texts can be matched whatever lines they fall on.
    const QString read = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
    for (const char* expected : {"Athénée de Verviers", "Élèves par classe", "2026 - 2027",
             "O'Brien & <Fils> Zoé", "Total : 3", "Total : 2", "Page 1 / 1"})
        EXPECT_TRUE(read.contains(QString::fromUtf8(expected))) << expected << "\n" << read.toStdString();
}

// A user report in the school's language: the program's own words in it,
// the school's and the user's as they are; a date on one line in its column,
// as high as a class's.
TEST_P(ListTemplates, AUserReportSpeaksTheSchoolsLanguageAndFitsItsDates)
{
    const bool paysage = QString::fromLatin1(GetParam()).endsWith(QStringLiteral("Paysage"));
    const struct {
        const char* langue;
        const char16_t* date;
        QStringList words;
        QStringList otherWords;
    } cases[] = {
        {"F", u"31/12/2012", {QStringLiteral("Tél : 087 00 00 00"), QStringLiteral("Page 1 / 1")},
            {QStringLiteral("Tel.: 087 00 00 00"), QStringLiteral("Seite 1 / 1")}},
        {"D", u"31.12.2012", {QStringLiteral("Tel.: 087 00 00 00"), QStringLiteral("Seite 1 / 1")},
            {QStringLiteral("Tél : 087 00 00 00"), QStringLiteral("Page 1 / 1")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.langue);
        // The school's language is set for this iteration only, held for the scope of school.
        const ScopedLanguage school{QLatin1String(c.langue)};
        TReportTable table;
        const int classe = table.FieldByName(QStringLiteral("Classe"));
        const int naissance = table.FieldByName(QStringLiteral("Date Naissance"));
        QVariantList values(TReportTable::FieldCount);
        values[classe] = QStringLiteral("1A");
        values[naissance] = QDate(2012, 12, 31);
        table.AppendRow(values);
        for (int field : {classe, naissance}) {
            table.Field(field).Visible = true;
            table.MoveFieldLast(field);
        }
        const TReportOutput output = TReportOutput::Build(table, {});
        // The phone number is set only while the engine is made, as in the grouped test, and
        // restored right after.
        const QString savedTel = std::exchange(GlobalParams.TelEcole, QStringLiteral("087 00 00 00"));
        std::unique_ptr<TRapport> rapport
            = MakeReportEngine(output, QStringLiteral("Anniversaires"), paysage, nullptr);
        GlobalParams.TelEcole = savedTel;
        const report::Document document = rapport->Prepare();
        ASSERT_EQ(document.pages.size(), 1);
        const QStringList texts = Texts(document);
        for (const QString& word : c.words)
            EXPECT_TRUE(texts.contains(word)) << word.toStdString() << "\n" << texts.join(u'|').toStdString();
        // The other language's words must be absent, so the page's words do not come from both
        // languages.
        for (const QString& word : c.otherWords)
            EXPECT_FALSE(texts.contains(word)) << word.toStdString();
        const report::Primitive* date = FindText(document.pages.first(), QString::fromUtf16(c.date));
        const report::Primitive* cell = FindText(document.pages.first(), QStringLiteral("1A"));
        ASSERT_TRUE(date && cell) << texts.join(u'|').toStdString();
        // A wrapped date would be taller than the one-line class cell.
        EXPECT_NEAR(date->rect.height(), cell->rect.height(), 0.001) << "the date wraps";

        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString pdf = dir.filePath(QStringLiteral("rapport.pdf"));
        QString error;
        ASSERT_TRUE(report::ExportPdf(document, pdf, &error)) << error.toStdString();
        const QString read = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
        // The date is also checked in the PDF, in the language's own format.
        for (const QString& word : c.words + QStringList{QString::fromUtf16(c.date)})
            EXPECT_TRUE(read.contains(word)) << word.toStdString() << "\n" << read.toStdString();
    }
}

// Every ListTemplates test runs once with each shipped template: portrait and landscape.
INSTANTIATE_TEST_SUITE_P(Shipped, ListTemplates,
    ::testing::Values("RepDynamicFromListviewPortrait", "RepDynamicFromListviewPaysage"));

}  // namespace ListTemplatesTestFile
