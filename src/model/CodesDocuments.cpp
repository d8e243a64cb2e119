/*
 * Loads the merge-field catalogue of one usage as a tree and holds the sort order of the report
 * being designed. While loading, each entry is linked to its heading through the ids met so far.
 * The lookups and ChildrenOf then scan the loaded list. The group pointer and the ordered key list
 * are the sort state. Every change to either goes through updateSelection, which rebuilds the
 * label list and each entry's Position from both, so the two always agree after a change.
 */
#include "model/CodesDocuments.h"

#include <QHash>

TCodesDocuments* CodesDocuments = nullptr;
TCodesDocuments* CodesRapports = nullptr;

TCodesDocuments::TCodesDocuments(TDataModule1& dataModule, int usage)
    : TDistributor(dataModule)
    , FUsage(usage)
{
    // Reads at once. BuildQuery reads FUsage, which the initialiser list has already set.
    Load();
}

void TCodesDocuments::BuildQuery()
{
    TableName = QStringLiteral("CODE_DOCUMENTS");
    KeyField = QStringLiteral("CODEDOCUMENT_ID");
    if (FUsage == 1 || FUsage == 2) {
        // Usage 3 entries serve both the templates and the reports.
        Filter = QStringLiteral("TYPE_USAGE = ? OR TYPE_USAGE = 3");
        FilterValues = {FUsage};
    }
}

void TCodesDocuments::LoadItems(QSqlQuery& query)
{
    TRowReader row(query);
    // The first entry loaded with each id: an entry hangs under a heading
    // loaded before it, which also keeps the tree free of cycles.
    QHash<int, TCodeDocument*> loaded;
    while (query.next()) {
        auto* code = new TCodeDocument;
        code->Id = row.Int(QStringLiteral("CODEDOCUMENT_ID"));
        code->NomCode = row.Str(QStringLiteral("NOM_CODE"));
        code->LibelleChamps = row.Str(QStringLiteral("LIBELLE_CHAMPS"));
        code->ParentId = row.Int(QStringLiteral("PARENT_ID"));
        code->IsGroup = row.Int(QStringLiteral("FLG_STATIC")) == 1;
        if (code->ParentId != 0)
            code->FParent = loaded.value(code->ParentId, nullptr);
        // Duplicate ids are all appended, but only the first one can become a parent, and FindById
        // also answers that first one.
        if (!loaded.contains(code->Id))
            loaded.insert(code->Id, code);
        AppendLoaded(code);
    }
}

TCodeDocument* TCodesDocuments::FindById(int id) const
{
    for (int i = 0; i < Total(); ++i) {
        if (GetItem(i)->Id == id)
            return GetItem(i);
    }
    return nullptr;
}

TCodeDocument* TCodesDocuments::FindByChamp(const QString& libelle) const
{
    for (int i = 0; i < Total(); ++i) {
        if (GetItem(i)->LibelleChamps == libelle)
            return GetItem(i);
    }
    return nullptr;
}

QList<TCodeDocument*> TCodesDocuments::ChildrenOf(const TCodeDocument* heading) const
{
    QList<TCodeDocument*> children;
    for (int i = 0; i < Total(); ++i) {
        if (GetItem(i)->FParent == heading)
            children.append(GetItem(i));
    }
    return children;
}

void TCodesDocuments::updateSelection()
{
    QList<TCodeDocument*> lines;
    if (FGroupe != nullptr)
        lines.append(FGroupe);
    lines.append(FKeys);

    FSelection.clear();
    // Every Position is reset first, so an entry dropped from the order goes back to 0.
    for (int i = 0; i < Total(); ++i)
        GetItem(i)->Position = 0;
    // A group that is a sort key too takes its key's place.
    for (int line = 0; line < lines.size(); ++line) {
        FSelection.append(lines.at(line)->LibelleChamps);
        lines.at(line)->Position = line + 1;
    }
}

void TCodesDocuments::SelectCode(TCodeDocument* code)
{
    if (code == nullptr || code->Selected || FSelection.contains(code->LibelleChamps))
        return;
    code->Selected = true;
    FKeys.append(code);
    updateSelection();
}

void TCodesDocuments::UnselectCode(TCodeDocument* code)
{
    if (code == nullptr || !code->Selected)
        return;
    code->Selected = false;
    // The group is held apart in FGroupe, so removing the key leaves the group's line in place.
    FKeys.removeOne(code);
    updateSelection();
}

void TCodesDocuments::SetGroup(TCodeDocument* code)
{
    if (code == FGroupe)
        return;
    FGroupe = code;
    updateSelection();
}

void TCodesDocuments::ClearGroup()
{
    SetGroup(nullptr);
}

void TCodesDocuments::ClearSelection()
{
    for (int i = 0; i < Total(); ++i)
        GetItem(i)->Selected = false;
    // updateSelection then rebuilds the order from the group alone.
    FKeys.clear();
    updateSelection();
}

QString TCodesDocuments::SelectionText(const QString& text) const
{
    QString result = text;
    // Example: text "A" with lines X and Y gives "A;X;Y". An empty text gives "X;Y", with no
    // leading separator.
    for (const QString& line : FSelection) {
        if (!result.isEmpty())
            result += u';';
        result += line;
    }
    return result;
}
