#pragma once

#include "documents/NameValues.h"
#include "documents/ReportColumns.h"
#include "documents/ReportTree.h"
#include "report/PageModel.h"
#include "report/ReportEngine.h"

#include <QByteArray>
#include <QImage>
#include <QList>

#include <functional>

class QTreeWidget;
class QWidget;

// The list report engine: runs one template over a tree of NAME=VALUE
// records (tree mode) or over the rows and columns of a list view or tree
// grid (column mode), with the report's variables, the school logo and the
// pupils' photos, and shows the result in the preview.
//
//   TRapport rapport(name, tree, layout, this);   // ETemplateError
//   rapport.SetVariable("NomEcole", ...);
//   rapport.Logo = logo;
//   rapport.ShowReport();
//   if (rapport.Printed) ...
//
// Names are answered in this order, without regard to case: the engine's
// own (Date, Time, Page#, TotalPages#, Line#), the template's fields, the
// variables, then in column mode COLREF, COL, COLWIDTH, COLREFWIDTH,
// COLTITLE, COLREFTITLE and in tree mode the record, where a record that
// lacks a value reads it from its first child and grandchild (a root), from
// its parent then its first child (a child), or from its parent then its
// grandparent (a grandchild).
class TRapport {
public:
    // Fills the picture of the photo whose id the row (or a variable)
    // gives as "PhotoID".
    using TPhotoProc = std::function<void(const QString& photoId, QImage& picture)>;

    // An empty layout gives a report without pages.
    TRapport(const QString& reportName, TReportTree tree, const QByteArray& layout, QWidget* owner = nullptr);
    // The same, for a page that keeps several engines at once.
    TRapport(const QString& reportName, int number, TReportTree tree, const QByteArray& layout,
        QWidget* owner = nullptr);

    TRapport(const TRapport&) = delete;
    TRapport& operator=(const TRapport&) = delete;

    int Number() const { return m_number; }

    // An empty value removes the variable.
    void SetVariable(const QString& name, const QString& value) { Variables.SetValue(name, value); }
    void CopyTree(const TReportTree& source) { Tree.CopyTree(source); }

    // Column mode from a list view (one row per item).
    void LoadFromListView(const QTreeWidget& view);
    void AssignListView(const QTreeWidget& view) { LoadFromListView(view); }
    // Column mode from a tree grid, its excluded column left out.
    void LoadFromTreeGrid(const QTreeWidget& grid, int excludedColumn);
    // Column mode from columns a page prepared itself (cells it prints
    // otherwise than it shows them).
    void LoadColumns(TReportColumns columns);

    // The report's pages, prepared afresh.
    report::Document Prepare();
    // Prepares the report and shows it; Printed becomes true when the user
    // printed from the preview.
    void ShowReport();

    TReportTree Tree;
    bool ColumnMode = false;
    TReportColumns Columns;
    QImage Logo;  // drawn into the picture "MyLogo"; none when null
    TPhotoProc OnPhoto;
    // Created with "NomRapport" = the report name; callers may replace it.
    TNameValues Variables;
    // The author of a PDF saved from the preview; none when empty.
    QString Author;
    bool Printed = false;

private:
    QString m_name;
    int m_number = 0;
    QWidget* m_owner = nullptr;
    report::ReportEngine m_engine;
};

// Prepares several engines and shows their pages, one engine after the
// other, in one preview; every engine counts as printed when it was.
void ShowReports(const QList<TRapport*>& engines, QWidget* owner);
