#include "widgets/FormTranslation.h"

#include "model/Traductions.h"
#include "widgets/OrvoForm.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMovie>
#include <QPicture>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QWizard>
#include <QWizardPage>

#include <functional>
#include <utility>

namespace {

// Whether a caption laid out in that format shows as rich text; a
// replacement then keeps the format, any other is shown as plain text.
bool IsRichLayout(Qt::TextFormat format, bool originalMightBeRich)
{
    switch (format) {
    case Qt::PlainText:
        return false;
    case Qt::AutoText:
        return originalMightBeRich;
    case Qt::RichText:
    case Qt::MarkdownText:
        break;
    }
    return true;
}

bool ShowsPicture(const QLabel* label)
{
    return !label->pixmap().isNull() || label->movie() || !label->picture().isNull();
}

// The first characters that trimming takes off.
qsizetype LeadingSpace(const QString& text)
{
    qsizetype count = 0;
    while (count < text.size() && text.at(count).isSpace())
        ++count;
    return count;
}

// Visits every text of the translatable kinds inside a control. The visit
// answers the text to show; a text is only written when it changed.
class CaptionWalker {
public:
    using Visit = std::function<QString(const QString&)>;

    explicit CaptionWalker(Visit visit)
        : m_visit(std::move(visit))
    {
    }

    // The control's insides: its children, or the pages of a page control,
    // a wizard, a scroll area.
    void WalkInside(QWidget* container)
    {
        if (auto* tabs = qobject_cast<QTabWidget*>(container)) {
            for (int i = 0; i < tabs->count(); ++i) {
                const QString text = tabs->tabText(i);
                const QString result = m_visit(text);
                if (result != text)
                    tabs->setTabText(i, result);
                WalkInside(tabs->widget(i));
            }
        } else if (auto* wizard = qobject_cast<QWizard*>(container)) {
            walkWizard(wizard);
        } else if (auto* scrollArea = qobject_cast<QScrollArea*>(container)) {
            if (scrollArea->widget())
                WalkInside(scrollArea->widget());
        } else if (auto* stack = qobject_cast<QStackedWidget*>(container)) {
            for (int i = 0; i < stack->count(); ++i)
                WalkInside(stack->widget(i));
        } else {
            const QList<QWidget*> children = container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            for (QWidget* child : children) {
                // A window parented to the form is a window of its own.
                if (!child->isWindow())
                    visitControl(child);
            }
        }
    }

private:
    // Controls whose children are parts of the control itself (the edit of
    // a spin box, the viewport of a list, the buttons of a calendar), never
    // captions of the window.
    static bool IsControl(const QWidget* widget)
    {
        return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
            || qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QComboBox*>(widget)
            || qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QLabel*>(widget)
            || (qobject_cast<const QAbstractScrollArea*>(widget) && !qobject_cast<const QScrollArea*>(widget))
            || qobject_cast<const QCalendarWidget*>(widget) || qobject_cast<const QProgressBar*>(widget)
            || qobject_cast<const QMenu*>(widget) || qobject_cast<const QMenuBar*>(widget)
            || qobject_cast<const QToolBar*>(widget) || qobject_cast<const QTabBar*>(widget);
    }

    // Everything else holds captions: plain widgets and frames, and so the
    // panels written as their subclasses (the pupil banner), group boxes,
    // splitters, page controls, wizards. A form hosted inside another is a
    // window of its own, translated when it is shown.
    static bool IsContainer(const QWidget* widget)
    {
        return !IsControl(widget) && !qobject_cast<const TOrvoForm*>(widget);
    }

