// VL: makes a further set of library modules global, in a fixed order (each
// module's load-time effects run in that order), among them the one
// missions-manager instance.
#pragma once

#include <string>
#include <vector>

namespace vl {
class Context;
}

namespace pv {

// The globals bound by the file, in their order.
const std::vector<std::string>& vlBoundGlobals();

void bindVLGlobals(vl::Context& context);

}  // namespace pv
