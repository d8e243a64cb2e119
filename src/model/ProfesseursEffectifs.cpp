#include "model/ProfesseursEffectifs.h"

#include "core/QueryInternal.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Etudes.h"
#include "model/Professeurs.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>
#include <tuple>

namespace {
constexpr int CategoryReligion = 1;
constexpr int CategoryLangue = 2;
constexpr int CategoryFillesGarcons = 3;

// Both subject columns are called MATIEREID: they are read by position.
// The rows are put in order and repeats skipped in memory.
// The grids of which the teacher is the common teacher.
const QString SelectGrilles = QStringLiteral(
    "SELECT MATIERES_CLASSES.MATIEREID, TAB2.MATIEREID, MATIERES_CLASSES.CODEETUDE, "
    "MATIERES_CLASSES.CODEGRILLE "
    "FROM MATIERES_CLASSES "
    "LEFT JOIN MATIERES_CLASSES TAB2 ON MATIERES_CLASSES.ROOT_MATIERECLASSE = TAB2.MATIERESCLASSEID "
    "WHERE MATIERES_CLASSES.PROFID = ? AND MATIERES_CLASSES.ANNEESCOLAIRE = ?%1");
// The pupils of the teacher's groups in split subjects.
const QString SelectGroupes = QStringLiteral(
    "SELECT TAB1.MATIEREID, TAB2.MATIEREID, MATIERES_CLASSES_PROFS_ELEVES.ELEVE_ID, "
    "TAB1.CODEETUDE, TAB1.CODEGRILLE "
    "FROM MATIERES_CLASSES_PROFS_ELEVES "
    "JOIN MATIERES_CLASSES_PROFS ON MATIERES_CLASSES_PROFS.MATIERESCLASSESPROF_ID "
    "= MATIERES_CLASSES_PROFS_ELEVES.MATIERESCLASSESPROF_ID "
    "JOIN MATIERES_CLASSES TAB1 ON TAB1.MATIERESCLASSEID = MATIERES_CLASSES_PROFS.MATIERESCLASSEID "
    "LEFT JOIN MATIERES_CLASSES TAB2 ON TAB1.ROOT_MATIERECLASSE = TAB2.MATIERESCLASSEID "
    "WHERE MATIERES_CLASSES_PROFS.PROFESSEUR_ID = ? AND TAB1.ANNEESCOLAIRE = ? AND TAB1.PROFID IS NULL%1");

// A subject row of the teacher: the catalogue subject, that of its group
// (0 for a top-level subject) and the class grid.
struct GrilleRow {
    int matiere = 0;
    int groupe = 0;
    QString classe;
    QString grille;

    bool operator<(const GrilleRow& other) const
    {
        return std::tie(matiere, groupe, classe, grille)
            < std::tie(other.matiere, other.groupe, other.classe, other.grille);
    }
};

struct GroupeRow {
    GrilleRow grille;
    int eleve = 0;

