#include "widgets/EcoleTree.h"

#include "core/FrenchCollation.h"
#include "core/TextCase.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/MetaClasses.h"

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

// A node that orders by its text as French text, so the tree's own sorting,
// when switched on, keeps the order the fill gave.
class TEcoleTreeItem : public QTreeWidgetItem {
public:
    explicit TEcoleTreeItem(const QString& text) { setText(0, text); }

    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return FrenchLess(text(column), other.text(column));
    }
};

template <typename T> QTreeWidgetItem* MakeNode(const QString& text, T* object)
{
    auto* node = new TEcoleTreeItem(text);
    node->setData(0, Qt::UserRole, QVariant::fromValue(object));
    return node;
}

// Sorts once, before the nodes reach the tree; equal texts keep their order.
void SortNodes(QList<QTreeWidgetItem*>& nodes)
{
    std::stable_sort(nodes.begin(), nodes.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return FrenchLess(a->text(0), b->text(0));
    });
}

void MarkSorti(QTreeWidgetItem* node)
{
    node->setData(0, NodeSortiRole, true);
    QFont font = node->font(0);
    font.setItalic(true);
    node->setFont(0, font);
    node->setForeground(0, QBrush(Qt::gray));
}

// The pupil nodes of one class or grid, sorted.
QList<QTreeWidgetItem*> EleveNodes(
    const TElevesListe& liste, bool needSortis, bool withSortis, bool markSortis)
{
    QList<QTreeWidgetItem*> nodes;
    nodes.reserve(liste.EleveCount());
    for (int i = 0; i < liste.EleveCount(); ++i) {
        TEleve* eleve = liste.GetEleve(i);
        // The school reads every pupil's record of the year in one statement
        // the first time one is asked.
        const bool sorti = needSortis && eleve->IsSorti();
        if (sorti && !withSortis)
            continue;
        QTreeWidgetItem* node = MakeNode(eleve->NOM + QLatin1Char(' ') + eleve->PRENOM, eleve);
        if (sorti && markSortis)
            MarkSorti(node);
        nodes.append(node);
    }
    SortNodes(nodes);
    return nodes;
}

template <typename T> T* NodeObject(const QTreeWidgetItem* node)
{
    if (!node)
        return nullptr;
    const QVariant data = node->data(0, Qt::UserRole);
    return data.metaType() == QMetaType::fromType<T*>() ? data.value<T*>() : nullptr;
}

// Deletes, from the last to the first, the top-level class nodes the test
// picks; their pupil nodes go with them.
template <typename Pred> void DeleteClasseNodes(QTreeWidget* tree, Pred doomed)
{
    for (int i = tree->topLevelItemCount() - 1; i >= 0; --i) {
        const TClasse* classe = NodeClasse(tree->topLevelItem(i));
        if (classe && doomed(*classe))
            delete tree->takeTopLevelItem(i);
    }
}

// Both fills: the tree view marks the pupils who left under a class, the
// tree grid never does.
void FillTree(TEcole* ecole, QTreeWidget* tree, bool withEleves, int kind, bool withSortis, bool markSortis)
{
    const QSignalBlocker blocker(tree);
    const bool sorting = tree->isSortingEnabled();
    tree->setSortingEnabled(false);
    tree->clear();

    QList<QTreeWidgetItem*> groups;
    // Grids shown with every pupil need not know who left.
    const bool needSorties = ecole && (kind == EcoleTreeClasses || (withEleves && !withSortis));
    if (ecole && kind == EcoleTreeClasses) {
        groups.reserve(ecole->ClasseCount());
        for (int i = 0; i < ecole->ClasseCount(); ++i) {
            TClasse* classe = ecole->GetClasse(i);
            QTreeWidgetItem* node = MakeNode(classe->CLASSE_CODE + classe->SOUS_CLASSE, classe);
            node->addChildren(EleveNodes(*classe, needSorties, withSortis, markSortis));
            groups.append(node);
        }
    } else if (ecole && kind == EcoleTreeGrilles) {
        groups.reserve(ecole->GrilleCount());
        for (int i = 0; i < ecole->GrilleCount(); ++i) {
            TGrilleClasse* grille = ecole->GetGrille(i);
            QTreeWidgetItem* node = MakeNode(grille->CLASSE_CODE + grille->GRILLE_CODE, grille);
            if (withEleves)
                node->addChildren(EleveNodes(*grille, needSorties, withSortis, false));
            groups.append(node);
        }
    }
    SortNodes(groups);
    tree->addTopLevelItems(groups);
    // Switching sorting back on re-sorts with the same order (TEcoleTreeItem).
    tree->setSortingEnabled(sorting);
}

}  // namespace

void FillEcoleTree(TEcole* ecole, QTreeWidget* tree, bool withEleves, int kind, bool withSortis)
{
    FillTree(ecole, tree, withEleves, kind, withSortis, true);
}

void FillEcoleTreeGrid(TEcole* ecole, QTreeWidget* grid, bool withEleves, int kind, bool withSortis)
{
    FillTree(ecole, grid, withEleves, kind, withSortis, false);
}

void FilterClasseNodesByNiveau(QTreeWidget* tree, const QSet<int>& niveaux)
{
    DeleteClasseNodes(tree, [&niveaux](const TClasse& classe) {
        const int niveau = classe.Niveau();
        return niveau < 0 || niveau > 15 || !niveaux.contains(niveau);
    });
}

void FilterClasseNodesByType(QTreeWidget* tree, int niveau, const QSet<int>& types)
{
    if (types.isEmpty())
        return;
    DeleteClasseNodes(tree, [niveau, &types](const TClasse& classe) {
        return classe.Niveau() == niveau && !types.contains(classe.TypeEnseignement());
    });
}

TEleve* NodeEleve(const QTreeWidgetItem* node)
{
    return NodeObject<TEleve>(node);
}

TClasse* NodeClasse(const QTreeWidgetItem* node)
{
    return NodeObject<TClasse>(node);
}

TGrilleClasse* NodeGrille(const QTreeWidgetItem* node)
{
    return NodeObject<TGrilleClasse>(node);
}

QTreeWidgetItem* FindNodeByPrefix(QTreeWidget* tree, const QString& typed)
{
    if (!tree || typed.trimmed().isEmpty())
        return nullptr;
    const QString prefix = UpperAZ(typed);
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (UpperAZ((*it)->text(0)).startsWith(prefix))
            return *it;
    }
    return nullptr;
}

bool LoadPhotoEleve(TEleve* eleve, QLabel* picture)
{
    if (!eleve)
        return false;
    QImage photo;
    if (!eleve->LoadPhoto(photo)) {
        picture->clear();
        return false;
    }
    QPixmap pixmap = QPixmap::fromImage(photo);
    // A label of bounded size shows the whole photo within it.
    const QSize bound = picture->maximumSize();
    if (bound.width() < QWIDGETSIZE_MAX && bound.height() < QWIDGETSIZE_MAX)
        pixmap = pixmap.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    picture->setPixmap(pixmap);
    return true;
}
