/*
 * Builds the preparatory register as one engine whose tree has a root per class and, under it, a
 * row per pupil with the yearly percentage and then the pupil's failed subjects with total over
 * maximum. In session 2 it lists only pupils whose first-session result is the postponement (3),
 * and under them only subjects marked postponed. Each class's cards are read once, and the pupil
 * count lets the caller tell an empty register.
 */
#include "deliberation/DeliberationRegistre.h"

#include "core/Constants.h"
#include "core/GlobalParams.h"
#include "deliberation/DeliberationCards.h"
#include "documents/Rapport.h"
#include "model/BulletinEleve.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Etudes.h"

TDeliberationDocument RegistreDocument(
    TEcole& ecole, const QList<TClasse*>& classes, int session, QWidget* owner)
{
    TDeliberationDocument document;
    TReportTree tree;
    for (const TClasse* classe : classes) {
        // A class root is added even when no pupil follows; such a class adds nothing to
        // document.Eleves.
        TReportNode& root = tree.AddRoot(classe->Key);
        root.Values.SetValue(QStringLiteral("Classe"), classe->Key);
        QList<TEleve*> eleves = ElevesOf(*classe, false);
        // Session 2 keeps only pupils postponed in session 1; any other session lists the whole
        // class.
        if (session == 2)
            eleves.removeIf([](TEleve* eleve) { return ResultatSession(eleve, 1) != 3; });
        const TDeliberationClasse cards(ecole, eleves);
        for (TEleve* eleve : std::as_const(eleves)) {
            const TBulletinEleve& bulletin = cards.Card(eleve);
            TReportNode& node = root.AddChild(eleve->NOM);
            node.Values.SetValue(QStringLiteral("NomEleve"), eleve->NOM);
            node.Values.SetValue(QStringLiteral("PrenomEleve"), eleve->PRENOM);
            node.Values.SetValue(QStringLiteral("Resultat"), bulletin.Pourcentage().ToGeneral(3) + u'%');
            ++document.Eleves;
            // A pupil without failures keeps his row but gets no subject rows.
            if (bulletin.EchecCount() <= 0)
                continue;
            for (const TBulletinEleveMatiere* row : MatieresEchouees(bulletin)) {
                // In session 2 a failed subject not marked Ajourne is left out.
                if (session == 2 && !row->Ajourne)
                    continue;
                TReportNode& matiere = node.AddChild(row->LibelleCours());
                matiere.Values.SetValue(QStringLiteral("Matiere"), row->LibelleCours());
                matiere.Values.SetValue(QStringLiteral("CoteReelle"),
                    row->TotalAnnuel().ToGeneral(3) + u'/' + row->TotalMax().ToGeneral(3));
            }
        }
    }
    auto rapport = std::make_unique<TRapport>(QStringLiteral("Décision de délibération"), 1, std::move(tree),
        DeliberationTemplate(QStringLiteral("DeliberationRegistre")), owner);
    rapport->Variables.Clear();
    rapport->SetVariable(QStringLiteral("NomEcole"), GlobalParams.NomEcole);
    rapport->SetVariable(QStringLiteral("AnneeScolaire"), ecole.SchoolYearLabel());
    // Session 2 takes the second label, any other session the first.
    rapport->SetVariable(QStringLiteral("NomSession"), SessionsFR[session == 2 ? 2 : 1].toString());
    document.Engines.push_back(std::move(rapport));
    return document;
}
