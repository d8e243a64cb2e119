#include "widgets/OneLineEdits.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>
#include <utility>

namespace {
bool breaksLine(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator
        || c == QChar::ParagraphSeparator;
}

// Replaces the line breaks as the editor takes a text; the editor's own
// machinery then shows the replaced text and sends it with textEdited.
class OneLineValidator final : public QValidator {
public:
    explicit OneLineValidator(QLineEdit* edit)
        : QValidator(edit)
    {
        // Qt takes a text the validator changed as a new text, not modified:
        // a change the user made is one.
        connect(edit, &QLineEdit::textEdited, this, [this, edit] {
            if (std::exchange(m_replaced, false))
                edit->setModified(true);
        });
        // A text the program sets is not the user's change.
        connect(edit, &QLineEdit::textChanged, this, [this] { m_replaced = false; });
    }

    State validate(QString& input, int& pos) const override
    {
        if (std::none_of(input.cbegin(), input.cend(), breaksLine))
            return Acceptable;
        const QString before = input.left(pos);
        input = OnOneLine(input);
        pos = static_cast<int>(OnOneLine(before).size());
        m_replaced = true;
        return Acceptable;
    }

private:
    mutable bool m_replaced = false;
};

class OneLineFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Polish)
            return false;
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit && !edit->validator() && edit->inputMask().isEmpty()
            && !qobject_cast<QAbstractSpinBox*>(edit->parent()))
            edit->setValidator(new OneLineValidator(edit));
        return false;
    }
};
}  // namespace

QString OnOneLine(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!breaksLine(c)) {
            result += c;
            continue;
        }
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        result += u' ';
    }
    return result;
}

QObject* KeepLineEditsOnOneLine(QApplication& application)
{
    auto* filter = new OneLineFilter(&application);
    application.installEventFilter(filter);
    return filter;
}
