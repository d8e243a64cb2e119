// The pupil import as the administrator meets it: Paramètres > Importation,
// the file chosen through the dialogs, step 1 reading an Access file
// written in code through the built program, step 2 writing the school.
#include "settings/FrmImport.h"
#include "AccessSource.h"
#include "SettingsRibbonFixture.h"
#include "StatementCounter.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "settings/AccessReader.h"

#include <QDate>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace FrmImportTestFile {

using namespace Qt::StringLiterals;
using SchoolFixture::Exec;
using SchoolFixture::Scalar;

namespace {

using AccessSource::Pupil;
using SettingsRibbon::SettingsRibbonTest;

// The guardian's surname is always taken from the pupil's surname. Up to three extra languages
// fill langue2 to langue4 in order; any that are missing stay null, because QList::value returns a
// default-constructed QVariant past the end.
Pupil P(int id, QVariant matricule, QVariant nom, QVariant prenom, QVariant sexe, QVariant lieu,
    QVariant naissance, QVariant nationalite, QVariant option, QList<QVariant> langues, QVariant responsable,
    QVariant rue, QVariant numero, QVariant boite, int localite, QVariant titre, QVariant qualite,
    QVariant registre, QVariant pays, QList<int> classes)
{
    Pupil p;
    p.id = id;
    p.matricule = matricule;
    p.nom = nom;
    p.prenom = prenom;
    p.sexe = sexe;
    p.lieu = lieu;
    p.naissance = naissance;
    p.nationalite = nationalite;
    p.option = option;
    p.langue2 = langues.value(0);
    p.langue3 = langues.value(1);
    p.langue4 = langues.value(2);
    p.responsableNom = nom;
    p.responsablePrenom = responsable;
    p.rue = rue;
    p.numero = numero;
    p.boite = boite;
    p.localite = localite;
    p.titre = titre;
    p.qualite = qualite;
    p.registre = registre;
    p.paysNaissance = pays;
    p.classes = classes;
    return p;
}

// A null QVariant, used for every field the Access file leaves empty.
const QVariant Null;

// Three classes (two with the code "1B", groups 10 and 2); a blank surname,
// sexes M, F, G and an unknown one, each code of each map and an unknown
// one, a date before 1900 and a missing one, a pupil without number, one
// enrolled twice, one whose nationality is NULL (the join drops him), one
// whose nationality code differs in case from the list's.
QList<Pupil> Dozen()
{
    // The order matters to the later tests: index 7 (A008) is the blank surname taken by mid(7,
    // 1), and index 8 (Petit) is the row made to fail.
    return {
        P(1, u"A001"_s, u"Dupont"_s, u"Jean"_s, u"M"_s, u"Liège"_s, QDate(2005, 3, 4), u"BE"_s, u"RC"_s,
            {u"1"_s, u"2"_s, u"3"_s}, u"Marc"_s, u"Rue Haute"_s, u"12"_s, u"b"_s, 1, u"1"_s, u"P"_s,
            u"05030412345"_s, u"BE"_s, {1}),
        P(2, u"A002"_s, u"Étienne"_s, u"Zoé"_s, u"F"_s, u"Namur"_s, QDate(2005, 7, 8), u"BE"_s, u"RQ"_s,
            {u"4"_s, u"5"_s, u"9"_s}, u"Anne"_s, u"Place Verte"_s, u"3"_s, Null, 2, u"2"_s, u"M"_s,
            u"05070800022"_s, u"FR"_s, {1}),
        P(3, u"A003"_s, u"de Smet"_s, u"Luc"_s, u"G"_s, u"Gand"_s, QDate(2004, 12, 31), u"BE"_s, u"M"_s,
            {u"2"_s}, u"Paul"_s, u"Kerkstraat"_s, u"7"_s, Null, 3, u"3"_s, u"T"_s, Null, u"BE"_s, {1}),
        P(4, u"A004"_s, u"Zimmer"_s, u"Eva"_s, u"X"_s, u"Eupen"_s, QDate(1899, 5, 1), u"DE"_s, u"RO"_s, {},
            u"Otto"_s, u"Bergstraße"_s, u"1"_s, Null, 3, u"9"_s, u"Z"_s, Null, u"DE"_s, {2}),
        P(5, Null, u"Martin"_s, u"Léa"_s, u"F"_s, u"Namur"_s, QDate(2006, 1, 2), u"BE"_s, u"RP"_s, {},
            u"Luc"_s, u"Rue Basse"_s, u"4"_s, Null, 2, u"1"_s, u"P"_s, Null, u"BE"_s, {3}),
        P(6, u"A006"_s, u"Bernard"_s, u"Hugo"_s, u"M"_s, u"Liège"_s, QDate(2006, 4, 4), Null, u"M"_s, {},
            u"Paul"_s, u"Rue X"_s, u"2"_s, Null, 1, u"1"_s, u"P"_s, Null, u"BE"_s, {3}),
        P(7, u"A007"_s, u"Lambert"_s, u"Noé"_s, u"M"_s, u"Liège"_s, QDate(2005, 5, 5), u"BE"_s, u"RT"_s, {},
            u"Paul"_s, u"Rue Neuve"_s, u"9"_s, Null, 1, u"1"_s, u"P"_s, Null, u"BE"_s, {1, 3}),
        P(8, u"A008"_s, u"   "_s, u"Blanc"_s, u"M"_s, u"Liège"_s, QDate(2005, 1, 1), u"BE"_s, u"M"_s, {},
            u"Paul"_s, u"Rue Y"_s, u"1"_s, Null, 1, u"1"_s, u"P"_s, Null, u"BE"_s, {1}),
        P(9, u"A009"_s, u"Petit"_s, u"Max"_s, u"M"_s, u"Liège"_s, QDate(2006, 6, 6), u"BE"_s, u""_s, {},
            u"Jean"_s, u"Rue Petite"_s, u"5"_s, Null, 1, Null, Null, Null, u"BE"_s, {3}),
        P(10, u"A010"_s, u"Leroy"_s, u"Ana"_s, u"F"_s, u"Liège"_s, QDate(2006, 2, 2), u"FR"_s, u"XX"_s, {},
            u"Jean"_s, u"Rue du Roi"_s, u"8"_s, Null, 1, u"1"_s, u"P"_s, Null, u"FR"_s, {2}),
        P(11, u"A011"_s, u"Simon"_s, u"Tom"_s, u"M"_s, u"Liège"_s, Null, u"BE"_s, u"M"_s, {}, u"Jean"_s,
            u"Rue Z"_s, u"6"_s, Null, 1, u"1"_s, u"P"_s, Null, u"BE"_s, {2}),
        P(12, u"a012"_s, u"Roux"_s, u"Ève"_s, u"F"_s, u"Liège"_s, QDate(2006, 3, 3), u"be"_s, Null, {},
            u"Marie"_s, u"Rue Rousse"_s, u"6"_s, Null, 1, u"2"_s, u"M"_s, Null, u"BE"_s, {3}),
    };
}

// Each class is an id, a code and a group. Pupil::classes refers to the ids, so ids 2 and 3 are
// both "1B", with groups 10 and 2.
const QList<AccessSource::Classe> Classes{{1, u"1A"_s, 1}, {2, u"1B"_s, 10}, {3, u"1B"_s, 2}};

// The grid after step 1, as the headings say.
const QList<QStringList> ExpectedGrid{
    {u"de Smet"_s, u"Luc"_s, u"A003"_s, u"1A"_s, u"31/12/2004"_s, u"Gand"_s, u"Belge"_s, u"M"_s,
        u"Kerkstraat"_s, u"4700"_s, u"Eupen"_s, u"de Smet"_s, u"Paul"_s, {}, {}, {}, u"1A"_s, u" "_s, u"M"_s,
        {}, {}, u"A"_s, {}, {}, u"7"_s, u"Mademoiselle"_s, {}, u"TUTEUR"_s, u"BE"_s, {}},
    {u"Dupont"_s, u"Jean"_s, u"A001"_s, u"1A"_s, u"04/03/2005"_s, u"Liège"_s, u"Belge"_s, u"M"_s,
        u"Rue Haute"_s, u"4000"_s, u"Liège"_s, u"Dupont"_s, u"Marc"_s, {}, {}, {}, u"1A"_s, u" "_s, u"K"_s,
        {}, {}, u"N"_s, u"A"_s, u"E"_s, u"12"_s, u"Monsieur"_s, u"b"_s, u"PERE"_s, u"BE"_s, u"05030412345"_s},
    {u"Étienne"_s, u"Zoé"_s, u"A002"_s, u"1A"_s, u"08/07/2005"_s, u"Namur"_s, u"Belge"_s, u"F"_s,
        u"Place Verte"_s, u"5000"_s, u"Namur"_s, u"Étienne"_s, u"Anne"_s, {}, {}, {}, u"1A"_s, u" "_s, u"I"_s,
        {}, {}, u"I"_s, u"D"_s, {}, u"3"_s, u"Madame"_s, {}, u"MERE"_s, u"FR"_s, u"05070800022"_s},
    {u"Lambert"_s, u"Noé"_s, u"A007"_s, u"1A"_s, u"05/05/2005"_s, u"Liège"_s, u"Belge"_s, u"M"_s,
        u"Rue Neuve"_s, u"4000"_s, u"Liège"_s, u"Lambert"_s, u"Paul"_s, {}, {}, {}, u"1A"_s, u" "_s, u"J"_s,
        {}, {}, {}, {}, {}, u"9"_s, u"Monsieur"_s, {}, u"PERE"_s, u"BE"_s, {}},
    {u"Lambert"_s, u"Noé"_s, u"A007"_s, u"1B"_s, u"05/05/2005"_s, u"Liège"_s, u"Belge"_s, u"M"_s,
        u"Rue Neuve"_s, u"4000"_s, u"Liège"_s, u"Lambert"_s, u"Paul"_s, {}, {}, {}, u"1B"_s, u" "_s, u"J"_s,
        {}, {}, {}, {}, {}, u"9"_s, u"Monsieur"_s, {}, u"PERE"_s, u"BE"_s, {}},
    {u"Martin"_s, u"Léa"_s, {}, u"1B"_s, u"02/01/2006"_s, u"Namur"_s, u"Belge"_s, u"F"_s, u"Rue Basse"_s,
        u"5000"_s, u"Namur"_s, u"Martin"_s, u"Luc"_s, {}, {}, {}, u"1B"_s, u" "_s, u"P"_s, {}, {}, {}, {}, {},
        u"4"_s, u"Monsieur"_s, {}, u"PERE"_s, u"BE"_s, {}},
    {u"Petit"_s, u"Max"_s, u"A009"_s, u"1B"_s, u"06/06/2006"_s, u"Liège"_s, u"Belge"_s, u"M"_s,
        u"Rue Petite"_s, u"4000"_s, u"Liège"_s, u"Petit"_s, u"Jean"_s, {}, {}, {}, u"1B"_s, u" "_s, u"D"_s,
        {}, {}, {}, {}, {}, u"5"_s, {}, {}, {}, u"BE"_s, {}},
    {u"Roux"_s, u"Ève"_s, u"a012"_s, u"1B"_s, u"03/03/2006"_s, u"Liège"_s, u"Belge"_s, u"F"_s,
        u"Rue Rousse"_s, u"4000"_s, u"Liège"_s, u"Roux"_s, u"Marie"_s, {}, {}, {}, u"1B"_s, u" "_s, u"D"_s,
        {}, {}, {}, {}, {}, u"6"_s, u"Madame"_s, {}, u"MERE"_s, u"BE"_s, {}},
    {u"Leroy"_s, u"Ana"_s, u"A010"_s, u"1B"_s, u"02/02/2006"_s, u"Liège"_s, u"Française"_s, u"F"_s,
        u"Rue du Roi"_s, u"4000"_s, u"Liège"_s, u"Leroy"_s, u"Jean"_s, {}, {}, {}, u"1B"_s, u" "_s, {}, {},
        {}, {}, {}, {}, u"8"_s, u"Monsieur"_s, {}, u"PERE"_s, u"FR"_s, {}},
    {u"Simon"_s, u"Tom"_s, u"A011"_s, u"1B"_s, {}, u"Liège"_s, u"Belge"_s, u"M"_s, u"Rue Z"_s, u"4000"_s,
        u"Liège"_s, u"Simon"_s, u"Jean"_s, {}, {}, {}, u"1B"_s, u" "_s, u"M"_s, {}, {}, {}, {}, {}, u"6"_s,
        u"Monsieur"_s, {}, u"PERE"_s, u"BE"_s, {}},
    {u"Zimmer"_s, u"Eva"_s, u"A004"_s, u"1B"_s, {}, u"Eupen"_s, u"Allemande"_s, {}, u"Bergstraße"_s,
        u"4700"_s, u"Eupen"_s, u"Zimmer"_s, u"Otto"_s, {}, {}, {}, u"1B"_s, u" "_s, u"O"_s, {}, {}, {}, {},
        {}, u"1"_s, {}, {}, {}, u"DE"_s, {}},
};

// The nom argument is the surname and first name as the message shows them, e.g. "Simon Tom" for
// the missing date and "Zimmer Eva" for the date in 1899.
QString DateMessage(const QString& nom)
{
    return nom
        + u" présente une date de naissance incorrecte.\r\nLa date de naissance ne sera pas intégrée à ORVO."_s;
}

// Bernard, whose nationality is NULL, is left out by the join, and said so.
const QString BernardLeftOut = u"1 inscription ne correspond à aucune nationalité de la table « T LV "
                               u"Nationalités » : Bernard Hugo.\r\n"
                               "Cette inscription ne sera pas importée."_s;

// Expected only when the school already stores a pupil whose number is empty.
const QString NumberlessWarning
    = u"ATTENTION : Votre base de données contient des élèves possédant un numéro "
      "de matricule vide. Par conséquent, ces élèves, ainsi que tous les nouveaux "
      "élèves sans matricule, ne seront pas mis à jour dans ORVO."_s;

// Opens the import page from the settings ribbon before each test. The Access reader runs the
// built program, and the source files live in a temporary directory.
class FrmImportTest : public SettingsRibbonTest {
protected:
    void SetUp() override
    {
        // The temporary directory must exist before any source file is written into it.
        ASSERT_TRUE(dir.isValid());
        // The reader's program is set before the base SetUp opens the page, and cleared only after
        // the base TearDown, so it stays set for the page's whole life.
        TAccessReader::SetProgram(QStringLiteral(ORVO_PROGRAM));
        SettingsRibbonTest::SetUp();
        // A skipped backend, or a failure in the base SetUp, leaves no page to open.
        if (IsSkipped() || HasFatalFailure())
            return;
        page = openSettingsPage<TFrmImport>(u"AdvGlowButton8"_s);
        ASSERT_NE(page, nullptr);
    }

