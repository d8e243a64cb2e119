/*
 * Lets a teacher, or someone choosing one from the list, browse that teacher's subjects, then the
 * classes and pupils taught in each, and edit one class's grades for the chosen subject in a grid.
 * The grid shows either the last open period (editable) or every period with the year's totals
 * (read only). A tree choice sets FMatiere, FClassNode and FEleve. buildGrid turns them into
 * columns through FColumnPeriod and into cells that point at each pupil's subject rows, and edits
 * are saved back through those rows. The same right-hand area can instead hold a pupil's card
 * page, a hosted form or the grade-book import panel. Because cells and tree nodes hold raw
 * pointers into the cards and subject entries, the grid and tree are always cleared before those
 * are freed. FBuiltNode and FBuiltTab record what the grid shows, so it is rebuilt only when the
 * class or view changes.
 */
#include "reportcards/FrmBulletinProfesseur.h"

#include "core/Dialogs.h"
#include "core/FrenchCollation.h"
#include "core/GlobalParams.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/NumberText.h"
#include "model/BulletinEleve.h"
#include "model/CarnetCotes.h"
#include "model/Classe.h"
#include "model/ClassesBulletins.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Globals.h"
#include "model/MatieresClasse.h"
#include "model/ModelesBulletins.h"
#include "model/Parametres.h"
#include "model/Professeurs.h"
#include "model/ProfsBulletin.h"
#include "reportcards/BulletinCellColors.h"
#include "reportcards/BulletinMessages.h"
#include "reportcards/BulletinProfColumns.h"
#include "reportcards/CarnetImport.h"
#include "reportcards/FrmBulletinEleve.h"
#include "widgets/BandeauEleve.h"
#include "widgets/ExceptionGuard.h"
#include "widgets/HyperGrid.h"
#include "widgets/UserInputBlock.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Id of the parameter whose value "2" reserves the pupil-card and synthesis tabs for the pupil's
// titular teacher; any other teacher is sent to the yearly grid.
constexpr int ParametreBulletinTitulaire = 13;
// Used three ways: the longest remark stored, the narrowest width given to the remarks column, and
// the text length at which a refused key beeps.
constexpr int RemarquesLength = 250;
// Marks an editor of the grid already heard for its refused keys.
constexpr const char* BeepConnected = "orvoBeepConnected";

// What a tree node stands for.
enum NodeKind { NodeMatiere = 1, NodeClasse = 2, NodeEleve = 3 };
// Each tree node keeps its kind under this role and a raw pointer to its model object under the
// next.
constexpr int KindRole = Qt::UserRole;
constexpr int DataRole = Qt::UserRole + 1;

// Header rows and headings, the pupil column, the mean row, the threshold column, the totals' text
// and a yearly failure; used by the cell-attribute handler and the column builders.
const QColor CouleurTitre(0xCC, 0xCC, 0xFF);
const QColor CouleurEleves(0x99, 0x99, 0xFF);
const QColor CouleurMoyenne(0xEA, 0xEA, 0xFF);
const QColor CouleurSeuil(0xFA, 0xFA, 0xFA);
const QColor CouleurTotaux(0x80, 0x80, 0x80);
const QColor CouleurEchecAnnuel(0xC8, 0x00, 0x00);

// Tree nodes sort in French order at every level.
class TNode : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Overridden so that sortItems orders names and class codes by French collation of the first
    // column rather than by plain code-point order.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        return CompareFrench(text(0), other.text(0)) < 0;
    }
};

// The node stores only the address of data: the tree never owns it, so the object must outlive the
// node, which is why the tree is cleared before the subject entries go.
template <class T>
QTreeWidgetItem* NewNode(QTreeWidgetItem* parent, NodeKind kind, const QString& text, T* data)
{
    auto* node = new TNode(parent, {text});
    node->setData(0, KindRole, int(kind));
    node->setData(0, DataRole, QVariant::fromValue(reinterpret_cast<quintptr>(data)));
    return node;
}

// Gives 0 for a null node or a node with no kind, which TreeNT1Click treats as no choice.
int KindOf(const QTreeWidgetItem* node)
{
    return node ? node->data(0, KindRole).toInt() : 0;
}

// The pointer is cast back without checking the node's kind, so the caller must ask for the type
// that kind stands for.
template <class T> T* DataOf(const QTreeWidgetItem* node)
{
    return node ? reinterpret_cast<T*>(node->data(0, DataRole).value<quintptr>()) : nullptr;
}

// Null for cells that hold no subject row, such as the pupil column or the header rows.
TBulletinEleveMatiere* AsMatiere(TBaseObject* object)
{
    return dynamic_cast<TBulletinEleveMatiere*>(object);
}

// False when the parameter table is absent or has no entry for the id.
bool ParametreIs(int id, QLatin1String value)
{
    const TParametre* parametre = Parametres ? Parametres->Find(id) : nullptr;
    return parametre && parametre->VALEUR == value;
}

// The pupil's card with its subject rows; a pupil without one gets it
// made, and it is read once more (a second failure reaches the caller). A
// card without rows gets them before any row is looked for.
TBulletinEleve* CardOf(TEleve* eleve)
{
    TBulletinEleve* bulletin = nullptr;
    try {
        bulletin = eleve->Bulletin();
    } catch (const ENoBulletinEleve&) {
        // The card is freed after it is generated so that the next Bulletin() reads the stored
        // one.
        eleve->GenerateBulletin();
        eleve->FreeBulletins();
        bulletin = eleve->Bulletin();
    }
    const TBulletinElevePeriodes& periodes = *bulletin->Periodes;
    // Only the first period is checked: a card whose first period has no subject list, or an empty
    // one, gets its missing subjects added.
    if (periodes.Total() > 0
        && (!periodes.GetItem(0)->Matieres || periodes.GetItem(0)->Matieres->Total() == 0))
        bulletin->AddMissingMatieres();
    return bulletin;
}

}  // namespace

// Beep defaults to the application's beep, and the column titles are read for the current language
// here and again each time the form is shown.
TFrmBulletinProfesseur::TFrmBulletinProfesseur(QWidget* owner)
    : TOrvoForm(owner)
    , Beep([] { QApplication::beep(); })
{
    setObjectName(QStringLiteral("FrmBulletinProfesseur"));
    resize(900, 560);
    buildLayout();
    // Registers for the banner-toggle broadcast, which WMBandeauToggled handles.
    DeclareMessages({WM_ORVO_BANDEAU_TOGGLED});
    const TBulletinTitles titles = BulletinTitles(GlobalParams.Langue);
    TitreCote = titles.Cote;
    TitreComportement = titles.Comportement;
    TitreRemarques = titles.Remarques;
}

TFrmBulletinProfesseur::~TFrmBulletinProfesseur()
{
    // The grid points into the pupils' cards and the tree into the
    // subject entries: both go before the entries.
    if (grdBulletin)
        grdBulletin->Clear();
    if (TreeNT1)
        TreeNT1->clear();
}

// ---------------------------------------------------------------- layout

