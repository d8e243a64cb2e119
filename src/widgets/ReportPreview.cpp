/*
 * The dialog keeps its own copy of the document and three pieces of view state: the first page
 * shown, one or two pages side by side, and a zoom mode with its scale in screen pixels per
 * millimetre. Every change to that state goes through relayout. It refits the scale unless the
 * mode is Custom, hands the shown pages to the page view, and then refreshes the labels and
 * buttons. Viewport resizes reach relayout through the event filter, so the fitting modes follow
 * the window. Printing asks a replaceable chooser for the printer, and only a successful print
 * sets Printed.
 */
#include "widgets/ReportPreview.h"

#include "core/Dialogs.h"
#include "report/PagePainter.h"
#include "report/PdfExport.h"
#include "widgets/ReportPageView.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kMargin = TReportPageView::Margin;
constexpr int kGap = TReportPageView::Gap;
// Each zoom step multiplies or divides by 1.25, so three presses of zoom in from 100 % reach 195
// %.
constexpr double kZoomStep = 1.25;
// The zoom limits are factors of the real size, applied both to explicit zooms and to fitted
// scales.
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 4.0;
// Turns logical DPI into pixels per millimetre: at 96 dpi, 96 / 25.4 is about 3.78 pixels for a
// millimetre, which is zoom 1.0.
constexpr double kMmPerInch = 25.4;
}  // namespace

TReportPreview::TReportPreview(report::Document document, QWidget* parent)
    : QDialog(parent)
    , m_document(std::move(document))
{
    setObjectName(QStringLiteral("TReportPreview"));
    setWindowTitle(m_document.title.isEmpty()
            ? QStringLiteral("Aperçu avant impression")
            : QStringLiteral("Aperçu avant impression - %1").arg(m_document.title));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(900, 700);

    // The range is at least 1..1, so an empty document still gives the print dialog a valid range;
    // on acceptance the dialog writes the user's choices into the printer.
    m_chooser = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(1, std::max(1, PageCount()));
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        return dialog.exec() == QDialog::Accepted;
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QWidget(this);
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(bar);

    const auto icon = [this](QStyle::StandardPixmap pixmap) { return style()->standardIcon(pixmap); };
    m_first = addButton(QStringLiteral("btnFirst"), QString(), QStringLiteral("Première page"));
    m_first->setIcon(icon(QStyle::SP_MediaSkipBackward));
    m_previous = addButton(QStringLiteral("btnPrevious"), QString(), QStringLiteral("Page précédente"));
    m_previous->setIcon(icon(QStyle::SP_MediaSeekBackward));
    m_pageLabel = new QLabel(bar);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    m_next = addButton(QStringLiteral("btnNext"), QString(), QStringLiteral("Page suivante"));
    m_next->setIcon(icon(QStyle::SP_MediaSeekForward));
    m_last = addButton(QStringLiteral("btnLast"), QString(), QStringLiteral("Dernière page"));
    m_last->setIcon(icon(QStyle::SP_MediaSkipForward));
    buttons->addWidget(m_first);
    buttons->addWidget(m_previous);
    buttons->addWidget(m_pageLabel);
    buttons->addWidget(m_next);
    buttons->addWidget(m_last);
    buttons->addSpacing(12);

    QToolButton* zoomOut
        = addButton(QStringLiteral("btnZoomOut"), QStringLiteral("-"), QStringLiteral("Zoom arrière"));
    m_zoomLabel = new QLabel(bar);
    m_zoomLabel->setObjectName(QStringLiteral("lblZoom"));
    // Sized for the widest text, up to "400 %", so the bar does not shift as the zoom changes.
    m_zoomLabel->setMinimumWidth(m_zoomLabel->fontMetrics().horizontalAdvance(QStringLiteral("0000 %")));
    m_zoomLabel->setAlignment(Qt::AlignCenter);
    QToolButton* zoomIn
        = addButton(QStringLiteral("btnZoomIn"), QStringLiteral("+"), QStringLiteral("Zoom avant"));
    m_pageWidth = addButton(QStringLiteral("btnPageWidth"), QStringLiteral("Pleine largeur"), QString());
    m_wholePage = addButton(QStringLiteral("btnWholePage"), QStringLiteral("Page entière"), QString());
    m_onePage = addButton(QStringLiteral("btnOnePage"), QStringLiteral("Une page"), QString());
    m_twoPagesButton = addButton(QStringLiteral("btnTwoPages"), QStringLiteral("Deux pages"), QString());
    for (QToolButton* button : {m_pageWidth, m_wholePage, m_onePage, m_twoPagesButton})
        button->setCheckable(true);
    // Only the one-page and two-page buttons are exclusive. Page width and whole page are checked
    // by updateControls from the mode, so in Custom mode neither is checked.
    auto* pagesGroup = new QButtonGroup(this);
    pagesGroup->addButton(m_onePage);
    pagesGroup->addButton(m_twoPagesButton);
    buttons->addWidget(zoomOut);
    buttons->addWidget(m_zoomLabel);
    buttons->addWidget(zoomIn);
    buttons->addWidget(m_pageWidth);
    buttons->addWidget(m_wholePage);
    buttons->addSpacing(12);
    buttons->addWidget(m_onePage);
    buttons->addWidget(m_twoPagesButton);
    buttons->addStretch();

    m_print = addButton(QStringLiteral("btnPrint"), QStringLiteral("Imprimer"), QString());
    m_export = addButton(QStringLiteral("btnExportPdf"), QStringLiteral("Exporter en PDF"), QString());
    QToolButton* close = addButton(QStringLiteral("btnClose"), QStringLiteral("Fermer l'aperçu"), QString());
    buttons->addWidget(m_print);
    buttons->addWidget(m_export);
    buttons->addWidget(close);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrPages"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new TReportPageView(m_scroll);
    m_scroll->setWidget(m_view);
    // Viewport resizes must reach eventFilter so that the fitting modes refit the scale.
    m_scroll->viewport()->installEventFilter(this);
    layout->addWidget(m_scroll, 1);
    // Starts at real size; with the default PageWidth mode, relayout below replaces it with the
    // fitted scale.
    m_scale = pixelsPerMmAtRealSize();

    connect(m_first, &QToolButton::clicked, this, [this] { ShowPage(0); });
    // Previous and next move by one or two pages; ShowPage clamps the result into range.
    connect(m_previous, &QToolButton::clicked, this, [this] { ShowPage(m_current - step()); });
    connect(m_next, &QToolButton::clicked, this, [this] { ShowPage(m_current + step()); });
    connect(m_last, &QToolButton::clicked, this, [this] { ShowPage(lastStart()); });
    connect(zoomIn, &QToolButton::clicked, this, &TReportPreview::ZoomIn);
    connect(zoomOut, &QToolButton::clicked, this, &TReportPreview::ZoomOut);
    connect(m_pageWidth, &QToolButton::clicked, this, [this] { SetZoomMode(ZoomMode::PageWidth); });
    connect(m_wholePage, &QToolButton::clicked, this, [this] { SetZoomMode(ZoomMode::WholePage); });
    connect(m_onePage, &QToolButton::clicked, this, [this] { SetTwoPages(false); });
    connect(m_twoPagesButton, &QToolButton::clicked, this, [this] { SetTwoPages(true); });
    connect(m_print, &QToolButton::clicked, this, &TReportPreview::Print);
    connect(m_export, &QToolButton::clicked, this, &TReportPreview::ExportToPdf);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);

    relayout();
}

