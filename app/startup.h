#pragma once

#include "booklocation.h"
#include "ui/uiservices.h"

#include <memory>

class QApplication;
class QCoreApplication;
class QGuiApplication;
class QTranslator;
class TDataModule22;
class TForm1;

// Makes the Windows font names the pages ask for (宋体, 黑体, MS Sans Serif) resolve to
// the installed CJK font, and sets the program's default font.
void installFontSubstitutions(QApplication& app);

// Installs Qt's Simplified Chinese translations (context menus of inputs, the buttons of
// standard dialogs), whatever the system's language; the translator belongs to `app`.
// nullptr when they are not installed on the machine: Qt's texts then stay English.
QTranslator* installQtTranslations(QCoreApplication& app);

// Names the application. No display name is set: Qt would append it to the title of
// every window, so a box captioned 系统提示 would read "系统提示 — Vormel家庭理财软件".
void nameApplication(QGuiApplication& app);

// What the program sets before its first window: title, fonts and Qt's own texts.
void prepareApplication(QApplication& app);

// While alive, stands in for the installed UI services and leaves out an error box whose
// text one before it already showed; everything else passes through. A book that cannot
// be opened fails every access of the start the same way, and once is enough to say so.
class RepeatedErrorsLeftOut final : public UiServices
{
public:
    RepeatedErrorsLeftOut();
    ~RepeatedErrorsLeftOut() override;
    RepeatedErrorsLeftOut(const RepeatedErrorsLeftOut&) = delete;
    RepeatedErrorsLeftOut& operator=(const RepeatedErrorsLeftOut&) = delete;

    MessageResult showMessage(QWidget* owner, const QString& text, const QString& caption,
                              MessageIcon icon, MessageButtons buttons) override;
    QString getOpenFileName(QWidget* owner, const QString& caption, const QString& filter) override;
    QStringList getOpenFileNames(QWidget* owner, const QString& caption,
                                 const QString& filter) override;
    QString getSaveFileName(QWidget* owner, const QString& caption, const QString& filter,
                            const QString& defaultSuffix) override;
    std::optional<QColor> chooseColor(QWidget* owner, const QColor& initial) override;
    void runWithProgress(QWidget* owner, const QString& text,
                         const std::function<void()>& work) override;
    bool openDocument(const QString& path) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;

private:
    UiServices& m_shown;
    UiServices* m_previous;
    QStringList m_errors;
};

// The start before the message loop: the book is made when it belongs in the user's
// data folder and is not there yet, the data module opens it, then the main window is
// made. Until its login dialog is up, an error repeated by the home page or the login is
// shown only once (see RepeatedErrorsLeftOut).
std::unique_ptr<TForm1> startProgram(TDataModule22& dataModule, const BookLocation& book);
// The same with the book where the program's own folder says it is (see bookLocation).
std::unique_ptr<TForm1> startProgram(TDataModule22& dataModule);

// Brings the program up in its fixed order (title, data module, main window) and runs
// the message loop until the main window closes.
int runProgram(QApplication& app);
