// VLSourceLocation: where in the source a call was made, for tracebacks.
// std::source_location where the compiler provides it; otherwise (clang 14
// with libstdc++, used for the fuzz builds) the same interface over the
// compiler's __builtin_FILE/__builtin_LINE/__builtin_FUNCTION.
#pragma once

#include <source_location>

namespace vl {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
class SourceLocation {
public:
    static constexpr SourceLocation current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                                            const char* function = __builtin_FUNCTION()) noexcept {
        SourceLocation where;
        where.file_ = file;
        where.line_ = line;
        where.function_ = function;
        return where;
    }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr unsigned line() const noexcept { return line_; }
    constexpr unsigned column() const noexcept { return 0; }
    constexpr const char* function_name() const noexcept { return function_; }

private:
    const char* file_ = "";
    unsigned line_ = 0;
    const char* function_ = "";
};
#endif

}  // namespace vl
