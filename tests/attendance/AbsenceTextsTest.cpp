/*
 * Checks the HTML text builders for pupil absences against hand-written markup. A `DayPattern`
 * turns a nine-letter string into a day of periods whose justifications point at three shared
 * justification objects. The tests feed these days, or hand-set recap counts, to the builders and
 * compare the result with strings assembled from the colour templates and the bold and underline
 * helpers. The recap test instead parses the generated markup back into runs and checks the texts
 * in order and the indent columns against the font's measured widths.
 */
#include "attendance/AbsenceDetailText.h"
#include "attendance/AbsenceRecapText.h"
#include "model/Absences.h"
#include "model/ModeleJustificatifs.h"
#include "widgets/HtmlListMarkup.h"

#include <QFont>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace AbsenceTextsTestFile {

using namespace Qt::StringLiterals;

namespace {

// One day of nine periods written as a pattern, a letter a period:
//   .  nothing          O  absent            R  late
//   C  absent, valid justification           X  absent, refused justification
//   I  clear, information justification
//   c  late, valid justification             x  late, refused justification
class DayPattern {
public:
    // Sets up three justification kinds: a valid one numbered 12 and given by user SEC, a refused
    // one with no number or user, and an information kind. The expected texts in the tests rely on
    // these labels, codes, numbers and user code.
    DayPattern()
    {
        m_valide.LIBELLE = QStringLiteral("Mot des parents");
        m_valide.CODE_JUSTIF = QStringLiteral("E");
        m_valide.VALIDE = true;
        m_refuse.LIBELLE = QStringLiteral("Motif non valable");
        m_refuse.CODE_JUSTIF = QStringLiteral("N");
        m_info.LIBELLE = QStringLiteral("Exclusion du cours");
        m_info.CODE_JUSTIF = QStringLiteral("X");
        m_info.TYPE_JUSTIF = TModeleJustificatif::Information;
        m_info.VALIDE = true;
        // The justifications hold pointers to the private models, so every day made from this
        // object points back into it and must not be used after it is gone.
        valide.Modele = &m_valide;
        valide.JUSTIF_NUM = 12;
        valide.USER_CODE = QStringLiteral("SEC");
        refuse.Modele = &m_refuse;
        info.Modele = &m_info;
    }

    // Builds a day of nine periods from the pattern, one letter per period starting at period 1.
    // Any letter not listed, such as '.', leaves the period as the day made it.
    std::unique_ptr<TJourAbsence> day(const char* pattern)
    {
        auto jour = std::make_unique<TJourAbsence>(EncodeDate(2011, 9, 12), 9);
        // Stops at period nine or at the end of the string, so a pattern shorter than nine letters
        // leaves the remaining periods clear.
        for (int p = 1; p <= 9 && pattern[p - 1]; ++p) {
            THeureAbsence* period = jour->GetHeure(p);
            switch (pattern[p - 1]) {
            case 'O':
                period->TypeAbsence = taAbsent;
                break;
            case 'R':
                period->TypeAbsence = taRetard;
                break;
            case 'C':
                period->TypeAbsence = taAbsent;
                period->Justificatif = &valide;
                break;
            case 'X':
                period->TypeAbsence = taAbsent;
                period->Justificatif = &refuse;
                break;
            // Only the justification is set here; the period's absence type stays as constructed,
            // which gives a clear period that still carries an information justification.
            case 'I':
                period->Justificatif = &info;
                break;
            case 'c':
                period->TypeAbsence = taRetard;
                period->Justificatif = &valide;
                break;
            case 'x':
                period->TypeAbsence = taRetard;
                period->Justificatif = &refuse;
                break;
            default:
                break;
            }
        }
        return jour;
    }

    // Public so a test can add remarks or change the user code before calling day(); every period
    // built with a given letter points at the same object, so a change shows in all of them.
    TJustificatifAbsence valide;
    TJustificatifAbsence refuse;
    TJustificatifAbsence info;

private:
    TModeleJustificatif m_valide;
    TModeleJustificatif m_refuse;
    TModeleJustificatif m_info;
};

// Templates for the expected styles, with the text filled into %1 by arg(): red for unjustified
// marks, green for valid ones, blue for information and a red background for refused ones.
const QString Red = QStringLiteral("<FONT color=\"#FF0000\">%1</FONT>");
const QString Green = QStringLiteral("<FONT color=\"#008000\">%1</FONT>");
const QString Blue = QStringLiteral("<FONT color=\"#4040FF\">%1</FONT>");
const QString OnRed = QStringLiteral("<FONT bgcolor=\"#FF0000\">%1</FONT>");

QString B(const char* text)
{
    return QStringLiteral("<B>%1</B>").arg(QString::fromUtf8(text));
}

// Late periods are expected bold and then underlined, for example UB("7e") gives
// "<U><B>7e</B></U>".
QString UB(const char* text)
{
    return QStringLiteral("<U>%1</U>").arg(B(text));
}

}  // namespace

