// The German council documents printed from the report-card page in
// deliberation: their rows and variables over a school of two classes, who
// is in each, the texts they join, the counts of certificates awarded, and
// what the page's print request and reply do with them.
#include "deliberation/DeliberationDocumentsDE.h"

#include "DeliberationTestSupport.h"
#include "PreviewTexts.h"
#include "PrintRequestListener.h"
#include "PrintWizardDriver.h"
#include "StatementCounter.h"
#include "core/GlobalParams.h"
#include "core/LanguageGlobals.h"
#include "core/PrintProtocol.h"
#include "documents/ReportPreviewSeam.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Etudes.h"
#include "model/Globals.h"
#include "model/Grilles.h"
#include "model/TypesLibrarie.h"
#include "reportcards/BulletinPrinting.h"
#include "widgets/OrvoForm.h"

#include <QRadioButton>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace DeliberationDocumentsDETestFile {

using namespace Qt::StringLiterals;

using namespace ReportCardSchool;

namespace {

// Teacher ids. Blank is the teacher whose surname is only two spaces.
enum ProfId { Zimmer = 70, Etienne = 71, Blank = 72, Adam = 73 };
// The id of Chloé's second-year study row, inserted in SetUp.
enum { Chloe2012 = 26 };

// A node as the tests read it: its text and its NAME=VALUE lines, then its
// children.
struct Node {
    QString text;
    QStringList values;
    std::vector<Node> children;
};

// Two nodes are equal when their text, their lines in order, and every child, compared recursively
// through the vector, are equal.
bool operator==(const Node& a, const Node& b)
{
    return a.text == b.text && a.values == b.values && a.children == b.children;
}

// gtest finds this by argument lookup. A node prints as "2A {Classe=2A} [DUBOIS {…}; ]", with its
// children inside brackets, each followed by "; ".
void PrintTo(const Node& node, std::ostream* os)
{
    *os << node.text.toStdString() << " {" << node.values.join(u", "_s).toStdString() << "}";
    if (!node.children.empty()) {
        *os << " [";
        for (const Node& child : node.children) {
            PrintTo(child, os);
            *os << "; ";
        }
        *os << "]";
    }
}

// Copies the text and the lines, then each child in order, to any depth.
Node ToNode(const TReportNode& node)
{
    Node result{node.Text, node.Values.Lines(), {}};
    for (const TReportNode& child : node.Children())
        result.children.push_back(ToNode(child));
    return result;
}

std::vector<Node> Roots(const TReportTree& tree)
{
    std::vector<Node> roots;
    for (const TReportNode& root : tree.Roots())
        roots.push_back(ToNode(root));
    return roots;
}

// The school: 2A (level 2, teaching type 6, grid "Allgemein") holds
// Alice, Chloé, who left in March, and Emma, in that order; 2B (level 2, type 2) holds Bob.
// Decisions of the first session: Alice postponed in Math with French and
// the competence deferred, Emma B (forms 1 and 4, section "Technik"),
// Chloé A, Bob C. ZIMMER Anna teaches Math and French in 2A, ÉTIENNE Marc
// the competence; in 2B a teacher without a surname gives Math and ADAM
// Luc Latin. Chloé has no card.
class DeliberationDocumentsDETest : public DeliberationTest {
protected:
    void SetUp() override
    {
        DeliberationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // German is chosen and its language globals are filled before anything else is built.
        GlobalParams.Langue = u"D"_s;
        FillLanguageGlobals(GlobalParams.Langue);
        GlobalParams.NomEcole = u"Königliches Athenäum"_s;
        GlobalParams.AdresseEcole = u"Hauptstraße 4"_s;
        GlobalParams.CPEcole = u"4700"_s;
        GlobalParams.LocaliteEcole = u"Eupen"_s;
        GlobalParams.TelEcole = u"087 00 00 00"_s;
        // The fax stays empty, so the tests can check that empty school values are left out of the
        // variables.
        GlobalParams.FaxEcole.clear();
        GlobalParams.MailEcole = u"schule@example.be"_s;
        GlobalParams.NomDirecteur = u"KRAUS"_s;
        GlobalParams.PrenomDirecteur = u"Hanna"_s;

        // 2A gets teaching type 6, while 2B keeps type 2.
        Exec(db(), u"UPDATE METACLASSE SET TYPE_ENSEIGNEMENT = 6 WHERE CLASSE_CODE = '2A'"_s);
        // Chloé's study row in 2A for Year2, running from 1 September to 1 March 2013, with a
        // first-session result of 1 and none for the second session.
        InsertEtude(db(),
            {Chloe2012, Chloe, Year2, u"2A"_s, u"GEN"_s, {}, EncodeDate(Year2, 9, 1), EncodeDate(2013, 3, 1),
                u"K"_s, 1, 0});
        // Blank's surname is only spaces, and the teacher list expects this teacher to be dropped.
        const QList<std::pair<int, QString>> profs{
            {Zimmer, u"ZIMMER"_s}, {Etienne, u"ÉTIENNE"_s}, {Blank, u"  "_s}, {Adam, u"ADAM"_s}};
        const QStringList prenoms{u"Anna"_s, u"Marc"_s, u"Nemo"_s, u"Luc"_s};
        for (int i = 0; i < profs.size(); ++i) {
            Exec(db(), u"INSERT INTO PROFESSEUR (PROFESSEUR_ID, NOM, PRENOM) VALUES (?, ?, ?)"_s,
                {profs[i].first, profs[i].second, prenoms[i]});
        }
        // Puts each teacher on a class subject; LatMath is the Math of 2B.
        for (const auto& [matiere, prof] : QList<std::pair<int, int>>{{Math, Zimmer}, {Francais, Zimmer},
                 {Competence, Etienne}, {LatMath, Blank}, {Latin, Adam}}) {
            Exec(db(), u"UPDATE MATIERES_CLASSES SET PROFID = ? WHERE MATIERESCLASSEID = ?"_s,
                {prof, matiere});
        }
        Exec(db(),
            u"INSERT INTO GRILLE (GRILLE_ID, CLASSE_CODE, GRILLE_CODE, DESCRIPTION) "
            "VALUES (1, '2A', 'GEN', 'Allgemein')"_s);
        // Cards for Emma and Bob; Chloé gets none.
        makeCard(Emma);
        makeCard(Bob);
        // Alice's first-session rows: Math postponed, French and the competence deferred. The
        // minutes join them as "Math; (Français); (Savoir-être)".
        SetStoredRow(db(), Alice, 1, Math, "AJOURNE", u"1"_s);
        SetStoredRow(db(), Alice, 1, Francais, "DIFFERE", u"1"_s);
        SetStoredRow(db(), Alice, 1, Competence, "DIFFERE", u"1"_s);
        // First-session results: Alice 3, Emma 2, Bob 4. In the minutes, results 1, 2, 4 and 3
        // land in groups A, B, C and the postponed group.
        setEtude(Alice2012, 3, 0);
        setEtude(Emma2012, 2, 0);
        setEtude(Bob2012B, 4, 0);
        // Emma's forme 5 is 1 + 4. With section Technik and subdivision "/", it gives the
        // Restriction text below. MENTION_BULLETIN becomes DECISIONA and RESTRICTIONS becomes
        // DECISIONB in her decision record.
        Exec(db(),
            u"UPDATE ETUDES SET RESTRICTION_FORME = '5', RESTRICTION_SECTION = 'Technik', "
            "RESTRICTION_SUBDIVIS = '/', RESTRICTIONS = 'Nicht Latein', CONSEIL = 'Mehr üben', "
            "MENTION_BULLETIN = 'mit Auszeichnung' WHERE ETUDE_ID = ?"_s,
            {int(Emma2012)});
        load();
        // Each document sent to preview is kept for the tests instead of being shown. The previous
        // handler is saved so TearDown can restore it.
        m_previous = SetShowReportFunc([this](const report::Document& document, QWidget*) {
            m_previews.append(document);
            return false;
        });
    }
    void TearDown() override
    {
        // TearDown undoes SetUp in reverse. The preview handler comes back, then the school's grid
        // pointer and the types global are cleared before the objects they name are freed. Finally
        // the school fields are emptied so no later test inherits them.
        if (m_previous)
            SetShowReportFunc(m_previous);
        if (m_ecole)
            m_ecole->Grilles = nullptr;
        GlobalParams.TypesLibrarie = nullptr;
        m_types.reset();
        m_grilles.reset();
        GlobalParams.NomEcole.clear();
        GlobalParams.AdresseEcole.clear();
        GlobalParams.CPEcole.clear();
        GlobalParams.LocaliteEcole.clear();
        GlobalParams.TelEcole.clear();
        GlobalParams.MailEcole.clear();
        GlobalParams.NomDirecteur.clear();
        GlobalParams.PrenomDirecteur.clear();
        DeliberationTest::TearDown();
    }

