/*
 * Tests a key-value store that posts notifications about its data and can keep that data in a
 * file. Listeners on the context's notification centre append what they hear to one list, so both
 * the number and the order of posts can be compared. A change is posted under the configured
 * prefix first and then under the prefix plus a crumb for the key. Store and listeners have to
 * share a context, and a listener hears only what is posted after it was registered.
 */
#include "vlplinthlibrary/core/VLAsyncData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "support/TempDir.h"
#include "vlplinthlibrary/core/VLContext.h"

using nlohmann::json;
using vl::VLAsyncDataConfig;

namespace {

struct VLAsyncData : ::testing::Test {
    testsupport::TempDir dir;
    platform::Runtime runtime;
    platform::Files files{platform::Files::layoutFor(dir.path(), dir / "resource")};
    vl::Context context{vl::ContextPlatform{&runtime, &files}};
    vl::VLNotification& center = context.get<vl::VLNotification>();
    std::vector<std::string> heard;  // "path=value,key"

    // Labels each entry with the last element of the listener's path, so a listener on {"p", "k"}
    // records "k=3,k". The payload is an array of value and key, and an absent value is recorded
    // as null.
    void listen(const vl::SignalRef& signal) {
        const std::string name = signal.toPath().back();
        center.registerListener(signal, [this, name](vl::VLNotification&, const json& payload) {
            heard.push_back(name + "=" + payload[0].dump() + "," + payload[1].get<std::string>());
        });
    }
    VLAsyncDataConfig prefixed() {
        VLAsyncDataConfig config;
        config.notificationsPrefix = {"p"};
        return config;
    }
};

}  // namespace

TEST_F(VLAsyncData, ChangesPostUnderThePrefixAndTheKey) {
    auto store = vl::VLAsyncData::create(context, prefixed());
    listen("p");
    listen({"p", "k"});
    store->writeLocalData("k", 3);
    EXPECT_EQ(heard, (std::vector<std::string>{"p=3,k", "k=3,k"}));
    store->writeLocalData("k", 3);
    EXPECT_EQ(heard.size(), 2u);
    store->writeLocalData("k", json{{"a", 1}});
    store->writeLocalData("k", *store->getLocalData("k"));  // a table posts on every write
    // Two posts for the first 3, none for the equal second 3, and two for each of the two table
    // writes: 2 + 0 + 2 + 2 = 6.
    EXPECT_EQ(heard.size(), 6u);
}

TEST_F(VLAsyncData, StaticFieldsAndNamedCrumbs) {
    // With static fields, a key that is not listed, such as b, is stored without a post. The text
    // "alpha" replaces a as the last element of the path, while the payload still carries the key
    // a.
    const auto config = VLAsyncDataConfig::fromJson(
        {{"notificationsPrefix", "p"}, {"staticFields", true}, {"dataNotifications", {{"a", "alpha"}, {"c", true}}}});
    auto store = vl::VLAsyncData::create(context, config);
    listen("p");
    store->writeLocalData("b", 1);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(*store->getLocalData("b"), 1);
    listen({"p", "alpha"});
    store->writeLocalData("a", 2);
    store->writeLocalData("c", 4);
    EXPECT_EQ(heard, (std::vector<std::string>{"p=2,a", "alpha=2,a", "p=4,c"}));
}

TEST_F(VLAsyncData, ClearPostsEveryKnownKeyAsAbsentUnlessNilsAreQuiet) {
    for (bool notifyNils : {true, false}) {
        heard.clear();
        // Both rounds share one notification centre. Without this, the listener of the first round
        // would hear the writes of the second, and the quiet round would not stay empty.
        center.deregisterAll("p");
        VLAsyncDataConfig config = prefixed();
        config.shouldNotifyNils = notifyNils;
        auto store = vl::VLAsyncData::create(context, config);
        store->writeLocalData("x", "one");
        store->writeLocalData("y", 2);
        // Listening starts after the two writes, so only the posts made by clearing are recorded.
        listen("p");
        store->clearLocalData();
        if (notifyNils) {
            EXPECT_EQ(heard, (std::vector<std::string>{"p=null,x", "p=null,y"}));
        } else {
            EXPECT_TRUE(heard.empty());
        }
        EXPECT_TRUE(store->getLocalData().empty());
    }
}

TEST_F(VLAsyncData, SavedDataSurvivesARestartAndIsPeekedWithoutAStore) {
    {
        auto store = vl::VLAsyncData::create(context, prefixed());
        store->writeLocalData("coins", 12);
        // The save writes the whole store and not just this key, so coins, written without a save,
        // reaches the file too.
        store->writeLocalDataAndSave("name", "frog");
    }
    // A second context over the same files stands for the restarted application. It has a
    // notification centre of its own, so the listener has to be registered there.
    vl::Context restarted{vl::ContextPlatform{&runtime, &files}};
    auto store = vl::VLAsyncData::create(restarted, prefixed());
    std::vector<std::string> restored;
    restarted.get<vl::VLNotification>().registerListener("p", [&](vl::VLNotification&, const json& payload) {
        restored.push_back(payload[1]);
    });
    store->restoreLocalData();
    EXPECT_EQ(restored, (std::vector<std::string>{"coins", "name"}));
    EXPECT_EQ(*store->getLocalData("coins"), 12);
    EXPECT_EQ(vl::VLAsyncData::peekDataFile(restarted, "name"), "frog");
    EXPECT_EQ(vl::VLAsyncData::peekDataFile(restarted).size(), 2u);
    // A file name that was never written gives null instead of an error.
    EXPECT_TRUE(vl::VLAsyncData::peekDataFile(restarted, "coins", "other.json").is_null());
}

TEST_F(VLAsyncData, RestoreOfAMissingFilePostsKnownKeysAsAbsent) {
    auto store = vl::VLAsyncData::create(context, prefixed());
    store->writeLocalData("k", 1);
    listen("p");
    // Nothing was saved, so the restore leaves the store empty, and k, known from the earlier
    // write, is posted as null.
    store->restoreLocalData();
    EXPECT_EQ(heard, (std::vector<std::string>{"p=null,k"}));
    EXPECT_EQ(store->getLocalData("k"), nullptr);
}

TEST_F(VLAsyncData, UnreadableFileIsKeptAsideNotOverwritten) {
    // This is the name a store uses when created without a config. Restoring puts the broken text
    // under a second name, so the later save can use the first one again without losing it.
    ASSERT_TRUE(files.write("vlasyncdata.json", "{not json"));
    auto store = vl::VLAsyncData::create(context);
    store->restoreLocalData();
    EXPECT_TRUE(store->getLocalData().empty());
    store->writeLocalDataAndSave("k", 1);
    const auto kept = files.read("vlasyncdata.json.unreadable");
    ASSERT_TRUE(kept.ok());
    EXPECT_EQ(kept.contents, "{not json");
    EXPECT_EQ(vl::VLAsyncData::peekDataFile(context, "k"), 1);
}
