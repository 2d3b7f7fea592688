// VLGlobals: the library's named globals ("VLStyle", "VLTimer", ...), the
// values that the start-up sequences bind by name after loading a module.
// They live in the library context, so every test starts without any.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "vlplinthlibrary/core/VLModuleRegistry.h"

namespace vl {

class VLGlobals {
public:
    explicit VLGlobals(Context&) {}

    // Binds `name`; an absent module clears it.
    void set(const std::string& name, Module module);
    void clear(std::string_view name);
    // The module bound to `name`, or an absent module.
    Module get(std::string_view name) const;
    bool has(std::string_view name) const;
    template <class T>
    std::shared_ptr<T> as(std::string_view name) const {
        return get(name).as<T>();
    }
    // Names in the order they were first bound.
    const std::vector<std::string>& boundOrder() const { return order_; }

private:
    std::map<std::string, Module, std::less<>> values_;
    std::vector<std::string> order_;
};

}  // namespace vl
