/*
 * Tests TEleve in two stages. The first stage checks text and age helpers on a bare pupil with no
 * database. The second runs on each backend, where the fixture builds the school schema and data,
 * adds teacher 7 and opens a TEcole for Year2. Each test then reaches its pupils through that
 * school and checks the result both in memory and in the stored rows. The database tests cover the
 * current study record, a class change, a record id that points nowhere, the writing of decisions,
 * teacher and languages, the document log, refused texts and photos.
 */
#include "model/Eleve.h"
#include "SchoolFixture.h"
#include "TestDatabase.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/GlobalParams.h"
#include "model/Adresses.h"
#include "model/DocumentsEleve.h"
#include "model/Ecole.h"
#include "model/Etudes.h"
#include "model/Professeurs.h"

#include <QBuffer>
#include <QImage>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace EleveTestFile {

namespace {

using namespace SchoolFixture;

// A country code is added in parentheses only when it is foreign. "BEL", an empty code and a blank
// code all give the place alone.
TEST(EleveTexts, PlaceOfBirthShowsAForeignCountryOnly)
{
    struct Case {
        QString code;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("FRA"), QStringLiteral("Lille (FRA)")},
        {QStringLiteral("BEL"), QStringLiteral("Lille")},
        {QString(), QStringLiteral("Lille")},
        {QStringLiteral("   "), QStringLiteral("Lille")},
    };
    TEleve eleve;
    eleve.LIEU_NAISSANCE = QStringLiteral("Lille");
    for (const Case& c : cases) {
        eleve.CODE_PAYS_NAISSANCE = c.code;
        EXPECT_EQ(eleve.LieuNaissanceText(), c.expected) << c.code.toStdString();
    }
}

TEST(EleveTexts, AgesNamesAndLanguages)
{
    const TDateTime birth = EncodeDate(2000, 5, 15);
    // Born 15 May 2000: on 14 May 2012 the birthday has not yet come, so the age is 11. On 15 May
    // it is 12, so only whole years count.
    EXPECT_EQ(AgeInYears(EncodeDate(2012, 5, 14), birth), 11);
    EXPECT_EQ(AgeInYears(EncodeDate(2012, 5, 15), birth), 12);
    EXPECT_EQ(AgeInYears(EncodeDate(2012, 4, 30), birth), 11);
    EXPECT_EQ(AgeInYears(EncodeDate(2012, 6, 1), birth), 12);

    // Age() takes today from the current clock. A manual clock set to 15 May 2013 gives 13, and
    // the clock is set back to nullptr right after.
    ManualClock clock(EncodeDate(2013, 5, 15));
    SetCurrentClock(&clock);
    TEleve eleve;
    eleve.DATE_NAISSANCE = birth;
    EXPECT_EQ(eleve.Age(), 13);
    SetCurrentClock(nullptr);

    eleve.NOM = QStringLiteral("DUBOIS");
    eleve.PRENOM = QStringLiteral("Alice");
    EXPECT_EQ(eleve.NomPrenom(), QStringLiteral("DUBOIS Alice"));
    // Notes made only of spaces count as none, while any visible character counts.
    eleve.NOTES = QStringLiteral("  ");
    EXPECT_FALSE(eleve.HasNotes());
    eleve.NOTES = QStringLiteral(" x ");
    EXPECT_TRUE(eleve.HasNotes());

    // Each code maps to a German label. Lowercase "fr" and the empty code both give an empty
    // label, so the codes match by case.
    const std::pair<const char*, const char*> langues[] = {{"FR", "Französisch"}, {"DE", "Deutsch"},
        {"DS", "deutschsprachig"}, {"BI", "bilingual"}, {"fr", ""}, {"", ""}};
    for (const auto& [code, label] : langues)
        EXPECT_EQ(TEleve::LibelleLangueDE(QString::fromUtf8(code)), QString::fromUtf8(label)) << code;
}

