// The merge of a letter for a list of pupils: what content is a letter
// template, the fields replaced in place, one letter after the other on
// pages of their own, the margins on the page, and the pages read back
// from a PDF as text.
#include "documents/MailMerge.h"
#include "MergeFixture.h"
#include "RunTool.h"
#include "StatementCounter.h"
#include "documents/MergeFields.h"
#include "model/DisciplineFait.h"
#include "model/DisciplineRegistre.h"
#include "model/Documents.h"
#include "model/Ecole.h"
#include "model/Eleve.h"

#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>

#include <gtest/gtest.h>

namespace MailMergeTestFile {

using namespace Qt::StringLiterals;
using namespace SchoolFixture;

namespace {

// Each page's text as pdftotext reads it: its non-blank lines with their
// spaces simplified.
QStringList PdfPages(const QString& path)
{
    // pdftotext ends every page with a form feed, so splitting on it leaves an empty piece after
    // the last page, which the next lines drop.
    QStringList pages = RunTool(u"pdftotext"_s, {path, u"-"_s}).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    // Blank lines are dropped and runs of spaces collapsed, so the expected texts can be written
    // without knowing how pdftotext spaces the layout.
    for (QString& page : pages) {
        QStringList lines;
        for (const QString& line : page.split(u'\n')) {
            if (!line.trimmed().isEmpty())
                lines.append(line.simplified());
        }
        page = lines.join(u'\n');
    }
    return pages;
}

// Paints the letters into a PDF of the letters' page layout.
QString WritePdf(TLetterDocument& merged, const TLetterMargins& marges, const QString& path)
{
    QPdfWriter writer(path);
    writer.setPageLayout(LetterPageLayout(marges));
    EXPECT_TRUE(PaintLetters(merged, writer));
    return path;
}

// Counts the blocks that ask for a page break before them; a merge of n letters should give n - 1,
// since the first letter opens the first page without one.
int PageBreaks(const QTextDocument& document)
{
    int breaks = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            ++breaks;
    }
    return breaks;
}

// Content loads only when IsLetterTemplate accepts it, and a refused load still empties the
// document, so the "left over" text never survives a failure.
TEST(LetterTemplateTest, ContentIsALetterTemplateOnlyAsTheEditorWritesIt)
{
    const QByteArray written = LetterContent(u"<p>Bonjour</p>"_s);
    QByteArray broken = written;
    // The two bytes make the content invalid UTF-8 while leaving its markup intact, so only the
    // encoding check can reject it.
    broken.replace("Bonjour", "Bonjour \xff\xfe");
    // The cases show that the qrichtext mark must sit in the head of the page: in the body, or
    // with no head at all, the content is not a template.
    const struct {
        const char* name;
        QByteArray content;
        bool letter;
    } cases[] = {
        {"written by the editor", written, true},
        {"empty", QByteArray(), false},
        {"plain text", "Madame, Monsieur,", false},
        {"HTML of another program", "<html><head><title>x</title></head><body><p>x</p></body></html>", false},
        {"the mark in the body only",
            "<html><head></head><body><meta name=\"qrichtext\" content=\"1\" /><p>x</p></body></html>",
            false},
        {"the mark without a head", "<meta name=\"qrichtext\" content=\"1\" /><p>x</p>", false},
        {"not UTF-8", broken, false},
    };
    // Both the check and the load are run on each case, so they must agree on which content is a
    // letter.
    for (const auto& c : cases) {
        EXPECT_EQ(IsLetterTemplate(c.content), c.letter) << c.name;
        TLetterDocument document;
        document.setPlainText(u"left over"_s);
        EXPECT_EQ(LoadLetterTemplate(c.content, document), c.letter) << c.name;
        EXPECT_EQ(document.toPlainText(), c.letter ? u"Bonjour"_s : QString()) << c.name;
    }
}

// Raw content under the editor's head, its body as given.
QByteArray RawTemplate(const QByteArray& body)
{
    // Builds content the editor would never write while keeping the mark in the head, so the
    // bounds checks below are reached rather than the template check.
    return R"(<html><head><meta name="qrichtext" content="1" /></head><body>)" + body + "</body></html>";
}

// How a load ends: "loaded", "not a template" or the reason of a refusal.
QString LoadOutcome(const QByteArray& content, TLetterDocument& document)
{
    // A refusal over bounds comes as an ELetterBeyondBounds carrying its reason; a plain false
    // means the content was not recognised at all.
    try {
        return LoadLetterTemplate(content, document) ? u"loaded"_s : u"not a template"_s;
    } catch (const ELetterBeyondBounds& beyond) {
        return beyond.Why();
    }
}

// The tables are counted on the raw text, before the parser reads it:
// 3,000 levels would already overflow its stack. Text the parser would
// repair (adding tables of its own, moving elements) or whose tags the count
// could not follow is not a template of ours.
TEST(LetterTemplateTest, TablesBeyondTheBoundsAreRefusedBeforeTheyAreParsed)
{
    // nested(2) gives "<table><tr><td><table><tr><td>x</td></tr></table></td></tr></table>"; the
    // open and close pieces can be swapped to build malformed or disguised markup.
    const QString deep = u"contient des tableaux imbriqués sur plus de 8 niveaux"_s;
    const auto nested = [](int depth, const QByteArray& open = "<table><tr><td>",
                            const QByteArray& close = "</td></tr></table>") {
        return open.repeated(depth) + "x" + close.repeated(depth);
    };
    // Depth is counted per chain of nesting, not summed: three chains of 8 load, being 24 tables,
    // under the 64-table limit and never deeper than 8.
    const struct {
        const char* name;
        QByteArray content;
        QString outcome;
    } cases[] = {
        {"8 levels written by the editor", LetterContent(QString::fromLatin1(nested(MaxLetterNesting))),
            u"loaded"_s},
        {"9 levels written by the editor", LetterContent(QString::fromLatin1(nested(MaxLetterNesting + 1))),
            deep},
        {"3,000 levels", RawTemplate(nested(3000)), deep},
        {"capitals and blanks in the tags",
            RawTemplate(nested(9, "< TABLE border=\"1\" ><TR><Td >", "</td ></tr></TABLE >")), deep},
        {"tables after tables, 8 deep each", RawTemplate(nested(8).repeated(3)), u"loaded"_s},
        {"64 tables", RawTemplate(nested(1).repeated(MaxLetterTables)), u"loaded"_s},
        {"65 tables", RawTemplate(nested(1).repeated(MaxLetterTables + 1)),
            u"contient plus de 64 tableaux"_s},
        {"closing tags hidden in comments",
            RawTemplate(nested(9, "<table><tr><td><!--</td></tr></table>-->", "")), deep},
        {"closing tags in attributes", RawTemplate(nested(9, "<table title=\"</table>\"><tr><td>", "")),
            deep},
        {"cells without rows", RawTemplate(nested(9, "<table><td>", "</td></table>")), u"not a template"_s},
        {"rows without tables", RawTemplate("<tr><td>x</td></tr>"), u"not a template"_s},
        {"a name with an entity", RawTemplate(nested(9, "<t&#97;ble><tr><td>", "")), u"not a template"_s},
        {"a quoted name", RawTemplate(nested(9, "<\"table\"><tr><td>", "")), u"not a template"_s},
        {"an attribute in single quotes", RawTemplate("<p title='</p>'>x</p>"), u"not a template"_s},
        {"a paragraph in a paragraph", RawTemplate("<p><b>x<p>y</p></b></p>"), u"not a template"_s},
        {"3,000 spans in one another", RawTemplate(nested(3000, "<span>", "</span>")), u"not a template"_s},
    };
    // Content refused over its bounds is still recognised as a template; only content the count
    // cannot follow is rejected outright, without an exception.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsLetterTemplate(c.content), c.outcome != u"not a template"_s);
        TLetterDocument document;
        document.setPlainText(u"left over"_s);
        EXPECT_EQ(LoadOutcome(c.content, document), c.outcome);
        // After any failure the document is empty, including when the load threw.
        EXPECT_EQ(document.isEmpty(), c.outcome != u"loaded"_s);
    }
}

