// VLDummyNetworks: what the three test networks share: the platform's ad
// stand-in they draw on (made without a display when the game lent none).
#pragma once

namespace platform::vendors {
class AdNetworks;
}

namespace vl {
class Context;
}

namespace vl::ads {

platform::vendors::AdNetworks& adNetworksOf(Context& context);

}  // namespace vl::ads
