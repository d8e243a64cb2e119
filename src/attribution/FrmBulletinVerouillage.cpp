/*
 * Implements the page that opens and closes report-card periods. The models used by the displayed
 * school's class cards are listed as radio buttons in a tree, and the chosen model's periods fill
 * a grid. A click on a period's state toggles it, and Finish saves the periods of every listed
 * model in one transaction. FormShow has the school read again before listing anything. Finish and
 * Cancel call rereadSchool and then close, and FSchoolReread keeps closeEvent from reading the
 * school a second time. Each handler runs under RunGuarded.
 */
#include "attribution/FrmBulletinVerouillage.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/Messages.h"
#include "model/Classe.h"
#include "model/ClassesBulletins.h"
#include "model/Ecole.h"
#include "model/ModelesBulletins.h"
#include "widgets/ExceptionGuard.h"
#include "widgets/HyperGrid.h"
#include "widgets/WizardFrame.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QColor TitleColor(0xDC, 0xCC, 0xFF);
const QColor Navy(0x00, 0x00, 0x80);
const QColor PeriodeColor(0xFA, 0xFA, 0xFA);
// These are the grid's column indexes; row 0 is the fixed title row, so period rows start at 1.
enum { ColPeriode = 0, ColEtat = 1 };
}  // namespace

TFrmBulletinVerouillage::TFrmBulletinVerouillage(QWidget* parent)
    : TOrvoForm(parent)
{
    setObjectName(QStringLiteral("FrmBulletinVerouillage"));
    setWindowTitle(QStringLiteral("Vérrouillage de l'encodage des points du bulletin"));
    TranslateWhenShown();
    buildLayout();
}

TFrmBulletinVerouillage::~TFrmBulletinVerouillage() = default;

void TFrmBulletinVerouillage::buildLayout()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    wmWizard1 = new TWizardFrame(this);
    wmWizard1->setObjectName(QStringLiteral("wmWizard1"));
    layout->addWidget(wmWizard1);

    wpModeleBulletin = wmWizard1->AddPage(QStringLiteral("wpModeleBulletin"));
    wpModeleBulletin->SetHeader(
        QStringLiteral(
            "Cet assistant vous permet de vérouiller l'accès à l'encodage des points des bulletins"),
        QStringLiteral("Choisissez le modèle de bulletin à vérouiller ou à dévérouiller, puis cliquez dans "
                       "la colonne de l'état des périodes."));
    wpModeleBulletin->SetButtonVisible(TWizardButton::Back, false);
    wpModeleBulletin->SetButtonVisible(TWizardButton::Next, false);
    wpModeleBulletin->SetButtonEnabled(TWizardButton::Finish, true);

    auto* content = new QHBoxLayout(wpModeleBulletin);
    treeModele = new QTreeWidget(wpModeleBulletin);
    treeModele->setObjectName(QStringLiteral("treeModele"));
    treeModele->setHeaderLabel(QStringLiteral("Modèles de bulletin"));
    treeModele->setRootIsDecorated(false);
    // The tree cannot be edited; a model is chosen through its radio button or a click on its row.
    treeModele->setEditTriggers(QAbstractItemView::NoEditTriggers);
    treeModele->setMinimumWidth(260);
    content->addWidget(treeModele);
    // In the exclusive group only one model is checked at a time. Each button's id is the model's
    // index in FModeles and in the tree.
    FRadios = new QButtonGroup(this);
    FRadios->setExclusive(true);
    connect(FRadios, &QButtonGroup::idClicked, this,
        [this](int index) { RunGuarded([&] { treeModeleClick(index); }); });
    connect(treeModele, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        RunGuarded([&] { treeModeleClick(treeModele->indexOfTopLevelItem(item)); });
    });

    auto* periodes = new QVBoxLayout;
    periodes->setSpacing(0);
    auto* heading = new QLabel(QStringLiteral("Détail des périodes"), wpModeleBulletin);
    heading->setObjectName(QStringLiteral("lblPeriodes"));
    heading->setAlignment(Qt::AlignCenter);
    heading->setAutoFillBackground(true);
    QPalette palette = heading->palette();
    palette.setColor(QPalette::Window, TitleColor);
    palette.setColor(QPalette::WindowText, Navy);
    heading->setPalette(palette);
    periodes->addWidget(heading);
    grdPeriode = new THyperGrid(wpModeleBulletin);
    grdPeriode->setObjectName(QStringLiteral("grdPeriode"));
    // The one fixed row holds the column titles; there is no fixed column.
    grdPeriode->SetFixedRows(1);
    grdPeriode->SetFixedCols(0);
    // No cell can be selected: a click only toggles a state.
    grdPeriode->OnSelectCell = [](int, int, bool& canSelect) { canSelect = false; };
    // Only the state cells of period rows are coloured, from the period's Closed flag. A row
    // without a period object keeps its attributes.
    grdPeriode->OnChangeCellAttributes = [this](int col, int row, TGridCellAttributes& attributes) {
        if (col != ColEtat || row < 1)
            return;
        // The period column's cell object is the period that fillGrid stored there.
        if (auto* periode = static_cast<TModeleBulletinPeriode*>(grdPeriode->CellObject(ColPeriode, row)))
            attributes.Background = periode->Closed ? ClosedColor : OpenColor;
    };
    connect(grdPeriode, &THyperGrid::MouseDown, this,
        [this](QMouseEvent*, int col, int row) { RunGuarded([&] { grdPeriodeMouseDown(col, row); }); });
    periodes->addWidget(grdPeriode, 1);
    content->addLayout(periodes, 1);

    wmWizard1->SetActivePage(wpModeleBulletin);
    connect(wmWizard1, &TWizardFrame::finishClicked, this,
        [this] { RunGuarded([this] { wmWizard1FinishButtonClick(); }); });
    connect(wmWizard1, &TWizardFrame::cancelClicked, this,
        [this] { RunGuarded([this] { wmWizard1CancelButtonClick(); }); });
}