// Each test gets the school schema and built data, one teacher with id 7, and a TEcole for Year2
// in m_ecole.
class EleveTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // Stop before any database work if the base setup skipped this backend or failed.
        if (IsSkipped() || HasFatalFailure())
            return;
        createSchoolSchema();
        Build(db());
        Exec(db(),
            QStringLiteral("INSERT INTO PROFESSEUR (PROFESSEUR_ID, NOM, PRENOM) VALUES (7, 'PROF', 'Paul')"));
        m_ecole = std::make_unique<TEcole>(dataModule(), Year2);
    }

    void TearDown() override
    {
        m_ecole.reset();
        BackendTest::TearDown();
    }

    QSqlDatabase db() { return dataModule().Database(); }
    // Returns the first value of a one-value query as an int, which suits COUNT and id queries.
    int count(const QString& sql, const QVariantList& values = {})
    {
        return Scalar(db(), sql, values).toInt();
    }
    TEleve* eleve(int id) { return m_ecole->FindEleve(id); }

    std::unique_ptr<TEcole> m_ecole;
};

TEST_P(EleveTest, CurrentRecordAndWhatHangsOnThePupil)
{
    TEleve* bob = eleve(Bob);
    // Bob's current record is Bob2012B. He has three records in all, and both ways of listing them
    // agree.
    EXPECT_EQ(bob->Etude()->Id, Bob2012B);
    EXPECT_FALSE(bob->IsSorti());
    EXPECT_EQ(bob->EtudesAll()->Total(), 3);
    EXPECT_EQ(bob->EtudesList().size(), 3);
    // Bob has no address rows, yet Adresses() still returns a list that is tied to his id.
    EXPECT_EQ(bob->Adresses()->Total(), 0);
    EXPECT_EQ(bob->Adresses()->EleveId(), Bob);
    // The age at 31 December of the year after the school year begins.
    EXPECT_EQ(eleve(Alice)->AgeAt31December(), 13);
}

TEST_P(EleveTest, MovingToAnotherClassEmptiesAndDropsTheOldOne)
{
    TEleve* bob = eleve(Bob);
    TClasse* oldClasse = bob->Classe();
    TGrilleClasse* oldGrille = bob->Grille();
    TEtude* etude = bob->Etude();
    // The class and grid codes are changed on the current record, and SetEtude then stores it.
    etude->CLASSE_CODE = QStringLiteral("2A");
    etude->GRILLE_CODE = QStringLiteral("GEN");
    bob->SetEtude(etude);

    // The existing row is updated in place, and the checks on ETUDES show no new row is added.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ETUDES WHERE ETUDE_ID = ? AND CLASSE_CODE = '2A'"),
                  {Bob2012B}),
        1);
    // Only the new class 2A remains, at index 0. The old class and grid objects are still
    // readable, with no pupils left in them.
    EXPECT_EQ(bob->Classe(), m_ecole->GetClasse(0));
    EXPECT_EQ(m_ecole->ClasseCount(), 1);
    EXPECT_EQ(oldClasse->EleveCount(), 0);  // dropped but still valid
    EXPECT_EQ(oldGrille->EleveCount(), 0);
    EXPECT_TRUE(m_ecole->FindGrille(QStringLiteral("2A"), QStringLiteral("GEN"))->Contains(bob));
}

TEST_P(EleveTest, PupilWithoutStoredRecordWritesNothing)
{
    TEleve* alice = eleve(Alice);
    alice->ETUDE_ID = 999;  // the record is gone
    const TEtude* etude = alice->Etude();
    // Etude() gives an unsaved record with no class in place of the missing one.
    EXPECT_EQ(etude->State(), osNew);
    EXPECT_TRUE(etude->CLASSE_CODE.isEmpty());
    EXPECT_FALSE(alice->IsSorti());

    TProfesseurs profs(dataModule());
    // Each writer must return false and leave ETUDES at its 8 rows.
    const std::pair<const char*, std::function<bool()>> writers[] = {
        {"teacher", [&] { return alice->SetTitulaire(profs.FindById(7)); }},
        {"languages",
            [&] {
                return alice->SetLanguesCours(
                    QStringLiteral("DE"), QStringLiteral("FR"), QStringLiteral("BI"));
            }},
        {"decision", [&] { return alice->SetDeliberation(1, 1, {}, QStringLiteral("ok"), {}, {}, {}, {}); }},
    };
    for (const auto& [name, write] : writers) {
        EXPECT_FALSE(write()) << name;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ETUDES")), 8) << name;
    }

    // Storing a real record then writes that one only, not the empty one
    // that stood for the missing record.
    auto* stored = new TEtude;
    stored->CLASSE_CODE = QStringLiteral("2B");
    // SetEtude inserts the new record: the table grows to 9 rows, the pupil takes id 101, and the
    // year comes from the school (Year2).
    alice->SetEtude(stored);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ETUDES")), 9);
    EXPECT_EQ(alice->ETUDE_ID, 101);
    EXPECT_EQ(alice->Etude(), stored);
    EXPECT_EQ(count(QStringLiteral("SELECT ANNEE FROM ETUDES WHERE ETUDE_ID = 101")), Year2);
}

