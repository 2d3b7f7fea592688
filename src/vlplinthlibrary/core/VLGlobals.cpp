// VLGlobals: named globals of the library context.
#include "vlplinthlibrary/core/VLGlobals.h"

#include <algorithm>

namespace vl {

// Keeps modules by name in a map, beside a list of the names in binding order. set and clear
// change both together; rebinding a name keeps its place in the list, while clearing and binding
// it again moves it to the end.
void VLGlobals::set(const std::string& name, Module module) {
    if (!module) {
        clear(name);
        return;
    }
    if (values_.find(name) == values_.end()) order_.push_back(name);
    values_[name] = std::move(module);
}

void VLGlobals::clear(std::string_view name) {
    auto it = values_.find(name);
    if (it == values_.end()) return;
    values_.erase(it);
    order_.erase(std::remove(order_.begin(), order_.end(), name), order_.end());
}

Module VLGlobals::get(std::string_view name) const {
    auto it = values_.find(name);
    return it == values_.end() ? Module{} : it->second;
}

bool VLGlobals::has(std::string_view name) const { return values_.find(name) != values_.end(); }

}  // namespace vl
