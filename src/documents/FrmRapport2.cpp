/*
 * The report manager page: the user ticks fields in a tree built from the shared CodesRapports
 * catalogue, and each ticked field becomes a visible column of a TReportTable that the grid shows
 * through a TReportTableModel. Conditions set per field filter the table, clicks on column titles
 * toggle sort keys, and the group box picks a grouping field. The design lives on the catalogue's
 * TCodeDocument items (title, conditions, place, width, selection), which the destructor and
 * resetPage clear. Setup must run first; with Flag 1 the New, Edit, Save and Delete messages
 * manage the stored reports of a TRepports, while with Flag 0 those messages do nothing.
 * FTreeQuiet mutes the tree's change signal during changes the code makes itself, and FSizing
 * mutes the header's signals while refreshGrid lays out the columns.
 */
#include "documents/FrmRapport2.h"

#include "core/DateText.h"
#include "core/DateTime.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/FrenchCollation.h"
#include "documents/FilterCheckList.h"
#include "documents/ReportExport.h"
#include "documents/ReportOutput.h"
#include "documents/ReportPrint.h"
#include "documents/ReportTableModel.h"
#include "model/CodesDocuments.h"
#include "model/Ecole.h"
#include "model/ReportConditions.h"
#include "model/ReportTable.h"
#include "model/Repports.h"
#include "widgets/FileOpener.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSet>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The pixels a cell of the grid needs to show a date whole, as its
// delegate measures a cell, with the line between columns.
int DateCellWidth(const QTableView& grid)
{
    // Builds an item-view style option carrying the text of a fixed sample date, formatted as
    // dates are formatted here, and asks the grid's style for the cell size that text needs.
    QStyleOptionViewItem option;
    option.initFrom(&grid);
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = FormatDateOrEmpty(EncodeDate(2000, 12, 28));
    const QSize cell = grid.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &grid);
    // One pixel more when the grid draws its lines, since that line takes room from the section.
    return cell.width() + (grid.showGrid() ? 1 : 0);
}
// Item data roles on the tree's nodes: CodeRole holds a raw pointer to the node's TCodeDocument,
// StateImageRole holds FilterMark or -1, and TickedRole holds the last check state the page has
// handled.
constexpr int CodeRole = Qt::UserRole;
constexpr int StateImageRole = Qt::UserRole + 1;
constexpr int TickedRole = Qt::UserRole + 2;  // the check mark the page has acted on

// Shown when a save meets a concurrent change and the report can no longer be read back.
const QString RapportSupprime = QStringLiteral(
    "Ce rapport n'existe plus : il a été supprimé sur un autre poste. Ses modifications n'ont pas été "
    "enregistrées.");

// The choices of both operator boxes; "in" is the only one that filterCheckItem and Rewrite let
// keep several checked values.
const QStringList Operators{QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">"),
    QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("in")};

// A sheet of paper upright or lying, as the orientation pictures show it.
QPixmap PagePicture(bool landscape)
{
    // The sheet is centred on a 48 x 48 transparent picture: portrait is 32 x 44 at (8, 2), so its
    // rows run from y = 8 to y = 40 every 4 pixels (nine lines, stopping before bottom - 3 = 42),
    // each inset 4 pixels from the sides.
    const QSize sheet = landscape ? QSize(44, 32) : QSize(32, 44);
    QPixmap picture(48, 48);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const QRect page(QPoint((48 - sheet.width()) / 2, (48 - sheet.height()) / 2), sheet);
    painter.fillRect(page, Qt::white);
    painter.setPen(Qt::black);
    // Shrunk by one pixel because a QPainter outline is one pixel wider and taller than its rect;
    // this keeps the border inside the sheet.
    painter.drawRect(page.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::gray);
    for (int y = page.top() + 6; y < page.bottom() - 3; y += 4)
        painter.drawLine(page.left() + 4, y, page.right() - 4, y);
    return picture;
}

// The result grid's titles: every title whose field is a sort key shows
// the ascending marker (several at once).
class TSortMarkHeader : public QHeaderView {
public:
    explicit TSortMarkHeader(QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent)
    {
    }
    // Asked once per painted section; unset means no marker anywhere. buildLayout sets it to
    // TitleHasMarker.
    std::function<bool(int section)> Marked;

protected:
    // The base section is painted between save and restore so the arrow starts from a clean
    // painter state; no arrow on sections narrower than 16 pixels, where it would cover the title.
    // The 9 x 9 arrow sits 12 pixels from the right edge, centred vertically.
    void paintSection(QPainter* painter, const QRect& rect, int section) const override
    {
        painter->save();
        QHeaderView::paintSection(painter, rect, section);
        painter->restore();
        if (!Marked || !Marked(section) || rect.width() < 16)
            return;
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = QRect(rect.right() - 12, rect.center().y() - 4, 9, 9);
        style()->drawPrimitive(QStyle::PE_IndicatorArrowUp, &arrow, painter, this);
    }
};

// The "Case" cells: an empty black-bordered square of 14 x 14 pixels, 3
// pixels from the left and 2 from the top.
class TCaseDelegate : public QStyledItemDelegate {
public:
    TCaseDelegate(const TReportTableModel& model, QObject* parent)
        : QStyledItemDelegate(parent)
        , FModel(model)
    {
    }

    // Paints the cell as usual, then for a "Case" column outlines a 13 x 13 rect, which QPainter
    // strokes as 14 x 14 pixels.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!FModel.IsCaseColumn(index.column()))
            return;
        painter->save();
        painter->setPen(Qt::black);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRect(option.rect.left() + 3, option.rect.top() + 2, 13, 13));
        painter->restore();
    }

private:
    // Held by reference: the model, in FData, must outlive the delegate, which is parented to the
    // grid.
    const TReportTableModel& FModel;
};

// Sets the Base colour to white when enabled and to the widget's Button colour when disabled, so
// fields that cannot be edited look greyed.
void Paint(QWidget* widget, bool enabled)
{
    QPalette palette = widget->palette();
    const QColor colour = enabled ? QColor(Qt::white) : widget->palette().color(QPalette::Button);
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
}
}  // namespace

// The result table, the grid's model over it and the last output built.
struct TFrmRapport2::TData {
    // Model is built over Table, so Table must stay declared before Model: members are constructed
    // in declaration order.
    explicit TData(const TCodesDocuments* catalogue)
        : Table(catalogue)
        , Model(Table)
    {
    }
    TReportTable Table;
    TReportTableModel Model;
    // The output of the last print or export, kept until the next one replaces it.
    TReportOutput Output;
};

// Only the widgets are built here; the tree, the report list and the table are filled by Setup.
TFrmRapport2::TFrmRapport2(QWidget* parent)
    : TOrvoForm(parent)
    , FData(std::make_unique<TData>(CodesRapports))
{
    setObjectName(QStringLiteral("FrmRapport2"));
    setWindowTitle(QStringLiteral("Gestionnaire de Rapports"));
    DeclareMessages(
        {WM_ORVO_NEW, WM_ORVO_EDIT, WM_ORVO_SAVE, WM_ORVO_DELETE, WM_ORVO_RAPPORT_RESET, WM_ORVO_PRINT});
    buildLayout();
}