TEST(LetterTemplateTest, ContentOrAParagraphBeyondItsBoundIsRefused)
{
    // Each paragraph is the given number of 'a' characters plus 7 bytes of tags ("<p>" and
    // "</p>").
    const auto paragraph = [](qsizetype length) { return "<p>" + QByteArray(length, 'a') + "</p>"; };
    const QString longParagraph = u"contient un paragraphe de plus de 20\u00a0000 caractères"_s;
    const QByteArray atTheLimit = RawTemplate(paragraph(MaxLetterParagraph));
    const struct {
        const char* name;
        QByteArray content;
        QString outcome;
    } cases[] = {
        {"a paragraph at the limit", atTheLimit, u"loaded"_s},
        {"one character more", RawTemplate(paragraph(MaxLetterParagraph + 1)), longParagraph},
        {"a long line broken only by line breaks",
            RawTemplate("<p>" + QByteArray(MaxLetterParagraph / 2, 'a') + "<br />"
                + QByteArray(MaxLetterParagraph / 2 + 1, 'b') + "</p>"),
            longParagraph},
        {"paragraphs up to the size limit",
            RawTemplate(
                paragraph(MaxLetterParagraph).repeated((MaxLetterSize - 200) / (MaxLetterParagraph + 7))),
            u"loaded"_s},
        {"one byte beyond the size limit",
            atTheLimit + QByteArray(MaxLetterSize + 1 - atTheLimit.size(), ' '),
            u"contient plus de 512 Ko de texte"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLetterDocument document;
        document.setPlainText(u"left over"_s);
        EXPECT_EQ(LoadOutcome(c.content, document), c.outcome);
        EXPECT_EQ(document.isEmpty(), c.outcome != u"loaded"_s);
    }
}

// A real 8 by 8 image is written to a temporary file so that a document loading external resources
// would find something to load.
TEST(LetterTemplateTest, NothingOutsideTheTemplateIsLoaded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"logo.png"_s);
    QImage logo(8, 8, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(path));
    const QUrl url = QUrl::fromLocalFile(path);
    const QByteArray content = LetterContent(u"<p><img src=\"%1\" /> Lettre</p>"_s.arg(url.toString()));

    // A plain rich-text document would read the file...
    QTextDocument plain;
    plain.setHtml(QString::fromUtf8(content));
    // QTextDocument loads local files named by a resource URL, so the plain document does get the
    // image; this shows the URL is reachable.
    EXPECT_FALSE(plain.resource(QTextDocument::ImageResource, url).isNull());
    // ...a letter never does.
    TLetterDocument letter;
    ASSERT_TRUE(LoadLetterTemplate(content, letter));
    // The letter returns no image and no style sheet for the same URL, so a template cannot pull
    // in files from disk.
    EXPECT_TRUE(letter.resource(QTextDocument::ImageResource, url).isNull());
    EXPECT_TRUE(letter.resource(QTextDocument::StyleSheetResource, url).isNull());
}

