// The user's input kept out while a loop lets events run.
#include "widgets/UserInputBlock.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace UserInputBlockTestFile {

namespace {

// A window that counts the close events it handles.
class Window : public QWidget {
public:
    // Read by closedByUser before and after it sends a close event.
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closes;
        // The close is refused, so the window stays open for the rest of the test.
        event->ignore();
    }
};

class UserInputBlockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window is owned here; the button, the edit and the layout are its children and go
        // with it.
        m_window = std::make_unique<Window>();
        auto* layout = new QVBoxLayout(m_window.get());
        m_button = new QPushButton(QStringLiteral("Commande"), m_window.get());
        m_edit = new QLineEdit(m_window.get());
        layout->addWidget(m_button);
        layout->addWidget(m_edit);
        QObject::connect(m_button, &QPushButton::clicked, [this] { ++m_clicks; });
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        m_edit->setFocus();
    }

    // Whether the window's close button, as the window manager sends it,
    // reaches the window.
    bool closedByUser()
    {
        const int before = m_window->closes;
        QCloseEvent close;
        // Delivered as the window system delivers it (sendEvent would make it
        // the program's own).
        QSpontaneKeyEvent::setSpontaneous(&close);
        // notify passes the event through the application's event filters before the window, where
        // a block on user input can see it.
        qApp->notify(m_window.get(), &close);
        return m_window->closes > before;
    }

    std::unique_ptr<Window> m_window;
    QPushButton* m_button = nullptr;
    QLineEdit* m_edit = nullptr;
    int m_clicks = 0;
};

TEST_F(UserInputBlockTest, ClicksKeysAndTheCloseButtonAreDroppedWhileItLives)
{
    {
        // The block lives only for this inner scope; the checks after the closing brace see input
        // accepted again.
        const TUserInputBlock block;
        QTest::mouseClick(m_button, Qt::LeftButton);
        QTest::keyClicks(m_edit, QStringLiteral("abc"));
        EXPECT_EQ(m_clicks, 0);
        EXPECT_EQ(m_edit->text(), QString());
        EXPECT_FALSE(closedByUser());
        // The program itself still acts.
        m_edit->setText(QStringLiteral("programme"));
        // click() is a call from the program, not an input event, so it counts; the real click
        // after the block brings the count to 2.
        m_button->click();
        EXPECT_EQ(m_clicks, 1);
    }
    QTest::mouseClick(m_button, Qt::LeftButton);
    QTest::keyClicks(m_edit, QStringLiteral("x"));
    EXPECT_TRUE(closedByUser());
    EXPECT_EQ(m_clicks, 2);
    // The text set by the program stays and the key typed after the block is appended to it.
    EXPECT_EQ(m_edit->text(), QStringLiteral("programmex"));
}

TEST_F(UserInputBlockTest, AModalDialogOpenedMeanwhileTakesItsOwnInput)
{
    const TUserInputBlock block;
    QDialog dialog(m_window.get());
    auto* ok = new QPushButton(QStringLiteral("Ok"), &dialog);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    bool behindClicked = false;
    // The zero timer runs once the dialog's exec loop has started, while the block still lives;
    // done(-1) ends the loop if the click on Ok did not, so exec returns something other than
    // Accepted instead of waiting.
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(m_button, Qt::LeftButton);
        behindClicked = m_clicks > 0;
        QTest::mouseClick(ok, Qt::LeftButton);
        if (dialog.isVisible())
            dialog.done(-1);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_FALSE(behindClicked);
}

}  // namespace

}  // namespace UserInputBlockTestFile
