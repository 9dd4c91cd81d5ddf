#include "handlers.h"

#include "db/dberror.h"
#include "uiservices.h"

namespace {
// The text the standard error box shows: the database layer's own message, or the
// error's text; an error that carries none still gets a box rather than silence.
QString describe(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const DbError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("发生了未知错误。");
}
} // namespace

VormelApplication::VormelApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VormelApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportUncaught(std::current_exception());
    }
    // The event counts as handled: the handler ran as far as it could.
    return true;
}

void reportUncaught(const std::exception_ptr& error)
{
    if (!error)
        return;
    UiServices::instance().errorBox(describe(error));
}
