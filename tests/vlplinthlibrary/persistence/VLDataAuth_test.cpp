// Tests of the integrity digest of data shared between apps.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/Crypto.h"
#include "platform/Json.h"
#include "vlplinthlibrary/persistence/VLDataAuth.h"
#include "PersistenceFixture.h"
#include "PvBuildPaths.h"

using nlohmann::json;
using testsupport::PersistenceRun;
using testsupport::TempDir;

namespace {

// Builds an authenticator with the fixed test key and a supplier that answers `device`. Two of
// them on the same run differ only in device id, so one can play the sender and the other a peer.
// The supplier captures the string by value, so it stays usable after this function returns.
vl::VLDataAuth auth(PersistenceRun& run, std::string device) {
    return vl::VLDataAuth(run.context, vl::VLDataAuthParams{"KEY0123456789ABCDEFGHIJKLMNOPQR", [device] { return device; }});
}

}  // namespace

TEST(VLDataAuth, RecordSurvivesJsonTransportAndDetectsChanges) {
    TempDir dir;
    PersistenceRun run(dir);
    auto sender = auth(run, "phone-a");
    json record = sender.secureData({{"app", "Pond Vault"}, {"coins", 5}});
    // The digest is SHA-1 hex of key + contents' JSON text: what peers compute.
    EXPECT_EQ(record["__hash"], platform::sha1Hex("KEY0123456789ABCDEFGHIJKLMNOPQR" + platform::encodeJson(record["contents"])));
    auto received = platform::decodeJson(platform::encodeJson(record));
    ASSERT_TRUE(received.value);
    auto [valid, data] = auth(run, "phone-b").authenticateData(*received.value);
    EXPECT_TRUE(valid);
    EXPECT_EQ(data["coins"], 5);

    // Changes are made to a copy so that `record` itself stays valid. Raising coins from 5 to 6
    // leaves the old `__hash` in place, which no longer matches the contents.
    json changed = record;
    changed["contents"]["data"]["coins"] = 6;
    EXPECT_FALSE(sender.authenticateData(changed).first);
    json options = sender.secureData(1, {{"deviceID", false}});
    // The options lie inside `contents`, so flipping false to true breaks the digest just as
    // changed data does.
    options["contents"]["options"]["deviceID"] = true;
    EXPECT_FALSE(sender.authenticateData(options).first);
    // A record with neither contents nor digest is answered with false and null data; it does not
    // throw.
    EXPECT_EQ(sender.authenticateData(json::object()), std::make_pair(false, json()));
}

TEST(VLDataAuth, DeviceMaterialComesOnlyFromTheContentsTypes) {
    TempDir dir;
    PersistenceRun run(dir);
    // The caller's kinds sit under `options`: the digest covers them, not the device.
    json record = auth(run, "phone-a").secureData("payload", {{"deviceID", true}});
    EXPECT_EQ(record["contents"]["options"], json({{"deviceID", true}}));
    EXPECT_EQ(record["__hash"], platform::sha1Hex("KEY0123456789ABCDEFGHIJKLMNOPQR" + platform::encodeJson(record["contents"])));
    EXPECT_TRUE(auth(run, "phone-b").authenticateData(record).first);
    // A peer's record whose contents name the kinds under `types` is bound to its device.
    json bound = {{"contents", {{"data", "payload"}, {"types", {{"deviceID", true}}}}}};
    // The device id is appended after the contents text, so the same record gives another digest
    // on phone-b and fails there.
    bound["__hash"] = platform::sha1Hex("KEY0123456789ABCDEFGHIJKLMNOPQR" + platform::encodeJson(bound["contents"]) + "phone-a");
    EXPECT_TRUE(auth(run, "phone-a").authenticateData(bound).first);
    EXPECT_FALSE(auth(run, "phone-b").authenticateData(bound).first);
}

TEST(VLDataAuth, KeyIsAConfiguredSettingOfThirtyOneLettersAndDigits) {
    // Read from the source assets, not from the temporary directory, so the shipped key itself is
    // checked.
    std::ifstream file(std::string(PV_SOURCE_ASSETS_DIR) + "/VLConfig/VLDataAuthConfig.json");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto decoded = platform::decodeJson(text);
    ASSERT_TRUE(decoded.value);
    std::string key = (*decoded.value)["authenticationKey"];
    EXPECT_EQ(key.size(), 31u);
    // Lowercase letters fail here too, not only punctuation.
    for (char c : key) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
    TempDir dir;
    PersistenceRun run(dir);
    vl::VLDataAuth missing(run.context);  // no key: reported, nothing authenticates
    EXPECT_TRUE(run.reported("VLDataAuth: no authentication key configured"));
    // Without a key, signing throws while checking merely answers false, so a caller has to handle
    // the two differently.
    EXPECT_THROW(missing.secureData(1), vl::Error);
    EXPECT_FALSE(missing.authenticateData({{"contents", {{"data", 1}}}, {"__hash", ""}}).first);
    // The configuration is placed only now, after `missing` was built without it. `configured` is
    // built afterwards and finds the key, so it can sign a record and accept it.
    testsupport::writeResource(dir, "VLConfig/VLDataAuthConfig.json", text);
    vl::VLDataAuth configured(run.context);
    EXPECT_TRUE(configured.authenticateData(configured.secureData(3)).first);
}
