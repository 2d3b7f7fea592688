// Tests of table proxies, read-only views and the general iteration helpers.
#include "vlplinthlibrary/core/VLTableProxy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vlplinthlibrary/core/VLNonStandardTableUtil.h"

using nlohmann::json;
using vl::VLNonStandardTableUtil;
using vl::VLTableProxy;

namespace {

// Puts a value under shared ownership, so a test can change the source while a proxy still reads
// from it.
std::shared_ptr<json> shared(json value) { return std::make_shared<json>(std::move(value)); }

}  // namespace

TEST(VLTableProxy, ReadOnlyViewWrapsNestedRecordsAndDropsWrites) {
    auto source = shared({{"a", {{"b", 1}}}});
    std::vector<std::string> lines;
    // The handler gets a sink for its warnings, so the test can count the lines.
    auto view = VLTableProxy::newReadOnly(
        source, VLTableProxy::readOnlyNewIndex(true, [&](const std::string& line) { lines.push_back(line); }));

    auto a = view->get("a");
    ASSERT_TRUE(a.table);
    EXPECT_TRUE(a.table->readOnly());
    EXPECT_EQ(a.table->get("b").plain, json(1));
    // Compare nested views by what they hold and not by pointer, since two reads of one key give
    // different objects.
    EXPECT_NE(view->get("a").table, a.table) << "every read makes a new wrapper";

    view->set("fresh", 2);
    a.table->set("b", 5);
    // Neither the write to the outer view nor the one to the nested view reached the source.
    EXPECT_EQ(*source, (json{{"a", {{"b", 1}}}}));
    ASSERT_EQ(lines.size(), 2u);
    // The key stands between tabs, and the line for it comes first because that write came first.
    EXPECT_EQ(lines[0], "WARNING : VLTableProxy : trying to modify a read-only table at key\tfresh\t.");
    EXPECT_TRUE(view->get("fresh").absent());
}

TEST(VLTableProxy, ReleaseViewsDropWritesSilentlyAndSourceChangesShowThrough) {
    auto source = shared({{"a", 1}});
    auto view = VLTableProxy::newReadOnly(source);
    view->set("a", 2);
    EXPECT_EQ(view->get("a").plain, json(1));
    (*source)["a"] = 3;
    // The view keeps no copy of the value, so a change made directly in the source shows in the
    // next read.
    EXPECT_EQ(view->get("a").plain, json(3));
    // The outer view and the test's only handle to the source are temporaries that end with this
    // statement. The nested view has to share ownership of the data to stay readable below.
    auto nested = VLTableProxy::newReadOnly(shared({{"n", {{"x", 1}}}}))->get("n").table;
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->get("x").plain, json(1)) << "a nested view keeps its source alive";
}

TEST(VLTableProxy, PlainProxyReadsOnlyThroughItsHandler) {
    auto source = shared({{"a", 1}, {"b", 2}});
    auto proxy = VLTableProxy::create(source);
    // Without a read handler the proxy does not fall back to its source, so even an existing key
    // is absent.
    EXPECT_TRUE(proxy->get("a").absent());
    // The value is stored in the proxy itself and can be read back there; the source stays as it
    // was.
    proxy->set("own", "mine");
    EXPECT_EQ(proxy->get("own").plain, json("mine"));
    EXPECT_FALSE(source->contains("own"));

    proxy->setReadHandler([](const VLTableProxy& self, const json& key) {
        VLTableProxy::Value value;
        // The type is tested first because get<std::string>() throws for a key that is not a
        // string. A key that fails either test leaves the value empty.
        if (key.is_string() && self.source().contains(key.get<std::string>())) {
            value.plain = self.source()[key.get<std::string>()].get<int>() * 10;
        }
        return value;
    });
    // The handler multiplies what it finds: 2 * 10 = 20.
    EXPECT_EQ(proxy->get("b").plain, json(20));

    std::vector<std::string> keys;
    // The key "own", written to the proxy above, is not visited. The order is sorted because json
    // objects keep their keys sorted.
    proxy->pairs([&](const json& key, const VLTableProxy::Value&) { keys.push_back(key.get<std::string>()); });
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b"})) << "iteration walks the source's keys";
}

TEST(VLTableProxy, ArrayIterationFixesTheLengthAtTheStart) {
    auto source = shared(json::array({1, 2, 3}));
    auto view = VLTableProxy::newReadOnly(source);
    std::vector<std::pair<std::size_t, json>> seen;
    view->ipairs([&](std::size_t index, const VLTableProxy::Value& value) {
        // The callback counts from 1 while erase() counts from 0, so this removes the third item
        // during the first step.
        if (index == 1) source->erase(2);  // the source loses its last item
        seen.emplace_back(index, value.plain ? *value.plain : json("absent"));
    });
    // Three steps still run, as the length was 3 at the start. The last one finds nothing and must
    // cope with an absent value.
    EXPECT_EQ(seen, (std::vector<std::pair<std::size_t, json>>{{1, 1}, {2, 2}, {3, "absent"}}));
    // Unlike the loop, len() looks at the source as it is now.
    EXPECT_EQ(view->len(), 2u);
}

TEST(VLTableProxy, NextStepsThroughKeysAndSurvivesRemovalOfTheCurrentKey) {
    auto source = shared({{"a", 1}, {"b", 2}, {"c", 3}});
    auto view = VLTableProxy::newReadOnly(source);
    // Passing no key asks for the first one.
    auto first = view->next(std::nullopt);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->first, json("a"));
    // The key just returned is gone from the source, so the next step must find its place by key
    // order and not by looking the key up.
    source->erase("a");
    auto second = view->next(first->first);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->first, json("b"));
    // After the last key there is no further pair, which ends a walk.
    EXPECT_FALSE(view->next(json("c")));
}