void TFrmBulletinVerouillage::showEvent(QShowEvent* event)
{
    TOrvoForm::showEvent(event);
    // Only a show that the application asks for reloads the models. A spontaneous show, coming
    // from the window system, keeps the states toggled so far.
    if (!event->spontaneous())
        RunGuarded([this] { FormShow(); });
}

void TFrmBulletinVerouillage::closeEvent(QCloseEvent* event)
{
    // Closed by another page or a year switched: the states toggled here
    // must not stay in the displayed school.
    if (!FSchoolReread)
        RunGuarded([this] { rereadSchool(); });
    TOrvoForm::closeEvent(event);
}

void TFrmBulletinVerouillage::rereadSchool()
{
    // The flag is set first, so the close() that follows Finish or Cancel does not make closeEvent
    // read the school again. The model pointers are dropped before the broadcast, since they come
    // from the school being read again.
    FSchoolReread = true;
    FModele = nullptr;
    FModeles.clear();
    FEcole = nullptr;
    BroadcastMessage(WM_ORVO_ANNEE_CHANGED);
}

void TFrmBulletinVerouillage::FormShow()
{
    // The models as the database holds them now: a period changed elsewhere
    // after this is caught by the save.
    rereadSchool();
    // The flag is cleared after FormShow's own reread, so a later close without Finish or Cancel
    // still rereads.
    FSchoolReread = false;
    // The school is taken only after the reread, so the models listed are the ones just read.
    FEcole = CurrentEcole;
    fillModeles();
    fillGrid();
}

void TFrmBulletinVerouillage::fillModeles()
{
    // The former models' buttons go at once, not when the view gets to it.
    for (QAbstractButton* button : FRadios->buttons()) {
        FRadios->removeButton(button);
        delete button;
    }
    treeModele->clear();
    FModeles.clear();
    FModele = nullptr;
    if (!FEcole)
        return;
    // The models of the year's class cards, in the order of the grids.
    TClassesBulletins* cards = FEcole->ClassesBulletins();
    for (int i = 0; i < FEcole->GrilleCount(); ++i) {
        const TGrilleClasse* grille = FEcole->GetGrille(i);
        const TClasseBulletin* card = cards->Find(grille->CLASSE_CODE, grille->GRILLE_CODE);
        // A model shared by several grids is listed once, at its first grid. Grids with no class
        // card, or whose card has no model, add nothing.
        if (card && card->Modele && !FModeles.contains(card->Modele))
            FModeles.append(card->Modele);
    }
    for (int i = 0; i < FModeles.size(); ++i) {
        auto* item = new QTreeWidgetItem(treeModele);
        auto* radio = new QRadioButton(FModeles.at(i)->LIBELLE, treeModele);
        // The button id i matches the tree row i, so both kinds of click give the same index.
        radio->setObjectName(QStringLiteral("rbModele%1").arg(i));
        FRadios->addButton(radio, i);
        treeModele->setItemWidget(item, 0, radio);
    }
}

