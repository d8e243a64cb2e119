// The lists of names and labels come in French dictionary order on both
// backends: one table of names is stored in every table that lists them,
// read back through its collection, and must come out in the one order
// written below, on SQLite as on PostgreSQL (whose test cluster runs in the
// C locale, the order of the bytes).
#include "SchoolFixture.h"
#include "TestDatabase.h"
#include "core/FrenchCollation.h"
#include "core/GlobalParams.h"
#include "model/Classe.h"
#include "model/Documents.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Grilles.h"
#include "model/Localites.h"
#include "model/Matieres.h"
#include "model/MetaClasses.h"
#include "model/ModelesBulletins.h"
#include "model/Pays.h"
#include "model/Professeurs.h"
#include "model/Traductions.h"
#include "model/Utilisateurs.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace FrenchOrderTestFile {

namespace {

using namespace SchoolFixture;

const QString Null;  // stored as NULL where the column allows it

struct Name {
    int id;
    QString text;
};

// Stored in this order; two "Dupont" tell the keys' part.
const QList<Name> StoredNames = {
    {11, QStringLiteral("Zimmer")},
    {12, QStringLiteral("Étienne")},
    {13, QStringLiteral("Dupont")},
    {14, QStringLiteral("dubois")},
    {15, QStringLiteral("de Smet")},
    {16, QStringLiteral("Desmet")},
    {17, QStringLiteral("DE SMET")},
    {18, QStringLiteral("De Smet")},
    {19, QStringLiteral("Égypte")},
    {20, QStringLiteral("Espagne")},
    {21, QStringLiteral("Jean-Paul")},
    {22, QStringLiteral("Jean Paul")},
    {23, QStringLiteral("Jeanne")},
    {24, QStringLiteral("Œuvre")},
    {25, QStringLiteral("Oeuf")},
    {26, QStringLiteral("Çelik")},
    {27, QStringLiteral("Cyr")},
    {28, QStringLiteral("Ceci")},
    {29, QStringLiteral("Ève")},
    {30, QStringLiteral("eve")},
    {31, QStringLiteral("Eve")},
    {32, QStringLiteral("zoé")},
    {33, QStringLiteral("Zoe")},
    {34, QStringLiteral("D'Hondt")},
    {35, QStringLiteral("Dhondt")},
    {5, QStringLiteral("Dupont")},
    {39, Null},
};

// Letters first, then accents, then case (lower case first); a blank, a
// hyphen and an apostrophe come before any letter; the key settles equal
// texts; a missing text comes first.
const QList<int> ExpectedNameOrder = {
    39,  // (none)
    28,  // Ceci
    26,  // Çelik
    27,  // Cyr
    34,  // D'Hondt
    15,  // de Smet
    18,  // De Smet
    17,  // DE SMET
    16,  // Desmet
    35,  // Dhondt
    14,  // dubois
    5,   // Dupont
    13,  // Dupont
    19,  // Égypte
    20,  // Espagne
    12,  // Étienne
    30,  // eve
    31,  // Eve
    29,  // Ève
    22,  // Jean Paul
    21,  // Jean-Paul
    23,  // Jeanne
    25,  // Oeuf
    24,  // Œuvre
    11,  // Zimmer
    33,  // Zoe
    32,  // zoé
};

struct FullName {
    int id;
    QString nom;
    QString prenom;
};

const QList<FullName> StoredFullNames = {
    {1, QStringLiteral("Dupont"), QStringLiteral("Émile")},
    {2, QStringLiteral("Dupont"), QStringLiteral("Eric")},
    {3, QStringLiteral("dupont"), QStringLiteral("Zoé")},
    {4, QStringLiteral("Dupont"), QStringLiteral("Émile")},
    {6, QStringLiteral("Étienne"), QStringLiteral("Paul")},
    {7, QStringLiteral("de Smet"), QStringLiteral("Anne")},
    {8, QStringLiteral("Zimmer"), QStringLiteral("Abel")},
    {9, QStringLiteral("Zimmer"), Null},
    {10, QStringLiteral("Dupont"), QStringLiteral("emile")},
};

// By surname, then first name, then key: "dupont" and "Dupont" differ by
// case alone, which settles them before the first names are looked at.
const QList<int> ExpectedFullNameOrder = {7, 3, 10, 1, 4, 2, 6, 9, 8};

QVariant TextOrNull(const QString& text)
{
    return text.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

template <typename Collection> QList<int> Ids(const Collection& collection)
{
    QList<int> ids;
    for (int i = 0; i < collection.Total(); ++i)
        ids.append(collection.GetItem(i)->Id);
    return ids;
}

template <typename Collection> std::function<QList<int>(TDataModule1&)> LoadIds()
{
    return [](TDataModule1& dm) {
        const Collection collection(dm);
        return Ids(collection);
    };
}

class FrenchOrderTest : public SchoolDatabaseTest {
protected:
    QSqlDatabase db() { return dataModule().Database(); }
};

TEST_P(FrenchOrderTest, ListsOfOneNameOrLabel)
{
    const struct {
        const char* list;
        QString table;
        QString insert;  // binds the key and the text
        bool nullable;
        std::function<QList<int>(TDataModule1&)> load;
    } lists[] = {
        {"countries", QStringLiteral("PAYS"), QStringLiteral("INSERT INTO PAYS (PAYS_ID, NOM) VALUES (?, ?)"),
            true, LoadIds<TAllPays>()},
        {"localities", QStringLiteral("LOCALITE"),
            QStringLiteral("INSERT INTO LOCALITE (LOCALITE_ID, NOM) VALUES (?, ?)"), true,
            LoadIds<TLocalites>()},
        {"subjects", QStringLiteral("MATIERES"),
            QStringLiteral(
                "INSERT INTO MATIERES (MATIEREID, LIBELLE_OFFICIEL, TYPE_MATIERE, TYPE_SOUSMATIERE) "
                "VALUES (?, ?, '0', '0')"),
            true, LoadIds<TMatieres>()},
        {"users", QStringLiteral("UTILISATEUR"),
            QStringLiteral("INSERT INTO UTILISATEUR (UTILISATEUR_ID, CODE_UTILISATEUR) VALUES (?, ?)"), true,
            LoadIds<TUtilisateurs>()},
        {"document templates", QStringLiteral("DOCUMENTS"),
            QStringLiteral("INSERT INTO DOCUMENTS (DOCUMENT_ID, NOM, TYPE_DOC) VALUES (?, ?, 1)"), false,
            LoadIds<TDocuments>()},
        {"report-card models", QStringLiteral("BULLETIN_MODELE"),
            QStringLiteral(
                "INSERT INTO BULLETIN_MODELE (MODELEID, LIBELLE, TYPE_ENSEIGNEMENT) VALUES (?, ?, 1)"),
            true, LoadIds<TModelesBulletins>()},
        {"classes", QStringLiteral("METACLASSE"),
            QStringLiteral("INSERT INTO METACLASSE (METACLASSE_ID, CLASSE_CODE) VALUES (?, ?)"), true,
            LoadIds<TMetaClasses>()},
        {"grids of a class", QStringLiteral("GRILLE"),
            QStringLiteral("INSERT INTO GRILLE (GRILLE_ID, CLASSE_CODE, GRILLE_CODE) VALUES (?, '1A', ?)"),
            true, LoadIds<TGrilles>()},
        {"translations", QStringLiteral("TRADUCTION"),
            QStringLiteral("INSERT INTO TRADUCTION (TRADUCTION_ID, ORIGINAL) VALUES (?, ?)"), true,
            LoadIds<TTraductions>()},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.list);
        Exec(db(), QStringLiteral("DELETE FROM ") + list.table);
        for (const Name& name : StoredNames) {
            const QString text = name.text.isNull() && !list.nullable ? QStringLiteral("") : name.text;
            Exec(db(), list.insert, {name.id, TextOrNull(text)});
        }
        EXPECT_EQ(list.load(dataModule()), ExpectedNameOrder);
    }
}

TEST_P(FrenchOrderTest, TeachersBySurnameThenFirstName)
{
    for (const FullName& name : StoredFullNames) {
        Exec(db(), QStringLiteral("INSERT INTO PROFESSEUR (PROFESSEUR_ID, NOM, PRENOM) VALUES (?, ?, ?)"),
            {name.id, name.nom, TextOrNull(name.prenom)});
    }
    const TProfesseurs professeurs(dataModule());
    EXPECT_EQ(Ids(professeurs), ExpectedFullNameOrder);
}

class FrenchOrderSchoolTest : public FrenchOrderTest {
protected:
    void SetUp() override
    {
        FrenchOrderTest::SetUp();
        m_savedParams = GlobalParams;
        GlobalParams.AnneeScolaire = Year2;
    }