// Periods 1 to 5 make the morning and periods 6 to 9 the afternoon; a half of one class is named
// as a whole, and any other periods are listed one by one. For "OOOOO.R.." periods 1 to 5 give
// "Matin" in red and the late period 7 gives an underlined "7e", so the text ends with a period
// label and the flag must come back true.
TEST(AbsenceDetailTextTest, EachDayPatternIsDescribedInTheStyleOfItsPeriods)
{
    struct Case {
        const char* pattern;
        QString text;
        bool endsWithPeriod;
    };
    const Case cases[] = {
        {".........", QString(), false},
        {"OOOOOOOOO", Red.arg(B("Journée")), false},
        {"CCCCCCCCC", Green.arg(B("Journée")), false},
        {"IIIIIIIII", Blue.arg(B("Journée")), false},
        // A whole day of refused absences is listed period by period.
        {"XXXXX....",
            OnRed.arg(B("1re")) + u", "_s + OnRed.arg(B("2e")) + u", "_s + OnRed.arg(B("3e")) + u", "_s
                + OnRed.arg(B("4e")) + u", "_s + OnRed.arg(B("5e")),
            true},
        {"OOOOO.R..", Red.arg(B("Matin")) + u", "_s + Red.arg(UB("7e")), true},
        {".....CCCC", Green.arg(B("Après midi")), false},
        {"OOOOOIIII", Red.arg(B("Matin")) + u", "_s + Blue.arg(B("Après midi")), false},
        {"C.X.I....", Green.arg(B("1re")) + u", "_s + OnRed.arg(B("3e")) + u", "_s + Blue.arg(B("5e")), true},
        {"c.x......", Green.arg(UB("1re")) + u", "_s + OnRed.arg(UB("3e")), true},
        {"R.....OOc",
            Red.arg(UB("1re")) + u", "_s + Red.arg(B("7e")) + u", "_s + Red.arg(B("8e")) + u", "_s
                + Green.arg(UB("9e")),
            true},
        // A morning mixing classes is no complete half.
        {"OOOOC....",
            Red.arg(B("1re")) + u", "_s + Red.arg(B("2e")) + u", "_s + Red.arg(B("3e")) + u", "_s
                + Red.arg(B("4e")) + u", "_s + Green.arg(B("5e")),
            true},
    };
    DayPattern days;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const auto jour = days.day(c.pattern);
        // Starts the out flag at the opposite of the expected value, so the check fails unless
        // DayDetailText writes the flag.
        bool endsWithPeriod = !c.endsWithPeriod;
        EXPECT_EQ(DayDetailText(*jour, 9, endsWithPeriod), c.text);
        EXPECT_EQ(endsWithPeriod, c.endsWithPeriod);
    }
}

TEST(AbsenceDetailTextTest, PeriodLabelsGoOnPastTen)
{
    // Period 1 takes the "re" ending and every other number takes "e", including numbers past
    // nine.
    const std::pair<int, const char*> cases[] = {{1, "1re"}, {2, "2e"}, {5, "5e"}, {10, "10e"}, {12, "12e"}};
    for (const auto& [heure, label] : cases)
        EXPECT_EQ(PeriodLabel(heure), QString::fromUtf8(label)) << heure;
}

TEST(AbsenceDetailTextTest, TheDaysJustificationsListEachPeriodThenEachJustificationOnce)
{
    DayPattern days;
    days.valide.REMARQUES = QStringLiteral("  <i>grippe</i> & fièvre ");
    days.info.USER_CODE = QStringLiteral("A&B");
    // Periods 2, 3 and 9 share the valid justification and period 5 carries the information one.
    // Period 7 is clear, so it has no line.
    const auto jour = days.day("OCCXIR.xc");
    const QString ind = QStringLiteral("<IND x=\"17\">");
    // There is one line per marked period, and the information kind is green here although the day
    // text draws it blue. After those lines come the valid and information justifications, each
    // once, with their remarks and user codes HTML-escaped and the remark's spaces kept.
    const QStringList expected = {
        u"1h: "_s + ind + Red.arg(u"Absence injustifiée"_s) + u"<BR>"_s,
        u"2h: "_s + ind + Green.arg(u"Mot des parents n° 12"_s) + u"<BR>"_s,
        u"3h: "_s + ind + Green.arg(u"Mot des parents n° 12"_s) + u"<BR>"_s,
        u"4h: "_s + ind + Red.arg(u"Justificatif refusé"_s) + u"<BR>"_s,
        u"5h: "_s + ind + Green.arg(u"Exclusion du cours"_s) + u"<BR>"_s,
        u"6h: "_s + ind + Red.arg(u"Retard injustifié"_s) + u"<BR>"_s,
        u"8h: "_s + ind + Red.arg(u"Justificatif refusé"_s) + u"<BR>"_s,
        u"9h: "_s + ind + Green.arg(u"Mot des parents n° 12"_s) + u"<BR>"_s,
        Green.arg(u"<BR><U>Mot des parents n° 12</U>:"_s) + u"<BR><IMG src=\"User\"> SEC"_s
            + u"<BR><B>Remarque:</B>   &lt;i&gt;grippe&lt;/i&gt; &amp; fièvre "_s,
        Green.arg(u"<BR><U>Exclusion du cours</U>:"_s) + u"<BR><IMG src=\"User\"> A&amp;B"_s,
    };
    EXPECT_EQ(JourJustificatifsItems(*jour, 9), expected);
}

