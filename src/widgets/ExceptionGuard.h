#pragma once

#include <QString>

#include <exception>
#include <type_traits>
#include <utility>

// The last line of defence against an exception that a slot, an event
// filter or a broadcast lets out: Qt's event loop must never see one (it
// would end the program, and Qt's own frames do not clean up on the way).
// The message is shown, as a plain message box, and the session goes on.

// The text shown for an exception nobody handled: the program's own French
// message, or a general sentence for anything else.
QString UnhandledExceptionMessage(const std::exception_ptr& error);

// Shows that text through the DialogService (standard error output when
// there is none). While one such message is on screen, further ones only go
// to the log: a window that fails at every repaint must not stack message
// boxes without end.
void ShowUnhandledException(const std::exception_ptr& error);

// Runs the body; an exception it lets out is shown and goes no further.
// Answers the body's answer, or a value-initialised one (false, 0, empty)
// when it threw.
template <class Body> auto RunGuarded(Body&& body)
{
    using Result = decltype(body());
    std::exception_ptr error;
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        error = std::current_exception();
    }
    // Shown outside the handler: the message box runs an event loop.
    ShowUnhandledException(error);
    if constexpr (!std::is_void_v<Result>)
        return Result{};
}
