/*
 * Runs the wizard page that gives split subjects their teachers. The left tree lists each grid,
 * the subjects the page handles under it, and each subject's linked teachers under that. The right
 * side holds a teacher combo with Attribuer and Enlever, and the grid's pupil tree. Enter fills
 * both lists and selects the grid it is given. Selecting a tree node sets FGrille, FMatiere and
 * FProfesseur, which the buttons and the pupil-tree code read; nodes keep their object's pointer
 * in Qt::UserRole, and the stored type tells a grid, subject or teacher node apart.
 */
#include "attribution/AttributionSplitPage.h"

#include "attribution/AttributionGrilles.h"
#include "core/Dialogs.h"
#include "core/ItemList.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Matieres.h"
#include "model/MatieresClasse.h"
#include "model/Professeurs.h"
#include "widgets/EcoleTree.h"
#include "widgets/EmptyListNote.h"
#include "widgets/ExceptionGuard.h"
#include "widgets/ItemListWidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString NoMatiere = QStringLiteral("Veuillez sélectionner une matière dans les grilles");
const QString NoProfesseur = QStringLiteral("Veuillez sélectionner un professeur dans la liste");
const QString NoGrille = QStringLiteral("Aucune Grille n'est sélectionnée");

constexpr int CategoryFillesGarcons = 3;
constexpr int CategoryCompetence = 5;

// Returns the pointer only when the node stores exactly a T*, so asking a subject node for a
// teacher gives null; the page tells node kinds apart this way. A null node gives null.
template <typename T> T* nodeObject(const QTreeWidgetItem* node)
{
    if (!node)
        return nullptr;
    const QVariant data = node->data(0, Qt::UserRole);
    return data.metaType() == QMetaType::fromType<T*>() ? data.value<T*>() : nullptr;
}

// A subject the page lists: split (no common teacher), and either an
// ordinary subject or one that is no group of courses, competences aside.
bool isListed(const TMatieresClasse& matieres, const TMatiereClasse* matiere)
{
    // Subjects with a common Professeur or without a Matiere are left out. Category 0 is always
    // listed and category 5 never. Any other category is listed only when it has no sub-subjects,
    // so a group's courses show but not the group itself.
    if (matiere->Professeur || !matiere->Matiere)
        return false;
    const int category = matiere->Matiere->TYPE_MATIERE;
    return category == 0 || (category != CategoryCompetence && !matieres.HasSubMatieres(matiere));
}

// A course of a religion, language or girls-boys group is named after its
// group too.
QString subjectText(const TMatiereClasse* matiere)
{
    const int category = matiere->Matiere->TYPE_MATIERE;
    // Kinds 1 to 3 with a parent subject read as "<group> : <course>", built from both official
    // labels; other subjects show their own label.
    if (category >= 1 && category <= CategoryFillesGarcons && matiere->Parent && matiere->Parent->Matiere)
        return matiere->Parent->Matiere->LIBELLE_OFFICIEL + QStringLiteral(" : ")
            + matiere->Matiere->LIBELLE_OFFICIEL;
    return matiere->Matiere->LIBELLE_OFFICIEL;
}

}  // namespace

