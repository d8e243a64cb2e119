// The council's French documents: the trees, rows and variables of the
// results list, the minutes and the preparatory register over two classes,
// and what the deliberation page prints from the wizard's reply.
#include "BulletinRecordsFixture.h"
#include "PreviewTexts.h"
#include "PrintRequestListener.h"
#include "core/GlobalParams.h"
#include "core/PrintProtocol.h"
#include "deliberation/DeliberationPV.h"
#include "deliberation/DeliberationRegistre.h"
#include "deliberation/DeliberationResultats.h"
#include "documents/Rapport.h"
#include "documents/ReportPreviewSeam.h"
#include "model/BulletinEleve.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/MetaClasses.h"
#include "model/ParamDiplomes.h"
#include "reportcards/BulletinPrinting.h"

#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace DeliberationDocumentsTestFile {

namespace {

using namespace ReportCardSchool;
using namespace Qt::StringLiterals;

// Ids for the rows this file inserts: Dupont and Anonyme become PROFESSEUR_ID values, Fils is the
// pupil's ELEVE id and Fils2012 the ETUDE_ID of his year in 2A.
enum { Dupont = 8, Anonyme = 9, Fils = 6, Fils2012 = 26 };

// A tree as lines: two blanks per level, the node's text, then its row.
QStringList Dump(const TReportTree& tree)
{
    QStringList lines;
    // The lambda holds itself through std::function so it can recurse. Each node gives one line:
    // depth*2 spaces, the text, " {", its values joined by ';', then "}". A node with empty text
    // and no values at depth 2 gives "     {}", five spaces, which is how empty groups show in the
    // expected trees.
    const std::function<void(const TReportNode&, int)> walk = [&](const TReportNode& node, int depth) {
        lines.append(QString(depth * 2, u' ') + node.Text + u" {"_s + node.Values.Lines().join(u';') + u'}');
        for (const TReportNode& child : node.Children())
            walk(child, depth + 1);
    };
    // Roots are walked in order and each subtree depth first, so the expected lists also check the
    // order of siblings.
    for (const TReportNode& root : tree.Roots())
        walk(root, 0);
    return lines;
}

// The council of 2A and 2B in 2012, first session:
//   Alice (2A): admitted with restrictions "Sauf latin", Math failed over
//     the year (15 + 4 of 60), religion and French passed, the syntheses
//     "Bon début" then "Weiter so";
//   Emma (2A): postponed in Math (6 + 5), the rest passed, admitted in the
//     second session,
//     the synthesis "Doit travailler" in the first period;
//   "O'BRIEN & <FILS>" Seán left 2A in March, admitted;
//   Bob, who came from 2A, is refused in 2B in both sessions with Latin
//     failed (3 + 2);
//   RENARD Paul teaches Math, "dupont Jean" French and a teacher with a
//     blank surname the competence subject; 2B has no teacher;
//   2A's attestations are A, B, C and the first degree's success (11).
class DeliberationDocumentsTest : public BulletinRecordsFixture {
protected:
    // Every test starts from the full council, so documents can be compared against fixed trees.
    void SetUp() override
    {
        BulletinRecordsFixture::SetUp();
        // Without a usable base there is nothing to build the council on, so setup stops there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // French is chosen so that decisions read "Admise", "Ajournée" or "Refusé" and session
        // names read "1re Session".
        GlobalParams.Langue = u"F"_s;
        // Previews are captured in m_previews rather than shown; the previous function is kept so
        // TearDown can put it back.
        m_previous = SetShowReportFunc([this](const report::Document& document, QWidget*) {
            m_previews.append(document);
            return false;
        });
        buildCouncil();
    }
    void TearDown() override
    {
        SetShowReportFunc(m_previous);
        // addCertificats may have replaced the global; resetting it to null keeps the next test
        // from deleting it a second time.
        delete ParamDiplomes;
        ParamDiplomes = nullptr;
        BulletinRecordsFixture::TearDown();
        m_metaClasses.reset();
    }

    // Reads the school again with its class table, as the main window
    // gives it.
    void reload()
    {
        reloadSchool();
        // The class table is rebuilt from the data module after each reload; the school only keeps
        // a pointer, and m_metaClasses owns it.
        m_metaClasses = std::make_unique<TMetaClasses>(dataModule());
        ecole().MetaClasses = m_metaClasses.get();
    }

