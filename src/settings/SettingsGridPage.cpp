/*
 * Runs the mechanics shared by the settings pages: a read-only grid of a collection's records and
 * a details group edited through the subclass's hooks. FCurrent is the record shown in the
 * details, or null while a new one is being entered. FFilling silences RowChanged while the grid
 * is rebuilt. FAddedRow and FRowBeforeNew let a New that saves nothing give the grid back as it
 * was. WMSave calls CanSave, MayStore, CreateRecord, StoreDetails, WriteRow, AddRecord,
 * SaveCollection and Saved in that order; WMDelete removes the record, saves, then moves the
 * following rows up.
 */
#include "settings/SettingsGridPage.h"

#include "core/Dialogs.h"
#include "core/Distributor.h"
#include "core/Exceptions.h"
#include "widgets/HyperGrid.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {
// The heading row, then one row per record; the grid keeps one row below
// its heading even when the collection is empty.
constexpr int FirstRow = 1;
constexpr int MinRows = 2;
}  // namespace

TSettingsGridPage::TSettingsGridPage(QWidget* parent, const QString& name, const QString& caption,
    const QStringList& titles, const QList<int>& widths)
    : TOrvoForm(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    TranslateWhenShown();
    DeclareMessages({WM_ORVO_NEW, WM_ORVO_EDIT, WM_ORVO_SAVE, WM_ORVO_DELETE});

    HyperGrid1 = new THyperGrid(this);
    HyperGrid1->setObjectName(QStringLiteral("HyperGrid1"));
    HyperGrid1->SetFixedRows(1);
    int width = 0;
    for (int i = 0; i < titles.size(); ++i) {
        TGridColumn column;
        column.Name = QStringLiteral("col%1").arg(i);
        column.Title = titles.at(i);
        // When there are fewer widths than titles, each extra column is 120 pixels wide.
        column.Width = widths.value(i, 120);
        // No cell is typed in the grid; all editing happens in the details.
        column.ReadOnly = true;
        HyperGrid1->AddColumn(column);
        width += column.Width;
    }
    HyperGrid1->SetRowCount(MinRows);
    // The whole current row shows selected.
    HyperGrid1->OnChangeCellAttributes = [this](int, int row, TGridCellAttributes& attributes) {
        if (row >= FirstRow && row == HyperGrid1->Row()) {
            attributes.Background = palette().color(QPalette::Highlight);
            attributes.FontColor = palette().color(QPalette::HighlightedText);
        }
    };
    // RowChanged ignores changes made while filling or editing.
    connect(HyperGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this] { RowChanged(HyperGrid1->Row()); });
    // As wide as its columns and a vertical scroll bar.
    HyperGrid1->setFixedWidth(
        width + 2 * HyperGrid1->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2);

    grpDetail = new QGroupBox(QStringLiteral("Détails"), this);
    grpDetail->setObjectName(QStringLiteral("grpDetail"));
    // The group stays disabled until New or Edit, and IsEditing reads its state.
    grpDetail->setEnabled(false);
    grpDetail->setMinimumWidth(380);
    FDetailLayout = new QFormLayout(grpDetail);

    auto* details = new QVBoxLayout;
    details->addWidget(grpDetail);
    details->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(HyperGrid1);
    layout->addLayout(details);
    layout->addStretch();
}

bool TSettingsGridPage::IsEditing() const
{
    // The group's enabled state is the only flag for the editing mode.
    return grpDetail->isEnabled();
}

void TSettingsGridPage::AddRecord(TBaseObject* record)
{
    // New and edited records alike are handed to AddOrTouch.
    Collection().AddOrTouch(record);
}

void TSettingsGridPage::showEvent(QShowEvent* event)
{
    // The grid is refilled only for shows by the program. Clearing FCurrent makes FillGrid select
    // the first row.
    if (!event->spontaneous()) {
        FCurrent = nullptr;
        FillChoices();
        FillGrid();
    }
    TOrvoForm::showEvent(event);
}

void TSettingsGridPage::FillGrid()
{
    int row = FirstRow;
    {
        // The rollback restores FFilling at the end of the block, so row changes caused by
        // resizing and focusing are ignored, and TakeRowRecord runs once after.
        const QScopedValueRollback filling(FFilling, true);
        TDistributor& collection = Collection();
        HyperGrid1->SetRowCount(FirstRow);
        // For example, 3 records give max(2, 1 + 3) = 4 rows.
        HyperGrid1->SetRowCount(std::max(MinRows, FirstRow + collection.Total()));
        for (int i = 0; i < collection.Total(); ++i) {
            WriteRow(FirstRow + i, collection.Item(i));
            // The current record is found again by identity; if it is gone, the first row is
            // selected.
            if (collection.Item(i) == FCurrent)
                row = FirstRow + i;
        }
        // A refill drops any row New added.
        FAddedRow = -1;
        HyperGrid1->FocusCell(0, row);
    }
    TakeRowRecord();
}

TBaseObject* TSettingsGridPage::RowRecord(int row) const
{
    // The heading row holds no record.
    return row >= FirstRow ? HyperGrid1->CellObject(0, row) : nullptr;
}

void TSettingsGridPage::WriteRow(int row, const TBaseObject* record)
{
    // A null record blanks every column of the row and clears its object.
    const QStringList texts = record ? RowTexts(record) : QStringList();
    for (int col = 0; col < HyperGrid1->ColCount(); ++col)
        HyperGrid1->SetCell(col, row, texts.value(col));
    HyperGrid1->SetCellObject(0, row, const_cast<TBaseObject*>(record));
}

