#pragma once

#include <QRadioButton>

#include <functional>

// A decision button of the deliberation: pressing it (with any mouse
// button) asks the page, which checks it or not once its questions are
// answered; the button never checks itself.
class TDecisionButton : public QRadioButton {
public:
    TDecisionButton(const QString& caption, int code, QWidget* parent);

    int Code() const { return FCode; }
    std::function<void(int code, Qt::MouseButton button)> OnMouseDown;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Space presses the button as the left mouse button does.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    int FCode;
};
