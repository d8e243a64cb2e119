#pragma once

#include "widgets/OrvoForm.h"

#include <QList>
#include <QSet>
#include <QString>

class QLabel;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TEcole;
class TEleve;
class TMatiereClasse;

// The missing-grade check: for every pupil of the displayed year, the
// subject rows without a grade in his card's last open period, listed once
// per teacher, course and class. The list only grows: a second check
// appends what is not listed yet. Prints at once, without the print wizard;
// reads only.
class TFrmBulletinStatisque : public TOrvoForm {
    Q_OBJECT
public:
    explicit TFrmBulletinStatisque(QWidget* parent = nullptr);
    ~TFrmBulletinStatisque() override;

    enum Column { ColProfesseur = 0, ColMatiere = 1, ColClasse = 2, ColPeriode = 3 };

    // Runs the check over CurrentEcole. The progress window lets events run
    // at every pupil: a call arriving meanwhile starts nothing, and the loop
    // stops when the page or the school goes under it.
    void BitBtn1Click();
    // Sorts the list by the column's texts, ascending.
    void ListView1ColumnClick(int column);
    bool Checking() const { return FChecking; }

    // The grid subject an item stands for.
    static TMatiereClasse* MatiereClasseOf(const QTreeWidgetItem* item);

    QLabel* lblTitre = nullptr;
    QToolButton* BitBtn1 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    // The print's (empty) data tree; never shown.
    QTreeWidget* TreeView1 = nullptr;

protected:
    void WMPrint() override;

private:
    // Reads afresh, in one go, the cards of the pupils from `first` on who
    // share that pupil's class; answers the index after the last of them.
    static int LoadClasse(TEcole& ecole, int first);
    // Adds to `found` the items of the pupil's missing grades not listed yet.
    void AddMissing(TEleve& eleve, QList<QTreeWidgetItem*>& found);

    bool FChecking = false;
    // Teacher, course and class of every item, during a check.
    QSet<QString> FListed;
};
