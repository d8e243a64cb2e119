/*
 * Cuts a memo's text back to its limit whenever it changes.
 */
#include "records/TextLimits.h"

#include <QPlainTextEdit>

void LimitPlainText(QPlainTextEdit* memo, int maxLength)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxLength] {
        const QString text = memo->toPlainText();
        if (text.size() <= maxLength)
            return;
        // This emits textChanged again, but the cut text fits, so that call returns at once.
        memo->setPlainText(text.left(maxLength));
        memo->moveCursor(QTextCursor::End);
    });
}