    void TearDown() override
    {
        SettingsRibbonTest::TearDown();
        TAccessReader::SetProgram(QString());
    }

    // The coded lists the transfer reads: sexes and guardians' qualities.
    void prepare(QSqlDatabase db) override
    {
        // Sexes belong to family 1 (a girl is stored as "W") and guardians' qualities to family 5.
        // The expected ELEVES and grid values below depend on these rows.
        Exec(db,
            u"INSERT INTO TYPE_LIBRAIRIE (TYPE_LIBRAIRIE_ID, FAMILLE, ORD_TYPE, CODE, LIBELLE) VALUES "
            "(201, 1, 1, 'M', 'Masculin'), (202, 1, 2, 'W', 'Féminin'), (219, 5, 1, 'PERE', 'Père'), "
            "(220, 5, 2, 'MERE', 'Mère'), (221, 5, 3, 'TUTEUR', 'Tuteur')"_s);
        // Runs after the coded lists are in place, so subclasses can add pupils that use them.
        prepareSchool(db);
    }
    // By default the school starts with no pupil.
    virtual void prepareSchool(QSqlDatabase db) { Q_UNUSED(db); }

    // Every file written this way carries the same three classes, so tests can vary only the
    // pupils.
    QString write(const QList<Pupil>& pupils, const QString& name = u"source.mdb"_s)
    {
        return write(AccessSource::Database(Classes, pupils), name);
    }

