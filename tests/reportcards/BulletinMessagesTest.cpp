/*
 * Pins the French texts that the report-card page builds, comparing each function's result with a
 * literal: the refused grade and behaviour messages, the panel titles with the period name, the
 * copy confirmation and the HTML recap of averages. ReadRecap loads the recap into a
 * QTextDocument, so the test checks what a text view would show (each block's text, colour and
 * weight) rather than the markup.
 */
#include "reportcards/BulletinMessages.h"

#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace BulletinMessagesTestFile {

using namespace Qt::StringLiterals;

namespace {

// hasSeuil and the maximum decide whether the range sentence is added, and which bound it prints.
struct CoteCase {
    bool hasSeuil;
    double maxCote;
    QString expected;
};

TEST(BulletinMessages, RefusedGrade)
{
    // With a threshold only the first sentence is given. Without one, the maximum follows after
    // \r\n in French notation, so 12.5 prints as "12,5" and a maximum of 0 is still printed.
    const CoteCase cases[] = {
        {true, 20, u"La cote introduite est incorrecte."_s},
        {false, 20, u"La cote introduite est incorrecte.\r\nLa cote doit être comprise entre 0 et 20"_s},
        {false, 12.5, u"La cote introduite est incorrecte.\r\nLa cote doit être comprise entre 0 et 12,5"_s},
        {false, 0, u"La cote introduite est incorrecte.\r\nLa cote doit être comprise entre 0 et 0"_s},
    };
    for (const CoteCase& c : cases)
        EXPECT_EQ(CoteIncorrecteMessage(c.hasSeuil, c.maxCote), c.expected) << c.maxCote;
}

TEST(BulletinMessages, RefusedBehaviourNamesTheValues)
{
    // The list of allowed values is inserted as given, after a blank line.
    EXPECT_EQ(ComportementIncorrectMessage(u"TB, B, S, I"_s),
        u"La cote introduite est incorrecte. Les valeurs possibles sont : \r\n\r\nTB, B, S, I"_s);
}

TEST(BulletinMessages, PanelTitlesCarryThePeriod)
{
    EXPECT_EQ(CommunicationTitre(u"Noël"_s), u"Communications (Noël)"_s);
    EXPECT_EQ(SyntheseTitre(u"Noël"_s), u"Commentaire du titulaire ou du conseil de classe (Noël)"_s);
    // Without a period the title carries no parentheses at all.
    EXPECT_EQ(SyntheseTitre(), u"Commentaire du titulaire ou du conseil de classe"_s);
}

TEST(BulletinMessages, CopyQuestion)
{
    EXPECT_EQ(RecopierConfirmation(),
        u"Confirmez-vous le transfert des points des matières similaires à partir\r\n"_s
        u"du bulletin de l'ancienne grille vers le bulletin de la nouvelle grille ?\r\n"_s
        u"Les points ne seront transférés que pour les périodes ne comportant aucune cote"_s);
}

// The recap read back as a document: each line's text, colour and weight.
struct RecapLine {
    QString text;
    QColor color;
    bool bold;
};

QList<RecapLine> ReadRecap(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    QList<RecapLine> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // An empty block has no fragment, so its own format is used; otherwise the first
        // fragment's format stands for the whole line.
        const QTextCharFormat format
            = block.begin().atEnd() ? block.charFormat() : block.begin().fragment().charFormat();
        lines.append({block.text(), format.foreground().color(), format.fontWeight() >= QFont::Bold});
    }
    return lines;
}

TEST(BulletinMessages, RecapColoursEachCategoryByItsPercentage)
{
    // 49.994 prints as "49,99" in red while exactly 50 stays black, so only values under 50 are
    // red; "<Pratiques>" comes back as text, which shows that the name is escaped in the HTML.
    const QList<RecapLine> lines = ReadRecap(RecapHtml({{u"Cours Généraux"_s, 62.5},
        {u"Activité - Cours Techniques"_s, 49.994}, {u"Travaux <Pratiques>"_s, 50}}));
    // Five blocks: the bold heading, an empty line, then one line per category in input order.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0].text, u"Récapitulatif des Moyennes:"_s);
    EXPECT_TRUE(lines[0].bold);
    EXPECT_EQ(lines[1].text, QString());
    // Each category line starts with three non-breaking spaces and shows the percentage with two
    // decimals and a comma.
    const struct {
        QString text;
        QColor color;
    } expected[] = {
        {QStringLiteral("\u00a0\u00a0\u00a0Cours Généraux : 62,50 %"), Qt::black},
        {QStringLiteral("\u00a0\u00a0\u00a0Activité - Cours Techniques : 49,99 %"), Qt::red},
        {QStringLiteral("\u00a0\u00a0\u00a0Travaux <Pratiques> : 50,00 %"), Qt::black},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i + 2].text, expected[i].text);
        EXPECT_EQ(lines[i + 2].color, expected[i].color) << i;
        EXPECT_TRUE(lines[i + 2].bold) << i;
    }
}

}  // namespace

}  // namespace BulletinMessagesTestFile