    void buildCouncil()
    {
        buildGraded(1);
        const QSqlDatabase base = db();
        // With the fixture's first period this gives Alice 15 + 4 in Math, a failed subject, while
        // religion (15 + 16) passes.
        SetStoredRow(base, Alice, 2, Math, "COTE", u"4"_s);
        SetStoredRow(base, Alice, 1, Religion, "COTE", u"15"_s);
        SetStoredRow(base, Alice, 2, Religion, "COTE", u"16"_s);
        SetStoredRow(base, Alice, 2, Francais, "COTE", u"18"_s);
        // The surname holds an apostrophe, an ampersand and angle brackets, and the first name an
        // accent; the expected trees and pages show them unchanged.
        InsertEleve(base, Fils, u"O'BRIEN & <FILS>"_s, u"Seán"_s, u"M"_s, EncodeDate(1999, 5, 4));
        // The study ends on 1 March 2013, so Seán has left 2A before the end of the year yet still
        // appears in the first-session results list.
        InsertEtude(base,
            {Fils2012, Fils, Year2, u"2A"_s, u"GEN"_s, {}, EncodeDate(Year2, 9, 1), EncodeDate(2013, 3, 1),
                u"M"_s, 1, 0});
        makeCard(Emma);
        makeCard(Bob);
        // Emma's Math totals 6 + 5 = 11 of 60, shown as "Math (11/60)" in the minutes; religion
        // and French total 32 each.
        for (const auto& [matiere, p1, p2] : {std::tuple{int(Math), "6", "5"},
                 std::tuple{int(Religion), "16", "16"}, std::tuple{int(Francais), "16", "16"}}) {
            SetStoredRow(base, Emma, 1, matiere, "COTE", QString::fromLatin1(p1));
            SetStoredRow(base, Emma, 2, matiere, "COTE", QString::fromLatin1(p2));
        }
        // The AJOURNE flag on Math is what puts a "Math" row under Emma in the results list.
        SetStoredRow(base, Emma, 1, Math, "AJOURNE", u"1"_s);
        // The first period's class-teacher remark is the one the first-session minutes print for
        // Emma.
        Exec(base,
            u"UPDATE BULLETIN_ELEVE_PERIODE SET REM_TITULAIRE = ? WHERE BULLETINID = ? AND PERIODE_NUM = 1"_s,
            {u"Doit travailler"_s, CardId(base, Emma)});
        // Bob's Latin is 3 + 2 = 5 of 60, which the minutes show as "Latin (5/60)" and the
        // register as 8,33%.
        const int bobCard = CardId(base, Bob, LatCard);
        for (const auto& [num, cote] : {std::pair{1, "3"}, std::pair{2, "2"}}) {
            Exec(base,
                u"UPDATE BULLETIN_ELEVE_MATIERE SET COTE = ? WHERE BULLETINID = ? AND PERIODE_NUM = ? "
                "AND MATIEREID = ?"_s,
                {QString::fromLatin1(cote), bobCard, num, int(Latin)});
        }
        // Session results as the expected texts read them: 1 admitted, 2 admitted with
        // restrictions, 3 postponed, 4 refused, and 0 no decision, which leaves a pupil out of
        // that session's documents.
        for (const auto& [id, etude, r1, r2, restrictions] : {std::tuple{Alice2012, 0, 2, 0, u"Sauf latin"_s},
                 std::tuple{Emma2012, 0, 3, 1, QString()}, std::tuple{Bob2012B, 0, 4, 4, QString()}}) {
            // The second field of each tuple is not used.
            Q_UNUSED(etude);
            Exec(base,
                u"UPDATE ETUDES SET RESULTAT_SESSION1 = ?, RESULTAT_SESSION2 = ?, RESTRICTIONS = ? "
                "WHERE ETUDE_ID = ?"_s,
                {r1, r2, restrictions, int(id)});
        }
        // "dupont Jean" teaches French and a teacher whose surname is only blanks teaches the
        // competence subject; the minutes' teacher tree lists dupont and RENARD but no blank-named
        // teacher, with dupont first, ahead of the capitalised RENARD.
        for (const auto& [id, nom, prenom, matiere] :
            {std::tuple{int(Dupont), u"dupont"_s, u"Jean"_s, int(Francais)},
                std::tuple{int(Anonyme), u"  "_s, u"Zoé"_s, int(Competence)}}) {
            Exec(base, u"INSERT INTO PROFESSEUR (PROFESSEUR_ID, NOM, PRENOM) VALUES (?, ?, ?)"_s,
                {id, nom, prenom});
            // The subject ids serve directly as MATIERESCLASSEID values here.
            Exec(base, u"UPDATE MATIERES_CLASSES SET PROFID = ? WHERE MATIERESCLASSEID = ?"_s, {id, matiere});
        }
        // The attestation table is replaced, not added to, so level 2 of type 1 has exactly the
        // types 1, 2, 4 and 11 and no other level or type has any.
        Exec(base, u"DELETE FROM ATTESTATIONS"_s);
        int attestation = 1;
        for (int type : {1, 2, 4, 11}) {
            Exec(base,
                u"INSERT INTO ATTESTATIONS (ATTESTATION_ID, NIVEAU, TYPE_ENSEIGNEMENT, TYPE_RESULTAT) "
                "VALUES (?, 2, 1, ?)"_s,
                {attestation++, type});
        }
        // The school must be read again before the documents can see these rows.
        reload();
    }

