#pragma once

#include <QApplication>

#include <QObject>

#include <cstddef>
#include <exception>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

// The application object: every event handler runs through notify(), so an error a
// handler does not catch is shown by the standard error box and the program goes on.
class VormelApplication final : public QApplication
{
public:
    VormelApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The standard error box for an error a handler did not catch: the database layer's
// message, the error's text, or a general text for an error that carries none.
void reportUncaught(const std::exception_ptr& error);

// What becomes of an error a handler does not catch: shown in the standard error box
// (as under notify()), or dropped without a word (a block whose failure leaves the page
// as it was, such as figures that stay as they stood).
enum class OnError
{
    Show,
    Drop
};

// Runs a block under an error policy: for a direct call (a test, a timer callback, an
// event filter, a best-effort step inside a handler) that must behave as a wired handler.
template <class Block> void runUnder(OnError policy, Block&& block)
{
    try {
        std::forward<Block>(block)();
    } catch (...) {
        if (policy == OnError::Show)
            reportUncaught(std::current_exception());
    }
}

namespace wiring {

// The argument types of a signal.
template <class Signal> struct SignalArguments;
template <class Sender, class... Arguments> struct SignalArguments<void (Sender::*)(Arguments...)>
{
    using Types = std::tuple<Arguments...>;
};

// Whether the handler takes the first of the signal's arguments given by I.
template <class Handler, class Arguments, std::size_t... I>
constexpr bool takesLeading(std::index_sequence<I...>)
{
    return std::is_invocable_v<Handler&, std::tuple_element_t<I, Arguments>...>;
}

// How many of the signal's leading arguments the handler takes, as connect() counts
// them: a cellClicked(row, column) handler may take the row alone, a timeout handler
// none (never the tag of a private signal).
template <class Handler, class Arguments, std::size_t N = std::tuple_size_v<Arguments>>
constexpr std::size_t leadingTaken()
{
    if constexpr (takesLeading<Handler, Arguments>(std::make_index_sequence<N>{})) {
        return N;
    } else {
        static_assert(N > 0, "the handler cannot be called with the signal's arguments");
        if constexpr (N > 0)
            return leadingTaken<Handler, Arguments, N - 1>();
        else
            return 0;
    }
}

// A page's member function as a handler of that page.
template <class Context, class Handler> auto bound(Context* context, Handler handler)
{
    if constexpr (std::is_member_function_pointer_v<Handler>)
        return [ context, handler ]<class... A>(
            A && ... arguments) requires std::is_invocable_v<Handler, Context*, A...>
        {
            std::invoke(handler, context, std::forward<A>(arguments)...);
        };
    else
        return handler;
}

// The slot connect() is given: it takes exactly the arguments the handler takes and
// runs the handler under the policy.
template <class Arguments, class Handler, std::size_t... I>
auto guarded(OnError policy, Handler handler, std::index_sequence<I...>)
{
    return [policy,
            call = std::move(handler)](std::tuple_element_t<I, Arguments>... arguments) mutable {
        runUnder(policy, [&] { std::invoke(call, arguments...); });
    };
}

} // namespace wiring

// The one way a control's signal reaches its handler: the error policy stands where the
// handler is wired. The handler is a callable or a member function of `context`, and
// takes as many of the signal's leading arguments as it needs; the connection ends with
// `context`.
//   wire(DBGridEh1, &DataGrid::cellClicked, this, OnError::Drop, &PlanPage::DBGridEh1CellClick);
template <class Sender, class Signal, class Context, class Handler>
QMetaObject::Connection wire(const Sender* sender, Signal signal, Context* context, OnError policy,
                             Handler handler)
{
    static_assert(std::is_base_of_v<QObject, Context>, "the handler ends with a QObject");
    using Arguments = typename wiring::SignalArguments<Signal>::Types;
    auto call = wiring::bound(context, std::move(handler));
    constexpr std::size_t taken = wiring::leadingTaken<decltype(call), Arguments>();
    return QObject::connect(
        sender, signal, context,
        wiring::guarded<Arguments>(policy, std::move(call), std::make_index_sequence<taken>{}));
}

