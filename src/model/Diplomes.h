#pragma once

#include "core/Distributor.h"

#include <QString>
#include <QStringView>

#include <array>

// The names of the certificate types 1-7 (index 0 empty).
inline constexpr std::array<QStringView, 8> NomsCertificatFR
    = {u"", u"certificat d'enseignement secondaire du deuxième degré",
        u"certificat d'enseignement secondaire supérieur", u"certificat d'étude",
        u"certificat de qualification", u"certificat de gestion", u"CEB", u"Certificat 2P"};
inline constexpr std::array<QStringView, 8> NomsCertificatDE
    = {u"", u"Abschlusszeugnis der Unterstufe des Sekundarunterrichts",
        u"Abschlusszeugnis der Oberstufe des Sekundarunterrichts",
        u"Studienzeugnis des sechsten Jahres des berufsbildenden Unterrichts", u"Befähigungsnachweis",
        u"Nachweis der grundkenntnisse in betriebsführung", u"Abschlusszeugnis der Grundschule",
        u"Studienzeugnis des zweiten jahres des berufsbildenden"};

// Labels and colours of the session results 0-4 (1 success, 2 success with
// restriction, 3 postponed, 4 refused; index 0 empty). Colours are Windows
// colour values.
// The certificate wizard's column titles.
inline constexpr std::array<QStringView, 5> ResultatsPassage
    = {u"", u"Réussite", u"Réussite avec Restriction", u"Ajourné", u"Refusé"};
// A non-empty entry: the wizard shows that result's column.
inline constexpr std::array<QStringView, 5> ResultatsModeleAC
    = {u"", u"Modele A", u"", u"Ajourné", u"Modele C"};
// Indexed by the wizard's column position.
inline constexpr std::array<int, 5> CouleursResultat = {0, 0x0040FF00, 0x0080FFFF, 0x008080FF, 0x000000FF};
// The report card's decision buttons, French and German, and their font
// colours.
inline constexpr std::array<QStringView, 5> ResultatsReussite
    = {u"", u"Réussite", u"", u"Ajourné", u"Refusé"};
inline constexpr std::array<QStringView, 5> ResultatsModeleACDE
    = {u"", u"ModeleA", u"", u"Ajourné", u"ModeleC"};
inline constexpr std::array<int, 5> CouleursDecision = {0, 0x00008000, 0, 0x000080FF, 0x000000FF};

// The name of a certificate type in the school's language ("D" German);
// empty outside 1-7.
QString CertificatName(int typeCertificat, QStringView langue);

// The class council's certificate decision for one pupil, year, class, grid
// and certificate type (table DIPLOME).
class TDiplome : public TBaseObject {
public:
    int ELEVE_ID = 0;
    int ANNEE_SCOLAIRE = 0;
    QString CLASSE_CODE;
    QString GRILLE_CODE;
    int TYPE_CERTIFICAT = 0;
    // 0 no result, 1 success, 2 success with restriction, 3 postponed,
    // 4 refused.
    int TYPE_RESULTAT_SESSION1 = 0;
    int TYPE_RESULTAT_SESSION2 = 0;

    // The certificate's name in the school's language (GlobalParams).
    QString GetCertificatName() const;
};

// The diplomas of one pupil.
class TDiplomes : public TDistributor {
public:
    TDiplomes(TDataModule1& dataModule, int eleveId);

    // Null beyond the end.
    TDiplome* GetItem(int index) const;
    int EleveId() const { return FEleveId; }

    // The first diploma with exactly these values; null when none.
    TDiplome* Find(int annee, const QString& classeCode, int typeCertificat, const QString& grilleCode) const;
    // Adds the diploma, or, when another listed diploma has the same type,
    // year, class and grid, frees the given one and keeps the listed one
    // (which takes the given one's results, if it has any): one row per
    // key ever reaches the table. Answers the listed diploma.
    TDiplome* AddOrMerge(TDiplome* diplome);

protected:
    // Every row of the table (eleveId is then not used).
    enum class TScope { Eleve, Tous };
    TDiplomes(TDataModule1& dataModule, int eleveId, TScope scope);

    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
    void WriteItem(int index, TRowWriter& row) override;

private:
    int FEleveId;
    TScope FScope;
};

// Every diploma of the database, for reading: a school lists a pupil's
// diplomas of all years from one load.
class TMetaDiplome : public TDiplomes {
public:
    explicit TMetaDiplome(TDataModule1& dataModule);

protected:
    // Read-only: the rows belong to many pupils.
    void WriteItem(int index, TRowWriter& row) override;
};
