// Tests of remote JSON with its disk cache, against a loopback server.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/Http.h"
#include "vlplinthlibrary/persistence/VLRemoteJson.h"
#include "LoopbackServer.h"
#include "PersistenceFixture.h"

using nlohmann::json;
using testsupport::TempDir;

namespace {

// A context of its own is built over the base run's runtime and files, with an HTTP client added.
// The order of the members matters: `http` needs `base.runtime`, and `context` keeps pointers to
// both, so it must be built last and destroyed first.
struct RemoteRun {
    testsupport::PersistenceRun base;
    platform::HttpClient http;
    vl::Context context;
    explicit RemoteRun(const TempDir& dir)
        : base(dir), http(base.runtime), context(vl::ContextPlatform{&base.runtime, &base.files, nullptr, nullptr, &http}) {
        // Replaces the reporter's sender with one that does nothing, since failed downloads are
        // part of these tests.
        context.get<vl::VLStorageReporter>().sendErrorMessage = [](const std::string&) {};
    }

    // Downloads and runs frames until a callback ran; answers "success:<doc>" or "error".
    std::string download(const std::string& url) {
        std::string outcome;
        vl::VLRemoteJsonParams params;
        params.url = url;
        params.callbacks.success = [&](const json& document) { outcome = "success:" + document.dump(); };
        params.callbacks.error = [&] { outcome = "error"; };
        context.get<vl::VLRemoteJson>().download(params);
        // Waits at most 400 rounds of 5 ms, about two seconds. The sleep gives the transfer real
        // time and the advanced frame lets the runtime run its callbacks. If none ran, the answer
        // is an empty string, which equals no expected outcome.
        for (int i = 0; i < 400 && outcome.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            base.runtime.advanceFrames(1);
        }
        return outcome;
    }
};

}  // namespace

TEST(VLRemoteJson, AnswersFreshDocumentsThenTheCachedCopy) {
    TempDir dir;
    testsupport::LoopbackServer server;
    RemoteRun run(dir);
    std::string url = server.url("/promo?store=google");
    server.setBody("", 500);
    EXPECT_EQ(run.download(url), "error");  // nothing cached yet
    server.setBody(R"({"promo": 1})");
    EXPECT_EQ(run.download(url), R"(success:{"promo":1})");
    // Text that does not parse and an empty body both end in the success callback with the cached
    // document. The empty body stays on the server after the loop, so the request with another
    // query below could succeed only from a cache entry, and it has none.
    for (std::string broken : {std::string("not json"), std::string("")}) {
        server.setBody(broken);
        EXPECT_EQ(run.download(url), R"(success:{"promo":1})");  // the cache is unchanged
    }
    // A different query is a different entry.
    EXPECT_EQ(run.download(server.url("/promo?store=apple")), "error");
    EXPECT_NE(vl::VLRemoteJson::cacheNameFor("a?b"), vl::VLRemoteJson::cacheNameFor("a?c"));
}

TEST(VLRemoteJson, CacheNamesStayPlainFileNames) {
    std::string name = vl::VLRemoteJson::cacheNameFor("https://example.invalid/?q=>>>/doc");
    EXPECT_EQ(name.rfind("VLRemoteJson-", 0), 0u);
    EXPECT_TRUE(platform::isSafeFileName(name));
    // A long URL gets a digest name that still tells URLs apart.
    const std::string longUrl = "https://example.invalid/" + std::string(400, 'p');
    // This URL has 424 characters, more than the 255 bytes common file systems allow in one name,
    // so it cannot be carried over whole.
    std::string longName = vl::VLRemoteJson::cacheNameFor(longUrl);
    EXPECT_TRUE(platform::isSafeFileName(longName)) << longName.size();
    EXPECT_NE(longName, vl::VLRemoteJson::cacheNameFor(longUrl + "q"));
}

TEST(VLRemoteJson, MissingUrlIsABrokenPrecondition) {
    TempDir dir;
    RemoteRun run(dir);
    // A missing URL throws at the call itself and is not passed to the error callback.
    EXPECT_THROW(run.context.get<vl::VLRemoteJson>().download({}), vl::Error);
}
