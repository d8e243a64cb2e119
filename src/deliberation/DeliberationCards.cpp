/*
 * Reads what the council documents need from pupils' cards and study records: their session
 * results, the class's pupils, the subject rows of the cards' first period and their teachers.
 * TDeliberationClasse reads the cards once for the given pupils, and Card hands each one out or
 * raises. The free functions then filter and format the rows of a card returned by Card.
 */
#include "deliberation/DeliberationCards.h"

#include "core/Exceptions.h"
#include "core/FrenchCollation.h"
#include "model/BulletinEleve.h"
#include "model/Classe.h"
#include "model/Eleve.h"
#include "model/Etudes.h"
#include "model/Matieres.h"
#include "model/MatieresClasse.h"
#include "model/Professeurs.h"

#include <QSet>

#include <algorithm>

// With no pupils nothing is read, FData stays null, and every later Card call raises.
TDeliberationClasse::TDeliberationClasse(TEcole& ecole, const QList<TEleve*>& eleves)
{
    if (!eleves.isEmpty())
        FData = std::make_unique<TBulletinRunData>(ecole, eleves, TBulletinRunData::TReads::CardsOnly);
}

TBulletinEleve& TDeliberationClasse::Card(TEleve* eleve) const
{
    // When a card is missing, the message is the reader's own error for that pupil. The domain's
    // default is used when that error is empty or nothing was read.
    TBulletinEleve* bulletin = FData ? FData->Card(eleve) : nullptr;
    if (!bulletin) {
        const QString error = FData ? FData->Error(eleve) : QString();
        throw EOrvoError(error.isEmpty() ? ENoBulletinEleve().message() : error);
    }
    return *bulletin;
}

int ResultatSession(TEleve* eleve, int session)
{
    // Assumes the pupil has a study record. Any session other than 2 reads the first session's
    // result.
    const TEtude* etude = eleve->Etude();
    return session == 2 ? etude->RESULTAT_SESSION2 : etude->RESULTAT_SESSION1;
}

QList<TEleve*> ElevesOf(const TClasse& classe, bool sortis)
{
    QList<TEleve*> eleves;
    for (int i = 0; i < classe.EleveCount(); ++i) {
        TEleve* eleve = classe.GetEleve(i);
        // The class's order is kept; with `sortis` true every pupil is returned, those who left
        // included.
        if (sortis || !eleve->IsSorti())
            eleves.append(eleve);
    }
    return eleves;
}

QList<TBulletinEleveMatiere*> PremierePeriode(const TBulletinEleve& bulletin)
{
    QList<TBulletinEleveMatiere*> rows;
    // A card without periods gives no rows rather than an error.
    if (!bulletin.Periodes || bulletin.Periodes->Total() == 0)
        return rows;
    const TBulletinElevePeriode* periode = bulletin.Periodes->GetItem(0);
    // A first period without a subject list also gives no rows.
    for (int i = 0; periode->Matieres && i < periode->Matieres->Total(); ++i)
        rows.append(periode->Matieres->GetItem(i));
    return rows;
}

QList<TBulletinEleveMatiere*> MatieresAjournees(const TBulletinEleve& bulletin)
{
    QList<TBulletinEleveMatiere*> rows = PremierePeriode(bulletin);
    // Keeps only the rows whose Ajourne flag is set, in the first period's order.
    rows.removeIf([](const TBulletinEleveMatiere* row) { return !row->Ajourne; });
    return rows;
}

QList<TBulletinEleveMatiere*> MatieresEchouees(const TBulletinEleve& bulletin)
{
    QList<TBulletinEleveMatiere*> rows = PremierePeriode(bulletin);
    // Keeps only the rows that IsEchecAnnuel reports as failed.
    rows.removeIf([](const TBulletinEleveMatiere* row) { return !row->IsEchecAnnuel(); });
    return rows;
}

QString MatieresCotees(const QList<TBulletinEleveMatiere*>& rows)
{
    QStringList texts;
    for (const TBulletinEleveMatiere* row : rows) {
        const TMatiereClasse* matiere = row->MatiereClasse();
        // A row without a class subject, or without a catalogue subject, prints an empty label
        // before its totals.
        const QString libelle = matiere && matiere->Matiere ? matiere->Matiere->LIBELLE_OFFICIEL : QString();
        // ToGeneral(4) rounds the annual total to 4 significant digits; ToGeneral(15) prints the
        // maximum in full. An empty row list gives an empty text.
        texts.append(libelle + QStringLiteral(" (") + row->TotalAnnuel().ToGeneral(4) + u'/'
            + row->TotalMax().ToGeneral(15) + u')');
    }
    return texts.join(QStringLiteral(" - "));
}

QList<TProfesseur*> ProfesseursOf(const QList<const TBulletinEleve*>& bulletins)
{
    QList<TProfesseur*> professeurs;
    QSet<const TProfesseur*> seen;
    for (const TBulletinEleve* bulletin : bulletins) {
        for (const TBulletinEleveMatiere* row : PremierePeriode(*bulletin)) {
            TProfesseur* professeur = row->Professeur();
            // The first occurrence of each teacher across all cards fixes its place before the
            // sort. A null teacher or a blank surname is skipped.
            if (!professeur || professeur->NOM.trimmed().isEmpty() || seen.contains(professeur))
                continue;
            seen.insert(professeur);
            professeurs.append(professeur);
        }
    }
    // Sorts by French surname, then by Id. The stable sort keeps the order of first sight for
    // entries that compare equal.
    std::stable_sort(professeurs.begin(), professeurs.end(), [](const TProfesseur* a, const TProfesseur* b) {
        const int order = CompareFrench(a->NOM, b->NOM);
        return order != 0 ? order < 0 : a->Id < b->Id;
    });
    return professeurs;
}
