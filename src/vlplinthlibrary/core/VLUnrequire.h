// VLUnrequire: `unrequire(name)` makes the loader forget a loaded module, so
// the next load runs it again; it also clears the global of that name and the
// one native library opened for it.
#pragma once

#include <string>

namespace vl {

class Context;

struct UnrequireResult {
    bool ok = true;
    std::string message;  // why not, when !ok
};

UnrequireResult unrequire(Context& context, const std::string& name);

}  // namespace vl
