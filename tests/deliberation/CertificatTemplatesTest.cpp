// The templates of the certificate wizard: the seven minutes over one
// part's rows and the certificate over one record, each page model
// compared with a golden file (ORVO_UPDATE_GOLDEN=1 rewrites them: review
// every change by eye), and one PDF read back. A name holding "&", "<" and
// an apostrophe prints as typed.
#include "deliberation/CertificatPrinting.h"

#include "RunTool.h"
#include "core/Clock.h"
#include "core/DateTime.h"
#include "documents/Form2.h"
#include "documents/Rapport.h"
#include "report/PdfExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace CertificatTemplatesTestFile {

using namespace Qt::StringLiterals;

namespace {

// One name holding an apostrophe, "&" and "<". Every test checks that it comes out on the page
// unchanged.
const QString Nom = u"O'Brien & <Fils>"_s;

// Collects the plain text of each text item, page by page and in item order, and skips every other
// kind of item. The tests search this list for whole strings.
QStringList Texts(const report::Document& document)
{
    QStringList texts;
    for (const report::Page& page : document.pages) {
        for (const report::Primitive& item : page.items) {
            if (item.kind == report::Primitive::Kind::Text)
                texts.append(item.plainText());
        }
    }
    return texts;
}

class CertificatTemplatesTest : public ::testing::Test {
protected:
    // Pinning the clock keeps any date or time taken from it the same on every run. TearDown
    // clears it before m_clock is destroyed with the fixture.
    void SetUp() override { SetCurrentClock(&m_clock); }
    void TearDown() override { SetCurrentClock(nullptr); }

    // A part as the wizard hands it over: three sections, one grid with a
    // pupil under the first and the last.
    report::Document minutes(int document)
    {
        // The tree built below: "1. Admis" holds grid Allgemein with O'Brien, "2. Ajourne" stays
        // empty, and "3. Refuse" holds Allgemein with MARTIN, who has no birth date.
        TReportTree tree;
        const auto section = [&](const QString& text, int result) -> TReportNode& {
            TReportNode& node = tree.AddRoot(text);
            node.Values.Add(u"TypeResultat"_s, QString::number(result));
            return node;
        };
        const auto grid = [](TReportNode& parent, const QString& option) -> TReportNode& {
            TReportNode& node = parent.AddChild(option);
            node.Values.Add(u"Option"_s, option);
            return node;
        };
        const auto pupil = [](TReportNode& parent, const QString& nom, const QString& prenom,
                               const QString& lieu, const QString& date) {
            TReportNode& node = parent.AddChild(nom);
            node.Values.Add(u"NomEleve"_s, nom);
            node.Values.Add(u"PrenomEleve"_s, prenom);
            node.Values.Add(u"LieuNaissanceEleve"_s, lieu);
            node.Values.Add(u"DateNaissanceEleve"_s, date);
        };
        pupil(grid(section(u"1. Admis"_s, 1), u"Allgemein"_s), Nom, u"Seán"_s, u"Eupen"_s, u"04/03/2001"_s);
        section(u"2. Ajourne"_s, 3);
        pupil(grid(section(u"3. Refuse"_s, 4), u"Allgemein"_s), u"MARTIN"_s, u"Emma"_s, u"Lüttich (F)"_s, {});
        // The template is the one for the given document number. The variables below are set on
        // the report, not on the rows.
        TRapport rapport(u"Décision de délibération"_s, 1, std::move(tree), CertificatTemplate(document));
        // Dates go in as 30/06/2013, and the minutes test expects them back with dots, as in
        // "Abgeschlossen in Eupen, am 30.06.2013."
        const QList<std::pair<QString, QString>> variables{{u"NomEcole"_s, u"Pater-Damian-Schule"_s},
            {u"AdresseEcole"_s, u"Hillstraße 7"_s}, {u"CPEcole"_s, u"4700"_s},
            {u"LocaliteEcole"_s, u"Eupen"_s}, {u"AnneeScolaire"_s, u"2012 - 2013"_s},
            {u"AnneeScolaire2"_s, u"2013"_s}, {u"NomSession"_s, u"Erste Sitzung"_s},
            {u"NomTypeEnseignement"_s, u"Allgemeinbildend"_s}, {u"Niveau"_s, u"0"_s}, {u"Session"_s, u"1"_s},
            {u"DATEFINANNEE1"_s, u"30/06/2013"_s}, {u"DATEFINANNEE2"_s, u"15/09/2013"_s}};
        for (const auto& [name, value] : variables)
            rapport.SetVariable(name, value);
        return rapport.Prepare();
    }