TAttributionSplitPage::TAttributionSplitPage(
    TEcole& ecole, TProfesseurs& professeurs, TMatieresOf matieresOf, QWidget* parent)
    : TWizardPage(parent)
    , FEcole(ecole)
    , FProfesseurs(professeurs)
    , FMatieresOf(std::move(matieresOf))
{
    setObjectName(QStringLiteral("wpAttribClasse"));
    SetHeader(QStringLiteral("Attribution des professeurs aux classes"),
        QStringLiteral("Cet écran permet d'attribuer aux classes leurs professeurs respectifs"));
    buildLayout();

    // Changing the current node, by mouse or keyboard, drives the page's selection.
    connect(treeGrilleMatiere, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* node) { RunGuarded([&] { treeGrilleMatiereClick(node); }); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { RunGuarded([this] { BitBtn5Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { RunGuarded([this] { BitBtn1Click(); }); });
    // Only column 0 carries the check box. setText on column 1 also raises itemChanged, and that
    // change is filtered out here.
    connect(tvClasse, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node, int column) {
        if (column == 0)
            RunGuarded([&] { tvClasseCheckClick(node); });
    });
}

void TAttributionSplitPage::buildLayout()
{
    treeGrilleMatiere = new QTreeWidget(this);
    treeGrilleMatiere->setObjectName(QStringLiteral("treeGrilleMatiere"));
    treeGrilleMatiere->setColumnCount(1);
    treeGrilleMatiere->setHeaderHidden(true);
    treeGrilleMatiere->setMinimumWidth(220);
    SetEmptyListNote(treeGrilleMatiere, NoGrilleNote());

    TabProf = new QTabWidget(this);
    TabProf->setObjectName(QStringLiteral("TabProf"));
    auto* profPage = new QWidget(TabProf);
    auto* label = new QLabel(QStringLiteral("Professeur:"), profPage);
    cmbProfs = new QComboBox(profPage);
    cmbProfs->setObjectName(QStringLiteral("cmbProfs"));
    cmbProfs->setMinimumWidth(250);
    label->setBuddy(cmbProfs);
    BitBtn5 = new QPushButton(QStringLiteral("Attribuer"), profPage);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    BitBtn1 = new QPushButton(QStringLiteral("Enlever"), profPage);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    auto* profRow = new QHBoxLayout(profPage);
    profRow->addWidget(label);
    profRow->addWidget(cmbProfs, 1);
    profRow->addWidget(BitBtn5);
    profRow->addWidget(BitBtn1);
    TabProf->addTab(profPage, QStringLiteral("Attribution professeur - matière"));

    TabClasse = new QTabWidget(this);
    TabClasse->setObjectName(QStringLiteral("TabClasse"));
    auto* classePage = new QWidget(TabClasse);
    tvClasse = new QTreeWidget(classePage);
    tvClasse->setObjectName(QStringLiteral("tvClasse"));
    tvClasse->setColumnCount(2);
    tvClasse->setHeaderHidden(true);
    tvClasse->setColumnWidth(0, 200);
    tvClasse->setColumnWidth(1, 100);
    tvClasse->hide();
    auto* classeLayout = new QVBoxLayout(classePage);
    classeLayout->addWidget(tvClasse);
    // Each tab widget has one page. Its caption is set later by setTabCaption, which always
    // renames tab 0.
    TabClasse->addTab(classePage, QString());

    auto* right = new QVBoxLayout;
    right->addWidget(TabProf);
    right->addWidget(TabClasse, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(treeGrilleMatiere);
    layout->addLayout(right, 1);
}

void TAttributionSplitPage::setTabCaption(QTabWidget* tab, const QString& caption)
{
    tab->setTabText(0, caption);
}

void TAttributionSplitPage::Enter(TGrilleClasse* chosenGrille)
{
    // The combo is refilled from the teacher collection on each entry, so it follows the
    // collection's current content.
    TItemList profs;
    FProfesseurs.FillList(profs);
    FillComboBox(cmbProfs, profs);

    QTreeWidgetItem* chosen = nullptr;
    {
        // Signals are blocked while the tree is rebuilt; the selection handler is then run once,
        // explicitly, for the chosen node.
        const QSignalBlocker blocker(treeGrilleMatiere);
        FillEcoleTree(&FEcole, treeGrilleMatiere, false, EcoleTreeGrilles, false);
        for (int i = 0; i < treeGrilleMatiere->topLevelItemCount(); ++i) {
            QTreeWidgetItem* grilleNode = treeGrilleMatiere->topLevelItem(i);
            TGrilleClasse* grille = NodeGrille(grilleNode);
            addSubjectNodes(grilleNode, grille);
            // A grid node is chosen only when its grid is the one passed in. With no match,
            // nothing is current and nothing is expanded.
            if (grille && grille == chosenGrille)
                chosen = grilleNode;
        }
        treeGrilleMatiere->setCurrentItem(chosen);
        if (chosen)
            chosen->setExpanded(true);
    }
    treeGrilleMatiereClick(chosen);
}

void TAttributionSplitPage::addSubjectNodes(QTreeWidgetItem* grilleNode, TGrilleClasse* grille)
{
    if (!grille)
        return;
    // Each listed subject becomes a node with its linked teachers beneath it; links without a
    // Professeur get no node.
    TMatieresClasse& matieres = FMatieresOf(grille);
    for (int i = 0; i < matieres.Total(); ++i) {
        TMatiereClasse* matiere = matieres.GetItem(i);
        if (!isListed(matieres, matiere))
            continue;
        auto* matiereNode = new QTreeWidgetItem(grilleNode, {subjectText(matiere)});
        matiereNode->setData(0, Qt::UserRole, QVariant::fromValue(matiere));
        TMatiereClasseProfesseurs* links = matiere->GetProfesseurs();
        for (int j = 0; j < links->Total(); ++j) {
            if (TProfesseur* professeur = links->GetItem(j)->Professeur)
                addProfNode(matiereNode, professeur);
        }
        // Nothing to keep: read again when needed. A collection holding a
        // removal waits for the save.
        if (links->Total() == 0 && !links->IsModified())
            matiere->FreeProfesseurs();
    }
}

QTreeWidgetItem* TAttributionSplitPage::addProfNode(QTreeWidgetItem* matiereNode, TProfesseur* professeur)
{
    auto* node = new QTreeWidgetItem(matiereNode, {professeur->GetFullName()});
    node->setData(0, Qt::UserRole, QVariant::fromValue(professeur));
    return node;
}

QTreeWidgetItem* TAttributionSplitPage::matiereNode() const
{
    // Returns the subject node for the current selection: a teacher node's parent, or the subject
    // node itself. Returns null when a grid node, or nothing, is current.
    QTreeWidgetItem* node = treeGrilleMatiere->currentItem();
    if (node && nodeObject<TProfesseur>(node))
        node = node->parent();
    return nodeObject<TMatiereClasse>(node) ? node : nullptr;
}

void TAttributionSplitPage::treeGrilleMatiereClick(QTreeWidgetItem* node)
{
    // The three selections come from the node's place in the tree. A teacher node sits under a
    // subject under a grid, and a subject node sits under a grid; any other node is taken as the
    // grid itself. Clicking teacher X under subject S of grid G sets FProfesseur to X, FMatiere to
    // S and FGrille to G.
    QTreeWidgetItem* matiereNode = nullptr;
    QTreeWidgetItem* grilleNode = node;
    FProfesseur = nodeObject<TProfesseur>(node);
    if (FProfesseur)
        matiereNode = node->parent();
    else if (nodeObject<TMatiereClasse>(node))
        matiereNode = node;
    if (matiereNode)
        grilleNode = matiereNode->parent();
    FMatiere = nodeObject<TMatiereClasse>(matiereNode);
    FGrille = NodeGrille(grilleNode);

    setTabCaption(TabProf,
        FMatiere ? QStringLiteral("Attribuer ") + FMatiere->Matiere->LIBELLE_OFFICIEL + QStringLiteral(" à")
                 : QString());
    // The pupil tree is rebuilt only when the grid changes.
    if (FGrille != FShownGrille)
        fillClasses(FGrille);
    if (FProfesseur) {
        setTabCaption(
            TabClasse, QStringLiteral("Attribuer ") + FProfesseur->GetFullName() + QStringLiteral(" à"));
        const QSignalBlocker blocker(cmbProfs);
        // The combo is reset, then set to the entry holding the chosen teacher; it stays at -1
        // when the teacher has no entry.
        cmbProfs->setCurrentIndex(-1);
        for (int i = 0; i < cmbProfs->count(); ++i) {
            if (ComboBoxObject(cmbProfs, i) == FProfesseur)
                cmbProfs->setCurrentIndex(i);
        }
        refreshMarks(FMatiere, FProfesseur);
        tvClasse->show();
    } else {
        setTabCaption(TabClasse, QString());
        cmbProfs->setCurrentIndex(-1);
        tvClasse->hide();
    }
}

TProfesseur* TAttributionSplitPage::checkSelection()
{
    // The teacher comes from the combo, not from FProfesseur. The checks run in the order subject,
    // teacher, grid; the first missing one shows its message and the method returns null.
    auto* professeur = static_cast<TProfesseur*>(CurrentComboBoxObject(cmbProfs));
    if (!FMatiere)
        Dialogs().messageBox(NoMatiere);
    else if (!professeur)
        Dialogs().messageBox(NoProfesseur);
    else if (!FGrille)
        Dialogs().messageBox(NoGrille);
    else
        return professeur;
    return nullptr;
}

void TAttributionSplitPage::BitBtn5Click()
{
    TProfesseur* professeur = checkSelection();
    if (!professeur)
        return;
    refreshMarks(FMatiere, professeur);
    FMatiere->AddProfesseur(professeur);
    QTreeWidgetItem* parent = matiereNode();
    QTreeWidgetItem* node = addProfNode(parent, professeur);
    parent->setExpanded(true);
    // Making the new teacher node current raises currentItemChanged, which runs
    // treeGrilleMatiereClick and shows the pupil tree for him.
    treeGrilleMatiere->setCurrentItem(node);
}

void TAttributionSplitPage::BitBtn1Click()
{
    TProfesseur* professeur = checkSelection();
    if (!professeur)
        return;
    refreshMarks(FMatiere, professeur);
    // Only a teacher linked to the subject is removed. The link's teacher pointer is taken before
    // RemoveProfesseur, and the link is not used after that call.
    if (const TMatiereClasseProf* link = FMatiere->GetProfesseurs()->FindByProfesseur(professeur)) {
        const TProfesseur* shown = link->Professeur;
        FMatiere->RemoveProfesseur(professeur);
        QTreeWidgetItem* parent = matiereNode();
        // The subject stays chosen, without a teacher.
        const QSignalBlocker blocker(treeGrilleMatiere);
        // Walks backwards because takeChild shifts the later children; every node of that teacher
        // under the subject is deleted.
        for (int i = parent->childCount() - 1; i >= 0; --i) {
            if (nodeObject<TProfesseur>(parent->child(i)) == shown)
                delete parent->takeChild(i);
        }
        treeGrilleMatiere->setCurrentItem(parent);
        // Because the selection handler is blocked, FProfesseur, the pupil tree and its caption
        // are reset by hand here.
        FProfesseur = nullptr;
        tvClasse->hide();
        setTabCaption(TabClasse, QString());
    }
    cmbProfs->setCurrentIndex(-1);
    // Blanks the teacher's name in the pupil tree, even when he had no link.
    clearProfName(professeur->GetFullName());
}
