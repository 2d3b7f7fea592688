// Tests of the per-screen network ordering: weighted first pick, backfill
// by priority, and the subset lists.
#include "vlplinthlibrary/ads/NetworkOrdering.h"

#include "AdsFixture.h"

namespace {

using adstest::AdsFixture;
using adstest::ScriptedNetwork;
using vl::ads::NetworkPtr;

class NetworkOrdering : public AdsFixture {
protected:
    // Sets the values for the whole interstitial kind, with no per-screen ones. An empty priority
    // means that none was configured.
    NetworkPtr network(const std::string& name, double weight, std::optional<double> priority) {
        auto made = std::make_shared<ScriptedNetwork>();
        made->name = name;
        made->addConfiguration("interstitial", {weight, priority, {}});
        return made;
    }
    std::vector<std::string> names(const vl::ads::OrderedNetworkList& list) {
        std::vector<std::string> out;
        for (const auto& n : list) out.push_back(n->name);
        return out;
    }
    // The screen is fixed to ScreenHome, so only extra values given for that name affect these
    // orderings.
    vl::ads::NetworkOrdering ordering(std::vector<NetworkPtr> networks) {
        return vl::ads::NetworkOrdering(*context, {"interstitial", "ScreenHome", std::move(networks)});
    }
};

TEST_F(NetworkOrdering, DrawnFirstThenBackfillByPriority) {
    struct Case {
        std::vector<std::tuple<const char*, double, std::optional<double>>> networks;
        std::vector<std::string> expected;
    };
    // A weight above 0 enters the draw for first place; a priority above 0 enters the backfill,
    // lowest number first. In the last row only C has a weight, so it leads despite its priority
    // 7, followed by B with 3 and A with 9. A network with neither is left out. No row has more
    // than one weighted network, so the draw has a single outcome.
    const std::vector<Case> cases = {
        {{{"A", 0, 1}, {"B", 0, 2}}, {"A", "B"}},
        {{{"A", 10, 0}, {"B", 0, 5}}, {"A", "B"}},
        {{{"A", 0, 0}}, {}},
        {{{"A", 0, std::nullopt}, {"B", 0, 3}}, {"B"}},
        {{{"A", 0, 9}, {"B", 0, 3}, {"C", 5, 7}}, {"C", "B", "A"}},
    };
    for (const auto& c : cases) {
        std::vector<NetworkPtr> made;
        for (const auto& [name, weight, priority] : c.networks) made.push_back(network(name, weight, priority));
        auto order = ordering(made);
        EXPECT_EQ(names(order.generateNewOrderedNetworkList()), c.expected);
    }
}

TEST_F(NetworkOrdering, FirstPickFollowsWeightsAndIsNotRepeated) {
    auto a = network("A", 1, 3);
    auto b = network("B", 3, 2);
    auto order = ordering({a, b});
    EXPECT_EQ(order.networks().front(), b);  // sorted by priority
    int firstB = 0;
    // B should lead in 3 / (1 + 3) = 0.75 of the draws. Over 4000 draws the standard deviation is
    // about 0.007, so the tolerance of 0.03 leaves more than four of them for chance.
    for (int i = 0; i < 4000; ++i) {
        auto list = order.generateNewOrderedNetworkList();
        // The network that loses the draw still follows as backfill, and the winner is not listed
        // a second time.
        ASSERT_EQ(list.size(), 2u);
        EXPECT_NE(list[0], list[1]);
        if (list[0] == b) ++firstB;
    }
    EXPECT_NEAR(firstB / 4000.0, 0.75, 0.03);
}

TEST_F(NetworkOrdering, PerScreenValuesWinAndSubsetsLeaveTheStoredList) {
    auto a = network("A", 5, 2);
    auto b = network("B", 0, 1);
    // For ScreenHome this weight of 50 replaces the 0 that B has for the whole kind, as the last
    // check confirms.
    b->addExtraConfiguration("interstitial", "ScreenHome", {50, {}, {}});
    auto order = ordering({a, b});
    const auto& stored = order.getOrderedNetworkList();
    EXPECT_EQ(&stored, &order.getOrderedNetworkList());
    // Which network leads is drawn at random, so the names are copied and compared with themselves
    // later. stored is a reference and would follow a change of the list.
    auto before = names(stored);
    EXPECT_TRUE(order.generateOrderedNetworkListWithOnly({}).empty());
    EXPECT_EQ(names(order.generateOrderedNetworkListWithOnly({a})), std::vector<std::string>{"A"});
    EXPECT_EQ(names(order.getOrderedNetworkList()), before);
    EXPECT_EQ(order.hasNetwork(b), 1u);
    // A network that was not handed to the ordering gives an empty optional, not a number.
    EXPECT_EQ(order.hasNetwork(network("C", 1, 1)), std::nullopt);
    EXPECT_EQ(order.getNetworkField(b, &vl::ads::NetworkConfiguration::weight), 50);
}

}  // namespace
