/*
 * Maps the deliberation flags to a three-state enum, cycles that state on a click and gives a
 * small circle image for each state. The images are drawn once, on the first call, and reused.
 */
#include "reportcards/AjourneState.h"

#include <QImage>
#include <QPainter>

#include <array>

TAjourneState AjourneStateOf(bool ajourne, bool differe)
{
    // Postponement takes precedence when both flags are set.
    if (ajourne)
        return TAjourneState::Ajourne;
    return differe ? TAjourneState::Differe : TAjourneState::Aucun;
}

TAjourneState NextAjourneState(TAjourneState state)
{
    switch (state) {
    case TAjourneState::Aucun:
        return TAjourneState::Ajourne;
    case TAjourneState::Ajourne:
        return TAjourneState::Differe;
    case TAjourneState::Differe:
        // Deferred falls through to the return below and goes back to neither.
        break;
    }
    return TAjourneState::Aucun;
}

QPixmap AjourneImage(TAjourneState state)
{
    // Drawn once (as images, which outlive the application safely): the grid
    // asks for every visible cell at each paint.
    static const std::array<QImage, 3> images = [] {
        const auto draw = [](const QColor& fill, const QColor& border) {
            QImage pixmap(16, 16, QImage::Format_ARGB32_Premultiplied);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(border);
            painter.setBrush(fill);
            painter.drawEllipse(2, 2, 11, 11);
            return pixmap;
        };
        return std::array<QImage, 3>{draw(QColor(0xF0, 0xF0, 0xF0), QColor(0xA0, 0xA0, 0xA0)),
            draw(QColor(0xFF, 0x80, 0x00), QColor(0x80, 0x40, 0x00)),
            draw(QColor(0x40, 0x80, 0xFF), QColor(0x00, 0x30, 0x80))};
    }();
    // The array's order must follow the enum's order, Aucun, Ajourne, Differe, since the value is
    // the index.
    return QPixmap::fromImage(images.at(static_cast<std::size_t>(state)));
}