    void visitControl(QWidget* control)
    {
        if (auto* label = qobject_cast<QLabel*>(control)) {
            visitLabel(label);
        } else if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)) {
            auto* button = static_cast<QAbstractButton*>(control);
            const QString text = button->text();
            const QString result = m_visit(text);
            if (result != text)
                button->setText(result);
        } else if (auto* toolBar = qobject_cast<QToolBar*>(control)) {
            const QString text = toolBar->windowTitle();
            const QString result = m_visit(text);
            if (result != text)
                toolBar->setWindowTitle(result);
        } else if (auto* grid = qobject_cast<QTableWidget*>(control)) {
            for (int column = 0; column < grid->columnCount(); ++column)
                visitGridColumn(grid, column);
        } else {
            if (auto* groupBox = qobject_cast<QGroupBox*>(control)) {
                const QString text = groupBox->title();
                const QString result = m_visit(text);
                if (result != text)
                    groupBox->setTitle(result);
            }
            if (IsContainer(control))
                WalkInside(control);
        }
    }

    void visitLabel(QLabel* label)
    {
        if (ShowsPicture(label))
            return;  // setText would drop the picture
        const QString text = label->text();
        const QString result = m_visit(text);
        if (result == text)
            return;
        const bool rich = IsRichLayout(label->textFormat(), Qt::mightBeRichText(text));
        label->setText(result);
        if (!rich)
            label->setTextFormat(Qt::PlainText);
    }

    void visitGridColumn(QTableWidget* grid, int column)
    {
        // The lines of the column: its title row (the header item), then one
        // per row.
        QTableWidgetItem* header = grid->horizontalHeaderItem(column);
        QStringList lines;
        if (header)
            lines.append(header->text());
        for (int row = 0; row < grid->rowCount(); ++row) {
            const QTableWidgetItem* cell = grid->item(row, column);
            lines.append(cell ? cell->text() : QString());
        }
        const QString joined = lines.join(QLatin1Char('\n'));
        const QString text = joined.trimmed();
        const QString result = m_visit(text);
        if (result == text)
            return;

        // The text is written back from the line it began on.
        const qsizetype first = joined.left(LeadingSpace(joined)).count(QLatin1Char('\n'));
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
        const QStringList newLines = result.split(lineBreak);
        // A sorted grid would move the rows while they are written.
        const bool sorting = grid->isSortingEnabled();
        grid->setSortingEnabled(false);
        for (qsizetype line = first; line < lines.size(); ++line) {
            const qsizetype index = line - first;
            const QString value = index < newLines.size() ? newLines.at(index) : QString();
            if (value == lines.at(line))
                continue;
            if (header && line == 0) {
                header->setText(value);
                continue;
            }
            const int row = static_cast<int>(header ? line - 1 : line);
            if (QTableWidgetItem* cell = grid->item(row, column))
                cell->setText(value);
            else
                grid->setItem(row, column, new QTableWidgetItem(value));
        }
        grid->setSortingEnabled(sorting);
    }

    void walkWizard(QWizard* wizard)
    {
        for (const QWizard::WizardButton which :
            {QWizard::BackButton, QWizard::NextButton, QWizard::FinishButton, QWizard::CancelButton}) {
            const QString text = wizard->buttonText(which);
            const QString result = m_visit(text);
            if (result != text)
                wizard->setButtonText(which, result);
        }

        // The title and subtitle formats are the wizard's, shared by its
        // pages: the layout is rich when any page's caption is.
        const QList<int> ids = wizard->pageIds();
        bool richTitles = false;
        bool richSubTitles = false;
        for (const int id : ids) {
            richTitles = richTitles || Qt::mightBeRichText(wizard->page(id)->title());
            richSubTitles = richSubTitles || Qt::mightBeRichText(wizard->page(id)->subTitle());
        }
        richTitles = IsRichLayout(wizard->titleFormat(), richTitles);
        richSubTitles = IsRichLayout(wizard->subTitleFormat(), richSubTitles);

        bool titleChanged = false;
        bool subTitleChanged = false;
        for (const int id : ids) {
            QWizardPage* page = wizard->page(id);
            const QString title = page->title();
            const QString newTitle = m_visit(title);
            if (newTitle != title) {
                page->setTitle(newTitle);
                titleChanged = true;
            }
            const QString subTitle = page->subTitle();
            const QString newSubTitle = m_visit(subTitle);
            if (newSubTitle != subTitle) {
                page->setSubTitle(newSubTitle);
                subTitleChanged = true;
            }
            WalkInside(page);
        }
        if (titleChanged && !richTitles)
            wizard->setTitleFormat(Qt::PlainText);
        if (subTitleChanged && !richSubTitles)
            wizard->setSubTitleFormat(Qt::PlainText);
    }

    Visit m_visit;
};

}  // namespace

void TranslateForm(QWidget* control, const TTraductions& traductions)
{
    if (!control || traductions.Total() == 0)
        return;
    CaptionWalker walker([&traductions](const QString& text) { return traductions.Translate(text); });
    walker.WalkInside(control);
}

void CollectCaptions(QWidget* control, QStringList& captions)
{
    if (!control)
        return;
    CaptionWalker walker([&captions](const QString& text) {
        captions.append(text);
        return text;
    });
    walker.WalkInside(control);
}