void TFrmBulletinProfesseur::buildLayout()
{
    // Left: teacher list, tree and grade-book toggle. Right: FRight pages PanCoteDroit (banner
    // over FCentre, which holds the grid, the padlock and later the card page), PanRight for
    // hosted forms and the grade-book panel; the view tabs sit underneath.
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(2);

    auto* left = new QWidget(this);
    left->setObjectName(QStringLiteral("PanLeft"));
    left->setFixedWidth(230);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    cmbProf = new QComboBox(left);
    cmbProf->setObjectName(QStringLiteral("cmbProf"));
    TreeNT1 = new QTreeWidget(left);
    TreeNT1->setObjectName(QStringLiteral("TreeNT1"));
    TreeNT1->setHeaderHidden(true);
    // The tree is only for choosing; its texts are never edited.
    TreeNT1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnCarnet = new QPushButton(QStringLiteral("Carnet de notes"), left);
    btnCarnet->setObjectName(QStringLiteral("btnCarnet"));
    // Checkable so it mirrors whether the grade-book panel is showing; showRight sets its state
    // with signals blocked.
    btnCarnet->setCheckable(true);
    leftLayout->addWidget(cmbProf);
    leftLayout->addWidget(TreeNT1, 1);
    leftLayout->addWidget(btnCarnet);
    root->addWidget(left);

    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    FRight = new QStackedWidget(this);
    PanCoteDroit = new QWidget(FRight);
    PanCoteDroit->setObjectName(QStringLiteral("PanCoteDroit"));
    auto* coteDroit = new QVBoxLayout(PanCoteDroit);
    coteDroit->setContentsMargins(0, 0, 0, 0);
    coteDroit->setSpacing(0);
    PanBandeau = new TBandeauEleve(PanCoteDroit);
    PanBandeau->setObjectName(QStringLiteral("PanBandeau"));
    coteDroit->addWidget(PanBandeau);
    FCentre = new QStackedWidget(PanCoteDroit);
    grdBulletin = new THyperGrid(FCentre);
    grdBulletin->setObjectName(QStringLiteral("grdBulletin"));
    grdBulletin->setFont(QFont(QStringLiteral("Tahoma")));
    grdBulletin->SetSelectionColors(QColor(0xFF, 0xFF, 0xCC), Qt::black);
    Panel4 = new QWidget(FCentre);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto* padlock = new QVBoxLayout(Panel4);
    // Shown in place of the grid when the active view finds no open period.
    ImageCadenas = new QLabel(QStringLiteral("🔒"), Panel4);
    ImageCadenas->setObjectName(QStringLiteral("ImageCadenas"));
    ImageCadenas->setAlignment(Qt::AlignCenter);
    padlock->addWidget(ImageCadenas);
    FCentre->addWidget(grdBulletin);
    FCentre->addWidget(Panel4);
    coteDroit->addWidget(FCentre, 1);
    PanRight = new QWidget(FRight);
    PanRight->setObjectName(QStringLiteral("PanRight"));
    auto* hosted = new QVBoxLayout(PanRight);
    hosted->setContentsMargins(0, 0, 0, 0);
    FRight->addWidget(PanCoteDroit);
    FRight->addWidget(PanRight);
    // Built after FRight exists because the panel is parented to it.
    FRight->addWidget(buildCarnetPanel());
    right->addWidget(FRight, 1);

    TabVue = new QTabBar(this);
    TabVue->setObjectName(QStringLiteral("TabVue"));
    TabVue->setShape(QTabBar::RoundedSouth);
    for (const char* caption : {"Période Active", "Aperçu Annuel", "Bulletin élève", "Synthèse de période"})
        TabVue->addTab(QString::fromUtf8(caption));
    right->addWidget(TabVue);
    root->addLayout(right, 1);

    // Each user-driven handler runs inside RunGuarded.
    connect(cmbProf, &QComboBox::activated, this,
        [this](int index) { RunGuarded([&] { cmbProfClick(index); }); });
    connect(
        TreeNT1, &QTreeWidget::currentItemChanged, this, [this] { RunGuarded([this] { TreeNT1Click(); }); });
    connect(TabVue, &QTabBar::currentChanged, this,
        [this](int index) { RunGuarded([&] { TabVueClick(index); }); });
    connect(btnCarnet, &QPushButton::toggled, this,
        [this](bool checked) { RunGuarded([&] { ShowCarnetPanel(checked); }); });

    // The grid asks before moving the cursor; the handler may veto the move through canSelect.
    grdBulletin->OnSelectCell = [this](int col, int row, bool& canSelect) {
        RunGuarded([&] { grdBulletinSelectCell(col, row, canSelect); });
    };
    // Asked for while cells are painted and called directly, outside RunGuarded.
    grdBulletin->OnChangeCellAttributes = [this](int col, int row, TGridCellAttributes& attributes) {
        grdBulletinChangeCellAttributes(col, row, attributes);
    };
    connect(grdBulletin, &THyperGrid::CellEdited, this,
        [this](int col, int row) { RunGuarded([&] { grdBulletinCellEdited(col, row); }); });
    connect(grdBulletin, &THyperGrid::ComboSelection, this, [this](int col, int row, int index) {
        RunGuarded([&] { grdBulletinComboSelection(col, row, index); });
    });
    connect(grdBulletin, &THyperGrid::KeyDown, this,
        [this](QKeyEvent* event) { RunGuarded([&] { grdBulletinKeyDown(event); }); });
    // The grid's editors are made on its viewport; a remark's editor beeps
    // at a key it refuses for want of room.
    grdBulletin->viewport()->installEventFilter(this);
}

// Both the step-3 button and Button4 start the same import; the progress area stays hidden until
// an import runs.
QWidget* TFrmBulletinProfesseur::buildCarnetPanel()
{
    PanDisquette = new QWidget(FRight);
    PanDisquette->setObjectName(QStringLiteral("PanDisquette"));
    auto* outer = new QVBoxLayout(PanDisquette);
    auto* group = new QGroupBox(QStringLiteral("Récupérer les notes à partir carnet existant"), PanDisquette);
    group->setObjectName(QStringLiteral("GroupDisquette"));
    auto* layout = new QVBoxLayout(group);
    // Labels made here show their text as plain text.
    const auto label = [group](const char* name, const QString& text) {
        auto* shown = new QLabel(text, group);
        shown->setObjectName(QLatin1String(name));
        // Pupil names and paths are shown as written, never as markup.
        shown->setTextFormat(Qt::PlainText);
        return shown;
    };
    layout->addWidget(
        label("Label6", QStringLiteral("1. Déverouiller les périodes des bulletins concernés.")));
    layout->addWidget(label("Label4", QStringLiteral("2. Selection de la source:")));
    auto* source = new QHBoxLayout;
    edTargetLoad = new QLineEdit(group);
    edTargetLoad->setObjectName(QStringLiteral("edTargetLoad"));
    edTargetLoad->setReadOnly(true);
    auto* btnSource = new QPushButton(QStringLiteral("..."), group);
    btnSource->setObjectName(QStringLiteral("btnSource"));
    source->addWidget(edTargetLoad, 1);
    source->addWidget(btnSource);
    layout->addLayout(source);
    btnLoad = new QPushButton(QStringLiteral("3. Démarrer la récupération"), group);
    btnLoad->setObjectName(QStringLiteral("btnLoad"));
    layout->addWidget(btnLoad);

    PanProgress2 = new QWidget(group);
    PanProgress2->setObjectName(QStringLiteral("PanProgress2"));
    auto* progress = new QGridLayout(PanProgress2);
    progress->setContentsMargins(0, 0, 0, 0);
    ProgressBar2 = new QProgressBar(PanProgress2);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    ProgressBar2->setTextVisible(false);
    lblState2 = new QLabel(QStringLiteral("0 %"), PanProgress2);
    lblState2->setObjectName(QStringLiteral("lblState2"));
    lblDetail2 = new QLabel(PanProgress2);
    lblDetail2->setObjectName(QStringLiteral("lblDetail2"));
    lblDetail2->setTextFormat(Qt::PlainText);
    progress->addWidget(new QLabel(QStringLiteral("Progression:"), PanProgress2), 0, 0);
    progress->addWidget(lblState2, 0, 1);
    progress->addWidget(ProgressBar2, 1, 0, 1, 2);
    progress->addWidget(lblDetail2, 2, 0, 1, 2);
    progress->setColumnStretch(1, 1);
    PanProgress2->hide();
    layout->addWidget(PanProgress2);

    Button4 = new QPushButton(QStringLiteral("Récupérer le carnet de notes"), group);
    Button4->setObjectName(QStringLiteral("Button4"));
    layout->addWidget(Button4);
    outer->addWidget(group);
    outer->addStretch(1);

    // The folder button only fills the read-only path field; the import reads that field when it
    // starts.
    connect(btnSource, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnSourceClick(); }); });
    connect(btnLoad, &QPushButton::clicked, this, [this] { RunGuarded([this] { Button4Click(); }); });
    connect(Button4, &QPushButton::clicked, this, [this] { RunGuarded([this] { Button4Click(); }); });
    return PanDisquette;
}

