#pragma once

#include "widgets/OrvoForm.h"

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TDocumentEleve;
class TDocumentsEleve;
class TEleve;

// The documents logged for the selected pupil in the displayed school year
// (the letters the mail merge printed), newest first; an entry can be
// deleted. The page prints nothing, and says so when asked to.
class TFrmDocumentsEleves : public TOrvoForm {
    Q_OBJECT
public:
    explicit TFrmDocumentsEleves(QWidget* parent = nullptr);

    // The image of kind 1 (a letter) and of kind 2.
    static constexpr int ImageLettre = 23;
    static constexpr int ImageKind2 = 24;

    TEleve* Eleve() const { return FEleve; }
    // The entry an item shows; null for none.
    static TDocumentEleve* EntryOf(const QTreeWidgetItem* item);
    // The image of an item (23, 24), -1 for none.
    static int ItemImage(const QTreeWidgetItem* item);

    void lstDocumentsColumnClick(int column);
    void Effacerlaslection1Click();

    QTreeWidget* lstDocuments = nullptr;
    QMenu* popDocument = nullptr;
    QAction* Effacerlaslection1 = nullptr;

protected:
    void WMEleveChanged() override;
    void WMClasseChanged() override;
    void WMPrint() override;

private:
    void Fill();
    void SortByName();
    void SortByDate();

    TEleve* FEleve = nullptr;
    // The log the items show: it stays for a deletion after the class
    // changed, until the next filling.
    TDocumentsEleve* FDocuments = nullptr;
};