    QString write(const QByteArray& bytes, const QString& name = u"source.mdb"_s)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        // Truncate lets a later file with the same name replace an earlier one. A failed open is
        // recorded, but the path is still returned.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    void step1(const QString& path)
    {
        // The queued answer is what the open-file dialog returns; an empty path plays the user
        // cancelling.
        m_dialogs.chooseNextFile(path);
        QTest::mouseClick(page->btnEtape1, Qt::LeftButton);
    }

    void step2()
    {
        // Fails the test when step 1 left step 2 disabled, rather than clicking a button that
        // would do nothing.
        ASSERT_TRUE(page->btnEtape2->isEnabled());
        QTest::mouseClick(page->btnEtape2, Qt::LeftButton);
    }

    QList<QStringList> grid() const
    {
        QList<QStringList> rows;
        for (int r = 0; r < page->grdImport->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < page->grdImport->columnCount(); ++c) {
                const QTableWidgetItem* item = page->grdImport->item(r, c);
                // A cell with no item reads as an empty string, which is what {} stands for in
                // ExpectedGrid.
                row.append(item ? item->text() : QString());
            }
            rows.append(row);
        }
        return rows;
    }

    QStringList messages() const
    {
        QStringList texts;
        for (const ScriptedDialogs::Call& call : m_dialogs.calls())
            if (call.kind == ScriptedDialogs::Kind::Task)
                texts.append(call.text);
        return texts;
    }

