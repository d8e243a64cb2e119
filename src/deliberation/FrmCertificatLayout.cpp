// The five steps of the certificate wizard and their controls.
#include "deliberation/FrmCertificat.h"

#include "widgets/ExceptionGuard.h"
#include "widgets/HyperGrid.h"
#include "widgets/WizardFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// This is the header title shared by all five wizard pages.
const QString Titre = QStringLiteral("Gestion des certificats");

// Adds a named label to the page's layout and returns it, so the caller can keep a pointer to it.
QLabel* AddLabel(QBoxLayout* layout, QWidget* page, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, page);
    label->setObjectName(name);
    layout->addWidget(label);
    return label;
}

// A scroll box whose content holds buttons placed by their positions.
QWidget* AddButtonBox(QBoxLayout* layout, QWidget* page, const QString& name)
{
    auto* area = new QScrollArea(page);
    area->setObjectName(name + QStringLiteral("Area"));
    // The box is not resized to the area. It keeps the size given by resize or adjustSize, and the
    // area scrolls when the buttons overflow.
    area->setWidgetResizable(false);
    auto* box = new QWidget;
    box->setObjectName(name);
    area->setWidget(box);
    // A stretch of 1 lets the box take the space left on the page below its label.
    layout->addWidget(area, 1);
    return box;
}

}  // namespace

// The form's only child is the wizard, laid out with no margins. The five build calls run in
// order, creating steps 1 to 5. The handlers are wrapped in RunGuarded, so an error they raise is
// handled there instead of leaving the slot.
void TFrmCertificat::buildPages()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    KWizard1 = new TWizardFrame(this);
    KWizard1->setObjectName(QStringLiteral("KWizard1"));
    layout->addWidget(KWizard1);
    buildChoixCertificat();
    buildSession();
    buildResultat();
    buildChoixDocument();
    buildDocument();
    // A page change calls the matching step filler: results, document list or pupil choice.
    connect(KWizard1, &TWizardFrame::activePageChanged, this,
        [this](TWizardPage* page) { RunGuarded([&] { activePageChanged(page); }); });
    connect(KWizard1, &TWizardFrame::finishClicked, this,
        [this] { RunGuarded([this] { KWizard1FinishButtonClick(); }); });
    connect(KWizard1, &TWizardFrame::cancelClicked, this,
        [this] { RunGuarded([this] { KWizard1CancelButtonClick(); }); });
}

void TFrmCertificat::buildChoixCertificat()
{
    // The certificate buttons are placed inside sbCertificat later, by buildCertificatButtons each
    // time the form is shown.
    wpChoixCertificat = KWizard1->AddPage(QStringLiteral("wpChoixCertificat"));
    wpChoixCertificat->SetHeader(Titre, QStringLiteral("Etape n°1 : Choix du certificat"));
    auto* layout = new QVBoxLayout(wpChoixCertificat);
    AddLabel(layout, wpChoixCertificat, QStringLiteral("lblChoixCertificat"),
        QStringLiteral("Veuillez choisir le type de certificat que vous souhaitez traiter :"));
    sbCertificat = AddButtonBox(layout, wpChoixCertificat, QStringLiteral("sbCertificat"));
}

void TFrmCertificat::buildSession()
{
    // This is the session step. Its Next button is switched on only by a click on one of the two
    // sessions.
    wp = KWizard1->AddPage(QStringLiteral("wp"));
    wp->SetHeader(Titre, QStringLiteral("Etape n°2 : Choix de la session"));
    // Finish is disabled on the session step.
    wp->SetButtonEnabled(TWizardButton::Finish, false);
    auto* layout = new QVBoxLayout(wp);
    AddLabel(
        layout, wp, QStringLiteral("lblSession"), QStringLiteral("Veuillez choisir la session à traiter :"));
    RadioButton1 = new QRadioButton(QStringLiteral("1re session"), wp);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("2e session"), wp);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    layout->addWidget(RadioButton1);
    layout->addWidget(RadioButton2);
    layout->addStretch(1);
    // Each radio button sets FSession and enables Next on the session step.
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });
}

