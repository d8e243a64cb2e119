// The absence documents of the register page: the rows each document is
// built from, the wording of the letter, the titles offered to the print
// wizard and what a reply prints. The shipped templates' page models are
// compared with golden files (ORVO_UPDATE_GOLDEN=1 rewrites them: review
// every change by eye).
#include "AbsenceFixture.h"
#include "PrintRequestListener.h"
#include "ReportTestSupport.h"
#include "RunTool.h"
#include "ScriptedDialogs.h"
#include "StatementCounter.h"
#include "attendance/AbsenceLetterDocument.h"
#include "attendance/AbsenceRecapDocument.h"
#include "attendance/AttendanceRegisterDocument.h"
#include "attendance/FrmAbsence.h"
#include "core/Clock.h"
#include "core/DateParts.h"
#include "core/DateText.h"
#include "core/GlobalParams.h"
#include "core/Messages.h"
#include "documents/FrmApercu.h"
#include "documents/PrinterSeam.h"
#include "documents/Rapport.h"
#include "model/AbsenceRegisters.h"
#include "model/Classe.h"
#include "model/Documents.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "report/PdfExport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include <memory>

namespace AbsenceDocumentsTestFile {

using namespace Qt::StringLiterals;
using namespace SchoolFixture;

namespace {

// Three days of the first school week, which carry most fixture absences, and the clock's day,
// after every inserted absence.
const TDateTime Lundi = EncodeDate(2011, 9, 12);
const TDateTime Mardi = EncodeDate(2011, 9, 13);
const TDateTime Mercredi = EncodeDate(2011, 9, 14);
const TDateTime Today = EncodeDate(2012, 3, 15);

// The values of a row for these names, joined by ";".
QString Row(const TReportNode& node, const QStringList& names)
{
    // The names fix the field order of the joined string, which is compared with literal rows in
    // the tests.
    QStringList values;
    for (const QString& name : names)
        values.append(node.Values.Value(name));
    return values.join(u';');
}

// One joined string per direct child, in child order: the detail rows under a pupil.
QStringList Rows(const TReportNode& node, const QStringList& names)
{
    QStringList rows;
    for (const TReportNode& child : node.Children())
        rows.append(Row(child, names));
    return rows;
}

// A template missing from the resources gives an empty array rather than an error.
QByteArray Template(const QString& name)
{
    QFile file(u":/reports/%1.xml"_s.arg(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// 2011-2012, nine periods a day. Alice (1A): 12/09 periods 1-5 and 7
// unjustified; 13/09 the whole day with a certificate; 14/09 period 2 with
// her parents' note and period 3 late; 10/10 period 1 unjustified; 5/03
// the morning unjustified, 6/03 the afternoon with a certificate. Emma
// (1B): 13/09 the afternoon with a certificate. Bob (1A) has nothing and
// was enrolled on 10/03/2012. Today is 15/03/2012.
class AbsenceDocumentsTest : public AbsenceDatabaseTest {
protected:
    void SetUp() override
    {
        AbsenceDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A moment within Today, so every "today" the code reads is 15/03/2012.
        m_clock.SetNow(Today + 0.4);
        SetCurrentClock(&m_clock);
        // One justificatif per group: Alice's Tuesday certificate, her Wednesday note, Emma's
        // certificate and Alice's March certificate.
        const int certificat = insertJustificatif(Certificat);
        const int mot = insertJustificatif(MotParents);
        const int certificatEmma = insertJustificatif(Certificat);
        const int certificatMars = insertJustificatif(Certificat);
        for (int p = 1; p <= 5; ++p)
            insertAbsence(Alice, Lundi, p, taAbsent);
        // Period 7 alone makes Monday's afternoon an hour rather than a half day, while periods
        // 1-5 make the whole morning.
        insertAbsence(Alice, Lundi, 7, taAbsent);
        for (int p = 1; p <= 9; ++p)
            insertAbsence(Alice, Mardi, p, taAbsent, certificat);
        insertAbsence(Alice, Mercredi, 2, taAbsent, mot);
        // A late arrival with no justificatif, counted in TotRet.
        insertAbsence(Alice, Mercredi, 3, taRetard);
        insertAbsence(Alice, EncodeDate(2011, 10, 10), 1, taAbsent);
        for (int p = 1; p <= 5; ++p)
            insertAbsence(Alice, EncodeDate(2012, 3, 5), p, taAbsent);
        for (int p = 6; p <= 9; ++p) {
            insertAbsence(Alice, EncodeDate(2012, 3, 6), p, taAbsent, certificatMars);
            insertAbsence(Emma, Mardi, p, taAbsent, certificatEmma);
        }
        // Bob's enrolment date makes the March register show "-" on his days before the 10th.
        Exec(db(), u"UPDATE ETUDES SET DATE_INSCRIPTION = ? WHERE ETUDE_ID = ?"_s,
            {DateTimeToSql(EncodeDate(2012, 3, 10)), int(Bob2011)});
        // These codes become the LM1, LM2, NumMatricule and Nationalite columns of the register.
        Exec(db(), u"UPDATE ETUDES SET CODE_LANGUE = 'FR', CODE_LANGUE_2 = 'NL' WHERE ETUDE_ID = ?"_s,
            {int(Alice2011)});
        Exec(db(), u"UPDATE ELEVES SET CTI_ID = '1234', CODE_NATIONALITE = 'B' WHERE ELEVE_ID = ?"_s,
            {int(Alice)});
        // The responsible's address read by the letter rows, joined as "Rue Haute, 5".
        Exec(db(),
            u"INSERT INTO ADRESSE (ADRESSE_ID, ELEVE_ID, ADRESSE, NUMERO, CODE_POSTAL, LOCALITE, "
            u"NOM_RESPONSABLE, PRENOM_RESPONSABLE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {40, int(Alice), u"Rue Haute"_s, u"5"_s, u"4800"_s, u"Verviers"_s, u"DUBOIS"_s, u"Marc"_s});
        // TearDown restores by position, so this order must match.
        m_saved = {GlobalParams.NomEcole, GlobalParams.LocaliteEcole, GlobalParams.Langue};
        GlobalParams.NomEcole = u"Athénée de Verviers"_s;
        GlobalParams.LocaliteEcole = u"Verviers"_s;
        GlobalParams.Langue = u"F"_s;
        // The school is built after the rows are in place; a test that changes pupil rows later
        // rebuilds it, as the golden-page test does.
        m_ecole = std::make_unique<TEcole>(dataModule(), Year1);
        CurrentEcole = m_ecole.get();
    }

    void TearDown() override
    {
        // The page goes first, while the school and globals it was built with still exist.
        page.reset();
        CurrentEcole = nullptr;
        // Documents points into m_documents, so it is cleared before m_documents is reset.
        GlobalParams.Documents = nullptr;
        GlobalParams.NomEcole = m_saved.at(0);
        GlobalParams.LocaliteEcole = m_saved.at(1);
        GlobalParams.Langue = m_saved.at(2);
        m_ecole.reset();
        m_documents.reset();
        SetCurrentClock(nullptr);
        AbsenceDatabaseTest::TearDown();
    }

    TEleve* eleve(int id) { return m_ecole->FindEleve(id); }
    TClasse* classe(const QString& key)
    {
        for (int i = 0; i < m_ecole->ClasseCount(); ++i) {
            if (m_ecole->GetClasse(i)->Key == key)
                return m_ecole->GetClasse(i);
        }
        // ADD_FAILURE does not stop the test: the caller gets null and carries on.
        ADD_FAILURE() << "no class " << key.toStdString();
        return nullptr;
    }

    // Letters of the absence module: 50 remembered in the log, 51 of
    // another module.
    void storeLetters()
    {
        QTextDocument letter;
        // The field link is what the merge replaces by the pupil's first name, giving "Absences de
        // Alice" in AbsenceLetterTemplateTest.
        letter.setHtml(u"<p>Absences de <a href=\"field:18\">champ</a></p>"_s);
        Exec(db(),
            u"INSERT INTO DOCUMENTS (DOCUMENT_ID, NOM, TYPE_DOC, IMAGE_DOC, MEMORISE) VALUES (?, ?, ?, ?, 1)"_s,
            {50, u"Avertissement"_s, 2, letter.toHtml().toUtf8()});
        Exec(db(), u"INSERT INTO DOCUMENTS (DOCUMENT_ID, NOM, TYPE_DOC) VALUES (?, ?, ?)"_s,
            {51, u"Convocation"_s, 4});
        // Built after both rows exist, then published through GlobalParams for the page.
        m_documents = std::make_unique<TDocuments>(dataModule());
        GlobalParams.Documents = m_documents.get();
    }

    void showPage()
    {
        // Each call replaces the previous page; the page is shown because its list of printable
        // documents is built when shown.
        page = std::make_unique<TFrmAbsence>();
        page->resize(900, 500);
        page->show();
    }

    void reply(int index, QList<TEleve*> eleves, QList<TClasse*> classes, TDateTime debut, TDateTime fin)
    {
        // The reply holds pointers to the local lists, which live only for the duration of this
        // Dispatch.
        TPrintReply answer;
        answer.ReportIndex = index;
        answer.Eleves = &eleves;
        answer.Classes = &classes;
        answer.DateFrom = debut;
        answer.DateTo = fin;
        page->Dispatch(answer);
    }

    // The pupil's log as "name@date".
    QStringList logged(int eleveId)
    {
        QSqlQuery query(db());
        // Ordered by id so the list reads in the order the entries were written; only the day of
        // DATE_ENVOI is kept.
        query.prepare(u"SELECT NOM_DOCUMENT, DATE_ENVOI FROM DOCUMENT_ELEVE WHERE ELEVEID = ? "
                      u"ORDER BY DOCUMENT_ELEVE_ID"_s);
        query.addBindValue(eleveId);
        EXPECT_TRUE(query.exec());
        QStringList rows;
        while (query.next()) {
            rows.append(u"%1@%2"_s.arg(
                query.value(0).toString(), query.value(1).toDateTime().date().toString(u"dd/MM/yyyy"_s)));
        }
        return rows;
    }

    std::unique_ptr<TFrmAbsence> page;
    std::unique_ptr<TEcole> m_ecole;

private:
    ManualClock m_clock;
    QStringList m_saved;
    std::unique_ptr<TDocuments> m_documents;
};

TEST_P(AbsenceDocumentsTest, TheRecapitulationHasARowPerKindOfDayAndTheTotalsOfTheRange)
{
    const QList<TEleve*> eleves{eleve(Alice), eleve(Bob), eleve(Emma)};
    // The registers cover Monday to Wednesday only, so Alice's October and March absences are left
    // out.
    const TAbsenceRegisters registers(dataModule(), eleves, Lundi, Mercredi);
    const TReportTree tree = AbsenceRecapTree(eleves, registers, Lundi, Mercredi);
    ASSERT_EQ(tree.CountRootNodes(), 3);
    const QStringList master{u"NomEleve"_s, u"PrenomEleve"_s, u"Classe"_s, u"TotCM"_s, u"TotJus"_s,
        u"TotNJ"_s, u"TOTAL"_s, u"TotRet"_s};
    const QStringList detail{u"Jour"_s, u"Heure"_s, u"Matin"_s, u"Midi"_s, u"Journee"_s, u"Type"_s};
    auto root = tree.Roots().begin();
    // Alice: Monday's morning and period 7 make 2 unjustified, Tuesday's whole day with its
    // certificate 2, Wednesday's period 2 with the note 1 justified, and the late arrival 1: TOTAL
    // 5 = 2 + 1 + 2.
    EXPECT_EQ(Row(*root, master), u"DUBOIS;Alice;1A;2;1;2;5;1"_s);
    // The late arrival of Wednesday is counted, not listed.
    EXPECT_EQ(Rows(*root, detail),
        QStringList(
            {u"lun. 12/09/2011;7;1;;;0"_s, u"mar. 13/09/2011;;1;1;1;1"_s, u"mer. 14/09/2011;2;;;;2"_s}));
    ++root;
    EXPECT_EQ(Row(*root, master), u"MARTIN;Bob;1A;0;0;0;0;0"_s) << "a pupil without a day keeps his row";
    EXPECT_EQ(root->ChildCount(), 0);
    ++root;
    // Emma's certificate covers periods 6-9 of Tuesday: one afternoon, type 1 as for Alice's
    // certificate.
    EXPECT_EQ(Row(*root, master), u"MARTIN;Emma;1B;1;0;0;1;0"_s);
    EXPECT_EQ(Rows(*root, detail), QStringList({u"mar. 13/09/2011;;;1;;1"_s}));

    // A first day after the last: every pupil, nothing counted.
    const TReportTree inverted = AbsenceRecapTree(eleves, registers, Mercredi, Lundi);
    ASSERT_EQ(inverted.CountRootNodes(), 3);
    EXPECT_EQ(Row(inverted.Roots().front(), master), u"DUBOIS;Alice;1A;0;0;0;0;0"_s);
    EXPECT_EQ(inverted.Roots().front().ChildCount(), 0);
}

TEST_P(AbsenceDocumentsTest, TheLetterListsTheUnjustifiedDaysAndCountsTheWholeYear)
{
    const QList<TEleve*> eleves{eleve(Alice), eleve(Bob), eleve(Emma)};
    const TAbsenceRegisters registers(
        dataModule(), eleves, m_ecole->SchoolYearStart(), m_ecole->SchoolYearEnd());
    // Days are listed from Monday to Wednesday but counted over the school year: TotNJ 4 is
    // Monday's 2, 10 October's period 1 and 5 March's morning; PlusieurJour is 0 since Monday is
    // the only unjustified day listed.
    const TReportTree tree = AbsenceLetterTree(
        eleves, registers, Lundi, Mercredi, m_ecole->SchoolYearStart(), m_ecole->SchoolYearEnd());
    // Bob has no day and Emma only a justified one: no letter.
    ASSERT_EQ(tree.CountRootNodes(), 1);
    const TReportNode& letter = tree.Roots().front();
    EXPECT_EQ(Row(letter,
                  {u"NomEleve"_s, u"PrenomEleve"_s, u"Sexe"_s, u"Classe"_s, u"NomResponsable"_s,
                      u"PrenomResponsable"_s, u"AdresseResponsable"_s, u"CPResponsable"_s,
                      u"LocaliteResponsable"_s, u"EleveID"_s, u"PlusieurJour"_s, u"TotNJ"_s, u"TotRet"_s}),
        u"DUBOIS;Alice;W;1A;DUBOIS;Marc;Rue Haute, 5;4800;Verviers;1;0;4;1"_s);
    EXPECT_EQ(
        Rows(letter,
            {u"Jour"_s, u"HeureMatin"_s, u"HeureMidi"_s, u"Matin"_s, u"Midi"_s, u"Journee"_s, u"Type"_s}),
        QStringList({u"12/09/2011;;7e heure;1;;;0"_s}));
}

// The wording rules of the template, over rows made by hand.
TEST_P(AbsenceDocumentsTest, TheLetterWordsSexNumberAndRange)
{
    // Sexe picks "absenté" or "absentée", TotNJ 1 the singular, and PlusieurJour, not the range,
    // picks "en date du" or "aux dates suivantes": the third case spans three days yet prints the
    // singular form.
    const struct {
        const char* sexe;
        const char* totNJ;
        TDateTime fin;
        const char* plusieurs;
        QStringList texts;
        const char* absent;  // a text that must not print
    } cases[] = {
        {"M", "1", Lundi, "0",
            {u"Bob s'est absenté sans motif valable en date du :"_s,
                u"Pour l'ensemble de l'année scolaire, Bob comptabilise 1 demi-jour d'abence injustifiée."_s},
            "Notre relevé"},
        {"W", "2", Mercredi, "1",
            {u"Notre relevé d'absence indique que durant la période du lundi 12 septembre 2011 au mercredi "
             u"14 "
             u"septembre 2011,"_s,
                u"Bob s'est absentée sans motif valable aux dates suivantes :"_s,
                u"Pour l'ensemble de l'année scolaire, Bob comptabilise 2 demi-jours d'abences injustifiées."_s},
            "en date du"},
        {"W", "10", Mercredi, "0",
            {u"Bob s'est absentée sans motif valable en date du :"_s,
                u"Pour l'ensemble de l'année scolaire, Bob comptabilise 10 demi-jours d'abences injustifiées."_s},
            "aux dates suivantes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.totNJ);
        TReportTree tree;
        TReportNode& master = tree.AddRoot();
        master.Values.Add(u"PrenomEleve"_s, u"Bob"_s);
        master.Values.Add(u"Sexe"_s, QString::fromLatin1(c.sexe));
        master.Values.Add(u"TotNJ"_s, QString::fromLatin1(c.totNJ));
        master.Values.Add(u"PlusieurJour"_s, QString::fromLatin1(c.plusieurs));
        const struct {
            const char* jour;
            QStringList values;
        } days[] = {
            {"12/09/2011", {u"HeureMidi=7e heure"_s, u"Matin=1"_s}},
            {"13/09/2011", {u"Journee=1"_s, u"Matin=1"_s, u"Midi=1"_s}},
            {"14/09/2011", {u"HeureMatin=2e heure, 3e heure"_s, u"HeureMidi=6e heure"_s, u"Midi=0"_s}},
            {"15/09/2011", {u"Midi=1"_s}},
        };
        // The four rows cover each way a day prints: Matin with an afternoon hour, Journee over
        // both halves, hours of both halves with Midi 0, and Midi alone.
        for (const auto& day : days) {
            TReportNode& row = master.AddChild();
            row.Values.Add(u"Jour"_s, QString::fromLatin1(day.jour));
            for (const QString& value : day.values)
                row.Values.Add(value.section(u'=', 0, 0), value.section(u'=', 1));
        }
        // The shipped template, read from the resources.
        TRapport rapport(u"Lettre d'absence"_s, 1, std::move(tree), Template(u"LettreAbsence"_s));
        rapport.SetVariable(u"DateDebut"_s, u"12/09/2011"_s);
        // DateFin goes into the range sentence.
        rapport.SetVariable(u"DateFin"_s, DateToStrOrEmpty(c.fin));
        const QStringList texts = Texts(rapport.Prepare());
        for (const QString& expected : c.texts
                + QStringList{u"lundi 12 septembre : Matin, 7e heure"_s,
                    u"mardi 13 septembre : Toute la journée"_s,
                    u"mercredi 14 septembre : 2e heure, 3e heure, 6e heure"_s,
                    u"jeudi 15 septembre : Après-midi"_s})
            EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << "\n"
                                                  << texts.join(u'|').toStdString();
        // The excluded phrase is searched in all the texts joined, not text by text.
        EXPECT_FALSE(texts.join(u'|').contains(QString::fromUtf8(c.absent)));
    }
}

TEST_P(AbsenceDocumentsTest, TheRegisterShowsTheMonthCardOfEveryPupilEnrolledByTheMonthsEnd)
{
    const QList<TClasse*> classes{classe(u"1A"_s), classe(u"1B"_s)};
    // Pupils are picked as enrolled by the month's end, which keeps Bob, enrolled on the 10th, and
    // Chloe, who left before it.
    const QList<TEleve*> eleves = AttendanceRegisterEleves(classes, EncodeDate(2012, 3, 31));
    const TAbsenceRegisters registers(dataModule(), eleves, EncodeDate(2012, 3, 1), EncodeDate(2012, 3, 31));
    // Asked from 20 March, the register is March's.
    const TReportTree tree = AttendanceRegisterTree(classes, registers, EncodeDate(2012, 3, 20), Today);
    ASSERT_EQ(tree.CountRootNodes(), 2);
    const TReportNode& a = tree.Roots().front();
    const TReportNode& b = tree.Roots().back();
    EXPECT_EQ(a.Values.Value(u"Classe"_s), u"1A"_s);
    // Chloe left on 10 March and is still listed.
    EXPECT_EQ(Rows(b, {u"NomEleve"_s}), QStringList({u"LEROY"_s, u"MARTIN"_s}));
    EXPECT_EQ(Rows(a,
                  {u"NomEleve"_s, u"PrenomEleve"_s, u"NumMatricule"_s, u"Nationalite"_s, u"LM1"_s, u"LM2"_s,
                      u"Religion"_s, u"RegulierLibre"_s}),
        QStringList({u"DUBOIS;Alice;1234;B;FR;NL;K;R"_s, u"MARTIN;Bob;;;;;M;R"_s}));
    const QStringList days{u"J1AM"_s, u"J5AM"_s, u"J5PM"_s, u"J6AM"_s, u"J6PM"_s, u"J9PM"_s, u"J12AM"_s,
        u"J15AM"_s, u"J16AM"_s, u"J31PM"_s};
    // "|" present, "O" unjustified, "M" certificate; Bob is not enrolled
    // before the 10th; nothing after today.
    EXPECT_EQ(Rows(a, days), QStringList({u"|;O;|;|;M;|;|;|;;"_s, u"-;-;-;-;-;-;|;|;;"_s}));
}

// The registers of every pupil are read together: one statement per table,
// however many pupils and classes.
TEST_P(AbsenceDocumentsTest, TheRegisterReadsItsAbsencesInOneStatementForAllThePupils)
{
    const QList<TClasse*> classes{classe(u"1A"_s), classe(u"1B"_s)};
    const QList<TEleve*> eleves = AttendanceRegisterEleves(classes, EncodeDate(2012, 3, 31));
    ASSERT_EQ(eleves.size(), 4);
    // The counter starts after the pupils are picked, so only the reading of the registers and the
    // building of the tree are counted.
    StatementCounter counter(db());
    const TAbsenceRegisters registers(dataModule(), eleves, EncodeDate(2012, 3, 1), EncodeDate(2012, 3, 31));
    const TReportTree tree = AttendanceRegisterTree(classes, registers, EncodeDate(2012, 3, 1), Today);
    EXPECT_EQ(counter.statements(), 1) << counter.texts().join(u'\n').toStdString();
    EXPECT_EQ(counter.statementsWith(u"FROM ABSENCES LEFT JOIN JUSTIFICATIFS"_s), 1);
}

TEST_P(AbsenceDocumentsTest, TheRegisterIsTitledWithTheFrenchMonth)
{
    const struct {
        TDateTime date;
        const char* title;
    } cases[] = {{EncodeDate(2012, 2, 29), "Février 2012"}, {EncodeDate(2011, 8, 1), "Août 2011"},
        {EncodeDate(2011, 12, 31), "Décembre 2011"}, {EncodeDate(2012, 1, 1), "Janvier 2012"}};
    for (const auto& c : cases)
        EXPECT_EQ(RegisterMonthTitle(c.date), QString::fromUtf8(c.title));
    // In 2012 February ends on the 29th.
    EXPECT_EQ(MonthFirstDay(EncodeDate(2012, 2, 3)), EncodeDate(2012, 2, 1));
    EXPECT_EQ(MonthLastDay(EncodeDate(2012, 2, 3)), EncodeDate(2012, 2, 29));
}

namespace {

const QString Recap = u"Récapitulatif des absences"_s;

}  // namespace

TEST_P(AbsenceDocumentsTest, AsksForPupilsAndDatesWithTheTitlesOfTheLanguageThenTheAbsenceLetters)
{
    storeLetters();
    const QStringList french{
        Recap, u"Lettre d'absence"_s, u"Registre de fréquentation"_s, u"Avertissement"_s};
    const struct {
        const char* langue;
        QStringList titles;
    } cases[] = {
        {"F", french}, {"D", {u"Zusammenfassung der Abwesenheiten"_s, u"Avertissement"_s}},
        {"", french},  // neither: the French titles, though nothing prints
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.langue);
        GlobalParams.Langue = QString::fromLatin1(c.langue);
        showPage();
        EXPECT_EQ(page->PrintableDocuments(), c.titles) << "built when shown";
        RequestListener wizard;
        // The print message must give exactly one request asking for pupils and dates, and its
        // Reports points at the page's own list, so the wizard shows the titles the page holds.
        page->Dispatch(WM_ORVO_PRINT);
        ASSERT_EQ(wizard.requests.size(), 1);
        const TPrintRequest& request = wizard.requests.first();
        EXPECT_EQ(request.AskWho, 1);
        EXPECT_EQ(request.AskDates, 1);
        EXPECT_EQ(request.Requester, page.get());
        EXPECT_EQ(request.Reports, &page->PrintableDocuments());
        EXPECT_EQ(wizard.titles.first(), c.titles);
    }
}

// Class 1A (Alice and Bob) and Emma chosen, 12 to 14 September.
TEST_P(AbsenceDocumentsTest, EachTitlePrintsItsDocumentForTheChosenPupilsAndClasses)
{
    const struct {
        const char* langue;
        int index;
        bool withClass;
        QStringList texts;  // the first ones the preview prints
        const char* message;
    } cases[] = {
        {"F", 0, true, {u"Athénée de Verviers"_s, u"Année Scolaire 2011 - 2012"_s, Recap, u"MARTIN Emma"_s},
            ""},
        {"D", 0, true,
            {u"Athénée de Verviers"_s, u"Schuljahr 2011 - 2012"_s, u"Zusammenfassung der Abwesenheiten"_s,
                u"MARTIN Emma"_s},
            ""},
        {"F", 1, true, {u"Athénée de Verviers"_s}, ""},
        {"F", 2, true, {u"1A"_s, u"Septembre 2011"_s}, ""},
        {"F", 2, false, {}, "Veuillez cocher une ou plusieurs classe."},
        {"", 0, true, {}, ""},
        {"", 1, true, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.langue << c.index);
        GlobalParams.Langue = QString::fromLatin1(c.langue);
        showPage();
        RecordingPreview preview;
        ScriptedDialogs dialogs;
        // Indexes follow the French titles: 0 summary, 1 letter, 2 register; asked without a class
        // the register only shows the message.
        reply(c.index, {eleve(Emma)}, c.withClass ? QList<TClasse*>{classe(u"1A"_s)} : QList<TClasse*>{},
            Lundi, Mercredi);
        // No busy cursor is left behind on any path, including the message and the empty cases.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        if (c.texts.isEmpty()) {
            EXPECT_TRUE(preview.shown.isEmpty());
        } else {
            ASSERT_EQ(preview.shown.size(), 1);
            EXPECT_EQ(preview.owners.first(), page.get());
            EXPECT_EQ(Texts(preview.shown.first()).mid(0, c.texts.size()), c.texts);
        }
        const QString message = QString::fromUtf8(c.message);
        // A null and an empty QString compare equal, so an empty expected message means no dialog
        // was shown.
        EXPECT_EQ(dialogs.calls().isEmpty() ? QString() : dialogs.last().text, message);
    }
}

TEST_P(AbsenceDocumentsTest,
    TheRecapitulationListsThePupilsInTheirOrderAndTheLetterOnlyThoseWithAnUnjustifiedDay)
{
    showPage();
    RecordingPreview preview;
    reply(0, {eleve(Emma)}, {classe(u"1A"_s)}, Lundi, Mercredi);
    reply(1, {eleve(Emma)}, {classe(u"1A"_s)}, Lundi, Mercredi);
    ASSERT_EQ(preview.shown.size(), 2);
    const QString recap = Texts(preview.shown.at(0)).join(u'|');
    // Chosen pupils come first, then the pupils of the chosen class in class order: Emma, Alice,
    // Bob.
    EXPECT_LT(recap.indexOf(u"MARTIN Emma"_s), recap.indexOf(u"DUBOIS Alice"_s));
    EXPECT_LT(recap.indexOf(u"DUBOIS Alice"_s), recap.indexOf(u"MARTIN Bob"_s));
    const QString letter = Texts(preview.shown.at(1)).join(u'|');
    // Only Alice has an unjustified day from Monday to Wednesday, so the letter has her alone, on
    // a single page.
    EXPECT_TRUE(letter.contains(u"DUBOIS Alice de 1A"_s)) << letter.toStdString();
    EXPECT_FALSE(letter.contains(u"Emma"_s));
    EXPECT_FALSE(letter.contains(u"Bob"_s));
    EXPECT_EQ(preview.shown.at(1).pages.size(), 1);
}

TEST_P(AbsenceDocumentsTest, APrintedLetterIsLoggedForEachPupilWhoGotOne)
{
    const struct {
        TDateTime fin;
        bool printed;
        QStringList log;
    } cases[] = {
        {Mercredi, false, {}},
        {Mercredi, true, {u"Lettre d'absence du 12 septembre 2011 au 14 septembre 2011@15/03/2012"_s}},
        {Lundi, true,
            {u"Lettre d'absence du 12 septembre 2011 au 14 septembre 2011@15/03/2012"_s,
                u"Lettre d'absence du lundi 12 septembre 2011@15/03/2012"_s}},
    };
    // One page for all cases, so the log grows from case to case: the unprinted preview writes
    // nothing, then each printed letter adds one entry dated by the clock.
    showPage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        RecordingPreview preview(c.printed);
        reply(1, {eleve(Alice), eleve(Bob), eleve(Emma)}, {}, Lundi, c.fin);
        ASSERT_EQ(preview.shown.size(), 1);
        EXPECT_EQ(logged(Alice), c.log);
        EXPECT_EQ(logged(Bob), QStringList());
        EXPECT_EQ(logged(Emma), QStringList());
    }
}

TEST_P(AbsenceDocumentsTest, NothingToPrintWhenNoPupilIsLeft)
{
    showPage();
    const struct {
        int index;
        QList<TEleve*> eleves;
    } cases[] = {{1, {}}, {1, {eleve(Bob), eleve(Emma)}}, {0, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        RecordingPreview preview;
        ScriptedDialogs dialogs;
        reply(c.index, c.eleves, {}, Lundi, Mercredi);
        EXPECT_TRUE(preview.shown.isEmpty());
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.last().text, u"Aucune information à imprimer"_s);
    }
}

TEST_P(AbsenceDocumentsTest, PrintingLeavesThePageRegistersAlone)
{
    showPage();
    CurrentClasse = classe(u"1A"_s);
    // The page reads class 1A's registers for what it shows.
    page->Dispatch(WM_ORVO_CLASSE_CHANGED);
    TAbsences* shown = eleve(Alice)->Absences();
    const TDateTime first = shown->FirstDate();
    const TDateTime last = shown->LastDate();
    // Marked elsewhere after the page read the register: the documents count it.
    insertAbsence(Alice, Mercredi, 9, taAbsent);
    RecordingPreview preview;
    // The range reaches Wednesday, so the period added after the page read its register must
    // appear in the document.
    reply(0, {eleve(Alice)}, {}, EncodeDate(2011, 8, 1), Mercredi);
    // Cleared before the assertions, so a failed ASSERT does not leave the global class set for
    // later tests.
    CurrentClasse = nullptr;
    ASSERT_EQ(preview.shown.size(), 1);
    EXPECT_TRUE(Texts(preview.shown.first()).contains(u"9"_s));
    // The page's register object and its date range stay as they were after printing.
    EXPECT_EQ(eleve(Alice)->Absences(), shown);
    EXPECT_EQ(shown->FirstDate(), first);
    EXPECT_EQ(shown->LastDate(), last);
}

// A letter template of the absence module, merged for the chosen pupils
// who have an unjustified day in the range, logged once printed.
class AbsenceLetterTemplateTest : public AbsenceDocumentsTest {
protected:
    void SetUp() override
    {
        AbsenceDocumentsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_dir.isValid());
        storeLetters();
        // The preview never opens: its merged text is recorded, and when print is set the button
        // of that object name is clicked, which is how a printed case gets its log entry.
        m_previousExec = TFrmApercu::SetExecFunc([this](TFrmApercu& apercu) {
            merged.append(apercu.MergedDocument().toPlainText().trimmed());
            if (print)
                QTest::mouseClick(apercu.findChild<QToolButton*>(u"AdvGlowButton1"_s), Qt::LeftButton);
            return 0;
        });
        // Printing goes to a PDF in the temporary directory instead of a printer; both previous
        // functions are kept for TearDown.
        m_previousPrinter = SetDefaultPrinterFunc(
            [this](const QString&, const QPageLayout& layout, const TPaintPagesFunc& paint, QString*) {
                QPdfWriter writer(m_dir.filePath(u"lettre.pdf"_s));
                writer.setPageLayout(layout);
                return paint(writer);
            });
    }

    void TearDown() override
    {
        TFrmApercu::SetExecFunc(std::move(m_previousExec));
        SetDefaultPrinterFunc(std::move(m_previousPrinter));
        AbsenceDocumentsTest::TearDown();
    }

    bool print = false;
    QStringList merged;

private:
    QTemporaryDir m_dir;
    TFrmApercu::TExecFunc m_previousExec;
    TDefaultPrinterFunc m_previousPrinter;
};

TEST_P(AbsenceLetterTemplateTest, MergesOnlyThePupilsWithAnUnjustifiedDayAndLogsThemWhenPrinted)
{
    showPage();
    const struct {
        bool print;
        TDateTime debut;
        const char* merged;
        QStringList log;
    } cases[] = {
        {false, Lundi, "Absences de Alice", {}},
        // Nobody left: the empty preview still opens.
        {true, Mardi, "", {}},
        {true, Lundi, "Absences de Alice", {u"Avertissement@15/03/2012"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.merged);
        print = c.print;
        merged.clear();
        // Index 3 is the stored letter; with no pupils chosen the two classes give the pupils.
        // From Tuesday Alice has only justified periods and a late arrival, so nobody is merged.
        reply(3, {}, {classe(u"1A"_s), classe(u"1B"_s)}, c.debut, Mercredi);
        EXPECT_EQ(merged, QStringList{QString::fromUtf8(c.merged)});
        // The cases share one page and one log, so only the third, printed case leaves an entry.
        EXPECT_EQ(logged(Alice), c.log);
        EXPECT_EQ(logged(Emma), QStringList());
    }
}

// The shipped templates, printed from the page; the page models are
// compared with golden files and the letter is read back from a PDF.
TEST_P(AbsenceDocumentsTest, TheTemplatesPrintAsTheGoldenPages)
{
    // An apostrophe, an ampersand and angle brackets must come through the templates and the PDF
    // as written; the school is rebuilt to read the new name.
    Exec(db(), u"UPDATE ELEVES SET NOM = ? WHERE ELEVE_ID = ?"_s, {u"O'Brien & <Fils>"_s, int(Alice)});
    m_ecole = std::make_unique<TEcole>(dataModule(), Year1);
    CurrentEcole = m_ecole.get();
    QImage logo(40, 30, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    GlobalParams.Logo = logo;
    const struct {
        const char* golden;
        const char* langue;
        int index;
        bool logo;
    } cases[] = {{"RecapAbsence_F", "F", 0, true}, {"RecapAbsence_D", "D", 0, true},
        {"LettreAbsence", "F", 1, true}, {"RegistreFrequentation", "F", 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        GlobalParams.Langue = QString::fromLatin1(c.langue);
        showPage();
        RecordingPreview preview;
        reply(c.index, {}, {classe(u"1A"_s), classe(u"1B"_s)}, Lundi, Mercredi);
        ASSERT_EQ(preview.shown.size(), 1);
        const report::Document& document = preview.shown.first();
        EXPECT_TRUE(Texts(document).join(u'|').contains(u"O'Brien & <Fils>"_s));
        // The register case has no picture, so it prints no logo.
        EXPECT_EQ(ImageSizes(document).isEmpty(), !c.logo);

        const QString actual = report::DumpDocument(document);
        QFile expectedFile(QDir(QStringLiteral(ORVO_ATTENDANCE_GOLDEN_DIR))
                               .filePath(QString::fromLatin1(c.golden) + u".txt"_s));
        // With ORVO_UPDATE_GOLDEN=1 the file is rewritten and both the comparison and the PDF
        // check are skipped.
        if (qEnvironmentVariableIntValue("ORVO_UPDATE_GOLDEN") == 1) {
            ASSERT_TRUE(expectedFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
            expectedFile.write(actual.toUtf8());
            continue;
        }
        ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly))
            << "missing " << expectedFile.fileName().toStdString();
        EXPECT_EQ(QString::fromUtf8(expectedFile.readAll()).toStdString(), actual.toStdString());

        // Only the letter is exported and read back; simplified() folds line breaks so sentences
        // split across lines still match.
        if (c.index != 1)
            continue;
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString pdf = dir.filePath(u"lettre.pdf"_s);
        QString error;
        ASSERT_TRUE(report::ExportPdf(document, pdf, &error)) << error.toStdString();
        const QString read = RunTool(u"pdftotext"_s, {pdf, u"-"_s}).simplified();
        for (const QString& expected : {u"CARTE D'ABSENCE"_s, u"Concerne : O'Brien & <Fils> Alice de 1A"_s,
                 u"lundi 12 septembre : Matin, 7e heure"_s, u"ne dépasse par 3 jours"_s})
            EXPECT_TRUE(read.contains(expected)) << expected.toStdString() << "\n" << read.toStdString();
    }
    // Reset so later tests print without a logo.
    GlobalParams.Logo = QImage();
}

// Every test runs once on SQLite and once on PostgreSQL, the instances named by BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, AbsenceDocumentsTest,
    ::testing::Values(DatabaseBackend::SQLite, DatabaseBackend::PostgreSQL), BackendName);

INSTANTIATE_TEST_SUITE_P(Backends, AbsenceLetterTemplateTest,
    ::testing::Values(DatabaseBackend::SQLite, DatabaseBackend::PostgreSQL), BackendName);

}  // namespace AbsenceDocumentsTestFile
