#pragma once

#include "widgets/OrvoForm.h"

#include <QStringList>

class QFormLayout;
class QGroupBox;
class TBaseObject;
class TDistributor;
class THyperGrid;

// A settings page that keeps one of the shared collections: a grid listing
// its records under a heading row (each row carries its record as the object
// of its first cell) and a group "Détails" with the fields of the current
// record. It has no buttons of its own; the quick-access commands drive it:
// - New opens empty details on a row at the end of the grid;
// - Edit opens the details of the current record;
// - Save writes the details into the record and saves the collection at
//   once; a blank code stores nothing and takes back the row New added;
// - Delete removes the current record and saves at once, without a question.
// While the details are open the grid is disabled. The record of the row the
// user selects is always the current one; a row without a record leaves no
// current record.
//
// The collection is shared with every other page and edited in place. When
// a save finds that another workstation changed or deleted one of its rows,
// the collection has been read again: the message is shown and the grid
// filled again from it.
class TSettingsGridPage : public TOrvoForm {
    Q_OBJECT
public:
    THyperGrid* HyperGrid1 = nullptr;
    QGroupBox* grpDetail = nullptr;

    TBaseObject* Current() const { return FCurrent; }
    bool IsEditing() const;

protected:
    // The page's caption, its object name and the titles of its grid's
    // columns; the subclass adds its fields to DetailLayout().
    TSettingsGridPage(QWidget* parent, const QString& name, const QString& caption, const QStringList& titles,
        const QList<int>& widths);

    QFormLayout* DetailLayout() const { return FDetailLayout; }

    // What each page tells of its records.
    virtual TDistributor& Collection() const = 0;
    // The texts of a record's row, one per column.
    virtual QStringList RowTexts(const TBaseObject* record) const = 0;
    // The choices of the details' lists, filled at each showing.
    virtual void FillChoices() { }
    virtual void ShowRecord(const TBaseObject* record) = 0;
    // The details of a new record.
    virtual void ClearDetails() = 0;
    virtual QWidget* FirstField() const = 0;
    // Whether the details hold what a save needs (a code that is not blank).
    virtual bool CanSave() const = 0;
    virtual TBaseObject* CreateRecord() const = 0;
    // Whether the details may be written into the record (null for a new
    // one); a refusal says why to the user and stores nothing.
    virtual bool MayStore(const TBaseObject* record) const
    {
        Q_UNUSED(record);
        return true;
    }
    virtual void StoreDetails(TBaseObject* record) = 0;
    virtual void AddRecord(TBaseObject* record);
    // Whether the record may be deleted; a refusal says why to the user.
    virtual bool MayDelete(const TBaseObject* record) const
    {
        Q_UNUSED(record);
        return true;
    }
    // After the collection was saved with the record.
    virtual void Saved(const TBaseObject* record, bool created)
    {
        Q_UNUSED(record);
        Q_UNUSED(created);
    }

    void showEvent(QShowEvent* event) override;
    void WMNew() override;
    void WMEdit() override;
    void WMSave() override;
    void WMDelete() override;

    // Lists the collection anew, the current record (or the first row)
    // selected.
    void FillGrid();

private:
    TBaseObject* RowRecord(int row) const;
    void WriteRow(int row, const TBaseObject* record);
    // The record of the grid's current row becomes the current one, shown.
    void TakeRowRecord();
    void SetEditing(bool editing);
    // Saves the collection; answers false after showing the message of a
    // change made elsewhere, the grid filled again.
    bool SaveCollection();
    void RowChanged(int row);

    QFormLayout* FDetailLayout = nullptr;
    TBaseObject* FCurrent = nullptr;
    // The row New added, to take back when nothing is saved; -1 when none.
    int FAddedRow = -1;
    // The row that was current before New.
    int FRowBeforeNew = -1;
    bool FFilling = false;
};
