/*
 * Builds the preview dialog: a one-tab ribbon of tool buttons above a print-preview widget.
 * FMerged holds the merged letters, and every paint of the preview and every print goes through
 * PaintLetters on it. FMarges gives the page layout applied to FPrinter. The merges and
 * PreviewLetters replace the letters held, reset FPrinted and ask the preview to repaint.
 * ShowModal runs the window through the installed exec function when one is set.
 */
#include "documents/FrmApercu.h"

#include "core/Dialogs.h"
#include "documents/MailMerge.h"
#include "documents/PrinterSeam.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// One function for the whole program, kept in a local static; it stays empty until SetExecFunc
// installs one.
TFrmApercu::TExecFunc& InstalledExec()
{
    static TFrmApercu::TExecFunc exec;
    return exec;
}

// Both helpers append to the layout the parent already has, so a page or group must get its layout
// before anything is added.
QToolButton* AddButton(QGroupBox* group, const QString& objectName, const QString& caption)
{
    auto* button = new QToolButton(group);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    group->layout()->addWidget(button);
    return button;
}

QGroupBox* AddGroup(QWidget* page, const QString& objectName, const QString& caption)
{
    auto* group = new QGroupBox(caption, page);
    group->setObjectName(objectName);
    group->setLayout(new QHBoxLayout);
    page->layout()->addWidget(group);
    return group;
}

}  // namespace

TFrmApercu::TFrmApercu(QWidget* owner)
    : QDialog(owner)
    , FMerged(std::make_unique<TLetterDocument>())
    , FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("FrmApercu"));
    setWindowTitle(QStringLiteral("Aperçu avant impression"));
    resize(900, 700);
    // The text document gets no inner margin: page margins come only from the page layout.
    FMerged->setDocumentMargin(0);
    FPrinter->setPageLayout(PageLayout());

    FRibbon = new QTabWidget(this);
    FRibbon->setObjectName(QStringLiteral("Ribbon"));
    auto* page = new QWidget(FRibbon);
    page->setObjectName(QStringLiteral("RibbonPageApercu"));
    auto* pageLayout = new QHBoxLayout(page);
    FRibbon->addTab(page, QStringLiteral("Aperçu avant impression"));
    QGroupBox* apercu = AddGroup(page, QStringLiteral("grpApercu"), QStringLiteral("Aperçu"));
    FFermer = AddButton(apercu, QStringLiteral("agb_Paste"), QStringLiteral("Fermer l'aperçu"));
    QGroupBox* zoom = AddGroup(page, QStringLiteral("grpZoom"), QStringLiteral("Zoom"));
    FZoom = AddButton(zoom, QStringLiteral("agbZoom"), QStringLiteral("Zoom"));
    FUnePage = AddButton(zoom, QStringLiteral("AdvGlowButton24"), QStringLiteral("Une page"));
    FDeuxPages = AddButton(zoom, QStringLiteral("AdvGlowButton25"), QStringLiteral("Deux pages"));
    QGroupBox* impression = AddGroup(page, QStringLiteral("grpImpression"), QStringLiteral("Impression"));
    FImprimer = AddButton(impression, QStringLiteral("AdvGlowButton1"), QStringLiteral("Imprimer"));
    pageLayout->addStretch();

    FPreview = new QPrintPreviewWidget(FPrinter.get(), this);
    FPreview->setObjectName(QStringLiteral("WPPreview1"));
    FPreview->fitInView();
    // The preview asks for its pages through this signal, for example after updatePreview.
    connect(FPreview, &QPrintPreviewWidget::paintRequested, this, &TFrmApercu::paintPages);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FRibbon);
    layout->addWidget(FPreview, 1);

    connect(FFermer, &QToolButton::clicked, this, &QDialog::close);
    connect(FZoom, &QToolButton::clicked, this, &TFrmApercu::ToggleZoom);
    connect(FUnePage, &QToolButton::clicked, this, &TFrmApercu::OnePage);
    connect(FDeuxPages, &QToolButton::clicked, this, &TFrmApercu::TwoPages);
    connect(FImprimer, &QToolButton::clicked, this, &TFrmApercu::Print);
}

// The members FMerged and FPrinter are destroyed before QDialog deletes its children. The preview,
// which uses both, is therefore deleted first, in the body.
TFrmApercu::~TFrmApercu()
{
    // The preview paints the document until it goes.
    delete FPreview;
}

