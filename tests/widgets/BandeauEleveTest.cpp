/*
 * Tests the pupil banner against a small school of 2011, built anew on each backend before each
 * case. SetUp writes a teacher, three pupils with their enrolments and one report card through the
 * test's connection, loads the school for that year and saves a drawn photo for Alice. Each case
 * fills the one banner with pupils in turn and reads its labels by object name through text(). The
 * cases check that a later Fill keeps nothing of an earlier pupil, that a null pupil keeps what is
 * shown, and that narrow widths and a translation keep the captions readable. A last plain test
 * checks AgeText on its own.
 */
#include "widgets/BandeauEleve.h"
#include "SchoolFixture.h"
#include "ScopedLanguage.h"
#include "TestDatabase.h"
#include "core/Clock.h"
#include "core/DateTime.h"
#include "core/LanguageGlobals.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Traductions.h"
#include "widgets/FormTranslation.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QToolTip>

#include <memory>

#include <gtest/gtest.h>

namespace BandeauEleveTestFile {

namespace {

// Every enrolment, class subject and card uses this year, and TEcole is loaded for it, so rows
// written for any other year would not be seen.
constexpr int Year = 2011;

// The ids start at 1, so eleve() gives the enrolments the ids 11, 12 and 13.
enum EleveId { Alice = 1, Bob, Chloe };

// The school of 2011:
//   Alice (1A/GEN): photo, born 15/05/2000, class teacher LEGRAND Paul, a
//     report card with 15 out of 20 in its one period;
//   Bob (2A/GEN): no photo, no birth date, no teacher, his grid has no
//     class report card;
//   Chloé (1B/GEN): an unreadable photo; her grid has a class report card
//     but she has no card.
class BandeauEleveTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The schema copy replaces the database, so it must come before any insert, or the rows
        // would be lost.
        createSchoolSchema();
        FillLanguageGlobals(QStringLiteral("F"));
        // The clock is fixed one day before Alice's twelfth birthday, so her age shows as 11;
        // TearDown uninstalls it.
        m_clock.SetNow(EncodeDate(2012, 5, 14) + EncodeTime(10, 0));
        SetCurrentClock(&m_clock);

        run(QStringLiteral(
            "INSERT INTO PROFESSEUR (PROFESSEUR_ID, NOM, PRENOM) VALUES (7, 'LEGRAND', 'Paul')"));
        eleve(Alice, QStringLiteral("DUBOIS"), QStringLiteral("Alice"), EncodeDate(2000, 5, 15),
            QStringLiteral("1A"), 7);
        // A birth date of 0 gives an empty age, as the last AgeText case shows.
        eleve(Bob, QStringLiteral("MARTIN"), QStringLiteral("Bob"), 0, QStringLiteral("2A"), QVariant());
        eleve(Chloe, QStringLiteral("LEROY"), QStringLiteral("Chloé"), EncodeDate(2001, 1, 2),
            QStringLiteral("1B"), QVariant());
        // Bytes that are no image: Chloé's photo cannot be read, so the banner shows "aucune
        // photo" for her.
        run(QStringLiteral("UPDATE ELEVES SET PHOTO = ? WHERE ELEVE_ID = ?"),
            {QByteArray("no picture here"), int(Chloe)});

