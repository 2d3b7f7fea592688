// VLGTM: the tag provider "gtm": remote configuration values from a
// tag-manager container, and pushes into its data layer, through the native
// plug-in "VLNTagsManager". Without the plug-in every answer is empty, so the
// tags manager falls through to its next provider.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/analytics/VLNativeCalls.h"
#include "vlplinthlibrary/persistence/VLTagsManager.h"

namespace vl {

class Context;

class VLGTM : public TagProvider {
public:
    static constexpr const char* kPluginName = "VLNTagsManager";

    explicit VLGTM(Context& context);
    ~VLGTM() override;

    std::string name() const override { return "gtm"; }
    void initGTM() override;
    bool hasLoadedData() const override { return loaded_; }
    std::optional<std::string> getString(const std::string& key) override;
    std::optional<bool> getBoolean(const std::string& key) override;
    std::optional<double> getNumber(const std::string& key) override;
    std::optional<nlohmann::json> getTable(const std::string& key) override;
    // A text or a number; anything else throws vl::Error.
    void pushValue(const std::string& key, const nlohmann::json& value) override;
    void fetch(std::function<void(bool success)> done) override;
    nlohmann::json apply() override { return nlohmann::json::object(); }

private:
    struct Decoded {
        std::string text;
        nlohmann::json table;
    };

    Context& context_;
    NativePlugin plugin_;
    bool loaded_ = false;
    // Decoded tables by key, reused while the container's text stays the same.
    std::map<std::string, Decoded> tables_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vl
