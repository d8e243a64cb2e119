/*
 * The subject-attribution wizard form builds its first three pages at construction and the last
 * two only once FormShow has the displayed school, and all pages share the single
 * TAttributionGrilles that FormShow makes. activePageChanged gives each page its entry work, and
 * on the end page it notes the grids changed so far. Finish saves everything through
 * SaveAttribution, then completes the cards of the changed grids while driving the two progress
 * bars. Cancel, or destruction before finish or cancel, drops unsaved changes with Clear and
 * reloadCatalogue. FSettled records that the wizard was finished or cancelled, so the destructor
 * does not discard a second time.
 */
#include "attribution/FrmAttribution.h"

#include "attribution/AttributionFinish.h"
#include "attribution/AttributionGrillePage.h"
#include "attribution/AttributionGrilles.h"
#include "attribution/AttributionMatieresPage.h"
#include "attribution/AttributionProfsPage.h"
#include "attribution/AttributionSplitPage.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "model/Ecole.h"
#include "model/Matieres.h"
#include "model/MatieresClasse.h"
#include "model/Professeurs.h"
#include "widgets/ExceptionGuard.h"
#include "widgets/WizardFrame.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

// Takes the records never stored out of the collection, then reads the
// others again: what the wizard changed in them goes.
void reloadCatalogue(TDistributor& catalogue)
{
    // The new records are collected first and removed in a second loop, because removing them
    // while indexing up to Total() would shift the later items and skip some of them.
    QList<TBaseObject*> added;
    for (int i = 0; i < catalogue.Total(); ++i) {
        if (catalogue.Item(i)->State() == osNew)
            added.append(catalogue.Item(i));
    }
    for (TBaseObject* record : std::as_const(added)) {
        catalogue.Remove(record);
        delete record;
    }
    // Reread runs after the removal, so only records that have a stored row are read again.
    catalogue.Reread();
}

}  // namespace

