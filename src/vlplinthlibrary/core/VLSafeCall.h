// VLSafeCall: `safeCall` runs a function in protected mode. An exception does
// not propagate: it becomes the runtime event "unhandledError" with
// errorMessage, stackTrace and safeCall = true, dispatched synchronously on
// the runtime's dispatcher, and the call answers nothing.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "vlplinthlibrary/core/VLSourceLocation.h"

namespace vl {

class Context;

// A one-frame stack trace text of a call site, in the runtime's traceback form
// with an empty message, so it starts on a line of its own after whatever it
// follows: "\nstack traceback:\n\t<file>:<line>: in function '<function>'"
// (the file relative to the source tree).
std::string tracebackAt(const SourceLocation& where);

namespace detail {
void dispatchUnhandledError(Context& context, const std::string& message, const SourceLocation& where);
}

// void functions answer true when they returned, false after an error;
// others answer their result, or nothing after an error. Never throws.
template <class F>
auto safeCall(Context& context, F&& function, SourceLocation where = SourceLocation::current()) {
    using Result = std::invoke_result_t<F>;
    using Answer = std::conditional_t<std::is_void_v<Result>, bool, std::optional<Result>>;
    try {
        if constexpr (std::is_void_v<Result>) {
            std::forward<F>(function)();
            return Answer{true};
        } else {
            return Answer{std::forward<F>(function)()};
        }
    } catch (const std::exception& error) {
        detail::dispatchUnhandledError(context, error.what(), where);
    } catch (...) {
        detail::dispatchUnhandledError(context, "unknown error", where);
    }
    return Answer{};
}

}  // namespace vl
