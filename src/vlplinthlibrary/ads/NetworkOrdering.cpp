// NetworkOrdering: weighted first pick and backfill by priority.
#include "vlplinthlibrary/ads/NetworkOrdering.h"

#include <algorithm>
#include <limits>

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLMath.h"

namespace vl::ads {

// Puts the networks of one screen into the order in which they are tried. The constructor sorts
// them by ascending backfill priority, those without one last, and order() relies on that sort: it
// draws a first network by weight and keeps the rest in sorted order as backfill. The public
// generators differ in what they pass to order() and in whether the result is stored in last_,
// which getOrderedNetworkList() fills on first use.
NetworkOrdering::NetworkOrdering(Context& context, NetworkOrderingParams params)
    : context_(context), params_(std::move(params)) {
    auto priorityOf = [this](const NetworkPtr& network) {
        return getNetworkField(network, &NetworkConfiguration::backfillPriority)
            .value_or(std::numeric_limits<double>::infinity());
    };
    std::sort(params_.networks.begin(), params_.networks.end(),
              [&](const NetworkPtr& a, const NetworkPtr& b) { return priorityOf(a) < priorityOf(b); });
}

std::optional<double> NetworkOrdering::getNetworkField(const NetworkPtr& network,
                                                       std::optional<double> NetworkConfiguration::*field) const {
    return network->getConfigurationField(params_.networkType, params_.screenName, field);
}

OrderedNetworkList NetworkOrdering::order(OrderedNetworkList list) const {
    std::vector<double> weights;
    weights.reserve(list.size());
    for (const auto& network : list) {
        // A missing or negative weight becomes 0, so weights stays parallel to list and a drawn
        // index fits both.
        weights.push_back(std::max(getNetworkField(network, &NetworkConfiguration::weight).value_or(0), 0.0));
    }
    std::size_t filterStart = 0;
    // The rotation moves the drawn network to the front without disturbing the others. With
    // priorities C 0, A 1, B 2 and B drawn, the list becomes B, C, A; the filter then starts at
    // index 1, drops C and leaves B, A. Without a draw the filter covers the whole list.
    if (auto drawn = drawIndexFromWeights(weights, context_.random())) {
        std::rotate(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(*drawn),
                    list.begin() + static_cast<std::ptrdiff_t>(*drawn) + 1);
        filterStart = 1;
    }
    auto backfillable = [this](const NetworkPtr& network) {
        return getNetworkField(network, &NetworkConfiguration::backfillPriority).value_or(-1) > 0;
    };
    auto tail = std::stable_partition(list.begin() + static_cast<std::ptrdiff_t>(filterStart), list.end(),
                                      backfillable);
    list.erase(tail, list.end());
    return list;
}

const OrderedNetworkList& NetworkOrdering::generateNewOrderedNetworkList() {
    last_ = order(params_.networks);
    return *last_;
}

OrderedNetworkList NetworkOrdering::generateOrderedNetworkListWithOnly(const std::set<NetworkPtr>& only) {
    OrderedNetworkList subset;
    // Walking the sorted networks, not the set, keeps the priority order that order() needs.
    for (const auto& network : params_.networks)
        if (only.count(network) > 0) subset.push_back(network);
    return order(std::move(subset));
}

const OrderedNetworkList& NetworkOrdering::getOrderedNetworkList() {
    if (!last_) return generateNewOrderedNetworkList();
    return *last_;
}

std::optional<std::size_t> NetworkOrdering::hasNetwork(const NetworkPtr& network) const {
    auto it = std::find(params_.networks.begin(), params_.networks.end(), network);
    if (it == params_.networks.end()) return std::nullopt;
    return static_cast<std::size_t>(it - params_.networks.begin()) + 1;
}

std::string NetworkOrdering::describe(const OrderedNetworkList& list) {
    std::string text = "{ ";
    for (const auto& network : list) text += network->text() + ", ";
    return text + "}";
}

}  // namespace vl::ads
