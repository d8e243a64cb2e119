#pragma once

#include "ReportCardSchool.h"
#include "core/Messages.h"
#include "reportcards/FrmBulletinEleve.h"
#include "widgets/HyperGrid.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>
#include <vector>

class QLabel;

namespace ReportCardSchool {

// A column as the user sees it: which kind (its name's prefix), its title,
// whether it can be typed into, and its row-1 text.
struct ShownColumn {
    QString prefix;
    QString title;
    bool readOnly = false;
    QString row1;
    bool operator==(const ShownColumn&) const = default;
};
void PrintTo(const ShownColumn& column, std::ostream* os);

// The kind of a grid column: the known prefix its name starts with, else
// its whole name.
QString PrefixOf(const QString& name);

// Opens the cell's line editor and types the text without leaving the cell;
// the editor, or null (a test failure) when the cell opens none.
QWidget* TypeInCell(THyperGrid& grid, int col, int row, const QString& text);
// Types the text into the cell's editor and leaves it with Enter.
void EnterInCell(THyperGrid& grid, int col, int row, const QString& text);

// A page of the broadcasts' audience that counts the pupil-banner refreshes.
class BandeauSpy : public TOrvoForm {
    Q_OBJECT
public:
    BandeauSpy() { DeclareMessages({WM_ORVO_BANDEAU_REFRESH}); }
    int refreshes = 0;

protected:
    void WMBandeauRefresh() override { ++refreshes; }
};

// The report-card page on the school of ReportCardTest, shown offscreen as
// the main window hosts it and driven through its grid and controls.
class ReportCardPageTest : public ReportCardTest {
protected:
    void TearDown() override;

    // Shows a new page and sets it up for the pupil, who becomes the
    // current pupil, then selects the tab.
    TFrmBulletinEleve& open(int eleveId, int tab = TFrmBulletinEleve::TabPeriodique,
        bool deliberation = false, bool embedded = false);
    TFrmBulletinEleve& page() { return *m_page; }
    THyperGrid& grid() { return *m_page->Grid(); }
    template <class T> T* child(const char* name) const { return m_page->findChild<T*>(QLatin1String(name)); }

    // Every column after the subject column, in order.
    std::vector<ShownColumn> columns() const;
    // The captions of the period headings, "TOTAUX" left out.
    QStringList periodHeadings() const;
    // The n-th column of that kind; -1 when none.
    int column(const QString& prefix, int nth = 0) const;
    // The grid row whose subject column shows that text; -1 when none.
    int rowOf(const QString& label) const;
    int lastRow() const { return m_page->Grid()->RowCount() - 1; }

    // Types the text into the cell's editor and leaves it with Enter.
    void type(int col, int row, const QString& text);
    // Opens the cell's editor and types without leaving it.
    QWidget* typeWithoutLeaving(int col, int row, const QString& text);
    void pressKey(int col, int row, Qt::Key key);
    // The text of the caption shown over PanMain while the grid is hidden;
    // empty when none shows.
    QString panMainCaption() const;

    std::unique_ptr<TFrmBulletinEleve> m_page;
    std::unique_ptr<BandeauSpy> m_spy;
};

}  // namespace ReportCardSchool