// The design lives on the shared catalogue: the next page starts from none.
TFrmRapport2::~TFrmRapport2()
{
    // Without a catalogue there is no design to clear; otherwise every code loses its design, and
    // the catalogue loses its sort selection and group.
    if (!CodesRapports)
        return;
    for (int i = 0; i < CodesRapports->Total(); ++i) {
        TCodeDocument* code = CodesRapports->GetItem(i);
        code->ClearDesign();
    }
    CodesRapports->ClearSelection();
    CodesRapports->ClearGroup();
}

void TFrmRapport2::buildLayout()
{
    // The tree holds one check column and is never edited in place; its rows are made by
    // buildTree.
    TreeChamps = new QTreeWidget(this);
    TreeChamps->setObjectName(QStringLiteral("TreeChamps"));
    TreeChamps->setColumnCount(1);
    TreeChamps->setHeaderHidden(true);
    TreeChamps->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeChamps->setMinimumWidth(220);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->hide();

    PanNom = new QWidget(this);
    PanNom->setObjectName(QStringLiteral("PanNom"));
    lblNom = new QLabel(QStringLiteral("Nom du rapport:"), PanNom);
    lblNom->setObjectName(QStringLiteral("Label1"));
    cmbRapport = new QComboBox(PanNom);
    cmbRapport->setObjectName(QStringLiteral("cmbRapport"));
    cmbRapport->setMinimumWidth(300);
    // A name typed in the box is never added to the list as an item.
    cmbRapport->setInsertPolicy(QComboBox::NoInsert);
    btnEtape1 = new QToolButton(PanNom);
    btnEtape1->setObjectName(QStringLiteral("btnEtape1"));
    btnEtape1->setToolTip(QStringLiteral("Exporter vers Excel"));
    btnEtape1->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    btnEtape1->setPopupMode(QToolButton::InstantPopup);
    PopupMenu1 = new QMenu(btnEtape1);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    ExportationversExcel1 = PopupMenu1->addAction(QStringLiteral("Exportation vers Excel"));
    ExportationversExcel1->setObjectName(QStringLiteral("ExportationversExcel1"));
    ExportationversunFichier1 = PopupMenu1->addAction(QStringLiteral("Exportation vers un Fichier"));
    ExportationversunFichier1->setObjectName(QStringLiteral("ExportationversunFichier1"));
    btnEtape1->setMenu(PopupMenu1);
    auto* nameLayout = new QHBoxLayout(PanNom);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->addWidget(lblNom);
    nameLayout->addWidget(cmbRapport);
    nameLayout->addWidget(btnEtape1);
    nameLayout->addStretch(1);

    grpInfoChamps = new QGroupBox(QStringLiteral("Information relative au champs"), this);
    grpInfoChamps->setObjectName(QStringLiteral("grpInfoChamps"));
    edTitreChamps = new QLineEdit(grpInfoChamps);
    edTitreChamps->setObjectName(QStringLiteral("edTitreChamps"));
    // Return and Enter in the title box are caught by eventFilter, so a title takes effect without
    // waiting for focus to leave.
    edTitreChamps->setMaxLength(30);
    edTitreChamps->installEventFilter(this);
    cmbOperator = new QComboBox(grpInfoChamps);
    cmbOperator->setObjectName(QStringLiteral("cmbOperator"));
    cmbOperator2 = new QComboBox(grpInfoChamps);
    cmbOperator2->setObjectName(QStringLiteral("cmbOperator2"));
    // Both conditions start with no operator chosen.
    for (QComboBox* box : {cmbOperator, cmbOperator2}) {
        box->addItems(Operators);
        box->setCurrentIndex(-1);
    }
    cmbFiltre = new TFilterCheckList(grpInfoChamps);
    cmbFiltre->setObjectName(QStringLiteral("cmbFiltre"));
    cmbFiltre2 = new TFilterCheckList(grpInfoChamps);
    cmbFiltre2->setObjectName(QStringLiteral("cmbFiltre2"));
    // BitBtn1 clears both conditions of the selected field, BitBtn2 only the second (see
    // BitBtn1Click and BitBtn2Click).
    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogResetButton), QString(), grpInfoChamps);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogResetButton), QString(), grpInfoChamps);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto* info = new QGridLayout(grpInfoChamps);
    info->addWidget(new QLabel(QStringLiteral("Titre:"), grpInfoChamps), 0, 0);
    info->addWidget(edTitreChamps, 0, 1, 1, 3);
    info->addWidget(new QLabel(QStringLiteral("Condition:"), grpInfoChamps), 1, 0);
    info->addWidget(cmbOperator, 1, 1);
    info->addWidget(cmbFiltre, 1, 2);
    info->addWidget(BitBtn1, 1, 3);
    info->addWidget(new QLabel(QStringLiteral("Condition2:"), grpInfoChamps), 2, 0);
    info->addWidget(cmbOperator2, 2, 1);
    info->addWidget(cmbFiltre2, 2, 2);
    info->addWidget(BitBtn2, 2, 3);
    info->setColumnStretch(2, 1);

    grpOrientation = new QGroupBox(QStringLiteral("Orientation du Rapport"), this);
    grpOrientation->setObjectName(QStringLiteral("grpOrientation"));
    Image2 = new QLabel(grpOrientation);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(PagePicture(false));
    // The pictures take no focus or clicks of their own: eventFilter turns a mouse release on one
    // into a check of its radio button.
    Image2->installEventFilter(this);
    Image3 = new QLabel(grpOrientation);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setPixmap(PagePicture(true));
    Image3->installEventFilter(this);
    rbPortrait = new QRadioButton(QStringLiteral("Portrait"), grpOrientation);
    rbPortrait->setObjectName(QStringLiteral("rbPortrait"));
    rbPortrait->setChecked(true);
    rbPaysage = new QRadioButton(QStringLiteral("Paysage"), grpOrientation);
    rbPaysage->setObjectName(QStringLiteral("rbPaysage"));
    auto* orientation = new QGridLayout(grpOrientation);
    orientation->addWidget(Image2, 0, 0, Qt::AlignCenter);
    orientation->addWidget(Image3, 0, 1, Qt::AlignCenter);
    orientation->addWidget(rbPortrait, 1, 0, Qt::AlignCenter);
    orientation->addWidget(rbPaysage, 1, 1, Qt::AlignCenter);

    grpGroupe = new QGroupBox(QStringLiteral("Groupement des informations"), this);
    grpGroupe->setObjectName(QStringLiteral("grpGroupe"));
    cmbGroupe = new QComboBox(grpGroupe);
    cmbGroupe->setObjectName(QStringLiteral("cmbGroupe"));
    cbPrintTotalGroupe = new QCheckBox(QStringLiteral("Imprimer le total de chaque groupe"), grpGroupe);
    cbPrintTotalGroupe->setObjectName(QStringLiteral("cbPrintTotalGroupe"));
    // Set only by a stored report: the option is not offered.
    cbGroupeParPage = new QCheckBox(QStringLiteral("Imprimer un seul groupe par page"), grpGroupe);
    cbGroupeParPage->setObjectName(QStringLiteral("cbGroupeParPage"));
    // Not offered to the user; only a loaded report sets it, and its value is then kept in saves
    // and output.
    cbGroupeParPage->hide();
    auto* groupe = new QGridLayout(grpGroupe);
    groupe->addWidget(new QLabel(QStringLiteral("Champs:"), grpGroupe), 0, 0);
    groupe->addWidget(cmbGroupe, 0, 1);
    groupe->addWidget(cbPrintTotalGroupe, 1, 0, 1, 2);
    groupe->addWidget(cbGroupeParPage, 2, 0, 1, 2);
    groupe->setColumnStretch(1, 1);

    PanProgress = new QWidget(this);
    PanProgress->setObjectName(QStringLiteral("PanProgress"));
    pbar = new QProgressBar(PanProgress);
    pbar->setObjectName(QStringLiteral("pbar"));
    // Only a start value: the fill callback sets the maximum to the row count.
    pbar->setMaximum(100);
    auto* progress = new QHBoxLayout(PanProgress);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->addWidget(new QLabel(QStringLiteral("Mise en mémoire des informations:"), PanProgress));
    progress->addWidget(pbar, 1);
    PanProgress->hide();

    PanBottom = new QWidget(this);
    PanBottom->setObjectName(QStringLiteral("PanBottom"));
    DBGridEh1 = new QTableView(PanBottom);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->verticalHeader()->hide();
    // Replaces the default header so that every sort key's title carries the ascending marker,
    // several at once.
    auto* titles = new TSortMarkHeader(DBGridEh1);
    titles->Marked = [this](int column) { return TitleHasMarker(column); };
    DBGridEh1->setHorizontalHeader(titles);
    DBGridEh1->setModel(&FData->Model);
    // Parented to the grid, which deletes it.
    DBGridEh1->setItemDelegate(new TCaseDelegate(FData->Model, DBGridEh1));
    DBGridEh1->horizontalHeader()->setSectionsMovable(true);
    DBGridEh1->horizontalHeader()->setSectionsClickable(true);
    DBGridEh1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The built-in indicator can show one column only; the markers come from TSortMarkHeader.
    DBGridEh1->horizontalHeader()->setSortIndicatorShown(false);
    PanTotal = new QLabel(QStringLiteral("TOTAL : "), PanBottom);
    PanTotal->setObjectName(QStringLiteral("PanTotal"));
    auto* bottom = new QVBoxLayout(PanBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(DBGridEh1, 1);
    bottom->addWidget(PanTotal);
    PanBottom->hide();

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(grpInfoChamps, 3);
    boxes->addWidget(grpOrientation, 1);
    boxes->addWidget(grpGroupe, 2);
    auto* right = new QVBoxLayout;
    right->addWidget(PanNom);
    right->addLayout(boxes);
    right->addWidget(PanProgress);
    right->addWidget(PanBottom, 1);
    right->addStretch(0);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TreeChamps);
    layout->addLayout(right, 1);

    connect(TreeChamps, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node, int) {
        // Only a changed check mark is a tick.
        const bool ticked = node->checkState(0) == Qt::Checked;
        if (FTreeQuiet || ticked == node->data(0, TickedRole).toBool())
            return;
        // Records the new state before acting, so the itemChanged that follows from setCurrentItem
        // or later changes is not taken for a second tick.
        setTicked(node, ticked);
        TreeChampsCheckClick(node);
    });
    connect(TreeChamps, &QTreeWidget::itemSelectionChanged, this, &TFrmRapport2::TreeChampsSelectionChanged);
    connect(edTitreChamps, &QLineEdit::editingFinished, this, &TFrmRapport2::edTitreChampsExit);
    connect(cmbOperator, &QComboBox::activated, this, &TFrmRapport2::cmbOperatorChange);
    connect(cmbOperator2, &QComboBox::activated, this, &TFrmRapport2::cmbOperator2Change);
    connect(cmbFiltre, &TFilterCheckList::ItemChecked, this, &TFrmRapport2::cmbFiltreCheckItem);
    connect(cmbFiltre2, &TFilterCheckList::ItemChecked, this, &TFrmRapport2::cmbFiltre2CheckItem);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmRapport2::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmRapport2::BitBtn2Click);
    connect(cmbGroupe, &QComboBox::activated, this, &TFrmRapport2::cmbGroupeChange);
    connect(cmbRapport, &QComboBox::activated, this, &TFrmRapport2::cmbRapportClick);
    connect(DBGridEh1->horizontalHeader(), &QHeaderView::sectionClicked, this,
        &TFrmRapport2::DBGridEh1TitleBtnClick);
    connect(
        DBGridEh1->horizontalHeader(), &QHeaderView::sectionMoved, this, &TFrmRapport2::DBGridEh1ColumnMoved);
    connect(
        DBGridEh1->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
            // refreshGrid sets FSizing while it sizes the sections, so its own resizes are not
            // stored as the user's.
            if (FSizing)
                return;
            // A width is stored in characters of 7 pixels, rounded and at least 1: 66 pixels gives
            // (66 + 3) / 7 = 9; refreshGrid turns ColumnWidth() back into pixels times 7.
            const int field = FData->Model.FieldOfColumn(column);
            if (field >= 0)
                FData->Table.Field(field).DisplayWidth = std::max(1, (size + 3) / 7);
        });
    connect(ExportationversExcel1, &QAction::triggered, this, &TFrmRapport2::ExportationversExcel1Click);
    connect(
        ExportationversunFichier1, &QAction::triggered, this, &TFrmRapport2::ExportationversunFichier1Click);
}