// The texts of the three lines in order, and the columns where the counts
// and the totals start: 90 and 110 pixels while the texts before them are
// narrower, past the widest of them otherwise.
TEST(AbsenceRecapTextTest, TheThreeLinesCarryTheCountsInColumnsPastTheirLabels)
{
    // Distinct numbers on each line, so a count placed on the wrong line or in the wrong column
    // cannot still match.
    TRecapCounts counts;
    counts.DemiJoursNonJustifies = 3;
    counts.DemiJoursAbsents = 7;
    counts.RetardsNonJustifies = 128;
    counts.Retards = 240;
    counts.DemiJoursExcuses = 2;
    counts.MaxDemiJoursExcuses = 12;
    const QStringList labels{u"½ jour injustifié:"_s, u"retard injustifié:"_s, u"½ jours excusés"_s};
    // Three font sizes: at 4 px the texts are narrower than the least columns, and at larger sizes
    // the widest label or count pushes the columns further right.
    for (const int pixels : {4, 11, 20}) {
        SCOPED_TRACE(pixels);
        QFont font;
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        QStringList texts;
        QList<int> indents;
        // Keeps the text runs and the indents apart, and marks each line break as "|" so the three
        // lines can be told apart in one list.
        for (const THtmlRun& run : ParseHtmlListMarkup(RecapitulatifText(counts, metrics))) {
            if (run.kind == THtmlRun::Text)
                texts << run.text;
            else if (run.kind == THtmlRun::Indent)
                indents << run.indent;
            else if (run.kind == THtmlRun::LineBreak)
                texts << u"|"_s;
        }
        EXPECT_EQ(texts,
            QStringList({labels[0], u"3"_s, u"(7)"_s, u"|"_s, labels[1], u"128"_s, u"(240)"_s, u"|"_s,
                labels[2], u"2/12"_s}));
        // Two indents on each of the first two lines and one on the third, which has a count but
        // no total in brackets, giving five.
        ASSERT_EQ(indents.size(), 5);
        const int value = indents[0];
        const int total = indents[1];
        // The count column and the total column must be the same on every line that has them.
        EXPECT_EQ(indents, QList<int>({value, total, value, total, value}));
        int widestLabel = 0;
        for (const QString& label : labels)
            widestLabel = std::max(widestLabel, metrics.horizontalAdvance(label));
        const int widestCount = metrics.horizontalAdvance(u"128"_s);
        EXPECT_GT(value, widestLabel);
        EXPECT_GT(total, value + widestCount);
        EXPECT_GE(value, 90);
        EXPECT_GE(total, 110);
        // At this size every label and count fits within the least columns, so the columns fall
        // exactly on 90 and 110.
        if (pixels == 4)  // texts small enough for the least columns
            EXPECT_EQ(indents.mid(0, 2), QList<int>({90, 110}));
    }
}

// The quotes, ampersand and angle brackets must each come out as a single entity; escaping twice
// would show "&amp;amp;" and similar text.
TEST(AbsenceRecapTextTest, ThePanelOfAJustificationEscapesItsValuesOnce)
{
    DayPattern days;
    days.valide.USER_CODE = QStringLiteral("<SEC>");
    days.valide.REMARQUES = QStringLiteral("\"a\" & <b>b</b>");
    const QStringList expected = {
        QStringLiteral("Justificatif n°<B><FONT bgcolor=\"#FFFD00\"><IND x=\"65\">12</FONT></B><BR>"),
        QStringLiteral("Attribué par :<IND x=\"65\">&lt;SEC&gt;<BR><BR>"),
        QStringLiteral("<FONT color=\"#008000\"><U>Remarques</U></FONT>:"),
        QStringLiteral("&quot;a&quot; &amp; &lt;b&gt;b&lt;/b&gt;"),
    };
    EXPECT_EQ(JustificatifPanelItems(days.valide), expected);
}

}  // namespace AbsenceTextsTestFile