// Margins are copied as stored, the negative one included; they are only clamped to zero when
// turned into a page layout.
TEST(LetterTemplateTest, TheMarginsOfAStoredTemplate)
{
    TDocument document;
    document.Content = LetterContent(u"<p>x</p>"_s);
    document.MargeHaut = 2.5f;
    document.MargeBas = 1.5f;
    document.MargeGauche = 3.0f;
    document.MargeDroite = -0.5f;
    const TLetterTemplate letter = TLetterTemplate::FromDocument(document);
    EXPECT_EQ(letter.Content, document.Content);
    // TLetterMargins is ordered top, bottom, left, right, in centimetres.
    EXPECT_EQ(letter.Marges, (TLetterMargins{2.5, 1.5, 3.0, -0.5}));
}

// Centimetres become millimetres by ten, and each side is placed from its own field: {2.5, 1.5, 3,
// 2} gives left 30, top 25, right 20, bottom 15.
TEST(MailMergeTest, MarginsOnThePage)
{
    const struct {
        const char* name;
        TLetterMargins marges;
        QMarginsF millimetres;  // left, top, right, bottom
    } cases[] = {
        {"none", {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"each side its own", {2.5, 1.5, 3, 2}, {30, 25, 20, 15}},
        {"tenths", {0.1, 0.2, 0.3, 0.4}, {3, 1, 4, 2}},
        {"negative as none", {-0.1, 1, -2, 1}, {0, 0, 10, 10}},
    };
    for (const auto& c : cases) {
        const QPageLayout layout = LetterPageLayout(c.marges);
        EXPECT_EQ(layout.pageSize().id(), QPageSize::A4) << c.name;
        EXPECT_EQ(layout.orientation(), QPageLayout::Portrait) << c.name;
        const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
        EXPECT_NEAR(margins.left(), c.millimetres.left(), 1e-6) << c.name;
        EXPECT_NEAR(margins.top(), c.millimetres.top(), 1e-6) << c.name;
        EXPECT_NEAR(margins.right(), c.millimetres.right(), 1e-6) << c.name;
        EXPECT_NEAR(margins.bottom(), c.millimetres.bottom(), 1e-6) << c.name;
    }
}

// Field 999 has no value, so its field comes out empty between the brackets; the hand-written link
// to field 17 has its label split over three formats by the <i>.
TEST(MailMergeTest, FieldsAreReplacedInPlaceWithTheirFormat)
{
    TLetterDocument document;
    ASSERT_TRUE(LoadLetterTemplate(
        LetterContent(
            u"<p>Nom : <b>%1</b>, prénom : %2, inconnu : [%3], site : <a href=\"https://example.org\">"
            u"lien</a>, partagé : <a href=\"field:17\">N<i>o</i>m</a>.</p>"_s.arg(
                Field(17, u"Nom"_s), Field(18, u"Prénom"_s), Field(999, u"X"_s))),
        document));
    QStringList asked;
    // The callback receives the field number as text; an empty string stands for a field with no
    // value.
    MergeFieldsOf(document, [&asked](const QString& name) {
        asked.append(name);
        if (name == u"17")
            return u"DUBOIS"_s;
        if (name == u"18")
            return u"Alice"_s;
        return QString();
    });
    EXPECT_EQ(document.toPlainText(),
        u"Nom : DUBOIS, prénom : Alice, inconnu : [], site : lien, partagé : DUBOIS."_s);
    // Each field is asked for once, the label split by its formats too.
    EXPECT_EQ(asked.size(), 4);
    EXPECT_EQ(asked.count(u"17"_s), 2);

    // A cursor's char format is that of the character before its position, so the index plus one
    // reads the first character of the text.
    const auto formatAt = [&document](const QString& text) {
        QTextCursor cursor(&document);
        cursor.setPosition(document.toPlainText().indexOf(text) + 1);
        return cursor.charFormat();
    };
    const QTextCharFormat nom = formatAt(u"DUBOIS,"_s);
    EXPECT_EQ(nom.fontWeight(), QFont::Bold);
    // The value keeps the bold of the field's text but not the field's link or underline.
    EXPECT_FALSE(nom.isAnchor());
    EXPECT_FALSE(nom.fontUnderline());
    const QTextCharFormat prenom = formatAt(u"Alice"_s);
    EXPECT_EQ(prenom.fontWeight(), QFont::Normal);
    EXPECT_FALSE(prenom.isAnchor());
    EXPECT_TRUE(prenom.anchorHref().isEmpty());
    // A link that is no field stays a link.
    const QTextCharFormat lien = formatAt(u"lien"_s);
    EXPECT_TRUE(lien.isAnchor());
    EXPECT_EQ(lien.anchorHref(), u"https://example.org"_s);
}

// The fixture's pupils, school and database come from MergeDatabaseTest, and each test runs once
// per backend parameter.
class MailMergeDatabaseTest : public MergeDatabaseTest {
protected:
    // A letter of one page covering each family of fields.
    static QString LetterBody()
    {
        // The field:abc link names no number; it merges to nothing, which is why the expected
        // pages read "champ" with nothing after it.
        return u"<p>%1, %2, le %3</p>"
               u"<p>%4 %5 %6</p><p>%7 %8</p><p>%9 %10</p>"_s.arg(Field(2), Field(5), Field(251), Field(25),
                   Field(26), Field(27), Field(29), Field(30), Field(32), Field(33))
            + u"<p>Élève : %1 %2, classe %3 (%4), champ %5</p>"_s.arg(
                Field(18), Field(17), Field(92), Field(74), u"<a href=\"field:abc\">abc</a>"_s)
            + u"<p>Absences : %1 ; demi-jours : %2 ; retards : %3</p>"_s.arg(
                Field(201), Field(207), Field(206))
            + u"<p>Fait : %1 ; sanction : %2</p>"_s.arg(Field(301), Field(302));
    }

    // Merges one letter per pupil with 1 cm margins by default, checks the page breaks, then reads
    // the printed pages back as text.
    QStringList mergedPages(const TMergeSource& source, const TLetterMargins& marges = {1, 1, 1, 1})
    {
        const TMergeFields fields(source);
        TLetterDocument merged;
        EXPECT_TRUE(MergeAll(Letter(LetterBody(), marges), fields, merged));
        EXPECT_EQ(PageBreaks(merged), std::max(0, int(source.Eleves.size()) - 1));
        return PdfPages(WritePdf(merged, marges, m_dir.filePath(u"letters.pdf"_s)));
    }

    QTemporaryDir m_dir;
};

// Bob's expected page has no address lines: his address fields merge empty, and PdfPages drops the
// lines left blank.
TEST_P(MailMergeDatabaseTest, EachModeGivesOneLetterAPage)
{
    insertAbsence(Alice, EncodeDate(2011, 10, 3), 1, 1);
    insertAbsence(Alice, EncodeDate(2011, 10, 5), 2, 2);
    insertAbsence(Bob, EncodeDate(2011, 10, 4), 7, 1);
    Exec(db(),
        u"INSERT INTO FAIT_DISCIPLINE (FAIT_ID, ELEVE_ID, DATE_FAIT, RESUMES, NOM_PROFESSEUR) VALUES (?, ?, ?, ?, ?)"_s,
        {1, int(Alice), DateTimeToSql(EncodeDate(2011, 10, 3)), u"Bavardage"_s, u"Mme Lambert"_s});
    Exec(db(),
        u"INSERT INTO SANCTION_DISCIPLINE (SANCTION_ID, FAIT_ID, TYPE, REALISE, AGRAV_LVL) VALUES (?, ?, ?, '0', 0)"_s,
        {20, 1, u"Retenue"_s});
    // The fact just inserted for Alice, taken from her discipline register.
    TFaitDiscipline* fait = eleve(Alice)->RegistreDiscipline()->GetItem(0);
    const TDateTime oct1 = EncodeDate(2011, 10, 1);
    const TDateTime oct31 = EncodeDate(2011, 10, 31);
    const QString alice = u"Athénée de Verviers, Verviers, le 07/11/2011\n"
                          u"Madame DUBOIS Marie\n"
                          u"Rue Haute 5\n"
                          u"4800 Verviers\n"
                          u"Élève : Alice DUBOIS, classe 1Aa (2011 - 2012), champ\n"_s;
    const QString bob = u"Athénée de Verviers, Verviers, le 07/11/2011\n"
                        u"Élève : Bob MARTIN, classe 1A (2011 - 2012), champ\n"_s;
    const struct {
        const char* name;
        TMergeSource source;
        QStringList pages;
    } cases[] = {
        {"plain", {TMergeMode::Plain, eleves({Alice, Bob}), oct1, oct31, {fait}},
            {alice + u"Absences : ; demi-jours : ; retards :\nFait : ; sanction :"_s,
                bob + u"Absences : ; demi-jours : ; retards :\nFait : ; sanction :"_s}},
        {"absences", {TMergeMode::Absences, eleves({Alice, Bob}), oct1, oct31, {}},
            {alice + u"Absences : 03/10/2011 ; demi-jours : 1 ; retards : 1\nFait : ; sanction :"_s,
                bob + u"Absences : 04/10/2011 ; demi-jours : 1 ; retards : 0\nFait : ; sanction :"_s}},
        {"discipline, one fact for two pupils", {TMergeMode::Discipline, eleves({Alice, Bob}), 0, 0, {fait}},
            {alice + u"Absences : ; demi-jours : ; retards :\nFait : Bavardage ; sanction : Retenue"_s,
                bob + u"Absences : ; demi-jours : ; retards :\nFait : ; sanction :"_s}},
        {"three pupils", {TMergeMode::Plain, eleves({Bob, Alice, Bob}), 0, 0, {}},
            {bob + u"Absences : ; demi-jours : ; retards :\nFait : ; sanction :"_s,
                alice + u"Absences : ; demi-jours : ; retards :\nFait : ; sanction :"_s,
                bob + u"Absences : ; demi-jours : ; retards :\nFait : ; sanction :"_s}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mergedPages(c.source), c.pages) << c.name;
}

// Sixty lines at 2 cm margins run past one page, so each letter takes two pages; the page break
// before Bob's letter keeps him off Alice's second page.
TEST_P(MailMergeDatabaseTest, ALetterLongerThanAPageKeepsItsOwnPages)
{
    QString body;
    for (int line = 1; line <= 60; ++line)
        body += u"<p>Ligne %1 pour %2</p>"_s.arg(line).arg(Field(18));
    const TMergeFields fields({TMergeMode::Plain, eleves({Alice, Bob}), 0, 0, {}});
    TLetterDocument merged;
    const TLetterMargins marges{2, 2, 2, 2};
    ASSERT_TRUE(MergeAll(Letter(body, marges), fields, merged));
    const QStringList pages = PdfPages(WritePdf(merged, marges, m_dir.filePath(u"long.pdf"_s)));
    // Four pages: two for each letter, with no page shared between them.
    ASSERT_EQ(pages.size(), 4);
    EXPECT_TRUE(pages[0].startsWith(u"Ligne 1 pour Alice\n"_s)) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].endsWith(u"\nLigne 60 pour Alice"_s)) << pages[1].toStdString();
    EXPECT_TRUE(pages[2].startsWith(u"Ligne 1 pour Bob\n"_s)) << pages[2].toStdString();
    EXPECT_TRUE(pages[3].endsWith(u"\nLigne 60 pour Bob"_s)) << pages[3].toStdString();
    EXPECT_FALSE(pages[1].contains(u"Bob"_s));
}