bool TFrmRapport2::eventFilter(QObject* watched, QEvent* event)
{
    // Events are always passed on to the base filter, so the watched widgets still handle them
    // too.
    if (watched == Image2 && event->type() == QEvent::MouseButtonRelease)
        Image2Click();
    else if (watched == Image3 && event->type() == QEvent::MouseButtonRelease)
        Image3Click();
    else if (watched == edTitreChamps && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            edTitreChampsExit();
    }
    return TOrvoForm::eventFilter(watched, event);
}

TCodeDocument* TFrmRapport2::CodeOf(const QTreeWidgetItem* node)
{
    // A null node gives a null code; a node never given a CodeRole value also gives null.
    return node ? static_cast<TCodeDocument*>(node->data(0, CodeRole).value<void*>()) : nullptr;
}

QTreeWidgetItem* TFrmRapport2::NodeOf(const TCodeDocument* code) const
{
    // A linear walk over every node, headings included.
    for (QTreeWidgetItemIterator it(TreeChamps); *it; ++it) {
        if (CodeOf(*it) == code)
            return *it;
    }
    return nullptr;
}

void TFrmRapport2::setTicked(QTreeWidgetItem* node, bool ticked)
{
    // The previous FTreeQuiet is restored rather than cleared, so a call inside a quiet section
    // leaves it quiet.
    const bool quiet = FTreeQuiet;
    FTreeQuiet = true;
    node->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    node->setData(0, TickedRole, ticked);
    FTreeQuiet = quiet;
}

bool TFrmRapport2::HasFilterMark(const QTreeWidgetItem* node)
{
    // A null node counts as unmarked.
    return node && node->data(0, StateImageRole).toInt() == FilterMark;
}

void TFrmRapport2::setFilterMark(QTreeWidgetItem* node, bool marked)
{
    if (!node)
        return;
    // setData and setIcon emit itemChanged, hence the quiet flag around them.
    const bool quiet = FTreeQuiet;
    FTreeQuiet = true;
    node->setData(0, StateImageRole, marked ? FilterMark : -1);
    node->setIcon(0, marked ? style()->standardIcon(QStyle::SP_FileDialogContentsView) : QIcon());
    FTreeQuiet = quiet;
}

