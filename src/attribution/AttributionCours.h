#pragma once

#include <QList>

class TGrilleClasse;
class TMatiereClasse;
class TMatieresClasse;

// The courses of the religion, language and girls-boys groups of a class
// grid, made from the codes of its pupils who have not left: for each
// code, the catalogue's subject of that kind and link code becomes a course
// under the group (its TYPE_DIVISION set, the group's POS taken). A code
// without such a subject, a course the group already holds or (but for a
// language) a subject the grid holds at top level adds nothing, so running them again adds
// nothing. Each answers the courses it added; nothing without a group.
QList<TMatiereClasse*> CreerCoursReligion(TMatieresClasse& list, const TGrilleClasse& grille);
// Ranks 1 to 3, each under its own group.
QList<TMatiereClasse*> CreerCoursLangue(TMatieresClasse& list, const TGrilleClasse& grille);
QList<TMatiereClasse*> CreerCoursFillesGarcons(TMatieresClasse& list, const TGrilleClasse& grille);