    bool operator<(const GroupeRow& other) const
    {
        return std::tie(grille, eleve) < std::tie(other.grille, other.eleve);
    }
};

// What the teacher teaches in the year, read in two statements; with a
// subject id, in that catalogue subject only.
struct Rows {
    QList<GrilleRow> grilles;
    QList<GroupeRow> groupes;
};

GrilleRow readGrille(const QSqlQuery& query, int classe, int grille)
{
    return {query.value(0).toInt(), query.value(1).isNull() ? 0 : query.value(1).toInt(),
        query.value(classe).toString(), query.value(grille).toString()};
}

Rows readRows(TDataModule1& dataModule, int professeurId, int annee, std::optional<int> matiereId)
{
    Rows rows;
    QVariantList values = {professeurId, annee};
    if (matiereId)
        values.append(*matiereId);
    TQueryInternal grilles(dataModule);
    grilles.Run(
        SelectGrilles.arg(matiereId ? QStringLiteral(" AND MATIERES_CLASSES.MATIEREID = ?") : QString()),
        values);
    while (grilles.next())
        rows.grilles.append(readGrille(grilles, 2, 3));
    TQueryInternal groupes(dataModule);
    groupes.Run(SelectGroupes.arg(matiereId ? QStringLiteral(" AND TAB1.MATIEREID = ?") : QString()), values);
    while (groupes.next())
        rows.groupes.append({readGrille(groupes, 3, 4), groupes.value(2).toInt()});
    // By subject, top-level first, then grid (and pupil).
    std::sort(rows.grilles.begin(), rows.grilles.end());
    std::sort(rows.groupes.begin(), rows.groupes.end());
    return rows;
}

// Whether the pupil follows the course the entry stands for. A religion
// entry without a link code keeps the pupils without a religion code.
bool followsCours(TEleve* eleve, const TMatiereProfesseur& entry)
{
    switch (entry.TYPE_MATIERE) {
    case CategoryFillesGarcons:
        return entry.CODE_LIEN.isEmpty() || eleve->SEXE_TYPE == entry.CODE_LIEN;
    case CategoryLangue: {
        if (!entry.Parent)
            return true;
        const TEtude* etude = eleve->Etude();
        switch (entry.Parent->TYPE_SOUSMATIERE) {
        case 1:
            return etude->CODE_LANGUE == entry.CODE_LIEN;
        case 2:
            return etude->CODE_LANGUE_2 == entry.CODE_LIEN;
        case 3:
            return etude->CODE_LANGUE_3 == entry.CODE_LIEN;
        default:
            return true;
        }
    }
    case CategoryReligion:
        return eleve->Etude()->CODE_RELIGION == entry.CODE_LIEN;
    default:
        return true;
    }
}

// Fills the entries' pupils from the rows read. The school's pupils those
// rows name are found in one pass over the school, whatever the number of
// grids and entries.
class ElevesBuilder {
public:
    ElevesBuilder(TEcole& ecole, const Rows& rows)
        : FRows(rows)
    {
        QSet<QString> classes;
        QSet<Grille> grilles;
        for (const GrilleRow& row : rows.grilles) {
            classes.insert(row.classe);
            grilles.insert({row.classe, row.grille});
        }
        QSet<int> ids;
        for (const GroupeRow& row : rows.groupes)
            ids.insert(row.eleve);
        // Class by class, as TEcole::ElevesOfGrille lists them.
        for (int c = 0; c < ecole.ClasseCount(); ++c) {
            const TClasse* classe = ecole.GetClasse(c);
            for (int i = 0; i < classe->EleveCount(); ++i) {
                TEleve* eleve = classe->GetEleve(i);
                if (ids.contains(eleve->Id))
                    FElevesById[eleve->Id].append(eleve);
                if (classes.contains(eleve->CLASSE_CODE)) {
                    const Grille grille{eleve->CLASSE_CODE, eleve->GRILLE_CODE};
                    if (grilles.contains(grille) && !eleve->IsSorti())
                        FElevesOfGrille[grille].append(eleve);
                }
            }
        }
    }

    void Build(QList<TEleve*>& eleves, const TMatiereProfesseur& entry) const
    {
        eleves.clear();
        const int groupe = entry.Parent ? entry.Parent->Id : 0;
        QSet<Grille> grillesDone;
        for (const GrilleRow& row : FRows.grilles) {
            // Without a group every grid of the subject counts, as a
            // sub-course too; with one, only the sub-courses of that group.
            if (row.matiere != entry.Id || (groupe != 0 && row.groupe != groupe))
                continue;
            const Grille grille{row.classe, row.grille};
            if (!grillesDone.contains(grille)) {
                grillesDone.insert(grille);
                eleves += FElevesOfGrille.value(grille);
            }
        }
        QSet<TEleve*> listed(eleves.cbegin(), eleves.cend());
        for (const GroupeRow& row : FRows.groupes) {
            if (row.grille.matiere != entry.Id)
                continue;
            for (TEleve* eleve : FElevesById.value(row.eleve)) {
                if (!listed.contains(eleve) && eleve->CLASSE_CODE == row.grille.classe
                    && eleve->GRILLE_CODE == row.grille.grille && !eleve->IsSorti()) {
                    eleves.append(eleve);
                    listed.insert(eleve);
                }
            }
        }
        for (qsizetype i = eleves.size() - 1; i >= 0; --i) {
            if (!followsCours(eleves.at(i), entry))
                eleves.removeAt(i);
        }
    }

private:
    using Grille = QPair<QString, QString>;  // class code, grid code

