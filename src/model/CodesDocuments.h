#pragma once

#include "core/Distributor.h"

#include <QList>
#include <QString>
#include <QStringList>

class TCodesDocuments;

// One entry of the merge-field catalogue (table CODE_DOCUMENTS): a heading
// of the field tree or a field, whose id is the merge-field id stored in
// templates. It also carries the state of the user report page's design.
class TCodeDocument : public TBaseObject {
public:
    QString NomCode;
    int ParentId = 0;       // 0 at the top
    bool IsGroup = false;   // a heading, not a field
    QString LibelleChamps;  // the field's label; empty for a heading

    // The user report page's design: the two filters (operator, value(s)
    // and the expression built from them), the column's place and width.
    QString Operateur1;
    QString Condition1;
    QString Filtre1;
    QString Operateur2;
    QString Condition2;
    QString Filtre2;
    int IndexPos = 0;
    int Longueur = 0;
    // Sort order: Selected marks a sort key; Position is the 1-based line
    // of the row in TCodesDocuments::Selection(), 0 when it has none.
    bool Selected = false;
    int Position = 0;
    QString Title;

    // The column title: Title, else the label.
    QString GetTitle() const { return Title.isEmpty() ? LibelleChamps : Title; }

    // Both filters gone.
    void ClearFilters()
    {
        Operateur1.clear();
        Condition1.clear();
        Filtre1.clear();
        Operateur2.clear();
        Condition2.clear();
        Filtre2.clear();
    }
    // The filters, the column's place and its title gone, as before any
    // design.
    void ClearDesign()
    {
        ClearFilters();
        IndexPos = 0;
        Title.clear();
    }

    // The heading the entry sits under in the tree; null at the top.
    TCodeDocument* Parent() const { return FParent; }

private:
    TCodeDocument* FParent = nullptr;
    friend class TCodesDocuments;
};

// The catalogue entries of one usage, in key order (headings precede their
// fields): usage 1 the template editor's field tree, usage 2 the user report
// page's columns; any other usage lists every entry. The catalogue is
// read-only. It also holds the sort order of the report being designed.
class TCodesDocuments : public TDistributor {
public:
    TCodesDocuments(TDataModule1& dataModule, int usage);

    TCodeDocument* GetItem(int index) const { return static_cast<TCodeDocument*>(Item(index)); }
    int Usage() const { return FUsage; }

    TCodeDocument* FindById(int id) const;
    // Exact comparison, case included.
    TCodeDocument* FindByChamp(const QString& libelle) const;

    // The entries directly under a heading (null: the top level), in key
    // order. An entry whose heading is not among the loaded entries (another
    // usage's heading, or none) sits at the top.
    QList<TCodeDocument*> ChildrenOf(const TCodeDocument* heading) const;

    // The sort order: the group's label first when a group is set, then the
    // sort keys' labels in the order they were chosen. The group's line and
    // the keys' lines are kept apart, also when the group is a sort key too.
    const QStringList& Selection() const { return FSelection; }
    TCodeDocument* Groupe() const { return FGroupe; }

    // Appends a sort key, unless it is one already or its label is already
    // in the selection.
    void SelectCode(TCodeDocument* code);
    // Takes a sort key out of the order (its own line, never the group's).
    void UnselectCode(TCodeDocument* code);
    // Makes the entry the group (null: no group).
    void SetGroup(TCodeDocument* code);
    void ClearGroup();
    // No sort key any more; the group stays.
    void ClearSelection();
    // The selection's lines appended to the text, separated by ";".
    QString SelectionText(const QString& text = QString()) const;

protected:
    void BuildQuery() override;
    void LoadItems(QSqlQuery& query) override;

private:
    void updateSelection();

    int FUsage;
    TCodeDocument* FGroupe = nullptr;
    QList<TCodeDocument*> FKeys;
    QStringList FSelection;
};

// The template editor's catalogue (usage 1) and the user report page's
// (usage 2), loaded by the main window.
extern TCodesDocuments* CodesDocuments;
extern TCodesDocuments* CodesRapports;
