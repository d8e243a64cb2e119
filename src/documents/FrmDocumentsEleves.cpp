/*
 * Lists the current pupil's sent documents in two columns, name and sending date, newest first.
 * The class and pupil change messages set FEleve, and Fill rebuilds the list from the pupil's
 * stored documents. Each item carries a pointer to its entry and an icon number. Clicking a header
 * re-sorts by name or by date, and the context menu deletes the selected entry after confirmation
 * and saves the change.
 */
#include "documents/FrmDocumentsEleves.h"

#include "core/Dialogs.h"
#include "core/FrenchCollation.h"
#include "model/Classe.h"
#include "model/DocumentsEleve.h"
#include "model/Eleve.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Item data roles: the entry pointer, and the icon number that ItemImage reads back.
constexpr int EntryRole = Qt::UserRole;
constexpr int ImageRole = Qt::UserRole + 1;

// A sending date for sorting: undated entries count as the oldest.
TDateTime SortDate(const TDocumentEleve* entry)
{
    bool ok = false;
    // Empty dates are never parsed. An empty or unparsable date gives 0, the value undated entries
    // sort by.
    const TDateTime date = entry->DateEnvoi.isEmpty() ? 0 : ParseDate(entry->DateEnvoi, &ok);
    return ok ? date : 0;
}
}  // namespace

TFrmDocumentsEleves::TFrmDocumentsEleves(QWidget* parent)
    : TOrvoForm(parent)
{
    setObjectName(QStringLiteral("FrmDocumentsEleves"));
    DeclareMessages({WM_ORVO_ELEVE_CHANGED, WM_ORVO_CLASSE_CHANGED, WM_ORVO_PRINT});

    lstDocuments = new QTreeWidget(this);
    lstDocuments->setObjectName(QStringLiteral("lstDocuments"));
    lstDocuments->setColumnCount(2);
    lstDocuments->setHeaderLabels({QStringLiteral("Libellé du Document"), QStringLiteral("Date d'envoi")});
    lstDocuments->header()->setStretchLastSection(false);
    lstDocuments->setColumnWidth(0, 250);
    lstDocuments->setColumnWidth(1, 108);
    // The names take the page's width; a name wider still shows whole in
    // its tooltip.
    lstDocuments->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lstDocuments->setRootIsDecorated(false);
    lstDocuments->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstDocuments->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstDocuments->setSelectionMode(QAbstractItemView::SingleSelection);
    lstDocuments->setIconSize(QSize(16, 16));
    lstDocuments->header()->setSectionsClickable(true);
    lstDocuments->header()->setSectionsMovable(false);
    connect(lstDocuments->header(), &QHeaderView::sectionClicked, this,
        &TFrmDocumentsEleves::lstDocumentsColumnClick);

    popDocument = new QMenu(this);
    popDocument->setObjectName(QStringLiteral("popDocument"));
    Effacerlaslection1 = popDocument->addAction(QStringLiteral("&Effacer la sélection"));
    Effacerlaslection1->setObjectName(QStringLiteral("Effacerlaslection1"));
    connect(Effacerlaslection1, &QAction::triggered, this, &TFrmDocumentsEleves::Effacerlaslection1Click);
    // With the custom policy, the menu opens at the click point, mapped from the viewport to
    // screen coordinates.
    lstDocuments->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lstDocuments, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        popDocument->popup(lstDocuments->viewport()->mapToGlobal(position));
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lstDocuments);
}

TDocumentEleve* TFrmDocumentsEleves::EntryOf(const QTreeWidgetItem* item)
{
    // Null for a null item. The pointer is not owned and is valid only while FDocuments keeps the
    // entry.
    return item ? static_cast<TDocumentEleve*>(item->data(0, EntryRole).value<void*>()) : nullptr;
}

int TFrmDocumentsEleves::ItemImage(const QTreeWidgetItem* item)
{
    const QVariant image = item ? item->data(0, ImageRole) : QVariant();
    // -1 for a null item, or for an entry whose type was given no icon.
    return image.isValid() ? image.toInt() : -1;
}

void TFrmDocumentsEleves::WMEleveChanged()
{
    // Without both a current class and a current pupil, the list is left as it was.
    if (!CurrentClasse || !CurrentEleve)
        return;
    FEleve = CurrentEleve;
    Fill();
}

