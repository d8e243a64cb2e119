// Printing from the report-card page: the request it sends, the runs the
// wizard's reply starts and what they put in the preview.
#include "reportcards/BulletinPrinting.h"
#include "BulletinRecordsFixture.h"
#include "PreviewTexts.h"
#include "core/GlobalParams.h"
#include "core/PrintProtocol.h"
#include "documents/ReportPreviewSeam.h"
#include "model/BulletinEleve.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "reportcards/BulletinProgress.h"
#include "widgets/FrmState.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <optional>

namespace BulletinPrintingTestFile {

namespace {

using namespace ReportCardSchool;

// A form of the broadcast's audience that keeps the print requests.
class RequestSpy : public TOrvoForm {
    Q_OBJECT
public:
    // Declares the print-request message, the only one this spy handles, so the broadcast reaches
    // WMPrintRequest.
    RequestSpy() { DeclareMessages({WM_ORVO_PRINT_REQUEST}); }
    QList<TPrintRequest> requests;
    QList<QStringList> titles;

protected:
    void WMPrintRequest(const TPrintRequest& request) override
    {
        requests.append(request);
        // Reports is a pointer, so the titles are copied out while the request is handled; a null
        // pointer is recorded as an empty list.
        titles.append(request.Reports ? *request.Reports : QStringList());
    }
};

// A model template that prints one line per card: who, the letterhead
// flags and the first grade.
QByteArray LineTemplate(const QString& prefix)
{
    // %1 takes the prefix so the pages of two models can be told apart. The flags print as "H1 O"
    // or "H O1", and M[M1P1CM] prints the first grade, which is blank for a card without one, as
    // in "MARTIN Emma H1 O M".
    return QStringLiteral(
        "<report><page><band type=\"master\" height=\"10\"><text width=\"190\" height=\"5\">%1"
        "[NOMELEVE] [PRENOMELEVE] H[HideEntete] O[OnlyEntete] M[M1P1CM]</text></band></page>"
        "</report>")
        .arg(prefix)
        .toUtf8();
}

// Each test's previews are captured here, and every dialog the page opens is recorded by the base
// fixture's m_dialogs.
class BulletinPrintingTest : public BulletinRecordsFixture {
protected:
    void SetUp() override
    {
        BulletinRecordsFixture::SetUp();
        m_previews.clear();
        // Documents are captured instead of shown: the replacement appends each one and returns
        // false. The previous function is kept so TearDown can put it back.
        m_previous = SetShowReportFunc([this](const report::Document& document, QWidget*) {
            m_previews.append(document);
            return false;
        });
    }
    void TearDown() override
    {
        // Restored before the base TearDown, the reverse of the order used in SetUp.
        SetShowReportFunc(m_previous);
        BulletinRecordsFixture::TearDown();
    }

    void setLayout(int modeleId, const QByteArray& layout)
    {
        // Writes a model's layout straight into the database; the tests then call reloadSchool so
        // the loaded model carries it.
        Exec(db(), QStringLiteral("UPDATE BULLETIN_MODELE SET LAYOUT = ? WHERE MODELEID = ?"),
            {layout, modeleId});
    }

    // Sends the page the wizard's reply for those pupils and classes.
    void reply(int index, const QList<int>& eleveIds, const QStringList& classes = {})
    {
        // Pupils are looked up by id. A class is matched by comparing each class's Key with the
        // code, so an unknown code adds nothing.
        QList<TEleve*> eleves;
        for (int id : eleveIds)
            eleves.append(ecole().FindEleve(id));
        QList<TClasse*> classList;
        for (const QString& code : classes) {
            for (int i = 0; i < ecole().ClasseCount(); ++i) {
                if (ecole().GetClasse(i)->Key == code)
                    classList.append(ecole().GetClasse(i));
            }
        }
        // The reply points at these local lists, which live only until reply returns, so the page
        // must finish with them inside SendMessageTo; the tests read the previews right after.
        TPrintReply answer;
        answer.ReportIndex = index;
        answer.Eleves = &eleves;
        answer.Classes = &classList;
        ASSERT_TRUE(SendMessageTo(&page(), answer));
    }

    // The text lines of every page of every preview shown, page by page.
    QStringList printedPages() const { return PreviewPageTexts(m_previews); }

