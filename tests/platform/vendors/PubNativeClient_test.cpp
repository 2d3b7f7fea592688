// Tests of the native-ad API client's own rules: the request's parameters,
// icon names that stay one entry of the caches directory, and the listener
// that is called once and never after the client is gone. Its answers over
// HTTP are tested with the PubNative adapter.
#include "platform/vendors/PubNativeClient.h"

#include <gtest/gtest.h>

#include "platform/native/NativeTestSupport.h"

namespace {

using platform::vendors::PubNativeClient;
using platform::vendors::PubNativeRequest;

TEST(PubNativeClient, ALaterValueReplacesAnEarlierOneAndNoValueIsNotSent) {
    PubNativeRequest request;
    request.setParameter("app_token", "a");
    request.setParameter("ad_count", "1");
    // A value of nullopt for a name that was never set adds nothing to the query.
    request.setParameter("android_advertiser_id", std::nullopt);
    request.setParameter("zone", "x y&z");
    request.setParameter("app_token", "b");
    // Here nullopt takes back the "1" set earlier, so ad_count is missing from the query and
    // parameter() reports it as absent.
    request.setParameter("ad_count", std::nullopt);
    // Values are percent-encoded: the space becomes %20 and the ampersand %26, which would
    // otherwise start a new parameter.
    EXPECT_EQ(request.query(), "app_token=b&zone=x%20y%26z");
    EXPECT_EQ(request.parameter("app_token"), "b");
    EXPECT_EQ(request.parameter("ad_count"), std::nullopt);
}

TEST(PubNativeClient, IconNamesAreOneEntryWhateverTheAddress) {
    struct Case {
        const char* url;
        const char* extension;
    };
    // The extension is lowered in case, read without the query, and falls back to .png where the
    // last part of the path has none; the dot in "dir.exe" belongs to a directory and does not
    // count.
    for (const Case& c : {Case{"https://cdn.example/i/icon.PNG", ".png"}, Case{"https://cdn.example/a.jpg?s=1", ".jpg"},
                          Case{"https://cdn.example/../../etc/passwd", ".png"},
                          Case{"https://cdn.example/x%2F..%2F..%2Fevil.gif", ".gif"}, Case{"not a url", ".png"},
                          Case{"https://cdn.example/dir.exe/icon", ".png"}}) {
        const std::string name = PubNativeClient::iconFileName(c.url);
        EXPECT_TRUE(platform::isSafeFileName(name)) << c.url;
        // rfind with a start of 0 can match only at the front, so this tests that the name begins
        // with the prefix.
        EXPECT_EQ(name.rfind(PubNativeClient::kIconPrefix, 0), 0u) << c.url;
        EXPECT_EQ(name.substr(name.rfind('.')), c.extension) << c.url;
    }
    // The addresses differ in one digit, and so must the names, or one icon would overwrite the
    // other in the cache.
    EXPECT_NE(PubNativeClient::iconFileName("https://a/1.png"), PubNativeClient::iconFileName("https://a/2.png"));
}

TEST(PubNativeClient, WithoutAnEndpointTheListenerHearsNoAdOnceOnALaterFrame) {
    platform::Runtime runtime;
    nativetest::Sandbox sandbox;
    // The empty parameters leave the client without an endpoint, which ends in an empty list and
    // not in an error.
    auto client = PubNativeClient::create(runtime, sandbox.files, {});
    int calls = 0;
    client->send(client->newRequest(), [&](const std::optional<std::string>& error, const auto& ads) {
        ++calls;
        EXPECT_FALSE(error);
        EXPECT_TRUE(ads.empty());
    });
    EXPECT_EQ(calls, 0);
    runtime.advanceFrames(3);
    EXPECT_EQ(calls, 1);

    client->send(client->newRequest(), [&](const auto&, const auto&) { ++calls; });
    // The client is destroyed between send and the frame that would answer, so the pending call
    // must notice that it is gone.
    client.reset();
    runtime.advanceFrames(3);
    EXPECT_EQ(calls, 1) << "a client that is gone calls no listener";
}

}  // namespace
