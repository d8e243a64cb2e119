/*
 * Shows the shared translation table in a two-column grid, the text and its translation, and lets
 * the user type the translations. Each showing by the program runs FormShow, which returns to
 * read-only, adds the gathered captions the table lacks and rebuilds the grid with FillGrid; each
 * row keeps its table entry as the object of its first cell. WMEdit opens the translation column,
 * and each edited cell goes back into its entry through TakeTranslation. WMSave commits the
 * editor, returns to read-only and saves the table. FReadOnly decides both which cells can be
 * typed and their colours, so every change of it repaints the grid.
 */
#include "settings/FrmTraduction.h"

#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/FrenchCollation.h"
#include "core/GlobalParams.h"
#include "model/Traductions.h"
#include "widgets/CaptionRegistry.h"
#include "widgets/HyperGrid.h"

#include <QItemSelectionModel>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {
// Row 0 is the fixed heading row; table entries start at row 1.
constexpr int FirstRow = 1;
// With an empty table the grid still shows one blank row below its heading: max(2, 1 + 0) = 2
// rows.
constexpr int MinRows = 2;
constexpr int ColOriginal = 0;
constexpr int ColTraduit = 1;

const QColor ReadOnlyRows(249, 249, 249);
}  // namespace

// Works on the shared table and caption registry.
TFrmTraduction::TFrmTraduction(QWidget* parent)
    : TFrmTraduction(GlobalParams.Traductions, CaptionRegistry(), parent)
{
}

// With a null table, showing, saving and taking a translation do nothing, and FillGrid is never
// reached.
TFrmTraduction::TFrmTraduction(TTraductions* traductions, const TCaptionRegistry& registry, QWidget* parent)
    : TOrvoForm(parent)
    , FTraductions(traductions)
    , FRegistry(registry)
{
    setObjectName(QStringLiteral("FrmTraduction"));
    setWindowTitle(QStringLiteral("Module de Traduction"));
    TranslateWhenShown();
    DeclareMessages({WM_ORVO_EDIT, WM_ORVO_SAVE});

    HyperGrid1 = new THyperGrid(this);
    HyperGrid1->setObjectName(QStringLiteral("HyperGrid1"));
    HyperGrid1->SetFixedRows(1);
    TGridColumn original;
    original.Name = QStringLiteral("colLibelle");
    original.Title = QStringLiteral("Libelle");
    original.Width = 360;
    original.ReadOnly = true;
    HyperGrid1->AddColumn(original);
    TGridColumn traduit;
    traduit.Name = QStringLiteral("colTraduction");
    traduit.Title = QStringLiteral("Traduction");
    traduit.Width = 360;
    HyperGrid1->AddColumn(traduit);
    HyperGrid1->SetRowCount(MinRows);

    // The texts laid out never change here; the translations only while
    // editing.
    HyperGrid1->OnGetReadOnly = [this](int col, int) { return FReadOnly || col != ColTraduit; };
    // The heading row keeps its own look.
    HyperGrid1->OnChangeCellAttributes = [this](int, int row, TGridCellAttributes& attributes) {
        if (row < FirstRow)
            return;
        attributes.Background = FReadOnly ? ReadOnlyRows : QColor(Qt::white);
        // While browsing the whole current row shows selected.
        if (FReadOnly && row == HyperGrid1->Row()) {
            attributes.Background = palette().color(QPalette::Highlight);
            attributes.FontColor = palette().color(QPalette::HighlightedText);
        }
    };
    // An edit is written into its entry only when the cell is left, not on each keystroke.
    connect(HyperGrid1, &THyperGrid::CellEdited, this, &TFrmTraduction::TakeTranslation);
    // While editing the current translation is always open for typing.
    connect(HyperGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        HyperGrid1->viewport()->update();
        if (!FReadOnly)
            QTimer::singleShot(0, this, &TFrmTraduction::OpenEditor);
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(HyperGrid1);
}

const QStringList& TFrmTraduction::TranslatedWindows()
{
    // Built once on first call, then shared by every caller.
    static const QStringList windows{
        QStringLiteral("TFrmMain"),
        QStringLiteral("TFrmInscription"),
        QStringLiteral("TFrmSignaletique"),
        QStringLiteral("TFrmGrille2"),
        QStringLiteral("TFrmClasse2"),
        QStringLiteral("TFrmTraduction"),
        QStringLiteral("TFrmDetailJustificatif"),
        QStringLiteral("TFrmInfoAbsence"),
        QStringLiteral("TFrmAbsence"),
        QStringLiteral("TFrmStatistiqueAbsence"),
        QStringLiteral("TFrmImport"),
        QStringLiteral("TFrmLogin"),
        QStringLiteral("TFrmPhotos"),
    };
    return windows;
}

QStringList TFrmTraduction::GatherCaptions(const TCaptionRegistry& registry)
{
    QStringList captions;
    // Every window's captions go into one list, in the order of TranslatedWindows.
    for (const QString& window : TranslatedWindows())
        registry.Collect(window, captions);

    // A sorted list without duplicates, letter case aside; of texts that
    // differ only by case the first gathered stays.
    struct TKeyed {
        QString key;
        QString text;
    };
    std::vector<TKeyed> keyed;
    keyed.reserve(captions.size());
    // The key is the case-folded text; the text itself is kept for display.
    for (const QString& caption : std::as_const(captions))
        keyed.push_back({caption.toCaseFolded(), caption});
    // The raw key breaks ties between keys CompareFrench calls equal, so identical keys always end
    // up next to each other, which std::unique needs. Stable sorting keeps identical keys in
    // gathered order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const TKeyed& a, const TKeyed& b) {
        const int order = CompareFrench(a.key, b.key);
        return order != 0 ? order < 0 : a.key < b.key;
    });
    // Keeps the first of each run of equal keys, which is the first gathered; only the range up to
    // last is read afterwards.
    const auto last = std::unique(
        keyed.begin(), keyed.end(), [](const TKeyed& a, const TKeyed& b) { return a.key == b.key; });
    QStringList gathered;
    gathered.reserve(last - keyed.begin());
    for (auto it = keyed.begin(); it != last; ++it)
        gathered.append(it->text);
    return gathered;
}

