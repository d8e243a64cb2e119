/*
 * Builds the "Liste des résultats" report. For each class it keeps the pupils who have a nonzero
 * decision code in the session, and reads report cards for just the postponed ones (code 3). It
 * then fills one tree node per pupil with the decision label and its details. A single report
 * engine takes the tree, the session and the following year as variables.
 */
#include "deliberation/DeliberationResultats.h"

#include "core/Constants.h"
#include "deliberation/DeliberationCards.h"
#include "documents/Rapport.h"
#include "model/BulletinEleve.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Etudes.h"

namespace {

// Maps a decision code and the pupil's sex to a label from the Decisions table, which is laid out
// in rows of 13 codes. For example, a pupil with SEXE_TYPE "M" and code 3 gives row 1 and index
// 1*13+3 = 16. Any other sex uses row 2, giving index 29.
QString LibelleDecision(const TEleve* eleve, int code)
{
    // Codes outside 0..12 would fall into the next row, so they give an empty label instead.
    if (code < 0 || code > 12)
        return QString();
    const int row = eleve->SEXE_TYPE == QLatin1String("M") ? 1 : 2;
    return Decisions[std::size_t(row * 13 + code)].toString();
}

}  // namespace

TDeliberationDocument ResultatsDocument(
    TEcole& ecole, const QList<TClasse*>& classes, int session, QWidget* owner)
{
    TDeliberationDocument document;
    TReportTree tree;
    for (const TClasse* classe : classes) {
        TReportNode& root = tree.AddRoot(classe->Key);
        root.Values.SetValue(QStringLiteral("Classe"), classe->Key);
        QList<TEleve*> eleves = ElevesOf(*classe, true);
        // A code of 0 means no decision in this session, so those pupils are left out of the list
        // entirely.
        eleves.removeIf([session](TEleve* eleve) { return ResultatSession(eleve, session) == 0; });
        QList<TEleve*> ajournes = eleves;
        ajournes.removeIf([session](TEleve* eleve) { return ResultatSession(eleve, session) != 3; });
        // Cards are loaded only for postponed pupils, because only code 3 asks for cards.Card
        // below.
        const TDeliberationClasse cards(ecole, ajournes);
        for (TEleve* eleve : std::as_const(eleves)) {
            const int code = ResultatSession(eleve, session);
            TReportNode& node = root.AddChild(eleve->NOM);
            node.Values.SetValue(QStringLiteral("NomEleve"), eleve->NOM);
            node.Values.SetValue(QStringLiteral("PrenomEleve"), eleve->PRENOM);
            node.Values.SetValue(QStringLiteral("Resultat"), LibelleDecision(eleve, code));
            // A code 2 decision shows the study's restrictions, and adds a fixed "Restriction"
            // child so the template has a row to print it on.
            if (code == 2) {
                node.Values.SetValue(QStringLiteral("Detail"), eleve->Etude()->RESTRICTIONS);
                node.AddChild(QStringLiteral("Restriction"));
            } else if (code == 3) {
                // Each failed subject of a postponed pupil becomes a child node, labelled with the
                // subject name.
                for (const TBulletinEleveMatiere* row : MatieresAjournees(cards.Card(eleve))) {
                    TReportNode& matiere = node.AddChild(row->Libelle());
                    matiere.Values.SetValue(QStringLiteral("Detail"), row->Libelle());
                }
            }
            ++document.Eleves;
        }
    }
    auto rapport = std::make_unique<TRapport>(QStringLiteral("Décision de délibération"), 1, std::move(tree),
        DeliberationTemplate(QStringLiteral("DeliberationResultats")), owner);
    // The variables are cleared first, so only Session and Annee reach the template.
    rapport->Variables.Clear();
    rapport->SetVariable(QStringLiteral("Session"), QString::number(session));
    // Annee is the school's Year() plus one. For example, a Year() of 2023 prints 2024.
    rapport->SetVariable(QStringLiteral("Annee"), QString::number(ecole.Year() + 1));
    document.Engines.push_back(std::move(rapport));
    return document;
}
