/*
 * Builds a report's pages from its tree or its columns. Prepare copies the records into a memory
 * data source and sets the engine's variables, title and picture provider afresh. It then runs the
 * engine and detaches the source again. ShowReport and ShowReports hand the result to the preview
 * and set Printed when the user printed; LoadColumns turns a TReportColumns into tree rows.
 */
#include "documents/Rapport.h"

#include "core/TextCase.h"
#include "documents/ReportPreviewSeam.h"
#include "report/AppendPages.h"

TRapport::TRapport(const QString& reportName, TReportTree tree, const QByteArray& layout, QWidget* owner)
    : TRapport(reportName, 0, std::move(tree), layout, owner)
{
}

TRapport::TRapport(
    const QString& reportName, int number, TReportTree tree, const QByteArray& layout, QWidget* owner)
    : Tree(std::move(tree))
    , m_name(reportName)
    , m_number(number)
    , m_owner(owner)
{
    Variables.Add(QStringLiteral("NomRapport"), reportName);
    // A layout of only whitespace counts as empty: no template is loaded.
    if (!layout.trimmed().isEmpty())
        m_engine.LoadTemplate(layout);
}

void TRapport::LoadFromListView(const QTreeWidget& view)
{
    LoadColumns(TReportColumns::FromListView(view));
}

void TRapport::LoadFromTreeGrid(const QTreeWidget& grid, int excludedColumn)
{
    LoadColumns(TReportColumns::FromTreeGrid(grid, excludedColumn));
}

void TRapport::LoadColumns(TReportColumns columns)
{
    // Each row becomes a root named by its first cell, with values COL0, COL1… in cell order;
    // cells {"12","Dupont"} give root "12" with COL0=12 and COL1=Dupont.
    ColumnMode = true;
    Tree.Clear();
    for (const QStringList& cells : std::as_const(columns.Rows)) {
        TReportNode& row = Tree.AddRoot(cells.value(0));
        for (qsizetype i = 0; i < cells.size(); ++i)
            row.Values.Add(QStringLiteral("COL%1").arg(i), cells.at(i));
    }
    // The rows now live in the tree, so Columns keeps only the count, widths and titles.
    columns.Rows.clear();
    Columns = std::move(columns);
}

report::Document TRapport::Prepare()
{
    report::MemoryDataSource source;
    Tree.FillSource(source);
    if (ColumnMode) {
        // Only the first ColCount widths and titles are passed on; the arrays always hold
        // MaxColumns entries.
        const int count = Columns.ColCount;
        source.SetColumns(QList<int>(Columns.ColWidths.begin(), Columns.ColWidths.begin() + count),
            QStringList(Columns.ColTitles.begin(), Columns.ColTitles.begin() + count));
    } else {
        source.SetTreeFallback(true);
    }

    // Set up anew each time: callers may change variables and pictures
    // between two preparations.
    m_engine.ClearVariables();
    for (qsizetype i = 0; i < Variables.Count(); ++i) {
        const QString name = Variables.NameAt(i);
        // A variable is set only where the engine answers no value for its name after clearing, so
        // a value the engine still holds wins over the report's own.
        if (m_engine.Variable(name).isEmpty())
            m_engine.SetVariable(name, Variables.ValueAt(i));
    }
    m_engine.SetTitle(m_name);
    m_engine.SetPictureProvider(
        [logo = Logo, photo = OnPhoto](const QString& name, const report::ValueOf& valueOf) {
            if (SameTextAZ(name, QStringLiteral("MyLogo")))
                return logo;
            QImage picture;
            // The id comes from valueOf for the row being laid out; without OnPhoto, or for any
            // other name, a null image is answered.
            if (photo && SameTextAZ(name, QStringLiteral("MyPhoto")))
                photo(valueOf(QStringLiteral("PhotoID")), picture);
            return picture;
        });
    m_engine.SetDataSource(&source);
    report::Document document = m_engine.Prepare();
    // The source is local to this call, so it is detached as soon as the engine has prepared,
    // leaving the engine no pointer to it.
    m_engine.SetDataSource(nullptr);
    document.author = Author;
    return document;
}

void TRapport::ShowReport()
{
    if (ShowReportPreview(Prepare(), m_owner))
        Printed = true;
}

void ShowReports(const QList<TRapport*>& engines, QWidget* owner)
{
    if (engines.isEmpty())
        return;
    // The first engine's pages are the base, and each later engine's pages follow in list order.
    report::Document document = engines.first()->Prepare();
    for (qsizetype i = 1; i < engines.size(); ++i)
        report::AppendPages(document, engines.at(i)->Prepare());
    // A single preview serves all engines, so Printed becomes true on every engine or on none.
    if (ShowReportPreview(document, owner)) {
        for (TRapport* engine : engines)
            engine->Printed = true;
    }
}
