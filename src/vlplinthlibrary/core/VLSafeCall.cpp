// VLSafeCall: the "unhandledError" event of a failed protected call.
#include "vlplinthlibrary/core/VLSafeCall.h"

#include <cstdio>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

namespace {

// A compiler cache may hand the compiler the source as a path relative to
// the build folder ("../../src/..."): the report names it from the tree.
std::string_view sourceTreePath(std::string_view file) {
    while (file.starts_with("../") || file.starts_with("./")) file.remove_prefix(file.find('/') + 1);
    return file;
}

}  // namespace

std::string tracebackAt(const SourceLocation& where) {
    return std::string("\nstack traceback:\n\t") + std::string(sourceTreePath(where.file_name())) + ":" +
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
