// VLDummyNetworks: the ad stand-in of the context, or a display-less one.
#include "vlplinthlibrary/ads/VLDummyNetworks.h"

#include "platform/native/AdNetworks.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl::ads {

platform::AdNetworks& adNetworksOf(Context& context) {
    if (auto* lent = context.find<platform::AdNetworks>()) return *lent;
    return context.set(std::make_shared<platform::AdNetworks>(context.runtime(), nullptr));
}

}  // namespace vl::ads
