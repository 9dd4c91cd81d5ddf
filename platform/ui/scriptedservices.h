#pragma once

#include "uiservices.h"

#include <QPointer>
#include <QWidget>

#include <deque>
#include <vector>

// Stands in for the desktop in tests: records every box and dialog a page asks for and
// answers from queues set up beforehand, so no modal window ever blocks a test.
class ScriptedUiServices final : public UiServices
{
public:
    struct Message
    {
        QString text;
        QString caption;
        MessageIcon icon = MessageIcon::None;
        MessageButtons buttons = MessageButtons::Ok;
        QPointer<QWidget> owner;
    };
    struct FileDialog
    {
        QString caption;
        QString filter;
        QString defaultSuffix; // empty for open dialogs
    };
    struct StartedProgram
    {
        QString program;
        QStringList arguments;
    };

    // Answers for the next boxes that offer a choice (OK and Cancel), in order; an empty
    // queue answers OK. A box with OK alone answers OK without taking an answer, so a
    // script need not know how many notices come before a question.
    void queueAnswer(MessageResult answer) { m_answers.push_back(answer); }
    // Names the user "chooses" in the next open or save dialogs; an empty queue cancels.
    void queueOpenFileName(const QString& name) { m_openNames.push_back(name); }
    void queueSaveFileName(const QString& name) { m_saveNames.push_back(name); }
    // The files "chosen" together in the next dialog that takes several; an empty queue
    // cancels.
    void queueOpenFileNames(const QStringList& names) { m_openNameLists.push_back(names); }
    // The next colour dialogs; nullopt cancels, as does an empty queue.
    void queueColor(std::optional<QColor> color) { m_colors.push_back(color); }
    void setOpenDocumentResult(bool result) { m_openDocumentResult = result; }
    void setStartProgramResult(bool result) { m_startProgramResult = result; }

    const std::vector<Message>& messages() const { return m_messages; }
    // The texts of the boxes shown, in order: what most tests compare.
    QStringList messageTexts() const;
    const std::vector<FileDialog>& fileDialogs() const { return m_fileDialogs; }
    const QStringList& openedDocuments() const { return m_openedDocuments; }
    const std::vector<StartedProgram>& startedPrograms() const { return m_startedPrograms; }
    int colorDialogs() const { return m_colorDialogs; }
    // The texts of the progress boxes asked for, in order (each work ran on a thread).
    const QStringList& progressTexts() const { return m_progressTexts; }
    void clearRecords();

    MessageResult showMessage(QWidget* owner, const QString& text, const QString& caption,
                              MessageIcon icon, MessageButtons buttons) override;
    QString getOpenFileName(QWidget* owner, const QString& caption, const QString& filter) override;
    QStringList getOpenFileNames(QWidget* owner, const QString& caption,
                                 const QString& filter) override;
    QString getSaveFileName(QWidget* owner, const QString& caption, const QString& filter,
                            const QString& defaultSuffix) override;
    std::optional<QColor> chooseColor(QWidget* owner, const QColor& initial) override;
    // Runs the work on a thread of its own, as the desktop does, and waits for it.
    void runWithProgress(QWidget* owner, const QString& text,
                         const std::function<void()>& work) override;
    bool openDocument(const QString& path) override;
    bool startProgram(const QString& program, const QStringList& arguments = {}) override;

private:
    std::vector<Message> m_messages;
    std::vector<FileDialog> m_fileDialogs;
    QStringList m_openedDocuments;
    std::vector<StartedProgram> m_startedPrograms;
    int m_colorDialogs = 0;
    QStringList m_progressTexts;
    std::deque<MessageResult> m_answers;
    std::deque<QString> m_openNames;
    std::deque<QStringList> m_openNameLists;
    std::deque<QString> m_saveNames;
    std::deque<std::optional<QColor>> m_colors;
    bool m_openDocumentResult = true;
    bool m_startProgramResult = true;
};

// Installs services for the life of a scope and puts the earlier ones back after it.
class ScopedUiServices final
{
public:
    explicit ScopedUiServices(UiServices& services) : m_previous(UiServices::install(&services)) {}
    ~ScopedUiServices() { UiServices::install(m_previous); }
    ScopedUiServices(const ScopedUiServices&) = delete;
    ScopedUiServices& operator=(const ScopedUiServices&) = delete;

private:
    UiServices* m_previous;
};