// The field tree in catalogue order: each field under its heading; the
// first three headings that receive a child are expanded; the fields under
// a second-level heading are kept in alphabetical order.
void TFrmRapport2::buildTree()
{
    // Depends on the catalogue listing each parent before its children: a code whose parent has no
    // node yet becomes a top-level node. Group codes get no check box; every other code starts
    // unchecked.
    FTreeQuiet = true;
    QHash<const TCodeDocument*, QTreeWidgetItem*> nodes;
    QSet<QTreeWidgetItem*> sortedHeadings;
    int expanded = 0;
    for (int i = 0; i < CodesRapports->Total(); ++i) {
        TCodeDocument* code = CodesRapports->GetItem(i);
        QTreeWidgetItem* parentNode = code->Parent() ? nodes.value(code->Parent()) : nullptr;
        auto* node = parentNode ? new QTreeWidgetItem(parentNode) : new QTreeWidgetItem(TreeChamps);
        node->setText(0, code->NomCode);
        node->setData(0, CodeRole, QVariant::fromValue<void*>(code));
        if (code->IsGroup) {
            node->setFlags(node->flags() & ~Qt::ItemIsUserCheckable);
        } else {
            node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
            node->setCheckState(0, Qt::Unchecked);
        }
        nodes.insert(code, node);
        if (parentNode) {
            // Expands a parent at most once and stops after the third, counting in catalogue
            // order.
            if (!parentNode->isExpanded() && expanded < 3) {
                parentNode->setExpanded(true);
                ++expanded;
            }
            // Only a parent that itself has a parent (a second-level heading or deeper) gets its
            // children sorted.
            if (parentNode->parent())
                sortedHeadings.insert(parentNode);
        }
    }
    // The same as sorting after each addition: the end order is one.
    for (QTreeWidgetItem* heading : std::as_const(sortedHeadings)) {
        // Takes the children out, sorts them by FrenchLess on their text and puts them back; the
        // stable sort keeps catalogue order among equal names.
        QList<QTreeWidgetItem*> children = heading->takeChildren();
        std::stable_sort(
            children.begin(), children.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
                return FrenchLess(a->text(0), b->text(0));
            });
        heading->addChildren(children);
    }
    FTreeQuiet = false;
}

void TFrmRapport2::enableDesign(bool enabled)
{
    // The tree and the three boxes are enabled or disabled together; the second list recolours the
    // fields that look editable.
    for (QWidget* widget : {static_cast<QWidget*>(TreeChamps), static_cast<QWidget*>(grpInfoChamps),
             static_cast<QWidget*>(grpGroupe), static_cast<QWidget*>(grpOrientation)})
        widget->setEnabled(enabled);
    for (QWidget* widget : {static_cast<QWidget*>(TreeChamps), static_cast<QWidget*>(DBGridEh1),
             static_cast<QWidget*>(edTitreChamps), static_cast<QWidget*>(cmbOperator),
             static_cast<QWidget*>(cmbFiltre->edText), static_cast<QWidget*>(cmbOperator2),
             static_cast<QWidget*>(cmbFiltre2->edText), static_cast<QWidget*>(cmbGroupe)})
        Paint(widget, enabled);
}

void TFrmRapport2::Image2Click()
{
    rbPortrait->setChecked(true);
}

void TFrmRapport2::Image3Click()
{
    rbPaysage->setChecked(true);
}

const TReportTable& TFrmRapport2::Table() const
{
    return FData->Table;
}

const TReportTableModel& TFrmRapport2::GridModel() const
{
    return FData->Model;
}

namespace {
// A null code gives -1, as does a code whose Id has no field in the table.
int FieldOf(const TReportTable& table, const TCodeDocument* code)
{
    return code ? table.FieldByCode(code->Id) : -1;
}

// The fields of the tree in display order.
QList<TCodeDocument*> CodesInTreeOrder(QTreeWidget* tree)
{
    QList<TCodeDocument*> codes;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        // Group codes are left out, so only fields are listed, in the order of the tree walk.
        if (TCodeDocument* code = TFrmRapport2::CodeOf(*it); code && !code->IsGroup)
            codes.append(code);
    }
    return codes;
}

void SetOperator(QComboBox* box, const QString& op)
{
    // Compared after trimming; text not among the operators gives index -1, so no operator shows.
    box->setCurrentIndex(box->findText(op.trimmed()));
}

// Restores the cursor however the work ends.
class TWaitCursor {
public:
    // The override cursor is restored in the destructor, so an exception during the work still
    // gives the cursor back.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};
}  // namespace

bool TFrmRapport2::TitleHasMarker(int column) const
{
    // A column's title is marked when its field's code is selected in the catalogue, that is when
    // it is a sort key.
    const int field = FData->Model.FieldOfColumn(column);
    if (field < 0)
        return false;
    const TCodeDocument* code
        = CodesRapports ? CodesRapports->FindById(FData->Table.Field(field).CodeId) : nullptr;
    return code && code->Selected;
}

// --- Set-up ---

void TFrmRapport2::Setup(int flag)
{
    // Flag is stored on every call, but the tree, report list and data are built only once, and
    // not at all without a catalogue.
    Flag = flag;
    if (TreeChamps->topLevelItemCount() > 0 || !CodesRapports)
        return;
    buildTree();
    // Lets the new tree paint before the long fill, without letting clicks through.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    FLastChecked1 = -1;
    FLastChecked2 = -1;
    cmbGroupe->clear();
    cmbGroupe->addItem(QString());
    // The stored reports come from the catalogue's data module.
    FRepports = std::make_unique<TRepports>(CodesRapports->DataModule(), *CodesRapports);
    fillRapports(nullptr);
    enableDesign(Flag == 0);
    setNameEditable(Flag == 0);
    // The name box is disabled during the fill so that no report can be chosen from a half-filled
    // table.
    cmbRapport->setEnabled(false);
    // The name box comes back however the fill ends: a failed fill leaves
    // a page on which a saved report can still be chosen or a name typed.
    const auto enable = qScopeGuard([this] { cmbRapport->setEnabled(true); });
    loadData();
}

// Free mode (Flag 0) gets a leading empty item for "no report"; the reports follow in French name
// order, the stable sort keeping equal names in stored order.
void TFrmRapport2::fillRapports(TRepport* shown)
{
    cmbRapport->clear();
    if (Flag == 0)
        cmbRapport->addItem(QString());
    QList<TRepport*> reports;
    for (int i = 0; FRepports && i < FRepports->Total(); ++i)
        reports.append(FRepports->GetItem(i));
    std::stable_sort(reports.begin(), reports.end(),
        [](const TRepport* a, const TRepport* b) { return FrenchLess(a->Nom, b->Nom); });
    for (TRepport* report : reports)
        cmbRapport->addItem(report->Nom, QVariant::fromValue<void*>(report));
    // The report to show is selected; one not in the list leaves no selection, and in free mode no
    // report selects the empty item.
    cmbRapport->setCurrentIndex(shown ? cmbRapport->findData(QVariant::fromValue<void*>(shown)) : -1);
    if (Flag == 0 && !shown)
        cmbRapport->setCurrentIndex(0);
}

// In management mode the name box is a list of the saved reports while
// browsing and a plain edit box while a design is edited; in free mode it
// is always a list the user may type in.
void TFrmRapport2::setNameEditable(bool editable)
{
    cmbRapport->setEditable(editable);
    // A typed name is limited to 50 characters.
    if (editable && cmbRapport->lineEdit())
        cmbRapport->lineEdit()->setMaxLength(50);
}

