/*
 * Builds the widgets of the report-card wizard and connects them to the form's handlers. A wizard
 * frame fills the form, and its pages are added start, correction, model, period, grids and end.
 * Next and Back no longer drive the frame by themselves: the form's own handlers decide where each
 * click leads, and Back from the period page first takes the grid's values. Finish and Cancel come
 * from the frame's signals, and only the correction and end pages show an enabled Finish button.
 */
#include "attribution/AttributionGrilles.h"
#include "attribution/AttributionPeriodGrid.h"
#include "attribution/FrmAttributionBulletin.h"
#include "widgets/EmptyListNote.h"
#include "widgets/HyperGrid.h"
#include "widgets/ReportPageView.h"
#include "widgets/WizardFrame.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The grids' list: "Grille" and "Modèle Attribué".
QTreeWidget* GrillesList(QWidget* parent, const char* name, int grilleWidth, int modeleWidth)
{
    // Both the correction page and the grids page use this flat two-column list, each with its own
    // column widths.
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setRootIsDecorated(false);
    list->setColumnCount(2);
    list->setHeaderLabels({QStringLiteral("Grille"), QStringLiteral("Modèle Attribué")});
    list->setColumnWidth(0, grilleWidth);
    list->setColumnWidth(1, modeleWidth);
    SetEmptyListNote(list, NoGrilleNote());
    return list;
}

// Only the last page of a path finishes it.
void SetStepButtons(TWizardPage* page, bool finishes)
{
    // Finish is hidden and disabled together, so no page shows a disabled Finish or keeps an
    // enabled one hidden.
    page->SetButtonVisible(TWizardButton::Finish, finishes);
    page->SetButtonEnabled(TWizardButton::Finish, finishes);
}
}  // namespace

