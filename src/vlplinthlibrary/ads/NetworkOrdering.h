// NetworkOrdering: the order in which the networks of one screen are asked
// for an ad of one kind: a first network drawn at random by weight, then the
// backfill networks by ascending backfill priority (those of priority 0 or
// less left out). Weights and priorities are read per screen through the
// registry's configuration lookup.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "vlplinthlibrary/ads/NetworkModule.h"

namespace vl {
class Context;
}

namespace vl::ads {

using OrderedNetworkList = std::vector<NetworkPtr>;

struct NetworkOrderingParams {
    std::string networkType;
    std::string screenName;
    std::vector<NetworkPtr> networks;
};

class NetworkOrdering {
public:
    NetworkOrdering(Context& context, NetworkOrderingParams params);

    // A new list from all networks; it becomes the last list.
    const OrderedNetworkList& generateNewOrderedNetworkList();
    // A list from the members of `only`, leaving the last list as it was.
    OrderedNetworkList generateOrderedNetworkListWithOnly(const std::set<NetworkPtr>& only);
    // The last list, generated first when there is none.
    const OrderedNetworkList& getOrderedNetworkList();
    // Position from 1 of the network among the ordering's networks.
    std::optional<std::size_t> hasNetwork(const NetworkPtr& network) const;
    std::optional<double> getNetworkField(const NetworkPtr& network,
                                          std::optional<double> NetworkConfiguration::*field) const;

    const std::string& networkType() const { return params_.networkType; }
    const std::string& screenName() const { return params_.screenName; }
    const std::vector<NetworkPtr>& networks() const { return params_.networks; }

    static std::string describe(const OrderedNetworkList& list);

private:
    OrderedNetworkList order(OrderedNetworkList list) const;

    Context& context_;
    NetworkOrderingParams params_;
    std::optional<OrderedNetworkList> last_;
};

}  // namespace vl::ads