void TFrmRapport2::loadData()
{
    // Without a displayed school the table is left as it was.
    if (!CurrentEcole)
        return;
    TreeChamps->setEnabled(false);
    PanProgress->show();
    pbar->setValue(0);
    // TEnd's destructor runs however loadData ends, on return or on an exception from Fill: it
    // hides the progress, enables the tree (always in free mode, otherwise only while the design
    // is enabled), resets the total text and refreshes the model.
    struct TEnd {
        TFrmRapport2* page;
        ~TEnd()
        {
            page->PanProgress->hide();
            page->TreeChamps->setEnabled(page->Flag == 0 || page->grpInfoChamps->isEnabled());
            page->PanTotal->setText(QStringLiteral("TOTAL : "));
            page->FData->Model.Refresh();
        }
    } end{this};
    FData->Table.Fill(*CurrentEcole, TReportSources::Of(*CurrentEcole), [this](int index, int count) {
        // index counts from 0: for 200 rows the first call shows 1 of 200. The maximum is kept at
        // least 1, so a count of 0 gives no zero-range bar.
        pbar->setMaximum(std::max(count, 1));
        pbar->setValue(index + 1);
        // Repaints only: no click may reach the page while its table fills.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        pbar->repaint();
    });
}

// --- Columns ---

void TFrmRapport2::TreeChampsCheckClick(QTreeWidgetItem* node)
{
    // Only real fields act. The node is made current so the details box shows the field just
    // ticked.
    TCodeDocument* code = CodeOf(node);
    if (!code || code->IsGroup)
        return;
    TreeChamps->setCurrentItem(node);
    if (node->checkState(0) == Qt::Checked) {
        showColumn(code);
        showDetails(node);
    } else {
        hideColumn(code);
    }
    showTotal();
    // The grid is shown from the first tick on.
    PanBottom->show();
}

void TFrmRapport2::showColumn(TCodeDocument* code)
{
    TReportTable& table = FData->Table;
    const int field = FieldOf(table, code);
    if (field < 0)
        return;
    table.MoveFieldLast(field);
    TReportField& shown = table.Field(field);
    shown.Visible = true;
    code->IndexPos = table.PlaceOf(field);
    shown.DisplayLabel = code->GetTitle();
    code->Longueur = shown.DisplayWidth;
    if (cmbGroupe->findData(QVariant::fromValue<void*>(code)) < 0)
        cmbGroupe->addItem(code->LibelleChamps, QVariant::fromValue<void*>(code));
    refreshGrid();
}

// Precondition: code is not null (it is read at once). A sort key is unselected first; the code's
// place becomes -1; resort re-sorts and refreshes the grid.
void TFrmRapport2::hideColumn(TCodeDocument* code)
{
    TReportTable& table = FData->Table;
    const int field = FieldOf(table, code);
    if (code->Selected)
        CodesRapports->UnselectCode(code);
    if (field >= 0)
        table.Field(field).Visible = false;
    code->IndexPos = -1;
    const int item = cmbGroupe->findData(QVariant::fromValue<void*>(code));
    // A code absent from the group box has nothing to remove.
    if (item >= 0) {
        // A grouping field that is no column any more groups nothing.
        if (CodesRapports->Groupe() == code) {
            CodesRapports->ClearGroup();
            cmbGroupe->setCurrentIndex(-1);
        }
        cmbGroupe->removeItem(item);
    }
    resort();
}

void TFrmRapport2::refreshGrid()
{
    FData->Model.Refresh();
    FSizing = true;
    QHeaderView* titles = DBGridEh1->horizontalHeader();
    for (int column = 0; column < FData->Model.columnCount(); ++column) {
        // The model's columns are in the table's places: the titles show
        // them in that order.
        if (titles->visualIndex(column) != column)
            titles->moveSection(titles->visualIndex(column), column);
        const TReportField& shown = FData->Table.Field(FData->Model.FieldOfColumn(column));
        // Widths are characters times 7 pixels, the inverse of the resize handler's rounding.
        int width = shown.ColumnWidth() * 7;
        // A date shows whole in the grid's font, whatever it is.
        if (shown.Type == TReportFieldType::Date)
            width = std::max(width, DateCellWidth(*DBGridEh1));
        titles->resizeSection(column, width);
    }
    FSizing = false;
    titles->viewport()->update();
}

void TFrmRapport2::DBGridEh1ColumnMoved()
{
    if (FSizing)
        return;
    TReportTable& table = FData->Table;
    QHeaderView* titles = DBGridEh1->horizontalHeader();
    // The visible fields keep the places they held, in the new order.
    QList<int> places;
    QList<int> moved;
    for (int column = 0; column < FData->Model.columnCount(); ++column) {
        // places gathers the table places the visible columns hold; moved gathers their fields in
        // the new left-to-right order.
        places.append(table.PlaceOf(FData->Model.FieldOfColumn(column)));
        moved.append(FData->Model.FieldOfColumn(titles->logicalIndex(column)));
    }
    std::sort(places.begin(), places.end());
    // The i-th field from the left is moved to the i-th smallest place: for places 2, 5, 7 and C
    // dragged before A and B, C goes to 2, A to 5, B to 7.
    for (int i = 0; i < moved.size(); ++i)
        table.MoveField(moved.at(i), places.at(i));
    // Each visible field's code is given its new place, which a save stores as the column's
    // position.
    for (int field : table.VisibleFields()) {
        if (TCodeDocument* code = CodesRapports->FindById(table.Field(field).CodeId))
            code->IndexPos = table.PlaceOf(field);
    }
    refreshGrid();
}

// --- Details and titles ---

void TFrmRapport2::TreeChampsSelectionChanged()
{
    showDetails(TreeChamps->currentItem());
}

void TFrmRapport2::clearDetails()
{
    // The title of the box is blanked too; resetPage sets its default text back.
    edTitreChamps->clear();
    cmbOperator->setCurrentIndex(-1);
    cmbOperator2->setCurrentIndex(-1);
    cmbFiltre->Clear();
    cmbFiltre2->Clear();
    grpInfoChamps->setTitle(QString());
}

void TFrmRapport2::showDetails(QTreeWidgetItem* node)
{
    // A group, a null node or an unticked field shows empty details.
    TCodeDocument* code = CodeOf(node);
    if (!code || code->IsGroup || node->checkState(0) != Qt::Checked) {
        clearDetails();
        return;
    }
    // The value lists are filled first, so the check marks below have entries to mark.
    fillChoices();
    grpInfoChamps->setTitle(node->text(0));
    edTitreChamps->setText(code->GetTitle());
    SetOperator(cmbOperator, code->Operateur1);
    SetOperator(cmbOperator2, code->Operateur2);
    cmbFiltre->SetText(code->Condition1);
    cmbFiltre2->SetText(code->Condition2);
    // The stored values show checked, so that a further check adds to them.
    for (auto [list, values] : {std::pair{cmbFiltre, ConditionValues(code->Operateur1, code->Condition1)},
             {cmbFiltre2, ConditionValues(code->Operateur2, code->Condition2)}}) {
        for (int i = 0; i < list->Count(); ++i)
            list->SetChecked(i, values.contains(list->Values().at(i)));
    }
}

TCodeDocument* TFrmRapport2::selectedCode() const
{
    // Edits apply only to the current node when it is a ticked field; otherwise the handlers that
    // use this get null and do nothing.
    QTreeWidgetItem* node = TreeChamps->currentItem();
    TCodeDocument* code = CodeOf(node);
    return code && !code->IsGroup && node->checkState(0) == Qt::Checked ? code : nullptr;
}

