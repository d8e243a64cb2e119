#pragma once

// Paints the pages of the page model on any QPainter: the preview's widget
// or image, a printer, a PDF writer. One painter serves every target, so a
// page looks the same on screen, on paper and in a PDF file.

#include "report/PageModel.h"

#include <QFont>
#include <QHash>
#include <QRectF>
#include <QTextLayout>

#include <memory>

class QPainter;
class QPaintDevice;

namespace report {

class PagePainter {
public:
    PagePainter();
    ~PagePainter();
    PagePainter(const PagePainter&) = delete;
    PagePainter& operator=(const PagePainter&) = delete;

    // Paints `page` so that its whole surface fills `target` (in the
    // painter's device units): a millimetre of the page becomes
    // target.width() / page.sizeMm.width() units. Nothing is painted
    // outside `target` except what the page itself places there.
    void paint(QPainter& painter, const Page& page, const QRectF& target);

private:
    struct FontKey {
        QString family;
        double pointSize;
        bool bold;
        bool italic;
        bool underline;
        bool operator==(const FontKey&) const = default;
    };
    friend size_t qHash(const FontKey& key, size_t seed) noexcept;

    QRectF deviceRect(const QRectF& mm) const;
    const QFont& font(const TextStyle& style);

    void paintText(QPainter& painter, const Primitive& item);
    void paintRect(QPainter& painter, const Primitive& item);
    void paintLine(QPainter& painter, const Primitive& item);
    void paintImage(QPainter& painter, const Primitive& item);

    // Device units per millimetre and the page's origin on the device.
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    QPointF m_origin;
    // Converts a point size of the page to the point size that yields the
    // same physical size on the current device at the current scale.
    double m_pointFactor = 1.0;

    QHash<FontKey, QFont> m_fonts;
    // Reused by every text item of the device it was made for: the device
    // decides the font metrics of the layout.
    std::unique_ptr<QTextLayout> m_layout;
    const QPaintDevice* m_layoutDevice = nullptr;
    int m_layoutDpi = 0;
    QList<QTextLayout::FormatRange> m_formats;
    QString m_text;
};

}  // namespace report
