/*
 * Prepares the application, then brings up the main window. startProgram installs a
 * RepeatedErrorsLeftOut over the UI services, prepares the book and the data module, and builds
 * the window. The filter passes every call on to the services installed before it, except an
 * Ok-only error box whose text it has already passed. A shared pointer captured in a connection on
 * the window's loginShowing keeps the filter alive until that signal fires or the window ends; its
 * destructor then reinstalls the earlier services.
 */
#include "startup.h"

#include "datamodule.h"
#include "mainwindow.h"
#include "ui/handlers.h"
#include "ui/uiservices.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QTranslator>

void installFontSubstitutions(QApplication& app)
{
    const QStringList installed = QFontDatabase::families();
    // Returns the first candidate, in the order given, that is an installed family, or an empty
    // string when none of them is.
    auto firstInstalled = [&](std::initializer_list<const char*> candidates) {
        for (const char* c : candidates)
            if (installed.contains(QString::fromUtf8(c)))
                return QString::fromUtf8(c);
        return QString();
    };
    const QString sans =
        firstInstalled({"Noto Sans CJK SC", "Noto Sans SC", "WenQuanYi Micro Hei"});
    const QString serif = firstInstalled({"Noto Serif CJK SC", "Noto Serif SC"});
    // Without a serif family the sans one serves for 宋体 as well: with only Noto Sans SC installed,
    // 宋体 and SimSun both map to {Noto Sans SC, Noto Sans SC}.
    const QString song = serif.isEmpty() ? sans : serif;
    if (!sans.isEmpty()) {
        // Pages are laid out for the Windows Chinese fonts; these stand in for them.
        QFont::insertSubstitutions(QStringLiteral("宋体"), {sans, song});
        QFont::insertSubstitutions(QStringLiteral("SimSun"), {sans, song});
        QFont::insertSubstitutions(QStringLiteral("黑体"), {sans});
        QFont::insertSubstitutions(QStringLiteral("SimHei"), {sans});
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {sans});
    }
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    app.setFont(font);
}

QTranslator* installQtTranslations(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    // When the file is absent or cannot be installed, the translator is deleted at once instead of
    // being left as a child of app.
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

void nameApplication(QGuiApplication& app)
{
    app.setApplicationName(applicationTitle());
}

void prepareApplication(QApplication& app)
{
    nameApplication(app);
    installFontSubstitutions(app);
    installQtTranslations(app);
}

// m_shown is declared before m_previous, so it binds to the services in place before install(this)
// replaces them. Swapping the two declarations would bind it to this object, and every call would
// forward to itself.
RepeatedErrorsLeftOut::RepeatedErrorsLeftOut()
    : m_shown(UiServices::instance()), m_previous(UiServices::install(this))
{
}

RepeatedErrorsLeftOut::~RepeatedErrorsLeftOut()
{
    // Reinstalls whatever was in place at construction and replaces whatever is installed now, so
    // filters that overlap must end in the reverse order of their starts.
    UiServices::install(m_previous);
}

MessageResult RepeatedErrorsLeftOut::showMessage(QWidget* owner, const QString& text,
                                                 const QString& caption, MessageIcon icon,
                                                 MessageButtons buttons)
{
    // Only Ok-only error boxes are filtered, by exact text. A repeat returns Ok unshown;
    // questions, other icons and other buttons always pass through. The list of texts grows for
    // the filter's whole life.
    if (icon == MessageIcon::Error && buttons == MessageButtons::Ok) {
        if (m_errors.contains(text))
            return MessageResult::Ok;
        m_errors << text;
    }
    return m_shown.showMessage(owner, text, caption, icon, buttons);
}

QString RepeatedErrorsLeftOut::getOpenFileName(QWidget* owner, const QString& caption,
                                               const QString& filter)
{
    return m_shown.getOpenFileName(owner, caption, filter);
}

QStringList RepeatedErrorsLeftOut::getOpenFileNames(QWidget* owner, const QString& caption,
                                                    const QString& filter)
{
    return m_shown.getOpenFileNames(owner, caption, filter);
}

QString RepeatedErrorsLeftOut::getSaveFileName(QWidget* owner, const QString& caption,
                                               const QString& filter, const QString& defaultSuffix)
{
    return m_shown.getSaveFileName(owner, caption, filter, defaultSuffix);
}

std::optional<QColor> RepeatedErrorsLeftOut::chooseColor(QWidget* owner, const QColor& initial)
{
    return m_shown.chooseColor(owner, initial);
}

void RepeatedErrorsLeftOut::runWithProgress(QWidget* owner, const QString& text,
                                            const std::function<void()>& work)
{
    m_shown.runWithProgress(owner, text, work);
}

bool RepeatedErrorsLeftOut::openDocument(const QString& path)
{
    return m_shown.openDocument(path);
}

bool RepeatedErrorsLeftOut::startProgram(const QString& program, const QStringList& arguments)
{
    return m_shown.startProgram(program, arguments);
}

std::unique_ptr<TForm1> startProgram(TDataModule22& dataModule, const BookLocation& book)
{
    // The local pointer ends at return, and the copy held by the connection below then owns the
    // filter. It is active through prepareBook, the data module's start and the window's
    // construction.
    auto repeatsLeftOut = std::make_shared<RepeatedErrorsLeftOut>();
    // A book that could not be made, or a failed start of the data module, is shown and
    // the program goes on without settings; later uses of the database try to open it
    // again.
    dataModule.setBookFile(book.file);
    runUnder(OnError::Show, [&] { prepareBook(book); });
    runUnder(OnError::Show, [&] { dataModule.DataModuleCreate(); });
    auto window = std::make_unique<TForm1>(dataModule.skinFile);
    // The filter lives in the connection: it ends when the login is up, or with the window.
    QObject::connect(window.get(), &TForm1::loginShowing, window.get(),
                     [repeatsLeftOut]() mutable { repeatsLeftOut.reset(); });
    return window;
}

std::unique_ptr<TForm1> startProgram(TDataModule22& dataModule)
{
    return startProgram(dataModule, bookLocation(QCoreApplication::applicationDirPath()));
}

int runProgram(QApplication& app)
{
    prepareApplication(app);
    TDataModule22 dataModule;
    // Declared after dataModule, the window is destroyed before it.
    const std::unique_ptr<TForm1> window = startProgram(dataModule);
    window->show();
    return app.exec();
}