TEST_P(EleveTest, DecisionTeacherAndLanguagesAreWrittenAtOnce)
{
    struct Case {
        const char* name;
        int session;
        int result;
        const char* column;
        // A null expected value means the column must be NULL.
        const char* expected;  // null: NULL
    };
    // Session 1 with result 1 keeps the mention and clears restrictions. Session 2 with result 2
    // keeps restrictions, form and comment but clears the mention. Result 0 clears the comment.
    const Case cases[] = {
        {"A keeps the mention", 1, 1, "MENTION_BULLETIN", "mention"},
        {"A drops restrictions", 1, 1, "RESTRICTIONS", nullptr},
        {"B keeps restrictions", 2, 2, "RESTRICTIONS", "restr"},
        {"B keeps the form", 2, 2, "RESTRICTION_FORME", "forme"},
        {"B drops the mention", 2, 2, "MENTION_BULLETIN", nullptr},
        {"B keeps the comment", 2, 2, "CONSEIL", "avis"},
        {"no decision drops the comment", 1, 0, "CONSEIL", nullptr},
    };
    TEleve* emma = eleve(Emma);
    // Each case rewrites Emma's one record, so every check looks at the latest call only.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(emma->SetDeliberation(c.session, c.result, QStringLiteral("restr"),
            QStringLiteral("avis"), QStringLiteral("mention"), QStringLiteral("forme"),
            QStringLiteral("section"), QStringLiteral("sub")));
        const QVariant stored = Scalar(db(),
            QStringLiteral("SELECT %1 FROM ETUDES WHERE ETUDE_ID = ?").arg(QString::fromUtf8(c.column)),
            {Emma2012});
        if (c.expected)
            EXPECT_EQ(stored.toString(), QString::fromUtf8(c.expected));
        else
            EXPECT_TRUE(stored.isNull()) << stored.toString().toStdString();
        // The result goes into the column of the session that was given.
        const QString session
            = c.session == 1 ? QStringLiteral("RESULTAT_SESSION1") : QStringLiteral("RESULTAT_SESSION2");
        EXPECT_EQ(count(QStringLiteral("SELECT %1 FROM ETUDES WHERE ETUDE_ID = ?").arg(session), {Emma2012}),
            c.result);
    }

    // The teacher comes from the school's own list, and Titulaire() must return that same object.
    TProfesseur* prof = m_ecole->Professeurs()->FindById(7);
    ASSERT_TRUE(emma->SetTitulaire(prof));
    EXPECT_EQ(emma->Titulaire(), prof);
    EXPECT_EQ(count(QStringLiteral("SELECT PROFID FROM ETUDES WHERE ETUDE_ID = ?"), {Emma2012}), 7);
    ASSERT_TRUE(emma->SetLanguesCours(QStringLiteral("DE"), QStringLiteral("FR"), QStringLiteral("BI")));
    EXPECT_EQ(
        Scalar(db(), QStringLiteral("SELECT LANGUE_HISTOIRE FROM ETUDES WHERE ETUDE_ID = ?"), {Emma2012})
            .toString(),
        QStringLiteral("DE"));
    // Writing the decision, teacher and languages adds no ETUDES row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ETUDES")), 8);
}

