#pragma once

#include "widgets/OrvoForm.h"

#include <QStringList>

class TCaptionRegistry;
class THyperGrid;
class TTraductions;

// The translation table of the window texts: each showing gathers the
// designed captions of the program's main windows, adds to the table those
// it lacks (with no translation) and lists the whole table, the text and its
// translation. Read-only, in grey, until Edit; then only the translations can
// be typed, in white, and Save stores them. The table is the shared one
// (GlobalParams.Traductions), edited in place.
class TFrmTraduction : public TOrvoForm {
    Q_OBJECT
public:
    explicit TFrmTraduction(QWidget* parent = nullptr);
    TFrmTraduction(TTraductions* traductions, const TCaptionRegistry& registry, QWidget* parent = nullptr);

    // The windows whose captions are gathered, in the order they are.
    static const QStringList& TranslatedWindows();
    // Their captions, window after window, in French order without case,
    // each text once (the first met).
    static QStringList GatherCaptions(const TCaptionRegistry& registry);

    THyperGrid* HyperGrid1 = nullptr;
    bool IsReadOnly() const { return FReadOnly; }

protected:
    void showEvent(QShowEvent* event) override;
    void WMEdit() override;
    void WMSave() override;

private:
    void FormShow();
    void FillGrid();
    void SetReadOnly(bool readOnly);
    // The typed translation of the row goes into its entry, for the next
    // save.
    void TakeTranslation(int col, int row);
    void OpenEditor();

    TTraductions* FTraductions;
    const TCaptionRegistry& FRegistry;
    bool FReadOnly = true;
};
