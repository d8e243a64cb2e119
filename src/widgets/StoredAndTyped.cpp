#include "widgets/StoredAndTyped.h"

#include "widgets/TextLimits.h"

#include <QPlainTextEdit>

namespace {

const QString Separator = QStringLiteral("\n--------------------\n");

}  // namespace

QString StoredAndTypedText(const QString& read, const QString& typed, const QString& stored)
{
    if (typed == read || typed == stored || typed.trimmed().isEmpty())
        return stored;
    if (stored.trimmed().isEmpty())
        return typed;
    return stored + Separator + typed;
}

void ShowStoredAndTyped(
    QPlainTextEdit* memo, const QString& read, const QString& typed, const QString& stored)
{
    const QString shown = StoredAndTypedText(read, typed, stored);
    // Both versions stay whole, even beyond the memo's limit: the save
    // refuses the text until the user has shortened it.
    SetWholePlainText(memo, shown);
    memo->document()->setModified(memo->toPlainText() != stored);
}