        // Alice's card: Math (class subject 10) graded 15 out of 20.
        run(QStringLiteral(
            "INSERT INTO MATIERES (MATIEREID, LIBELLE_OFFICIEL, TYPE_MATIERE, TYPE_SOUSMATIERE) "
            "VALUES (1, 'Math', '0', '0')"));
        // The class subject exists only for 1A; the card's subject row below refers to it by its
        // id 10.
        run(QStringLiteral(
                "INSERT INTO MATIERES_CLASSES (MATIERESCLASSEID, MATIEREID, CODEETUDE, CODEGRILLE, "
                "ANNEESCOLAIRE, TYPE_MATIERE, TYPE_DIVISION, POS) VALUES (10, 1, '1A', 'GEN', ?, 0, 0, 1)"),
            {Year});
        // Model 3 has one period, P1, which both class cards use.
        run(QStringLiteral("INSERT INTO BULLETIN_MODELE (MODELEID, LIBELLE, TYPE_TOTAL) VALUES (3, 'M', 1)"));
        run(QStringLiteral(
            "INSERT INTO BULLETIN_MODELE_PERIODE (MODELEID, PERIODENUM, LIBELLE, TYPE_PERIODE) "
            "VALUES (3, 1, 'P1', 1)"));
        // Class cards 50 for 1A and 51 for 1B; 2A gets none, so Bob has no percentage. Each period
        // totals 20, so Alice's 15 gives 15 / 20 = 75%.
        for (const auto& [card, classe] : {std::pair{50, "1A"}, std::pair{51, "1B"}}) {
            run(QStringLiteral("INSERT INTO BULLETIN_CLASSE (BULLETINCLASSEID, CODEETUDE, CODEGRILLE, "
                               "ANNEESCOLAIRE, MODELEID) VALUES (?, ?, 'GEN', ?, 3)"),
                {card, QLatin1String(classe), Year});
            run(QStringLiteral("INSERT INTO BULLETIN_CLASSE_PERIODE (BULLETINCLASSEID, LIBELLE, PERIODENUM, "
                               "COTE_TOTAL, COTE_COMPOR, TYPE_COTE_COMPORT) VALUES (?, 'P1', 1, 20, 0, 0)"),
                {card});
        }
        // Only Alice has a pupil card, on class card 50; Chloé's class has card 51 but no card of
        // hers.
        run(QStringLiteral(
                "INSERT INTO BULLETIN_ELEVE (BULLETINID, ELEVEID, ANNEESCOLAIRE, BULLETINCLASSEID) "
                "VALUES (60, ?, ?, 50)"),
            {int(Alice), Year});
        run(QStringLiteral("INSERT INTO BULLETIN_ELEVE_PERIODE (BULLETINID, PERIODE_NUM) VALUES (60, 1)"));
        run(QStringLiteral("INSERT INTO BULLETIN_ELEVE_MATIERE (BULLETINID, PERIODE_NUM, MATIEREID, COTE) "
                           "VALUES (60, 1, 10, '15')"));

        // Loaded after every insert so that the school sees them. The photo is saved through
        // Alice's model, and the ASSERT stops the case if saving fails.
        m_ecole = std::make_unique<TEcole>(dataModule(), Year);
        QImage photo(30, 40, QImage::Format_RGB32);
        photo.fill(Qt::blue);
        ASSERT_TRUE(m_ecole->FindEleve(Alice)->SavePhoto(photo));
    }

    void TearDown() override
    {
        // The school was built on dataModule(), so it goes before the base TearDown releases the
        // test's database.
        m_ecole.reset();
        SetCurrentClock(nullptr);
        ClearLanguageGlobals();
        BackendTest::TearDown();
    }

    // Goes through the data module's own connection, so the rows land where TEcole reads them.
    void run(const QString& sql, const QVariantList& values = {})
    {
        SchoolFixture::Exec(dataModule().Database(), sql, values);
    }

    // Each pupil is enrolled on 1 September of Year with enrolment id 10 + id. A missing teacher
    // is written as a null of type Int rather than an invalid QVariant.
    void eleve(int id, const QString& nom, const QString& prenom, TDateTime naissance, const QString& classe,
        const QVariant& profId)
    {
        run(QStringLiteral("INSERT INTO ELEVES (ELEVE_ID, NOM, PRENOM, DATE_NAISSANCE) VALUES (?, ?, ?, ?)"),
            {id, nom, prenom, DateTimeToSql(naissance)});
        run(QStringLiteral("INSERT INTO ETUDES (ETUDE_ID, ELEVE_ID, ANNEE, CLASSE_CODE, GRILLE_CODE, "
                           "DATE_INSCRIPTION, PROFID) VALUES (?, ?, ?, ?, 'GEN', ?, ?)"),
            {10 + id, id, Year, classe, DateTimeToSql(EncodeDate(Year, 9, 1)),
                profId.isValid() ? profId : QVariant(QMetaType(QMetaType::Int))});
    }

    // A missing label records a failure with its name and yields an empty text, so the rest of the
    // case still runs.
    QString text(const char* name) const
    {
        const auto* label = m_bandeau.findChild<QLabel*>(QLatin1String(name));
        EXPECT_NE(label, nullptr) << name;
        return label ? label->text() : QString();
    }
    // A null pixmap means the photo label shows its caption instead.
    bool photoShown() const { return !m_bandeau.ImagePhoto()->pixmap().isNull(); }

    ManualClock m_clock;
    std::unique_ptr<TEcole> m_ecole;
    TBandeauEleve m_bandeau;
};