// Points are centimetres times 72 / 2.54: 1 cm is about 28.35 and 5 cm about 141.73, while -1 cm
// is clamped to 0.
TEST_P(MailMergeDatabaseTest, TheLeftMarginMovesTheText)
{
    const struct {
        double gauche;  // cm
        double expectedPoints;
    } cases[] = {{1, 28.35}, {5, 141.73}, {-1, 0}};
    for (const auto& c : cases) {
        const TLetterMargins marges{1, 1, c.gauche, 1};
        const TMergeFields fields({TMergeMode::Plain, eleves({Alice}), 0, 0, {}});
        TLetterDocument merged;
        ASSERT_TRUE(MergeAll(Letter(u"<p>%1</p>"_s.arg(Field(17)), marges), fields, merged));
        const QString path = WritePdf(merged, marges, m_dir.filePath(u"margin.pdf"_s));
        // With -bbox, pdftotext prints each word with its box in points, and xMin is the word's
        // left edge on the page.
        const QString boxes = RunTool(u"pdftotext"_s, {u"-bbox"_s, path, u"-"_s});
        // Built once for all the cases; it takes the left edge of the word DUBOIS, the value of
        // field 17 for Alice.
        static const QRegularExpression dubois(uR"re(<word xMin="([0-9.]+)"[^>]*>DUBOIS</word>)re"_s);
        const QRegularExpressionMatch word = dubois.match(boxes);
        ASSERT_TRUE(word.hasMatch()) << boxes.toStdString();
        // The 1.5 point tolerance leaves room for the rounding of the writer and of pdftotext.
        EXPECT_NEAR(word.captured(1).toDouble(), c.expectedPoints, 1.5)
            << "left margin " << c.gauche << " cm";
    }
}