void TFrmBulletinVerouillage::fillGrid()
{
    grdPeriode->Clear();
    grdPeriode->AddColumn(TGridColumn{.Name = QStringLiteral("Periode"),
        .Title = QStringLiteral("Périodes"),
        .Width = 200,
        .ReadOnly = true,
        .Color = PeriodeColor,
        .TitleColor = TitleColor,
        .TitleFontColor = Navy});
    grdPeriode->AddColumn(TGridColumn{.Name = QStringLiteral("Etat"),
        .Title = QStringLiteral("Etat"),
        .Width = 50,
        .ReadOnly = true,
        .Alignment = Qt::AlignCenter,
        .TitleColor = TitleColor,
        .TitleFontColor = Navy});
    // Only the title row remains, so with no model chosen, or a model without periods, the grid
    // shows only its titles.
    grdPeriode->SetRowCount(1);
    grdPeriode->SetRowHeight(0, 22);
    if (!FModele || !FModele->Periodes)
        return;
    for (int i = 0; i < FModele->Periodes->Total(); ++i) {
        TModeleBulletinPeriode* periode = FModele->Periodes->GetItem(i);
        const int row = grdPeriode->AddRow();
        grdPeriode->SetCell(ColPeriode, row, periode->LIBELLE);
        // The period is stored on its row, so clicks and the state colours find it again.
        grdPeriode->SetCellObject(ColPeriode, row, periode);
        grdPeriode->SetCell(
            ColEtat, row, periode->Closed ? QStringLiteral("Fermé") : QStringLiteral("Ouvert"));
    }
}

void TFrmBulletinVerouillage::treeModeleClick(int index)
{
    // An out-of-range index is ignored, for example the -1 that indexOfTopLevelItem returns for an
    // item that is not at the top level.
    if (index < 0 || index >= FModeles.size())
        return;
    // A click on the row checks its radio too, so the tree and the radio group stay in step.
    if (QAbstractButton* radio = FRadios->button(index))
        radio->setChecked(true);
    FModele = FModeles.at(index);
    fillGrid();
}

void TFrmBulletinVerouillage::grdPeriodeMouseDown(int col, int row)
{
    if (col != ColEtat || row < 1)
        return;
    if (auto* periode = static_cast<TModeleBulletinPeriode*>(grdPeriode->CellObject(ColPeriode, row)))
        toggle(periode);
}

void TFrmBulletinVerouillage::toggle(TModeleBulletinPeriode* periode)
{
    TModeleBulletinPeriodes* periodes = FModele->Periodes.get();
    periode->Closed = !periode->Closed;
    periodes->Add(periode);
    // One open period at most: opening one closes the others. Each is
    // touched, closed already or not, so that a period opened on another
    // workstation meanwhile fails the save instead of staying open too.
    if (!periode->Closed) {
        for (int i = 0; i < periodes->Total(); ++i) {
            TModeleBulletinPeriode* other = periodes->GetItem(i);
            if (other != periode) {
                other->Closed = true;
                periodes->Add(other);
            }
        }
    }
    // The grid is rebuilt so that the state texts and colours show the new Closed flags.
    fillGrid();
}

void TFrmBulletinVerouillage::wmWizard1FinishButtonClick()
{
    // With no school, nothing is saved, but the page still rereads the school and closes.
    if (FEcole) {
        // Every model or none: a period changed elsewhere leaves the
        // database as it was.
        TDataModule1& dataModule = FEcole->DataModule();
        dataModule.BeginTransaction();
        try {
            // The periods of every listed model are saved, not only those of the chosen model.
            for (TModeleBulletin* modele : std::as_const(FModeles)) {
                if (modele->Periodes)
                    modele->Periodes->Save();
            }
            dataModule.Commit();
        } catch (const EConcurrentChange& change) {
            // The refused model's periods are read again on the rollback.
            dataModule.Rollback();
            // After the rollback, the grid is rebuilt from the periods as read again. The page
            // stays open, and one message is shown.
            fillGrid();
            ShowInformation(change.message());
            return;
        } catch (const EConnectionLost&) {
            // A lost connection is rolled back and passed on to RunGuarded; the page does not
            // close.
            dataModule.Rollback();
            throw;
        } catch (const EOrvoError& error) {
            // Any other error of the application is rolled back and shown, and the page stays
            // open.
            dataModule.Rollback();
            ShowInformation(error.message());
            return;
        }
    }
    // After the commit, the school is read again before closing, so the closeEvent that follows
    // skips its own reread.
    rereadSchool();
    close();
}

void TFrmBulletinVerouillage::wmWizard1CancelButtonClick()
{
    // Nothing is saved on cancel; reading the school again drops every state toggled here.
    rereadSchool();
    close();
}