    report::Document certificate()
    {
        TForm2 batch;
        batch.InitBatch();
        // One record on the template of document 25, carrying certificate type 2, which is the
        // type that document 25 has.
        TNameValues& record = batch.AddRecord(u"Attestation"_s, QImage(), CertificatTemplate(25));
        const QList<std::pair<QString, QString>> values{{u"TYPECERTIFICAT"_s, u"2"_s}, {u"NOMELEVE"_s, Nom},
            {u"PRENOMELEVE"_s, u"Seán"_s}, {u"DATENAISSANCEELEVE"_s, u"04/03/1995"_s},
            {u"LIEUNAISSANCEELEVE"_s, u"Eupen"_s}, {u"NOMTYPEENSEIGNEMENT"_s, u"Allgemeinbildend"_s},
            {u"TYPEENSEIGNEMENT"_s, u"1"_s}, {u"NIVEAU"_s, u"6"_s}, {u"OPTION"_s, u"Latein"_s},
            {u"SECTION"_s, u"Übergang"_s}, {u"NomNiveau"_s, u"6. Jahr"_s}, {u"NOMDIR"_s, u"Schmitz"_s},
            {u"PRENOMDIR"_s, u"Karin"_s}, {u"ANNEESCOLAIRE"_s, u"2012 - 2013"_s}, {u"CLASSE"_s, u"6Ab"_s},
            {u"DECISIONA"_s, {}}, {u"DECISIONB"_s, {}}, {u"DECISIONBSECTION"_s, {}},
            {u"DECISIONBSUBDIVISION"_s, {}}, {u"CONSEIL"_s, {}}, {u"TYPERESULTAT"_s, u"1"_s},
            {u"DATEFINANNEE1"_s, u"30/06/2013"_s}, {u"DATEFINANNEE2"_s, u"15/09/2013"_s},
            {u"NOMECOLE"_s, u"Pater-Damian-Schule"_s}, {u"ADRESSEECOLE"_s, u"Hillstraße 7"_s},
            {u"CPECOLE"_s, u"4700"_s}, {u"LOCALITEECOLE"_s, u"Eupen"_s}, {u"SESSION"_s, u"2"_s}};
        // SESSION is 2, so the test expects the issue date taken from DATEFINANNEE2, "am
        // 15.09.2013", and not the June date.
        for (const auto& [name, value] : values)
            record.Add(name, value);
        return batch.Prepare();
    }

