/*
 * A memo's limit lives in a TextLimit child object, named so that SetWholePlainText can find it
 * again. contentsChange records where the last edit inserted text and how much. textChanged then
 * compares the memo's length with the limit, removes only the excess from the end of that
 * insertion, and records the length. The Whole flag stops any cutting while the program sets its
 * own text.
 */
#include "widgets/TextLimits.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// A memo's limit, held by the memo: its length after the last change, and
// where that change inserted text.
class TextLimit : public QObject {
public:
    TextLimit(QPlainTextEdit* memo, int maxLength)
        : QObject(memo)
        , Max(maxLength)
        , Length(Units(memo))
    {
        setObjectName(Name());
    }

    static QString Name() { return QStringLiteral("textLimit"); }

    // The document counts a final paragraph separator, hence the minus one: an empty memo gives 0.
    static int Units(const QPlainTextEdit* memo) { return memo->document()->characterCount() - 1; }

    const int Max;
    int Length;
    int Position = 0;
    int Added = 0;
    bool Whole = false;
};

}  // namespace

void LimitPlainText(QPlainTextEdit* memo, int maxLength)
{
    auto* limit = new TextLimit(memo, maxLength);
    QObject::connect(
        memo->document(), &QTextDocument::contentsChange, limit, [limit](int position, int, int added) {
            limit->Position = position;
            limit->Added = added;
        });
    QObject::connect(memo, &QPlainTextEdit::textChanged, limit, [memo, limit] {
        const int length = TextLimit::Units(memo);
        // What was there stays: only the text just inserted can go.
        const int allowed = std::max(limit->Max, limit->Length);
        if (!limit->Whole && length > allowed && limit->Added > 0) {
            // With Max 10 and a length of 8, pasting 5 characters at position 3 gives 13. The
            // excess is 3 and the end is 8, so positions 5 to 8 go and the first two pasted
            // characters stay.
            const int excess = std::min(length - allowed, limit->Added);
            const int end = std::min(limit->Position + limit->Added, length);
            QTextCursor cursor(memo->document());
            cursor.setPosition(end - excess);
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            memo->setTextCursor(cursor);
            return;  // the removal came back here and counted the length
        }
        // The length is recorded even above Max, so a longer text given by the program may shrink
        // but never grow back past its new length.
        limit->Length = length;
    });
}

void SetWholePlainText(QPlainTextEdit* memo, const QString& text)
{
    auto* limit
        = static_cast<TextLimit*>(memo->findChild<QObject*>(TextLimit::Name(), Qt::FindDirectChildrenOnly));
    if (limit)
        limit->Whole = true;
    memo->setPlainText(text);
    if (limit)
        limit->Whole = false;
}

QPlainTextEdit* Memo(QWidget* parent, const char* name, int maxLength)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setTabChangesFocus(true);
    LimitPlainText(memo, maxLength);
    return memo;
}

QComboBox* FreeTextCombo(QWidget* parent, const char* name, int maxLength)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // The combo relies on the line edit's own maximum length rather than a TextLimit.
    combo->lineEdit()->setMaxLength(maxLength);
    return combo;
}
