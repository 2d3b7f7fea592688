// VLStoreRedirector: opens an app's page in the build's store: the
// platform's app-store pop-up on the stores that have one ("apple",
// "google", "amazon"), else a direct web link where one is known (the
// Amazon store's site, over https, on the host of VLStoreRedirectorConfig's
// "amazonHost"). The Windows Phone store has neither.
#pragma once

#include <optional>
#include <string>

namespace vl {

class Context;

struct StoreRedirect {
    std::string appleID;                   // the app's numeric id in the iOS store
    std::optional<std::string> nookAppEAN;  // the app's EAN in the Nook store
    std::optional<std::string> bundleID;    // the app's Android package name
};

class VLStoreRedirector {
public:
    static constexpr const char* kConfigName = "VLStoreRedirectorConfig";
    static constexpr const char* kDefaultAmazonHost = "www.amazon.com";

    explicit VLStoreRedirector(Context& context) : context_(context) {}

    // True when the store's page was shown (its pop-up or its web link).
    bool redirect(const StoreRedirect& params);
    // The Amazon store's web link for a package name.
    std::string amazonLink(const std::string& bundleID) const;

private:
    Context& context_;
};

}  // namespace vl