    // The text of each dialog call, in the order the dialogs were shown.
    QStringList messages() const
    {
        QStringList texts;
        for (const ScriptedDialogs::Call& call : m_dialogs.calls())
            texts.append(call.text);
        return texts;
    }

    QList<report::Document> m_previews;
    TShowReportFunc m_previous;
};

// The reply's ReportIndex picks an entry from these lists, so the order here fixes which print
// each index runs in the letterhead test below.
TEST(BulletinTitlesTest, TheTitleListsFollowTheLanguage)
{
    struct Case {
        const char* langue;
        QStringList bulletins;
        QStringList delibe;
    };
    const Case cases[] = {
        {"F", {QStringLiteral("Bulletin scolaire")},
            {QStringLiteral("Liste des résultats"), QStringLiteral("Procès verbal de délibération"),
                QStringLiteral("Registre préparatoire aux délibérations")}},
        {"D",
            {QStringLiteral("Bulletin scolaire"), QStringLiteral("Bulletin complémentaire"),
                QStringLiteral("Bulletin scolaire avec entête"), QStringLiteral("Entête du bulletin")},
            {QStringLiteral("Beschluss der Versetzungskonferenz"),
                QStringLiteral("Protokoll der Versetzungskonferenz"), QStringLiteral("Versetzungskonferenz"),
                QStringLiteral("Orientierungsbescheinigung"), QStringLiteral("Liste des Professeurs"),
                QStringLiteral("Verliehene Studiennachweise")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.langue);
        EXPECT_EQ(TBulletinPrinting::TitresBulletins(QLatin1String(c.langue)), c.bulletins);
        EXPECT_EQ(TBulletinPrinting::TitresDelibe(QLatin1String(c.langue)), c.delibe);
    }
}

TEST_P(BulletinPrintingTest, PrintAsksForPupilsWithoutDatesWithTheTitlesOfTheMode)
{
    for (const char* langue : {"F", "D"}) {
        SCOPED_TRACE(langue);
        // The language is global and is read when the page builds its titles, so it is set before
        // the data is built and the page opened; TearDown and SetUp at the end of the loop rebuild
        // everything for the next language.
        GlobalParams.Langue = QLatin1String(langue);
        buildGraded(1);
        RequestSpy spy;
        open(Alice);
        page().Dispatch(WM_ORVO_PRINT);
        ASSERT_EQ(spy.requests.size(), 1);
        const TPrintRequest& request = spy.requests.first();
        EXPECT_EQ(request.Msg, 6033U);
        EXPECT_EQ(request.AskWho, 1);
        EXPECT_EQ(request.AskDates, 0);
        EXPECT_EQ(request.Requester, &page());
        EXPECT_EQ(spy.titles.first(), TBulletinPrinting::TitresBulletins(GlobalParams.Langue));

        // In deliberation the same request offers the council's documents.
        open(Alice, TFrmBulletinEleve::TabPeriodique, true);
        // Opening with the deliberation flag keeps the same kind of request, still asking for
        // pupils without dates, but sends the council's title list.
        page().Dispatch(WM_ORVO_PRINT);
        ASSERT_EQ(spy.requests.size(), 2);
        EXPECT_EQ(spy.requests.last().AskWho, 1);
        EXPECT_EQ(spy.requests.last().AskDates, 0);
        EXPECT_EQ(spy.titles.last(), TBulletinPrinting::TitresDelibe(GlobalParams.Langue));
        TearDown();
        SetUp();
    }
}

TEST_P(BulletinPrintingTest, EachTitleRunsItsPrintWithItsLetterheadFlag)
{
    struct Case {
        const char* langue;
        int index;
        bool alternatif;
        QString contains;  // on the one page printed
    };
    // Each case is the language, an index in the title list, the alternative flag and the text
    // expected on the only page. Index 0 prints "H1 O", German index 2 clears both flags ("H O"),
    // index 3 sets only OnlyEntete ("H O1"), and German index 1 prints a text that is not from the
    // model and that changes with BulletinAlternatif.
    const Case cases[] = {
        {"F", 0, false, QStringLiteral("DUBOIS Alice H1 O M15")},
        {"D", 0, false, QStringLiteral("DUBOIS Alice H1 O M15")},
        {"D", 2, false, QStringLiteral("DUBOIS Alice H O M15")},
        {"D", 3, false, QStringLiteral("DUBOIS Alice H O1 M15")},
        {"D", 1, false, QStringLiteral("Bemerkungen zum Zwischenzeugnis")},
        {"D", 1, true, QStringLiteral("Pädagogischer Bericht")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                         .arg(QLatin1String(c.langue))
                         .arg(c.index)
                         .arg(c.alternatif)
                         .toStdString());
        GlobalParams.Langue = QLatin1String(c.langue);
        buildGraded(1);
        // The layout is replaced before reloadSchool, so the model the page prints with is the
        // line template.
        setLayout(Modele, LineTemplate(QString()));
        reloadSchool();
        // Set after the reload and before the page opens; only the index 1 cases differ on it.
        GlobalParams.BulletinAlternatif = c.alternatif;
        open(Alice);
        reply(c.index, {Alice});
        const QStringList pages = printedPages();
        ASSERT_EQ(pages.size(), 1) << pages.join(u'\n').toStdString();
        EXPECT_TRUE(pages.first().contains(c.contains)) << pages.first().toStdString();
        // A run that prints shows no dialog.
        EXPECT_TRUE(m_dialogs.calls().isEmpty());
        // Rebuilt for each case, so neither the global language nor the stored cards of one case
        // carry over to the next.
        TearDown();
        SetUp();
    }
}

// Chosen pupils print first, in the order given, then each class's pupils. Emma's card exists but
// holds no grade, so her line ends in a bare M.
TEST_P(BulletinPrintingTest, ChosenPupilsFirstThenTheClassesPupilsWhoHaveNotLeft)
{
    buildGraded(1);
    makeCard(Emma);
    setLayout(Modele, LineTemplate(QString()));
    reloadSchool();
    open(Alice);
    // Chosen alone and through his class: printed twice.
    reply(0, {Alice}, {QStringLiteral("2A")});
    EXPECT_EQ(printedPages(),
        (QStringList{QStringLiteral("DUBOIS Alice H1 O M15"), QStringLiteral("DUBOIS Alice H1 O M15"),
            QStringLiteral("MARTIN Emma H1 O M")}));

    // A pupil who left prints when chosen alone, never through the class.
    Exec(db(), QStringLiteral("UPDATE ETUDES SET DATE_SORTIE = ? WHERE ETUDE_ID = ?"),
        {DateTimeToSql(EncodeDate(2012, 10, 1)), int(Emma2012)});
    reloadSchool();
    open(Alice);
    m_previews.clear();
    // Emma is chosen and is also in 2A, yet she prints once: her leaving date keeps her out of the
    // class list, while the choice still prints her.
    reply(0, {Emma}, {QStringLiteral("2A")});
    EXPECT_EQ(printedPages(),
        (QStringList{QStringLiteral("MARTIN Emma H1 O M"), QStringLiteral("DUBOIS Alice H1 O M15")}));
}

TEST_P(BulletinPrintingTest, AClassPrintsWholeThePupilsWithoutACardGettingItMade)
{
    buildGraded(1);
    setLayout(Modele, LineTemplate(QString()));
    reloadSchool();
    open(Alice);
    // Emma has no card before the run. Printing her class makes one without any message, and the
    // page then opens that same card rather than a second one.
    ASSERT_EQ(CardCount(db(), Emma), 0);
    reply(0, {}, {QStringLiteral("2A")});
    EXPECT_EQ(printedPages(),
        (QStringList{QStringLiteral("DUBOIS Alice H1 O M15"), QStringLiteral("MARTIN Emma H1 O M")}));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    EXPECT_EQ(CardCount(db(), Emma), 1);
    // Her card is the one the page then shows, not a second one.
    open(Emma);
    EXPECT_EQ(CardCount(db(), Emma), 1);
    EXPECT_TRUE(grid().isVisible());
}

TEST_P(BulletinPrintingTest, PupilsThatCannotBePrintedAreNamedInOneMessageAfterTheRun)
{
    struct Case {
        const char* name;
        const char* setup;
        QStringList printed;
        QStringList messages;
    };
    const QString sansModele
        = QStringLiteral("Aucun modèle de bulletin n'est assigné à la grille de l'élève");
    const QString titre = QStringLiteral("Les bulletins de ces élèves n'ont pas pu être imprimés :\n");
    // Bob is chosen alone and through his class 2B, yet the message names him once. With no model
    // anywhere nothing prints, and a second message says there is nothing to print.
    const Case cases[] = {
        {"Bob's class card has no model",
            "UPDATE BULLETIN_CLASSE SET MODELEID = NULL WHERE BULLETINCLASSEID = 51",
            {QStringLiteral("DUBOIS Alice H1 O M15"), QStringLiteral("MARTIN Emma H1 O M")},
            {titre + QStringLiteral("MARTIN Bob : ") + sansModele}},
        {"no class card has a model", "UPDATE BULLETIN_CLASSE SET MODELEID = NULL", {},
            {titre + QStringLiteral("MARTIN Bob : ") + sansModele + QStringLiteral("\nDUBOIS Alice : ")
                    + sansModele + QStringLiteral("\nMARTIN Emma : ") + sansModele,
                QStringLiteral("Aucune information à imprimer")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilt at the start of each case, because the SQL of a case changes stored data.
        TearDown();
        SetUp();
        buildGraded(1);
        setLayout(Modele, LineTemplate(QString()));
        Exec(db(), QString::fromUtf8(c.setup));
        reloadSchool();
        open(Alice);
        // Clears the dialogs recorded while the page opened, so only the run's messages are
        // compared.
        m_dialogs.clear();
        // Bob twice, chosen alone and through his class: named once.
        reply(0, {Bob}, {QStringLiteral("2B"), QStringLiteral("2A")});
        EXPECT_EQ(printedPages(), c.printed);
        EXPECT_EQ(messages(), c.messages);
        // No card is made without a model.
        EXPECT_EQ(CardCount(db(), Bob), 0);
        // Emma gets a card only when her class still has a model, which in these cases is exactly
        // when two pages print.
        EXPECT_EQ(CardCount(db(), Emma), c.printed.size() == 2 ? 1 : 0);
    }
}

TEST_P(BulletinPrintingTest, CardsThatCannotBeReadAreNamedInOneMessage)
{
    buildGraded(1);
    makeCard(Emma);
    setLayout(Modele, LineTemplate(QString()));
    reloadSchool();
    open(Alice);
    // Dropping the subject table makes reading fail for Alice and for Emma alike.
    exec(QStringLiteral("DROP TABLE BULLETIN_ELEVE_MATIERE"));
    reply(0, {Alice, Emma});
    EXPECT_TRUE(m_previews.isEmpty());
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 2);
    // Each pupil on a line of his own, with the reason.
    const QString title = QStringLiteral("Les bulletins de ces élèves n'ont pas pu être imprimés :\n");
    EXPECT_TRUE(shown[0].startsWith(title + QStringLiteral("DUBOIS Alice : "))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("\nMARTIN Emma : "))) << shown[0].toStdString();
    // Exactly two " : " and none at the end: one entry per pupil, each followed by its reason,
    // with no empty entry after the last one.
    EXPECT_EQ(shown[0].count(QStringLiteral(" : ")), 2);
    EXPECT_FALSE(shown[0].endsWith(QStringLiteral(" : ")));
    // With every card failing, the nothing-to-print notice follows as a second message.
    EXPECT_EQ(shown[1], QStringLiteral("Aucune information à imprimer"));
}

// Model 4 gets the label "M", like Modele, so grouping must be by model and not by label.
TEST_P(BulletinPrintingTest, ModelsSharingALabelPrintApartAndARefusedTemplateSkipsOnlyItsPupils)
{
    buildGraded(1);
    // Bob's grid gets a model of its own under the same label.
    Exec(db(),
        QStringLiteral("INSERT INTO BULLETIN_MODELE (MODELEID, LIBELLE, TYPE_TOTAL) VALUES (4, 'M', 1)"));
    Exec(db(),
        QStringLiteral("INSERT INTO BULLETIN_MODELE_PERIODE (MODELEID, PERIODENUM, LIBELLE, TYPE_PERIODE) "
                       "VALUES (4, 1, 'P', 1)"));
    // Bob's class card is pointed at model 4, so he prints with the "B:" layout.
    Exec(db(), QStringLiteral("UPDATE BULLETIN_CLASSE SET MODELEID = 4 WHERE BULLETINCLASSEID = ?"),
        {int(LatCard)});
    makeCard(Bob);
    setLayout(Modele, LineTemplate(QStringLiteral("A:")));
    setLayout(4, LineTemplate(QStringLiteral("B:")));
    reloadSchool();
    open(Alice);
    // Alice is chosen twice around Bob, yet the pages come out grouped by model: both "A:" pages
    // before the "B:" one.
    reply(0, {Alice, Bob, Alice});
    EXPECT_EQ(printedPages(),
        (QStringList{QStringLiteral("A:DUBOIS Alice H1 O M15"), QStringLiteral("A:DUBOIS Alice H1 O M15"),
            QStringLiteral("B:MARTIN Bob H1 O M")}));

    // An unknown band type makes model M's template fail. Only its pupils are skipped, under one
    // message naming the model by its label, and Bob's model 4 still prints.
    setLayout(Modele, QByteArrayLiteral("<report><page><band type=\"nonsense\"/></page></report>"));
    reloadSchool();
    open(Alice);
    m_previews.clear();
    reply(0, {Alice, Bob, Alice});
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(
        QStringLiteral("Le modèle de bulletin « M » ne peut pas être imprimé : Ligne ")))
        << messages().first().toStdString();
    EXPECT_EQ(printedPages(), (QStringList{QStringLiteral("B:MARTIN Bob H1 O M")}));

    // A model without a layout is refused too, rather than printing blank
    // pages.
    setLayout(Modele, QByteArray());
    reloadSchool();
    open(Alice);
    m_previews.clear();
    m_dialogs.clear();
    reply(0, {Alice, Bob, Alice});
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages().first(),
        QStringLiteral("Le modèle de bulletin « M » ne peut pas être imprimé : il n'a pas de mise en page."));
    EXPECT_EQ(printedPages(), (QStringList{QStringLiteral("B:MARTIN Bob H1 O M")}));
}

// The run reads the card again from the database: the stored 17 is printed, while the card the
// page shows stays the same object and still holds 15.
TEST_P(BulletinPrintingTest, ARunPrintsWhatIsStoredAndLeavesTheShownCardAlone)
{
    buildGraded(1);
    setLayout(Modele, LineTemplate(QString()));
    reloadSchool();
    open(Alice);
    TBulletinEleve* shown = page().Bulletin();
    ASSERT_NE(shown, nullptr);
    // Another workstation changes the grade after the page read it.
    SetStoredRow(db(), Alice, 1, Math, "COTE", QStringLiteral("17"));
    reply(0, {Alice});
    EXPECT_EQ(printedPages(), (QStringList{QStringLiteral("DUBOIS Alice H1 O M17")}));
    EXPECT_EQ(page().Bulletin(), shown);
    EXPECT_EQ(shown->Periodes->GetItem(0)->Matieres->FindById(Math)->COTE, QStringLiteral("15"));
}

TEST_P(BulletinPrintingTest, TheProgressWindowShowsOnlyForSeveralPupilsAndGoesAtTheLast)
{
    // Show takes the current index and the total count, then the texts. A total of 0 creates no
    // window, a total of 2 opens one at index 0, index 1 reuses that same window, and reaching the
    // total removes it.
    TBulletinProgress progress(nullptr);
    progress.Show(
        0, 0, QStringLiteral("Impression des bulletins"), QStringLiteral("..."), QStringLiteral("A"));
    EXPECT_EQ(progress.Window(), nullptr);
    progress.Show(
        0, 2, QStringLiteral("Impression des bulletins"), QStringLiteral("..."), QStringLiteral("A"));
    ASSERT_NE(progress.Window(), nullptr);
    EXPECT_TRUE(progress.Window()->isVisible());
    const TFrmState* window = progress.Window();
    progress.Show(
        1, 2, QStringLiteral("Impression des bulletins"), QStringLiteral("..."), QStringLiteral("B"));
    EXPECT_EQ(progress.Window(), window);
    progress.Show(
        2, 2, QStringLiteral("Impression des bulletins"), QStringLiteral("..."), QStringLiteral("C"));
    EXPECT_EQ(progress.Window(), nullptr);
}

// TEST_P cases run only once instantiated; the project macro instantiates every parameterised test
// of this fixture.
ORVO_INSTANTIATE_BACKENDS(BulletinPrintingTest);

}  // namespace

}  // namespace BulletinPrintingTestFile

#include "BulletinPrintingTest.moc"
