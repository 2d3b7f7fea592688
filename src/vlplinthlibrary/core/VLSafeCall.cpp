// VLSafeCall: the "unhandledError" event of a failed protected call.
#include "vlplinthlibrary/core/VLSafeCall.h"

#include <cstdio>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

namespace {

// The source file relative to the source tree. A shared compiler cache
// rewrites absolute paths to paths relative to the build folder
// ("../../tests/..."), which the build's prefix map cannot strip.
std::string_view sourceRelative(std::string_view file) {
    while (file.rfind("../", 0) == 0 || file.rfind("./", 0) == 0) file.remove_prefix(file.find('/') + 1);
    return file;
}

}  // namespace

std::string tracebackAt(const SourceLocation& where) {
    return std::string("\nstack traceback:\n\t") + std::string(sourceRelative(where.file_name())) + ":" +
           std::to_string(where.line()) +
           ": in function '" + where.function_name() + "'";
}

namespace detail {

void dispatchUnhandledError(Context& context, const std::string& message, const SourceLocation& where) {
    nlohmann::json event = {
        {"name", "unhandledError"},
        {"errorMessage", message},
        {"stackTrace", tracebackAt(where)},
        {"safeCall", true},
    };
    try {
        context.runtime().events().dispatch("unhandledError", event);
    } catch (const std::exception& error) {
        // A failing error listener must not undo the protection of the call.
        std::fprintf(stderr, "WARNING : safeCall: an unhandledError listener failed: %s\n", error.what());
    }
}

}  // namespace detail

}  // namespace vl
