/*
 * Builds the letter-merge test school on top of SchoolDatabaseTest. SetUp first adds database
 * rows: Alice's extra columns, her 2011 study details, a grid, coded lists, countries and three
 * guardian addresses. It then saves GlobalParams, sets the school's own settings, installs lookup
 * collections, fixes the clock and loads the school for Year1. TearDown undoes these steps in
 * reverse and restores the saved settings. The free helpers build letter templates and field
 * anchors in the form the template editor writes them.
 */
#include "MergeFixture.h"

#include "core/DateTime.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Grilles.h"
#include "model/MetaClasses.h"
#include "model/Pays.h"
#include "model/TypesLibrarie.h"

#include <QTextDocument>

using namespace Qt::StringLiterals;
using namespace SchoolFixture;

void MergeDatabaseTest::SetUp()
{
    SchoolDatabaseTest::SetUp();
    // When the base setup skipped or failed, nothing below runs. TearDown then finds
    // GlobalParams.Pays unset and leaves the globals alone.
    if (IsSkipped() || HasFatalFailure())
        return;
    Build(db());
    Exec(db(),
        u"UPDATE ELEVES SET CTI_ID = ?, LIEU_NAISSANCE = ?, CODE_PAYS_NAISSANCE = ?, CODE_NATIONALITE = ?, "
        u"NISS = ?, TELEPHONE = ?, EMAIL = ?, ECOLE_PREC = ?, ETUDE_PREC = ?, NOTES = ?, NUMERO_COMPTE = ? "
        u"WHERE ELEVE_ID = ?"_s,
        {u"CTI-0001"_s, u"Liège"_s, u"B"_s, u"BE"_s, u"00051512345"_s, u"087 00 00 01"_s,
            u"alice@example.org"_s, u"École Saint-Joseph"_s, u"6e primaire"_s, u"Allergique aux arachides"_s,
            u"BE68 5390 0754 7034"_s, int(Alice)});
    // Alice's 2011 study gets sub-class "a", geography "DE", history "FR" and section "BI". The
    // tests read these back as fields 93, 97, 98 and 99.
    Exec(db(),
        u"UPDATE ETUDES SET SOUS_CLASSE = ?, LANGUE_GEOGRAPHIE = ?, LANGUE_HISTOIRE = ?, SECTION_LANGUE = ? "
        u"WHERE ETUDE_ID = ?"_s,
        {u"a"_s, u"DE"_s, u"FR"_s, u"BI"_s, int(Alice2011)});
    // Only class 1A gets a grid row, so Alice has grid 76 and Emma, in 1B, has none.
    Exec(db(), u"INSERT INTO GRILLE (GRILLE_ID, CLASSE_CODE, GRILLE_CODE, DESCRIPTION) VALUES (?, ?, ?, ?)"_s,
        {1, u"1A"_s, u"GEN"_s, u"Grille générale"_s});
    // Each tuple is (id, family, order, code, label). Addresses store a guardian's title and
    // quality as an order number. For example, title 1 finds family 4, order 1 ("Madame"), and
    // quality 2 finds family 5, order 2 ("Père").
    for (const auto& [id, famille, ordre, code, libelle] :
        {std::tuple{1001, 2, 1, u"K"_s, u"Religion catholique"_s},
            std::tuple{1002, 4, 1, u"Mme"_s, u"Madame"_s}, std::tuple{1003, 4, 2, u"M."_s, u"Monsieur"_s},
            std::tuple{1004, 5, 1, u"M"_s, u"Mère"_s}, std::tuple{1005, 5, 2, u"P"_s, u"Père"_s}}) {
        Exec(db(),
            u"INSERT INTO TYPE_LIBRAIRIE (TYPE_LIBRAIRIE_ID, FAMILLE, ORD_TYPE, CODE, LIBELLE) VALUES (?, ?, ?, ?, ?)"_s,
            {id, famille, ordre, code, libelle});
    }
    // Country codes "B" and "D" on the addresses resolve to these names in fields 94 to 96.
    Exec(db(), u"INSERT INTO PAYS (PAYS_ID, PAYS_CODE, NOM) VALUES (?, ?, ?), (?, ?, ?)"_s,
        {1001, u"B"_s, u"Belgique"_s, 1002, u"D"_s, u"Allemagne"_s});
    const QString adresse
        = u"INSERT INTO ADRESSE (ADRESSE_ID, ELEVE_ID, TYPE_ADRESSE, ADRESSE, NUMERO, BOITE, "
          u"CODE_POSTAL, LOCALITE, CODE_PAYS, TITRE_RESPONSABLE, NOM_RESPONSABLE, "
          u"PRENOM_RESPONSABLE, QUALITE_RESPONSABLE, TEL_DOMICILE, TEL_BUREAU, TEL_GSM, EMAIL) "
          u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
    // Address type 0 is Alice's first guardian, type 1 the second and type 2 the third. Bob gets
    // only type 2, so his first two guardians' fields come out empty.
    Exec(db(), adresse,
        {40, int(Alice), 0, u"Rue Haute"_s, u"5"_s, u"2"_s, u"4800"_s, u"Verviers"_s, u"B"_s, 1, u"DUBOIS"_s,
            u"Marie"_s, 1, u"087 11 11 11"_s, u"087 22 22 22"_s, u"0475 33 33 33"_s, u"marie@example.org"_s});
    // The null box, phones and mail of the second guardian are what make field 52 read as an empty
    // string.
    Exec(db(), adresse,
        {41, int(Alice), 1, u"Hauptstraße"_s, u"10"_s, QString(), u"52062"_s, u"Aachen"_s, u"D"_s, 2,
            u"DUBOIS"_s, u"Jean"_s, 2, QString(), QString(), u"0049 171 000"_s, QString()});
    Exec(db(), adresse,
        {42, int(Bob), 2, u"Place du Marché"_s, u"1"_s, QString(), u"4000"_s, u"Liège"_s, u"B"_s, 2,
            u"MARTIN"_s, u"Paul"_s, 2, QString(), QString(), QString(), QString()});

    // The settings are copied before any change so that TearDown can put them back whole.
    m_savedParams = GlobalParams;
    GlobalParams.NomEcole = u"Athénée de Verviers"_s;
    GlobalParams.AdresseEcole = u"Rue de la Paix 12"_s;
    GlobalParams.CPEcole = u"4800"_s;
    GlobalParams.LocaliteEcole = u"Verviers"_s;
    GlobalParams.TelEcole = u"087 30 30 30"_s;
    GlobalParams.FaxEcole = u"087 30 30 31"_s;
    GlobalParams.MailEcole = u"info@athenee.example"_s;
    GlobalParams.Langue = u"F"_s;
    GlobalParams.HeuresParJour = 8;
    GlobalParams.SeuilMatin = 1;
    GlobalParams.SeuilApresMidi = 1;
    // These collections are heap-owned by this fixture and deleted in TearDown. Only the
    // GlobalParams pointers refer to them.
    GlobalParams.Pays = new TAllPays(dataModule());
    GlobalParams.MetaClasses = new TMetaClasses(dataModule());
    GlobalParams.Grilles = new TGrilles(dataModule());
    GlobalParams.TypesLibrarie = new TTypesLibrarie(dataModule());
    // A TDateTime counts days, so adding 0.5 puts "now" at midday on 7 November 2011. Field 251
    // reads this date.
    m_clock.SetNow(Today() + 0.5);
    SetCurrentClock(&m_clock);
    // The school is loaded last, once the rows and settings above are in place.
    m_ecole = std::make_unique<TEcole>(dataModule(), Year1);
}

