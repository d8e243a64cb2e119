#pragma once

#include "SchoolFixture.h"
#include "TestDatabase.h"
#include "core/GlobalParams.h"
#include "model/Ecole.h"
#include "model/MetaClasses.h"

#include <QByteArray>
#include <QColor>
#include <QSqlDatabase>

#include <memory>

class TClasse;
class TEleve;

// The school of SchoolFixture in 2011 with two more classes: "3C" (level
// 3), whose 32 pupils (ids 40 to 71) fill more than one page of the album,
// and "1Cb" (class 1C, sub-class b, level 1) with ÉTIENNE Léon (80) and
// ADAM Zoé (81). Every pupil has a photo, a small JPEG of his own colour,
// except Bob (none) and pupil 41, whose stored photo is not a picture.
class AlbumSchoolTest : public SchoolDatabaseTest {
protected:
    static constexpr int FirstOf3C = 40;
    static constexpr int CountOf3C = 32;
    static constexpr int Corrupt = 41;
    static constexpr int Etienne = 80;
    static constexpr int Adam = 81;

    void SetUp() override;
    void TearDown() override;

    QSqlDatabase db() { return dataModule().Database(); }
    TEleve* eleve(int id) const;
    TClasse* classe(const QString& key) const;
    // A JPEG of 24 x 32 pixels of one colour.
    static QByteArray Jpeg(const QColor& color);
    // The pupils with a photo that can be decoded among those ids.
    int DecodablePhotos(const QList<TEleve*>& eleves) const;

    std::unique_ptr<TEcole> m_ecole;

private:
    TORVOGlobalParams m_savedParams;
    std::unique_ptr<TMetaClasses> m_metaClasses;
};