void TFrmDocumentsEleves::WMClasseChanged()
{
    // A new class only forgets the pupil; the list is rebuilt on the next pupil change.
    if (CurrentClasse)
        FEleve = nullptr;
}

void TFrmDocumentsEleves::Fill()
{
    lstDocuments->clear();
    // The pupil's stored list; nothing is shown when there is no pupil or no list.
    FDocuments = FEleve ? FEleve->DocumentsAsStored() : nullptr;
    if (!FDocuments)
        return;
    const QIcon lettre = style()->standardIcon(QStyle::SP_FileIcon);
    const QIcon kind2 = style()->standardIcon(QStyle::SP_FileLinkIcon);
    for (int i = 0; i < FDocuments->Total(); ++i) {
        TDocumentEleve* entry = FDocuments->GetItem(i);
        auto* item = new QTreeWidgetItem(lstDocuments, {entry->NOM_DOCUMENT, entry->DateEnvoi});
        item->setData(0, EntryRole, QVariant::fromValue<void*>(entry));
        item->setToolTip(0, entry->NOM_DOCUMENT);
        // Types 1 and 2 each get their own icon and number; any other type gets none.
        if (entry->TYPE_COMMUNIC == 1) {
            item->setIcon(0, lettre);
            item->setData(0, ImageRole, ImageLettre);
        } else if (entry->TYPE_COMMUNIC == 2) {
            item->setIcon(0, kind2);
            item->setData(0, ImageRole, ImageKind2);
        }
    }
    // Filled in stored order, then put newest first.
    SortByDate();
}

void TFrmDocumentsEleves::WMPrint()
{
    // Printing from this page only tells the user there is nothing to print.
    ShowInformation(QStringLiteral("Il n'y a rien à imprimer dans le suivi des documents."));
}

void TFrmDocumentsEleves::lstDocumentsColumnClick(int column)
{
    if (column == 0)
        SortByName();
    else if (column == 1)
        SortByDate();
}

namespace {
// Puts the list's items in the order `before` gives their entries, keeping
// the current item.
template <class Less> void SortItems(QTreeWidget* list, Less before)
{
    // Items are taken out, not deleted, then sorted stably so that equal keys keep their order,
    // and put back. The current item is set again afterwards.
    QTreeWidgetItem* current = list->currentItem();
    QList<QTreeWidgetItem*> items;
    while (list->topLevelItemCount() > 0)
        items.append(list->takeTopLevelItem(0));
    std::stable_sort(items.begin(), items.end(), [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return before(TFrmDocumentsEleves::EntryOf(a), TFrmDocumentsEleves::EntryOf(b));
    });
    list->addTopLevelItems(items);
    if (current)
        list->setCurrentItem(current);
}
}  // namespace

void TFrmDocumentsEleves::SortByName()
{
    SortItems(lstDocuments, [](const TDocumentEleve* a, const TDocumentEleve* b) {
        return FrenchLess(a->NOM_DOCUMENT, b->NOM_DOCUMENT);
    });
}

// Newest first, by the date itself (never by its text); undated entries
// after every dated one.
void TFrmDocumentsEleves::SortByDate()
{
    // Greater-than gives descending order: entries dated 3 and 1 and an undated one come out as 3,
    // 1, then undated.
    SortItems(lstDocuments,
        [](const TDocumentEleve* a, const TDocumentEleve* b) { return SortDate(a) > SortDate(b); });
}

void TFrmDocumentsEleves::Effacerlaslection1Click()
{
    const QList<QTreeWidgetItem*> selected = lstDocuments->selectedItems();
    TDocumentEleve* entry = selected.isEmpty() ? nullptr : EntryOf(selected.first());
    // Only the first selected entry is used; nothing happens without a selection or without a
    // loaded list.
    if (!entry || !FDocuments)
        return;
    // Only the answer mrCustom1 goes on to delete.
    if (ShowConfirmation(QStringLiteral("Confirmez-vous la suppression définitive de cette entrée ?"))
        != mrCustom1)
        return;
    FDocuments->Delete(entry);
    FDocuments->Save();
    // Rebuilt rather than patched, since the items hold pointers into FDocuments.
    Fill();
}
