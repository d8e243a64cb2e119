/*
 * Builds a one-year school for the user-report tests on its own data, using SchoolFixture's insert
 * helpers but not its Build. It writes class 1A with its grid, one title and one quality entry in
 * the coded lists, one country, and five pupils that each get one study record. It then adds extra
 * pupil and study fields to O'Brien and three addresses. Pupil ids run 61 to 65, their studies are
 * numbered pupil id plus 100, and the counters are raised above all of them.
 */
#include "ReportFixture.h"

#include "SchoolFixture.h"
#include "core/DateTime.h"

using SchoolFixture::Exec;

namespace ReportFixture {

namespace {

// Names use char16_t literals so the accented text is converted by QString::fromUtf16. sortie is 0
// for every pupil but Martin, and naissance is 0 for Dubois.
struct Pupil {
    int id;
    const char16_t* nom;
    const char16_t* prenom;
    const char16_t* sexe;
    TDateTime naissance;
    const char16_t* classe;
    const char16_t* grille;
    TDateTime sortie;
};

// Every field but the name and street is derived from type: type 1 gives "Prénom 1" and contact
// values ending in 1. All addresses use country ZL and TitreOrder and QualiteOrder, which Build
// inserts in PAYS and TYPE_LIBRAIRIE so that the lookups find them.
void InsertAdresse(QSqlDatabase db, int id, int eleveId, int type, const QString& nom, const QString& rue)
{
    Exec(db,
        QStringLiteral("INSERT INTO ADRESSE (ADRESSE_ID, ELEVE_ID, TYPE_ADRESSE, NOM_RESPONSABLE, "
                       "PRENOM_RESPONSABLE, ADRESSE, NUMERO, CODE_POSTAL, LOCALITE, CODE_PAYS, TEL_DOMICILE, "
                       "TEL_BUREAU, TEL_GSM, EMAIL, TITRE_RESPONSABLE, QUALITE_RESPONSABLE) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {id, eleveId, type, nom, QStringLiteral("Prénom %1").arg(type), rue, QStringLiteral("12b"),
            QStringLiteral("4800"), QStringLiteral("Verviers"), QStringLiteral("ZL"),
            QStringLiteral("087 11 11 1%1").arg(type), QStringLiteral("087 22 22 2%1").arg(type),
            QStringLiteral("0470 00 00 0%1").arg(type), QStringLiteral("tuteur%1@exemple.be").arg(type),
            TitreOrder, QualiteOrder});
}

}  // namespace

void Build(QSqlDatabase db)
{
    // Only 1A gets a class row and a grid; 2B is used by the studies but has neither.
    SchoolFixture::InsertMetaClasse(db, 61, QStringLiteral("1A"), 1, 1);
    Exec(db,
        QStringLiteral(
            "INSERT INTO GRILLE (GRILLE_ID, CLASSE_CODE, GRILLE_CODE, DESCRIPTION) VALUES (?, ?, ?, ?)"),
        {61, QStringLiteral("1A"), QStringLiteral("GEN"), QStringLiteral("Générale « latine »")});
    // ORD_TYPE carries the order value the addresses store, so each address resolves to these two
    // labels.
    Exec(db,
        QStringLiteral("INSERT INTO TYPE_LIBRAIRIE (TYPE_LIBRAIRIE_ID, FAMILLE, ORD_TYPE, CODE, LIBELLE) "
                       "VALUES (?, ?, ?, ?, ?)"),
        {961, 4, TitreOrder, QStringLiteral("Mme"), QStringLiteral("Madame l'Échevine")});
    Exec(db,
        QStringLiteral("INSERT INTO TYPE_LIBRAIRIE (TYPE_LIBRAIRIE_ID, FAMILLE, ORD_TYPE, CODE, LIBELLE) "
                       "VALUES (?, ?, ?, ?, ?)"),
        {962, 5, QualiteOrder, QStringLiteral("Tut"), QStringLiteral("Tutrice légale")});
    // Its code ZL matches CODE_PAYS of every address.
    Exec(db, QStringLiteral("INSERT INTO PAYS (PAYS_ID, PAYS_CODE, NOM) VALUES (?, ?, ?)"),
        {961, QStringLiteral("ZL"), QStringLiteral("Zélande")});

    const TDateTime start = EncodeDate(Year, 9, 1);
    const Pupil pupils[] = {
        {OBrien, u"O'Brien & <Fils>", u"Zoé", u"W", EncodeDate(2014, 5, 15), u"1A", u"GEN", 0},
        {Dupont, u"Dupont", u"Élodie", u"W", EncodeDate(2013, 12, 2), u"1A", u"GEN", 0},
        {Martin, u"Martin", u"Luc", u"M", EncodeDate(2014, 1, 20), u"1A", u"GEN", EncodeDate(Year + 1, 2, 1)},
        {Etienne, u"Étienne", u"Paul", u"M", EncodeDate(2012, 3, 4), u"2B", u"SCI", 0},
        {Dubois, u"dubois", u"anne", u"W", 0, u"2B", u"SCI", 0},
    };
    // Each pupil gets one study with id p.id + 100 (O'Brien 61 gives 161), starting on 1 September
    // of Year with religion K.
    for (const Pupil& p : pupils) {
        SchoolFixture::InsertEleve(db, p.id, QString::fromUtf16(p.nom), QString::fromUtf16(p.prenom),
            QString::fromUtf16(p.sexe), p.naissance);
        SchoolFixture::InsertEtude(db,
            {p.id + 100, p.id, Year, QString::fromUtf16(p.classe), QString::fromUtf16(p.grille), {}, start,
                p.sortie, QStringLiteral("K"), 0, 0});
    }
    // Only O'Brien gets these fields, including FLG_NO_PHOTO = 1.
    Exec(db,
        QStringLiteral("UPDATE ELEVES SET FLG_NO_PHOTO = 1, NUMERO_COMPTE = ?, CTI_ID = ?, NISS = ?, "
                       "CODE_NATIONALITE = ?, LIEU_NAISSANCE = ?, NOTES = ? WHERE ELEVE_ID = ?"),
        {QStringLiteral("BE68 5390 0754 7034"), QStringLiteral("CTI-61"), QStringLiteral("14.05.15-123.45"),
            QStringLiteral("BE"), QStringLiteral("Liège"), QStringLiteral("Dit \"Zozo\", allergique"),
            OBrien});
    // Reaches O'Brien's study through the same id + 100 rule.
    Exec(db, QStringLiteral("UPDATE ETUDES SET LANGUE_GEOGRAPHIE = ?, SECTION_LANGUE = ? WHERE ETUDE_ID = ?"),
        {QStringLiteral("DE"), QStringLiteral("BI"), OBrien + 100});
    InsertAdresse(db, 61, OBrien, 0, QStringLiteral("O'Brien"), QStringLiteral("Rue de l'Église"));
    InsertAdresse(db, 62, Dupont, 1, QStringLiteral("Dupont père"), QStringLiteral("Avenue des Thermes"));
    InsertAdresse(db, 63, Dupont, 2, QStringLiteral("Grand-mère"), QStringLiteral("Place Verte"));
    // 1000 is above every id inserted here: pupils 61 to 65, studies 161 to 165 and addresses 61
    // to 63.
    Exec(db,
        QStringLiteral(
            "UPDATE COUNTERS SET VALEUR = 1000 WHERE TABLE_NAME IN ('ELEVES', 'ETUDES', 'ADRESSE')"));
}

}  // namespace ReportFixture
