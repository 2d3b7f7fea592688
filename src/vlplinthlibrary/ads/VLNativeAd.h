// VLNativeAd: native ads per screen. Each screen named by the remote
// document keeps a cache of native ads prepared by its networks (in the
// order of its NetworkOrdering); taking one turns it into a display object
// through its network and starts preparing the next.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/ads/AdObjectLoader.h"
#include "vlplinthlibrary/ads/NetworkOrdering.h"

namespace vl {
class Context;
}

namespace vl::ads {

class VLNativeAd {
public:
    static constexpr double kTimeToTryNextMs = 5000;
    static constexpr double kPrepareTimeLimitMs = 15000;

    explicit VLNativeAd(Context& context) : context_(context) {}
    VLNativeAd(const VLNativeAd&) = delete;
    VLNativeAd& operator=(const VLNativeAd&) = delete;

    void addNetwork(const nlohmann::json& networkInfo);
    void addScreensInfo(const nlohmann::json& screens);
    void setConfiguration(const nlohmann::json&) {}
    std::shared_ptr<platform::DisplayObject> createNative(const std::string& screen,
                                                          const nlohmann::json& params = nlohmann::json::object());
    std::size_t cachedCount(const std::string& screen) const;

private:
    void fill(const std::string& screen);
    AdObjectLoader& loaderFor(const std::string& screen);

    Context& context_;
    std::map<std::string, NetworkPtr> networks_;
    std::map<std::string, std::unique_ptr<NetworkOrdering>> screens_;
    std::map<std::string, std::set<AdObjectPtr>> caches_;
    std::set<std::string> inProgress_;
    std::map<std::string, std::unique_ptr<AdObjectLoader>> loaders_;
};

}  // namespace vl::ads
