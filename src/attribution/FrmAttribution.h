#pragma once

#include "widgets/OrvoForm.h"

#include <QList>

#include <memory>

class QProgressBar;
class TAttributionSplitPage;
class TAttributionGrilles;
class TAttributionGrillePage;
class TAttributionMatieresPage;
class TAttributionProfsPage;
class TEcole;
class TGrilleClasse;
class TMatieresClasse;
class TWizardFrame;
class TWizardPage;

// The subject-attribution wizard, a working page of the main window: the
// catalogue of subjects, the teachers, the subjects of each class grid of
// the displayed year, the teachers of split subjects, and the end page.
// Every change stays in memory (the catalogues, and the wizard's own list
// of each grid) until "&Terminer" writes them all in one transaction and
// completes the existing report cards of the changed grids. "Annuler", or
// the page closing any other way, reads the catalogues again. The ribbon's
// Save, New, Edit and Delete write nothing here.
class TFrmAttribution : public TOrvoForm {
    Q_OBJECT
public:
    explicit TFrmAttribution(QWidget* parent = nullptr);
    ~TFrmAttribution() override;

    // Takes the displayed school and the catalogues and opens on the first
    // page; the first showing runs it.
    void FormShow();

    // The wizard's subject list of a grid of the displayed school, made on
    // first use over AllMatieres and AllProfesseurs and kept for the
    // wizard's life.
    TMatieresClasse& MatieresOf(TGrilleClasse* grille);

    void wmWizard1FinishButtonClick();
    void wmWizard1CancelButtonClick();

    TWizardFrame* wmWizard1 = nullptr;
    TAttributionMatieresPage* wpMatiere = nullptr;
    TAttributionProfsPage* wpProfs = nullptr;
    TAttributionGrillePage* wpAttribution = nullptr;
    // The last two pages exist once the wizard has its school (FormShow).
    TAttributionSplitPage* wpAttribClasse = nullptr;
    TWizardPage* wpend = nullptr;
    QProgressBar* pbGrilles = nullptr;
    QProgressBar* pbBulletins = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TAttributionSplitPage* createSplitPage();
    TWizardPage* createEndPage();
    void activePageChanged(TWizardPage* page);
    // Drops every unsaved change: the catalogues are read again and the
    // grid lists freed.
    void discardChanges();
    // The displayed school is read again, so that nothing points into the
    // lists it replaced; then the page closes.
    void closeWizard();

    TEcole* FEcole = nullptr;
    std::unique_ptr<TAttributionGrilles> FGrilles;
    QList<TGrilleClasse*> FChanged;  // noted on the end page
    bool FShown = false;
    bool FSettled = false;  // finished or cancelled: nothing left to discard
};
