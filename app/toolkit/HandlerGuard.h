#pragma once

#include <exception>
#include <type_traits>
#include <utility>

// Thrown to leave a handler, and every handler it runs inside, without a word: the handler has
// nothing more to do, and no box is shown.
struct HandlerAbandoned {};

// Shows the error in flight (a std::exception by its what(), read as UTF-8) in the default error
// box; a HandlerAbandoned shows nothing. Call only from a catch block.
void ReportHandlerError(std::exception_ptr error);

// A handler whose exceptions go to the default error box instead of the event loop. Callable with
// exactly the arguments the wrapped handler takes, so connect() sees its true arity.
template <class F> class GuardedHandler {
public:
    explicit GuardedHandler(F handler) : handler_(std::move(handler)) {}

    template <class... Args>
    auto operator()(Args&&... args) const
        -> decltype(std::declval<F&>()(std::forward<Args>(args)...), void()) {
        try {
            handler_(std::forward<Args>(args)...);
        } catch (...) {
            ReportHandlerError(std::current_exception());
        }
    }

private:
    mutable F handler_;
};

// Wraps a handler for connect(): an exception abandons the handler and is shown in the default
// error box; nothing reaches the event loop.
template <class F> auto Guarded(F handler) {
    return GuardedHandler<std::decay_t<F>>(std::move(handler));
}