TReportPreview::~TReportPreview() = default;

QToolButton* TReportPreview::addButton(const QString& objectName, const QString& text, const QString& toolTip)
{
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setText(text);
    button->setToolTip(toolTip.isEmpty() ? text : toolTip);
    button->setAutoRaise(true);
    return button;
}

void TReportPreview::SetPrinterChooser(PrinterChooser chooser)
{
    m_chooser = std::move(chooser);
}

int TReportPreview::lastStart() const
{
    // In two-page mode the last pair still shows two pages when it can.
    return std::max(0, PageCount() - (m_twoPages && PageCount() > 1 ? 2 : 1));
}

void TReportPreview::ShowPage(int index)
{
    // Returns early when the page is unchanged, so a click at either end does not scroll back to
    // the top; otherwise the new pages start at their top.
    const int page = std::clamp(index, 0, lastStart());
    if (page == m_current)
        return;
    m_current = page;
    relayout();
    m_scroll->verticalScrollBar()->setValue(0);
}

void TReportPreview::SetTwoPages(bool two)
{
    if (two == m_twoPages)
        return;
    m_twoPages = two;
    // Switching modes reclamps: on index 4 of 5 pages, two-page mode moves to index 3 so that the
    // last pair shows two pages.
    m_current = std::clamp(m_current, 0, lastStart());
    relayout();
}

double TReportPreview::pixelsPerMmAtRealSize() const
{
    return m_view->logicalDpiX() / kMmPerInch;
}

double TReportPreview::Zoom() const
{
    // Derived from the scale, so in a fitting mode it reports the fitted zoom.
    return m_scale / pixelsPerMmAtRealSize();
}

void TReportPreview::SetZoom(double zoom)
{
    // Any explicit zoom leaves the fitting modes.
    m_mode = ZoomMode::Custom;
    m_scale = std::clamp(zoom, kMinZoom, kMaxZoom) * pixelsPerMmAtRealSize();
    relayout();
}

void TReportPreview::SetZoomMode(ZoomMode mode)
{
    if (mode == ZoomMode::Custom) {
        // Asking for Custom keeps the current zoom, clamped, and stops fitting.
        SetZoom(Zoom());
        return;
    }
    m_mode = mode;
    relayout();
}

void TReportPreview::ZoomIn()
{
    // From a fitting mode this starts from the fitted zoom and switches to Custom.
    SetZoom(Zoom() * kZoomStep);
}

