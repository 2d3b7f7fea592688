// Tests of the ad server's stand-in: one document per store, 404 elsewhere.
#include "platform/vendors/AdServer.h"

#include <gtest/gtest.h>

namespace {

using platform::HttpRequest;
using platform::vendors::AdServer;

// Builds the smallest request the server needs, with a method and a full address; GET is the
// default so that only the refused method has to be named.
HttpRequest get(const std::string& url, const std::string& method = "GET") {
    HttpRequest request;
    request.method = method;
    request.url = url;
    return request;
}

TEST(AdServer, ServesEachStoresDocumentAndNothingElse) {
    const AdServer server;
    for (const char* path : {AdServer::kIosPath, AdServer::kAndroidPath, AdServer::kAmazonPath}) {
        // The path constants hold no host, so a complete address is put together around each one.
        const platform::HttpResponse answer = server.answer(get(std::string("https://ads.example.com") + path));
        ASSERT_EQ(answer.status, 200) << path;
        const auto document = nlohmann::json::parse(answer.body);
        EXPECT_EQ(document["configs"]["debug"], true) << path;
        EXPECT_FALSE(document["networks"].empty()) << path;
        EXPECT_TRUE(document["types"].contains("interstitials")) << path;
    }
    EXPECT_EQ(server.answer(get("https://ads.example.com/ads/pondvault-ads-wp.json")).status, 404);
    EXPECT_EQ(server.answer(get("https://ads.example.com/")).status, 404);
    // The path is one that a GET is served from, so the refusal concerns the method alone and is
    // 405, not 404.
    EXPECT_EQ(server.answer(get(std::string("https://ads.example.com") + AdServer::kIosPath, "POST")).status, 405);
}

}  // namespace
