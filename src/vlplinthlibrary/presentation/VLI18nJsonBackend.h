// VLI18nJsonBackend: the default translation backend. It reads
// "<folder><locale>/Strings.json" from the resource directory through the
// JSON-file table store; a missing or undecodable file gives no translations
// (the store reports an undecodable one).
#pragma once

#include "vlplinthlibrary/presentation/VLI18n.h"

namespace vl {

class VLI18nJsonBackend : public VLI18nBackend {
public:
    explicit VLI18nJsonBackend(Context& context) : context_(context) {}
    nlohmann::json getLocaleData(const std::string& folder, const std::string& locale) override;

private:
    Context& context_;
};

}  // namespace vl
