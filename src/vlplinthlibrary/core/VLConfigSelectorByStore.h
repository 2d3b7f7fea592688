// VLConfigSelectorByStore: the build's current store, decided once from the
// store flags (the last set flag in the order apple, google, amazon,
// microsoft wins), and the lookup of store-specific configuration values.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace vl {

struct VLStoreFlags;

class VLConfigSelectorByStore {
public:
    static constexpr std::array<std::string_view, 4> kStoreOrder = {"apple", "google", "amazon", "microsoft"};
    // Store name -> configuration key of one family.
    using Mapping = std::map<std::string, std::string, std::less<>>;
    struct DefaultMappings {
        Mapping ads{{"apple", "urliOS"}, {"google", "urlAndroid"}, {"amazon", "urlAmazon"}, {"microsoft", "urlMicrosoft"}};
        Mapping analytics{{"apple", "iOS"}, {"google", "android"}, {"amazon", "amazon"}, {"microsoft", "microsoft"}};
        Mapping gtm{{"apple", "appleId"}, {"google", "googleId"}, {"amazon", "amazonId"}};
    };

    explicit VLConfigSelectorByStore(const VLStoreFlags& store);

    const std::optional<std::string>& getCurrentStore() const { return current_; }
    bool getMultipleStoresDetected() const { return multiple_; }
    const DefaultMappings& defaultMappings() const { return mappings_; }
    // The value of `table` under the current store's key (the mapping's entry
    // for the store, else the store's own name); null when there is none.
    const nlohmann::json* indexTable(const nlohmann::json& table, const Mapping* mapping = nullptr) const;

private:
    std::optional<std::string> current_;
    bool multiple_ = false;
    DefaultMappings mappings_;
};

}  // namespace vl
