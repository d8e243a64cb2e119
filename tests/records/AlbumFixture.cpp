/*
 * Builds the album test school: after the base data it adds the meta classes 3C and 1C, the 32
 * pupils of 3C and two pupils of 1C with their studies, and stores a JPEG or a non-picture blob as
 * each listed pupil's photo. It then sets French global parameters and builds a TEcole published
 * as CurrentEcole. TearDown undoes this in reverse order. The helpers eleve and classe search that
 * school, so they need SetUp to have succeeded.
 */
#include "AlbumFixture.h"

#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/MetaClasses.h"

#include <QBuffer>
#include <QImage>

using namespace Qt::StringLiterals;
using namespace SchoolFixture;

namespace {

// Surnames for 3C, so that the French order has accents and case to sort.
const QStringList Surnames = {u"BERTRAND"_s, u"CARON"_s, u"Dupuis"_s, u"ÉMILE"_s, u"FAURE"_s, u"GIRARD"_s,
    u"HENRY"_s, u"IBERT"_s, u"JOLY"_s, u"KLEIN"_s, u"LAMBERT"_s, u"MEUNIER"_s, u"NOËL"_s, u"OLIVIER"_s,
    u"PERRIN"_s, u"QUENTIN"_s, u"ROUSSEL"_s, u"SCHMITT"_s, u"THOMAS"_s, u"URBAIN"_s, u"VIDAL"_s, u"WEBER"_s,
    u"XAVIER"_s, u"YVON"_s, u"ZIMMERMANN"_s, u"ARNAUD"_s, u"BLANC"_s, u"CHEVALIER"_s, u"DENIS"_s,
    u"ÉCHEVERRIA-LOPEZ"_s, u"FONTAINE"_s, u"GAUTHIER"_s};

}  // namespace

void AlbumSchoolTest::SetUp()
{
    SchoolDatabaseTest::SetUp();
    // When the base set-up skipped the test or failed, nothing more is built; TearDown still
    // copes, since resetting an empty unique_ptr does nothing.
    if (IsSkipped() || HasFatalFailure())
        return;
    Build(db());
    InsertMetaClasse(db(), 10, u"3C"_s, 3, 1);
    InsertMetaClasse(db(), 11, u"1C"_s, 1, 1);
    const TDateTime start = EncodeDate(Year1, 9, 1);
    for (int i = 0; i < CountOf3C; ++i) {
        const int id = FirstOf3C + i;
        InsertEleve(db(), id, Surnames.at(i), u"Élève %1"_s.arg(i + 1), u"M"_s, EncodeDate(1998, 1, 1));
        // Study ids are the pupil id plus 100, e.g. pupil 40 gets study 140.
        InsertEtude(db(), {id + 100, id, Year1, u"3C"_s, u"GEN"_s, {}, start, 0, {}, 0, 0});
    }
    InsertEleve(db(), Etienne, u"ÉTIENNE"_s, u"Léon"_s, u"M"_s, EncodeDate(2000, 1, 1));
    InsertEtude(db(), {Etienne + 100, Etienne, Year1, u"1C"_s, u"LAT"_s, u"b"_s, start, 0, {}, 0, 0});
    InsertEleve(db(), Adam, u"ADAM"_s, u"Zoé"_s, u"W"_s, EncodeDate(2000, 1, 1));
    InsertEtude(db(), {Adam + 100, Adam, Year1, u"1C"_s, u"LAT"_s, u"b"_s, start, 0, {}, 0, 0});

    QList<int> ids{Alice, Chloe, Emma, Etienne, Adam};
    for (int i = 0; i < CountOf3C; ++i)
        ids.append(FirstOf3C + i);
    for (const int id : std::as_const(ids)) {
        // Hues differ per id: id 40 gives 40*37 % 360 = 40, id 42 gives 114; since 37 and 360
        // share no factor, ids less than 360 apart never share a hue. Bob and David are not in the
        // list and get no photo here.
        const QByteArray photo = id == Corrupt ? QByteArray("ceci n'est pas une photo")
                                               : Jpeg(QColor::fromHsv((id * 37) % 360, 160, 200));
        Exec(db(), u"UPDATE ELEVES SET PHOTO = ? WHERE ELEVE_ID = ?"_s, {photo, id});
    }

    m_savedParams = GlobalParams;
    GlobalParams.NomEcole = u"Athénée royal de Verviers"_s;
    GlobalParams.Langue = u"F"_s;
    GlobalParams.AnneeScolaire = Year1;
    m_metaClasses = std::make_unique<TMetaClasses>(dataModule());
    m_ecole = std::make_unique<TEcole>(dataModule(), Year1);
    // The school only borrows the meta classes, which is why TearDown destroys m_ecole before
    // m_metaClasses.
    m_ecole->MetaClasses = m_metaClasses.get();
    m_ecole->BuildClasses();
    m_ecole->BuildGrilles();
    CurrentEcole = m_ecole.get();
}

void AlbumSchoolTest::TearDown()
{
    // The current pointers are cleared before the school they may point into is destroyed.
    CurrentClasse = nullptr;
    CurrentEleve = nullptr;
    CurrentEcole = nullptr;
    GlobalParams = m_savedParams;
    m_ecole.reset();
    m_metaClasses.reset();
    SchoolDatabaseTest::TearDown();
}

TEleve* AlbumSchoolTest::eleve(int id) const
{
    return m_ecole->FindEleve(id);
}

TClasse* AlbumSchoolTest::classe(const QString& key) const
{
    // Linear search by Key; the first match wins and an unknown key gives nullptr.
    for (int i = 0; i < m_ecole->ClasseCount(); ++i) {
        if (m_ecole->GetClasse(i)->Key == key)
            return m_ecole->GetClasse(i);
    }
    return nullptr;
}

QByteArray AlbumSchoolTest::Jpeg(const QColor& color)
{
    QImage image(24, 32, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

int AlbumSchoolTest::DecodablePhotos(const QList<TEleve*>& eleves) const
{
    int count = 0;
    // Counted from ids alone, without decoding: Bob, the corrupt pupil 41 and David are the three
    // left out.
    for (const TEleve* e : eleves)
        count += e->Id != SchoolFixture::Bob && e->Id != Corrupt && e->Id != SchoolFixture::David ? 1 : 0;
    return count;
}
