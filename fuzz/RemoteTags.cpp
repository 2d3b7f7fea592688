// Fuzzes remote tags: a provider answers the input for every key, as a text
// and as a table, and the tags manager reads it through its typed views.
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "fuzz/FuzzContext.h"
#include "platform/Files.h"
#include "platform/Json.h"
#include "vlplinthlibrary/persistence/VLTagsManager.h"

namespace {

// Feeds one fuzz input to the tags manager in the shape of each tag type. Provider and manager are
// made on the first run and kept; later runs only replace the provider's input, which the manager
// sees because both sides share the object. No result is compared, so a run fails only by crashing
// or letting an exception escape.
class InputTagProvider : public vl::TagProvider {
public:
    std::string input;
    std::string name() const override { return "fuzz"; }
    bool hasLoadedData() const override { return true; }
    std::optional<std::string> getString(const std::string&) override { return input; }
    // The empty check comes first so that input[0] is read only when there is a byte: "true" and
    // "t9" give true, "" and "1" give false.
    std::optional<bool> getBoolean(const std::string&) override { return !input.empty() && input[0] == 't'; }
    std::optional<double> getNumber(const std::string&) override { return static_cast<double>(input.size()); }
    // Input that doesn't decode gives an empty optional, so the manager also meets a provider
    // without a table.
    std::optional<nlohmann::json> getTable(const std::string&) override {
        platform::JsonDecodeResult decoded = platform::decodeJson(input);
        return decoded.value;
    }
    void fetch(std::function<void(bool)> done) override { done(true); }
    nlohmann::json apply() override { return nullptr; }
};

// The game's shipped defaults: one key of each type, the table with entries of each type.
vl::VLTagsManager& managerWith(std::shared_ptr<InputTagProvider> provider) {
    auto& run = fuzzsupport::fuzzContext();
    // This also creates the resource folder above it, which the first write needs.
    std::filesystem::create_directories(run.root / "resource" / "VLConfig");
    platform::writeFileAtomically(run.root / "resource" / "FuzzTags.json",
                                  R"({"text": "t", "number": 1, "flag": false,
                                      "tag": {"a": 1, "b": "x", "c": true, "d": {"e": [1]}}})");
    platform::writeFileAtomically(run.root / "resource" / "VLConfig" / "VLTagsManagerConfig.json",
                                  R"({"fileList": ["FuzzTags.json"]})");
    // Built after both files are written, and only once: a provider passed in a later call would
    // be ignored.
    static vl::VLTagsManager manager(run.context, vl::VLTagsManagerParams{{std::move(provider)}, false, nullptr});
    return manager;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto provider = std::make_shared<InputTagProvider>();
    static vl::VLTagsManager& manager = managerWith(provider);
    provider->input = std::string(fuzzsupport::bytesOf(data, size));
    manager.getString("text");
    manager.getNumber("number");
    manager.getBoolean("flag");
    manager.getTableWithoutDefault("tag");
    // Encoding walks each value down to its nested parts; the text itself is dropped.
    for (const auto& [key, value] : manager.remotePairs("tag")) platform::encodeJson(value);
    for (const auto& [key, value] : manager.getTable("tag").pairs()) platform::encodeJson(value);
    return 0;
}
