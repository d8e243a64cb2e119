#pragma once

#include <QSqlDatabase>

// A small school of 2012 for what teachers teach, built in code:
//
//   class 3A, grid G1: Alice (W, religion K, languages EN and NL), Bob (M, M,
//     FR and EN), Emma (W, K, FR and NL; left on 01/02/2013);
//   class 3A, grid G2: Chloe (W, K, FR and EN), David (M, no religion, FR
//     and NL);
//   class 4B, grid G1: Felix (M, M, FR and NL).
//
//   3A/G1: 100 Math (Dupont); 110 Religion group with 111 Religion
//     catholique (Martin) and 112 Morale split (link 1120 Leroy: Bob);
//     120 Langue 2 group with 121 Neerlandais (Leroy) and 122 Anglais
//     (Martin); 130 Histoire split (1300 Dupont: Alice, Emma; 1301 Martin:
//     Bob; 1302 Leroy: Bob, David); 140 Sport group with 141 Sport filles
//     (Petit); 150 Langue 1 group with 151 Anglais (Leroy).
//   3A/G2: 200 Math (Dupont); 210 Religion group taught by Lambert with
//     211 Religion catholique (Martin); 230 Histoire split (2300 Martin:
//     Chloe, David).
//   4B/G1: 300 Histoire (Leroy); 310 Religion group with 311 Morale split
//     (3110 Leroy: Felix).
//   2011, 3A/G1: 400 Math (Petit).
//
// Rousseau teaches nothing. Class cards 50 and 51 of model 3 (two periods)
// are attributed to 3A/G1 and 3A/G2. Every id below 1000 but the links; the counters
// start at 5000.
namespace TeacherFixture {

inline constexpr int Year = 2012;

enum MatiereId {
    Math = 1,
    Religion = 2,
    Catholique = 3,
    Morale = 4,
    Langue2 = 5,
    Neerlandais = 6,
    Anglais = 7,
    Histoire = 8,
    Sport = 9,
    SportFilles = 10,
    Langue1 = 11,
};
enum ProfId { Dupont = 1, Martin = 2, Leroy = 3, Petit = 4, Lambert = 5, Rousseau = 6 };
enum EleveId { Alice = 1, Bob = 2, Chloe = 3, David = 4, Emma = 5, Felix = 6 };
inline constexpr int ClasseCard = 50;
inline constexpr int ClasseCardG2 = 51;

void Build(QSqlDatabase db);

}  // namespace TeacherFixture