    // Writes both session results of one study row. The tests call load() after it so the school
    // is read again with the new results.
    void setEtude(int etudeId, int r1, int r2)
    {
        Exec(db(), u"UPDATE ETUDES SET RESULTAT_SESSION1 = ?, RESULTAT_SESSION2 = ? WHERE ETUDE_ID = ?"_s,
            {r1, r2, etudeId});
    }
    // Reads the school, its class table, grids and coded lists again.
    void load()
    {
        // The school's pointer is cleared before m_grilles is replaced below, so it never names
        // freed grids.
        if (m_ecole)
            m_ecole->Grilles = nullptr;
        reload();
        m_grilles = std::make_unique<TGrilles>(dataModule());
        ecole().Grilles = m_grilles.get();
        m_types = std::make_unique<TTypesLibrarie>(dataModule());
        // The coded lists are published through GlobalParams, and TearDown clears that pointer
        // before freeing them.
        GlobalParams.TypesLibrarie = m_types.get();
    }

    // Finds a class by key. An unknown key is a non-fatal failure and yields nullptr, so the test
    // goes on and reports it.
    TClasse* classe(const QString& key)
    {
        for (int i = 0; i < ecole().ClasseCount(); ++i) {
            if (ecole().GetClasse(i)->Key == key)
                return ecole().GetClasse(i);
        }
        ADD_FAILURE() << "no class " << key.toStdString();
        return nullptr;
    }
    // 2A comes before 2B, the order in which the expected trees list them.
    QList<TClasse*> both() { return {classe(u"2A"_s), classe(u"2B"_s)}; }
    QList<TEleve*> eleves(const QList<int>& ids)
    {
        QList<TEleve*> list;
        for (int id : ids)
            list.append(ecole().FindEleve(id));
        return list;
    }
    TDeliberationDocumentsDE documents(int session) { return TDeliberationDocumentsDE(ecole(), session); }

