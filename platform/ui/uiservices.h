#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

enum class MessageIcon
{
    None,
    Error,
    Question,
    Information,
    Warning
};
enum class MessageButtons
{
    Ok,
    OkCancel
};
enum class MessageResult
{
    Ok,
    Cancel
};

// Everything modal or outside the program that a page asks for: message boxes, file
// and colour dialogs, opening documents and starting programs. Tests install a
// scripted implementation that records what was shown and answers from a script.
class UiServices
{
public:
    virtual ~UiServices() = default;

    // The services in force (the real ones unless a test installed others).
    static UiServices& instance();
    // Installs `services` (not owned); nullptr returns to the real ones. Returns the
    // services installed before (nullptr for the real ones), so a test can put them back.
    static UiServices* install(UiServices* services);

    virtual MessageResult showMessage(QWidget* owner, const QString& text, const QString& caption,
                                      MessageIcon icon, MessageButtons buttons) = 0;
    // Empty text when the user cancels. `filter` as Qt writes it ("备份文件 (*.bak)").
    virtual QString getOpenFileName(QWidget* owner, const QString& caption,
                                    const QString& filter) = 0;
    // Several files at once, in the order the dialog gives them; empty when cancelled.
    virtual QStringList getOpenFileNames(QWidget* owner, const QString& caption,
                                         const QString& filter) = 0;
    // The chosen name with `defaultSuffix` appended when it has none; empty when cancelled.
    // An existing file of that name is chosen without a question: the caller replaces it.
    virtual QString getSaveFileName(QWidget* owner, const QString& caption, const QString& filter,
                                    const QString& defaultSuffix) = 0;
    virtual std::optional<QColor> chooseColor(QWidget* owner, const QColor& initial) = 0;
    // Runs `work` on a worker thread while the window keeps painting and takes no input;
    // when it runs longer than half a second, a box with `text` says what is going on.
    // Rethrows what `work` threw. `work` touches no widget, and nothing else uses what it
    // uses meanwhile: the window takes no input until it is done.
    virtual void runWithProgress(QWidget* owner, const QString& text,
                                 const std::function<void()>& work) = 0;
    // Opens a document with the desktop's default program; false when that failed.
    virtual bool openDocument(const QString& path) = 0;
    // Starts a program detached; false when it could not be started.
    virtual bool startProgram(const QString& program, const QStringList& arguments = {}) = 0;

    // The program's kinds of box, all through showMessage:
    // "系统提示" with the error icon and OK.
    void error(QWidget* owner, const QString& text);
    // "系统提示" with the question icon, OK and Cancel; true only for OK.
    bool confirm(QWidget* owner, const QString& text);
    // A plain notice with the application title as caption and OK.
    void notice(QWidget* owner, const QString& text);
    // The standard error box for an error no handler caught: its text, the application title.
    void errorBox(const QString& text);
};

// The application title, caption of plain notices and of the standard error box.
QString applicationTitle();

// `fileName` with ".suffix" appended when it has no suffix of its own; `suffix` may be
// given with or without its dot. Empty names stay empty (a cancelled dialog).
QString withDefaultSuffix(const QString& fileName, const QString& suffix);