TEST_P(EleveTest, DocumentLogOncePerNameAndDayLatestFirst)
{
    TEleve* alice = eleve(Alice);
    const TDateTime day1 = EncodeDate(2012, 10, 1);
    // The second day carries a time of 14:00, yet the log shows the date only.
    const TDateTime day2 = EncodeDate(2012, 11, 5) + EncodeTime(14, 0);
    alice->LogDocument(QStringLiteral("Lettre"), 1, 4, day1);
    alice->LogDocument(QStringLiteral("Lettre"), 1, 4, day1);  // same day: kept once
    alice->LogDocument(QStringLiteral("Lettre"), 1, 4, day2);
    alice->LogDocument(QStringLiteral("Sans date"), 2, 0, 0);
    alice->LogDocument(QString(), 1, 0, day1);  // no name: not logged
    alice->LogDocument(QStringLiteral("Avis"), 1, 0, day1);

    // Four rows result: Lettre on each of two days, Sans date and Avis. The repeat on day 1 and
    // the nameless entry add nothing.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM DOCUMENT_ELEVE WHERE ELEVEID = ? AND ANNEESCOLAIRE = ?"),
            {Alice, Year2}),
        4);
    // A date of 0 is stored as NULL.
    EXPECT_TRUE(
        Scalar(db(), QStringLiteral("SELECT DATE_ENVOI FROM DOCUMENT_ELEVE WHERE NOM_DOCUMENT = 'Sans date'"))
            .isNull());

    TDocumentsEleve log(dataModule(), Alice, Year2);
    QStringList entries;
    for (int i = 0; i < log.Total(); ++i)
        entries.append(log.GetItem(i)->NOM_DOCUMENT + QLatin1Char('@') + log.GetItem(i)->DateEnvoi);
    // Latest first; one day's entries by their order of logging, latest
    // first; undated last.
    EXPECT_EQ(entries,
        (QStringList{QStringLiteral("Lettre@05/11/2012"), QStringLiteral("Avis@01/10/2012"),
            QStringLiteral("Lettre@01/10/2012"), QStringLiteral("Sans date@")}));
    // An index past the end gives nullptr.
    EXPECT_EQ(log.GetItem(4), nullptr);
    EXPECT_EQ(log.GetItem(0)->TYPE_COMMUNIC, 1);
    EXPECT_EQ(log.GetItem(0)->MODELE_DOCUMENT_ID, 4);
    // The log is read per school year, so Year1 holds nothing.
    TDocumentsEleve otherYear(dataModule(), Alice, Year1);
    EXPECT_EQ(otherYear.Total(), 0);

    // A date text that is no date is refused, nothing written.
    auto* odd = new TDocumentEleve;
    odd->NOM_DOCUMENT = QStringLiteral("Mauvaise date");
    odd->DateEnvoi = QStringLiteral("31/02/2012");
    // Add returns the item it was given.
    ASSERT_EQ(otherYear.Add(odd), odd);
    // 31 February is no real date, so Save throws EDistributor and no Year1 row appears.
    EXPECT_THROW(otherYear.Save(), EDistributor);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM DOCUMENT_ELEVE WHERE ANNEESCOLAIRE = ?"), {Year1}), 0);
}