TFrmAttribution::TFrmAttribution(QWidget* parent)
    : TOrvoForm(parent)
{
    setObjectName(QStringLiteral("FrmAttribution"));
    setWindowTitle(QStringLiteral("Attribution des Matières"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The ribbon's commands reach the page and write nothing: only
    // "&Terminer" writes.
    DeclareMessages({WM_ORVO_SAVE, WM_ORVO_NEW, WM_ORVO_EDIT, WM_ORVO_DELETE});

    // Pages are added in the order the wizard walks them; the split page and the end page follow
    // later, from FormShow.
    wmWizard1 = new TWizardFrame(this);
    wmWizard1->setObjectName(QStringLiteral("wmWizard1"));
    wpMatiere = new TAttributionMatieresPage;
    wpMatiere->setObjectName(QStringLiteral("wpMatiere"));
    wmWizard1->AddPage(wpMatiere);
    wpProfs = new TAttributionProfsPage;
    wpProfs->setObjectName(QStringLiteral("wpProfs"));
    wmWizard1->AddPage(wpProfs);
    wpAttribution = new TAttributionGrillePage;
    wpAttribution->setObjectName(QStringLiteral("wpAttribution"));
    wmWizard1->AddPage(wpAttribution);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(wmWizard1);

    // Each wizard signal runs its handler through RunGuarded.
    connect(wmWizard1, &TWizardFrame::activePageChanged, this,
        [this](TWizardPage* page) { RunGuarded([&] { activePageChanged(page); }); });
    connect(wmWizard1, &TWizardFrame::finishClicked, this,
        [this] { RunGuarded([&] { wmWizard1FinishButtonClick(); }); });
    connect(wmWizard1, &TWizardFrame::cancelClicked, this,
        [this] { RunGuarded([&] { wmWizard1CancelButtonClick(); }); });
}

TFrmAttribution::~TFrmAttribution()
{
    // Closed without "&Terminer" nor "Annuler" (another page hosted, the
    // year switched): the catalogues must not keep what was not saved.
    if (!FSettled && FGrilles) {
        try {
            discardChanges();
        } catch (const EOrvoError&) {
            // Nothing to show from a page going away: the catalogues are
            // read again at the next opening of the wizard.
        }
    }
}

void TFrmAttribution::showEvent(QShowEvent* event)
{
    TOrvoForm::showEvent(event);
    // This runs only on the first show. FormShow also sets FShown, so a direct call to FormShow
    // before the form is shown keeps this from running it a second time.
    if (!FShown) {
        FShown = true;
        RunGuarded([this] { FormShow(); });
    }
}

void TFrmAttribution::FormShow()
{
    FShown = true;
    // Without a school or catalogues, FGrilles stays null and every handler below returns on that
    // check, so the wizard does nothing.
    if (!CurrentEcole || !AllMatieres || !AllProfesseurs)
        return;
    FEcole = CurrentEcole;
    // The pages keep a reference to this object, so it must live as long as they do; the
    // unique_ptr member keeps it for the form's life.
    FGrilles = std::make_unique<TAttributionGrilles>(*FEcole, *AllMatieres, *AllProfesseurs);
    wpMatiere->Setup(*FGrilles);
    wpProfs->Setup(*FGrilles);
    wpAttribution->Setup(*FGrilles);
    // The last two pages need the school.
    wpAttribClasse = createSplitPage();
    wpend = createEndPage();
    wmWizard1->SetActivePage(wpMatiere);
    wpMatiere->edLibelleOfficiel->setFocus();
}

TMatieresClasse& TFrmAttribution::MatieresOf(TGrilleClasse* grille)
{
    // FGrilles is only reached through the split page, which FormShow creates after FGrilles
    // exists.
    return FGrilles->Of(grille);
}

TAttributionSplitPage* TFrmAttribution::createSplitPage()
{
    // Its teachers are the catalogue's, the same objects the grid lists
    // point to.
    auto* page = new TAttributionSplitPage(*FEcole, *AllProfesseurs,
        [this](TGrilleClasse* grille) -> TMatieresClasse& { return MatieresOf(grille); });
    wmWizard1->AddPage(page);
    return page;
}

TWizardPage* TFrmAttribution::createEndPage()
{
    auto* page = new TWizardPage;
    page->setObjectName(QStringLiteral("wpend"));
    page->SetHeader(QStringLiteral("Fin de l'assistant de l'attribution des matières"), QString());
    // Of the pages built in this file, only the end page enables Finish here.
    page->SetButtonEnabled(TWizardButton::Finish, true);
    auto* layout = new QVBoxLayout(page);
    auto* done
        = new QLabel(QStringLiteral("Vous venez d'achever l'assignation des matières et des professeurs aux "
                                    "différentes grilles de cours."),
            page);
    done->setWordWrap(true);
    layout->addWidget(done);
    layout->addWidget(
        new QLabel(QStringLiteral("Appuyez sur le bouton Terminer pour valider vos modifications."), page));
    layout->addSpacing(16);
    layout->addWidget(new QLabel(QStringLiteral("Mise à jour des grilles:"), page));
    pbGrilles = new QProgressBar(page);
    pbGrilles->setObjectName(QStringLiteral("pbGrilles"));
    pbGrilles->setValue(0);
    layout->addWidget(pbGrilles);
    layout->addWidget(new QLabel(QStringLiteral("Mise à jour des bulletins existants:"), page));
    pbBulletins = new QProgressBar(page);
    pbBulletins->setObjectName(QStringLiteral("pbBulletins"));
    pbBulletins->setValue(0);
    layout->addWidget(pbBulletins);
    layout->addStretch();
    wmWizard1->AddPage(page);
    return page;
}

void TFrmAttribution::activePageChanged(TWizardPage* page)
{
    if (!FGrilles)
        return;
    if (page == wpAttribution) {
        // Before the grid page's own entry work runs, wpMatiere is put back on its first tab.
        wpMatiere->TabSet1Click(0);
        wpAttribution->wpAttributionPage();
    } else if (page == wpAttribClasse) {
        // The split page starts on the grid the user chose on the grid page, or on none when that
        // returns null.
        wpAttribClasse->Enter(wpAttribution->ChosenGrille());
    } else if (page == wpend) {
        // This gives an early note of the changed grids; Finish takes them again just before
        // saving.
        FChanged = FGrilles->Modified();
    }
}

void TFrmAttribution::wmWizard1FinishButtonClick()
{
    // Finish does nothing unless the end page is showing.
    if (!FGrilles || wmWizard1->ActivePage() != wpend)
        return;
    // The changed grids are read before the save, and CompleterBulletins later completes the cards
    // of exactly these grids.
    FChanged = FGrilles->Modified();
    try {
        SaveAttribution(*FGrilles);
    } catch (const EOrvoError& error) {
        // Nothing was written: the wizard stays open on its changes.
        ShowInformation(error.message());
        return;
    }
    // FSettled is set only after a successful save. If the save fails and the page is later closed
    // another way, the destructor still discards the changes.
    FSettled = true;
    TAttributionProgress progress;
    progress.Grilles = [this](int done, int total) {
        // The maximum is kept at least 1: with a total of 0, a 0..0 range would turn the
        // QProgressBar into a busy indicator.
        pbGrilles->setMaximum(std::max(total, 1));
        pbGrilles->setValue(done);
    };
    progress.Eleves = [this](int done, int total) {
        pbBulletins->setMaximum(std::max(total, 1));
        pbBulletins->setValue(done);
    };
    const QStringList failed = CompleterBulletins(*FGrilles, FChanged, progress);
    if (!failed.isEmpty())
        ShowInformation(QStringLiteral("Les bulletins des élèves suivants n'ont pas pu être complétés :\n")
            + failed.join(u'\n'));
    closeWizard();
}

void TFrmAttribution::wmWizard1CancelButtonClick()
{
    if (FGrilles) {
        // FSettled is set before discarding, so that if the discard raises an error the destructor
        // does not try it again.
        FSettled = true;
        discardChanges();
    }
    closeWizard();
}

void TFrmAttribution::discardChanges()
{
    FGrilles->Clear();
    reloadCatalogue(FGrilles->Matieres());
    reloadCatalogue(FGrilles->Professeurs());
}

void TFrmAttribution::closeWizard()
{
    // Only a wizard that took a school announces the year change; an empty wizard just closes.
    if (FGrilles)
        BroadcastMessage(WM_ORVO_ANNEE_CHANGED);
    close();
}