// The grid's editors appear as children of its viewport, so ChildPolished catches each one as it
// is made; the property makes sure each editor is connected once. QLineEdit emits inputRejected
// for a key it refuses, and the beep sounds only in the remarks column once the text has reached
// RemarquesLength. The event is always passed on.
bool TFrmBulletinProfesseur::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdBulletin->viewport() && event->type() == QEvent::ChildPolished) {
        auto* child = static_cast<QChildEvent*>(event)->child();
        auto* editor = qobject_cast<QLineEdit*>(child);
        if (editor && !editor->property(BeepConnected).toBool()) {
            editor->setProperty(BeepConnected, true);
            connect(editor, &QLineEdit::inputRejected, this, [this, editor] {
                const int col = grdBulletin->Col();
                if (col >= 0 && col < grdBulletin->ColCount()
                    && grdBulletin->Column(col).Name == BulletinPrefix::Remarques
                    && editor->text().size() >= RemarquesLength && Beep)
                    Beep();
            });
        }
    }
    return TOrvoForm::eventFilter(watched, event);
}

// Titles are read again so a language change shows on the next build; the banner follows the
// ShowBandeau setting.
void TFrmBulletinProfesseur::showEvent(QShowEvent* event)
{
    TOrvoForm::showEvent(event);
    const TBulletinTitles titles = BulletinTitles(GlobalParams.Langue);
    TitreCote = titles.Cote;
    TitreComportement = titles.Comportement;
    TitreRemarques = titles.Remarques;
    PanBandeau->setVisible(ShowBandeau);
}

// The card page goes first, then the grid and tree with the subject entries, then the teacher
// list, so nothing points at freed data.
void TFrmBulletinProfesseur::closeEvent(QCloseEvent* event)
{
    freeEmbedded();
    clearTree();
    FProfs.reset();
    TOrvoForm::closeEvent(event);
}

// Only the active view has a remarks column to stretch.
void TFrmBulletinProfesseur::resizeEvent(QResizeEvent* event)
{
    TOrvoForm::resizeEvent(event);
    if (TabVue->currentIndex() == TabActive)
        fitRemarques();
}

// ---------------------------------------------------------------- hosting

void TFrmBulletinProfesseur::Setup(TEcole* ecole, TProfesseur* professeur)
{
    // Runs once: a filled teacher list means the form is already set up.
    if (cmbProf->count() > 0)
        return;
    FEcole = ecole;
    // Remembered so that an import is limited to this teacher's own pupils and subjects.
    FSessionProfesseur = professeur != nullptr;
    FEleve = nullptr;
    FMatiere = nullptr;
    FClassNode = nullptr;
    if (!ecole)
        return;
    // A teacher's session lists him alone, by his own id; 0 would list every
    // teacher, so a teacher without one gets none.
    const int profId = professeur ? (professeur->Id > 0 ? professeur->Id : -1) : 0;
    FProfs = std::make_unique<TProfsBulletin>(*ecole, profId);
    {
        const QSignalBlocker blocker(cmbProf);
        // Index 0 is a placeholder, so list index i stands for FProfs->GetProf(i - 1).
        cmbProf->addItem(QStringLiteral("   ~   LISTE DES PROFESSEURS   ~"));
        for (int i = 0; i < FProfs->Count(); ++i)
            cmbProf->addItem(FProfs->GetProf(i)->Professeur()->GetFullName());
        cmbProf->setCurrentIndex(0);
    }
    if (!professeur)
        return;
    // In a teacher's session the list is locked on his name, shown in bold.
    cmbProf->setEnabled(false);
    QFont bold = cmbProf->font();
    bold.setBold(true);
    cmbProf->setFont(bold);
    // No teacher was found for the session, so the list stays on the placeholder and the tree
    // stays empty.
    if (cmbProf->count() < 2)
        return;
    {
        const QSignalBlocker blocker(cmbProf);
        cmbProf->setCurrentIndex(1);
    }
    // Pending non-input events are handled before the tree is loaded.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Called directly because setCurrentIndex does not emit activated.
    cmbProfClick(1);
}

void TFrmBulletinProfesseur::ShowBulletinPanel()
{
    // Back from the grade-book panel, the grid is built again when an
    // import let it go.
    if (FRight->currentWidget() == PanDisquette)
        TreeNT1Click();
    showRight(PanCoteDroit);
}

// The page shown before the grade-book panel is remembered only on entering it, so leaving the
// panel returns there.
void TFrmBulletinProfesseur::showRight(QWidget* panel)
{
    if (panel == PanDisquette && FRight->currentWidget() != PanDisquette)
        FBeforeCarnet = FRight->currentWidget();
    FRight->setCurrentWidget(panel);
    const QSignalBlocker blocker(btnCarnet);
    // Blocked so that syncing the button does not call ShowCarnetPanel again.
    btnCarnet->setChecked(panel == PanDisquette);
}

// Unchecking while another page is showing does nothing. Returning to the grid page goes through
// TreeNT1Click, which rebuilds the grid an import cleared.
void TFrmBulletinProfesseur::ShowCarnetPanel(bool show)
{
    if (show) {
        showRight(PanDisquette);
        return;
    }
    if (FRight->currentWidget() != PanDisquette)
        return;
    showRight(FBeforeCarnet ? FBeforeCarnet : PanCoteDroit);
    if (FRight->currentWidget() == PanCoteDroit)
        TreeNT1Click();
}

// The hosted form is the first direct TOrvoForm child of PanRight, or null when there is none.
QWidget* TFrmBulletinProfesseur::HostedForm() const
{
    const QList<TOrvoForm*> forms = PanRight->findChildren<TOrvoForm*>(Qt::FindDirectChildrenOnly);
    return forms.isEmpty() ? nullptr : forms.first();
}

// One form at a time: any earlier one is closed and deleted, and the new one is reparented to
// PanRight, which then owns it.
QWidget* TFrmBulletinProfesseur::placeHosted(QWidget* form)
{
    if (QWidget* held = HostedForm()) {
        held->close();
        delete held;
    }
    form->setParent(PanRight);
    PanRight->layout()->addWidget(form);
    form->show();
    showRight(PanRight);
    return form;
}

void TFrmBulletinProfesseur::ShowHostedForm()
{
    TreeNT1Click();
    showRight(PanRight);
}