void TFrmAttributionBulletin::buildPages()
{
    wmWizard1 = new TWizardFrame(this);
    wmWizard1->setObjectName(QStringLiteral("wmWizard1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(wmWizard1);

    // Each builder calls AddPage, so this call order fixes the pages' order in the frame.
    buildStartPage();
    buildCorrectionPage();
    buildModelePages();
    buildEndPage();

    QPushButton* next = wmWizard1->Button(TWizardButton::Next);
    // Disconnecting the frame as receiver removes the frame's own reaction to Next, so only
    // NextButtonClick chooses the following page.
    next->disconnect(wmWizard1);
    connect(next, &QPushButton::clicked, this, &TFrmAttributionBulletin::NextButtonClick);
    QPushButton* back = wmWizard1->Button(TWizardButton::Back);
    // The same for Back: on the period page, a false from wpPeriodeExitPage keeps the page open
    // with its message shown. On any other page, Back goes straight to the frame.
    back->disconnect(wmWizard1);
    connect(back, &QPushButton::clicked, this, [this] {
        // Leaving the period page takes its values, whichever way.
        if (wmWizard1->ActivePage() != wpPeriode || wpPeriodeExitPage())
            wmWizard1->Back();
    });
    // Finish and Cancel reach the form through the frame's signals, not through the buttons
    // themselves.
    connect(wmWizard1, &TWizardFrame::finishClicked, this, &TFrmAttributionBulletin::FinishButtonClick);
    connect(wmWizard1, &TWizardFrame::cancelClicked, this, &TFrmAttributionBulletin::CancelButtonClick);
    connect(wmWizard1, &TWizardFrame::activePageChanged, this, &TFrmAttributionBulletin::activePageChanged);
}

void TFrmAttributionBulletin::buildStartPage()
{
    wpStart = wmWizard1->AddPage(QStringLiteral("wpStart"));
    wpStart->SetHeader(
        QStringLiteral("Sélection d'une opération"), QStringLiteral("Choisissez l'opération à effectuer."));
    // The first page has no Back and no Finish, so the only way forward is Next.
    wpStart->SetButtonVisible(TWizardButton::Back, false);
    SetStepButtons(wpStart, false);
    auto* column = new QVBoxLayout(wpStart);
    rbNewModele = new QRadioButton(
        QStringLiteral("Assigner un nouveau modèle de bulletin à une ou plusieurs grilles."), wpStart);
    rbNewModele->setObjectName(QStringLiteral("rbNewModele"));
    rbModifPeriode = new QRadioButton(
        QStringLiteral("Modifier la chronologie et/ou les cotes d'une ou plusieurs périodes"), wpStart);
    rbModifPeriode->setObjectName(QStringLiteral("rbModifPeriode"));
    // One of the two operations is always chosen, so Next on the start page never meets an empty
    // choice.
    rbNewModele->setChecked(true);
    column->addWidget(rbNewModele);
    column->addWidget(rbModifPeriode);
    column->addStretch();
}

void TFrmAttributionBulletin::buildCorrectionPage()
{
    wpModifBulletin = wmWizard1->AddPage(QStringLiteral("wpModifBulletin"));
    wpModifBulletin->SetHeader(QStringLiteral("Modification des paramètres de bulletins"),
        QStringLiteral("Cet écran vous permet de modifer les dates de début et de fin de période ainsi que "
                       "les cotes maximales éventuelles"));
    // The correction page ends its path, so Finish is shown and enabled there.
    SetStepButtons(wpModifBulletin, true);
    auto* row = new QHBoxLayout(wpModifBulletin);
    auto* box = new QGroupBox(QStringLiteral("Liste des bulletins attribués"), wpModifBulletin);
    auto* boxLayout = new QVBoxLayout(box);
    LstBulletinAModifier = GrillesList(box, "LstBulletinAModifier", 120, 100);
    boxLayout->addWidget(LstBulletinAModifier);
    row->addWidget(box, 1);
    grdPeriodeAModifier = new THyperGrid(wpModifBulletin);
    grdPeriodeAModifier->setObjectName(QStringLiteral("grdPeriodeAModifier"));
    row->addWidget(grdPeriodeAModifier, 2);
    // Only the new current item is passed on; the previous one, which the signal also sends, is
    // dropped.
    connect(LstBulletinAModifier, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* item) { LstBulletinAModifierChange(item); });
    connect(grdPeriodeAModifier, &THyperGrid::CellEdited, this,
        &TFrmAttributionBulletin::grdPeriodeAModifierCellEdited);
}

void TFrmAttributionBulletin::buildModelePages()
{
    wpModeleBulletin = wmWizard1->AddPage(QStringLiteral("wpModeleBulletin"));
    wpModeleBulletin->SetHeader(QStringLiteral("Sélection d'un modèle de bulletin"),
        QStringLiteral("Choisissez le modèle de bulletin à attribuer aux classes."));
    SetStepButtons(wpModeleBulletin, false);
    // Next starts disabled, so the model page cannot be left forward until the form enables it.
    wpModeleBulletin->SetButtonEnabled(TWizardButton::Next, false);
    auto* row = new QHBoxLayout(wpModeleBulletin);
    tvModeleBulletin = new QTreeWidget(wpModeleBulletin);
    tvModeleBulletin->setObjectName(QStringLiteral("tvModeleBulletin"));
    tvModeleBulletin->setHeaderHidden(true);
    tvModeleBulletin->setRootIsDecorated(false);
    // A right-click on the tree shows its actions as a context menu. Here that is the one action
    // "&Mettre à jour le modèle".
    tvModeleBulletin->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* changer = new QAction(QStringLiteral("&Mettre à jour le modèle"), tvModeleBulletin);
    changer->setObjectName(QStringLiteral("Changerdemodle1"));
    tvModeleBulletin->addAction(changer);
    connect(changer, &QAction::triggered, this, &TFrmAttributionBulletin::Changerdemodle1Click);
    // A mouse click and a keyboard move both choose the model. A click that also changes the
    // current item therefore runs tvModeleBulletinClick twice.
    connect(tvModeleBulletin, &QTreeWidget::itemClicked, this,
        [this](QTreeWidgetItem* item) { tvModeleBulletinClick(item); });
    connect(tvModeleBulletin, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* item) { tvModeleBulletinClick(item); });
    row->addWidget(tvModeleBulletin, 1);
    auto* previewColumn = new QVBoxLayout;
    frxPreview1 = new TReportPageBox(wpModeleBulletin);
    frxPreview1->setObjectName(QStringLiteral("frxPreview1"));
    // The preview and the refusal label both start hidden, so nothing is shown before a model is
    // chosen.
    frxPreview1->hide();
    lblPreviewRefus = new QLabel(wpModeleBulletin);
    lblPreviewRefus->setObjectName(QStringLiteral("lblPreviewRefus"));
    lblPreviewRefus->setWordWrap(true);
    lblPreviewRefus->hide();
    previewColumn->addWidget(frxPreview1, 1);
    previewColumn->addWidget(lblPreviewRefus);
    row->addLayout(previewColumn, 2);

    wpPeriode = wmWizard1->AddPage(QStringLiteral("wpPeriode"));
    wpPeriode->SetHeader(QStringLiteral("Personnalisation du bulletin"),
        QStringLiteral("Cet écran vous permet de fixer les dates de début et de fin de période ainsi que les "
                       "cotes maximales éventuelles"));
    // The period page has no Finish, and both ways out of it pass through the form's handlers.
    SetStepButtons(wpPeriode, false);
    auto* periodes = new QVBoxLayout(wpPeriode);
    grdPeriode = new THyperGrid(wpPeriode);
    grdPeriode->setObjectName(QStringLiteral("grdPeriode"));
    periodes->addWidget(grdPeriode);

    wpBulletinClasse = wmWizard1->AddPage(QStringLiteral("wpBulletinClasse"));
    wpBulletinClasse->SetHeader(QStringLiteral("Attribution des bulletins"),
        QStringLiteral("Cet écran vous permet d'attribuer le modèle précédement défini aux grilles"));
    SetStepButtons(wpBulletinClasse, false);
    auto* grilles = new QVBoxLayout(wpBulletinClasse);
    lstBulletinClasse = GrillesList(wpBulletinClasse, "lstBulletinClasse", 140, 189);
    grilles->addWidget(lstBulletinClasse);
    // itemChanged fires for any change to an item, including the model text in column 1. Only a
    // change in column 0, where the check box is, counts as a tick.
    connect(lstBulletinClasse, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column == 0)
            lstBulletinClasseTick(item);
    });
}