    // Dumps the page model to text and compares it with golden/<name>.txt next to this source
    // file; the file is found through __FILE__, so the working directory does not matter. With
    // ORVO_UPDATE_GOLDEN=1 it rewrites the file and returns without comparing, so that run passes
    // whatever the output.
    static void compareGolden(const report::Document& document, const QString& name)
    {
        const QString actual = report::DumpDocument(document);
        QFile expected(QFileInfo(QStringLiteral(__FILE__)).dir().filePath(u"golden/%1.txt"_s.arg(name)));
        if (qEnvironmentVariableIntValue("ORVO_UPDATE_GOLDEN") == 1) {
            ASSERT_TRUE(expected.open(QIODevice::WriteOnly | QIODevice::Truncate));
            expected.write(actual.toUtf8());
            return;
        }
        // A missing golden file is a fatal failure that names the path, rather than a comparison
        // against empty text.
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << "missing " << expected.fileName().toStdString();
        EXPECT_EQ(QString::fromUtf8(expected.readAll()).toStdString(), actual.toStdString());
    }

private:
    // 28 June 2013; the fraction 8.5/24 of a day adds 08:30.
    ManualClock m_clock{EncodeDate(2013, 6, 28) + 8.5 / 24.0};
};

TEST_F(CertificatTemplatesTest, EachMinutesTemplateListsTheSectionsGridsAndPupilsOfItsCertificate)
{
    const struct {
        int document;
        const char* golden;
        const char* certificate;
    } documents[] = {
        {22, "protokoll_cesi", "Abschlusszeugnis der Unterstufe des Sekundarunterrichts"},
        {24, "protokoll_cess", "Abschlusszeugnis der Oberstufe des Sekundarunterrichts"},
        {26, "protokoll_ce", "Studienzeugnis des sechsten Jahres des berufsbildenden Unterrichts"},
        {28, "protokoll_cq", "Befähigungsnachweis"},
        {30, "protokoll_ceb", "Abschlusszeugnis der Grundschule"},
        {32, "protokoll_cg", "Nachweis der Grundkenntnisse in Betriebsführung"},
        {34, "protokoll_2p", "Studienzeugnis des zweiten Jahres des berufsbildenden Unterrichts"},
    };
    // Each of the seven minutes is a single A4 page, 210 by 297 mm, holding its certificate's
    // title and the shared texts below.
    for (const auto& d : documents) {
        SCOPED_TRACE(d.document);
        const report::Document document = minutes(d.document);
        ASSERT_EQ(document.pages.size(), 1);
        EXPECT_EQ(document.pages.first().sizeMm, QSizeF(210, 297));
        const QStringList texts = Texts(document);
        // The sections typed as "1. Admis", "2. Ajourne" and "3. Refuse" are expected under their
        // German labels. The dates are expected with dots, and the grid as "Studienrichtung:
        // Allgemein".
        for (const QString& text : {QString::fromUtf8(d.certificate), u"1. Zugelassen"_s,
                 u"2. Zurückgestellt"_s, u"3. Nicht zugelassen"_s, Nom, u"Seán"_s, u"04.03.2001"_s,
                 u"Lüttich (F)"_s, u"Studienrichtung: Allgemein"_s,
                 u"Schuljahr 2012 - 2013 - Erste Sitzung"_s, u"Abgeschlossen in Eupen, am 30.06.2013."_s})
            EXPECT_TRUE(texts.contains(text)) << text.toStdString() << "\n"
                                              << texts.join(u'\n').toStdString();
        // The golden file pins the whole dumped page model, beyond the few texts checked above.
        compareGolden(document, QString::fromLatin1(d.golden));
    }
}

TEST_F(CertificatTemplatesTest, TheCertificateNamesItsTypeAndThePupilAsTyped)
{
    const report::Document document = certificate();
    ASSERT_EQ(document.pages.size(), 1);
    const QStringList texts = Texts(document);
    // The first name comes first, then the name exactly as typed with a comma. The year line joins
    // NomNiveau with CLASSE.
    for (const QString& text :
        {u"ABSCHLUSSZEUGNIS DER OBERSTUFE DES SEKUNDARUNTERRICHTS"_s, u"Seán "_s + Nom + u","_s,
            u"Ausgestellt in Eupen, am 15.09.2013"_s, u"Studienjahr: 6. Jahr (Klasse 6Ab)"_s})
        EXPECT_TRUE(texts.contains(text)) << text.toStdString() << "\n" << texts.join(u'\n').toStdString();
    compareGolden(document, u"certificat"_s);
}

TEST_F(CertificatTemplatesTest, ThePdfOfTheMinutesHoldsThePupilAsTyped)
{
    // The directory, and the PDF written into it, are removed when the test ends.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"protokoll.pdf"_s);
    ASSERT_TRUE(report::ExportPdf(minutes(22), pdf));
    // pdftotext with "-" writes the text to standard output, so the check reads what can be
    // extracted from the PDF itself.
    const QString text = RunTool(u"pdftotext"_s, {pdf, u"-"_s});
    for (const QString& expected :
        {Nom, u"ZUSAMMENFASSENDES PROTOKOLL"_s, u"1. Zugelassen"_s, u"Pater-Damian-Schule"_s})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
}

}  // namespace

}  // namespace CertificatTemplatesTestFile