    const Rows& FRows;
    // The pupils who have not left of each grid the rows name.
    QHash<Grille, QList<TEleve*>> FElevesOfGrille;
    // The objects of each pupil of the groups (a pupil enrolled twice in the
    // year is two objects).
    QHash<int, QList<TEleve*>> FElevesById;
};

// A new entry for a subject row; null when the catalogue lacks one of its
// subjects.
std::unique_ptr<TMatiereProfesseur> newEntry(TMatieres& catalogue, int matiereId, int groupeId)
{
    const TMatiere* matiere = catalogue.FindById(matiereId);
    const TMatiere* parent = groupeId != 0 ? catalogue.FindById(groupeId) : nullptr;
    if (!matiere || (groupeId != 0 && !parent))
        return nullptr;
    auto entry = std::make_unique<TMatiereProfesseur>();
    entry->Id = matiere->Id;
    entry->LIBELLE_OFFICIEL = matiere->LIBELLE_OFFICIEL;
    entry->TYPE_MATIERE = matiere->TYPE_MATIERE;
    entry->TYPE_SOUSMATIERE = matiere->TYPE_SOUSMATIERE;
    entry->CODE_LIEN = matiere->CODE_LIEN;
    entry->Parent = parent;
    entry->Texte = parent ? parent->LIBELLE_OFFICIEL + QStringLiteral(" : ") + matiere->LIBELLE_OFFICIEL
                          : matiere->LIBELLE_OFFICIEL;
    return entry;
}
}  // namespace

TProfesseursEffectifs::TProfesseursEffectifs(TEcole& ecole)
    : FEcole(ecole)
{
}

void TProfesseursEffectifs::LoadMatieres(TMatieresProfesseur& matieres, const TProfesseur& professeur)
{
    matieres.clear();
    const Rows rows = readRows(FEcole.DataModule(), professeur.Id, FEcole.Year(), std::nullopt);
    TMatieres& catalogue = *FEcole.Matieres();
    const ElevesBuilder builder(FEcole, rows);
    QSet<QPair<int, int>> done;
    QSet<QString> textes;
    const auto add = [&](const GrilleRow& row, bool onlyNewText) {
        if (done.contains({row.matiere, row.groupe}))
            return;
        done.insert({row.matiere, row.groupe});
        std::unique_ptr<TMatiereProfesseur> entry = newEntry(catalogue, row.matiere, row.groupe);
        if (!entry || (onlyNewText && textes.contains(entry->Texte)))
            return;
        textes.insert(entry->Texte);
        builder.Build(entry->Eleves, *entry);
        matieres.push_back(std::move(entry));
    };
    for (const GrilleRow& row : rows.grilles)
        add(row, false);
    done.clear();
    for (const GroupeRow& row : rows.groupes)
        add(row.grille, true);
}

void TProfesseursEffectifs::LoadEleves(
    QList<TEleve*>& eleves, const TProfesseur& professeur, const TMatiereProfesseur& entry)
{
    const Rows rows = readRows(FEcole.DataModule(), professeur.Id, FEcole.Year(), entry.Id);
    ElevesBuilder(FEcole, rows).Build(eleves, entry);
}

void TProfesseursEffectifs::FilterEleves(
    QList<TEleve*>& out, const QList<TEleve*>& eleves, const TClasse* classe)
{
    for (TEleve* eleve : eleves) {
        if (eleve->Classe() == classe)
            out.append(eleve);
    }
}
