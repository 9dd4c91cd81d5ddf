/*
 * Each request a page makes is appended to a record that a test reads afterwards. Each answer is
 * taken from the front of a queue filled beforehand, with a fixed fallback when that queue is
 * empty. clearRecords empties the records only; queued answers and the fixed open and start
 * results stay, so a script can be prepared once and checked in stages.
 */
#include "scriptedservices.h"

#include <exception>
#include <thread>

namespace {
// Pops the oldest queued answer, or returns the fallback when none is queued, so each queued
// answer is used exactly once.
template <class T> T takeFront(std::deque<T>& queue, T whenEmpty)
{
    if (queue.empty())
        return whenEmpty;
    T front = std::move(queue.front());
    queue.pop_front();
    return front;
}
} // namespace

QStringList ScriptedUiServices::messageTexts() const
{
    QStringList texts;
    for (const Message& m : m_messages)
        texts << m.text;
    return texts;
}

void ScriptedUiServices::clearRecords()
{
    m_messages.clear();
    m_fileDialogs.clear();
    m_openedDocuments.clear();
    m_startedPrograms.clear();
    m_colorDialogs = 0;
    m_progressTexts.clear();
}

MessageResult ScriptedUiServices::showMessage(QWidget* owner, const QString& text,
                                              const QString& caption, MessageIcon icon,
                                              MessageButtons buttons)
{
    m_messages.push_back({text, caption, icon, buttons, owner});
    // A box with OK alone consumes no queued answer, which keeps the queued answers lined up with
    // the questions that offer a choice.
    if (buttons == MessageButtons::Ok)
        return MessageResult::Ok;
    return takeFront(m_answers, MessageResult::Ok);
}

QString ScriptedUiServices::getOpenFileName(QWidget*, const QString& caption, const QString& filter)
{
    // Open dialogs record an empty default suffix, as FileDialog expects for them.
    m_fileDialogs.push_back({caption, filter, QString()});
    return takeFront(m_openNames, QString());
}

QStringList ScriptedUiServices::getOpenFileNames(QWidget*, const QString& caption,
                                                 const QString& filter)
{
    m_fileDialogs.push_back({caption, filter, QString()});
    return takeFront(m_openNameLists, QStringList());
}

QString ScriptedUiServices::getSaveFileName(QWidget*, const QString& caption, const QString& filter,
                                            const QString& defaultSuffix)
{
    m_fileDialogs.push_back({caption, filter, defaultSuffix});
    // The real dialog appends the suffix too; pages see the same names in tests.
    return withDefaultSuffix(takeFront(m_saveNames, QString()), defaultSuffix);
}

std::optional<QColor> ScriptedUiServices::chooseColor(QWidget*, const QColor&)
{
    ++m_colorDialogs;
    return takeFront(m_colors, std::optional<QColor>());
}

bool ScriptedUiServices::openDocument(const QString& path)
{
    m_openedDocuments << path;
    return m_openDocumentResult;
}

bool ScriptedUiServices::startProgram(const QString& program, const QStringList& arguments)
{
    m_startedPrograms.push_back({program, arguments});
    return m_startProgramResult;
}

void ScriptedUiServices::runWithProgress(QWidget*, const QString& text,
                                         const std::function<void()>& work)
{
    m_progressTexts << text;
    std::exception_ptr failure;
    // Joined at once, so the call stays synchronous with no event loop running. Anything the work
    // throws is captured on its thread and rethrown on the caller's thread.
    std::thread([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }).join();
    if (failure)
        std::rethrow_exception(failure);
}