void TFrmRapport2::edTitreChampsExit()
{
    TCodeDocument* code = selectedCode();
    if (!code)
        return;
    QString title = edTitreChamps->text();
    // A blank or all-space title is replaced by one space, written back into the box too.
    if (title.trimmed().isEmpty()) {
        title = QStringLiteral(" ");
        edTitreChamps->setText(title);
    }
    // The title goes to the code, which a save stores, and to the field's label, which the grid
    // shows.
    code->Title = title;
    const int field = FieldOf(FData->Table, code);
    if (field >= 0)
        FData->Table.Field(field).DisplayLabel = title;
    refreshGrid();
}

// --- Filters ---

void TFrmRapport2::fillChoices()
{
    // Both lists get the distinct texts of the selected field's column; with no selected field, or
    // no field for it, both become empty.
    TCodeDocument* code = selectedCode();
    const int field = FieldOf(FData->Table, code);
    const QStringList values = field >= 0 ? FData->Table.DistinctTexts(field) : QStringList();
    cmbFiltre->SetValues(values);
    cmbFiltre2->SetValues(values);
}

void TFrmRapport2::cmbFiltreCheckItem(int index)
{
    filterCheckItem(cmbFiltre, index, FLastChecked1, false);
}

void TFrmRapport2::cmbFiltre2CheckItem(int index)
{
    filterCheckItem(cmbFiltre2, index, FLastChecked2, true);
}

void TFrmRapport2::filterCheckItem(TFilterCheckList* list, int index, int& lastChecked, bool second)
{
    // Each of the two lists pairs with its own operator box; second says which.
    const QComboBox* op = second ? cmbOperator2 : cmbOperator;
    // Only "in" takes several values: the one checked last stays.
    if (list->CheckedCount() >= 2 && op->currentText() != QStringLiteral("in")) {
        const int kept = list->IsChecked(index) ? index : -1;
        for (int i = 0; i < list->Count(); ++i) {
            if (list->IsChecked(i) && i != kept && (kept >= 0 || list->CheckedCount() >= 2))
                list->SetChecked(i, false);
        }
    }
    // The condition text is rewritten from the operator and the values now checked.
    list->SetText(ConditionText(op->currentText(), list->CheckedValues()));
    if (list->CheckedCount() == 0) {
        if (TCodeDocument* code = selectedCode()) {
            // Emptying the first list clears both conditions of the field, as a second condition
            // needs a first; emptying the second clears only the second. The filter mark stays
            // only while a first operator remains.
            if (!second) {
                code->Operateur1.clear();
                code->Condition1.clear();
                code->Filtre1.clear();
            }
            code->Operateur2.clear();
            code->Condition2.clear();
            code->Filtre2.clear();
            setFilterMark(TreeChamps->currentItem(), !code->Operateur1.isEmpty());
        }
        rebuildFromExpressions();
        return;
    }
    // lastChecked keeps the lowest checked index.
    for (int i = 0; i < list->Count(); ++i) {
        if (list->IsChecked(i)) {
            lastChecked = i;
            break;
        }
    }
    applyFilter();
}

namespace {
// The checked values written again for the operator now chosen: one value
// unless it is "in".
void Rewrite(TFilterCheckList* list, const QString& op)
{
    // No checked value: the text is left as it is.
    if (list->CheckedCount() == 0)
        return;
    if (op != QStringLiteral("in")) {
        bool first = true;
        for (int i = 0; i < list->Count(); ++i) {
            // std::exchange returns true for the first checked entry only, so every later one is
            // unchecked: the lowest checked value is the one kept.
            if (list->IsChecked(i) && !std::exchange(first, false))
                list->SetChecked(i, false);
        }
    }
    list->SetText(ConditionText(op, list->CheckedValues()));
}
}  // namespace

void TFrmRapport2::cmbOperatorChange()
{
    // A condition already written takes the new operator and is applied at once; an empty one
    // waits for a value.
    Rewrite(cmbFiltre, cmbOperator->currentText());
    if (!cmbFiltre->Text().trimmed().isEmpty())
        applyFilter();
}

void TFrmRapport2::cmbOperator2Change()
{
    Rewrite(cmbFiltre2, cmbOperator2->currentText());
    if (!cmbFiltre2->Text().trimmed().isEmpty())
        applyFilter();
}

void TFrmRapport2::applyFilter()
{
    // With no first condition the table is filtered from the stored expressions alone.
    if (cmbFiltre->Text().trimmed().isEmpty()) {
        rebuildFromExpressions();
        return;
    }
    TCodeDocument* code = selectedCode();
    if (!code)
        return;
    // The first condition is stored only when an operator is chosen; the node then gets its filter
    // mark.
    if (!cmbOperator->currentText().isEmpty()) {
        code->Operateur1 = cmbOperator->currentText();
        code->Condition1 = cmbFiltre->Text();
        setFilterMark(TreeChamps->currentItem(), true);
        rebuildFromConditions();
    }
    // The second condition is stored only when both its operator and its text are set, and can add
    // a second rebuild.
    if (!cmbOperator2->currentText().isEmpty() && !cmbFiltre2->Text().trimmed().isEmpty()) {
        code->Operateur2 = cmbOperator2->currentText();
        code->Condition2 = cmbFiltre2->Text();
        rebuildFromConditions();
    }
    showTotal();
}

void TFrmRapport2::rebuildFromConditions()
{
    // The filter comes from the conditions now on the design codes, taken in tree order.
    FData->Table.SetFilter(ConditionsFromDesign(FData->Table, CodesInTreeOrder(TreeChamps)));
    refreshGrid();
}

void TFrmRapport2::rebuildFromExpressions()
{
    // Like rebuildFromConditions but through ConditionsFromExpressions, and it also updates the
    // total.
    FData->Table.SetFilter(ConditionsFromExpressions(FData->Table, CodesInTreeOrder(TreeChamps)));
    refreshGrid();
    showTotal();
}

void TFrmRapport2::BitBtn1Click()
{
    // With no ticked field selected nothing happens. All conditions of the field go, with its mark
    // and both boxes; showDetails then refills the value lists.
    TCodeDocument* code = selectedCode();
    if (!code)
        return;
    code->ClearFilters();
    setFilterMark(TreeChamps->currentItem(), false);
    cmbOperator->setCurrentIndex(-1);
    cmbOperator2->setCurrentIndex(-1);
    cmbFiltre->Clear();
    cmbFiltre2->Clear();
    rebuildFromExpressions();
    showDetails(TreeChamps->currentItem());
}

void TFrmRapport2::BitBtn2Click()
{
    // Only the second condition is cleared; the filter mark, which follows the first, stays.
    TCodeDocument* code = selectedCode();
    if (!code)
        return;
    code->Operateur2.clear();
    code->Condition2.clear();
    code->Filtre2.clear();
    cmbOperator2->setCurrentIndex(-1);
    cmbFiltre2->Clear();
    rebuildFromExpressions();
    showDetails(TreeChamps->currentItem());
}

// --- Sort and group ---

void TFrmRapport2::DBGridEh1TitleBtnClick(int column)
{
    // A click toggles the column's code as a sort key in the catalogue; several keys may be on at
    // once. A column with no field or code does nothing.
    const int field = FData->Model.FieldOfColumn(column);
    TCodeDocument* code = field >= 0 ? CodesRapports->FindById(FData->Table.Field(field).CodeId) : nullptr;
    if (!code)
        return;
    if (code->Selected)
        CodesRapports->UnselectCode(code);
    else
        CodesRapports->SelectCode(code);
    resort();
}

