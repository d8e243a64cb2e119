#pragma once

#include <QPixmap>
#include <QScrollBar>

#include <optional>

// A scroll bar of THyperGrid, painted as QScrollBar paints itself. At rest
// (no mouse over it, no button held) its drawing is kept and shown again
// while nothing it depends on changes: the styles draw a scroll bar with
// gradients and translucent lines the length of the bar, which cost more
// than the cells beside it, and a rebuilt grid or an uncovered window paints
// it again unchanged.
class THyperGridScrollBar : public QScrollBar {
    Q_OBJECT
public:
    THyperGridScrollBar(Qt::Orientation orientation, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What the drawing depends on.
    struct TKey {
        QRect Rect;
        int State = 0;
        qint64 Palette = 0;
        int Minimum = 0;
        int Maximum = 0;
        int Position = 0;
        int Value = 0;
        int SingleStep = 0;
        int PageStep = 0;
        bool UpsideDown = false;
        int Direction = 0;
        qreal PixelRatio = 1;
        const QStyle* Style = nullptr;
        bool operator==(const TKey&) const = default;
    };

    std::optional<TKey> FKey;
    QPixmap FDrawing;
};