void TReportPreview::ZoomOut()
{
    SetZoom(Zoom() / kZoomStep);
}

QList<int> TReportPreview::shownPages() const
{
    QList<int> pages;
    // Takes up to one or two indexes from the current page and stops at the end; the list is empty
    // only when the document has no pages.
    for (int i = m_current; i < PageCount() && i < m_current + step(); ++i)
        pages.append(i);
    return pages;
}

double TReportPreview::fittingScale() const
{
    const QList<int> pages = shownPages();
    // With no pages the scale is kept, which avoids dividing by a zero width.
    if (pages.isEmpty())
        return m_scale;
    double widthMm = 0;
    double heightMm = 0;
    // Pages side by side add their widths, while the height is that of the tallest page.
    for (int index : pages) {
        widthMm += m_document.pages.at(index).sizeMm.width();
        heightMm = std::max(heightMm, m_document.pages.at(index).sizeMm.height());
    }
    // This is the viewport's size when no scroll bars are shown, so the fit does not depend on
    // whether a bar shows now.
    const QSize viewport = m_scroll->maximumViewportSize();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
    // The fixed pixels are the two outer margins plus one gap between each pair of pages: 48 for
    // two pages.
    const double fixed = 2 * kMargin + kGap * (pages.size() - 1);
    // Fitting the width leaves room for the vertical scroll bar it needs.
    const double byWidth
        = (viewport.width() - fixed - (m_mode == ZoomMode::PageWidth ? scrollBar : 0)) / widthMm;
    double scale = byWidth;
    // With a viewport of 800 by 600 and one A4 page (210 by 297 mm), the width gives (800 - 32) /
    // 210, about 3.66, and the height gives (600 - 32) / 297, about 1.91; the smaller one wins.
    if (m_mode == ZoomMode::WholePage)
        scale = std::min(byWidth, (viewport.height() - 2.0 * kMargin) / heightMm);
    const double real = pixelsPerMmAtRealSize();
    return std::clamp(scale, kMinZoom * real, kMaxZoom * real);
}

void TReportPreview::relayout()
{
    // Only the fitting modes recompute the scale; Custom keeps the one set by SetZoom.
    if (m_mode != ZoomMode::Custom)
        m_scale = fittingScale();
    m_view->setPages(&m_document, shownPages(), m_scale);
    updateControls();
}

void TReportPreview::updateControls()
{
    const int count = PageCount();
    // An empty document reads "Page 0 / 0".
    m_pageLabel->setText(QStringLiteral("Page %1 / %2").arg(count ? m_current + 1 : 0).arg(count));
    m_zoomLabel->setText(QStringLiteral("%1 %").arg(qRound(Zoom() * 100)));
    m_first->setEnabled(m_current > 0);
    m_previous->setEnabled(m_current > 0);
    // Next and last stay enabled while pages remain beyond those shown.
    const bool more = m_current + step() < count;
    m_next->setEnabled(more);
    m_last->setEnabled(more);
    m_onePage->setChecked(!m_twoPages);
    m_twoPagesButton->setChecked(m_twoPages);
    m_pageWidth->setChecked(m_mode == ZoomMode::PageWidth);
    m_wholePage->setChecked(m_mode == ZoomMode::WholePage);
    // Printing and export are disabled on an empty document, matching their early returns.
    m_print->setEnabled(count > 0);
    m_export->setEnabled(count > 0);
}

bool TReportPreview::eventFilter(QObject* watched, QEvent* event)
{
    // The filter only watches: the event always goes on to the base class.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_mode != ZoomMode::Custom)
        relayout();
    return QDialog::eventFilter(watched, event);
}

void TReportPreview::Print()
{
    // Without pages, or with an empty chooser, nothing happens.
    if (m_document.pages.isEmpty() || !m_chooser)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_document.title);
    printer.setFullPage(true);
    // The printer starts from the first page's layout, so the chooser opens with that layout.
    printer.setPageLayout(report::PageLayoutOf(m_document.pages.constFirst()));
    // A cancelled chooser leaves Printed as it was.
    if (!m_chooser(printer))
        return;
    // Once set, Printed stays true; a later failed print does not clear it.
    if (report::PrintDocument(m_document, printer))
        m_printed = true;
    else
        ShowInformation(QStringLiteral("L'impression n'a pas pu être faite."));
}

void TReportPreview::ExportToPdf()
{
    if (m_document.pages.isEmpty())
        return;
    FileDialogOptions options;
    options.caption = QStringLiteral("Exporter en PDF");
    options.filter = QStringLiteral("PDF (*.pdf)");
    options.defaultSuffix = QStringLiteral("pdf");
    const QString path = Dialogs().saveFileName(options);
    // An empty path means the user cancelled the file dialog.
    if (path.isEmpty())
        return;
    QString error;
    // The message names the file: shown as it is, never as markup.
    if (!report::ExportPdf(m_document, path, &error))
        ShowInformation(error.toHtmlEscaped());
}