    // One line per pupil: the columns asked, "|" between them.
    QString rows(const QString& columns, const QString& from) const
    {
        QSqlQuery query(m_dataModule->Database());
        EXPECT_TRUE(query.exec(u"SELECT %1 FROM %2"_s.arg(columns, from)))
            << query.lastError().text().toStdString();
        QStringList lines;
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < query.record().count(); ++i)
                values.append(query.value(i).isNull() ? u"∅"_s : query.value(i).toString());
            lines.append(values.join(u'|'));
        }
        return lines.join(u'\n');
    }

    QTemporaryDir dir;
    TFrmImport* page = nullptr;
};

TEST_P(FrmImportTest, StepOneListsTheJoinedPupilsInOrderWithTheirCodesTranslatedAndBadDatesEmptied)
{
    // Before any file is read, step 2 is disabled and the file panel is hidden.
    EXPECT_FALSE(page->btnEtape2->isEnabled());
    EXPECT_FALSE(page->PanFichier->isVisible());
    EXPECT_EQ(page->grdImport->columnCount(), 30);
    QStringList headings;
    for (int c = 0; c < 30; ++c)
        headings.append(page->grdImport->horizontalHeaderItem(c)->text());
    EXPECT_EQ(headings, TFrmImport::Headings());
    // The sixth heading's spelling is expected exactly as the page shows it.
    EXPECT_EQ(headings.value(6), u"Nationnalité"_s);

    // Cancelled: nothing happens.
    step1(QString());
    // After a cancel, the only call is the open-file dialog itself: no message, and the grid is
    // not filled.
    EXPECT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().kind, ScriptedDialogs::Kind::OpenFile);
    EXPECT_FALSE(page->btnEtape2->isEnabled());

    const QString path = write(Dozen());
    step1(path);
    EXPECT_EQ(grid(), ExpectedGrid);
    // The 12 pupils give 11 rows. Bernard is dropped by the join and the blank surname is left
    // out, which makes 10, and Lambert's two enrolments add one row. The grid lists 1A, then 1B
    // group 2, then 1B group 10, sorted by name within each class regardless of case and accents
    // (de Smet, Dupont, Étienne).
    EXPECT_EQ(page->lblTotalEleve->text(), u"11"_s);
    EXPECT_EQ(page->lblNomFichier->text(), path);
    EXPECT_TRUE(page->PanFichier->isVisible());
    EXPECT_FALSE(page->PanProgression->isVisible());
    EXPECT_TRUE(page->btnEtape2->isEnabled());
    // The school has no pupil without number: no warning.
    EXPECT_EQ(
        messages(), (QStringList{BernardLeftOut, DateMessage(u"Simon Tom"_s), DateMessage(u"Zimmer Eva"_s)}));
}