void TFrmTraduction::showEvent(QShowEvent* event)
{
    // Shows coming from the window system, such as restoring a minimized window, keep the grid and
    // any edit in progress.
    if (!event->spontaneous())
        FormShow();
    TOrvoForm::showEvent(event);
}

void TFrmTraduction::FormShow()
{
    // Read-only is set before the null check, so a page shown again always leaves edit mode.
    SetReadOnly(true);
    if (!FTraductions)
        return;
    FTraductions->AddMissingOriginals(GatherCaptions(FRegistry));
    FillGrid();
}

void TFrmTraduction::FillGrid()
{
    // Drops every data row before sizing the grid to the table; for example 5 entries give max(2,
    // 6) = 6 rows.
    HyperGrid1->SetRowCount(FirstRow);
    HyperGrid1->SetRowCount(std::max(MinRows, FirstRow + FTraductions->Total()));
    for (int i = 0; i < FTraductions->Total(); ++i) {
        TTraduction* traduction = FTraductions->GetItem(i);
        HyperGrid1->SetCell(ColOriginal, FirstRow + i, traduction->ORIGINAL);
        HyperGrid1->SetCell(ColTraduit, FirstRow + i, traduction->TRADUIT);
        // TakeTranslation finds the entry of a row through this object.
        HyperGrid1->SetCellObject(ColOriginal, FirstRow + i, traduction);
    }
    HyperGrid1->FocusCell(ColOriginal, FirstRow);
}

void TFrmTraduction::SetReadOnly(bool readOnly)
{
    FReadOnly = readOnly;
    HyperGrid1->viewport()->update();
}

void TFrmTraduction::WMEdit()
{
    SetReadOnly(false);
    // The current row may be the heading row, so the focus goes to row 1 at least.
    HyperGrid1->FocusCell(ColTraduit, std::max(FirstRow, HyperGrid1->Row()));
    HyperGrid1->setFocus();
    OpenEditor();
}

void TFrmTraduction::OpenEditor()
{
    // Opens the editor only in edit mode, on the translation column, and only when no editor is
    // already open.
    if (!FReadOnly && !HyperGrid1->IsEditing() && HyperGrid1->Col() == ColTraduit)
        HyperGrid1->EditCurrentCell();
}

void TFrmTraduction::TakeTranslation(int col, int row)
{
    if (col != ColTraduit || !FTraductions)
        return;
    auto* traduction = dynamic_cast<TTraduction*>(HyperGrid1->CellObject(ColOriginal, row));
    // The blank row of an empty table has no entry and is ignored.
    if (!traduction)
        return;
    traduction->TRADUIT = HyperGrid1->Cell(ColTraduit, row);
    FTraductions->Add(traduction);
}

void TFrmTraduction::WMSave()
{
    if (!FTraductions)
        return;
    // Any text still in the open editor is committed before the table is saved.
    HyperGrid1->CommitEdit();
    SetReadOnly(true);
    try {
        // Only a concurrent change is caught here; any other exception propagates.
        FTraductions->Save();
    } catch (const EConcurrentChange& change) {
        // The table was read again: the grid shows what is stored now.
        FillGrid();
        ShowInformation(change.message());
    }
}
