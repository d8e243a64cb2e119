#pragma once

#include "widgets/HtmlListMarkup.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QStringList>

// A list of items written in the small HTML dialect of HtmlListMarkup.h,
// one under the other, scrolled vertically. An indent moves the pen to its
// position unless the text already reaches past it. Pictures are looked up by name
// among those given to the list and nowhere else: an unknown name draws
// nothing. A click on a link reports its href.
class THtmlList : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit THtmlList(QWidget* parent = nullptr);

    void Clear();
    void AddItem(const QString& markup);
    void SetItems(const QStringList& items);
    const QStringList& Items() const { return FItems; }
    int Count() const { return static_cast<int>(FItems.size()); }

    // With word wrap on, a text that would pass the right edge goes on to
    // the next line, broken after a blank (a word longer than a line where
    // the line ends); off, the default, it is cut by the edge.
    void SetWordWrap(bool wrap);

    void AddPicture(const QString& name, const QPixmap& picture);
    bool HasPicture(const QString& name) const { return FPictures.contains(name); }

    // The plain text of an item: its texts, a line break as "\n".
    QString PlainText(int index) const;
    // Where a link lies in the viewport (the first of that href); empty
    // when it is not there.
    QRect AnchorRect(const QString& href) const;
    // The height of an item as laid out.
    int ItemHeight(int index) const;
    // As laid out: the right edge of the item's contents, and its texts,
    // one per line.
    int ItemRight(int index) const;
    QStringList ItemLines(int index) const;

signals:
    void AnchorClicked(const QString& href);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A run placed in its item: its rectangle relative to the item's top.
    struct TPlaced {
        THtmlRun run;
        QRect rect;
        int baseline = 0;
        int line = 0;  // the item's line it is on, from 0
    };
    struct TItem {
        QList<TPlaced> placed;
        int height = 0;
    };

    TItem layoutItem(const QString& markup) const;
    QFont runFont(const THtmlRun& run) const;
    void relayout();
    QString anchorAt(const QPoint& viewportPoint) const;

    QStringList FItems;
    QList<TItem> FLayout;
    QHash<QString, QPixmap> FPictures;
    bool FWordWrap = false;
};