// Each letter must keep its template's paragraph alignments, and only the first block of each
// later letter starts a new page.
TEST_P(MailMergeDatabaseTest, EachLetterKeepsItsParagraphFormats)
{
    const TMergeFields fields({TMergeMode::Plain, eleves({Alice, Bob, Emma}), 0, 0, {}});
    TLetterDocument merged;
    ASSERT_TRUE(MergeAll(
        Letter(
            u"<p align=\"center\">Lettre à %1</p><p>Madame, Monsieur,</p><p align=\"right\">La direction</p>"_s
                .arg(Field(18))),
        fields, merged));
    QStringList blocks;
    for (QTextBlock block = merged.begin(); block.isValid(); block = block.next()) {
        const Qt::Alignment alignment = block.blockFormat().alignment();
        // Centre is tested first, so a block with both bits set reads as centre.
        const QString side = alignment & Qt::AlignHCenter ? u"centre"_s
            : alignment & Qt::AlignRight                  ? u"droite"_s
                                                          : u"gauche"_s;
        const bool newPage = block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
        blocks.append(u"%1%2: %3"_s.arg(newPage ? u"[page] "_s : QString(), side, block.text()));
    }
    EXPECT_EQ(blocks,
        (QStringList{u"centre: Lettre à Alice"_s, u"gauche: Madame, Monsieur,"_s, u"droite: La direction"_s,
            u"[page] centre: Lettre à Bob"_s, u"gauche: Madame, Monsieur,"_s, u"droite: La direction"_s,
            u"[page] centre: Lettre à Emma"_s, u"gauche: Madame, Monsieur,"_s, u"droite: La direction"_s}));
}