void TFrmCertificat::buildResultat()
{
    wpResultat = KWizard1->AddPage(QStringLiteral("wpResultat"));
    wpResultat->SetHeader(Titre, QStringLiteral("Etape n°3 : Attribution des résultats"));
    wpResultat->SetButtonEnabled(TWizardButton::Finish, false);
    auto* layout = new QHBoxLayout(wpResultat);
    // Its nodes are filled from the school tree by fillClassTree. A click refills the grid for the
    // clicked class.
    classTree = new QTreeWidget(wpResultat);
    classTree->setObjectName(QStringLiteral("cxTreeView1"));
    classTree->setHeaderHidden(true);
    classTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    classTree->setMinimumWidth(220);
    classTree->setMaximumWidth(300);
    layout->addWidget(classTree);
    connect(
        classTree, &QTreeWidget::itemClicked, this, [this] { RunGuarded([this] { cxTreeView1Click(); }); });
    grdCertificat = new THyperGrid(wpResultat);
    grdCertificat->setObjectName(QStringLiteral("grdCertificat"));
    grdCertificat->SetFixedRows(1);
    grdCertificat->SetFixedCols(0);
    // The pupil-name column can never be selected. Selecting starts at the result columns, as
    // FocusCell(1, 1) expects.
    grdCertificat->OnSelectCell = [](int col, int, bool& canSelect) {
        if (col == 0)
            canSelect = false;
    };
    // Each cell's colours come from colorCell as the cell is drawn.
    grdCertificat->OnChangeCellAttributes
        = [this](int col, int row, TGridCellAttributes& attributes) { colorCell(col, row, attributes); };
    connect(grdCertificat, &THyperGrid::MouseDown, this, [this](QMouseEvent* event, int col, int row) {
        // Only the left button records or clears a result. Other buttons leave the grid as it is.
        if (event->button() == Qt::LeftButton)
            RunGuarded([&] { grdCertificatMouseDown(col, row); });
    });
    layout->addWidget(grdCertificat, 1);
    // In place of the tree and the grid when no pupil is in them.
    lblAucunEleve = new QLabel(
        QStringLiteral("Aucun élève n'est concerné par ce certificat pour cette session."), wpResultat);
    lblAucunEleve->setObjectName(QStringLiteral("lblAucunEleve"));
    lblAucunEleve->setWordWrap(true);
    lblAucunEleve->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label starts hidden. fillClassTree shows it in place of the tree and grid when neither
    // holds a pupil.
    lblAucunEleve->hide();
    layout->addWidget(lblAucunEleve, 1);
}

void TFrmCertificat::buildChoixDocument()
{
    wpChoixDocument = KWizard1->AddPage(QStringLiteral("wpChoixDocument"));
    wpChoixDocument->SetHeader(Titre, QStringLiteral("Etape n°4 : Listes des documents disponibles"));
    // Finish is enabled on the document step, so a document can be printed without going to step
    // 5.
    wpChoixDocument->SetButtonEnabled(TWizardButton::Finish, true);
    auto* layout = new QVBoxLayout(wpChoixDocument);
    AddLabel(layout, wpChoixDocument, QStringLiteral("lblChoixDocument"),
        QStringLiteral("Veuillez choisir le document que vous souhaitez imprimer :"));
    // Document buttons are placed in sbDocument later, by fillDocuments whenever the type changes.
    sbDocument = AddButtonBox(layout, wpChoixDocument, QStringLiteral("sbDocument"));
}

void TFrmCertificat::buildDocument()
{
    WpDocument = KWizard1->AddPage(QStringLiteral("WpDocument"));
    WpDocument->SetHeader(Titre, QStringLiteral("Etape n°5 : Choix des classes et des élèves"));
    // This is the last step, so Next is hidden and only Finish remains.
    WpDocument->SetButtonVisible(TWizardButton::Next, false);
    WpDocument->SetButtonEnabled(TWizardButton::Finish, true);
    auto* layout = new QVBoxLayout(WpDocument);
    rbToutEleve = new QRadioButton(QStringLiteral("Imprimer tous les élèves"), WpDocument);
    rbToutEleve->setObjectName(QStringLiteral("rbToutEleve"));
    rbReussi = new QRadioButton(QStringLiteral("Imprimer uniquement les élèves qui ont réussi"), WpDocument);
    rbReussi->setObjectName(QStringLiteral("rbReussi"));
    // "Only successful pupils" starts checked and stays disabled. WpDocumentPage only ever
    // switches to "all pupils".
    rbReussi->setChecked(true);
    rbReussi->setEnabled(false);
    layout->addWidget(rbToutEleve);
    layout->addWidget(rbReussi);
    auto* buttons = new QHBoxLayout;
    btnAll = new QToolButton(WpDocument);
    btnAll->setObjectName(QStringLiteral("btnAll"));
    btnAll->setToolTip(QStringLiteral("Tous sélectionner"));
    btnAll->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    btnNone = new QToolButton(WpDocument);
    btnNone->setObjectName(QStringLiteral("btnNone"));
    btnNone->setToolTip(QStringLiteral("Ne rien sélectionner"));
    btnNone->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    buttons->addWidget(btnAll);
    buttons->addWidget(btnNone);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    checkTree = new QTreeWidget(WpDocument);
    checkTree->setObjectName(QStringLiteral("HTMLTreeview1"));
    checkTree->setHeaderHidden(true);
    checkTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(checkTree, 1);
    // The two tool buttons check or uncheck every node of the check tree.
    connect(btnAll, &QToolButton::clicked, this, [this] { btnAllClick(); });
    connect(btnNone, &QToolButton::clicked, this, [this] { btnNoneClick(); });
    // A change of check state on a node passes that state on to its subtree, through checkNode.
    connect(checkTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node) { checkNode(node); });
}
