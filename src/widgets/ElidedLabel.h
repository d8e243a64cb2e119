#pragma once

#include <QLabel>

// A one-line label for a value (a name, a class) that may be longer than the
// room it gets: it may shrink below the width of its text, and then shows
// the text cut after a whole character with an ellipsis, the whole text in
// its tooltip. Its text is plain text, never markup.
class TElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit TElidedLabel(QWidget* parent = nullptr);

    // The text as the label shows it in its present width.
    QString ShownText() const;
    bool IsElided() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRect textRect() const;
};