    // The wizard's reply to the page, for pupils and classes.
    void reply(int index, const QList<int>& eleveIds, const QStringList& classKeys)
    {
        QList<TEleve*> list = eleves(eleveIds);
        QList<TClasse*> classes;
        for (const QString& key : classKeys)
            classes.append(classe(key));
        TPrintReply answer;
        answer.ReportIndex = index;
        answer.Eleves = &list;
        answer.Classes = &classes;
        ASSERT_TRUE(SendMessageTo(&page(), answer));
    }
    // One string per captured preview page, in the form the tests count and search.
    QStringList printed() const { return PreviewPageTexts(m_previews); }

    std::unique_ptr<TGrilles> m_grilles;
    std::unique_ptr<TTypesLibrarie> m_types;
    QList<report::Document> m_previews;
    TShowReportFunc m_previous;
};

// Emma's restriction: forme 5 gives its first two texts joined by a comma, then " Technik"
// follows. The subdivision "/" adds nothing.
const QString Restriction
    = u"allgemeinbildender Unterricht,allgemeinbildender und technischer Unterricht Technik"_s;

// ------------------------------------------------------------------ texts

TEST(DeliberationTextDETest, TheTeachingFormsJoinTheirBitsInOrderWithoutTheLastComma)
{
    // Forme is a sum of 1, 2, 4 and 8, each adding its text in that order: "6" is 2 + 4, and "15"
    // gives all four. Zero, values above 15, empty input and non-numbers give nothing.
    const struct {
        const char* forme;
        const char* text;
    } cases[] = {
        {"1", "allgemeinbildender Unterricht"},
        {"2", "technischer Unterricht"},
        {"6", "technischer Unterricht,allgemeinbildender und technischer Unterricht"},
        {"15",
            "allgemeinbildender Unterricht,technischer Unterricht,allgemeinbildender und technischer "
            "Unterricht,berufsbildender Unterricht"},
        {"16", ""},
        {"0", ""},
        {"", ""},
        {"abc", ""},
        {"2,5", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeliberationTextDE::FormeText(QString::fromUtf8(c.forme)), QString::fromUtf8(c.text))
            << c.forme;
}

TEST(DeliberationTextDETest, TheRestrictionAddsSectionAndFieldUnlessSlashTrimmedAtEachStep)
{
    const struct {
        const char* forme;
        const char* section;
        const char* subdivision;
        const char* text;
    } cases[] = {
        {"1", "Technik", "Elektro", "allgemeinbildender Unterricht Technik Elektro"},
        {"1", "/", "Elektro", "allgemeinbildender Unterricht Elektro"},
        {"0", "Technik", "/", "Technik"},
        {"x", "/", "/", ""},
        {"2", "", "  Holz ", "technischer Unterricht   Holz"},
    };
    // Each piece is appended after a space and the whole is trimmed. With an empty section, the
    // trim removes the trailing space, and the subdivision's own two leading spaces stay, giving
    // three spaces before "Holz". A "/" is skipped, and forme "0" adds nothing.
    for (const auto& c : cases) {
        TEtude etude;
        etude.RESTRICTION_FORME = QString::fromUtf8(c.forme);
        etude.RESTRICTION_SECTION = QString::fromUtf8(c.section);
        etude.RESTRICTION_SUBDIVIS = QString::fromUtf8(c.subdivision);
        EXPECT_EQ(DeliberationTextDE::RestrictionText(etude), QString::fromUtf8(c.text)) << c.text;
    }
}

TEST(DeliberationTextDETest, ThePostponedAndDeferredSubjectsJoinBySemicolons)
{
    const struct {
        QStringList ajournes;
        QStringList differes;
        bool parentheses;
        QString text;
    } cases[] = {
        {{u"Math"_s, u"Latein"_s}, {u"Geschichte"_s}, true, u"Math; Latein; (Geschichte)"_s},
        {{u"Math"_s, u"Latein"_s}, {u"Geschichte"_s}, false, u"Math; Latein; Geschichte"_s},
        {{}, {u"Geschichte"_s, u"Physik"_s}, true, u"(Geschichte); (Physik)"_s},
        {{u"Math"_s}, {}, true, u"Math"_s},
        {{}, {}, true, QString()},
    };
    // Postponed subjects come first, then deferred ones, which are wrapped in parentheses only
    // when asked. All are joined by "; ", and no subjects give an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(DeliberationTextDE::AjourneComplement(c.ajournes, c.differes, c.parentheses), c.text);
}

// -------------------------------------------------------------- documents

TEST_P(DeliberationDocumentsDETest, TheMinutesGroupEveryPupilOfTheClassBySessionWithTheJoinedTexts)
{
    // rootA and rootB are the class-level values of 2A and 2B, in this order.
    const QStringList rootA{u"Classe=2A"_s, u"NomAnnee=zweites Jahr"_s,
        u"NomTypeEnseignement=gemeinsame Ausbildung"_s, u"NomNiveau=zweites Jahr"_s};
    const QStringList rootB{u"Classe=2B"_s, u"NomAnnee=zweites Jahr"_s,
        u"NomTypeEnseignement=berufsbildender Unterricht"_s, u"NomNiveau=zweites Jahr"_s};
    // A pupil row as the minutes give it; Complement appears only when there is one.
    const auto pupil = [](const char* nom, const char* prenom, const QString& complement = {}) {
        QStringList values{
            u"NomEleve="_s + QString::fromUtf8(nom), u"PrenomEleve="_s + QString::fromUtf8(prenom)};
        if (!complement.isEmpty())
            values.append(u"Complement="_s + complement);
        return Node{QString::fromUtf8(nom), values, {}};
    };
    const Node chloe = pupil("LEROY", "Chloé");
    const Node emma = pupil("MARTIN", "Emma", Restriction);
    const Node bob = pupil("MARTIN", "Bob");

    // First session: Chloé, who left, is there; Alice's postponed subject
    // then her deferred ones in parentheses.
    TDeliberationDocumentsDE::Document first = documents(1).PVInterne(both());
    const std::vector<Node> expected1{
        {u"2A"_s, rootA,
            {{u"1. Modele A"_s, {u"TypeResultat=1"_s}, {chloe}},
                {u"2. Modele B"_s, {u"TypeResultat=2"_s}, {emma}},
                {u"3. Modele C"_s, {u"TypeResultat=4"_s}, {}},
                {u"4. Ajourne"_s, {u"TypeResultat=3"_s},
                    {pupil("DUBOIS", "Alice", u"Math; (Français); (Savoir-être)"_s)}}}},
        {u"2B"_s, rootB,
            {{u"1. Modele A"_s, {u"TypeResultat=1"_s}, {}}, {u"2. Modele B"_s, {u"TypeResultat=2"_s}, {}},
                {u"3. Modele C"_s, {u"TypeResultat=4"_s}, {bob}},
                {u"4. Ajourne"_s, {u"TypeResultat=3"_s}, {}}}},
    };
    EXPECT_EQ(Roots(first.Tree), expected1);
    // At least one pupil row came, so the document has something to print.
    EXPECT_TRUE(first.HasRows);
    // The values come in this order, the end dates are written with dots, and there is no FaxEcole
    // line because the fax is empty.
    EXPECT_EQ(first.Variables.Lines(),
        (QStringList{u"NomEcole=Königliches Athenäum"_s, u"AdresseEcole=Hauptstraße 4"_s, u"CPEcole=4700"_s,
            u"LocaliteEcole=Eupen"_s, u"TelEcole=087 00 00 00"_s, u"MailEcole=schule@example.be"_s,
            u"AnneeScolaire=2012 - 2013"_s, u"Session=1"_s, u"NomSession=Erste Sitzung"_s,
            u"DATEFINANNEE1=30.06.2013"_s, u"DATEFINANNEE2=15.09.2013"_s}));

    // Second session: no postponed group, a result 3 goes nowhere.
    setEtude(Alice2012, 3, 3);
    setEtude(Chloe2012, 1, 1);
    setEtude(Emma2012, 2, 4);
    setEtude(Bob2012B, 4, 0);
    load();
    // In session 2, Alice's result 3 lands in no group, Chloé's 1 keeps her in A, and Emma's 4
    // puts her in C, now without the restriction text.
    TDeliberationDocumentsDE::Document second = documents(2).PVInterne(both());
    const std::vector<Node> expected2{
        {u"2A"_s, rootA,
            {{u"1. Modele A"_s, {u"TypeResultat=1"_s}, {chloe}},
                {u"2. Modele B"_s, {u"TypeResultat=2"_s}, {}},
                {u"3. Modele C"_s, {u"TypeResultat=4"_s}, {pupil("MARTIN", "Emma")}}}},
        {u"2B"_s, rootB,
            {{u"1. Modele A"_s, {u"TypeResultat=1"_s}, {}}, {u"2. Modele B"_s, {u"TypeResultat=2"_s}, {}},
                {u"3. Modele C"_s, {u"TypeResultat=4"_s}, {}}}},
    };
    EXPECT_EQ(Roots(second.Tree), expected2);
    EXPECT_EQ(second.Variables.Value(u"NomSession"_s), u"Zweite Sitzung"_s);
    EXPECT_EQ(second.Variables.Value(u"Session"_s), u"2"_s);
}

TEST_P(DeliberationDocumentsDETest, TheConferenceListsEveryDecisionOfTheClassesWithoutParentheses)
{
    // The conference lists every pupil of each class, Chloé included. The complement is plain
    // text, with the deferred subjects not in parentheses.
    const TDeliberationDocumentsDE::Document document = documents(1).Conference(both());
    const std::vector<Node> expected{
        {u"2A"_s, {u"Classe=2A"_s},
            {{u"DUBOIS"_s,
                 {u"NomEleve=DUBOIS"_s, u"PrenomEleve=Alice"_s, u"TypeResultat=3"_s,
                     u"Complement=Math; Français; Savoir-être"_s},
                 {}},
                {u"LEROY"_s, {u"NomEleve=LEROY"_s, u"PrenomEleve=Chloé"_s, u"TypeResultat=1"_s}, {}},
                {u"MARTIN"_s,
                    {u"NomEleve=MARTIN"_s, u"PrenomEleve=Emma"_s, u"TypeResultat=2"_s,
                        u"Complement="_s + Restriction},
                    {}}}},
        {u"2B"_s, {u"Classe=2B"_s},
            {{u"MARTIN"_s, {u"NomEleve=MARTIN"_s, u"PrenomEleve=Bob"_s, u"TypeResultat=4"_s}, {}}}},
    };
    EXPECT_EQ(Roots(document.Tree), expected);
    EXPECT_EQ(document.Variables.Value(u"NomSession"_s), u"Erste Sitzung"_s);
    // Unlike the minutes, the conference variables carry the session's name but not its number.
    EXPECT_FALSE(document.Variables.Contains(u"Session"_s));
    EXPECT_FALSE(document.Variables.Contains(u"FaxEcole"_s));  // empty: left out
}

TEST_P(DeliberationDocumentsDETest, TheOrientationCertificatesLeaveOutPostponedPupilsAndThoseWithoutDecision)
{
    // Emma gains a birthplace, and Bob's results are cleared so that he has no decision.
    Exec(db(), u"UPDATE ELEVES SET LIEU_NAISSANCE = 'Eupen' WHERE ELEVE_ID = ?"_s, {int(Emma)});
    setEtude(Bob2012B, 0, 0);
    load();
    const TDeliberationDocumentsDE::Document document
        = documents(1).Attestations(eleves({Alice, Emma, Chloe, Bob}));
    // Alice, who is postponed, and Bob, who has no decision, are gone; Emma and Chloé keep the
    // order they were given in. Empty values are left out: Emma has no birth-date line and Chloé
    // no birthplace.
    const std::vector<Node> expected{
        {u"MARTIN"_s,
            {u"NomEleve=MARTIN"_s, u"PrenomEleve=Emma"_s, u"NomTypeEnseignement=gemeinsame Ausbildung"_s,
                u"Section=/"_s, u"NomNiveau=zweites Jahr"_s, u"Option=Allgemein"_s,
                u"LieuNaissanceEleve=Eupen"_s, u"TypeResultat=2"_s,
                u"DECISIONBFORME=allgemeinbildender Unterricht,allgemeinbildender und technischer Unterricht"_s,
                u"DECISIONBSECTION=Technik"_s, u"DECISIONBSUBDIVISION=/"_s},
            {}},
        {u"LEROY"_s,
            {u"NomEleve=LEROY"_s, u"PrenomEleve=Chloé"_s, u"NomTypeEnseignement=gemeinsame Ausbildung"_s,
                u"Section=/"_s, u"NomNiveau=zweites Jahr"_s, u"Option=Allgemein"_s,
                u"DateNaissanceEleve=20.11.2000"_s, u"TypeResultat=1"_s},
            {}},
    };
    EXPECT_EQ(Roots(document.Tree), expected);
    // The director and both session end dates, written with dots, are document variables.
    for (const char* name : {"NOMDIR=KRAUS", "PRENOMDIR=Hanna", "Session=1", "DATEFINANNEE1=30.06.2013",
             "DATEFINANNEE2=15.09.2013", "AnneeScolaire=2012 - 2013"})
        EXPECT_TRUE(document.Variables.Lines().contains(QString::fromUtf8(name))) << name;
}

TEST_P(DeliberationDocumentsDETest, TheTeacherListsTakeThePupilsWhoStayedSortedInFrenchOrder)
{
    // Chloé left without a card: she is not read. The teacher without a
    // surname is dropped; ÉTIENNE sorts before ZIMMER.
    const TDeliberationDocumentsDE::Document document = documents(1).ListeProf(both());
    // ZIMMER's subjects come in one value as Français then Math, joined by CR LF. 2B keeps only
    // ADAM Luc once the blank surname is dropped.
    const std::vector<Node> expected{
        {u"2A"_s, {u"Classe=2A"_s},
            {{u"ÉTIENNE Marc"_s, {u"NomProf=ÉTIENNE Marc"_s, u"NomMatiere=Savoir-être"_s}, {}},
                {u"ZIMMER Anna"_s, {u"NomProf=ZIMMER Anna"_s, u"NomMatiere=Français\r\nMath"_s}, {}}}},
        {u"2B"_s, {u"Classe=2B"_s}, {{u"ADAM Luc"_s, {u"NomProf=ADAM Luc"_s, u"NomMatiere=Latin"_s}, {}}}},
    };
    EXPECT_EQ(Roots(document.Tree), expected);
    EXPECT_EQ(document.Variables.Value(u"AnneeScolaire"_s), u"2012 - 2013"_s);
}

TEST_P(DeliberationDocumentsDETest, TheDecisionRecordsListThePostponedAndDeferredSubjectsInTheFirstSession)
{
    // Chloé has no decision (and no card, which is then not read).
    setEtude(Chloe2012, 0, 0);
    load();
    const QList<TNameValues> records = documents(1).DecisionRecords(eleves({Alice, Emma, Chloe, Bob}));
    // Four pupils are asked for and three records come back: Chloé, who has no decision, gives
    // none.
    ASSERT_EQ(records.size(), 3);
    const TNameValues& alice = records[0];
    EXPECT_EQ(alice.Value(u"NOMELEVE"_s), u"DUBOIS"_s);
    EXPECT_EQ(alice.Value(u"DATENAISSANCE"_s), u"15.05.2000"_s);
    EXPECT_EQ(alice.Value(u"ANNEESCOLAIRE"_s), u"2012 - 2013"_s);
    EXPECT_EQ(alice.Value(u"CLASSE"_s), u"2A"_s);
    EXPECT_EQ(alice.Value(u"TYPERESULTAT"_s), u"3"_s);
    EXPECT_EQ(alice.Value(u"MATIEREAJOURNE"_s), u"Math"_s);
    // Deferred subjects are joined by CR LF here, not by semicolons as in the minutes.
    EXPECT_EQ(alice.Value(u"MATIEREDIFFERE"_s), u"Français\r\nSavoir-être"_s);
    EXPECT_EQ(alice.Value(u"ECOLENOM"_s), u"Königliches Athenäum"_s);
    // The empty fax gives no ECOLEFAX value.
    EXPECT_FALSE(alice.Contains(u"ECOLEFAX"_s));
    const TNameValues& emma = records[1];
    // Emma has no birth date, so the value is empty.
    EXPECT_EQ(emma.Value(u"DATENAISSANCE"_s), QString());
    for (const auto& [name, value] : QList<std::pair<QString, QString>>{
             {u"DECISIONA"_s, u"mit Auszeichnung"_s}, {u"DECISIONB"_s, u"Nicht Latein"_s},
             {u"DECISIONBFORME"_s,
                 u"allgemeinbildender Unterricht,allgemeinbildender und technischer Unterricht"_s},
             {u"DECISIONBSECTION"_s, u"Technik"_s}, {u"DECISIONBSUBDIVISION"_s, u"/"_s},
             {u"CONSEIL"_s, u"Mehr üben"_s}, {u"TYPERESULTAT"_s, u"2"_s}})
        EXPECT_EQ(emma.Value(name), value) << name.toStdString();
    EXPECT_FALSE(emma.Contains(u"MATIEREAJOURNE"_s));
    EXPECT_EQ(records[2].Value(u"CLASSE"_s), u"2B"_s);

    // The second session reads no card and lists no subject.
    setEtude(Alice2012, 3, 1);
    load();
    // Emma has no second-session result, so only Alice, now at 1, gives a record.
    const QList<TNameValues> second = documents(2).DecisionRecords(eleves({Alice, Emma}));
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second[0].Value(u"TYPERESULTAT"_s), u"1"_s);
    EXPECT_FALSE(second[0].Contains(u"MATIEREDIFFERE"_s));
}

TEST_P(DeliberationDocumentsDETest, TheCountsGoByPrefixAgeAndSexOverTheWholeSchool)
{
    // Alice (girl, 13 on 31/12/2013) succeeds in 2A (level 2, type 6); Bob
    // (boy, 17) holds certificate 4 (passed in the second session) in 2B made level 6 of type 2; Emma,
    // whose sex code is neither, succeeds too and is counted nowhere.
    Exec(db(), u"UPDATE METACLASSE SET NIVEAU = 6 WHERE CLASSE_CODE = '2B'"_s);
    Exec(db(), u"UPDATE ELEVES SET DATE_NAISSANCE = ? WHERE ELEVE_ID = ?"_s,
        {DateTimeToSql(EncodeDate(1996, 3, 1)), int(Bob)});
    Exec(db(), u"UPDATE ELEVES SET SEXE_TYPE = 'X', DATE_NAISSANCE = ? WHERE ELEVE_ID = ?"_s,
        {DateTimeToSql(EncodeDate(2000, 1, 1)), int(Emma)});
    // With 2B made level 6, this diploma is what counts Bob under Qualif6BU17M.
    Exec(db(),
        u"INSERT INTO DIPLOME (DIPLOME_ID, ELEVE_ID, CLASSE_CODE, GRILLE_CODE, ANNEE_SCOLAIRE, "
        "TYPE_CERTIFICAT, TYPE_RESULTAT_SESSION1, TYPE_RESULTAT_SESSION2) VALUES (1, ?, '2B', 'LAT', ?, 4, 3, 1)"_s,
        {int(Bob), Year2});
    setEtude(Alice2012, 1, 0);
    setEtude(Emma2012, 2, 0);
    load();
    const TDeliberationDocumentsDE::Document document = documents(1).Comptage();
    ASSERT_EQ(document.Tree.CountRootNodes(), 1);
    const TReportNode& main = document.Tree.Roots().front();
    EXPECT_EQ(main.Text, u"Main"_s);
    // 132 counters, each present even when it is zero.
    EXPECT_EQ(main.Values.Count(), 11 * 6 * 2);
    QStringList counted;
    // Only the non-zero counters are kept for comparison. Alice and Chloé, girls of 13 in 2A, make
    // Orient2GA13F equal to 2.
    for (const QString& line : main.Values.Lines()) {
        if (!line.endsWith(u"=0"_s))
            counted.append(line);
    }
    // Chloé (13), who left, succeeded in 2A too.
    EXPECT_EQ(counted, (QStringList{u"Orient2GA13F=2"_s, u"Qualif6BU17M=1"_s}));
    // A few zero counters, across prefixes, ages and sexes, that must exist all the same.
    for (const char* name : {"Orient2GA12M", "Orient2GAAF", "Orient3TU17F", "Orient3TUAM", "Orient6AU16M",
             "Qualif6BU21F", "Qualif6BUAM"})
        EXPECT_TRUE(main.Values.Contains(QString::fromUtf8(name))) << name;
    EXPECT_EQ(document.Variables.Value(u"ECOLENOM"_s), u"Königliches Athenäum"_s);
    EXPECT_EQ(document.Variables.Value(u"AnneeScolaire"_s), u"2012 - 2013"_s);
}

TEST_P(DeliberationDocumentsDETest, TheCountsSendAsManyStatementsForMorePupilsWithDiplomas)
{
    // Reloads, then counts the statements sent while the counts document is built.
    const auto statements = [&] {
        load();
        StatementCounter counter(db());
        const TDeliberationDocumentsDE::Document document = documents(1).Comptage();
        EXPECT_FALSE(document.Tree.IsEmpty());
        return counter.statements();
    };
    const int before = statements();
    EXPECT_GT(before, 0);  // the diplomas are read
    // Six more pupils in 2B, with sex M for odd ids and W for even ids, each with a study row and
    // a diploma.
    for (int id = 40; id < 46; ++id) {
        InsertEleve(
            db(), id, u"NEU"_s, QString::number(id), id % 2 ? u"M"_s : u"W"_s, EncodeDate(1996, 1, 1));
        InsertEtude(db(), {id + 100, id, Year2, u"2B"_s, u"LAT"_s, {}, EncodeDate(Year2, 9, 1), 0, {}, 1, 0});
        Exec(db(),
            u"INSERT INTO DIPLOME (DIPLOME_ID, ELEVE_ID, CLASSE_CODE, GRILLE_CODE, ANNEE_SCOLAIRE, "
            "TYPE_CERTIFICAT, TYPE_RESULTAT_SESSION1) VALUES (?, ?, '2B', 'LAT', ?, 2, 1)"_s,
            {id, id, Year2});
    }
    // The number of statements is the same with six more diplomas, so the reading does not grow
    // with the pupils.
    EXPECT_EQ(statements(), before);
}

// ------------------------------------------------------------ the page

TEST_P(DeliberationDocumentsDETest, PrintAsksForPupilsOrClassesAmongTheGermanTitles)
{
    RequestListener spy;
    openSession(1);
    // The print message makes the page send one request listing the German deliberation titles.
    page().Dispatch(WM_ORVO_PRINT);
    EXPECT_EQ(spy.titles, QList<QStringList>{TBulletinPrinting::TitresDelibe(u"D"_s)});
    const QList<TPrintRequest>& requests = spy.requests;
    ASSERT_EQ(requests.size(), 1);
    // The page names itself as the requester, and reply() sends the answer back to that page.
    EXPECT_EQ(requests[0].AskWho, 1);
    EXPECT_EQ(requests[0].AskDates, 0);
    EXPECT_EQ(requests[0].Requester, &page());
}

TEST_P(DeliberationDocumentsDETest, EachTitlePrintsItsDocumentThroughThePage)
{
    const struct {
        int index;
        QList<int> eleves;
        QStringList classes;
        QStringList contains;  // on the first page
        int pages;
    } cases[] = {
        {0, {Alice, Emma}, {}, {u"BESCHLUSS DER VERSETZUNGSKONFERENZ"_s, u"Math"_s}, 2},
        {1, {}, {u"2A"_s, u"2B"_s},
            {u"PROTOKOLL DER VERSETZUNGSKONFERENZ"_s, u"Erste Sitzung - Schuljahr 2012 - 2013"_s}, 2},
        {2, {}, {u"2A"_s}, {u"VERSETZUNGSKONFERENZ"_s, u"Math; Français; Savoir-être"_s}, 1},
        {3, {Emma}, {}, {u"ORIENTIERUNGSBESCHEINIGUNG B"_s, u"Allgemein"_s}, 1},
        {4, {}, {u"2A"_s}, {u"LEHRERLISTE"_s, u"ÉTIENNE Marc"_s}, 1},
        {5, {}, {}, {u"VERLIEHENE STUDIENNACHWEISE"_s, u"Befähigungsnachweis"_s}, 1},
    };
    // The titles by index: 0 decision letters, 1 minutes, 2 conference, 3 orientation
    // certificates, 4 teacher list, 5 counts. The minutes for two classes give two pages.
    openSession(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // Previews are cleared so that each case counts only its own pages.
        m_previews.clear();
        reply(c.index, c.eleves, c.classes);
        // No message dialog may appear when a document prints.
        EXPECT_TRUE(dialogTexts().isEmpty()) << dialogTexts().join(u'\n').toStdString();
        const QStringList pages = printed();
        ASSERT_EQ(pages.size(), c.pages);
        for (const QString& text : c.contains)
            EXPECT_TRUE(pages[0].contains(text)) << text.toStdString() << "\n" << pages[0].toStdString();
    }
}

TEST_P(DeliberationDocumentsDETest, NothingToPrintIsSaidWhenNoPupilRowComes)
{
    // No decision; or no class chosen (the wizard's "current pupil") for a
    // document of the classes, which says what it is printed for.
    setEtude(Alice2012, 0, 0);
    setEtude(Emma2012, 0, 0);
    setEtude(Chloe2012, 0, 0);
    load();
    openSession(1);
    // The page's messages are in French even though the documents are German.
    const QString nothing = u"Aucune information à imprimer"_s;
    const QString forAClass = u"Ce document s'imprime pour une classe : choisissez « La classe actuellement "
                              u"sélectionnée » ou « Les classes suivantes »."_s;
    const struct {
        int index;
        QList<int> eleves;
        QStringList classes;
        QString message;
    } cases[] = {
        {0, {Alice, Emma}, {}, nothing},
        {1, {Alice}, {}, forAClass},
        {2, {}, {u"2A"_s}, nothing},
        {2, {Alice}, {}, forAClass},
        {3, {Alice, Emma}, {}, nothing},
        {4, {Alice}, {}, forAClass},
    };
    // Without decisions, the pupil documents and the conference for 2A find no row. The class
    // documents, when given a pupil and no class, ask for a class instead.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        m_dialogs.clear();
        reply(c.index, c.eleves, c.classes);
        EXPECT_EQ(dialogTexts(), QStringList{c.message});
    }
    // No case may reach the preview.
    EXPECT_TRUE(m_previews.isEmpty());
}

