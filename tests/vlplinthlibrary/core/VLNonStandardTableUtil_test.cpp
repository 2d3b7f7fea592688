// Tests of the general copy and iteration helpers over records and views.
#include "vlplinthlibrary/core/VLNonStandardTableUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "vlplinthlibrary/core/VLTableProxy.h"

using nlohmann::json;
using vl::VLNonStandardTableUtil;
using vl::VLTableProxy;

namespace {

// Wraps a value of its own, so a view built on it shares no storage with the record the test
// compares against.
std::shared_ptr<json> shared(json value) { return std::make_shared<json>(std::move(value)); }

}  // namespace

TEST(VLNonStandardTableUtil, GeneralCopyOfAViewIsThePlainRecord) {
    // The nested list matters: the copy equals the plain record only if inner levels are converted
    // as well.
    json data = {{"list", json::array({1, json::array({2})})}, {"k", "v"}};
    auto view = VLTableProxy::newReadOnly(shared(data));
    EXPECT_EQ(VLNonStandardTableUtil::generalTableCopy(*view), data);
    EXPECT_EQ(VLNonStandardTableUtil::generalTableCopy(data), data);
}

TEST(VLNonStandardTableUtil, GeneralIterationTreatsRecordsAndViewsAlike) {
    json array = json::array({1, 2, nullptr, 4});
    std::vector<std::size_t> recordIndexes;
    // Indexes start at 1. The null in third place ends the walk, so 4 is not reached, whereas
    // generalLen below still counts four entries.
    VLNonStandardTableUtil::generalIpairs(array, [&](std::size_t index, const json&) { recordIndexes.push_back(index); });
    EXPECT_EQ(recordIndexes, (std::vector<std::size_t>{1, 2})) << "a record's array stops at its first gap";

    auto view = VLTableProxy::newReadOnly(shared(json::array({1, 2, 3})));
    std::size_t viewCount = 0;
    VLNonStandardTableUtil::generalIpairs(*view, [&](std::size_t, const VLTableProxy::Value&) { ++viewCount; });
    EXPECT_EQ(viewCount, 3u);
    EXPECT_EQ(VLNonStandardTableUtil::generalLen(*view), 3u);
    EXPECT_EQ(VLNonStandardTableUtil::generalLen(array), 4u);

    std::vector<json> keys;
    // A json object keeps its keys sorted, which makes the expected order certain.
    VLNonStandardTableUtil::generalPairs(json{{"x", 1}, {"y", 2}}, [&](const json& key, const json&) { keys.push_back(key); });
    EXPECT_EQ(keys, (std::vector<json>{"x", "y"}));
    // Asking for the entry after the last key gives an empty result, which marks the end of a
    // walk.
    auto entry = VLNonStandardTableUtil::generalNext(json{{"x", 1}}, json("x"));
    EXPECT_FALSE(entry);
}
