/*
 * Builds a wizard shell from a header strip (bold title, wrapped subtitle, 48x48 image), a stack
 * of pages and four footer buttons. Each TWizardPage keeps its own header, enabled flag and
 * per-button enabled/visible state, and emits settingsChanged from every setter. The frame
 * connects that signal to refresh, which copies the active page's state onto the labels and
 * buttons. Back and Next move to the nearest enabled page through neighbour and SetActivePage,
 * which refreshes and emits activePageChanged. Finish and Cancel are only relayed as signals.
 */
#include "widgets/WizardFrame.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

TWizardPage::TWizardPage(QWidget* parent)
    : QWidget(parent)
{
    // Finish starts disabled on every page while the other three keep the ButtonState defaults, so
    // a page must enable Finish itself.
    FButtons[index(TWizardButton::Finish)].enabled = false;
}

void TWizardPage::SetPageEnabled(bool enabled)
{
    FPageEnabled = enabled;
    // The signal is emitted even when the value does not change; the frame refreshes on every
    // page's signal, because enabling or disabling a non-active page changes whether Back or Next
    // has a neighbour.
    emit settingsChanged();
}

void TWizardPage::SetButtonEnabled(TWizardButton button, bool enabled)
{
    FButtons[index(button)].enabled = enabled;
    emit settingsChanged();
}

void TWizardPage::SetButtonVisible(TWizardButton button, bool visible)
{
    FButtons[index(button)].visible = visible;
    emit settingsChanged();
}

void TWizardPage::SetHeader(const QString& title, const QString& subtitle, const QPixmap& image)
{
    FTitle = title;
    FSubtitle = subtitle;
    FImage = image;
    emit settingsChanged();
}

