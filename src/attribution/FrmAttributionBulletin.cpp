/*
 * The report-card wizard form reads its own models, class cards, subjects and teachers for the
 * displayed school's year in FormShow, and maps each grid to its class card in FClasseOf. The
 * choice on the start page enables either the attribution path (model, periods, grids, end) or the
 * correction page. Along the attribution path, ticking a grid that has no class card creates one
 * under the chosen model. Finish then saves the models and class cards, trying a second time after
 * one concurrent change, and creates the pupils' cards of those grids. Correction edits the
 * periods of an existing class card and saves the class cards. However the form closes, it
 * broadcasts the year change once.
 */
#include "attribution/FrmAttributionBulletin.h"

#include "attribution/AttributionPeriodGrid.h"
#include "attribution/BulletinsAttribution.h"
#include "attribution/ModelePreview.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "model/Classe.h"
#include "model/ClassesBulletins.h"
#include "model/Ecole.h"
#include "model/Matieres.h"
#include "model/ModelesBulletins.h"
#include "model/Professeurs.h"
#include "widgets/ExceptionGuard.h"
#include "widgets/HyperGrid.h"
#include "widgets/ReportPageView.h"
#include "widgets/WizardFrame.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {
// The two roles share Qt::UserRole because each tree holds only one kind of pointer.
constexpr int GrilleRole = Qt::UserRole;
constexpr int ModeleRole = Qt::UserRole;

TGrilleClasse* GrilleOf(const QTreeWidgetItem* item)
{
    // The pointer is kept as a void* inside the item's QVariant; a null item gives null.
    return item ? static_cast<TGrilleClasse*>(item->data(0, GrilleRole).value<void*>()) : nullptr;
}

TModeleBulletin* ModeleOf(const QTreeWidgetItem* item)
{
    return item ? static_cast<TModeleBulletin*>(item->data(0, ModeleRole).value<void*>()) : nullptr;
}

// Lets the bars and the window repaint while the cards are written, without
// taking the user's clicks.
void LetPaint()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
}  // namespace