    void TearDown() override
    {
        GlobalParams = m_savedParams;
        FrenchOrderTest::TearDown();
    }

    void enrol(int id, const QString& nom, const QString& prenom, const QString& classe)
    {
        Exec(db(), QStringLiteral("INSERT INTO ELEVES (ELEVE_ID, NOM, PRENOM) VALUES (?, ?, ?)"),
            {id, nom, TextOrNull(prenom)});
        EtudeRow etude;
        etude.id = 100 + id;
        etude.eleveId = id;
        etude.annee = Year2;
        etude.classe = classe;
        etude.inscription = EncodeDate(Year2, 9, 1);
        InsertEtude(db(), etude);
    }

    TORVOGlobalParams m_savedParams;
};

TEST_P(FrenchOrderSchoolTest, PupilsOfAClassBySurnameThenFirstName)
{
    for (const FullName& name : StoredFullNames)
        enrol(name.id, name.nom, name.prenom, QStringLiteral("1A"));
    const TEcole ecole(dataModule(), Year2);
    ASSERT_EQ(ecole.ClasseCount(), 1);
    const TClasse* classe = ecole.GetClasse(0);
    QList<int> ids;
    for (int i = 0; i < classe->EleveCount(); ++i)
        ids.append(classe->GetEleve(i)->Id);
    EXPECT_EQ(ids, ExpectedFullNameOrder);
}

TEST_P(FrenchOrderSchoolTest, ClassesOfTheSchoolByTheirCodes)
{
    // In the order of the bytes, "1B" would come before "1a" and "eveil"
    // after "Éveil"... and after everything else.
    const QStringList codes = {QStringLiteral("Éveil"), QStringLiteral("1B"), QStringLiteral("eveil"),
        QStringLiteral("Accueil"), QStringLiteral("1a")};
    for (int i = 0; i < codes.size(); ++i)
        enrol(i + 1, QStringLiteral("Nom"), QStringLiteral("Prénom"), codes.at(i));
    const TEcole ecole(dataModule(), Year2);
    QStringList order;
    for (int i = 0; i < ecole.ClasseCount(); ++i)
        order.append(ecole.GetClasse(i)->CLASSE_CODE);
    EXPECT_EQ(order,
        (QStringList{QStringLiteral("1a"), QStringLiteral("1B"), QStringLiteral("Accueil"),
            QStringLiteral("eveil"), QStringLiteral("Éveil")}));
}

ORVO_INSTANTIATE_BACKENDS(FrenchOrderTest);
ORVO_INSTANTIATE_BACKENDS(FrenchOrderSchoolTest);

// The comparator that sorts in memory (the tree, the grids) gives the very
// order the databases give.
TEST(FrenchOrder, TheComparatorAgreesWithTheDatabases)
{
    QList<Name> names = StoredNames;
    std::sort(names.begin(), names.end(), [](const Name& a, const Name& b) {
        const int order = CompareFrench(a.text, b.text);
        return order != 0 ? order < 0 : a.id < b.id;
    });
    QList<int> ids;
    for (const Name& name : names)
        ids.append(name.id);
    EXPECT_EQ(ids, ExpectedNameOrder);

    QList<FullName> fullNames = StoredFullNames;
    std::sort(fullNames.begin(), fullNames.end(), [](const FullName& a, const FullName& b) {
        if (const int order = CompareFrench(a.nom, b.nom))
            return order < 0;
        if (const int order = CompareFrench(a.prenom, b.prenom))
            return order < 0;
        return a.id < b.id;
    });
    ids.clear();
    for (const FullName& name : fullNames)
        ids.append(name.id);
    EXPECT_EQ(ids, ExpectedFullNameOrder);
}

}  // namespace

}  // namespace FrenchOrderTestFile