// Before any Fill the captions hold their fixed texts and every value label is empty.
TEST_P(BandeauEleveTest, ShowsItsCaptionsAndNoPhotoAtFirst)
{
    EXPECT_EQ(text("lblPourcentageTotal"), QStringLiteral("Pourcentage annuel:"));
    EXPECT_EQ(text("lblNomTitulaire"), QStringLiteral("Nom du Titulaire:"));
    EXPECT_EQ(text("ImagePhoto"), QStringLiteral("aucune photo"));
    for (const char* name : {"lblNom", "lblClasse", "lblAge", "lblPourcentage", "lblTitulaire"})
        EXPECT_EQ(text(name), QString()) << name;
}

// Chloé's age is 2012 − 2001 = 11, since her birthday in January has passed on 14 May 2012.
TEST_P(BandeauEleveTest, FillsEachPupilAndEmptiesWhatHeLacks)
{
    struct Case {
        int id;
        bool photo;
        const char* nom;
        const char* classe;
        const char* age;
        const char* pourcentage;
        const char* titulaire;
    };
    // Bob after Alice: nothing of hers may stay. The card's percentage
    // comes as the card writes it ("75%", no padding).
    const Case cases[] = {
        {Alice, true, "DUBOIS Alice", "1A", "11 ans (15/05/2000)", "75%", "LEGRAND Paul"},
        {Bob, false, "MARTIN Bob", "2A", "", "", ""},  // no card model for his grid
        {Alice, true, "DUBOIS Alice", "1A", "11 ans (15/05/2000)", "75%", "LEGRAND Paul"},
        {Chloe, false, "LEROY Chloé", "1B", "11 ans (02/01/2001)", "", ""},  // no card of hers
    };
    // The same banner is filled for every row, so the order of the table matters: each row checks
    // what the previous pupil left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nom);
        TEleve* eleve = m_ecole->FindEleve(c.id);
        ASSERT_NE(eleve, nullptr);
        m_bandeau.Fill(eleve);
        EXPECT_EQ(photoShown(), c.photo);
        EXPECT_EQ(text("ImagePhoto"), c.photo ? QString() : QStringLiteral("aucune photo"));
        EXPECT_EQ(text("lblNom"), QString::fromUtf8(c.nom));
        EXPECT_EQ(text("lblClasse"), QString::fromUtf8(c.classe));
        EXPECT_EQ(text("lblAge"), QString::fromUtf8(c.age));
        EXPECT_EQ(text("lblPourcentage"), QString::fromUtf8(c.pourcentage));
        EXPECT_EQ(text("lblTitulaire"), QString::fromUtf8(c.titulaire));
    }
}

// The birth date takes the school's separator; the caption stays French.
TEST_P(BandeauEleveTest, TheBirthDateTakesTheSchoolsSeparator)
{
    for (const auto& [langue, age] : {std::pair{"F", "11 ans (15/05/2000)"}, {"D", "11 ans (15.05.2000)"}}) {
        SCOPED_TRACE(langue);
        // The school's language holds only within this loop pass.
        const ScopedLanguage school{QLatin1String(langue)};
        m_bandeau.Fill(m_ecole->FindEleve(Alice));
        EXPECT_EQ(text("lblAge"), QLatin1String(age));
    }
}

TEST_P(BandeauEleveTest, APupilWithoutStudyRecordShowsEmptyFields)
{
    m_bandeau.Fill(m_ecole->FindEleve(Alice));
    // Built on the school but never loaded, with only a name set.
    TEleve newcomer(m_ecole.get());  // not enrolled yet: no record, no class
    newcomer.NOM = QStringLiteral("NEUF");
    newcomer.PRENOM = QStringLiteral("Noé");
    m_bandeau.Fill(&newcomer);
    EXPECT_FALSE(photoShown());
    EXPECT_EQ(text("ImagePhoto"), QStringLiteral("aucune photo"));
    EXPECT_EQ(text("lblNom"), QStringLiteral("NEUF Noé"));
    for (const char* name : {"lblClasse", "lblAge", "lblPourcentage", "lblTitulaire"})
        EXPECT_EQ(text(name), QString()) << name;
}

TEST_P(BandeauEleveTest, NoPupilChangesNothing)
{
    // Fill(nullptr) must keep Alice's photo and texts.
    m_bandeau.Fill(m_ecole->FindEleve(Alice));
    m_bandeau.Fill(nullptr);
    EXPECT_TRUE(photoShown());
    EXPECT_EQ(text("lblNom"), QStringLiteral("DUBOIS Alice"));
    EXPECT_EQ(text("lblPourcentage"), QStringLiteral("75%"));
}

