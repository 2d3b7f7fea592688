// VLTraceback: the calling stack through backtrace(3), symbols demangled.
#include "vlplinthlibrary/core/VLTraceback.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace vl {

namespace {

// Each symbol string from backtrace_symbols is cut into binary and mangled name, demangled where
// possible and added as a line under the header.
std::string demangledFrame(const char* symbol) {
    // "binary(mangled+0x1a) [0xaddress]"
    std::string text(symbol);
    const size_t open = text.find('(');
    const size_t plus = text.find('+', open == std::string::npos ? 0 : open);
    std::string binary = open == std::string::npos ? text : text.substr(0, open);
    std::string function = "?";
    // "app(_Z3foov+0x1a)" has open 3 and plus 11, so substr(4, 7) gives "_Z3foov", shown as
    // "foo()". In "app(+0x1a)" nothing lies between the two marks and the name stays "?".
    if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
        std::string mangled = text.substr(open + 1, plus - open - 1);
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                                        std::free);
        function = status == 0 && readable ? readable.get() : mangled;
    }
    if (binary.empty()) binary = "?";
    return "\t" + binary + ": in function '" + function + "'";
}

}  // namespace

std::string cppTraceback(const std::string& header, int skip) {
    constexpr int kMaxFrames = 48;
    void* addresses[kMaxFrames];
    const int count = backtrace(addresses, kMaxFrames);
    // The strings live inside the one block this call allocates, so freeing the array frees them
    // all.
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(addresses, count), std::free);
    std::string text = header + "\nstack traceback:";
    // Index 0 is this function's own frame; with skip 2 the listing starts at index 3.
    for (int i = 1 + skip; i < count && symbols; ++i) text += "\n" + demangledFrame(symbols.get()[i]);
    return text;
}

}  // namespace vl