void TFrmRapport2::resort()
{
    // The sort order is rebuilt from the catalogue's keys and group, then the grid and the total
    // follow.
    FData->Table.SetSortFields(SortFieldsOf(FData->Table, *CodesRapports));
    refreshGrid();
    showTotal();
}

void TFrmRapport2::cmbGroupeChange()
{
    // The empty item carries no data, so it clears the group.
    auto* code = static_cast<TCodeDocument*>(cmbGroupe->currentData().value<void*>());
    if (code)
        CodesRapports->SetGroup(code);
    else
        CodesRapports->ClearGroup();
    resort();
}

void TFrmRapport2::refreshGroupes()
{
    // Rebuilt from the ticked fields in tree order, after a leading empty item for "no group".
    cmbGroupe->clear();
    cmbGroupe->addItem(QString());
    for (QTreeWidgetItemIterator it(TreeChamps); *it; ++it) {
        TCodeDocument* code = CodeOf(*it);
        if (code && !code->IsGroup && (*it)->checkState(0) == Qt::Checked)
            cmbGroupe->addItem(code->LibelleChamps, QVariant::fromValue<void*>(code));
    }
}

void TFrmRapport2::showTotal()
{
    PanTotal->setText(QStringLiteral("TOTAL : ") + QString::number(FData->Table.RowCount()));
}

// --- Reports ---

void TFrmRapport2::resetPage()
{
    // resetPage: every field loses its design, tick and mark, and its column is hidden with its
    // label back to the field name and its width back to the field size, all with the tree quiet.
    FTreeQuiet = true;
    for (QTreeWidgetItemIterator it(TreeChamps); *it; ++it) {
        TCodeDocument* code = CodeOf(*it);
        if (!code || code->IsGroup)
            continue;
        code->ClearDesign();
        setTicked(*it, false);
        setFilterMark(*it, false);
        const int field = FieldOf(FData->Table, code);
        if (field >= 0) {
            TReportField& hidden = FData->Table.Field(field);
            hidden.Visible = false;
            hidden.DisplayLabel = hidden.Name;
            hidden.DisplayWidth = hidden.Size;
        }
    }
    FTreeQuiet = false;
    // Then the catalogue's keys and group, the page's options, the filter and the sort all go back
    // to none, and the total text is blanked.
    CodesRapports->ClearSelection();
    CodesRapports->ClearGroup();
    rbPortrait->setChecked(true);
    cmbGroupe->clear();
    cmbGroupe->addItem(QString());
    cbPrintTotalGroupe->setChecked(false);
    cbGroupeParPage->setChecked(false);
    clearDetails();
    grpInfoChamps->setTitle(QStringLiteral("Information relative au champs"));
    FData->Table.SetFilter({});
    FData->Table.SetSortFields({});
    refreshGrid();
    PanTotal->setText(QStringLiteral("TOTAL : "));
}

void TFrmRapport2::cmbRapportClick()
{
    // While a design is edited in management mode the box is a name being typed, not a choice.
    if (cmbRapport->isEditable() && Flag == 1)
        return;
    // Enter in the free name box is no choice of a report.
    if (cmbRapport->currentText() != cmbRapport->itemText(cmbRapport->currentIndex()))
        return;
    // The empty item gives no report: the page is reset and the grid hidden.
    FCurrent = static_cast<TRepport*>(cmbRapport->currentData().value<void*>());
    resetPage();
    if (FCurrent) {
        loadReport(FCurrent);
        PanBottom->show();
    } else {
        PanBottom->hide();
    }
}

void TFrmRapport2::loadReport(TRepport* report)
{
    TReportTable& table = FData->Table;
    QList<TRepportItem*> columns;
    FTreeQuiet = true;
    for (QTreeWidgetItemIterator it(TreeChamps); *it; ++it) {
        TCodeDocument* code = CodeOf(*it);
        // Only ticked-to-be fields with a stored item and a table field are loaded; others stay as
        // resetPage left them.
        TRepportItem* item = code && !code->IsGroup ? report->Items().FindByCode(code) : nullptr;
        const int field = FieldOf(table, code);
        if (!item || field < 0)
            continue;
        code->Operateur1 = item->Operateur1;
        code->Condition1 = item->Condition1;
        code->Operateur2 = item->Operateur2;
        code->Condition2 = item->Condition2;
        code->Longueur = item->Longueur;
        code->IndexPos = item->Position;
        code->Title = item->Titre;
        setTicked(*it, true);
        // The filter mark needs both a first operator and a first condition that are not blank.
        setFilterMark(*it, !code->Operateur1.trimmed().isEmpty() && !code->Condition1.trimmed().isEmpty());
        TReportField& shown = table.Field(field);
        shown.DisplayLabel = code->GetTitle();
        // A stored width of 0 or less keeps the field's own width.
        if (item->Longueur > 0)
            shown.DisplayWidth = item->Longueur;
        columns.append(item);
    }
    FTreeQuiet = false;
    // The filter is applied once, after every code has its conditions.
    table.SetFilter(ConditionsFromDesign(table, CodesInTreeOrder(TreeChamps)));

    // Places from the first upwards, so that each column lands where it was.
    std::stable_sort(columns.begin(), columns.end(),
        [](const TRepportItem* a, const TRepportItem* b) { return a->Position < b->Position; });
    for (const TRepportItem* item : columns) {
        const int field = FieldOf(table, item->Code);
        table.MoveField(field, item->Position);
        table.Field(field).Visible = true;
    }
    // The group choices are the columns just ticked, so the stored group can be found among them
    // below.
    refreshGroupes();

    // Sort keys are selected in their stored rank order; rank 0 means a column that is no key.
    std::stable_sort(columns.begin(), columns.end(),
        [](const TRepportItem* a, const TRepportItem* b) { return a->IndexPos < b->IndexPos; });
    for (const TRepportItem* item : columns) {
        if (item->IndexPos > 0)
            CodesRapports->SelectCode(item->Code);
    }

    // Index 0 is the empty item, so only an index above 0 is a real column; a group not found, or
    // none, selects the empty item and clears the catalogue's group.
    const int groupe = report->Groupe ? cmbGroupe->findData(QVariant::fromValue<void*>(report->Groupe)) : -1;
    cmbGroupe->setCurrentIndex(std::max(groupe, 0));
    CodesRapports->SetGroup(groupe > 0 ? report->Groupe : nullptr);
    cbPrintTotalGroupe->setChecked(report->TotalParGroupe);
    cbGroupeParPage->setChecked(report->GroupeParPage);
    (report->Orientation == 1 ? rbPortrait : rbPaysage)->setChecked(true);
    resort();
    showDetails(TreeChamps->currentItem());
}

void TFrmRapport2::backToList(TRepport* shown)
{
    // Management mode returns the name box to a list and disables the design; free mode keeps it
    // editable and enabled.
    setNameEditable(Flag == 0);
    fillRapports(shown);
    enableDesign(Flag == 0);
}

