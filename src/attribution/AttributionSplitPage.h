#pragma once

#include "widgets/WizardFrame.h"

#include <functional>

class QComboBox;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TEcole;
class TEleve;
class TGrilleClasse;
class TMatiereClasse;
class TMatieresClasse;
class TProfesseur;
class TProfesseurs;

// The wizard page that names the teachers of each split subject and ticks their pupils.
//
// treeGrilleMatiere lists each grid of the year, under it its split
// subjects, under each subject its teachers. "Attribuer" (BitBtn5) and
// "Enlever" (BitBtn1) add or take out the teacher of cmbProfs for the chosen
// subject; tvClasse, shown while a teacher node is chosen, ticks the pupils
// of his group among the grid's pupils who have not left. Everything stays
// in the grids' subject lists, written when the wizard saves them; a
// teacher taken out is deleted with his group then.
//
// Object names: wpAttribClasse, treeGrilleMatiere, TabProf, cmbProfs,
// BitBtn5, BitBtn1, TabClasse, tvClasse.
class TAttributionSplitPage : public TWizardPage {
    Q_OBJECT
public:
    using TMatieresOf = std::function<TMatieresClasse&(TGrilleClasse*)>;
    // ecole: the displayed school (CurrentEcole) and its year's class grids; professeurs: the teacher
    // catalogue (AllProfesseurs); matieresOf: the wizard's subject list of a grid (created on first use by
    // the wizard, kept for its life).
    TAttributionSplitPage(
        TEcole& ecole, TProfesseurs& professeurs, TMatieresOf matieresOf, QWidget* parent = nullptr);
    // Entering the page (wpAttribClassePage): cmbProfs refilled, the tree rebuilt, the grid chosen on the
    // grid page (null: none) selected and expanded.
    void Enter(TGrilleClasse* chosenGrille);

private:
    void buildLayout();
    void addSubjectNodes(QTreeWidgetItem* grilleNode, TGrilleClasse* grille);
    QTreeWidgetItem* addProfNode(QTreeWidgetItem* matiereNode, TProfesseur* professeur);

    // treeGrilleMatiereClick: the chosen node's grid, subject and teacher.
    void treeGrilleMatiereClick(QTreeWidgetItem* node);
    void BitBtn5Click();  // "Attribuer"
    void BitBtn1Click();  // "Enlever"
    // The selection messages of both buttons; the teacher of cmbProfs, or
    // null after a message.
    TProfesseur* checkSelection();
    QTreeWidgetItem* matiereNode() const;
    void setTabCaption(QTabWidget* tab, const QString& caption);

    // tvClasse (AttributionSplitMarks.cpp).
    void fillClasses(TGrilleClasse* grille);
    void refreshMarks(TMatiereClasse* matiere, TProfesseur* professeur);
    void tvClasseCheckClick(QTreeWidgetItem* node);
    void tickEleve(QTreeWidgetItem* node, bool ticked);
    // The teacher's name beside each pupil that shows it is emptied.
    void clearProfName(const QString& name);

    TEcole& FEcole;
    TProfesseurs& FProfesseurs;
    TMatieresOf FMatieresOf;

    TGrilleClasse* FGrille = nullptr;       // the chosen node's grid
    TMatiereClasse* FMatiere = nullptr;     // the chosen node's subject
    TProfesseur* FProfesseur = nullptr;     // the chosen teacher node's teacher
    TGrilleClasse* FShownGrille = nullptr;  // the grid tvClasse shows
    bool FRefreshing = false;               // check clicks are the page's own

    QTreeWidget* treeGrilleMatiere = nullptr;
    QTabWidget* TabProf = nullptr;
    QComboBox* cmbProfs = nullptr;
    QPushButton* BitBtn5 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QTabWidget* TabClasse = nullptr;
    QTreeWidget* tvClasse = nullptr;
};