TEST_P(EleveTest, APupilsTextsAreRefusedInFrenchWhenNoColumnMayHoldThem)
{
    struct Case {
        const char* name;
        std::function<void(TEleve&)> change;
        bool refused;
    };
    // A NUL, an escape character, a lone surrogate (0xd800) and notes of 4001 characters are all
    // refused. Line breaks and a tab in the notes are accepted.
    const Case cases[] = {
        {"a NUL in the name",
            [](TEleve& e) { e.NOM = QStringLiteral("DU") + QChar(u'\0') + QStringLiteral("BOIS"); }, true},
        {"a control character in the first name", [](TEleve& e) { e.PRENOM = QStringLiteral("Al\x1bice"); },
            true},
        {"a broken character in the first name",
            [](TEleve& e) { e.PRENOM = QStringLiteral("Alice") + QChar(0xd800); }, true},
        {"notes longer than their column", [](TEleve& e) { e.NOTES = QString(4001, u'n'); }, true},
        {"notes on several lines", [](TEleve& e) { e.NOTES = QStringLiteral("Allergie\r\n\tpollen"); },
            false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh school is made for each case, so a change from an earlier case does not stay in
        // memory.
        m_ecole = std::make_unique<TEcole>(dataModule(), Year2);
        TEleve* alice = eleve(Alice);
        ASSERT_NE(alice, nullptr);
        c.change(*alice);
        // AddOrTouch marks Alice for the Save that follows.
        m_ecole->AddOrTouch(alice);
        try {
            m_ecole->Save();
            EXPECT_FALSE(c.refused) << "stored";
        } catch (const EIncorrectText& e) {
            EXPECT_TRUE(c.refused) << e.what();
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("les modifications n'ont pas été enregistrées.")))
                << e.what();
        }
        // After every case the stored name and first name are unchanged, so a refused save writes
        // none of the pupil's columns.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ELEVES WHERE ELEVE_ID = ? AND NOM = 'DUBOIS' "
                                       "AND PRENOM = 'Alice'"),
                      {Alice}),
            1);
        // Notes reach the row only when the save is accepted.
        EXPECT_EQ(
            count(QStringLiteral("SELECT COUNT(*) FROM ELEVES WHERE ELEVE_ID = ? AND NOTES IS NOT NULL"),
                {Alice}),
            c.refused ? 0 : 1);
    }
}

TEST_P(EleveTest, PhotoRoundTripAndUnreadablePhotos)
{
    TEleve* alice = eleve(Alice);
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(Qt::red);
    ASSERT_TRUE(alice->SavePhoto(photo));
    QImage loaded;
    ASSERT_TRUE(alice->LoadPhoto(loaded));
    EXPECT_EQ(loaded.size(), photo.size());
    // The centre pixel's red channel is checked against a threshold instead of an exact value.
    EXPECT_GT(qRed(loaded.pixel(20, 15)), 200);

    // Another format stored by an older program still reads.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // An 8×6 PNG is written straight into the column, bypassing SavePhoto.
    ASSERT_TRUE(photo.scaled(8, 6).save(&buffer, "PNG"));
    Exec(db(), QStringLiteral("UPDATE ELEVES SET PHOTO = ? WHERE ELEVE_ID = ?"), {png, Alice});
    ASSERT_TRUE(alice->LoadPhoto(loaded));
    EXPECT_EQ(loaded.size(), QSize(8, 6));

    struct Case {
        const char* name;
        QVariant stored;
    };
    // Garbage bytes, empty bytes and NULL must each make LoadPhoto fail and leave the target image
    // at its 2×2 size.
    const Case unreadable[] = {
        {"garbage", QByteArray("not a picture at all")},
        {"empty", QByteArray()},
        {"NULL", QVariant(QMetaType(QMetaType::QByteArray))},
    };
    for (const Case& c : unreadable) {
        SCOPED_TRACE(c.name);
        Exec(db(), QStringLiteral("UPDATE ELEVES SET PHOTO = ? WHERE ELEVE_ID = ?"), {c.stored, Alice});
        QImage untouched(2, 2, QImage::Format_RGB32);
        EXPECT_FALSE(alice->LoadPhoto(untouched));
        EXPECT_EQ(untouched.size(), QSize(2, 2));
    }

    // An empty image is not saved.
    EXPECT_FALSE(alice->SavePhoto(QImage()));
    // The pupil's study rows are deleted before the pupil row itself.
    Exec(db(), QStringLiteral("DELETE FROM ETUDES WHERE ELEVE_ID = ?"), {Alice});
    Exec(db(), QStringLiteral("DELETE FROM ELEVES WHERE ELEVE_ID = ?"), {Alice});
    EXPECT_FALSE(alice->SavePhoto(photo));  // the row is gone
}

// Instantiates the TEST_P cases above over the backend parameters.
ORVO_INSTANTIATE_BACKENDS(EleveTest);

}  // namespace

}  // namespace EleveTestFile