bool TFrmRapport2::showStoredAgain(TRepport* report)
{
    // When the report cannot be read back it is taken as gone: the page is cleared, the list
    // refilled without a choice, and false returned.
    if (!FRepports->ReadAgain(report)) {
        FCurrent = nullptr;
        resetPage();
        PanBottom->hide();
        backToList(nullptr);
        return false;
    }
    backToList(report);
    // The list now shows the report and is not editable, so cmbRapportClick reloads the stored
    // version onto the page.
    cmbRapportClick();
    return true;
}

void TFrmRapport2::WMNew()
{
    // Only in management mode with the stored reports loaded.
    if (Flag != 1 || !FRepports)
        return;
    resetPage();
    // The unsaved report is owned by FNewReport until a save hands it over.
    FNewReport = std::make_unique<TRepport>(FRepports->DataModule());
    FCurrent = FNewReport.get();
    cmbRapport->clear();
    setNameEditable(true);
    cmbRapport->setEditText(QString());
    PanBottom->hide();
    enableDesign(true);
}

void TFrmRapport2::WMEdit()
{
    // Only while browsing, with a saved report chosen; the page keeps what cmbRapportClick loaded
    // and the design becomes editable under the same name.
    if (Flag != 1 || cmbRapport->isEditable())
        return;
    auto* chosen = static_cast<TRepport*>(cmbRapport->currentData().value<void*>());
    if (!chosen)
        return;
    FCurrent = chosen;
    const QString name = chosen->Nom;
    cmbRapport->clear();
    setNameEditable(true);
    cmbRapport->setEditText(name);
    enableDesign(true);
}

void TFrmRapport2::syncPlaces()
{
    const TReportTable& table = FData->Table;
    // Each visible column's code takes its current place and width, the values a save stores.
    for (int field : table.VisibleFields()) {
        if (TCodeDocument* code = CodesRapports->FindById(table.Field(field).CodeId)) {
            code->IndexPos = table.PlaceOf(field);
            code->Longueur = table.Field(field).DisplayWidth;
        }
    }
}

void TFrmRapport2::WMSave()
{
    // Only while a design is edited in management mode.
    if (Flag != 1 || !FCurrent || !cmbRapport->isEditable())
        return;
    // A title still being typed is committed before saving.
    edTitreChampsExit();
    TRepport* report = FCurrent;
    report->Nom = cmbRapport->currentText();
    // The empty item, or nothing, means no group: the report loses its own.
    report->Groupe = static_cast<TCodeDocument*>(cmbGroupe->currentData().value<void*>());
    report->TotalParGroupe = cbPrintTotalGroupe->isChecked();
    report->GroupeParPage = cbGroupeParPage->isChecked();
    report->Orientation = rbPortrait->isChecked() ? 1 : 2;
    FRepports->Add(report);
    // A new report has been handed to FRepports: FNewReport lets go of it so it is not deleted
    // here.
    if (report == FNewReport.get())
        FNewReport.release();

    syncPlaces();
    // A column's rank among the sort keys, from 1: the group's line of the
    // sort order is no rank (stored, it would come back as a key).
    QList<TCodeDocument*> keys;
    for (int i = 0; i < CodesRapports->Total(); ++i) {
        if (CodesRapports->GetItem(i)->Selected)
            keys.append(CodesRapports->GetItem(i));
    }
    // Keys are ranked by their Position in the catalogue: the first key gets rank 1, the second 2,
    // and a column that is no key 0, which loadReport reads as no key.
    std::sort(keys.begin(), keys.end(),
        [](const TCodeDocument* a, const TCodeDocument* b) { return a->Position < b->Position; });
    for (QTreeWidgetItemIterator it(TreeChamps); *it; ++it) {
        TCodeDocument* code = CodeOf(*it);
        if (!code || code->IsGroup)
            continue;
        TRepportItem* item = report->Items().FindByCode(code);
        // A column no longer ticked loses its stored item; a ticked one gets a new item when it
        // has none.
        if ((*it)->checkState(0) != Qt::Checked) {
            if (item)
                report->Items().Delete(item);
            continue;
        }
        if (!item) {
            item = new TRepportItem;
            item->Code = code;
        }
        item->Titre = code->GetTitle();
        item->Operateur1 = code->Operateur1;
        item->Condition1 = code->Condition1;
        item->Operateur2 = code->Operateur2;
        item->Condition2 = code->Condition2;
        item->Position = code->IndexPos;
        item->Longueur = code->Longueur;
        item->IndexPos = static_cast<int>(keys.indexOf(code)) + 1;
        report->Items().Add(item);
    }
    // The report and all its columns in one transaction, or nothing.
    try {
        FRepports->Save();
    } catch (const EConcurrentChange& change) {
        // The design refused is dropped: the change is made again on what
        // the other workstation stored, never written over it unseen.
        ShowInformation(showStoredAgain(report) ? change.message() : RapportSupprime);
        return;
    }
    // On success the list shows the saved report and the design is locked again.
    backToList(report);
}

void TFrmRapport2::WMDelete()
{
    if (Flag != 1 || !FCurrent)
        return;
    // The mrCustom2 answer keeps the report.
    if (ShowConfirmation(QStringLiteral("Confirmez-vous la suppression définitive de ce rapport ?"))
        == mrCustom2)
        return;
    // A report never saved is just dropped; nothing is written.
    if (FCurrent == FNewReport.get()) {
        FNewReport.reset();
    } else {
        TRepport* deleted = FCurrent;
        FRepports->Delete(deleted);
        try {
            FRepports->Save();
        } catch (const EConcurrentChange& change) {
            // A report already deleted elsewhere is deleted: only one changed
            // elsewhere is kept, shown as stored now, and said so. Read again
            // here whichever row refused: a column's refusal leaves the
            // report itself waiting for its deletion.
            if (showStoredAgain(deleted)) {
                ShowInformation(change.message());
                return;
            }
        }
    }
    // After the deletion the page is cleared and the list shows no report.
    FCurrent = nullptr;
    resetPage();
    PanBottom->hide();
    backToList(nullptr);
}

void TFrmRapport2::WMRapportReset()
{
    // Only in management mode: any unsaved new report is dropped and the page returns to the list
    // with no report.
    if (Flag != 1)
        return;
    resetPage();
    FCurrent = nullptr;
    FNewReport.reset();
    backToList(nullptr);
    PanBottom->hide();
}

// --- Print and export ---

TReportOutput TFrmRapport2::BuildOutputList() const
{
    TReportGrouping grouping;
    // The group field is -1 when there is no catalogue, no group or no table field for it.
    grouping.Field = FieldOf(FData->Table, CodesRapports ? CodesRapports->Groupe() : nullptr);
    grouping.TotalParGroupe = cbPrintTotalGroupe->isChecked();
    grouping.GroupeParPage = cbGroupeParPage->isChecked();
    return TReportOutput::Build(FData->Table, grouping);
}

void TFrmRapport2::WMPrint()
{
    // The wait cursor lasts until printing returns. The report title is the name box's text; the
    // orientation comes from the landscape button.
    TWaitCursor wait;
    FData->Output = BuildOutputList();
    PrintReportOutput(FData->Output, cmbRapport->currentText(), rbPaysage->isChecked(), CurrentEcole, this);
}

void TFrmRapport2::ExportationversExcel1Click()
{
    // Each export builds the output anew from the current table and keeps it in FData.
    FData->Output = BuildOutputList();
    ExportReportToExcel(FData->Output, FileOpener());
}

void TFrmRapport2::ExportationversunFichier1Click()
{
    FData->Output = BuildOutputList();
    ExportReportToFile(FData->Output);
}
