// Fuzzes remote tags: a provider answers the input for every key, as a text
// and as a table, and the tags manager reads it through its typed views.
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzContext.h"
#include "platform/Json.h"
#include "vlplinthlibrary/persistence/VLTagsManager.h"

namespace {

class InputTagProvider : public vl::TagProvider {
public:
    std::string input;
    std::string name() const override { return "fuzz"; }
    bool hasLoadedData() const override { return true; }
    std::optional<std::string> getString(const std::string&) override { return input; }
    std::optional<bool> getBoolean(const std::string&) override { return !input.empty() && input[0] == 't'; }
    std::optional<double> getNumber(const std::string&) override { return static_cast<double>(input.size()); }
    std::optional<nlohmann::json> getTable(const std::string&) override {
        platform::JsonDecodeResult decoded = platform::decodeJson(input);
        return decoded.value;
    }
    void fetch(std::function<void(bool)> done) override { done(true); }
    nlohmann::json apply() override { return nullptr; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& run = fuzzsupport::fuzzContext();
    static auto provider = std::make_shared<InputTagProvider>();
    static vl::VLTagsManager manager(run.context, vl::VLTagsManagerParams{{provider}, false, nullptr});
    provider->input = std::string(fuzzsupport::bytesOf(data, size));
    manager.getString("tag");
    manager.getTableWithoutDefault("tag");
    for (const auto& [key, value] : manager.remotePairs("tag")) platform::encodeJson(value);
    for (const auto& [key, value] : manager.getTable("tag").pairs()) platform::encodeJson(value);
    return 0;
}
