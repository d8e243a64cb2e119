#pragma once

#include <QSqlDatabase>

// A small school year for the user reports, built in code:
//   class 1A (in the class table, grid GEN with its description):
//     "O'Brien & <Fils>" Zoé, with a first guardian (address type 0);
//     Dupont Élodie, with a second and a third guardian (types 1 and 2);
//     Martin Luc, who left during the year.
//   class 2B (missing from the class table and the grids):
//     Étienne Paul, without any address; dubois anne.
// The coded lists carry a guardian's title and quality of their own and the
// countries one country, so that the looked-up values are known.
namespace ReportFixture {

inline constexpr int Year = 2026;

enum EleveId { OBrien = 61, Dupont = 62, Martin = 63, Etienne = 64, Dubois = 65 };
// The coded-list orders and the country the guardians use.
inline constexpr int TitreOrder = 91;
inline constexpr int QualiteOrder = 92;

void Build(QSqlDatabase db);

}  // namespace ReportFixture