// The minutes asked in the print wizard for the pupil it offers first.
TEST_P(DeliberationDocumentsDETest, TheMinutesForTheSelectedPupilSayTheyArePrintedForAClass)
{
    openSession(1);
    // The wizard offers the current pupil, and the guard clears it even if the test fails.
    CurrentEleve = ecole().FindEleve(Alice);
    const auto noPupil = qScopeGuard([] { CurrentEleve = nullptr; });
    TFrmPrintWizard wizard;
    // Scripts the modal wizard: the second title (the minutes), then Next, the current-pupil
    // choice, Finish, and Cancel to close it.
    wizard.ShowModal = [](TFrmPrintWizard& shown) {
        shown.show();
        ClickChoice(shown.ReportButtons().at(1));
        ClickWizardButton(shown, TWizardButton::Next);
        ClickChoice(shown.RbEleve);
        ClickWizardButton(shown, TWizardButton::Finish);
        ClickWizardButton(shown, TWizardButton::Cancel);
    };
    page().Dispatch(WM_ORVO_PRINT);
    EXPECT_EQ(dialogTexts(),
        QStringList{u"Ce document s'imprime pour une classe : choisissez « La classe actuellement "
                    u"sélectionnée » ou « Les classes suivantes »."_s});
    EXPECT_TRUE(m_previews.isEmpty());
}