void TFrmBulletinProfesseur::WMBandeauToggled()
{
    PanBandeau->setVisible(ShowBandeau);
    refreshBandeau();
}

// Nothing is filled while the banner is hidden or no pupil is chosen.
void TFrmBulletinProfesseur::refreshBandeau()
{
    if (PanBandeau->isVisible() && FEleve)
        PanBandeau->Fill(FEleve);
}

// ---------------------------------------------------------------- teacher and tree

void TFrmBulletinProfesseur::clearTree()
{
    if (grdBulletin)
        grdBulletin->Clear();
    TreeNT1->clear();
    FMatieres.clear();
    FMatiere = nullptr;
    FClassNode = nullptr;
    FEleve = nullptr;
    FBuiltNode = nullptr;
    FBuiltTab = -1;
}

void TFrmBulletinProfesseur::cmbProfClick(int index)
{
    // Any open card page is freed before the tree it reads from is cleared; the placeholder entry
    // leaves the tree empty.
    freeEmbedded();
    clearTree();
    if (index <= 0 || !FProfs || !FEcole)
        return;
    const TProfBulletin* prof = FProfs->GetProf(index - 1);
    if (!prof)
        return;
    FProfesseur = prof->Professeur();
    fillTree();
}

void TFrmBulletinProfesseur::fillTree()
{
    // Blocked so that adding and sorting nodes does not fire TreeNT1Click.
    const QSignalBlocker blocker(TreeNT1);
    FEcole->ProfesseursEffectifs()->LoadMatieres(FMatieres, *FProfesseur);
    for (const std::unique_ptr<TMatiereProfesseur>& entry : FMatieres) {
        QList<TClasse*> classes;
        // A subject's pupils are split by class; for example, pupils in two classes give the
        // subject two class nodes, each holding its own pupils.
        TEcole::ClassesOfEleves(entry->Eleves, classes);
        // A subject with no class of pupils gets no node.
        if (classes.isEmpty())
            continue;
        QTreeWidgetItem* matiere = NewNode(nullptr, NodeMatiere, entry->Texte, entry.get());
        TreeNT1->addTopLevelItem(matiere);
        for (TClasse* classe : std::as_const(classes)) {
            QTreeWidgetItem* node
                = NewNode(matiere, NodeClasse, classe->CLASSE_CODE + classe->SOUS_CLASSE, classe);
            QList<TEleve*> eleves;
            TProfesseursEffectifs::FilterEleves(eleves, entry->Eleves, classe);
            for (TEleve* eleve : std::as_const(eleves))
                NewNode(node, NodeEleve, eleve->NomPrenom(), eleve);
        }
        // Subjects open expanded, and nothing is current afterwards, so the grid waits for a
        // choice.
        matiere->setExpanded(true);
    }
    TreeNT1->sortItems(0, Qt::AscendingOrder);
    TreeNT1->setCurrentItem(nullptr);
}

// A pupil node sets the pupil, its class node and that class's subject. A class node sets the
// class and subject but keeps the pupil. A subject node changes only FMatiere.
void TFrmBulletinProfesseur::TreeNT1Click()
{
    // A choice in the tree shows the grid again (or the hosted form).
    if (FRight->currentWidget() == PanDisquette)
        showRight(FBeforeCarnet ? FBeforeCarnet : PanCoteDroit);
    QTreeWidgetItem* node = TreeNT1->currentItem();
    if (!node || !KindOf(node))
        return;
    switch (KindOf(node)) {
    case NodeEleve: {
        TEleve* eleve = DataOf<TEleve>(node);
        FEleve = eleve;
        FClassNode = node->parent();
        FMatiere = DataOf<TMatiereProfesseur>(FClassNode->parent());
        const int tab = TabVue->currentIndex();
        // Under the titular-only setting, a non-titular teacher on a card tab loses the card page
        // and is moved silently to the yearly grid.
        if ((tab == TabBulletin || tab == TabSynthese)
            && ParametreIs(ParametreBulletinTitulaire, QLatin1String("2")) && !isTitulaire(eleve)) {
            freeEmbedded();
            const QSignalBlocker blocker(TabVue);
            TabVue->setCurrentIndex(TabAnnuel);
        }
        CurrentEleve = eleve;
        CurrentClasse = eleve->Classe();
        // The chosen pupil and class are published and broadcast before the banner and card page
        // follow.
        BroadcastMessage(WM_ORVO_ELEVE_CHANGED);
        refreshBandeau();
        if (FBulletinEleve)
            FBulletinEleve->SetSyntheseEditable(isTitulaire(eleve) && FActiveIndex != -1);
        break;
    }
    case NodeClasse:
        FClassNode = node;
        CurrentClasse = DataOf<TClasse>(node);
        FMatiere = DataOf<TMatiereProfesseur>(node->parent());
        break;
    case NodeMatiere:
        FMatiere = DataOf<TMatiereProfesseur>(node);
        break;
    }
    // Built again only in the two grid views, once a class is known, and only when the class or
    // view differs from what the grid shows; for example, a second pupil of the same class in the
    // same view keeps the grid.
    const int tab = TabVue->currentIndex();
    if ((tab == TabActive || tab == TabAnnuel) && FClassNode
        && (FClassNode != FBuiltNode || tab != FBuiltTab))
        buildGrid();
}

// Matches by id; false with no pupil, no titular or no teacher.
bool TFrmBulletinProfesseur::isTitulaire(TEleve* eleve)
{
    const TProfesseur* titulaire = eleve ? eleve->Titulaire() : nullptr;
    return titulaire && FProfesseur && titulaire->Id == FProfesseur->Id;
}

// ---------------------------------------------------------------- the grid

QList<TEleve*> TFrmBulletinProfesseur::classEleves() const
{
    QList<TEleve*> eleves;
    for (int i = 0; FClassNode && i < FClassNode->childCount(); ++i)
        eleves.append(DataOf<TEleve>(FClassNode->child(i)));
    return eleves;
}

void TFrmBulletinProfesseur::buildGrid()
{
    // The pupils the grid lists now and those it will list read their
    // cards afresh.
    QList<TEleve*> freed;
    // Pupil rows start at 2: row 0 holds the titles and row 1 the maxima.
    for (int row = 2; row < grdBulletin->RowCount(); ++row) {
        if (auto* eleve = dynamic_cast<TEleve*>(grdBulletin->CellObject(0, row)))
            freed.append(eleve);
    }
    // Cleared before the cards are freed, since the cells point into them; with no pupils or no
    // subject the grid stays empty and unmarked as built.
    grdBulletin->Clear();
    FBuiltNode = nullptr;
    FBuiltTab = -1;
    const QList<TEleve*> eleves = classEleves();
    freed.append(eleves);
    for (TEleve* eleve : std::as_const(freed))
        eleve->FreeBulletins();
    if (eleves.isEmpty() || !FMatiere)
        return;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // The class's cards in a few statements, however many pupils.
    TEleve::LoadBulletins(eleves);
    // The first pupil's card fixes the model modes and the columns for the whole class.
    TBulletinEleve* first = CardOf(eleves.first());
    readModes(first);
    ++FBuildCount;
    resetGrid();
    const int tab = TabVue->currentIndex();
    // The active layout returns false when the padlock is shown and no cells are filled; the
    // yearly layout always fills.
    if (tab == TabActive ? layoutActive(first) : (layoutAnnuel(first), true)) {
        // A card without the subject leaves the grid unmarked, so the next choice tries again.
        if (!fillCells())
            return;
    }
    FBuiltNode = FClassNode;
    FBuiltTab = tab;
}