// A narrow banner: the captions show whole, "aucune photo" wraps between
// its words, a long name is cut with an ellipsis and shows whole in its
// tooltip; the long name does not widen the banner.
TEST_P(BandeauEleveTest, NoTextIsCutMidGlyph)
{
    TEleve* bob = m_ecole->FindEleve(Bob);
    bob->NOM = QStringLiteral("VAN DEN BOSSCHE-DE WAELE DE LA CROIX");
    bob->PRENOM = QStringLiteral("Marie-Charlotte Éléonore Bérénice");
    m_bandeau.Fill(bob);
    // The long name must not raise the minimum width above the 420 px the banner is then given.
    const int width = 420;
    EXPECT_LE(m_bandeau.minimumSizeHint().width(), width);
    m_bandeau.resize(width, m_bandeau.sizeHint().height());
    m_bandeau.show();

    // Each caption label must be at least as wide as its text's advance, so no caption is cut.
    for (const char* caption : {"lblPourcentageTotal", "lblNomTitulaire"}) {
        const auto* label = m_bandeau.findChild<QLabel*>(QLatin1String(caption));
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << caption;
    }

    const QLabel* photo = m_bandeau.ImagePhoto();
    ASSERT_EQ(photo->text(), QStringLiteral("aucune photo"));
    EXPECT_TRUE(photo->wordWrap());
    // Each word must fit the content width, so the caption wraps only between words; the height
    // check then says the wrapped lines fit.
    for (const QString& word : photo->text().split(u' '))
        EXPECT_LE(photo->fontMetrics().horizontalAdvance(word), photo->contentsRect().width())
            << word.toStdString();
    EXPECT_LE(photo->heightForWidth(photo->width()), photo->height());

    TElidedLabel* nom = m_bandeau.LblNom();
    EXPECT_EQ(nom->text(), bob->NomPrenom());
    // The tooltip check is meaningful only when the name is actually elided.
    ASSERT_TRUE(nom->IsElided());
    EXPECT_LE(nom->geometry().right(), m_bandeau.contentsRect().right());
    // The tooltip event is sent straight to the label, with no mouse on the offscreen platform;
    // hideText keeps it from reaching later cases.
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), nom->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(nom, &help);
    EXPECT_EQ(QToolTip::text(), bob->NomPrenom());
    QToolTip::hideText();
}

// The photo's caption as the window's translation made it stays after a
// pupil with a photo.
TEST_P(BandeauEleveTest, TheTranslatedNoPhotoCaptionOutlivesAPhoto)
{
    TTraductions traductions(dataModule());
    auto* entry = new TTraduction;
    entry->ORIGINAL = QStringLiteral("aucune photo");
    entry->TRADUIT = QStringLiteral("kein Foto");
    traductions.Add(entry);
    // Translated before any Fill; a photo then no photo must bring back the translated caption,
    // not the original one.
    TranslateForm(&m_bandeau, traductions);
    EXPECT_EQ(text("ImagePhoto"), QStringLiteral("kein Foto"));

    m_bandeau.Fill(m_ecole->FindEleve(Alice));
    ASSERT_TRUE(photoShown());
    m_bandeau.Fill(m_ecole->FindEleve(Bob));
    EXPECT_FALSE(photoShown());
    EXPECT_EQ(text("ImagePhoto"), QStringLiteral("kein Foto"));
}

// Ages count whole years. Born 15/05/2000: on 14/05/2012 that is 11, on 15/05/2012 at 08:00 it is
// 12. Born at 23:00 that day, on 01/01/2001 it is 0. A birth date of 0 gives "".
TEST(AgeTextTest, WholeYearsAndTheBirthDate)
{
    struct Case {
        TDateTime naissance;
        TDateTime reference;
        const char* expected;
    };
    const Case cases[] = {
        {EncodeDate(2000, 5, 15), EncodeDate(2012, 5, 14), "11 ans (15/05/2000)"},
        {EncodeDate(2000, 5, 15), EncodeDate(2012, 5, 15) + EncodeTime(8, 0), "12 ans (15/05/2000)"},
        {EncodeDate(2000, 5, 15) + EncodeTime(23, 0), EncodeDate(2001, 1, 1), "0 ans (15/05/2000)"},
        {0, EncodeDate(2012, 5, 14), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AgeText(c.naissance, c.reference), QString::fromUtf8(c.expected)) << c.expected;
}

// Every case of the suite runs once on SQLite and once on PostgreSQL.
ORVO_INSTANTIATE_BACKENDS(BandeauEleveTest);

}  // namespace

}  // namespace BandeauEleveTestFile