// The message names the file (and the table when one is damaged); the
// previous file's grid and count go, step 2 stays disabled.
TEST_P(FrmImportTest, AFileThatCannotBeReadLeavesTheGridEmptyAndStepTwoDisabled)
{
    jet::Layout layout;
    // The layout records where each table's data pages are, so single bytes can be damaged
    // afterwards.
    const QByteArray whole = AccessSource::Database(Classes, Dozen(), &layout);
    // The offset of the first row of a table's first data page moved.
    const auto damaged = [&](int table, int shift) {
        QByteArray copy = whole;
        // The byte 14 bytes into the table's first data page has the shift added. The quint8
        // arithmetic wraps modulo 256.
        const int at = layout.dataPages[table].first() * jet::PageSize + 14;
        copy[at] = char(quint8(copy[at]) + shift);
        return copy;
    };
    const QString unreadable = u"Le fichier « notes.mdb » n'est pas une base de données Access lisible."_s;
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"text", "Nom;Prénom\n", unreadable},
        {"end lost on the way", whole.chopped(1000), unreadable},
        {"year row", damaged(1, 12),
            u"Le fichier « notes.mdb » est endommagé (table « T Année Scolaire »)."_s},
        {"section row", damaged(4, 12), u"Le fichier « notes.mdb » est endommagé (table « T Sections »)."_s},
        {"enrolment row", damaged(2, 7),
            u"Le fichier « notes.mdb » est endommagé (table « T Classes Elèves »)."_s},
    };
    // Each case first loads a good file, so it shows that the bad file clears the previous grid
    // and count and disables step 2 again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        step1(write(Dozen()));
        ASSERT_TRUE(page->btnEtape2->isEnabled());
        // Clearing the record leaves only the bad file's message to compare.
        m_dialogs.clear();
        step1(write(c.bytes, u"notes.mdb"_s));
        EXPECT_EQ(messages(), QStringList{c.message});
        EXPECT_EQ(page->grdImport->rowCount(), 0);
        EXPECT_FALSE(page->PanFichier->isVisible());
        EXPECT_FALSE(page->btnEtape2->isEnabled());
    }
}

// A file read whole that gives no pupil says why; step 2 stays disabled and
// its button writes nothing.
TEST_P(FrmImportTest, AFileThatGivesNoPupilSaysWhyAndLeavesStepTwoDisabled)
{
    // Two pupils with no class at all give a file with no enrolment.
    QList<Pupil> unenrolled = Dozen().mid(0, 2);
    for (Pupil& p : unenrolled)
        p.classes.clear();
    QList<Pupil> elsewhere = Dozen().mid(0, 2);
    for (Pupil& p : elsewhere)
        p.classes = {9};                       // a class the file lacks
    QList<Pupil> unnamed = Dozen().mid(7, 1);  // a blank surname
    const QString nothing = u"Le fichier « vide.mdb » ne donne aucun élève à importer.\r\n"_s;
    const struct {
        const char* name;
        QList<Pupil> pupils;
        QString message;
    } cases[] = {
        {"no enrolment", unenrolled, nothing + u"Il ne contient aucune inscription d'élève."_s},
        {"none joined", elsewhere,
            nothing
                + u"2 inscriptions ne correspondent à aucune classe de la table « T Classes » : Elève ID 1, "
                  "Elève ID 2.\r\nCes inscriptions ne seront pas importées."_s},
        {"no surname", unnamed, nothing + u"1 inscription est celle d'un élève sans nom."_s},
    };
    // Each of these files is read whole but yields no pupil, so the message starts with "nothing"
    // followed by the reason.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        step1(write(Dozen()));
        ASSERT_TRUE(page->btnEtape2->isEnabled());
        m_dialogs.clear();
        step1(write(c.pupils, u"vide.mdb"_s));
        EXPECT_EQ(messages(), QStringList{c.message});
        EXPECT_EQ(page->grdImport->rowCount(), 0);
        EXPECT_FALSE(page->PanFichier->isVisible());
        EXPECT_FALSE(page->btnEtape2->isEnabled());
        // The button is disabled, so this click must start no transfer: the progress panel stays
        // hidden and ELEVES stays empty.
        QTest::mouseClick(page->btnEtape2, Qt::LeftButton);
        EXPECT_FALSE(page->PanProgression->isVisible());
        EXPECT_EQ(Scalar(m_dataModule->Database(), u"SELECT COUNT(*) FROM ELEVES"_s).toInt(), 0);
    }
}

