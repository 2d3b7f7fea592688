// VLTraceback: the text of the calling C++ stack, in the form the crash
// reporter parses and the library's warnings print.
#pragma once

#include <string>

namespace vl {

// `header` as the message line, "stack traceback:", then one tab-indented
// frame per line ("\t<binary>: in function '<symbol>'"), innermost first,
// skipping `skip` frames besides this function's own.
std::string cppTraceback(const std::string& header, int skip = 0);

}  // namespace vl