TEST_P(DeliberationDocumentsDETest, APupilWithoutTheCardADocumentReadsStopsItWithTheDomainsMessage)
{
    // Emma, postponed, has no card: every document that reads hers stops.
    const int card = CardId(db(), Emma);
    // Emma's card rows are deleted from the subject and period rows up to the card itself, so no
    // row is left naming a deleted card.
    Exec(db(), u"DELETE FROM BULLETIN_ELEVE_MATIERE WHERE BULLETINID = ?"_s, {card});
    Exec(db(), u"DELETE FROM BULLETIN_ELEVE_PERIODE WHERE BULLETINID = ?"_s, {card});
    Exec(db(), u"DELETE FROM BULLETIN_ELEVE WHERE BULLETINID = ?"_s, {card});
    // Emma is made postponed, a result whose subjects are read from her card in the first session.
    setEtude(Emma2012, 3, 0);
    load();
    openSession(1);
    // The letters, minutes, conference and teacher list each stop with the missing-card message
    // and print nothing.
    for (int index : {0, 1, 2, 4}) {
        SCOPED_TRACE(index);
        m_dialogs.clear();
        reply(index, {Emma}, {u"2A"_s});
        EXPECT_EQ(dialogTexts(), QStringList{u"Aucun bulletin n'est assigné à cet élève MARTIN Emma"_s});
    }
    EXPECT_TRUE(m_previews.isEmpty());
    // The certificates and the counts read no card.
    m_dialogs.clear();
    // Bob's orientation certificate and the counts print one page each, despite Emma's missing
    // card.
    reply(3, {Bob}, {});
    reply(5, {}, {});
    EXPECT_TRUE(dialogTexts().isEmpty());
    EXPECT_EQ(printed().size(), 2);
}

// Runs every test of the fixture on each backend.
ORVO_INSTANTIATE_BACKENDS(DeliberationDocumentsDETest);

}  // namespace

}  // namespace DeliberationDocumentsDETestFile
