#pragma once

// The preview of a prepared report: its pages as they will print, with
// zoom, one or two pages side by side, page navigation, printing and PDF
// export. Whoever shows it reads Printed() afterwards: only a print that
// really went to a printer counts, never an export or a cancelled dialog.

#include "report/PageModel.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPrinter;
class QScrollArea;
class QToolButton;

class TReportPageView;

class TReportPreview : public QDialog {
    Q_OBJECT
public:
    enum class ZoomMode { Custom, PageWidth, WholePage };
    // Asks where to print, setting the printer up; false when the user
    // cancelled. The default is the platform's print dialog.
    using PrinterChooser = std::function<bool(QPrinter&)>;

    explicit TReportPreview(report::Document document, QWidget* parent = nullptr);
    ~TReportPreview() override;

    bool Printed() const { return m_printed; }
    void SetPrinterChooser(PrinterChooser chooser);

    const report::Document& Document() const { return m_document; }
    int PageCount() const { return int(m_document.pages.size()); }
    // The first page shown, from 0.
    int CurrentPage() const { return m_current; }
    void ShowPage(int index);

    bool TwoPages() const { return m_twoPages; }
    void SetTwoPages(bool two);

    ZoomMode Mode() const { return m_mode; }
    // Screen pixels for a millimetre of the page.
    double Scale() const { return m_scale; }
    // 1.0 shows the page at its real size.
    double Zoom() const;
    void SetZoom(double zoom);
    void SetZoomMode(ZoomMode mode);
    void ZoomIn();
    void ZoomOut();

    void Print();
    void ExportToPdf();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* addButton(const QString& objectName, const QString& text, const QString& toolTip);
    QList<int> shownPages() const;
    int step() const { return m_twoPages ? 2 : 1; }
    int lastStart() const;
    double pixelsPerMmAtRealSize() const;
    double fittingScale() const;
    void relayout();
    void updateControls();

    report::Document m_document;
    PrinterChooser m_chooser;
    bool m_printed = false;
    int m_current = 0;
    bool m_twoPages = false;
    ZoomMode m_mode = ZoomMode::PageWidth;
    double m_scale = 1.0;

    QScrollArea* m_scroll = nullptr;
    TReportPageView* m_view = nullptr;
    QLabel* m_pageLabel = nullptr;
    QLabel* m_zoomLabel = nullptr;
    QToolButton* m_first = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_last = nullptr;
    QToolButton* m_onePage = nullptr;
    QToolButton* m_twoPagesButton = nullptr;
    QToolButton* m_pageWidth = nullptr;
    QToolButton* m_wholePage = nullptr;
    QToolButton* m_print = nullptr;
    QToolButton* m_export = nullptr;
};
