// Fuzzes the translations reader: a translation file of any bytes is taken
// (decoded, as the JSON backend does), refused with a vl::Error naming its
// key, or ignored when it does not decode; every key of an accepted file
// then translates, with counts and values, without throwing.
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzContext.h"
#include "platform/Json.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/presentation/VLI18n.h"

namespace {

class InputBackend : public vl::VLI18nBackend {
public:
    nlohmann::json data = nlohmann::json::object();
    nlohmann::json getLocaleData(const std::string&, const std::string& locale) override {
        return locale == "en" ? data : nlohmann::json::object();
    }
};

// Every key of the tree, dotted, as the translator is asked for them.
void collectKeys(const nlohmann::json& tree, const std::string& prefix, std::vector<std::string>& keys) {
    if (!tree.is_object() || keys.size() > 64) return;
    for (const auto& [key, value] : tree.items()) {
        const std::string full = prefix.empty() ? key : prefix + "." + key;
        keys.push_back(full);
        collectKeys(value, full, keys);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& run = fuzzsupport::fuzzContext();
    auto backend = std::make_shared<InputBackend>();
    platform::JsonDecodeResult decoded = platform::decodeJson(fuzzsupport::bytesOf(data, size));
    if (decoded.value) backend->data = *decoded.value;
    vl::VLI18nConfig config;
    config.supportedLocales = {{"en", true}};
    config.currentLocale = "en";
    vl::VLI18n i18n(run.context);
    i18n.configure(config, backend);
    try {
        i18n.setup();
    } catch (const vl::Error&) {
        return 0;
    }
    std::vector<std::string> keys;
    collectKeys(backend->data, "", keys);
    for (const std::string& key : keys) {
        if (key.empty()) continue;
        for (double count : {0.0, 1.0, 2.0, 5.0, 1e300}) {
            i18n.t(key, {{"count", count}, {"name", "Ana"}}, {count, "x"});
        }
        i18n.getNode(key);
    }
    return 0;
}