TEST_P(FrmImportTest, StepTwoCreatesClassesGridsPupilsStudiesAndAddressesThenASecondRunWritesNothing)
{
    step1(write(Dozen()));
    step2();
    EXPECT_FALSE(page->btnEtape2->isEnabled());
    EXPECT_FALSE(page->PanProgression->isVisible());
    // The progress bar ends at 10, the number of pupils stored, not the grid's 11 rows.
    EXPECT_EQ(page->pbar->maximum(), 10);
    EXPECT_EQ(page->pbar->value(), 10);

    // The two "1B" classes of the file become a single METACLASSE, and each class gets a grid
    // whose code is its class code.
    EXPECT_EQ(rows(u"CLASSE_CODE"_s, u"METACLASSE ORDER BY CLASSE_CODE"_s), u"1A\n1B"_s);
    EXPECT_EQ(rows(u"CLASSE_CODE, GRILLE_CODE"_s, u"GRILLE ORDER BY CLASSE_CODE"_s), u"1A|1A\n1B|1B"_s);
    // Each pupil once, Lambert in his second class; a girl is "W", "G" a boy;
    // a date refused in step 1 is not stored; the number as in the file.
    EXPECT_EQ(rows(u"E.CTI_ID, E.NOM, E.PRENOM, E.SEXE_TYPE, CASE WHEN E.DATE_NAISSANCE IS NULL THEN 'sans' "
                   u"ELSE 'née' END, E.LIEU_NAISSANCE, "
                   "E.CODE_NATIONALITE, E.CODE_PAYS_NAISSANCE, E.NISS, T.CLASSE_CODE, T.GRILLE_CODE, "
                   "T.CODE_RELIGION, T.CODE_LANGUE, T.CODE_LANGUE_2, T.CODE_LANGUE_3, T.ANNEE"_s,
                  u"ELEVES E JOIN ETUDES T ON T.ELEVE_ID = E.ELEVE_ID ORDER BY E.ELEVE_ID"_s),
        u"A003|de Smet|Luc|M|née|Gand|Belge|BE|∅|1A|1A|M|A|∅|∅|2011\n"
        "A001|Dupont|Jean|M|née|Liège|Belge|BE|05030412345|1A|1A|K|N|A|E|2011\n"
        "A002|Étienne|Zoé|W|née|Namur|Belge|FR|05070800022|1A|1A|I|I|D|∅|2011\n"
        "A007|Lambert|Noé|M|née|Liège|Belge|BE|∅|1B|1B|J|∅|∅|∅|2011\n"
        "∅|Martin|Léa|W|née|Namur|Belge|BE|∅|1B|1B|P|∅|∅|∅|2011\n"
        "A009|Petit|Max|M|née|Liège|Belge|BE|∅|1B|1B|D|∅|∅|∅|2011\n"
        "a012|Roux|Ève|W|née|Liège|Belge|BE|∅|1B|1B|D|∅|∅|∅|2011\n"
        "A010|Leroy|Ana|W|née|Liège|Française|FR|∅|1B|1B|∅|∅|∅|∅|2011\n"
        "A011|Simon|Tom|M|sans|Liège|Belge|BE|∅|1B|1B|M|∅|∅|∅|2011\n"
        "A004|Zimmer|Eva|∅|sans|Eupen|Allemande|DE|∅|1B|1B|O|∅|∅|∅|2011"_s);
    EXPECT_EQ(Scalar(m_dataModule->Database(), u"SELECT DATE_NAISSANCE FROM ELEVES WHERE CTI_ID = 'A001'"_s)
                  .toDate(),
        QDate(2005, 3, 4));
    // Unknown or missing title and quality codes are stored as 0: Zimmer's "9"/"Z" and Petit's
    // NULLs.
    EXPECT_EQ(
        rows(u"A.TYPE_ADRESSE, A.ADRESSE, A.NUMERO, A.BOITE, A.CODE_POSTAL, A.LOCALITE, A.NOM_RESPONSABLE, "
             "A.PRENOM_RESPONSABLE, A.TITRE_RESPONSABLE, A.QUALITE_RESPONSABLE"_s,
            u"ADRESSE A JOIN ELEVES E ON E.ELEVE_ID = A.ELEVE_ID WHERE E.CTI_ID IN ('A001', 'A003', 'A004', "
            "'A009') ORDER BY E.CTI_ID"_s),
        u"0|Rue Haute|12|b|4000|Liège|Dupont|Marc|1|1\n"
        "0|Kerkstraat|7|∅|4700|Eupen|de Smet|Paul|3|3\n"
        "0|Bergstraße|1|∅|4700|Eupen|Zimmer|Otto|0|0\n"
        "0|Rue Petite|5|∅|4000|Liège|Petit|Jean|0|0"_s);
    // Ten addresses, one for each stored pupil.
    EXPECT_EQ(Scalar(m_dataModule->Database(), u"SELECT COUNT(*) FROM ADRESSE"_s).toInt(), 10);
    // The school in memory holds them too.
    ASSERT_NE(CurrentEcole->FindByCti(u"A007"_s), nullptr);
    // The school kept in memory places Lambert in 1B, his second class, just as the database does.
    EXPECT_EQ(CurrentEcole->FindByCti(u"A007"_s)->CLASSE_CODE, u"1B"_s);
    EXPECT_EQ(CurrentEcole->Total(), 10);

    // Again: the pupils with a number are found unchanged, but for the one
    // enrolled twice, whose two rows move him from one class to the other
    // as in the first run; the school now has a pupil without number, so the
    // rows without number are left out.
    m_dialogs.clear();
    // Statements are counted only from here on, so the first run's writes are not included.
    StatementCounter counter(StatementCounter::ConnectionsOf(dataModule(), u"ELEVES"_s));
    step1(write(Dozen()));
    // Martin, stored without a number by the first run, now triggers the warning right after
    // Bernard's message.
    EXPECT_EQ(messages().mid(0, 2), (QStringList{BernardLeftOut, NumberlessWarning}));
    step2();
    // Nothing is inserted, and the two UPDATEs are both on ETUDES: Lambert's two rows moving him
    // between classes.
    EXPECT_EQ(counter.statementsWith(u"INSERT"_s), 0) << counter.texts().join(u'\n').toStdString();
    EXPECT_EQ(counter.statementsWith(u"UPDATE"_s), 2) << counter.texts().join(u'\n').toStdString();
    EXPECT_EQ(counter.statementsWith(u"UPDATE ETUDES"_s), 2);
    // Both rows in one transaction, each under its savepoint.
    EXPECT_EQ(counter.statementsWith(u"BEGIN"_s), 1);
    EXPECT_EQ(counter.statementsWith(u"RELEASE SAVEPOINT"_s), 2);
    EXPECT_EQ(counter.statementsWith(u"ROLLBACK"_s), 0);
    // Still ten pupils: the second run created no duplicate.
    EXPECT_EQ(Scalar(m_dataModule->Database(), u"SELECT COUNT(*) FROM ELEVES"_s).toInt(), 10);
}

