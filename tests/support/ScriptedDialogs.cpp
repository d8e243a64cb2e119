/*
 * Stands in for the dialog service while it lives. Each dialog call is appended to m_calls and
 * then answered from the queue of its kind, which the test filled in order beforehand. Task and
 * question dialogs share m_answers and go through takeAnswer, which checks the answer against what
 * the dialog could return. Input, file and folder dialogs return the head of their queue as it is,
 * and a message box takes nothing. An empty queue where an answer is needed throws
 * std::logic_error, so a missing answer ends the test instead of blocking it.
 */
#include "ScriptedDialogs.h"

#include <stdexcept>

// m_previous is filled in the initializer list, before the body installs this object, so it holds
// the service that was current before, or null when there was none; the destructor puts it back.
ScriptedDialogs::ScriptedDialogs()
    : m_previous(HasDialogService() ? &Dialogs() : nullptr)
{
    SetDialogService(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    SetDialogService(m_previous);
}

void ScriptedDialogs::answerNext(int answer)
{
    m_answers.enqueue(answer);
}

// The check runs when the answer is queued, so a bad text fails at the test's own line rather than
// later, when the dialog is shown.
void ScriptedDialogs::answerNextInput(const QString& typed)
{
    if (typed.contains(QLatin1Char('\n')) || typed.contains(QLatin1Char('\r')))
        throw std::logic_error("an input dialog's line holds no line break: " + typed.toStdString());
    m_inputs.enqueue(typed);
}

void ScriptedDialogs::cancelNextInput()
{
    m_inputs.enqueue(std::nullopt);
}

void ScriptedDialogs::chooseNextFile(const QString& path)
{
    m_files.enqueue(path);
}

void ScriptedDialogs::chooseNextDirectory(const QString& path)
{
    m_directories.enqueue(path);
}

void ScriptedDialogs::clickLinkInNext(const QString& link)
{
    m_links.enqueue(link);
}

// Throws rather than handing out a reference into an empty list.
const ScriptedDialogs::Call& ScriptedDialogs::last() const
{
    if (m_calls.isEmpty())
        throw std::logic_error("no dialog was shown");
    return m_calls.last();
}

int ScriptedDialogs::takeAnswer(const QString& what, const QList<int>& possible)
{
    if (m_answers.isEmpty())
        throw std::logic_error(std::string("unanswered dialog: ") + what.toStdString());
    // The answer leaves the queue before it is checked, so a rejected answer is gone along with
    // the thrown error.
    const int answer = m_answers.dequeue();
    // An answer that no button of the dialog gives would test a path the
    // program never takes.
    if (!possible.contains(answer)) {
        std::string buttons;
        for (const int button : possible)
            buttons += " " + std::to_string(button);
        throw std::logic_error("no button of the dialog answers " + std::to_string(answer) + " (it answers"
            + buttons + "): " + what.toStdString());
    }
    return answer;
}

int ScriptedDialogs::taskDialog(const TaskDialogOptions& options)
{
    Call call{
        Kind::Task, options.icon, options.heading, options.text, options.buttons, options.detail, {}, {}};
    m_calls.append(call);
    // A queued link is clicked only on a dialog that has a link handler; otherwise it stays queued
    // for a later task dialog.
    if (!m_links.isEmpty() && options.onLink)
        options.onLink(m_links.dequeue());
    // What the shown dialog can answer: its OK alone, else one of its
    // buttons or, where Escape closes it, the answer of its cancelling one.
    QList<int> possible;
    // Example: buttons "Save" and "Discard" with dismissAnswer mrCancel give {mrCustom1, mrCustom1
    // + 1, mrCancel}; with dismissAnswer mrCustom1 + 1 the list stays at two entries.
    if (options.buttons.isEmpty()) {
        possible = {mrOk};
    } else {
        for (int i = 0; i < options.buttons.size(); ++i)
            possible.append(mrCustom1 + i);
        if (options.dismissAnswer != mrNone && !possible.contains(options.dismissAnswer))
            possible.append(options.dismissAnswer);
    }
    // A dialog with a single way out needs no scripted answer.
    if (possible.size() == 1 && m_answers.isEmpty())
        return possible.first();
    // When answers are queued, even a dialog with a single way out takes the next one, which must
    // then be that single answer or takeAnswer throws.
    return takeAnswer(options.heading + QLatin1String(" / ") + options.text, possible);
}

std::optional<QString> ScriptedDialogs::inputDialog(const InputDialogOptions& options)
{
    // Recorded with the Question icon. The dequeued value is returned unchanged, so a std::nullopt
    // queued by cancelNextInput reaches the caller as a cancel.
    m_calls.append({Kind::Input, TaskDialogIcon::Question, options.heading, options.text, {}, options.detail,
        options.initialText, options.footer});
    if (m_inputs.isEmpty())
        throw std::logic_error(std::string("unanswered input dialog: ") + options.heading.toStdString());
    return m_inputs.dequeue();
}

void ScriptedDialogs::messageBox(const QString& text)
{
    // Needs no answer and consumes none of the queues.
    m_calls.append({Kind::Message, TaskDialogIcon::Information, {}, text, {}, {}, {}, {}});
}

int ScriptedDialogs::questionBox(const QString& text, QuestionButtons buttons)
{
    m_calls.append({Kind::Question, TaskDialogIcon::Question, {}, text, {}, {}, {}, {}});
    // Yes and No are always accepted; Cancel is accepted only with the YesNoCancel buttons.
    return takeAnswer(text,
        buttons == QuestionButtons::YesNoCancel ? QList<int>{mrYes, mrNo, mrCancel}
                                                : QList<int>{mrYes, mrNo});
}

QString ScriptedDialogs::openFileName(const FileDialogOptions& options)
{
    // File dialogs record the caption as heading, the filter as text and the start directory as
    // initialText. Open and save pickers share m_files, so a queued path serves whichever of them
    // comes next.
    m_calls.append({Kind::OpenFile, TaskDialogIcon::Information, options.caption, options.filter, {}, {},
        options.directory, {}});
    if (m_files.isEmpty())
        throw std::logic_error(std::string("unanswered file dialog: ") + options.caption.toStdString());
    return m_files.dequeue();
}

QString ScriptedDialogs::saveFileName(const FileDialogOptions& options)
{
    m_calls.append({Kind::SaveFile, TaskDialogIcon::Information, options.caption, options.filter, {}, {},
        options.directory, {}});
    if (m_files.isEmpty())
        throw std::logic_error(std::string("unanswered file dialog: ") + options.caption.toStdString());
    return m_files.dequeue();
}

QString ScriptedDialogs::directoryName(const FileDialogOptions& options)
{
    // Folder pickers draw from their own queue, m_directories, so queued files and folders never
    // take each other's place.
    m_calls.append(
        {Kind::Directory, TaskDialogIcon::Information, options.caption, {}, {}, {}, options.directory, {}});
    if (m_directories.isEmpty())
        throw std::logic_error(std::string("unanswered folder dialog: ") + options.caption.toStdString());
    return m_directories.dequeue();
}