    // 2A leads to the certificate of qualification (4); Alice passed it,
    // Emma is postponed, O'Brien (who left) refused.
    void addCertificats()
    {
        // Only level 2 of type 1 then leads to a certificate, of type 4, so 2A gets a certificate
        // part and 2B none.
        Exec(db(), u"DELETE FROM PARAM_CERTIFICAT"_s);
        Exec(db(),
            u"INSERT INTO PARAM_CERTIFICAT (NIVEAU, TYPE_ENSEIGNEMENT, TYPE_CERTIFICAT) VALUES (2, 1, 4)"_s);
        delete ParamDiplomes;
        // The diploma parameters are read again so they see the new row; callers still reload the
        // school afterwards.
        ParamDiplomes = new TParamDiplomes(dataModule());
        int id = 1;
        // Pairs are the certificate results of sessions 1 and 2; though Seán's first result is 4,
        // the certificate part's refused group stays empty.
        for (const auto& [eleve, r1, r2] :
            {std::tuple{int(Alice), 1, 0}, std::tuple{int(Emma), 3, 1}, std::tuple{int(Fils), 4, 0}}) {
            Exec(db(),
                u"INSERT INTO DIPLOME (DIPLOME_ID, ELEVE_ID, CLASSE_CODE, GRILLE_CODE, ANNEE_SCOLAIRE, "
                "TYPE_CERTIFICAT, TYPE_RESULTAT_SESSION1, TYPE_RESULTAT_SESSION2) "
                "VALUES (?, ?, '2A', 'GEN', ?, 4, ?, ?)"_s,
                {id++, eleve, int(Year2), r1, r2});
        }
    }

    // The outer loop runs over the keys, so the list follows the order asked for rather than the
    // school's; an unknown key adds nothing.
    QList<TClasse*> classes(const QStringList& keys)
    {
        QList<TClasse*> list;
        for (const QString& key : keys) {
            for (int i = 0; i < ecole().ClasseCount(); ++i) {
                if (ecole().GetClasse(i)->Key == key)
                    list.append(ecole().GetClasse(i));
            }
        }
        return list;
    }

    // Sends the deliberation page the wizard's reply for those classes.
    void reply(int index, const QStringList& keys, int session = 1)
    {
        // One click is expected to move to the other session; the assertion stops the test if the
        // page is still on the wrong one.
        if (page().Session() != session)
            QTest::mouseClick(child<QToolButton>("btnSession"), Qt::LeftButton);
        ASSERT_EQ(page().Session(), session);
        const QList<TClasse*> classList = classes(keys);
        // The pupil list and class list live on this frame, so the reply's pointers to them are
        // valid only while SendMessageTo runs.
        const QList<TEleve*> eleves{ecole().FindEleve(Alice)};
        TPrintReply answer;
        answer.ReportIndex = index;
        answer.Eleves = &eleves;
        answer.Classes = &classList;
        ASSERT_TRUE(SendMessageTo(&page(), answer));
    }

    QStringList pageTexts() const { return PreviewPageTexts(m_previews); }

    // The texts of every dialog shown through the scripted dialogs, in the order they were shown.
    QStringList messages() const
    {
        QStringList texts;
        for (const ScriptedDialogs::Call& call : m_dialogs.calls())
            texts.append(call.text);
        return texts;
    }

