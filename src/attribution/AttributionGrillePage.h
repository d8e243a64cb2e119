#pragma once

#include "widgets/WizardFrame.h"

#include <memory>
#include <vector>

class QAction;
class QKeyEvent;
class QMenu;
class QTreeWidget;
class TAttributionGrilles;
class TGrilleClasse;
class THyperGrid;
class TMatiereClasse;
class TMatieresClasse;

// The third page of the subject-attribution wizard: the class grids of the
// displayed year on the left, the chosen grid's subjects on the right, in
// order, with their common teacher, category and (German variant) maxima,
// the courses of a group just below it.
class TAttributionGrillePage : public TWizardPage {
    Q_OBJECT
public:
    explicit TAttributionGrillePage(QWidget* parent = nullptr);
    ~TAttributionGrillePage() override;

    // Fills the grid tree and lays the grid out (the maxima columns only
    // for the profile code "CIP").
    void Setup(TAttributionGrilles& grilles);

    // Entering the page: the drop-down lists follow the catalogues.
    void wpAttributionPage();
    void cxTreeView1Change();
    void cxTreeView1KeyUp(int key);
    void grdAttributionKeyDown(QKeyEvent* event);
    void grdAttributionCellEdited(int col, int row);
    bool grdAttributionGetReadOnly(int col, int row) const;
    void popAttributionPopup();

    // The pop-up menu's entries.
    void MonterMatiere();
    void DescendreMatiere();
    void RecopierGrillePrecedente();
    void EnleverMatiere();
    void EnleverProfesseur();
    void CreerCoursReligion();
    void CreerCoursLangue();
    void CreerCoursFillesGarcons();
    void CopierAnneePrecedente(bool withProfesseurs);

    TGrilleClasse* ChosenGrille() const { return FGrille; }
    void ChooseGrille(TGrilleClasse* grille);
    // The grid subject of a row (its category cell's object); null when
    // none.
    TMatiereClasse* RowMatiere(int row) const;

    QTreeWidget* cxTreeView1 = nullptr;
    THyperGrid* grdAttribution = nullptr;
    QMenu* popAttribution = nullptr;
    QAction* actMonter = nullptr;
    QAction* actDescendre = nullptr;
    QAction* actRecopier = nullptr;
    QAction* actEnleverMatiere = nullptr;
    QAction* actEnleverProfesseur = nullptr;
    QAction* actReligion = nullptr;
    QAction* actLangue = nullptr;
    QAction* actFillesGarcons = nullptr;
    QMenu* mnuAnneePrecedente = nullptr;
    QAction* actMatieresSeules = nullptr;
    QAction* actMatieresProfesseurs = nullptr;

    enum Column {
        ColMatiere = 0,
        ColProfesseur,
        ColCategorie,
        ColMaxJA1,
        ColMaxPruf1,
        ColMaxJA2,
        ColMaxPruf2
    };

private:
    // The shortcut keys F2 and F5 to F9, from the grid or from the grid
    // tree; false for another key.
    bool runShortcut(int key, bool fromTree);
    void setupGrid();
    // The drop-down lists of the subject and teacher columns.
    void refreshLists();
    void fillGrid(const TMatiereClasse* current = nullptr);
    void showRow(int row, TMatiereClasse* matiere);
    // The row's grid subject; a row without one gets a new one at its
    // position.
    TMatiereClasse* rowMatiereOrNew(int row);
    // The answers of the column's edit; false empties the cell.
    bool editMatiere(TMatiereClasse* matiere, const QString& text);
    bool editProfesseur(TMatiereClasse* matiere, const QString& text);
    bool copyPreviousYearOffered();
    bool isEmpty();
    TMatieresClasse* list();
    TGrilleClasse* previousGrille() const;

    TAttributionGrilles* FGrilles = nullptr;
    TGrilleClasse* FGrille = nullptr;
    bool FMaxima = false;
    // Grid subjects of rows being filled in that have no subject yet.
    std::vector<std::unique_ptr<TMatiereClasse>> FUnlisted;
};
