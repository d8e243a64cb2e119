/*
 * Builds the courses of a grid's religion, language and girls-boys groups from the codes of its
 * pupils. Each public function finds its group in the list, or a language group for each of ranks
 * 1 to 3, and collects the distinct codes of the pupils not marked as left through codesOf. It
 * then looks up the catalogue subject for each code and hands it to attach, which creates the
 * course, adds it to the list and puts it under the group. Each answers only the courses this call
 * created, and nothing when the group is missing.
 */
#include "attribution/AttributionCours.h"

#include "model/Classe.h"
#include "model/Eleve.h"
#include "model/Etudes.h"
#include "model/Matieres.h"
#include "model/MatieresClasse.h"

#include <QStringList>

#include <functional>

namespace {

// The distinct codes of the grid's pupils who have not left, in the
// pupils' order.
QStringList codesOf(const TGrilleClasse& grille, const std::function<QString(TEleve&)>& code, bool skipBlank)
{
    // Codes keep the order in which pupils first show them: pupils coded "C", "P", "C" give ["C",
    // "P"].
    QStringList codes;
    for (int i = 0; i < grille.EleveCount(); ++i) {
        TEleve* eleve = grille.GetEleve(i);
        if (eleve->IsSorti())
            continue;
        const QString value = code(*eleve);
        // The blank test trims the code but the duplicate test compares it as read, so " C" and
        // "C" count as two codes; without skipBlank a blank code is kept and looked up like any
        // other.
        if ((skipBlank && value.trimmed().isEmpty()) || codes.contains(value))
            continue;
        codes.append(value);
    }
    return codes;
}

// A language course is refused only when its group holds it already; the
// other kinds also when the grid holds the subject at top level.
void attach(TMatieresClasse& list, TMatiereClasse* group, TMatiere* matiere, QList<TMatiereClasse*>& added,
    bool topLevelToo = true)
{
    // No catalogue subject for the code means no course. With topLevelToo false, as for languages,
    // a subject the grid already holds at top level may still become a course under the group.
    if (!matiere || (topLevelToo && list.ContainsMatiere(matiere)) || list.ContainsSubMatiere(group, matiere))
        return;
    // The course is added to the list first, then attached under the group, and recorded for the
    // caller.
    auto* course = new TMatiereClasse(list);
    course->Matiere = matiere;
    list.Add(course);
    list.AttachSubMatiere(group, course);
    added.append(course);
}

}  // namespace

QList<TMatiereClasse*> CreerCoursReligion(TMatieresClasse& list, const TGrilleClasse& grille)
{
    QList<TMatiereClasse*> added;
    TMatiereClasse* group = list.FindReligionGroup();
    if (!group)
        return added;
    const QStringList codes = codesOf(
        grille, [](TEleve& eleve) { return eleve.Etude()->CODE_RELIGION; }, false);
    for (const QString& code : codes)
        attach(list, group, list.Matieres().FindReligion(code), added);
    return added;
}

QList<TMatiereClasse*> CreerCoursLangue(TMatieresClasse& list, const TGrilleClasse& grille)
{
    QList<TMatiereClasse*> added;
    // Each rank is handled on its own; a rank without its group is passed over and the other ranks
    // still get their courses.
    for (int rank = 1; rank <= 3; ++rank) {
        TMatiereClasse* group = list.FindLangueGroup(rank);
        if (!group)
            continue;
        const QStringList codes = codesOf(
            grille,
            [rank](TEleve& eleve) {
                const TEtude* etude = eleve.Etude();
                // Rank 1 reads CODE_LANGUE, rank 2 CODE_LANGUE_2 and rank 3 CODE_LANGUE_3 of the
                // pupil's study.
                return rank == 1 ? etude->CODE_LANGUE
                                 : (rank == 2 ? etude->CODE_LANGUE_2 : etude->CODE_LANGUE_3);
            },
            true);
        for (const QString& code : codes)
            attach(list, group, list.Matieres().FindLangue(code), added, false);
    }
    return added;
}

QList<TMatiereClasse*> CreerCoursFillesGarcons(TMatieresClasse& list, const TGrilleClasse& grille)
{
    QList<TMatiereClasse*> added;
    TMatiereClasse* group = list.FindFillesGarconsGroup();
    if (!group)
        return added;
    const QStringList codes = codesOf(
        grille, [](TEleve& eleve) { return eleve.SEXE_TYPE; }, false);
    for (const QString& code : codes)
        attach(list, group, list.Matieres().FindFillesGarcons(code), added);
    return added;
}