void TSettingsGridPage::TakeRowRecord()
{
    // A row without a record, such as the blank row of an empty collection, leaves no current
    // record and clears the details.
    FCurrent = RowRecord(HyperGrid1->Row());
    if (FCurrent)
        ShowRecord(FCurrent);
    else
        ClearDetails();
    HyperGrid1->viewport()->update();
}

void TSettingsGridPage::RowChanged(int row)
{
    Q_UNUSED(row);
    // Ignored while filling and while editing, so the details are never replaced under the user.
    if (FFilling || IsEditing())
        return;
    TakeRowRecord();
}

void TSettingsGridPage::SetEditing(bool editing)
{
    grpDetail->setEnabled(editing);
    HyperGrid1->setEnabled(!editing);
}

void TSettingsGridPage::WMNew()
{
    // A second New keeps the row the first one opened.
    if (!IsEditing() || FCurrent)
        FRowBeforeNew = HyperGrid1->Row();
    // A null current record marks the details as a new record; WMSave will create it.
    FCurrent = nullptr;
    SetEditing(true);
    {
        const QScopedValueRollback filling(FFilling, true);
        const int row = HyperGrid1->Row();
        // A row is added only when the current row holds a record or text. The blank row of an
        // empty collection, or the row of an earlier New, is reused, and FAddedRow keeps its
        // value.
        if (RowRecord(row) || !HyperGrid1->Cell(0, row).isEmpty())
            FAddedRow = HyperGrid1->AddRow();
        HyperGrid1->FocusCell(0, HyperGrid1->RowCount() - 1);
    }
    HyperGrid1->viewport()->update();
    ClearDetails();
    FirstField()->setFocus();
}

void TSettingsGridPage::WMEdit()
{
    if (!FCurrent)
        return;
    SetEditing(true);
    FirstField()->setFocus();
}

void TSettingsGridPage::WMSave()
{
    if (!IsEditing())
        return;
    if (!CanSave()) {
        // Nothing is stored: the grid is as it was before New, an edited
        // record keeps its row and shows what it holds.
        SetEditing(false);
        // An edited record is shown again, which discards the typed changes.
        if (FCurrent) {
            ShowRecord(FCurrent);
            return;
        }
        {
            const QScopedValueRollback filling(FFilling, true);
            // New's row is the last one, so dropping one row from the count takes it back.
            if (FAddedRow >= 0 && FAddedRow < HyperGrid1->RowCount())
                HyperGrid1->SetRowCount(HyperGrid1->RowCount() - 1);
            FAddedRow = -1;
            // For example, a heading row current before New (0) or no row (-1) both give row 1.
            HyperGrid1->FocusCell(0, std::clamp(FRowBeforeNew, FirstRow, HyperGrid1->RowCount() - 1));
        }
        TakeRowRecord();
        return;
    }
    // A refusal leaves the details open for correction.
    if (!MayStore(FCurrent))
        return;
    const bool created = FCurrent == nullptr;
    TBaseObject* record = created ? CreateRecord() : FCurrent;
    StoreDetails(record);
    // For a new record this fills the row New focused.
    WriteRow(HyperGrid1->Row(), record);
    FCurrent = record;
    AddRecord(record);
    FAddedRow = -1;
    // Editing ends before the save; when the save fails, SaveCollection has already refilled the
    // grid and Saved is skipped.
    SetEditing(false);
    if (SaveCollection())
        Saved(record, created);
}

void TSettingsGridPage::WMDelete()
{
    // Nothing happens while a new record is being entered, since FCurrent is then null.
    TBaseObject* record = FCurrent;
    if (!record || !MayDelete(record))
        return;
    SetEditing(false);
    FAddedRow = -1;
    FCurrent = nullptr;
    const int row = HyperGrid1->Row();
    // The record leaves the collection before the save, so the save stores its removal.
    Collection().Remove(record);
    // A record whose save failed was never stored: it is only taken out of
    // the list and is ours to free, once no row points to it.
    std::unique_ptr<TBaseObject> unsaved(record->State() == osNew ? record : nullptr);
    if (!SaveCollection())
        return;
    {
        const QScopedValueRollback filling(FFilling, true);
        // With records left, each following row moves up by one and the last row is dropped. For
        // example, with 3 records on rows 1 to 3, deleting row 2 moves row 3 up and keeps the
        // focus on row 2. The last record instead blanks its row, keeping the minimum of 2 rows.
        if (HyperGrid1->RowCount() > MinRows) {
            for (int r = row; r + 1 < HyperGrid1->RowCount(); ++r)
                WriteRow(r, RowRecord(r + 1));
            HyperGrid1->SetRowCount(HyperGrid1->RowCount() - 1);
            HyperGrid1->FocusCell(0, std::min(row, HyperGrid1->RowCount() - 1));
        } else {
            WriteRow(row, nullptr);
        }
    }
    TakeRowRecord();
}

bool TSettingsGridPage::SaveCollection()
{
    try {
        Collection().Save();
        return true;
    } catch (const EConcurrentChange& change) {
        // The collection was read again: a record gone elsewhere has left
        // its list.
        if (FCurrent && Collection().IndexOf(FCurrent) < 0)
            FCurrent = nullptr;
        FillGrid();
        ShowInformation(change.message());
        return false;
    }
}
