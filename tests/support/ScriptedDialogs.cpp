#include "ScriptedDialogs.h"

#include <stdexcept>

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

void ScriptedDialogs::answerNextInput(const QString& typed)
{
    m_inputs.enqueue(typed);
}

void ScriptedDialogs::chooseNextFile(const QString& path)
{
    m_files.enqueue(path);
}

void ScriptedDialogs::clickLinkInNext(const QString& link)
{
    m_links.enqueue(link);
}

const ScriptedDialogs::Call& ScriptedDialogs::last() const
{
    if (m_calls.isEmpty())
        throw std::logic_error("no dialog was shown");
    return m_calls.last();
}

int ScriptedDialogs::takeAnswer(const QString& what)
{
    if (m_answers.isEmpty())
        throw std::logic_error(std::string("unanswered dialog: ") + what.toStdString());
    return m_answers.dequeue();
}

int ScriptedDialogs::taskDialog(const TaskDialogOptions& options)
{
    Call call{
        Kind::Task, options.icon, options.heading, options.text, options.buttons, options.detail, {}, {}};
    m_calls.append(call);
    if (!m_links.isEmpty() && options.onLink)
        options.onLink(m_links.dequeue());
    // A dialog with a single way out needs no scripted answer.
    if (options.buttons.isEmpty())
        return m_answers.isEmpty() ? mrOk : m_answers.dequeue();
    if (options.buttons.size() == 1 && m_answers.isEmpty())
        return mrCustom1;
    return takeAnswer(options.heading + QLatin1String(" / ") + options.text);
}

QString ScriptedDialogs::inputDialog(const InputDialogOptions& options)
{
    m_calls.append({Kind::Input, TaskDialogIcon::Question, options.heading, options.text, {}, options.detail,
        options.initialText, options.footer});
    if (m_inputs.isEmpty())
        throw std::logic_error(std::string("unanswered input dialog: ") + options.heading.toStdString());
    return m_inputs.dequeue();
}

void ScriptedDialogs::messageBox(const QString& text)
{
    m_calls.append({Kind::Message, TaskDialogIcon::Information, {}, text, {}, {}, {}, {}});
}

int ScriptedDialogs::questionBox(const QString& text, QuestionButtons)
{
    m_calls.append({Kind::Question, TaskDialogIcon::Question, {}, text, {}, {}, {}, {}});
    return takeAnswer(text);
}

QString ScriptedDialogs::openFileName(const FileDialogOptions& options)
{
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
