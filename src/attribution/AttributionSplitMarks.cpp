// The pupils' check tree of the split-subject page: the grid's classes and
// pupils, the marks of a subject's teacher and the ticking of his group.

#include "attribution/AttributionSplitPage.h"
#include "core/Dialogs.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Etudes.h"
#include "model/Matieres.h"
#include "model/MatieresClasse.h"
#include "model/Professeurs.h"
#include "widgets/ControlHelpers.h"
#include "widgets/EcoleTree.h"

#include <QBrush>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

// These are the TYPE_MATIERE values that mayFollow tests: 1 for a religion course, 3 for a girls'
// or boys' course.
constexpr int CategoryReligion = 1;
constexpr int CategoryFillesGarcons = 3;

const QString NoMatiere = QStringLiteral("Veuillez sélectionner une matière dans les grilles");
const QString NoProfesseur = QStringLiteral("Veuillez sélectionner un professeur dans la liste");

// A read-only node keeps its mark but cannot be ticked by the user.
bool isReadOnly(const QTreeWidgetItem* node)
{
    return !(node->flags() & Qt::ItemIsUserCheckable);
}

// Only the user-checkable flag and the grey colour change. The check state is left as it is, so a
// greyed node can still show a tick.
void setEditable(QTreeWidgetItem* node, bool editable)
{
    node->setFlags(
        editable ? node->flags() | Qt::ItemIsUserCheckable : node->flags() & ~Qt::ItemIsUserCheckable);
    const QBrush colour = editable ? QBrush(Qt::black) : QBrush(Qt::gray);
    node->setForeground(0, colour);
    node->setForeground(1, colour);
}

bool isTicked(const QTreeWidgetItem* node)
{
    return node->checkState(0) == Qt::Checked;
}

// Whether the pupil may follow that course: a girls' or boys' course his
// sex, a religion course his religion. Other courses take everyone.
bool mayFollow(const TMatiere* matiere, TEleve* eleve)
{
    if (!matiere)
        return true;
    // Only the codes M, F and W restrict by sex; a course of kind 3 with any other code takes
    // everyone. With code F, only pupils whose SEXE_TYPE is F may follow.
    if (matiere->TYPE_MATIERE == CategoryFillesGarcons
        && (matiere->CODE_LIEN == u"M" || matiere->CODE_LIEN == u"F" || matiere->CODE_LIEN == u"W"))
        return eleve->SEXE_TYPE == matiere->CODE_LIEN;
    // A religion course without a code takes everyone.
    if (matiere->TYPE_MATIERE == CategoryReligion && !matiere->CODE_LIEN.isEmpty())
        return eleve->Etude()->CODE_RELIGION == matiere->CODE_LIEN;
    return true;
}

}  // namespace

void TAttributionSplitPage::fillClasses(TGrilleClasse* grille)
{
    // Signals are blocked so that building the tree and setting check states do not reach
    // tvClasseCheckClick. FShownGrille records the grid shown, so treeGrilleMatiereClick rebuilds
    // the tree only when the grid changes. With no grid, the tree is emptied.
    const QSignalBlocker blocker(tvClasse);
    FShownGrille = grille;
    if (!grille) {
        tvClasse->clear();
        return;
    }
    // The grid's classes: its pupils who have not left, in their classes.
    FillEcoleTreeGrid(&FEcole, tvClasse, true, EcoleTreeClasses, false);
    for (int i = 0; i < tvClasse->topLevelItemCount(); ++i) {
        QTreeWidgetItem* classe = tvClasse->topLevelItem(i);
        // Walks the children backwards because takeChild shifts the later indices. A node without
        // a pupil, or whose pupil is in another class or grid, is removed.
        for (int j = classe->childCount() - 1; j >= 0; --j) {
            const TEleve* eleve = NodeEleve(classe->child(j));
            if (!eleve || eleve->CLASSE_CODE != grille->CLASSE_CODE
                || eleve->GRILLE_CODE != grille->GRILLE_CODE)
                delete classe->takeChild(j);
        }
    }
    DeleteEmptyNodes(tvClasse, 0);
    // Setting an explicit Unchecked state is what gives each remaining class and pupil node its
    // check box.
    for (int i = 0; i < tvClasse->topLevelItemCount(); ++i) {
        QTreeWidgetItem* classe = tvClasse->topLevelItem(i);
        classe->setCheckState(0, Qt::Unchecked);
        for (int j = 0; j < classe->childCount(); ++j)
            classe->child(j)->setCheckState(0, Qt::Unchecked);
    }
    tvClasse->expandAll();
}