TWizardFrame::TWizardFrame(QWidget* parent)
    : QWidget(parent)
{
    FHeader = new QWidget(this);
    FHeader->setObjectName(QStringLiteral("header"));
    // A Window colour only paints when the background is auto-filled; the Base colour sets the
    // header apart from the pages below.
    FHeader->setAutoFillBackground(true);
    QPalette palette = FHeader->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    FHeader->setPalette(palette);
    FTitle = new QLabel(FHeader);
    FTitle->setObjectName(QStringLiteral("headerTitle"));
    QFont bold = FTitle->font();
    bold.setBold(true);
    FTitle->setFont(bold);
    FSubtitle = new QLabel(FHeader);
    FSubtitle->setObjectName(QStringLiteral("headerSubtitle"));
    FSubtitle->setWordWrap(true);
    FSubtitle->setIndent(16);
    FImage = new QLabel(FHeader);
    FImage->setObjectName(QStringLiteral("headerImage"));
    FImage->setFixedSize(48, 48);
    auto* texts = new QVBoxLayout;
    texts->addWidget(FTitle);
    texts->addWidget(FSubtitle);
    texts->addStretch();
    auto* header = new QHBoxLayout(FHeader);
    header->addLayout(texts, 1);
    header->addWidget(FImage, 0, Qt::AlignTop);

    FPages = new QStackedWidget(this);
    FPages->setObjectName(QStringLiteral("pages"));

    // Both arrays are indexed by the TWizardButton value, the same index Button() uses, so their
    // order must follow the enum: Back, Next, Finish, Cancel.
    const std::array<QString, 4> names{QStringLiteral("btnBack"), QStringLiteral("btnNext"),
        QStringLiteral("btnFinish"), QStringLiteral("btnCancel")};
    const std::array<QString, 4> captions{QStringLiteral("< &Précédent"), QStringLiteral("&Suivant >"),
        QStringLiteral("&Terminer"), QStringLiteral("Annuler")};
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (int i = 0; i < 4; ++i) {
        FButtons[i] = new QPushButton(captions[i], this);
        FButtons[i]->setObjectName(names[i]);
        // In a dialog an auto-default button becomes the default when focused, so Return typed in
        // a page could trigger a footer button.
        FButtons[i]->setAutoDefault(false);
        buttons->addWidget(FButtons[i]);
    }
    // Clicks go through the public Back and Next, so a click and a call from code pass the same
    // isOffered check.
    connect(Button(TWizardButton::Back), &QPushButton::clicked, this, &TWizardFrame::Back);
    connect(Button(TWizardButton::Next), &QPushButton::clicked, this, &TWizardFrame::Next);
    connect(Button(TWizardButton::Finish), &QPushButton::clicked, this, &TWizardFrame::finishClicked);
    connect(Button(TWizardButton::Cancel), &QPushButton::clicked, this, &TWizardFrame::cancelClicked);

    // Each call makes a new rule, because one widget cannot sit twice in the layout and one is
    // needed above and one below the pages.
    auto line = [this] {
        auto* rule = new QFrame(this);
        rule->setFrameShape(QFrame::HLine);
        rule->setFrameShadow(QFrame::Sunken);
        return rule;
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(0);
    layout->addWidget(FHeader);
    layout->addWidget(line());
    layout->addWidget(FPages, 1);
    layout->addWidget(line());
    layout->addSpacing(8);
    auto* foot = new QHBoxLayout;
    foot->setContentsMargins(8, 0, 8, 0);
    foot->addLayout(buttons);
    layout->addLayout(foot);
    // With no page yet, refresh empties the header and hides every button.
    refresh();
}

TWizardPage* TWizardFrame::AddPage(const QString& objectName)
{
    auto* page = new TWizardPage(FPages);
    page->setObjectName(objectName);
    return AddPage(page);
}

TWizardPage* TWizardFrame::AddPage(TWizardPage* page)
{
    // The first page added to an empty stack becomes current on its own, without
    // activePageChanged; refresh is what shows its header and buttons.
    FPages->addWidget(page);
    connect(page, &TWizardPage::settingsChanged, this, &TWizardFrame::refresh);
    refresh();
    return page;
}

int TWizardFrame::PageCount() const
{
    return FPages->count();
}

TWizardPage* TWizardFrame::Page(int index) const
{
    // Every widget in the stack comes through AddPage, which makes the cast hold; an index out of
    // range gives null.
    return static_cast<TWizardPage*>(FPages->widget(index));
}

TWizardPage* TWizardFrame::ActivePage() const
{
    return static_cast<TWizardPage*>(FPages->currentWidget());
}

void TWizardFrame::SetActivePage(TWizardPage* page)
{
    // Ignoring null, the current page and a foreign page means Back or Next without a neighbour do
    // nothing and the signal fires only on a real change.
    if (!page || page == ActivePage() || FPages->indexOf(page) < 0)
        return;
    FPages->setCurrentWidget(page);
    refresh();
    emit activePageChanged(page);
}

TWizardPage* TWizardFrame::FirstEnabledPage() const
{
    for (int i = 0; i < PageCount(); ++i) {
        if (Page(i)->IsPageEnabled())
            return Page(i);
    }
    return nullptr;
}

void TWizardFrame::SetButtonCaption(TWizardButton button, const QString& caption)
{
    Button(button)->setText(caption);
}

TWizardPage* TWizardFrame::neighbour(int step) const
{
    // Steps from the current index until an enabled page or the end. With four pages, page 2
    // disabled and page 1 current, step 1 skips 2 and returns page 3; with no pages the index is
    // -1 and no page is found.
    for (int i = FPages->currentIndex() + step; i >= 0 && i < PageCount(); i += step) {
        if (Page(i)->IsPageEnabled())
            return Page(i);
    }
    return nullptr;
}

bool TWizardFrame::isOffered(TWizardButton button) const
{
    // isHidden rather than isVisible, so a button counts as shown even while the frame itself is
    // not on screen.
    return !Button(button)->isHidden() && Button(button)->isEnabled();
}

void TWizardFrame::Back()
{
    if (isOffered(TWizardButton::Back))
        SetActivePage(neighbour(-1));
}

void TWizardFrame::Next()
{
    if (isOffered(TWizardButton::Next))
        SetActivePage(neighbour(1));
}

void TWizardFrame::refresh()
{
    const TWizardPage* page = ActivePage();
    FTitle->setText(page ? page->HeaderTitle() : QString());
    FSubtitle->setText(page ? page->HeaderSubtitle() : QString());
    FImage->setPixmap(page ? page->HeaderImage() : QPixmap());
    for (int i = 0; i < 4; ++i) {
        const auto button = static_cast<TWizardButton>(i);
        // A button is enabled only when the active page allows it; Back and Next also need an
        // enabled page in their direction, so Next stays disabled on the last enabled page
        // whatever that page set.
        bool enabled = page && page->IsButtonEnabled(button);
        if (button == TWizardButton::Back)
            enabled = enabled && neighbour(-1);
        else if (button == TWizardButton::Next)
            enabled = enabled && neighbour(1);
        FButtons[i]->setEnabled(enabled);
        // With no active page every button is hidden.
        FButtons[i]->setVisible(page && page->IsButtonVisible(button));
    }
}