// Reads the modes from the model's TYPE_TOTAL. A value of 7 sets maxima mode. A value of 3 sets
// competence mode when the first period's row has a threshold, and otherwise, through rules, the
// no-grade mode.
void TFrmBulletinProfesseur::readModes(TBulletinEleve* bulletin)
{
    TModeleBulletin* modele = bulletin->Modele();
    // Another workstation may have opened or closed a period since.
    if (modele && modele->Periodes)
        modele->Periodes->Reread();
    FTypeTotal = modele ? modele->TYPE_TOTAL : 0;
    FModeMaxima = FTypeTotal == 7;
    FModeCompetence = false;
    if (FTypeTotal == 3) {
        try {
            const TBulletinEleveMatiere* row = rowOf(bulletin, 0);
            // A failure while reading the row leaves competence mode off.
            FModeCompetence = row && row->HasSeuil();
        } catch (const EOrvoError&) {
            FModeCompetence = false;
        }
    }
}

// Starts with one fixed row and column and two rows (titles, maxima). The pupil column is tied to
// period -1, so fillCells leaves it to the names. In competence mode a threshold column tied to
// period 0 comes next, with its maximum text in row 1.
void TFrmBulletinProfesseur::resetGrid()
{
    grdBulletin->Clear();
    FColumnPeriod.clear();
    FMoyenne = false;
    grdBulletin->SetFixedRows(1);
    grdBulletin->SetFixedCols(1);
    grdBulletin->SetRowCount(2);
    TGridColumn eleves;
    eleves.Name = QStringLiteral("Eleves");
    eleves.Width = 155;
    eleves.ReadOnly = true;
    eleves.EllipsisTitles = true;
    addColumn(eleves, -1);
    grdBulletin->SetCell(0, 1, QStringLiteral("Eleves"));
    grdBulletin->SetRowHeight(0, 55);
    if (FModeCompetence) {
        const TBulletinColumn seuil = ProfSeuilColumn();
        TGridColumn column;
        column.Name = seuil.Prefix;
        column.Width = seuil.Width;
        column.ReadOnly = true;
        column.Bold = true;
        column.Alignment = Qt::AlignCenter;
        const int col = addColumn(column, 0);
        grdBulletin->SetCell(col, 1, seuil.Maximum);
    }
}

// FColumnPeriod runs parallel to the grid's columns, holding the period position each column reads
// its subject row from, or -1 for none.
int TFrmBulletinProfesseur::addColumn(const TGridColumn& column, int position)
{
    const int col = grdBulletin->AddColumn(column);
    FColumnPeriod.resize(col + 1);
    FColumnPeriod[col] = position;
    return col;
}

void TFrmBulletinProfesseur::showPadlock(bool padlock)
{
    FCentre->setCurrentWidget(padlock ? Panel4 : static_cast<QWidget*>(grdBulletin));
}

// Only the last open period is shown. If no period is open, or the index lies beyond the card's
// periods, the padlock replaces the grid. For example, with three periods and the last open one at
// index 1, only period 1's columns appear.
bool TFrmBulletinProfesseur::layoutActive(TBulletinEleve* bulletin)
{
    const TModeleBulletin* modele = bulletin->Modele();
    FActiveIndex = modele && modele->Periodes ? modele->Periodes->LastOpenIndex() : -1;
    if (FActiveIndex < 0 || FActiveIndex >= bulletin->Periodes->Total()) {
        showPadlock(true);
        return false;
    }
    showPadlock(false);
    addPeriodGroup(bulletin->Periodes->GetItem(FActiveIndex), FActiveIndex, true);
    fitRemarques();
    return true;
}

// Every period adds its group of columns. The totals columns come only when the rules give some
// and the card has at least one period, and one heading spans them.
void TFrmBulletinProfesseur::layoutAnnuel(TBulletinEleve* bulletin)
{
    const TModeleBulletin* modele = bulletin->Modele();
    FActiveIndex = modele && modele->Periodes ? modele->Periodes->LastOpenIndex() : -1;
    showPadlock(false);
    for (int p = 0; p < bulletin->Periodes->Total(); ++p)
        addPeriodGroup(bulletin->Periodes->GetItem(p), p, false);
    const QList<TBulletinColumn> totals = ProfTotalColumns(rules(false));
    if (totals.isEmpty() || bulletin->Periodes->Total() == 0)
        return;
    const int first = grdBulletin->ColCount();
    for (const TBulletinColumn& total : totals) {
        TGridColumn column;
        column.Name = total.Prefix;
        column.Title = total.Title;
        column.Width = total.Width;
        column.ReadOnly = true;
        column.Alignment = Qt::AlignCenter;
        column.FontColor = CouleurTotaux;
        column.TitleColor = CouleurTitre;
        // The totals are the year's: any period's row computes them.
        addColumn(column, 0);
    }
    grdBulletin->AddHeading({QStringLiteral("TOTAUX"), first, grdBulletin->ColCount() - 1, CouleurTitre});
}

TBulletinProfRules TFrmBulletinProfesseur::rules(bool active) const
{
    TBulletinProfRules rules;
    rules.TypeTotal = FTypeTotal;
    rules.View = active ? BulletinProfActive : BulletinProfAnnuel;
    rules.Competence = FModeCompetence;
    // No-grade mode is TYPE_TOTAL 3 without a threshold on the first row.
    rules.SansCote = FTypeTotal == 3 && !FModeCompetence;
    rules.Titles = {TitreCote, TitreComportement, TitreRemarques};
    return rules;
}

// ProfPeriodColumns chooses the columns from the view and the period's kind. A period that yields
// none gets no heading; otherwise one heading with the period's label spans the group, and each
// column's maximum goes in row 1.
void TFrmBulletinProfesseur::addPeriodGroup(TBulletinElevePeriode* periode, int position, bool active)
{
    const TBulletinPeriodKind kind{
        periode->TypePeriode, periode->TypeCoteComport(), periode->CoteTotal(), periode->CoteCompor(), false};
    const QList<TBulletinColumn> columns = ProfPeriodColumns(rules(active), kind);
    if (columns.isEmpty())
        return;
    const int first = grdBulletin->ColCount();
    for (const TBulletinColumn& shown : columns) {
        TGridColumn column;
        column.Name = shown.Prefix;
        column.Title = shown.Title;
        column.Width = shown.Width;
        column.ReadOnly = shown.ReadOnly;
        // Remarks and mention texts read from the left; grades are centred.
        column.Alignment
            = shown.Prefix == BulletinPrefix::Remarques || shown.Prefix == BulletinPrefix::Mention
            ? Qt::AlignLeft | Qt::AlignVCenter
            : Qt::AlignCenter;
        column.TitleColor = CouleurTitre;
        column.Editor = shown.Editor;
        column.MaxLength = shown.MaxLength;
        if (shown.Prefix == BulletinPrefix::Mention)
            column.Items = MentionItems(GlobalParams.BulletinAlternatif);
        const int col = addColumn(column, position);
        grdBulletin->SetCell(col, 1, shown.Maximum);
    }
    grdBulletin->AddHeading({periode->Libelle(), first, grdBulletin->ColCount() - 1, CouleurTitre});
}

// Remarks take the viewport's width left over by the other columns, but never less than
// RemarquesLength; for example, with a 900-wide viewport and 500 for the rest it gets 400, and
// with 700 for the rest it gets 250.
void TFrmBulletinProfesseur::fitRemarques()
{
    const int col = grdBulletin->ColumnByName(BulletinPrefix::Remarques);
    if (col < 0)
        return;
    int others = 0;
    for (int c = 0; c < grdBulletin->ColCount(); ++c) {
        if (c != col)
            others += grdBulletin->ColWidth(c);
    }
    grdBulletin->SetColWidth(col, std::max(RemarquesLength, grdBulletin->viewport()->width() - others));
}