void MergeDatabaseTest::TearDown()
{
    // The school goes first, before the collections set up alongside it are deleted.
    m_ecole.reset();
    if (GlobalParams.Pays) {
        delete GlobalParams.Pays;
        delete GlobalParams.MetaClasses;
        delete GlobalParams.Grilles;
        delete GlobalParams.TypesLibrarie;
        GlobalParams = m_savedParams;
    }
    // The clock is unset because m_clock dies with the fixture.
    SetCurrentClock(nullptr);
    SchoolDatabaseTest::TearDown();
}

TEleve* MergeDatabaseTest::eleve(int id) const
{
    return m_ecole->FindEleve(id);
}

QList<TEleve*> MergeDatabaseTest::eleves(std::initializer_list<int> ids) const
{
    QList<TEleve*> list;
    for (int id : ids)
        list.append(eleve(id));
    return list;
}

void MergeDatabaseTest::insertAbsence(int eleveId, TDateTime date, int heure, int type)
{
    Exec(db(), u"INSERT INTO ABSENCES (ELEVE_ID, DATE_ABS, HEURE, TYPE_ABSENCE) VALUES (?, ?, ?, ?)"_s,
        {eleveId, DateTimeToSql(date), heure, type});
}

// The body is passed through a QTextDocument so that the stored bytes are the document's own UTF-8
// HTML, not the raw input.
QByteArray LetterContent(const QString& bodyHtml)
{
    QTextDocument editor;
    editor.setHtml(bodyHtml);
    return editor.toHtml().toUtf8();
}

TLetterTemplate Letter(const QString& bodyHtml, TLetterMargins marges)
{
    return {LetterContent(bodyHtml), marges};
}

// For example, Field(17) gives <a href="field:17">champ</a>, using the default label from the
// header.
QString Field(int id, const QString& label)
{
    return u"<a href=\"field:%1\">%2</a>"_s.arg(id).arg(label);
}
