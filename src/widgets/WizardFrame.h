#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <array>

class QLabel;
class QPushButton;
class QStackedWidget;

// The four buttons at the foot of a wizard.
enum class TWizardButton { Back = 0, Next = 1, Finish = 2, Cancel = 3 };

// One page of a TWizardFrame: its content is the page's own layout. The page
// carries its header and the state of each of the four buttons while it is
// the active page. A page left out of the way (SetPageEnabled(false)) stays
// in the frame but Back and Next pass over it.
class TWizardPage : public QWidget {
    Q_OBJECT
public:
    explicit TWizardPage(QWidget* parent = nullptr);

    bool IsPageEnabled() const { return FPageEnabled; }
    void SetPageEnabled(bool enabled);

    // A new page shows every button, with Back, Next and Cancel enabled.
    bool IsButtonEnabled(TWizardButton button) const { return FButtons[index(button)].enabled; }
    void SetButtonEnabled(TWizardButton button, bool enabled);
    bool IsButtonVisible(TWizardButton button) const { return FButtons[index(button)].visible; }
    void SetButtonVisible(TWizardButton button, bool visible);

    void SetHeader(const QString& title, const QString& subtitle, const QPixmap& image = {});
    QString HeaderTitle() const { return FTitle; }
    QString HeaderSubtitle() const { return FSubtitle; }
    QPixmap HeaderImage() const { return FImage; }

signals:
    // The page's header, buttons or enabled state changed.
    void settingsChanged();

private:
    struct ButtonState {
        bool enabled = true;
        bool visible = true;
    };
    static int index(TWizardButton button) { return static_cast<int>(button); }

    bool FPageEnabled = true;
    std::array<ButtonState, 4> FButtons;
    QString FTitle;
    QString FSubtitle;
    QPixmap FImage;
};

// The frame every wizard of the program is built on: a header (title,
// subtitle, image) above the active page, and Back, Next, Finish and Cancel
// below it, each as the active page sets it. Back and Next go to the nearest
// enabled page in their direction and are enabled only when there is one;
// what Finish and Cancel do is the wizard's (the two signals).
class TWizardFrame : public QWidget {
    Q_OBJECT
public:
    explicit TWizardFrame(QWidget* parent = nullptr);

    // Appends a page, named for the tests and for the wizard's code.
    TWizardPage* AddPage(const QString& objectName);
    // Appends a page made by the wizard (a page class of its own), which
    // the frame then owns.
    TWizardPage* AddPage(TWizardPage* page);
    int PageCount() const;
    TWizardPage* Page(int index) const;

    TWizardPage* ActivePage() const;
    void SetActivePage(TWizardPage* page);
    // The first enabled page, or null when every page is left out.
    TWizardPage* FirstEnabledPage() const;

    QPushButton* Button(TWizardButton button) const { return FButtons[static_cast<int>(button)]; }
    void SetButtonCaption(TWizardButton button, const QString& caption);

    // What the buttons do; nothing when the button is disabled or hidden.
    void Back();
    void Next();

signals:
    void finishClicked();
    void cancelClicked();
    void activePageChanged(TWizardPage* page);

private:
    // The nearest enabled page after (step 1) or before (step -1) the
    // active one.
    TWizardPage* neighbour(int step) const;
    // Shown and enabled on the active page.
    bool isOffered(TWizardButton button) const;
    void refresh();

    QWidget* FHeader = nullptr;
    QLabel* FTitle = nullptr;
    QLabel* FSubtitle = nullptr;
    QLabel* FImage = nullptr;
    QStackedWidget* FPages = nullptr;
    std::array<QPushButton*, 4> FButtons{};
};
