#pragma once

// The pages of a prepared report as they will print, painted side by side:
// the preview dialog's view, and a box that embeds it in a page.

#include "report/PageModel.h"
#include "report/PagePainter.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QScrollArea>
#include <QWidget>

// The pages shown side by side, each painted once into an image that
// serves every repaint until the zoom or the pages change. The document is
// not owned and must outlive the pages shown.
class TReportPageView final : public QWidget {
public:
    static constexpr int Margin = 16;  // around the pages, in pixels
    static constexpr int Gap = 16;     // between two pages side by side

    explicit TReportPageView(QWidget* parent);

    // Shows those pages of the document at that many pixels per millimetre.
    void setPages(const report::Document* document, const QList<int>& pages, double scale);
    const QList<QRect>& pageRects() const { return m_rects; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& rendered(qsizetype slot, const report::Page& page, QSize size, qreal ratio);

    const report::Document* m_document = nullptr;
    QList<int> m_pages;
    QList<QRect> m_rects;
    QList<QImage> m_cache;
    report::PagePainter m_painter;
};

// A document's first page, whole, fitted to the box and fitted again when
// the box is resized: a page's view of a template without the dialog's
// controls. An empty document shows nothing.
class TReportPageBox final : public QScrollArea {
public:
    explicit TReportPageBox(QWidget* parent = nullptr);

    void SetDocument(report::Document document);
    const report::Document& Document() const { return m_document; }
    int PageCount() const { return int(m_document.pages.size()); }
    // Screen pixels for a millimetre of the page.
    double Scale() const { return m_scale; }
    TReportPageView* View() const { return m_view; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    report::Document m_document;
    TReportPageView* m_view = nullptr;
    double m_scale = 1.0;
};
