// Tests of the interaction descriptions made from remote tags.
#include "vlplinthlibrary/contents/VLInteractionGTMParser.h"

#include <gtest/gtest.h>

#include "ContentsFixture.h"
#include "vlplinthlibrary/contents/VLInteractionManager.h"
#include "vlplinthlibrary/core/VLError.h"

using nlohmann::json;

namespace {

// Turns remote tags into interaction descriptions, then hands them to the interaction manager to
// see that they really run. The constructor publishes one remote rule; the tests add inline rules
// beside it, with a caller's own condition that must stay reachable through the returned
// configuration.
class VLInteractionGTMParser : public contentstest::ContentsFixture {
protected:
    VLInteractionGTMParser() {
        json criterion = {{"update", "flag"}, {"condition", "flag"}, {"target", true}};
        json rule = json::object();
        rule["criteria"]["acceptedFeedback"] = criterion;
        remoteTags({{"remoteRule", rule}});
    }
};

TEST_F(VLInteractionGTMParser, NamesResolveAgainstTheCallersActionsThenTheBuiltInOnes) {
    auto actions = std::make_shared<vl::VLInteractionActions>();
    actions->condition["always"] = [](const json&, const std::string&, const json&, const vl::VLInteractionFacts&) {
        return true;
    };
    vl::VLInteractionGTMParserParams params;
    params.actions = actions;
    // A value of true fetches the remote tag of the same name, and a table is the description
    // itself. The last two carry names nobody defines and an action from outside the library.
    params.gtmMacros = {
        {"remoteRule", true},
        {"custom", {{"criteria", {{"x", {{"condition", "always"}}}}}}},
        {"unknown", {{"criteria", {{"x", {{"update", "nosuch"}, {"condition", "nosuch"}}}}}}},
        {"foreign", {{"action", {{"config", "game.Hack"}}}}},
    };
    const vl::VLInteractionsConfig config = vl::VLInteractionGTMParser::newInteractionsConfig(context, params);
    ASSERT_EQ(config.descriptions.size(), 4u);
    EXPECT_EQ(config.descriptions.at("remoteRule")["criteria"]["acceptedFeedback"]["update"], "flag");
    EXPECT_FALSE(config.descriptions.at("unknown")["criteria"]["x"].contains("update"));
    EXPECT_FALSE(config.descriptions.at("unknown")["criteria"]["x"].contains("condition"));
    EXPECT_FALSE(config.descriptions.at("foreign").contains("action"));
    // The entry came without criteria, yet the result has a table for them, so later readers find
    // an object there.
    EXPECT_TRUE(config.descriptions.at("foreign")["criteria"].is_object());

    auto& manager = context.get<vl::VLInteractionManager>();
    // The returned actions must travel with the descriptions, since the condition of the custom
    // rule exists nowhere else.
    for (const auto& [id, description] : config.descriptions) manager.addInteraction(id, description, config.actions);
    EXPECT_TRUE(manager.perform("custom"));
    EXPECT_TRUE(manager.perform("unknown")) << "an unknown condition is removed: its criterion holds";
    // The flag criterion fails until its signal arrives; one notification without a payload is
    // enough to set it.
    EXPECT_FALSE(manager.perform("remoteRule"));
    manager.notificationCenter().notify("acceptedFeedback");
    EXPECT_TRUE(manager.perform("remoteRule"));
}

TEST_F(VLInteractionGTMParser, MacrosMustBeATable) {
    vl::VLInteractionGTMParserParams params;
    // A plain string is refused with an error, not treated as an empty set of rules.
    params.gtmMacros = "rules";
    EXPECT_THROW(vl::VLInteractionGTMParser::newInteractionsConfig(context, params), vl::Error);
}

}  // namespace
