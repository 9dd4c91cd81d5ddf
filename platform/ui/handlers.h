#pragma once

#include <QApplication>

#include <exception>
#include <utility>

// The application object: every event handler runs through notify(), so an error a
// handler does not catch is shown by the standard error box and the program goes on.
class VormelApplication final : public QApplication
{
public:
    VormelApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs a handler; an error it does not catch goes to the standard error box.
// For code that runs outside Qt's event delivery (a direct call from a test, a timer
// callback wrapped by hand) so it behaves as under notify().
void reportUncaught(const std::exception_ptr& error);

template <class Handler> void runHandler(Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        reportUncaught(std::current_exception());
    }
}

// A guarded block: errors inside it are dropped without a message.
template <class Block> void dropErrors(Block&& block)
{
    try {
        std::forward<Block>(block)();
    } catch (...) {
    }
}