// Null when no subject is chosen, the position is outside the card's periods or the period has no
// subject list. A course belongs to a group, so the group's row is looked up by id before falling
// back to the teacher's own row.
TBulletinEleveMatiere* TFrmBulletinProfesseur::rowOf(TBulletinEleve* bulletin, int position) const
{
    if (!FMatiere || position < 0 || position >= bulletin->Periodes->Total())
        return nullptr;
    const TBulletinElevePeriode* periode = bulletin->Periodes->GetItem(position);
    if (!periode->Matieres)
        return nullptr;
    // A course is graded on its group's row.
    const TMatiere& graded = FMatiere->Parent ? *FMatiere->Parent : *FMatiere;
    if (TBulletinEleveMatiere* row = periode->Matieres->FindByMatiere(graded.Id))
        return row;
    return periode->Matieres->FindForProf(FProfesseur, *FMatiere, FMatiere->Parent);
}

bool TFrmBulletinProfesseur::fillCells()
{
    // While true, the edit handler ignores the cells being set; it falls back on every return.
    const QScopedValueRollback filling(FFilling, true);
    const QList<TEleve*> eleves = classEleves();
    for (TEleve* eleve : eleves) {
        // All name rows are added first, so pupil i is on row i + 2 when the cells are filled.
        const int r = grdBulletin->AddRow();
        grdBulletin->SetCell(0, r, eleve->NomPrenom());
        grdBulletin->SetCellObject(0, r, eleve);
    }
    for (int i = 0; i < eleves.size(); ++i) {
        const int r = i + 2;
        TBulletinEleve* bulletin = CardOf(eleves[i]);
        for (int col = 1; col < grdBulletin->ColCount(); ++col) {
            const int position = FColumnPeriod.value(col, -1);
            if (position < 0)
                continue;
            TBulletinEleveMatiere* row = rowOf(bulletin, position);
            // A card lacking the subject stops the fill with a warning; the rows filled so far
            // stay shown.
            if (!row) {
                ShowTaskDialog(TaskDialogIcon::Warning, QString(),
                    QStringLiteral("Le bulletin des élèves affichés semble ne pas contenir la matière "
                                   "actuellement choisie.\r\nVeuillez forcer une réinitialisation des "
                                   "grilles avant de poursuivre l'encodage"));
                return false;
            }
            grdBulletin->SetCell(col, r, cellText(grdBulletin->Column(col).Name, row));
            grdBulletin->SetCellObject(col, r, row);
        }
    }
    // In the active view the cursor goes to the first editable column of the first pupil; the
    // yearly view gets a mean row when the total type has one.
    if (TabVue->currentIndex() == TabActive) {
        for (int col = 1; col < grdBulletin->ColCount() && grdBulletin->RowCount() > 2; ++col) {
            if (!grdBulletin->Column(col).ReadOnly) {
                grdBulletin->FocusCell(col, 2);
                break;
            }
        }
    } else if (HasMoyenneRow(FTypeTotal)) {
        addMoyenneRow();
    }
    return true;
}

// Maps a column's prefix to the row's stored or computed value; an unknown prefix gives empty
// text.
QString TFrmBulletinProfesseur::cellText(const QString& prefix, TBulletinEleveMatiere* row) const
{
    if (prefix == BulletinPrefix::Seuil)
        return seuilText(row);
    if (prefix == BulletinPrefix::MaxMatiere)
        return FloatToStrOrEmpty(row->MaxPeriode());
    if (prefix == BulletinPrefix::Cote)
        return row->CoteText();
    if (prefix == BulletinPrefix::Mention) {
        const QStringList items = MentionItems(GlobalParams.BulletinAlternatif);
        // A mention index outside the list, such as -1 for none, shows as empty.
        return row->MENTION_TYPE >= 0 && row->MENTION_TYPE < items.size() ? items[row->MENTION_TYPE]
                                                                          : QString();
    }
    if (prefix == BulletinPrefix::Comportement)
        return row->COTE_COMPORTEMENT;
    if (prefix == BulletinPrefix::Attitude)
        return row->COTE_AT;
    if (prefix == BulletinPrefix::Remarques)
        return row->REMARQUES;
    if (prefix == BulletinPrefix::TotalAn)
        return row->TotalAnnuel().ToGeneral(3);
    if (prefix == BulletinPrefix::TotalMax)
        return row->TotalMax().ToGeneral(15);
    if (prefix == BulletinPrefix::Pourcent)
        return row->PourcentageText();
    return QString();
}

// Shows the year's total, a slash and the class subject's threshold; empty when the row has no
// class subject or the total cannot be computed.
QString TFrmBulletinProfesseur::seuilText(TBulletinEleveMatiere* row) const
{
    const TMatiereClasse* matiere = row->MatiereClasse();
    if (!matiere)
        return QString();
    try {
        return row->TotalAnnuel().ToGeneral(3) + QLatin1Char('/') + QString::number(matiere->SEUIL);
    } catch (const EOrvoError&) {
        return QString();
    }
}

// Appended after the pupil rows, it averages rows 2 to the row above. Means go in columns 1 to
// count - 4 and the last column, so the two columns before the last stay empty; with 12 columns,
// columns 1 to 8 and 11 get a mean.
void TFrmBulletinProfesseur::addMoyenneRow()
{
    const int last = grdBulletin->AddRow();
    grdBulletin->SetCell(0, last, QStringLiteral("Moyenne"));
    FMoyenne = true;
    const int count = grdBulletin->ColCount();
    const auto mean = [&](int col) {
        QStringList cells;
        for (int r = 2; r < last; ++r)
            cells.append(grdBulletin->Cell(col, r));
        grdBulletin->SetCell(col, last, MoyenneText(cells));
    };
    for (int col = 1; col <= count - 4; ++col)
        mean(col);
    mean(count - 1);
}

// ---------------------------------------------------------------- grid events

void TFrmBulletinProfesseur::grdBulletinSelectCell(int col, int row, bool& canSelect)
{
    if (col < 0 || col >= grdBulletin->ColCount()
        || grdBulletin->Column(col).Name == BulletinPrefix::MaxMatiere) {
        canSelect = false;
        return;
    }
    if (TabVue->currentIndex() == TabActive) {
        canSelect = row >= 2;
        if (canSelect && row != grdBulletin->Row() && grdBulletin->Row() >= 2)
            canSelect = mayLeaveRow(grdBulletin->Row());
    } else {
        canSelect = !(FMoyenne && row == grdBulletin->RowCount() - 1);
    }
    if (canSelect)
        grdBulletinEnterCell(col, row);
}

void TFrmBulletinProfesseur::grdBulletinEnterCell(int, int row)
{
    if (auto* eleve = dynamic_cast<TEleve*>(grdBulletin->CellObject(0, row))) {
        FEleve = eleve;
        refreshBandeau();
    }
}

