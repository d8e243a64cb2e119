#pragma once

#include <QStringView>

#include <array>

// The program's fixed label tables. Index 0 is the empty entry unless said
// otherwise. The texts are printed as they stand, irregular spellings
// included.

// The class council's decision codes 0-12.
inline constexpr std::array<QStringView, 13> CodesDecision = {u"", u"AOA", u"AOB", u"Ajournement", u"AOC",
    u"Passage en 2e année commune", u"Orientation en 1re année compl.", u"Orientation en 2e année compl.",
    u"Passage en 1re année commune", u"Passage en 2e année différenciée", u"Passage en 3e année FS",
    u"Réussite du 1er degré", u"Passage en 2e différenciée comp."};

// The colour of each decision code, as Windows colour values (low byte red,
// then green, then blue).
inline constexpr std::array<int, 13> CouleursCodesDecision = {
    0xFFFFFF, 0x8000, 0x80FF, 0x808080, 0xFF, 0x8000, 0x80FF, 0x80FF, 0x8000, 0x8000, 0x80FF, 0x8000, 0x80FF};

// The printed decision, indexed by row * 13 + decision code: row 0 empty,
// row 1 masculine, row 2 feminine.
inline constexpr std::array<QStringView, 39> Decisions = {
    // row 0
    u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"",
    // row 1
    u"", u"Admis", u"Admis avec restrictions", u"Ajourné", u"Refusé", u"Admis en 2e année commune",
    u"Orienté vers la 1re année complémentaire", u"Orienté vers la 2e année complémentaire",
    u"Admis en 1ère année commune", u"Admis en 2e année différenciée",
    u"Admis en 3e année dans les formes et sections", u"Réussite du 1er degré",
    u"Admis en 2e année différenciée complémentaire",
    // row 2
    u"", u"Admise", u"Admise avec restrictions", u"Ajournée", u"Refusée", u"Admise en 2e année commune",
    u"Orientée vers la 1ère année complémentaire", u"Orientée vers la 2e année complémentaire",
    u"Admise en 1re année commune", u"Admise en 2e année différenciée",
    u"Admise en 3e année dans les formes et sections", u"Réussite du 1er degré",
    u"Admises en 2e année différenciée complémentaire"};

inline constexpr std::array<QStringView, 3> SessionsFR = {u"", u"1re Session", u"2e Session"};
inline constexpr std::array<QStringView, 3> SessionsDE = {u"", u"Erste Sitzung", u"Zweite Sitzung"};
inline constexpr std::array<QStringView, 3> SessionsCertificatDE = {u"", u"Erste Sitzung", u"Zweite Sitzung"};

// German names of the years of study; index 0 is the first year.
inline constexpr std::array<QStringView, 7> AnneesDE = {u"erstes Beobachtungsjahr", u"zweites Jahr",
    u"drittes Jahr", u"viertes Jahr", u"fünftes Jahr", u"sechstes Jahr", u"siebtes Jahr"};

// The modules of document templates; a template stores the index.
inline constexpr std::array<QStringView, 5> ModulesDocument
    = {u"", u"Inscription", u"Absence", u"Signalétique", u"Discipline"};

// The short code of each teaching type 0-10.
inline constexpr std::array<QStringView, 11> CodesEnseignement
    = {u"", u"AU", u"BU", u"TB", u"TTR", u"CEFA", u"GA", u"", u"", u"", u"TÜ"};

inline constexpr std::array<QStringView, 4> CivilitesFR = {u"", u"Monsieur", u"Madame", u"Mademoiselle"};
inline constexpr std::array<QStringView, 4> CivilitesDE = {u"", u"Herr", u"Frau", u"Fräulein"};

// What grade entry accepts for a subject that is not graded (no empty entry).
inline constexpr std::array<QStringView, 3> CodesNonCoteFR = {u"-", u"NC", u"N.C."};
inline constexpr std::array<QStringView, 3> CodesNonCoteDE = {u"-", u"NB", u"N.B."};