// A pupil of the year already stored: his telephones stay, his changed
// fields are written, the unchanged ones are not.
class FrmImportStoredPupilTest : public FrmImportTest {
protected:
    void prepareSchool(QSqlDatabase db) override
    {
        // Pupil 50 is stored as A001 with study 51 (religion "M") and address 52, which holds two
        // telephone numbers that the file does not have.
        SchoolFixture::InsertEleve(db, 50, u"Dupont"_s, u"Jean"_s, u"M"_s, 0);
        Exec(db, u"UPDATE ELEVES SET CTI_ID = 'A001' WHERE ELEVE_ID = 50"_s);
        SchoolFixture::InsertEtude(db,
            {.id = 51,
                .eleveId = 50,
                .annee = 2011,
                .classe = u"1A"_s,
                .grille = u"1A"_s,
                .religion = u"M"_s});
        Exec(db,
            u"INSERT INTO ADRESSE (ADRESSE_ID, ELEVE_ID, TYPE_ADRESSE, ADRESSE, TEL_DOMICILE, TEL_GSM) "
            "VALUES (52, 50, 0, 'Ancienne rue', '04 222 33 44', '0475 11 22 33')"_s);
    }
};

TEST_P(FrmImportStoredPupilTest, HisRowIsUpdatedInPlaceAndHisTelephonesStay)
{
    step1(write(Dozen()));
    step2();
    // The row keeps its id 50, and the nationality from the file is written into it.
    EXPECT_EQ(
        rows(u"ELEVE_ID, NOM, CODE_NATIONALITE"_s, u"ELEVES WHERE CTI_ID = 'A001'"_s), u"50|Dupont|Belge"_s);
    // The same study row 51 is updated with the file's religion and language.
    EXPECT_EQ(rows(u"ETUDE_ID, CODE_RELIGION, CODE_LANGUE"_s, u"ETUDES WHERE ELEVE_ID = 50"_s), u"51|K|N"_s);
    // The address row is updated in place: the street changes, and both telephones keep their
    // stored values.
    EXPECT_EQ(rows(u"ADRESSE_ID, ADRESSE, TEL_DOMICILE, TEL_GSM"_s, u"ADRESSE WHERE ELEVE_ID = 50"_s),
        u"52|Rue Haute|04 222 33 44|0475 11 22 33"_s);
}

// A pupil without number present in the school: the warning, and the rows
// without number are left out.
class FrmImportNumberlessSchoolTest : public FrmImportTest {
protected:
    void prepareSchool(QSqlDatabase db) override
    {
        // Pupil 60 has no number, which makes the warning appear and the file's numberless rows be
        // left out.
        SchoolFixture::InsertEleve(db, 60, u"Anonyme"_s, u"Ann"_s, u"W"_s, 0);
        SchoolFixture::InsertEtude(
            db, {.id = 61, .eleveId = 60, .annee = 2011, .classe = u"1A"_s, .grille = u"1A"_s});
    }
};