// Moving off a row is refused while its mention needs a comment and the remarks hold nothing but
// blanks; a grid with no mention column never refuses.
bool TFrmBulletinProfesseur::mayLeaveRow(int row)
{
    const int col = grdBulletin->ColumnByName(BulletinPrefix::Mention);
    if (col < 0)
        return true;
    const TBulletinEleveMatiere* matiere = AsMatiere(grdBulletin->CellObject(col, row));
    if (!matiere || !MentionNeedsComment(matiere->MENTION_TYPE, GlobalParams.BulletinAlternatif)
        || !matiere->REMARQUES.trimmed().isEmpty())
        return true;
    ShowInformation(QStringLiteral("Un commentaire est obligatoire pour ce type de mention"));
    return false;
}

// Picking from a list is handled as an edit of that cell.
void TFrmBulletinProfesseur::grdBulletinComboSelection(int col, int row, int)
{
    grdBulletinCellEdited(col, row);
}

// Only Enter or Return on an editable cell of the active view counts.
void TFrmBulletinProfesseur::grdBulletinKeyDown(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return;
    const int col = grdBulletin->Col();
    const int row = grdBulletin->Row();
    if (TabVue->currentIndex() != TabActive || col < 1 || row < 2)
        return;
    if (grdBulletin->Column(col).Name == BulletinPrefix::Mention) {
        // Only the list's texts stand: another one goes, and nothing is
        // written.
        if (!grdBulletin->Column(col).Items.contains(grdBulletin->Cell(col, row)))
            grdBulletin->SetCell(col, row, QString());
        return;
    }
    grdBulletinCellEdited(col, row);
}

// Ignored while filling, outside the active view and on the fixed rows. The value goes through the
// row's setters, which throw EIncorrectValue for a bad value: the cell then shows the stored value
// again and the refusal is explained. Remarks are cut to RemarquesLength, and a mention not in the
// list is stored as -1 and its cell cleared. Columns of any other kind save nothing.
void TFrmBulletinProfesseur::grdBulletinCellEdited(int col, int row)
{
    if (FFilling || TabVue->currentIndex() != TabActive || row < 2)
        return;
    if (auto* eleve = dynamic_cast<TEleve*>(grdBulletin->CellObject(0, row)))
        FEleve = eleve;
    TBulletinEleveMatiere* matiere = AsMatiere(grdBulletin->CellObject(col, row));
    if (!matiere)
        return;
    const QString prefix = grdBulletin->Column(col).Name;
    const QString text = grdBulletin->Cell(col, row);
    try {
        if (prefix == BulletinPrefix::Cote) {
            matiere->SetCote(text);
        } else if (prefix == BulletinPrefix::Comportement) {
            matiere->SetCoteComportement(text);
        } else if (prefix == BulletinPrefix::Attitude) {
            matiere->SetCoteAttitude(text);
        } else if (prefix == BulletinPrefix::Remarques) {
            matiere->REMARQUES = text.left(RemarquesLength);
        } else if (prefix == BulletinPrefix::Mention) {
            const int index = grdBulletin->Column(col).Items.indexOf(text);
            matiere->MENTION_TYPE = index;
            if (index < 0 && !text.trimmed().isEmpty())
                grdBulletin->SetCell(col, row, QString());
        } else {
            return;
        }
    } catch (const EIncorrectValue&) {
        grdBulletin->SetCell(col, row, cellText(prefix, matiere));
        showRefusal(prefix, matiere);
        return;
    }
    TBulletinElevePeriode* periode = matiere->Periode;
    try {
        // The row is added to its period's list and saved; the whole row is redrawn because the
        // totals and percentage are derived from it.
        periode->Matieres->Add(matiere);
        periode->Matieres->Save();
    } catch (const EConcurrentChange& change) {
        // The period's rows were read again: the row shows what is stored.
        refreshRow(row);
        ShowInformation(change.message());
        return;
    }
    refreshRow(row);
    // The banner shows the pupil of the row: his percentage changed.
    refreshBandeau();
}

// Only cells holding a subject row are rewritten; the name column is left alone.
void TFrmBulletinProfesseur::refreshRow(int row)
{
    for (int col = 1; col < grdBulletin->ColCount(); ++col) {
        if (TBulletinEleveMatiere* matiere = AsMatiere(grdBulletin->CellObject(col, row)))
            grdBulletin->SetCell(col, row, cellText(grdBulletin->Column(col).Name, matiere));
    }
}

void TFrmBulletinProfesseur::showRefusal(const QString& prefix, TBulletinEleveMatiere* matiere)
{
    // One message at a time: an editor closing under it edits no more.
    if (FMessageShown)
        return;
    const QScopedValueRollback shown(FMessageShown, true);
    if (prefix == BulletinPrefix::Cote) {
        // The hint depends on the row: a threshold hint, the 0-to-maximum range for TYPE_TOTAL 5
        // or 7, or else the period's grade hint.
        if (matiere->HasSeuil())
            ShowInformation(ProfCoteIncorrecteMessage(matiere->SeuilHint(matiere->COTE)));
        else if (FTypeTotal == 5 || FTypeTotal == 7)
            ShowInformation(ProfCoteIncorrecteMessage(QStringLiteral("La cote doit être comprise entre 0 et ")
                + FormatGeneral(matiere->MaxCote())));
        else
            ShowInformation(
                ProfCoteIncorrecteMessage(matiere->Periode ? matiere->Periode->CoteHint() : QString()));
    } else {
        ShowInformation(ComportementIncorrectMessage(
            matiere->Periode ? matiere->Periode->ComportementHint() : QString()));
    }
}

// Row 0 and the maxima cell of the name column take the title colour, pupil names are white on
// blue, and other row-1 cells keep the defaults. In the mean row, the totals stay white and the
// others take the mean colour. A mean fails below 50 in the last column, or elsewhere below half
// its column's maximum in row 1; for example, a mean of 9.5 with a maximum of 20 is shown in bold
// red.
void TFrmBulletinProfesseur::grdBulletinChangeCellAttributes(
    int col, int row, TGridCellAttributes& attributes)
{
    if (col < 0 || col >= grdBulletin->ColCount())
        return;
    const QString& prefix = grdBulletin->Column(col).Name;
    if (row == 0) {
        attributes.Background = CouleurTitre;
        return;
    }
    if (col == 0) {
        if (row == 1) {
            attributes.Background = CouleurTitre;
            attributes.FontColor = Qt::black;
        } else {
            attributes.Background = CouleurEleves;
            attributes.FontColor = Qt::white;
        }
        return;
    }
    if (row < 2)
        return;
    if (FMoyenne && row == grdBulletin->RowCount() - 1) {
        const bool last = col == grdBulletin->ColCount() - 1;
        if (prefix == BulletinPrefix::TotalAn || prefix == BulletinPrefix::TotalMax) {
            attributes.Background = Qt::white;
            return;
        }
        attributes.Background = CouleurMoyenne;
        attributes.Bold = last;
        const std::optional<double> mean = ParseFloat(grdBulletin->Cell(col, row));
        const std::optional<double> maximum = ParseFloat(grdBulletin->Cell(col, 1));
        const bool echec = mean && (last ? *mean < 50 : maximum && *mean < *maximum / 2);
        if (echec) {
            attributes.FontColor = Qt::red;
            attributes.Bold = true;
        }
        return;
    }
    if (prefix == BulletinPrefix::MaxMatiere) {
        attributes.FontColor = CouleurEleves;
        attributes.Bold = true;
    } else if (prefix == BulletinPrefix::Seuil) {
        attributes.Background = CouleurSeuil;
        attributes.FontColor = Qt::blue;
    } else if (prefix == BulletinPrefix::Mention && GlobalParams.BulletinAlternatif) {
        attributes.Background = MentionColor(grdBulletin->Cell(col, row));
    }
    // After the column colour, the row itself can mark a failed grade, or a failed year in the
    // totals and percentage.
    const TBulletinEleveMatiere* matiere = AsMatiere(grdBulletin->CellObject(col, row));
    if (!matiere)
        return;
    if (prefix == BulletinPrefix::Cote && matiere->IsEchec()) {
        attributes.FontColor = Qt::red;
        attributes.Bold = true;
    } else if ((prefix == BulletinPrefix::TotalAn || prefix == BulletinPrefix::Pourcent)
        && matiere->IsEchecAnnuel()) {
        attributes.FontColor = CouleurEchecAnnuel;
        attributes.Bold = true;
    }
}

