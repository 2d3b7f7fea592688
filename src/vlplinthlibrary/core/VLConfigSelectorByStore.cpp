// VLConfigSelectorByStore: store decision and store-specific lookups.
#include "vlplinthlibrary/core/VLConfigSelectorByStore.h"

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/VLConfigRoot.h"

namespace vl {

// Picks one store by letting later names in kStoreOrder overwrite earlier ones, so google and
// amazon together give amazon with multiple_ true, then looks up JSON tables by that name.
VLConfigSelectorByStore::VLConfigSelectorByStore(const VLStoreFlags& store) {
    for (std::string_view name : kStoreOrder) {
        if (!store.isSet(name)) continue;
        if (current_) multiple_ = true;
        current_ = std::string(name);
    }
}

const nlohmann::json* VLConfigSelectorByStore::indexTable(const nlohmann::json& table, const Mapping* mapping) const {
    if (!current_ || !table.is_object()) return nullptr;
    std::string key = *current_;
    if (mapping != nullptr) {
        // A store the mapping lacks keeps its own name as key.
        if (auto it = mapping->find(*current_); it != mapping->end()) key = it->second;
    }
    auto it = table.find(key);
    // The result points into the caller's table and is valid only while that entry lives.
    return it == table.end() ? nullptr : &*it;
}

}  // namespace vl
