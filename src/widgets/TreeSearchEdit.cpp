/*
 * The validator and the key handler both use IsRefused. Key presses that carry a refused character
 * are ignored and go on to the parent widgets. Pasted text holding one is rejected whole. Every
 * text change looks for a node by prefix in the tree, when a tree is set.
 */
#include "widgets/TreeSearchEdit.h"

#include "widgets/EcoleTree.h"

#include <QKeyEvent>
#include <QTreeWidget>
#include <QValidator>

#include <algorithm>

namespace {

// Refuses any text holding a refused character, so pasting one in changes
// nothing.
class TSearchValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override
    {
        // Invalid makes the line edit drop the whole edit, so a paste mixing in a refused
        // character inserts nothing.
        return std::any_of(input.cbegin(), input.cend(), TTreeSearchEdit::IsRefused) ? Invalid : Acceptable;
    }
};

}  // namespace

TTreeSearchEdit::TTreeSearchEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setValidator(new TSearchValidator(this));
    connect(this, &QLineEdit::textChanged, this, &TTreeSearchEdit::selectTypedNode);
}

bool TTreeSearchEdit::IsRefused(QChar c)
{
    switch (c.unicode()) {
    case u'*':
    case u'+':
    case u'-':
    case u'.':
    case u'/':
        return true;
    default:
        return c >= u'0' && c <= u'9';
    }
}

void TTreeSearchEdit::keyPressEvent(QKeyEvent* event)
{
    // Home empties the box instead of moving the cursor; clear() emits textChanged like any other
    // change.
    if (event->key() == Qt::Key_Home) {
        clear();
        event->accept();
        return;
    }
    const QString text = event->text();
    // Keys with no text, such as the arrows, go to the line edit as usual.
    if (!text.isEmpty() && std::any_of(text.cbegin(), text.cend(), IsRefused)) {
        // Not ours: the window sees the key (the absence register takes
        // digits from it).
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TTreeSearchEdit::selectTypedNode(const QString& text)
{
    if (!FTree)
        return;
    // When no node matches, the tree's current node stays as it was.
    if (QTreeWidgetItem* node = FindNodeByPrefix(FTree, text)) {
        FTree->setCurrentItem(node);
        FTree->scrollToItem(node);
    }
}