// ---------------------------------------------------------------- tabs

void TFrmBulletinProfesseur::TabVueClick(int index)
{
    if (FRight->currentWidget() == PanDisquette)
        showRight(FBeforeCarnet ? FBeforeCarnet : PanCoteDroit);
    // In the grid views the card page is freed and TreeNT1Click builds the grid for the new view,
    // since FBuiltTab no longer matches.
    if (index == TabActive || index == TabAnnuel) {
        // A class chosen without a pupil shows its grid in the new view too.
        freeEmbedded();
        TreeNT1Click();
        return;
    }
    // The pupil's card needs a pupil.
    if (!FEleve)
        return;
    // A non-titular teacher under the titular-only setting is moved to the yearly grid instead.
    if (ParametreIs(ParametreBulletinTitulaire, QLatin1String("2")) && !isTitulaire(FEleve)) {
        {
            const QSignalBlocker blocker(TabVue);
            TabVue->setCurrentIndex(TabAnnuel);
        }
        freeEmbedded();
        TreeNT1Click();
        return;
    }
    showEmbedded(index);
}

void TFrmBulletinProfesseur::showEmbedded(int tab)
{
    // The card tab opens the page's yearly tab and the synthesis tab its periodic tab.
    const int pageTab = tab == TabBulletin ? TFrmBulletinEleve::TabAnnuel : TFrmBulletinEleve::TabPeriodique;
    if (!FBulletinEleve) {
        // The card page reads the cards the grid points into: the grid
        // lets go of them first.
        grdBulletin->Clear();
        FBuiltNode = nullptr;
        FBuiltTab = -1;
        // Created once, inside FCentre; later choices reuse it with ShowTab until freeEmbedded
        // deletes it.
        FBulletinEleve = new TFrmBulletinEleve(FCentre);
        FCentre->addWidget(FBulletinEleve);
        FCentre->setCurrentWidget(FBulletinEleve);
        FBulletinEleve->Setup(FEcole, false, pageTab, FEleve, true);
        FBulletinEleve->show();
    } else {
        FCentre->setCurrentWidget(FBulletinEleve);
        FBulletinEleve->ShowTab(FEleve, pageTab);
    }
    if (tab == TabSynthese) {
        FBulletinEleve->ShowSynthese(true);
        // The synthesis is editable only by the titular teacher while some period is open.
        FBulletinEleve->SetSyntheseEditable(isTitulaire(FEleve) && hasOpenPeriod(FEleve));
    }
}

bool TFrmBulletinProfesseur::hasOpenPeriod(TEleve* eleve)
{
    // Any error while reading the card counts as no open period.
    try {
        const TModeleBulletin* modele = eleve->Bulletin()->Modele();
        return modele && modele->Periodes && modele->Periodes->LastOpenIndex() >= 0;
    } catch (const EOrvoError&) {
        return false;
    }
}

void TFrmBulletinProfesseur::freeEmbedded()
{
    if (!FBulletinEleve)
        return;
    // The member is nulled before the page closes, so nothing reached during the close finds it.
    // Afterwards FCentre shows the grid again.
    TFrmBulletinEleve* page = FBulletinEleve;
    FBulletinEleve = nullptr;
    page->close();
    delete page;
    showPadlock(false);
}

// ---------------------------------------------------------------- grade book

void TFrmBulletinProfesseur::btnSourceClick()
{
    FileDialogOptions options;
    options.caption = QStringLiteral("Dossier du carnet de notes");
    // The dialog starts at the chosen folder, or at home when none is set; a cancelled dialog
    // keeps the current choice.
    options.directory = edTargetLoad->text().isEmpty() ? QDir::homePath() : edTargetLoad->text();
    const QString folder = Dialogs().directoryName(options);
    if (folder.isEmpty())
        return;
    // Shown with native separators and one trailing separator; for example, /home/a/carnet becomes
    // /home/a/carnet/ on Unix.
    QString shown = QDir::toNativeSeparators(QDir::cleanPath(folder));
    if (!shown.endsWith(QDir::separator()))
        shown += QDir::separator();
    edTargetLoad->setText(shown);
}

// The import rewrites the cards, so the card page and the grid let go of them first. The view
// falls back to the active tab silently, and the cleared built markers make the next visit
// rebuild.
void TFrmBulletinProfesseur::releaseCards()
{
    if (FBulletinEleve) {
        freeEmbedded();
        const QSignalBlocker blocker(TabVue);
        TabVue->setCurrentIndex(TabActive);
    }
    grdBulletin->Clear();
    FBuiltNode = nullptr;
    FBuiltTab = -1;
}

void TFrmBulletinProfesseur::Button4Click()
{
    // FImporting stops a second import starting while one runs, such as from events handled in the
    // progress callback.
    if (FImporting || !FEcole)
        return;
    const QString folder = edTargetLoad->text();
    if (folder.trimmed().isEmpty()) {
        ShowInformation(QStringLiteral("Veuillez choisir une source."));
        return;
    }
    TCarnetSummary summary;
    {
        std::unique_ptr<TCarnetCotes> carnet;
        // The grade book is opened before anything is released; if it cannot be read, its message
        // is shown and the grid is left as it was.
        try {
            carnet = std::make_unique<TCarnetCotes>(folder);
        } catch (const EOrvoError& error) {
            ShowTaskDialog(TaskDialogIcon::Warning, QString(), error.message());
            return;
        }
        releaseCards();
        TCarnetImport import(*FEcole);
        // A teacher brings in the grades of his own pupils and subjects.
        if (FSessionProfesseur)
            import.RestrictTo(FProfesseur);
        import.BeforeSave = BeforeCarnetSave;
        import.OnProgress = [this](int index, int count, TEleve* eleve) {
            // The maximum is at least 1, and the percentage is worked out in 64 bits; for example,
            // pupil 3 of 8 shows 37 %.
            ProgressBar2->setMaximum(std::max(count, 1));
        ProgressBar2->setValue(index);
        lblState2->setText(QStringLiteral("%1 %").arg(count > 0 ? qint64(index) * 100 / count : 0));
        lblDetail2->setText(eleve->NomPrenom());
        QCoreApplication::processEvents();
    };

    const QScopedValueRollback importing(FImporting, true);
    ProgressBar2->setValue(0);
    lblState2->setText(QStringLiteral("0 %"));
    lblDetail2->clear();
    btnLoad->hide();
    PanProgress2->show();
    // However the loop ends, the panel can run an import again.
    const auto restore = qScopeGuard([this] {
        PanProgress2->hide();
        btnLoad->show();
    });
    const TUserInputBlock block;
    summary = import.Run(*carnet);
}
// The summary of what was brought in is shown as a warning when the import reports a failure, and
// otherwise as information.
if (summary.Failed())
    ShowTaskDialog(TaskDialogIcon::Warning, QString(), summary.Text());
else
    ShowInformation(summary.Text());
}
