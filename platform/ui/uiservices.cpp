/*
 * Provides the desktop implementation of the UI services and the process-wide pointer that lets
 * tests replace it. instance returns the installed services if any, else a desktop one created on
 * first use. install swaps the pointer and hands back the old one for restoring. The shared box
 * helpers all go through the virtual showMessage, so a scripted implementation records them too.
 * runWithProgress combines an input-swallowing event filter, a delayed progress box and a worker
 * thread that quits a local event loop when it ends.
 */
#include "uiservices.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <climits>
#include <exception>
#include <thread>

namespace {

const QString SystemCaption = QStringLiteral("系统提示");

// Any value not listed, like None, gives a box without an icon.
QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Swallows the user's input to every window for as long as it lives: what a click would
// start must wait for the work under way, and is not done after it either.
class InputBlocker final : public QObject
{
public:
    // A filter on the application object sees events for every window before they are delivered.
    InputBlocker() { qApp->installEventFilter(this); }
    ~InputBlocker() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::Close:
            // Returning true drops the event; Close is on the list so no window can be closed
            // while work runs.
            event->ignore();
            return true;
        default:
            return false;
        }
    }
};

// The desktop services of the machine the program runs on.
class DesktopUiServices final : public UiServices
{
public:
    MessageResult showMessage(QWidget* owner, const QString& text, const QString& caption,
                              MessageIcon icon, MessageButtons buttons) override
    {
        // The box starts with OK alone; Cancel is added only for OkCancel, and Escape then maps to
        // it.
        QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Ok, owner);
        // The button texts of a Chinese desktop, whatever translations Qt found.
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        if (buttons == MessageButtons::OkCancel) {
            box.addButton(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
            box.setEscapeButton(QMessageBox::Cancel);
        }
        box.setDefaultButton(QMessageBox::Ok);
        // Any result other than OK counts as Cancel.
        return box.exec() == QMessageBox::Ok ? MessageResult::Ok : MessageResult::Cancel;
    }

    QString getOpenFileName(QWidget* owner, const QString& caption, const QString& filter) override
    {
        return QFileDialog::getOpenFileName(owner, caption, QString(), filter);
    }

    QStringList getOpenFileNames(QWidget* owner, const QString& caption,
                                 const QString& filter) override
    {
        return QFileDialog::getOpenFileNames(owner, caption, QString(), filter);
    }

    QString getSaveFileName(QWidget* owner, const QString& caption, const QString& filter,
                            const QString& defaultSuffix) override
    {
        // The dialog could only ask about the name as typed, which may lack the suffix.
        return withDefaultSuffix(QFileDialog::getSaveFileName(owner, caption, QString(), filter,
                                                              nullptr,
                                                              QFileDialog::DontConfirmOverwrite),
                                 defaultSuffix);
    }

    // A worker thread rather than steps between events: a single statement (an integrity
    // check, a copy of the whole book) can run for seconds.
    void runWithProgress(QWidget* owner, const QString& text,
                         const std::function<void()>& work) override
    {
        // Work that ends within 500 ms shows no box at all, though input is still blocked for its
        // whole run.
        constexpr int QuietMs = 500;
        const InputBlocker blocker;
        QProgressDialog box(text, QString(), 0, 0, owner);
        box.setWindowTitle(applicationTitle());
        box.setWindowModality(Qt::ApplicationModal);
        box.setMinimumDuration(INT_MAX); // shown by the timer below, never by itself
        // The box is the timer's context, so the show call is dropped if the box is gone first.
        QTimer::singleShot(QuietMs, &box, [&box] { box.show(); });
        QEventLoop loop;
        std::exception_ptr failure;
        // Captures by reference; the join below keeps every captured local alive until the thread
        // has ended.
        std::thread worker([&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            // Queued, so the quit runs on the GUI thread; if the work ends before exec starts, the
            // posted quit still runs once the loop does.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        worker.join();
        // Rethrown only after the join, so the thread is never left running.
        if (failure)
            std::rethrow_exception(failure);
    }

    std::optional<QColor> chooseColor(QWidget* owner, const QColor& initial) override
    {
        // An invalid colour is how the dialog reports Cancel.
        const QColor chosen = QColorDialog::getColor(initial, owner);
        if (!chosen.isValid())
            return std::nullopt;
        return chosen;
    }

    bool openDocument(const QString& path) override
    {
        // A file URL lets the desktop choose the program by the file's type.
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }

    bool startProgram(const QString& program, const QStringList& arguments) override
    {
        return QProcess::startDetached(program, arguments);
    }
};

// Null while no test services are installed; install sets and clears it.
UiServices* installedServices = nullptr;

} // namespace

UiServices& UiServices::instance()
{
    if (installedServices)
        return *installedServices;
    // Created on first use and kept for the rest of the program.
    static DesktopUiServices desktop;
    return desktop;
}

UiServices* UiServices::install(UiServices* services)
{
    UiServices* previous = installedServices;
    installedServices = services;
    return previous;
}

void UiServices::error(QWidget* owner, const QString& text)
{
    showMessage(owner, text, SystemCaption, MessageIcon::Error, MessageButtons::Ok);
}

// False for Cancel and for any other way the box is closed.
bool UiServices::confirm(QWidget* owner, const QString& text)
{
    return showMessage(owner, text, SystemCaption, MessageIcon::Question,
                       MessageButtons::OkCancel) == MessageResult::Ok;
}

void UiServices::notice(QWidget* owner, const QString& text)
{
    showMessage(owner, text, applicationTitle(), MessageIcon::None, MessageButtons::Ok);
}

void UiServices::errorBox(const QString& text)
{
    // No handler knows the owner here: the box belongs to whatever window is active.
    showMessage(QApplication::activeWindow(), text, applicationTitle(), MessageIcon::Error,
                MessageButtons::Ok);
}

QString applicationTitle()
{
    return QStringLiteral("Vormel家庭理财软件");
}

QString withDefaultSuffix(const QString& fileName, const QString& suffix)
{
    // For example, ("report", ".csv") and ("report.", "csv") both give report.csv, while
    // "report.txt", an empty name or an empty suffix returns fileName unchanged.
    if (fileName.isEmpty() || suffix.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    QString bare = suffix;
    // Every leading dot is stripped, so ".csv" and "..csv" both add csv.
    while (bare.startsWith(u'.'))
        bare.remove(0, 1);
    return fileName.endsWith(u'.') ? fileName + bare : fileName + u'.' + bare;
}
