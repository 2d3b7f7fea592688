// VLDummyNetworks: the ad stand-in of the context, or a display-less one.
#include "vlplinthlibrary/ads/VLDummyNetworks.h"

#include "platform/vendors/AdNetworks.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl::ads {

platform::vendors::AdNetworks& adNetworksOf(Context& context) {
    if (auto* lent = context.find<platform::vendors::AdNetworks>()) return *lent;
    return context.set(std::make_shared<platform::vendors::AdNetworks>(context.runtime(), nullptr));
}

}  // namespace vl::ads