    // Every document handed to the show-report function, until a test clears the list.
    QList<report::Document> m_previews;
    TShowReportFunc m_previous;
    std::unique_ptr<TMetaClasses> m_metaClasses;
};

// Each set bit is an attestation type; the expected lists give the groups the minutes print, in
// their order.
TEST(GroupesPVTest, TheGroupsFollowTheAttestationsTheSessionAndTheFirstDegreeOfType8)
{
    struct Case {
        std::initializer_list<int> attestations;
        int niveau;
        int type;
        int session;
        QList<int> groupes;
    };
    // Empty sets give the default groups 1, 2, 3, 4; group 3, the postponement, is dropped in the
    // second session and for type 8 at levels 1 and 2 but kept at level 3.
    const Case cases[] = {
        {{}, 2, 1, 1, {1, 2, 3, 4}},
        {{}, 2, 1, 2, {1, 2, 4}},
        {{}, 1, 8, 1, {1, 2, 4}},
        {{}, 2, 8, 1, {1, 2, 4}},
        {{}, 3, 8, 1, {1, 2, 3, 4}},
        {{1, 8, 5, 9, 11, 6, 10, 7, 2, 4}, 2, 1, 1, {1, 8, 5, 9, 11, 6, 10, 7, 2, 3, 4}},
        // Not in the set: the postponement stays all the same.
        {{11, 6}, 2, 2, 1, {11, 6, 3}},
        {{3, 12}, 2, 2, 2, {}},
    };
    for (const Case& c : cases) {
        // A bitset keeps no order, so the order in the output list comes from GroupesPV itself,
        // not from how the case lists its attestations.
        std::bitset<16> set;
        for (int type : c.attestations)
            set.set(std::size_t(type));
        EXPECT_EQ(GroupesPV(set, c.niveau, c.type, c.session), c.groupes)
            << c.niveau << ' ' << c.type << ' ' << c.session << ' ' << set.to_string();
    }
}

// The results list carries one row per pupil with a decision in the session, and below it the
// restriction or the postponed subjects.
TEST_P(DeliberationDocumentsTest, TheResultsListHasEveryPupilWithADecisionAndWhatItConcerns)
{
    struct Case {
        int session;
        QStringList tree;
        int eleves;
    };
    // In session 1 all four pupils are listed; in session 2 Alice and Seán have result 0 and drop
    // out, leaving Emma admitted and Bob refused, hence 2 pupils.
    const Case cases[] = {
        {1,
            {u"2A {Classe=2A}"_s,
                u"  DUBOIS {NomEleve=DUBOIS;PrenomEleve=Alice;Resultat=Admise avec restrictions;"
                "Detail=Sauf latin}"_s,
                u"    Restriction {}"_s, u"  MARTIN {NomEleve=MARTIN;PrenomEleve=Emma;Resultat=Ajournée}"_s,
                u"    Math {Detail=Math}"_s,
                u"  O'BRIEN & <FILS> {NomEleve=O'BRIEN & <FILS>;PrenomEleve=Seán;Resultat=Admis}"_s,
                u"2B {Classe=2B}"_s, u"  MARTIN {NomEleve=MARTIN;PrenomEleve=Bob;Resultat=Refusé}"_s},
            4},
        {2,
            {u"2A {Classe=2A}"_s, u"  MARTIN {NomEleve=MARTIN;PrenomEleve=Emma;Resultat=Admise}"_s,
                u"2B {Classe=2B}"_s, u"  MARTIN {NomEleve=MARTIN;PrenomEleve=Bob;Resultat=Refusé}"_s},
            2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.session);
        const TDeliberationDocument document
            = ResultatsDocument(ecole(), classes({u"2A"_s, u"2B"_s}), c.session, nullptr);
        ASSERT_EQ(document.Engines.size(), 1U);
        EXPECT_EQ(Dump(document.Engines[0]->Tree), c.tree);
        EXPECT_EQ(document.Eleves, c.eleves);
        // Annee is 2013, the year the 2012 school year ends.
        EXPECT_EQ(document.Engines[0]->Variables.Lines(),
            QStringList({u"Session=%1"_s.arg(c.session), u"Annee=2013"_s}));
    }
}

// The minutes give 2A a teacher list, a results part and a certificate part, and 2B a teacher list
// and a results part, five engines in all.
TEST_P(DeliberationDocumentsTest, TheMinutesOfTheFirstSessionHaveTheirPartsPerClass)
{
    addCertificats();
    reload();
    setToday(EncodeDate(2013, 6, 27));
    const TDeliberationDocument document = PVDocument(ecole(), classes({u"2A"_s, u"2B"_s}), 1, nullptr);
    ASSERT_EQ(document.Engines.size(), 5U);
    EXPECT_EQ(document.Eleves, 5);  // Alice and Emma twice, Bob in 2B
    QStringList names;
    for (const auto& engine : document.Engines)
        names.append(QString::number(engine->Number()) + u' ' + engine->Variables.Value(u"ClasseOfficiel"_s)
            + engine->Variables.Value(u"Classe"_s));
    EXPECT_EQ(names, QStringList({u"1 2A"_s, u"2 2A"_s, u"3 2A"_s, u"4 2B"_s, u"5 2B"_s}));

    // Only teachers with a surname appear; Zoé, whose surname is blanks, does not.
    EXPECT_EQ(Dump(document.Engines[0]->Tree),
        QStringList({u"dupont {NomProfesseur=dupont Jean}"_s, u"RENARD {NomProfesseur=RENARD Paul}"_s}));
    EXPECT_EQ(document.Engines[0]->Variables.Lines(),
        QStringList({u"NomEcoleOfficiel=Athénée"_s, u"AdresseEcole=Rue Haute 4"_s, u"CodePostalEcole=4000"_s,
            u"LocaliteEcole=Liège"_s, u"DateDocument=27 juin 2013"_s, u"Classe=2A"_s}));

    // Groups follow the attestation order 1, 11, 2, then the postponement 3 and refusal 4; Alice's
    // restriction text and Emma's failed Math with its 11/60 total fill Branches.
    EXPECT_EQ(Dump(document.Engines[1]->Tree),
        QStringList({u"2A {NomClasse=2A}"_s, u"  réussi {TypeResultat=1;Position=1}"_s, u"     {}"_s,
            u"  Reussite 1D {TypeResultat=11;Position=2}"_s, u"     {}"_s,
            u"  Restriction {TypeResultat=2;Position=3}"_s,
            u"    DUBOIS {Nom=DUBOIS;Prenom=Alice;Branches=Sauf latin}"_s,
            u"  ajourne {TypeResultat=3;Position=4}"_s,
            u"    MARTIN {Nom=MARTIN;Prenom=Emma;Branches=Math (11/60)}"_s,
            u"  refuse {TypeResultat=4;Position=5}"_s, u"     {}"_s}));
    // The remarks join "name first-name : remark" entries with CRLF, one per pupil who has a
    // remark in the period.
    EXPECT_EQ(document.Engines[1]->Variables.Lines(),
        QStringList({u"NomEcoleOfficiel=Athénée"_s, u"Session=1"_s, u"AnneeScolaire=2012-2013"_s,
            u"ClasseOfficiel=2A"_s, u"TypeEnseignement=1"_s,
            u"RemarquesPV=DUBOIS Alice : Bon début\r\nMARTIN Emma : Doit travailler"_s}));

    // The certificate part has no Branches and no remarks; its groups come from the DIPLOME rows,
    // not from ETUDES.
    EXPECT_EQ(Dump(document.Engines[2]->Tree),
        QStringList({u"2A {NomClasse=2A}"_s, u"  réussi {TypeResultat=1;Position=1}"_s,
            u"    DUBOIS {Nom=DUBOIS;Prenom=Alice}"_s, u"  ajourne {TypeResultat=3;Position=2}"_s,
            u"    MARTIN {Nom=MARTIN;Prenom=Emma}"_s, u"  refuse {TypeResultat=4;Position=3}"_s,
            u"     {}"_s}));
    EXPECT_EQ(document.Engines[2]->Variables.Value(u"TypeCertificat"_s), u"4"_s);
    EXPECT_FALSE(document.Engines[2]->Variables.Contains(u"RemarquesPV"_s));

    // 2B: no teacher, no attestation (A, B and C kept), no certificate.
    EXPECT_EQ(Dump(document.Engines[3]->Tree), QStringList({u" {}"_s}));
    // 2B's type of teaching is 2, so the level-2 attestations, all of type 1, do not apply and the
    // default groups 1 to 4 are printed.
    EXPECT_EQ(Dump(document.Engines[4]->Tree),
        QStringList({u"2B {NomClasse=2B}"_s, u"  réussi {TypeResultat=1;Position=1}"_s, u"     {}"_s,
            u"  Restriction {TypeResultat=2;Position=2}"_s, u"     {}"_s,
            u"  ajourne {TypeResultat=3;Position=3}"_s, u"     {}"_s,
            u"  refuse {TypeResultat=4;Position=4}"_s,
            u"    MARTIN {Nom=MARTIN;Prenom=Bob;Branches=Latin (5/60)}"_s}));
    EXPECT_EQ(document.Engines[4]->Variables.Value(u"TypeEnseignement"_s), u"2"_s);
}

// In the second session Emma moves to the admitted group, the postponement group disappears and
// Alice's restriction is gone because her second result is 0.
TEST_P(DeliberationDocumentsTest, TheMinutesOfTheSecondSessionHaveNoPostponementNorFailedSubjects)
{
    addCertificats();
    reload();
    const TDeliberationDocument document = PVDocument(ecole(), classes({u"2A"_s, u"2B"_s}), 2, nullptr);
    ASSERT_EQ(document.Engines.size(), 5U);
    EXPECT_EQ(Dump(document.Engines[1]->Tree),
        QStringList({u"2A {NomClasse=2A}"_s, u"  réussi {TypeResultat=1;Position=1}"_s,
            u"    MARTIN {Nom=MARTIN;Prenom=Emma}"_s, u"  Reussite 1D {TypeResultat=11;Position=2}"_s,
            u"     {}"_s, u"  Restriction {TypeResultat=2;Position=3}"_s, u"     {}"_s,
            u"  refuse {TypeResultat=4;Position=4}"_s, u"     {}"_s}));
    // Only Alice has a remark in the second period, so the remarks hold one entry.
    EXPECT_EQ(document.Engines[1]->Variables.Value(u"RemarquesPV"_s), u"DUBOIS Alice : Weiter so"_s);
    EXPECT_EQ(Dump(document.Engines[2]->Tree),
        QStringList({u"2A {NomClasse=2A}"_s, u"  réussi {TypeResultat=1;Position=1}"_s,
            u"    MARTIN {Nom=MARTIN;Prenom=Emma}"_s, u"  refuse {TypeResultat=4;Position=2}"_s,
            u"     {}"_s}));
    // Bob is still refused, but no failed subjects are listed in the second session.
    EXPECT_EQ(Dump(document.Engines[4]->Tree).last(), u"    MARTIN {Nom=MARTIN;Prenom=Bob}"_s);
}

TEST_P(DeliberationDocumentsTest, RemarksNeedThePeriodTheSessionNames)
{
    // One period: session 1 would read the period before it, which is none.
    Exec(db(), u"DELETE FROM BULLETIN_ELEVE_PERIODE WHERE PERIODE_NUM = 2"_s);
    // The class's period 2 row goes too, so the classes have a single period.
    Exec(db(), u"DELETE FROM BULLETIN_CLASSE_PERIODE WHERE PERIODENUM = 2"_s);
    reload();
    // With one period, the first session finds no remarks, while the second session reads the
    // first period's, the same ones the first session printed when there were two periods.
    for (const auto& [session, remarques] : {std::pair{1, QString()},
             std::pair{2, u"DUBOIS Alice : Bon début\r\nMARTIN Emma : Doit travailler"_s}}) {
        const TDeliberationDocument document = PVDocument(ecole(), classes({u"2A"_s}), session, nullptr);
        ASSERT_EQ(document.Engines.size(), 2U);
        EXPECT_EQ(document.Engines[1]->Variables.Value(u"RemarquesPV"_s), remarques) << session;
    }
}

// The register lists each pupil's percentage and the subjects they failed over the year, with a
// decimal comma.
TEST_P(DeliberationDocumentsTest, TheRegisterListsPercentagesAndFailedSubjects)
{
    struct Case {
        int session;
        QStringList tree;
        const char* nomSession;
    };
    // Emma's 41,7% matches (11 + 32 + 32) of 180, and Bob's 8,33% matches 5 of 60; both keep three
    // significant digits. The second session keeps 2B's heading although Bob is not listed.
    const Case cases[] = {
        {1,
            {u"2A {Classe=2A}"_s, u"  DUBOIS {NomEleve=DUBOIS;PrenomEleve=Alice;Resultat=44,7%}"_s,
                u"    Math {Matiere=Math;CoteReelle=19/60}"_s,
                u"  MARTIN {NomEleve=MARTIN;PrenomEleve=Emma;Resultat=41,7%}"_s,
                u"    Math {Matiere=Math;CoteReelle=11/60}"_s, u"2B {Classe=2B}"_s,
                u"  MARTIN {NomEleve=MARTIN;PrenomEleve=Bob;Resultat=8,33%}"_s,
                u"    Latin {Matiere=Latin;CoteReelle=5/60}"_s},
            "1re Session"},
        // Only Emma was postponed, in Math alone.
        {2,
            {u"2A {Classe=2A}"_s, u"  MARTIN {NomEleve=MARTIN;PrenomEleve=Emma;Resultat=41,7%}"_s,
                u"    Math {Matiere=Math;CoteReelle=11/60}"_s, u"2B {Classe=2B}"_s},
            "2e Session"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.session);
        const TDeliberationDocument document
            = RegistreDocument(ecole(), classes({u"2A"_s, u"2B"_s}), c.session, nullptr);
        ASSERT_EQ(document.Engines.size(), 1U);
        EXPECT_EQ(Dump(document.Engines[0]->Tree), c.tree);
        // The school year is written "2012 - 2013" with spaces here, unlike "2012-2013" in the
        // minutes.
        EXPECT_EQ(document.Engines[0]->Variables.Lines(),
            QStringList({u"NomEcole=Athénée"_s, u"AnneeScolaire=2012 - 2013"_s,
                u"NomSession="_s + QString::fromUtf8(c.nomSession)}));
    }
}

TEST_P(DeliberationDocumentsTest, CoteReelleKeepsThreeSignificantDigits)
{
    // 15,5 + 4,75 = 20,25, rounded half up.
    SetStoredRow(db(), Alice, 1, Math, "COTE", u"15,5"_s);
    SetStoredRow(db(), Alice, 2, Math, "COTE", u"4,75"_s);
    reload();
    const TDeliberationDocument document = RegistreDocument(ecole(), classes({u"2A"_s}), 1, nullptr);
    // Row 2 is the Math row under DUBOIS, after the class and the pupil rows.
    EXPECT_EQ(Dump(document.Engines[0]->Tree).at(2), u"    Math {Matiere=Math;CoteReelle=20,3/60}"_s);
}

TEST_P(DeliberationDocumentsTest, TheRegisterPrintsWhatIsStoredAndLeavesTheHeldCardAlone)
{
    // Alice's card is open and held by the page before the stored row changes.
    open(Alice, TFrmBulletinEleve::TabAnnuel, true);
    TEleve* alice = ecole().FindEleve(Alice);
    TBulletinEleve* held = alice->Bulletin();
    // Another workstation raises Math to 15 + 16: passed.
    SetStoredRow(db(), Alice, 2, Math, "COTE", u"16"_s);
    const TDeliberationDocument document = RegistreDocument(ecole(), classes({u"2A"_s}), 1, nullptr);
    // Alice's stored Math is now 15 + 16, so her percentage rises to 51,4% and no failed subject
    // row follows her: the next row is already MARTIN.
    EXPECT_EQ(Dump(document.Engines[0]->Tree).mid(0, 3),
        QStringList({u"2A {Classe=2A}"_s, u"  DUBOIS {NomEleve=DUBOIS;PrenomEleve=Alice;Resultat=51,4%}"_s,
            u"  MARTIN {NomEleve=MARTIN;PrenomEleve=Emma;Resultat=41,7%}"_s}));
    EXPECT_TRUE(alice->HoldsBulletin());
    // The register read the base without replacing the card the pupil holds.
    EXPECT_EQ(alice->Bulletin(), held);
}

TEST_P(DeliberationDocumentsTest, DeliberationAsksForTheCouncilTitles)
{
    RequestListener spy;
    open(Alice, TFrmBulletinEleve::TabAnnuel, true);
    // Dispatching the print message sends one request to the print wizard, caught by the listener.
    page().Dispatch(WM_ORVO_PRINT);
    ASSERT_EQ(spy.requests.size(), 1);
    // The wizard is asked who to print for but not for dates, and gets the council titles.
    EXPECT_EQ(spy.requests[0].AskWho, 1);
    EXPECT_EQ(spy.requests[0].AskDates, 0);
    EXPECT_EQ(spy.requests[0].Requester, &page());
    EXPECT_EQ(spy.titles[0], TBulletinPrinting::TitresDelibe(u"F"_s));
}

TEST_P(DeliberationDocumentsTest, EachTitlePrintsItsDocumentOfTheChosenClasses)
{
    addCertificats();
    reload();
    open(Alice, TFrmBulletinEleve::TabAnnuel, true);
    struct Case {
        int index;
        int session;
        QStringList keys;
        // Texts are looked for in order in the joined pages; a missing one is reported and the
        // search goes on from the last text found.
        QStringList expected;  // texts the pages hold, in order
        int pages;
    };
    // Index 0 is the results list, 1 the minutes of 2A with the certificate, 2 the register of the
    // second session.
    const Case cases[] = {
        {0, 1, {u"2A"_s, u"2B"_s},
            {u"Classe : 2A"_s, u"DUBOIS"_s, u"Admise avec restrictions"_s, u"– Sauf latin"_s, u"Ajournée"_s,
                u"– Math"_s, u"O'BRIEN & <FILS>"_s, u"Admis"_s, u"Classe : 2B"_s, u"Refusé"_s},
            2},
        {1, 1, {u"2A"_s},
            {u"RENARD Paul"_s, u"3. Élèves admis avec restrictions (B)"_s, u"Math (11/60)"_s,
                u"5. Élèves refusés (C)"_s, u"Néant"_s, u"Certificat de qualification"_s,
                u"1. Élèves ayant obtenu le certificat"_s},
            3},
        {2, 2, {u"2A"_s, u"2B"_s},
            {u"2e Session"_s, u"Classe : 2A"_s, u"41,7%"_s, u"11/60"_s, u"Classe : 2B"_s}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        m_previews.clear();
        reply(c.index, c.keys, c.session);
        ASSERT_EQ(m_previews.size(), 1);
        const QStringList pages = pageTexts();
        EXPECT_EQ(pages.size(), c.pages);
        const QString all = pages.join(u'|');
        qsizetype from = 0;
        for (const QString& text : c.expected) {
            const qsizetype at = all.indexOf(text, from);
            EXPECT_GE(at, 0) << text.toStdString() << " in " << all.toStdString();
            from = at < 0 ? from : at;
        }
    }
    // None of these prints shows a dialog.
    EXPECT_TRUE(messages().isEmpty());
}

TEST_P(DeliberationDocumentsTest, NothingToPrintSaysSo)
{
    // Each of the three documents, sent without classes, shows the same message instead of
    // printing.
    open(Alice, TFrmBulletinEleve::TabAnnuel, true);
    // The wizard's default, the current pupil: no class, which each of the
    // documents is printed for.
    for (int index : {0, 1, 2})
        reply(index, {});
    // No pupil with a decision in the session.
    Exec(db(), u"UPDATE ETUDES SET RESULTAT_SESSION2 = 0"_s);
    // With every second-session result at 0, no pupil has a decision in session 2.
    reload();
    // The card is opened again after the reload so the page works on the fresh school.
    open(Alice, TFrmBulletinEleve::TabAnnuel, true);
    reply(0, {u"2A"_s, u"2B"_s}, 2);
    // Neither the empty replies nor the session without decisions produced a preview.
    EXPECT_TRUE(m_previews.isEmpty());
    QStringList expected(3,
        u"Ce document s'imprime pour une classe : choisissez « La classe actuellement sélectionnée » ou "
        u"« Les classes suivantes »."_s);
    expected.append(u"Aucune information à imprimer"_s);
    EXPECT_EQ(messages(), expected);
}

TEST_P(DeliberationDocumentsTest, APupilWithoutCardStopsTheDocument)
{
    // Emma's card rows are removed before the card itself, so she has no card at all.
    Exec(db(), u"DELETE FROM BULLETIN_ELEVE_MATIERE WHERE BULLETINID = ?"_s, {CardId(db(), Emma)});
    Exec(db(), u"DELETE FROM BULLETIN_ELEVE_PERIODE WHERE BULLETINID = ?"_s, {CardId(db(), Emma)});
    Exec(db(), u"DELETE FROM BULLETIN_ELEVE WHERE ELEVEID = ?"_s, {int(Emma)});
    reload();
    open(Alice, TFrmBulletinEleve::TabAnnuel, true);
    // Emma is in 2A, so each of the three documents for 2A stops at her with the same message and
    // prints nothing, though the other pupils have cards.
    for (int index : {0, 1, 2})
        reply(index, {u"2A"_s});
    EXPECT_TRUE(m_previews.isEmpty());
    EXPECT_EQ(messages(), QStringList(3, u"Aucun bulletin n'est assigné à cet élève"_s));
}

ORVO_INSTANTIATE_BACKENDS(DeliberationDocumentsTest);

}  // namespace

}  // namespace DeliberationDocumentsTestFile