// With no pupils the merge still succeeds and clears what an earlier merge left.
TEST_P(MailMergeDatabaseTest, NoPupilGivesAnEmptyDocument)
{
    const TMergeFields fields({TMergeMode::Plain, {}, 0, 0, {}});
    TLetterDocument merged;
    merged.setPlainText(u"an earlier merge"_s);
    ASSERT_TRUE(MergeAll(Letter(LetterBody()), fields, merged));
    EXPECT_TRUE(merged.isEmpty());
}

// Content without the template mark makes MergeAll return false, empty the document and never call
// the per-letter callback.
TEST_P(MailMergeDatabaseTest, ContentThatIsNoTemplateMergesNothing)
{
    const TMergeFields fields({TMergeMode::Plain, eleves({Alice}), 0, 0, {}});
    TLetterDocument merged;
    merged.setPlainText(u"an earlier merge"_s);
    int letters = 0;
    EXPECT_FALSE(MergeAll({"<p>pas un modèle</p>", {}}, fields, merged, [&letters] { ++letters; }));
    EXPECT_TRUE(merged.isEmpty());
    EXPECT_EQ(letters, 0);
}

// Each run builds its own school and fields, and the counter starts after the pupils are found, so
// only the statements of building the fields and merging are counted.
TEST_P(MailMergeDatabaseTest, StatementsDoNotGrowWithThePupils)
{
    insertAbsence(Alice, EncodeDate(2011, 10, 3), 1, 1);
    insertAbsence(Emma, EncodeDate(2011, 10, 4), 1, 1);
    const auto statements = [this](std::initializer_list<int> ids) {
        TEcole school(dataModule(), Year1);
        QList<TEleve*> list;
        for (int id : ids)
            list.append(school.FindEleve(id));
        StatementCounter counter(db());
        const TMergeFields fields(
            {TMergeMode::Absences, list, EncodeDate(2011, 10, 1), EncodeDate(2011, 10, 31), {}});
        TLetterDocument merged;
        EXPECT_TRUE(MergeAll(Letter(LetterBody()), fields, merged));
        return counter.statements();
    };
    const int one = statements({Alice});
    EXPECT_GT(one, 0);
    // Four pupils, Bob and Chloe without absences, take the same statements as one, so the data is
    // not fetched pupil by pupil.
    EXPECT_EQ(statements({Alice, Bob, Chloe, Emma}), one);
}

}  // namespace

ORVO_INSTANTIATE_BACKENDS(MailMergeDatabaseTest);

}  // namespace MailMergeTestFile
