#pragma once

#include <QSet>
#include <QString>
#include <Qt>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TClasse;
class TEcole;
class TEleve;
class TGrilleClasse;

// The class and pupil tree: the classes (or the class grids) of a school
// year at the top, their pupils under them.
//
// Each node carries its object as its Qt::UserRole data (column 0):
// QVariant::fromValue<TClasse*>, QVariant::fromValue<TGrilleClasse*> or
// QVariant::fromValue<TEleve*>, so FindNodeByData (ControlHelpers.h) with
// QVariant::fromValue(eleve) finds a pupil's node.
//
// Texts are ordered alphabetically as French text (CompareFrench, the order
// of the lists read from the database: "Émile" sorts with the E's and
// "dupont" next to "DUPONT"); equal texts keep the school's order.
// The nodes keep that order when the tree's own sorting is switched on.

// Node kinds of FillEcoleTree.
inline constexpr int EcoleTreeClasses = 1;
inline constexpr int EcoleTreeGrilles = 2;

// Marks a node whose pupil has left the school (true); its text is also
// shown greyed and in italics.
inline constexpr int NodeSortiRole = Qt::UserRole + 1;

// Clears the tree and fills it with the school's classes (kind 1) or
// grids (kind 2), sorted by text at every level. Classes always list their
// pupils; grids only when withEleves is set. A pupil who has left comes
// only when withSortis is set, and is then marked (NodeSortiRole) when he
// is under a class. Emits no selection signal while filling.
void FillEcoleTree(TEcole* ecole, QTreeWidget* tree, bool withEleves, int kind, bool withSortis);
// The same for a tree grid (a tree of several columns, such as the
// enrolment and attribution pages show): the nodes' texts and objects go
// in the first column, the grid keeps its columns and headers, and pupils
// who left, when shown, are not marked.
void FillEcoleTreeGrid(TEcole* ecole, QTreeWidget* grid, bool withEleves, int kind, bool withSortis);

// Deletes every class node whose class level is not in the set (levels 0
// to 15); a class of unknown level (-1) or above 15 always goes. Its pupil
// nodes go with it.
void FilterClasseNodesByNiveau(QTreeWidget* tree, const QSet<int>& niveaux);
// When the set is not empty, deletes every class node of that level whose
// teaching type is not in the set; other levels stay.
void FilterClasseNodesByType(QTreeWidget* tree, int niveau, const QSet<int>& types);

// The object of a node; null for a node of another kind or no node.
TEleve* NodeEleve(const QTreeWidgetItem* node);
TClasse* NodeClasse(const QTreeWidgetItem* node);
TGrilleClasse* NodeGrille(const QTreeWidgetItem* node);

// The first node in tree order (classes and pupils alike, collapsed ones
// included) whose text begins with the typed text, both with a-z
// upper-cased; null for a blank text or no match.
QTreeWidgetItem* FindNodeByPrefix(QTreeWidget* tree, const QString& typed);

// Shows the pupil's photo in the label (scaled to fit a label whose
// maximum size is bounded); answers whether there was one. Without a photo
// (none stored, or unreadable) the label is cleared; with no pupil it is
// left as it is.
bool LoadPhotoEleve(TEleve* eleve, QLabel* picture);