TFrmAttributionBulletin::TFrmAttributionBulletin(QWidget* parent)
    : TOrvoForm(parent)
{
    setObjectName(QStringLiteral("TFrmAttributionBulletin"));
    setWindowTitle(QStringLiteral("Attribution des Bulletins"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The ribbon's commands reach the page and write nothing: only
    // "&Terminer" does.
    DeclareMessages({WM_ORVO_SAVE, WM_ORVO_NEW, WM_ORVO_EDIT, WM_ORVO_DELETE});
    buildPages();
}

TFrmAttributionBulletin::~TFrmAttributionBulletin() = default;

void TFrmAttributionBulletin::showEvent(QShowEvent* event)
{
    TOrvoForm::showEvent(event);
    if (!FShown) {
        FShown = true;
        RunGuarded([this] { FormShow(); });
    }
}

void TFrmAttributionBulletin::closeEvent(QCloseEvent* event)
{
    announceSchoolChanged();
    TOrvoForm::closeEvent(event);
}

void TFrmAttributionBulletin::FormShow()
{
    // Without a school, nothing is read and FClasses stays null, so Finish just closes.
    FEcole = CurrentEcole;
    if (!FEcole)
        return;
    FAnnee = FEcole->Year();
    FDataModule = &FEcole->DataModule();
    FModeles = std::make_unique<TModelesBulletins>(*FDataModule);
    FClasses = std::make_unique<TClassesBulletins>(*FDataModule, FAnnee, FModeles.get());
    FMatieres = std::make_unique<TMatieres>(*FDataModule);
    FProfesseurs = std::make_unique<TProfesseurs>(*FDataModule);
    for (int i = 0; i < FEcole->GrilleCount(); ++i) {
        TGrilleClasse* grille = FEcole->GetGrille(i);
        // Only grids that already have a class card get an entry; for every other grid,
        // FClasseOf.value gives null.
        if (TClasseBulletin* classe = FClasses->Find(grille->CLASSE_CODE, grille->GRILLE_CODE))
            FClasseOf.insert(grille, classe);
    }
    fillGrilles();
    fillModeles();
    wmWizard1->SetActivePage(wpStart);
}

TClasseBulletin* TFrmAttributionBulletin::ClasseBulletinOf(const TGrilleClasse* grille) const
{
    return FClasseOf.value(grille);
}

void TFrmAttributionBulletin::fillGrilles()
{
    // Blocking the tree's signals keeps the filling from reaching the tick handler.
    const QSignalBlocker blocker(lstBulletinClasse);
    lstBulletinClasse->clear();
    for (int i = 0; FEcole && i < FEcole->GrilleCount(); ++i) {
        TGrilleClasse* grille = FEcole->GetGrille(i);
        auto* item = new QTreeWidgetItem(lstBulletinClasse);
        item->setText(0, grille->CLASSE_CODE + grille->GRILLE_CODE);
        item->setData(0, GrilleRole, QVariant::fromValue(static_cast<void*>(grille)));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        showModeleOf(item, ClasseBulletinOf(grille));
    }
}

void TFrmAttributionBulletin::showModeleOf(QTreeWidgetItem* item, const TClasseBulletin* classe)
{
    // setText emits itemChanged, and blocking the tree stops that signal from reaching the tick
    // handler.
    const QSignalBlocker blocker(item->treeWidget());
    item->setText(1, classe && classe->Modele ? classe->Modele->LIBELLE : QString());
}

void TFrmAttributionBulletin::fillModeles()
{
    const QSignalBlocker blocker(tvModeleBulletin);
    tvModeleBulletin->clear();
    for (int i = 0; i < FModeles->Total(); ++i) {
        TModeleBulletin* modele = FModeles->GetItem(i);
        // Obsolete models are not offered for a new attribution.
        if (modele->Obsolete)
            continue;
        auto* node = new QTreeWidgetItem(tvModeleBulletin);
        node->setText(0, modele->LIBELLE);
        node->setData(0, ModeleRole, QVariant::fromValue(static_cast<void*>(modele)));
        node->setCheckState(0, Qt::Unchecked);
    }
    frxPreview1->hide();
    lblPreviewRefus->hide();
}

// ---------------------------------------------------------------- steps

void TFrmAttributionBulletin::NextButtonClick()
{
    TWizardPage* page = wmWizard1->ActivePage();
    if (page == wpStart) {
        // When rbNewModele is checked, the attribution steps are enabled and the correction page
        // is disabled; otherwise it is the other way round.
        const bool attribution = rbNewModele->isChecked();
        wpModifBulletin->SetPageEnabled(!attribution);
        for (TWizardPage* step : {wpModeleBulletin, wpPeriode, wpBulletinClasse, wpEnd})
            step->SetPageEnabled(attribution);
    } else if (page == wpPeriode && !wpPeriodeExitPage()) {
        return;
    }
    wmWizard1->Next();
}

void TFrmAttributionBulletin::activePageChanged(TWizardPage* page)
{
    RunGuarded([this, page] {
        if (page == wpPeriode)
            wpPeriodePage();
        else if (page == wpModifBulletin)
            wpModifBulletinPage();
        else if (page == wpModeleBulletin)
            updateModeleNextButton();
    });
}

void TFrmAttributionBulletin::updateModeleNextButton()
{
    wpModeleBulletin->SetButtonEnabled(TWizardButton::Next, FModele != nullptr);
}

void TFrmAttributionBulletin::tvModeleBulletinClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    {
        const QSignalBlocker blocker(tvModeleBulletin);
        for (int i = 0; i < tvModeleBulletin->topLevelItemCount(); ++i) {
            QTreeWidgetItem* other = tvModeleBulletin->topLevelItem(i);
            // The ticks act like radio buttons: the clicked model is ticked and every other model
            // is unticked.
            other->setCheckState(0, other == node ? Qt::Checked : Qt::Unchecked);
        }
        tvModeleBulletin->setCurrentItem(node);
    }
    FModele = ModeleOf(node);
    updateModeleNextButton();
    showPreview();
}

void TFrmAttributionBulletin::showPreview()
{
    lblPreviewRefus->hide();
    // A model with an empty or blank template gets no preview.
    if (!FModele || FModele->Layout().trimmed().isEmpty()) {
        frxPreview1->SetDocument({});
        frxPreview1->hide();
        return;
    }
    try {
        frxPreview1->SetDocument(PrepareModelePreview(FModele->Layout(), FModele->LIBELLE));
        frxPreview1->show();
    } catch (const EOrvoError& error) {
        frxPreview1->SetDocument({});
        frxPreview1->hide();
        lblPreviewRefus->setText(error.message());
        lblPreviewRefus->show();
    }
}

void TFrmAttributionBulletin::Changerdemodle1Click()
{
    if (!FModele)
        return;
    FileDialogOptions options;
    options.caption = QStringLiteral("Mettre à jour le modèle");
    options.filter = QStringLiteral("Modèle de bulletin (*.xml);;Tous les fichiers (*)");
    const QString path = Dialogs().openFileName(options);
    if (path.isEmpty())
        return;
    QString refusal;
    const QByteArray layout = ReadModeleTemplateFile(path, refusal);
    if (!refusal.isEmpty()) {
        // The stored template stays.
        ShowInformation(refusal.toHtmlEscaped());
        return;
    }
    FModele->SetLayout(layout);
    // Each change to a model or one of its periods is followed by Add on its collection.
    FModeles->Add(FModele);
    showPreview();
}

void TFrmAttributionBulletin::wpPeriodePage()
{
    if (!FModele)
        return;
    try {
        // A failed adaptation is only reported, and the page still fills in the periods as they
        // stand.
        FModele->AdaptPeriodsToYear(FAnnee);
    } catch (const EOrvoError& error) {
        ShowInformation(error.message());
    }
    FModeles->Add(FModele);
    SetUpPeriodeGrid(*grdPeriode, FModele->LIBELLE, FModele->TYPE_TOTAL, true);
    for (int i = 0; FModele->Periodes && i < FModele->Periodes->Total(); ++i)
        AddPeriodeRow(*grdPeriode, PeriodeValuesOf(*FModele->Periodes->GetItem(i)));
}

bool TFrmAttributionBulletin::wpPeriodeExitPage()
{
    if (!FModele || !FModele->Periodes)
        return true;
    // CommitEdit first, so a cell still being edited is included in the reading.
    grdPeriode->CommitEdit();
    // Every cell is read before any period changes.
    QList<TPeriodeValues> read;
    for (int i = 0; i < FModele->Periodes->Total(); ++i) {
        TPeriodeValues values = PeriodeValuesOf(*FModele->Periodes->GetItem(i));
        // Grid row 0 is the header, so period i sits on row i+1; the third period, for example, is
        // row 3.
        if (const auto refusal = ReadPeriodeRow(*grdPeriode, i + 1, values)) {
            ShowInformation(refusal->toHtmlEscaped());
            // The focus moves to the refused row in the current column.
            grdPeriode->FocusCell(grdPeriode->Col(), i + 1);
            return false;
        }
        read.append(values);
    }
    bool changed = false;
    for (int i = 0; i < read.size(); ++i) {
        TModeleBulletinPeriode* periode = FModele->Periodes->GetItem(i);
        const TPeriodeValues& values = read.at(i);
        // A period whose four values all match is left untouched. When no period changed, the
        // model does not go through Add again.
        if (values.DateDebut == periode->DATE_DEBUT && values.DateFin == periode->DATE_FIN
            && values.CoteTotal == periode->COTE_TOTAL && values.CoteCompor == periode->COTE_COMPOR)
            continue;
        periode->DATE_DEBUT = values.DateDebut;
        periode->DATE_FIN = values.DateFin;
        periode->COTE_TOTAL = values.CoteTotal;
        periode->COTE_COMPOR = values.CoteCompor;
        FModele->Periodes->Add(periode);
        changed = true;
    }
    if (changed)
        FModeles->Add(FModele);
    return true;
}

void TFrmAttributionBulletin::lstBulletinClasseTick(QTreeWidgetItem* item)
{
    TGrilleClasse* grille = GrilleOf(item);
    if (!grille)
        return;
    const QSignalBlocker blocker(lstBulletinClasse);
    if (item->checkState(0) != Qt::Checked) {
        // A ticked grid stays ticked.
        if (FCochees.contains(grille))
            item->setCheckState(0, Qt::Checked);
        return;
    }
    // No grid can be ticked until a model is chosen.
    if (!FModele) {
        item->setCheckState(0, Qt::Unchecked);
        return;
    }
    FCochees.insert(grille);
    // A grid that has a class card keeps it, and its model.
    if (FClasseOf.contains(grille))
        return;
    // The new card is kept in FAttribuees, and only those grids have pupils' cards created at the
    // end.
    TClasseBulletin* classe = FClasses->GetOrCreate(grille->CLASSE_CODE, grille->GRILLE_CODE, FModele);
    FClasseOf.insert(grille, classe);
    FAttribuees.append(grille);
    showModeleOf(item, classe);
}

// ---------------------------------------------------------------- correction

void TFrmAttributionBulletin::wpModifBulletinPage()
{
    // The correction list is filled only on the first entry, as a copy of the grid list including
    // its model column.
    if (FCorrectionFilled)
        return;
    FCorrectionFilled = true;
    const QSignalBlocker blocker(LstBulletinAModifier);
    LstBulletinAModifier->clear();
    for (int i = 0; i < lstBulletinClasse->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* source = lstBulletinClasse->topLevelItem(i);
        auto* item = new QTreeWidgetItem(LstBulletinAModifier);
        item->setText(0, source->text(0));
        item->setText(1, source->text(1));
        item->setData(0, GrilleRole, source->data(0, GrilleRole));
    }
    if (LstBulletinAModifier->topLevelItemCount() > 0)
        LstBulletinAModifier->setCurrentItem(LstBulletinAModifier->topLevelItem(0));
    // Shows the first grid's periods, or a header-only grid when the list is empty.
    LstBulletinAModifierChange(LstBulletinAModifier->currentItem());
}

void TFrmAttributionBulletin::LstBulletinAModifierChange(QTreeWidgetItem* item)
{
    const TGrilleClasse* grille = GrilleOf(item);
    FClasseAModifier = grille ? FClasses->Find(grille->CLASSE_CODE, grille->GRILLE_CODE) : nullptr;
    const TModeleBulletin* modele = FClasseAModifier ? FClasseAModifier->Modele : nullptr;
    SetUpPeriodeGrid(
        *grdPeriodeAModifier, modele ? modele->LIBELLE : QString(), modele ? modele->TYPE_TOTAL : 0, false);
    // A grid without a class card has no period to correct.
    grdPeriodeAModifier->setEnabled(FClasseAModifier != nullptr);
    for (int i = 0; FClasseAModifier && FClasseAModifier->Periodes && i < FClasseAModifier->Periodes->Total();
         ++i)
        AddPeriodeRow(*grdPeriodeAModifier, PeriodeValuesOf(*FClasseAModifier->Periodes->GetItem(i)));
}

void TFrmAttributionBulletin::grdPeriodeAModifierCellEdited(int col, int row)
{
    // Edits outside rows 1 to Total, or on a grid without a class card, are ignored.
    if (!FClasseAModifier || !FClasseAModifier->Periodes || row < 1
        || row > FClasseAModifier->Periodes->Total())
        return;
    TClasseBulletinPeriode* periode = FClasseAModifier->Periodes->GetItem(row - 1);
    TPeriodeValues values = PeriodeValuesOf(*periode);
    if (const auto refusal = ReadPeriodeCell(*grdPeriodeAModifier, col, row, values)) {
        // The cell shows the period's value again.
        ShowInformation(refusal->toHtmlEscaped());
        const TPeriodeValues stored = PeriodeValuesOf(*periode);
        // The text rebuilt from the stored period undoes the refused cell.
        const QString text = col == pcDebut ? PeriodeDateText(stored.DateDebut)
            : col == pcFin                  ? PeriodeDateText(stored.DateFin)
            : col == pcCoteTotal            ? QString::number(qRound(stored.CoteTotal))
                                            : QString::number(qRound(stored.CoteCompor));
        grdPeriodeAModifier->SetCell(col, row, text);
        return;
    }
    periode->DATE_DEBUT = values.DateDebut;
    periode->DATE_FIN = values.DateFin;
    periode->COTE_TOTAL = values.CoteTotal;
    periode->COTE_COMPOR = values.CoteCompor;
    FClasseAModifier->Periodes->Add(periode);
    // Only edited class cards are noted; finishCorrection writes nothing when this set is empty.
    FModifiees.insert(FClasseAModifier);
}

// ---------------------------------------------------------------- the end

void TFrmAttributionBulletin::FinishButtonClick()
{
    const bool done = RunGuarded([this] {
        if (!FClasses)
            return true;
        // On the correction page, Finish saves the corrections; on every other page it finishes
        // the attribution.
        return wmWizard1->ActivePage() == wpModifBulletin ? finishCorrection() : finishAttribution();
    });
    if (!done)
        return;
    announceSchoolChanged();
    close();
}

void TFrmAttributionBulletin::CancelButtonClick()
{
    close();
}

bool TFrmAttributionBulletin::finishAttribution()
{
    // A grid given a class card on another workstation since the wizard
    // read them takes that card: the key allows one per year, class and grid.
    FClasses->Reread();
    takeStoredClasses();
    // The wanted values are taken before the first save, so that after a concurrent change
    // re-reads the models they can be compared with what is now stored.
    const QList<TModeleValues> wanted = modelesToWrite();
    // At most two tries. If the first fails with a concurrent change and the stored models match
    // the wanted ones, the loop saves again with retried true; a second failure shows the message.
    for (bool retried = false;; retried = true) {
        try {
            SaveModelesEtClasses(*FDataModule, *FModeles, *FClasses);
            break;
        } catch (const EConcurrentChange& error) {
            // Read again by the save. When another workstation stored
            // exactly what this one was writing (the same model moved into
            // the year), nothing of the user's is lost: the save goes on.
            takeStoredClasses();
            if (retried || !storedAsWanted(wanted)) {
                ShowInformation(error.message());
                return false;
            }
        } catch (const EOrvoError& error) {
            ShowInformation(error.message());
            return false;
        }
    }
    QList<TGrilleAttribuee> grilles;
    // Only the grids given a card in this wizard get pupils' cards; a grid whose card was taken
    // from the store keeps its entry here, with FClasseOf now pointing at that stored card.
    for (TGrilleClasse* grille : std::as_const(FAttribuees))
        grilles.append({grille, FClasseOf.value(grille)});
    panProgress->show();
    // All four wizard buttons, indices 0 to 3, are disabled while the cards are written.
    for (int i = 0; i < 4; ++i)
        wmWizard1->Button(static_cast<TWizardButton>(i))->setEnabled(false);
    TBulletinsProgress progress;
    progress.Grilles = [this](int done, int total) {
        pbGrilles->setMaximum(qMax(1, total));
        pbGrilles->setValue(done);
        LetPaint();
    };
    progress.Eleves = [this](int done, int total) {
        pbEleves->setMaximum(qMax(1, total));
        pbEleves->setValue(done);
        LetPaint();
    };
    const QStringList failures
        = CreateBulletinsEleves(*FDataModule, FAnnee, grilles, *FMatieres, *FProfesseurs, progress);
    if (!failures.isEmpty())
        ShowInformation(QStringLiteral("Les bulletins des élèves de ces grilles n'ont pas pu être créés :\n")
            + failures.join(QLatin1Char('\n')).toHtmlEscaped());
    // Answers true even when some grids failed, because the models and class cards are already
    // saved.
    return true;
}

void TFrmAttributionBulletin::takeStoredClasses()
{
    for (int i = 0; i < lstBulletinClasse->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lstBulletinClasse->topLevelItem(i);
        TGrilleClasse* grille = GrilleOf(item);
        TClasseBulletin* mine = FClasseOf.value(grille);
        // Only a card created in this wizard, still osNew, can give way to a stored one.
        if (!mine || mine->State() != osNew)
            continue;
        TClasseBulletin* stored = nullptr;
        for (int c = 0; c < FClasses->Total() && !stored; ++c) {
            TClasseBulletin* other = FClasses->GetItem(c);
            // Another object with the same study and grid codes is a card that the reread brought
            // from the store.
            if (other != mine && other->CODEETUDE == mine->CODEETUDE && other->CODEGRILLE == mine->CODEGRILLE)
                stored = other;
        }
        if (!stored)
            continue;
        // The wizard's own card is removed and freed. The grid then points to the stored card, and
        // its row shows that card's model.
        FClasses->Remove(mine);
        delete mine;
        FClasseOf.insert(grille, stored);
        showModeleOf(item, stored);
    }
}

QList<TFrmAttributionBulletin::TModeleValues> TFrmAttributionBulletin::modelesToWrite() const
{
    QList<TModeleValues> values;
    for (int i = 0; i < FModeles->Total(); ++i) {
        TModeleBulletin* modele = FModeles->GetItem(i);
        // A model counts as changed when it, or any of its periods, is not osNoChange.
        bool changed = modele->State() != osNoChange;
        for (int p = 0; !changed && modele->Periodes && p < modele->Periodes->Total(); ++p)
            changed = modele->Periodes->GetItem(p)->State() != osNoChange;
        if (changed)
            values.append(valuesOf(*modele));
    }
    return values;
}

TFrmAttributionBulletin::TModeleValues TFrmAttributionBulletin::valuesOf(const TModeleBulletin& modele)
{
    TModeleValues values{&modele, modele.LIBELLE, modele.Layout(), {}};
    for (int p = 0; modele.Periodes && p < modele.Periodes->Total(); ++p)
        values.Periodes.append(PeriodeValuesOf(*modele.Periodes->GetItem(p)));
    return values;
}

bool TFrmAttributionBulletin::storedAsWanted(const QList<TModeleValues>& wanted) const
{
    for (const TModeleValues& values : wanted) {
        // A wanted model that is no longer in the collection, or whose stored values differ, means
        // another workstation stored something else, and the retry is refused.
        if (FModeles->IndexOf(values.Modele) < 0 || !(valuesOf(*values.Modele) == values))
            return false;
    }
    return true;
}

bool TFrmAttributionBulletin::finishCorrection()
{
    grdPeriodeAModifier->CommitEdit();
    if (FModifiees.isEmpty())
        return true;
    try {
        FClasses->Save();
    } catch (const EOrvoError& error) {
        ShowInformation(error.message());
        // After a failed save, the set of edits is emptied and the grid is shown again from the
        // class card as the save left it.
        FModifiees.clear();
        LstBulletinAModifierChange(LstBulletinAModifier->currentItem());
        return false;
    }
    return true;
}

void TFrmAttributionBulletin::announceSchoolChanged()
{
    // This runs once only, and never for a form that was not shown; closeEvent and Finish both
    // reach it.
    if (FAnnounced || !FShown)
        return;
    FAnnounced = true;
    // Nothing may keep the school's former models and class cards, nor a
    // grid's pointer into this wizard's collections.
    BroadcastMessage(WM_ORVO_ANNEE_CHANGED);
}