bool TFrmApercu::PreviewMerge(const TLetterTemplate& letter, const QList<TEleve*>& eleves)
{
    return merge(letter, {TMergeMode::Plain, eleves, 0, 0, {}});
}

bool TFrmApercu::PreviewMergeAbsences(
    const TLetterTemplate& letter, const QList<TEleve*>& eleves, TDateTime debut, TDateTime fin)
{
    return merge(letter, {TMergeMode::Absences, eleves, debut, fin, {}});
}

bool TFrmApercu::PreviewMergeDiscipline(
    const TLetterTemplate& letter, const QList<TEleve*>& eleves, const QList<TFaitDiscipline*>& faits)
{
    return merge(letter, {TMergeMode::Discipline, eleves, 0, 0, faits});
}

void TFrmApercu::PreviewLetters(std::unique_ptr<TLetterDocument> letters, const TLetterMargins& marges)
{
    FMarges = marges;
    FMode = TMergeMode::Plain;
    FPrinted = false;
    FPrinter->setPageLayout(PageLayout());
    FMerged = std::move(letters);
    FMerged->setDocumentMargin(0);
    FPreview->updatePreview();
}

bool TFrmApercu::merge(const TLetterTemplate& letter, TMergeSource source)
{
    FMarges = letter.Marges;
    FMode = source.Mode;
    FPrinted = false;
    // The layout follows the template's margins before any page is painted.
    FPrinter->setPageLayout(PageLayout());
    bool merged = false;
    {
        // The fields object lives only for the merge; the block ends it before the preview
        // repaints.
        const TMergeFields fields(std::move(source));
        // Long merges keep the window painted; input waits for the preview.
        merged = MergeAll(letter, fields, *FMerged,
            [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    }
    // Repainted in both cases, so the preview matches whatever FMerged now holds.
    FPreview->updatePreview();
    if (!merged)
        ShowTaskDialog(TaskDialogIcon::Warning, windowTitle(), NotALetterTemplateMessage(letter.Nom));
    return merged;
}

QPageLayout TFrmApercu::PageLayout() const
{
    return LetterPageLayout(FMarges);
}

int TFrmApercu::PageCount() const
{
    return FPreview->pageCount();
}

void TFrmApercu::paintPages(QPrinter* printer)
{
    PaintLetters(*FMerged, *printer);
}

void TFrmApercu::ShowModal()
{
    // Ends in single-page view; each of the two calls reapplies the current zoom.
    TwoPages();
    OnePage();
    // An installed function runs in place of the modal loop; its answer is not used.
    if (const TExecFunc& run = InstalledExec())
        run(*this);
    else
        exec();
}

void TFrmApercu::OnePage()
{
    FPreview->setSinglePageViewMode();
    applyZoom();
}

void TFrmApercu::TwoPages()
{
    FPreview->setFacingPagesViewMode();
    applyZoom();
}

void TFrmApercu::ToggleZoom()
{
    // FFitted starts true, so the first click shows the page at real size.
    FFitted = !FFitted;
    applyZoom();
}

void TFrmApercu::applyZoom()
{
    // Changing the view fits the pages again; the zoom chosen stays.
    if (FFitted)
        FPreview->fitInView();
    else
        FPreview->setZoomFactor(1.0);
}

void TFrmApercu::Print()
{
    QString error;
    const TPrintOutcome outcome = PrintPages(
        this, windowTitle(), PageLayout(),
        [this](QPagedPaintDevice& device) { return PaintLetters(*FMerged, device); }, &error);
    // Only a completed print sets the flag; a cancel changes nothing and shows nothing.
    if (outcome == TPrintOutcome::Printed)
        FPrinted = true;
    else if (outcome == TPrintOutcome::Failed)
        ShowTaskDialog(TaskDialogIcon::Error, QStringLiteral("Imprimer"), error);
}

void TFrmApercu::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Keyboard focus goes to the pages rather than to a ribbon button.
    FPreview->setFocus();
}

TFrmApercu::TExecFunc TFrmApercu::SetExecFunc(TExecFunc exec)
{
    // Swaps in the new function and returns the old one, so a test can put it back afterwards.
    return std::exchange(InstalledExec(), std::move(exec));
}
