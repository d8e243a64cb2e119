/*
 * Shows a wrapped placeholder label over an item view's rows while the view's model has no rows
 * under its root. SetEmptyListNote makes the note at most once per viewport and finds it again
 * through its object name; later calls only change the text. Follow recomputes the note's
 * visibility and geometry after each change to the model's rows. A filter on the viewport
 * re-places the note when the viewport resizes.
 */
#include "widgets/EmptyListNote.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLabel>

#include <algorithm>

namespace {

// EmptyListNote looks the note up by this object name, so it must stay unique among the viewport's
// direct child labels.
const QString NoteName = QStringLiteral("EmptyListNote");
constexpr int Margin = 6;

// Lies on the list's viewport, over where the rows would be.
class TEmptyListNote : public QLabel {
public:
    explicit TEmptyListNote(QAbstractItemView* view)
        : QLabel(view->viewport())
        , FView(view)
        , FViewport(view->viewport())
    {
        setObjectName(NoteName);
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setForegroundRole(QPalette::PlaceholderText);
        // Clicks go to the list, as on its empty space.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        FViewport->installEventFilter(this);
        if (QAbstractItemModel* model = view->model()) {
            for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
                connect(model, signal, this, &TEmptyListNote::Follow);
            connect(model, &QAbstractItemModel::modelReset, this, &TEmptyListNote::Follow);
            connect(model, &QAbstractItemModel::layoutChanged, this, &TEmptyListNote::Follow);
        }
    }

    void Follow()
    {
        QAbstractItemModel* model = FView->model();
        // A view with no model counts as empty. Rows are counted under the view's root index, so a
        // tree rooted at an empty branch also counts as empty.
        const bool empty = !model || model->rowCount(FView->rootIndex()) == 0;
        // An empty text keeps the note hidden even over an empty list.
        setVisible(empty && !text().isEmpty());
        place();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The viewport's own pointer: the list may be going when its
        // viewport hides.
        if (event->type() == QEvent::Resize && watched == FViewport)
            place();
        // Only observes the resize: the event still reaches the viewport.
        return QLabel::eventFilter(watched, event);
    }

private:
    void place()
    {
        // Example: a 200 px viewport gives 200 - 12 = 188 px of text; a viewport narrower than 12
        // px gives 0, never a negative width.
        const int width = std::max(0, FViewport->width() - 2 * Margin);
        // The height comes from heightForWidth so that the word-wrapped text fits in full at that
        // width.
        setGeometry(Margin, Margin, width, heightForWidth(width));
    }

    QAbstractItemView* FView;
    QWidget* FViewport;
};

}  // namespace

void SetEmptyListNote(QAbstractItemView* view, const QString& text)
{
    // A label that bears the name but is not a note casts to null, and a note of our own is then
    // made beside it.
    auto* note = dynamic_cast<TEmptyListNote*>(EmptyListNote(view));
    if (!note)
        note = new TEmptyListNote(view);
    note->setText(text);
    note->Follow();
}

QLabel* EmptyListNote(const QAbstractItemView* view)
{
    // Searches only direct children of the viewport, where the note is created.
    return view->viewport()->findChild<QLabel*>(NoteName, Qt::FindDirectChildrenOnly);
}