void TFrmAttributionBulletin::buildEndPage()
{
    wpEnd = wmWizard1->AddPage(QStringLiteral("wpEnd"));
    wpEnd->SetHeader(QStringLiteral("Création des bulletins"),
        QStringLiteral("Vous venez d'achever la définition d'un modèle de bulletin et son assignation à une "
                       "ou plusieurs grilles"));
    // The end page closes the attribution path, so it carries the enabled Finish.
    SetStepButtons(wpEnd, true);
    auto* column = new QVBoxLayout(wpEnd);
    for (const QString& text : {QStringLiteral("Appuyez sur le bouton terminer afin de confirmer vos choix."),
             QStringLiteral("Appuyez sur le bouton annuler afin d'abandonner les modifications effectuées.")})
        column->addWidget(new QLabel(text, wpEnd));
    // The grids and pupils progress bars sit in a panel that starts hidden.
    panProgress = new QWidget(wpEnd);
    panProgress->setObjectName(QStringLiteral("panProgress"));
    auto* bars = new QVBoxLayout(panProgress);
    pbGrilles = new QProgressBar(panProgress);
    pbGrilles->setObjectName(QStringLiteral("pbGrilles"));
    pbEleves = new QProgressBar(panProgress);
    pbEleves->setObjectName(QStringLiteral("pbEleves"));
    bars->addWidget(pbGrilles);
    bars->addWidget(pbEleves);
    panProgress->hide();
    column->addWidget(panProgress);
    column->addStretch();
}