void TAttributionSplitPage::refreshMarks(TMatiereClasse* matiere, TProfesseur* professeur)
{
    // FRefreshing and the signal blocker both keep the state changes below from being taken for
    // user ticks.
    FRefreshing = true;
    const QSignalBlocker blocker(tvClasse);
    // The link is null when the teacher is not linked to the subject; then no pupil is ticked for
    // him.
    TMatiereClasseProf* link = matiere->GetProfesseurs()->FindByProfesseur(professeur);
    const QString profName = professeur->GetFullName();
    for (int i = 0; i < tvClasse->topLevelItemCount(); ++i) {
        QTreeWidgetItem* classe = tvClasse->topLevelItem(i);
        bool allTaken = true;
        bool anyReadOnly = false;
        for (int j = 0; j < classe->childCount(); ++j) {
            QTreeWidgetItem* node = classe->child(j);
            TEleve* eleve = NodeEleve(node);
            node->setCheckState(0, Qt::Unchecked);
            node->setText(1, QString());
            setEditable(node, mayFollow(matiere->Matiere, eleve));
            if (link && link->GetEleves()->Find(eleve->Id)) {
                node->setCheckState(0, Qt::Checked);
                node->setText(1, profName);
            }
            QString other;
            // This check comes after the teacher's own pupils, so a pupil held by another teacher
            // of the subject ends up ticked with that teacher's name and read-only.
            if (matiere->FindOtherProfOfEleve(eleve->Id, professeur, other)) {
                node->setCheckState(0, Qt::Checked);
                node->setText(1, other);
                setEditable(node, false);
            }
            // A class counts as taken when each pupil is ticked or read-only. For example, one
            // pupil ticked for this teacher and one held by another sets both allTaken and
            // anyReadOnly, so the class is ticked and greyed. Two pupils ticked for this teacher
            // leave the class ticked but editable, so unticking it frees them.
            allTaken = allTaken && (isTicked(node) || isReadOnly(node));
            anyReadOnly = anyReadOnly || isReadOnly(node);
        }
        classe->setText(1, QString());
        setEditable(classe, !(allTaken && anyReadOnly));
        classe->setCheckState(0, allTaken ? Qt::Checked : Qt::Unchecked);
    }
    FRefreshing = false;
}

void TAttributionSplitPage::tvClasseCheckClick(QTreeWidgetItem* node)
{
    // Ignores changes made while refreshing and nodes the user may not tick. A teacher not linked
    // to the subject is ignored without a message.
    if (FRefreshing || isReadOnly(node))
        return;
    if (!FMatiere) {
        Dialogs().messageBox(NoMatiere);
        return;
    }
    if (!FProfesseur) {
        Dialogs().messageBox(NoProfesseur);
        return;
    }
    if (!FMatiere->GetProfesseurs()->FindByProfesseur(FProfesseur))
        return;
    // Blocks signals so that ticking the children does not re-enter this handler.
    const QSignalBlocker blocker(tvClasse);
    if (NodeEleve(node)) {
        tickEleve(node, isTicked(node));
        return;
    }
    const QString profName = FProfesseur->GetFullName();
    // Ticking a class ticks each editable pupil not yet ticked. Unticking it unticks only the
    // pupils showing this teacher's name, leaving other teachers' pupils alone.
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem* child = node->child(i);
        if (isTicked(node) && !isTicked(child) && !isReadOnly(child)) {
            child->setCheckState(0, Qt::Checked);
            tickEleve(child, true);
        } else if (!isTicked(node) && child->text(1) == profName) {
            child->setCheckState(0, Qt::Unchecked);
            tickEleve(child, false);
        }
    }
}

void TAttributionSplitPage::tickEleve(QTreeWidgetItem* node, bool ticked)
{
    // Assumes the teacher is linked to FMatiere, which tvClasseCheckClick checks first. The Find
    // keeps a pupil from being added twice.
    TMatiereClasseProfEleves* eleves = FMatiere->GetProfesseurs()->FindByProfesseur(FProfesseur)->GetEleves();
    const int eleveId = NodeEleve(node)->Id;
    if (ticked) {
        if (!eleves->Find(eleveId))
            eleves->AddEleve(eleveId);
        // Column 1 holds the teacher's full name, which class unticking and clearProfName compare
        // against.
        node->setText(1, FProfesseur->GetFullName());
    } else {
        eleves->RemoveEleve(eleveId);
        node->setText(1, QString());
    }
}

void TAttributionSplitPage::clearProfName(const QString& name)
{
    // Blanks column 1 of each pupil showing the name; check states stay as they are.
    const QSignalBlocker blocker(tvClasse);
    for (int i = 0; i < tvClasse->topLevelItemCount(); ++i) {
        QTreeWidgetItem* classe = tvClasse->topLevelItem(i);
        for (int j = 0; j < classe->childCount(); ++j) {
            if (classe->child(j)->text(1) == name)
                classe->child(j)->setText(1, QString());
        }
    }
}
