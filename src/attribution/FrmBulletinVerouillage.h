#pragma once

#include "widgets/OrvoForm.h"

#include <QColor>
#include <QList>

class QButtonGroup;
class QTreeWidget;
class TEcole;
class THyperGrid;
class TModeleBulletin;
class TModeleBulletinPeriode;
class TWizardFrame;
class TWizardPage;

// The page on which the school opens and closes the periods of the
// report-card models its grids use this year: a period is open when its
// OUVERT is "1", and grade entry works only in a model's last open period.
//
// It works on the displayed school's models, read again when the page is
// shown. Nothing is written before "&Terminer", which saves every listed
// model's periods in one transaction: a period changed on another
// workstation since it was read fails the whole save (the periods are read
// again, one message) and the page stays. However the page ends
// ("&Terminer", "Annuler", another page hosted, the year switched), the
// displayed school is read again, so no other page keeps a state toggled
// here and never saved.
class TFrmBulletinVerouillage : public TOrvoForm {
    Q_OBJECT
public:
    explicit TFrmBulletinVerouillage(QWidget* parent = nullptr);
    ~TFrmBulletinVerouillage() override;

    static inline const QColor OpenColor{0xD7, 0xFF, 0xD7};
    static inline const QColor ClosedColor{0xFF, 0x66, 0x7D};

    // Reads the school again, lists its models and empties the grid.
    void FormShow();
    // Checks the model's node and lists its periods.
    void treeModeleClick(int index);
    // A click on a cell: on the state of a period, toggles it.
    void grdPeriodeMouseDown(int col, int row);
    void wmWizard1FinishButtonClick();
    void wmWizard1CancelButtonClick();

    // The models listed, in the tree's order; the one chosen (null: none).
    const QList<TModeleBulletin*>& Modeles() const { return FModeles; }
    TModeleBulletin* Modele() const { return FModele; }

    TWizardFrame* wmWizard1 = nullptr;
    TWizardPage* wpModeleBulletin = nullptr;
    QTreeWidget* treeModele = nullptr;
    THyperGrid* grdPeriode = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    void fillModeles();
    void fillGrid();
    void toggle(TModeleBulletinPeriode* periode);
    // Has the displayed school read again (once per showing).
    void rereadSchool();

    TEcole* FEcole = nullptr;
    QList<TModeleBulletin*> FModeles;
    TModeleBulletin* FModele = nullptr;
    QButtonGroup* FRadios = nullptr;
    bool FSchoolReread = false;
};