TEST_P(FrmImportNumberlessSchoolTest, TheWarningComesAndRowsWithoutNumberAreLeftOut)
{
    step1(write(Dozen()));
    EXPECT_EQ(messages().mid(0, 2), (QStringList{BernardLeftOut, NumberlessWarning}));
    step2();
    EXPECT_EQ(
        Scalar(m_dataModule->Database(), u"SELECT COUNT(*) FROM ELEVES WHERE NOM = 'Martin'"_s).toInt(), 0);
    // 10 = the 9 numbered pupils that join (12 less Bernard, the blank surname and Martin) plus
    // the stored Anonyme.
    EXPECT_EQ(Scalar(m_dataModule->Database(), u"SELECT COUNT(*) FROM ELEVES"_s).toInt(), 10);
}

TEST_P(FrmImportTest, APupilEnrolledByAnotherWorkstationMeanwhileIsTakenNotCreatedTwice)
{
    step1(write(Dozen()));
    // Another workstation enrols Dupont after this one loaded the year.
    QSqlDatabase db = m_dataModule->Database();
    // Written directly to the database after step 1, so the school loaded in memory does not see
    // it.
    SchoolFixture::InsertEleve(db, 70, u"Dupont"_s, u"Jean"_s, u"M"_s, 0);
    Exec(db, u"UPDATE ELEVES SET CTI_ID = 'A001' WHERE ELEVE_ID = 70"_s);
    SchoolFixture::InsertEtude(
        db, {.id = 71, .eleveId = 70, .annee = 2011, .classe = u"1A"_s, .grille = u"1A"_s});
    // Confirms that the in-memory school knows nothing of A001 before step 2.
    ASSERT_EQ(CurrentEcole->FindByCti(u"A001"_s), nullptr);
    step2();
    // Step 2 finds the row from the other workstation in the database and updates it: no second
    // A001, and study 71 gets religion K.
    EXPECT_EQ(rows(u"ELEVE_ID"_s, u"ELEVES WHERE CTI_ID = 'A001'"_s), u"70"_s);
    EXPECT_EQ(rows(u"ETUDE_ID, CODE_RELIGION"_s, u"ETUDES WHERE ELEVE_ID = 70"_s), u"71|K"_s);
    ASSERT_NE(CurrentEcole->FindByCti(u"A001"_s), nullptr);
    // The in-memory school now points at the existing row 70.
    EXPECT_EQ(CurrentEcole->FindByCti(u"A001"_s)->Id, 70);
}

// A row whose house number no column can hold: its message; the rows before
// it stay saved, it leaves nothing in the database or in the school, and
// the transfer stops there.
TEST_P(FrmImportTest, AFailingRowIsUndoneWholeAndTheRowsBeforeItStaySaved)
{
    QList<Pupil> pupils = Dozen();
    // Sixty digits are more than the NUMERO column can hold. In grid order Petit is the seventh
    // row, after the five pupils who stay saved (Lambert once).
    pupils[8].numero = QString(60, u'9');  // Petit
    step1(write(pupils));
    m_dialogs.clear();
    step2();
    // The only message is the failing row's, and it names the column.
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().contains(u"NUMERO"_s)) << messages().first().toStdString();
    EXPECT_FALSE(page->btnEtape2->isEnabled());
    EXPECT_EQ(rows(u"NOM"_s, u"ELEVES ORDER BY ELEVE_ID"_s), u"de Smet\nDupont\nÉtienne\nLambert\nMartin"_s);
    EXPECT_EQ(Scalar(m_dataModule->Database(), u"SELECT COUNT(*) FROM ETUDES"_s).toInt(), 5);
    EXPECT_EQ(Scalar(m_dataModule->Database(), u"SELECT COUNT(*) FROM ADRESSE"_s).toInt(), 5);
    EXPECT_EQ(CurrentEcole->Total(), 5);
    EXPECT_EQ(CurrentEcole->FindByCti(u"A009"_s), nullptr);
    for (int i = 0; i < CurrentEcole->Total(); ++i)
        EXPECT_GT(CurrentEcole->GetEleve(i)->Id, 0);
    // The failed row's class lists no one it did not keep.
    for (int i = 0; i < CurrentEcole->ClasseCount(); ++i)
        for (int e = 0; e < CurrentEcole->GetClasse(i)->EleveCount(); ++e)
            EXPECT_NE(CurrentEcole->GetClasse(i)->GetEleve(e)->NOM, u"Petit"_s);
}

// Each fixture runs once for each backend.
ORVO_INSTANTIATE_BACKENDS(FrmImportTest);
ORVO_INSTANTIATE_BACKENDS(FrmImportStoredPupilTest);
ORVO_INSTANTIATE_BACKENDS(FrmImportNumberlessSchoolTest);

}  // namespace

}  // namespace FrmImportTestFile
