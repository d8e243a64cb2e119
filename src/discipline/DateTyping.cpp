/*
 * Adds an event filter to a QDateEdit to change how typed keys behave. A digit typed while the
 * whole text is selected selects the first section, so the typing starts there. A punctuation key
 * typed just after a non-digit is swallowed. The filter is parented to the edit, so it lives and
 * dies with it.
 */
#include "discipline/DateTyping.h"

#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

class TTypingOverSelection : public QObject {
public:
    explicit TTypingOverSelection(QDateEdit* edit)
        : QObject(edit)
        , FEdit(edit)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only key presses sent to this edit are handled. Every other event passes through
        // unchanged.
        if (watched != FEdit || event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const QLineEdit* line = FEdit->findChild<QLineEdit*>();
        // Keys that produce no single character, such as arrows and modifiers, are left to the
        // edit.
        if (!line || key->text().size() != 1)
            return QObject::eventFilter(watched, event);
        const QChar typed = key->text().front();
        if (typed.isDigit() && line->hasSelectedText() && line->selectedText() == line->text())
            FEdit->setSelectedSection(FEdit->sectionAt(0));
        // A section typed whole moves on by itself: the separator typed
        // after it would skip the next section.
        const int cursor = line->cursorPosition();
        // For example, if the text before the cursor ends in a separator, typing "/" again is
        // dropped. This keeps the cursor in the section just reached.
        if (typed.isPunct() && cursor > 0 && !line->text().at(cursor - 1).isDigit())
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    QDateEdit* FEdit;
};

}  // namespace

void AcceptTypingOverSelection(QDateEdit* edit)
{
    // The filter's parent is the edit, so no separate delete is needed.
    edit->installEventFilter(new TTypingOverSelection(edit));
}
