#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

class QEvent;
class QImage;
class QLabel;
class TEleve;

// One frame of the class photo wall: the photo over the surname and the
// first name, with an optional status badge on the photo. The frame's
// colour turns light blue while the mouse is over it.
//
// Presses on any part of the frame reach it as its own press (MousePressed);
// clicks on the photo, its panel and the badge as its own click (Clicked).
class TCadrePhoto : public QFrame {
    Q_OBJECT
public:
    static constexpr int FrameWidth = 106;
    static constexpr int FrameHeight = 157;
    // A surname of this many characters or more is cut.
    static constexpr int LongCaption = 14;

    explicit TCadrePhoto(QWidget* parent = nullptr);

    // The surname line. A surname of fewer than 14 characters shows whole
    // and centred; a longer one shows its first 12 characters and "...",
    // left-justified, with the whole surname as the frame's hint. Caption()
    // answers the text shown.
    void SetCaption(const QString& text);
    QString Caption() const { return FCaption; }
    void SetCaption2(const QString& text);
    QString Caption2() const;

    // A null picture leaves the image empty.
    void SetPhoto(const QImage& photo);
    bool HasPhoto() const;

    void SetStatus(const QString& text);
    void SetStatusColor(const QColor& color);
    void SetStatusFontColor(const QColor& color);
    void SetStatusVisible(bool visible);
    void SetNameBorderColor(const QColor& color);
    void SetNameFontColor(const QColor& color);
    // The colour of the frame and of its inner panel, which the frame takes
    // back when the mouse leaves it.
    void SetGlobalColor(const QColor& color);
    QColor GlobalColor() const { return FGlobalColor; }
    // The colour the frame shows now.
    QColor FrameColor() const;

    // The pupil the frame shows (not owned).
    TEleve* Eleve = nullptr;

    // The parts, named after their roles.
    QFrame* InnerPanel = nullptr;
    QLabel* Image = nullptr;
    QLabel* NameLabel = nullptr;
    QLabel* Caption2Label = nullptr;
    QLabel* StatusLabel = nullptr;

signals:
    void MousePressed(Qt::MouseButton button);
    void Clicked();
    void MouseEntered();
    void MouseLeft();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void SetBackground(QWidget* widget, const QColor& color);
    bool Clickable(const QObject* part) const;

    QString FCaption;
    QColor FGlobalColor;
    QObject* FPressedPart = nullptr;
};
