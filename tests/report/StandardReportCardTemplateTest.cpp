// The standard report-card template that a new database stores with its
// first model: it must load, print a card on one A4 page from the fields the
// report-card printing writes, and name the periods the model seeds.
#include "TestDatabase.h"
#include "core/DataModule.h"
#include "core/DatabaseCreator.h"
#include "core/StandardReportCardModel.h"
#include "model/ModelesBulletins.h"
#include "report/ReportEngine.h"
#include "report/TemplateParser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace StandardReportCardTemplateTestFile {

namespace {

using report::DataNode;
using report::Document;
using report::Primitive;

// A pupil in the middle of the year: two periods graded, a failed grade,
// remarks in both, absences in both.
DataNode MidYearCard()
{
    DataNode card;
    const QList<std::pair<const char*, const char*>> values = {
        {"CouleurEchec", "255"},
        {"NOMELEVE", "Lambert"},
        {"PRENOMELEVE", "Julie"},
        {"SEXE", "W"},
        {"DATENAISSANCE", "14/05/2012"},
        {"Option", "Sciences générales"},
        {"ANNEESCOLAIRE", "2025 - 2026"},
        {"CLASSE", "3A"},
        {"COMMECOLE", "Réunion des parents le jeudi 12 février."},
        {"ECOLENOM", "Athénée royal de Spa"},
        {"ECOLEADRESSE", "Rue de la Gare 12"},
        {"ECOLECP", "4900"},
        {"ECOLELOCALITE", "Spa"},
        {"ECOLETELEPHONE", "087 77 00 00"},
        {"ECOLEEMAIL", "info@ar-spa.be"},
        {"TITULAIRE", "Mme Dubois"},
        {"MAT1", "Mathématiques"},
        {"PRO1", "M. Renard"},
        {"M1P1CM", "8"},
        {"M1P1CMEchec", "1"},
        {"M1P2CM", "31"},
        {"MAT2", "Français"},
        {"PRO2", "Mme Leroy"},
        {"M2P1CM", "14"},
        {"M2P2CM", "28"},
        {"ACT1", "Théâtre"},
        {"ACTPRO1", "M. Noël"},
        {"ACT1P1CM", "17"},
        {"P1CM", "20"},
        {"P2CM", "40"},
        {"P3CM", "20"},
        {"P4CM", "20"},
        {"P5CM", "40"},
        {"POURCENTP1", "55%"},
        {"POURCENTP2", "74%"},
        {"COTEDUP1", "B"},
        {"REMP1", "Bavarde en classe."},
        {"ABSJUSP1", "2"},
        {"ABSJUSP2", "2"},
        {"ABSNJUSP1", "1"},
        {"RETP2", "3"},
        {"DATEP1", "30/11/2025"},
        {"DATEP2", "31/12/2025"},
        {"REMMATP1", "Mathématiques : Revoir les fractions.\n"},
        {"REMMATP2", "Français : Très bon examen.\nMathématiques : Des progrès.\n"},
        {"COMMELEVE", "Continue ainsi !"},
    };
    for (const auto& [name, value] : values)
        card.Set(QString::fromUtf8(name), QString::fromUtf8(value));
    return card;
}

// The same pupil once the last period is reached: the year's totals and
// the class council's decision.
DataNode YearEndCard()
{
    DataNode card = MidYearCard();
    const QList<std::pair<const char*, const char*>> values = {
        {"M1MAXAN", "140"},
        {"M1TOTAN", "62"},
        {"M1TOTANECHEC", "1"},
        {"M2MAXAN", "140"},
        {"M2TOTAN", "101"},
        {"ACT1MAXAN", "0"},
        {"ACT1TOTAN", "0"},
        {"REUSSITE",
            "Le conseil de classe décide que Lambert Julie a terminé l'année avec fruit "
            "(attestation d'orientation A)"},
    };
    for (const auto& [name, value] : values)
        card.Set(QString::fromUtf8(name), QString::fromUtf8(value));
    return card;
}

Document Print(const QByteArray& layout, const QList<DataNode>& cards, const QString& language)
{
    report::MemoryDataSource source;
    source.roots = cards;
    report::ReportEngine engine;
    engine.LoadTemplate(layout);
    engine.SetDataSource(&source);
    engine.SetLanguage(language);
    static const ManualClock clock(
        ParseDate(QStringLiteral("15/01/2026")) + ParseTime(QStringLiteral("10:30")));
    engine.SetClock(&clock);
    return engine.PrepareBatch();
}

// The colour of the first text that reads exactly `text`; empty when none.
QString ColorOf(const report::Page& page, const QString& text)
{
    for (const Primitive& item : page.items) {
        if (item.kind != Primitive::Kind::Text)
            continue;
        QString joined;
        for (const report::TextRun& run : item.runs)
            joined += run.text;
        if (joined == text)
            return item.style.color.name();
    }
    return QString();
}

bool Has(const report::Page& page, const QString& text)
{
    return !ColorOf(page, text).isEmpty();
}

bool HasPart(const report::Page& page, const QString& part)
{
    for (const Primitive& item : page.items) {
        for (const report::TextRun& run : item.runs) {
            if (run.text.contains(part))
                return true;
        }
    }
    return false;
}

QString GoldenPath(const QString& language)
{
    return QFileInfo(QStringLiteral(__FILE__))
        .dir()
        .filePath(QStringLiteral("standard_report_card/expected_%1.txt").arg(language));
}

class StandardReportCardTemplateTest : public ::testing::TestWithParam<const char*> {
protected:
    QString language() const { return QString::fromLatin1(GetParam()); }
    QByteArray layout() const { return StandardReportCardModel::Template(language()); }
    bool german() const { return language() == QLatin1String("D"); }
};

TEST_P(StandardReportCardTemplateTest, ParsesAsAnA4PortraitPage)
{
    const report::ReportTemplate parsed = report::ParseTemplate(layout());
    ASSERT_EQ(parsed.pages.size(), 1);
    EXPECT_EQ(parsed.pages.first().sizeMm, QSizeF(210.0, 297.0));
}

TEST_P(StandardReportCardTemplateTest, PrintsEachCardOnOnePage)
{
    const Document doc = Print(layout(), {MidYearCard(), YearEndCard()}, language());
    ASSERT_EQ(doc.pages.size(), 2);
    for (const report::Page& page : doc.pages) {
        EXPECT_EQ(page.sizeMm, QSizeF(210.0, 297.0));
        // The pupil, the school, the courses and their teachers.
        EXPECT_TRUE(Has(page, QStringLiteral("Lambert Julie")));
        EXPECT_TRUE(Has(page, QStringLiteral("Athénée royal de Spa")));
        EXPECT_TRUE(Has(page, QStringLiteral("Rue de la Gare 12")));
        EXPECT_TRUE(Has(page, QStringLiteral("4900 Spa")));
        EXPECT_TRUE(HasPart(page, QStringLiteral("087 77 00 00")));
        EXPECT_TRUE(HasPart(page, QStringLiteral("2025 - 2026")));
        EXPECT_TRUE(HasPart(page, QStringLiteral("Sciences générales")));
        EXPECT_TRUE(HasPart(page, QStringLiteral("Mme Dubois")));
        EXPECT_TRUE(Has(page, german() ? QStringLiteral("Klasse: 3A") : QStringLiteral("Classe : 3A")));
        EXPECT_TRUE(Has(page,
            german() ? QStringLiteral("Schülerin, geboren am 14/05/2012")
                     : QStringLiteral("Née le 14/05/2012")));
        EXPECT_TRUE(Has(page, QStringLiteral("Mathématiques")));
        EXPECT_TRUE(Has(page, QStringLiteral("M. Renard")));
        EXPECT_TRUE(Has(page, QStringLiteral("Théâtre")));
        // A failed grade in the colour the record gives, the others black.
        EXPECT_EQ(ColorOf(page, QStringLiteral("8")), QStringLiteral("#ff0000"));
        EXPECT_EQ(ColorOf(page, QStringLiteral("14")), QStringLiteral("#000000"));
        EXPECT_EQ(ColorOf(page, QStringLiteral("31")), QStringLiteral("#000000"));
        EXPECT_TRUE(Has(page, QStringLiteral("17")));
        // Period maxima, percentages, the educators' grade.
        EXPECT_TRUE(Has(page, QStringLiteral("/ 40")));
        EXPECT_TRUE(Has(page, QStringLiteral("55%")));
        EXPECT_TRUE(Has(page, QStringLiteral("74%")));
        EXPECT_TRUE(Has(page, QStringLiteral("B")));
        // The year's absences add up the periods' (2 + 2 justified).
        EXPECT_TRUE(Has(page, QStringLiteral("4")));
        // The remarks of the latest period that has some, with its name.
        EXPECT_TRUE(
            HasPart(page, QStringLiteral("Français : Très bon examen.\nMathématiques : Des progrès.")));
        EXPECT_FALSE(HasPart(page, QStringLiteral("Revoir les fractions")));
        EXPECT_TRUE(HasPart(page,
            german() ? QStringLiteral("(Prüfungen Dezember)") : QStringLiteral("(Examens de décembre)")));
        EXPECT_TRUE(HasPart(page, QStringLiteral("Bavarde en classe.")));
        EXPECT_TRUE(HasPart(page, QStringLiteral("Continue ainsi !")));
        EXPECT_TRUE(HasPart(page, QStringLiteral("Réunion des parents")));
        EXPECT_TRUE(Has(
            page, german() ? QStringLiteral("Die Erziehungsberechtigten") : QStringLiteral("Les parents")));
    }
    // The year's totals and the decision come with the last period only.
    EXPECT_FALSE(HasPart(doc.pages.at(0), QStringLiteral(" / 140")));
    EXPECT_FALSE(HasPart(doc.pages.at(0), QStringLiteral("terminé l'année")));
    EXPECT_EQ(ColorOf(doc.pages.at(1), QStringLiteral("62 / 140")), QStringLiteral("#ff0000"));
    EXPECT_EQ(ColorOf(doc.pages.at(1), QStringLiteral("101 / 140")), QStringLiteral("#000000"));
    EXPECT_TRUE(HasPart(doc.pages.at(1), QStringLiteral("terminé l'année avec fruit")));
    // An activity that counts for nothing shows no total.
    EXPECT_FALSE(HasPart(doc.pages.at(1), QStringLiteral("0 / 0")));
}

TEST_P(StandardReportCardTemplateTest, PageModelMatchesTheGoldenFile)
{
    const QString actual = report::DumpDocument(Print(layout(), {MidYearCard(), YearEndCard()}, language()));
    QFile expectedFile(GoldenPath(language()));
    if (qEnvironmentVariableIntValue("ORVO_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(QFileInfo(expectedFile).path());
        ASSERT_TRUE(expectedFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        expectedFile.write(actual.toUtf8());
        GTEST_SKIP() << "expected file rewritten";
    }
    ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly))
        << "missing " << expectedFile.fileName().toStdString();
    EXPECT_EQ(QString::fromUtf8(expectedFile.readAll()).toStdString(), actual.toStdString());
}

TEST_P(StandardReportCardTemplateTest, LetterheadAndGradesFollowTheHeaderMode)
{
    DataNode withoutLetterhead = MidYearCard();
    withoutLetterhead.Set(QStringLiteral("HideEntete"), QStringLiteral("1"));
    DataNode headerOnly = MidYearCard();
    headerOnly.Set(QStringLiteral("OnlyEntete"), QStringLiteral("1"));
    const Document doc = Print(layout(), {withoutLetterhead, headerOnly}, language());
    ASSERT_EQ(doc.pages.size(), 2);

    // On letterhead paper: no address, the school still named once.
    const report::Page& card = doc.pages.at(0);
    EXPECT_FALSE(Has(card, QStringLiteral("Rue de la Gare 12")));
    EXPECT_FALSE(HasPart(card, QStringLiteral("087 77 00 00")));
    EXPECT_TRUE(Has(card, QStringLiteral("Athénée royal de Spa")));
    EXPECT_TRUE(Has(card, QStringLiteral("Lambert Julie")));
    EXPECT_TRUE(Has(card, QStringLiteral("Mathématiques")));

    // The header alone: letterhead and pupil, no grades.
    const report::Page& header = doc.pages.at(1);
    EXPECT_TRUE(Has(header, QStringLiteral("Rue de la Gare 12")));
    EXPECT_TRUE(Has(header, QStringLiteral("Lambert Julie")));
    EXPECT_FALSE(Has(header, QStringLiteral("Mathématiques")));
    EXPECT_FALSE(Has(header, QStringLiteral("55%")));
    EXPECT_FALSE(HasPart(header, QStringLiteral("Bavarde")));
}

TEST_P(StandardReportCardTemplateTest, AFullCardStillFitsOnePage)
{
    DataNode card = MidYearCard();
    const struct {
        const char* block;
        const char* teacher;
        int count;
    } blocks[] = {{"M", "PRO", 15}, {"ACT", "ACTPRO", 3}, {"TP", "TPPRO", 3}};
    for (const auto& b : blocks) {
        const QString block = QString::fromLatin1(b.block);
        const QString subject = block == u"M" ? QStringLiteral("MAT") : block;
        for (int n = 1; n <= b.count; ++n) {
            card.Set(subject + QString::number(n), QStringLiteral("%1 cours %2").arg(block).arg(n));
            card.Set(
                QString::fromLatin1(b.teacher) + QString::number(n), QStringLiteral("Professeur %1").arg(n));
            for (int p = 1; p <= 5; ++p)
                card.Set(QStringLiteral("%1%2P%3CM").arg(block).arg(n).arg(p), QString::number(10 + p));
        }
    }
    QString remarks;
    for (int n = 1; n <= 6; ++n)
        remarks
            += QStringLiteral("Cours %1 : Un travail régulier, à poursuivre au prochain trimestre.\n").arg(n);
    card.Set(QStringLiteral("REMMATP5"), remarks);
    card.Set(QStringLiteral("REUSSITE"),
        QStringLiteral("Le conseil de classe décide que Lambert Julie a réussi."));

    const Document doc = Print(layout(), {card}, language());
    ASSERT_EQ(doc.pages.size(), 1);
    const report::Page& page = doc.pages.first();
    EXPECT_TRUE(Has(page, QStringLiteral("M cours 15")));
    EXPECT_TRUE(Has(page, QStringLiteral("ACT cours 3")));
    EXPECT_TRUE(Has(page, QStringLiteral("TP cours 3")));
    EXPECT_TRUE(HasPart(page, QStringLiteral("Cours 6 : Un travail régulier")));
    EXPECT_TRUE(HasPart(page, QStringLiteral("a réussi")));
    EXPECT_TRUE(
        Has(page, german() ? QStringLiteral("Die Erziehungsberechtigten") : QStringLiteral("Les parents")));
    // Nothing runs into the page footer or off the page.
    for (const Primitive& item : page.items)
        EXPECT_LE(item.rect.bottom(), 297.0 - 10.0 + 0.01) << item.rect.bottom();
}

INSTANTIATE_TEST_SUITE_P(Languages, StandardReportCardTemplateTest, ::testing::Values("F", "D"),
    [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The template a new database stores, read back through the model list:
// it loads, prints a card, and its column titles are the seeded periods.
class StandardReportCardInDatabaseTest : public BackendTest {
protected:
    void checkModel(const QString& langue)
    {
        NewDatabaseOptions options;
        options.langue = langue;
        options.adminPassword = QStringLiteral("Directeur2026");
        DatabaseCreator(dataModule()).Create(options);

        TModelesBulletins models(dataModule());
        TModeleBulletin* modele = models.FindById(StandardReportCardModel::ModelId);
        ASSERT_NE(modele, nullptr);
        const QByteArray layout = modele->GetLayout().readAll();
        ASSERT_NO_THROW(report::ParseTemplate(layout));
        const Document doc = Print(layout, {MidYearCard()}, langue);
        ASSERT_EQ(doc.pages.size(), 1);
        ASSERT_EQ(modele->Periodes->Total(), 5);
        for (int i = 0; i < modele->Periodes->Total(); ++i) {
            const QString label = modele->Periodes->GetItem(i)->LIBELLE;
            EXPECT_TRUE(Has(doc.pages.first(), label)) << label.toStdString();
        }
    }
};

TEST_P(StandardReportCardInDatabaseTest, AFrenchDatabasePrintsItsPeriods)
{
    checkModel(QStringLiteral("F"));
}

TEST_P(StandardReportCardInDatabaseTest, AGermanDatabasePrintsItsPeriods)
{
    checkModel(QStringLiteral("D"));
}

ORVO_INSTANTIATE_BACKENDS(StandardReportCardInDatabaseTest);

}  // namespace

}  // namespace StandardReportCardTemplateTestFile
