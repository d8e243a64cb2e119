/*
 * Expands a print reply into pupils: the chosen ones first, then each chosen class's pupils who
 * have not left.
 */
#include "model/PrintedPupils.h"

#include "core/PrintProtocol.h"
#include "model/Classe.h"
#include "model/Eleve.h"

QList<TEleve*> ElevesOf(const TPrintReply& reply)
{
    QList<TEleve*> eleves;
    if (reply.Eleves)
        eleves = *reply.Eleves;
    for (const TClasse* classe : reply.Classes ? *reply.Classes : QList<TClasse*>()) {
        // A null class entry is skipped by the loop condition.
        for (int i = 0; classe && i < classe->EleveCount(); ++i) {
            TEleve* eleve = classe->GetEleve(i);
            if (!eleve->IsSorti())
                eleves.append(eleve);
        }
    }
    return eleves;
}
