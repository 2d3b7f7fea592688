// Tests of the geolocation manager's observable country.
#include "vlplinthlibrary/core/VLGeolocation.h"

#include "CoreFixture.h"

namespace {

// A transport whose answers the test gives by hand.
struct ManualHttp {
    std::vector<std::function<void(bool, const std::string&)>> pending;
    vl::HttpGet get() {
        return [this](const std::string&, std::function<void(bool, const std::string&)> callback) {
            pending.push_back(std::move(callback));
        };
    }
    void answer(bool isError, const std::string& body) {
        auto callback = pending.front();
        pending.erase(pending.begin());
        callback(isError, body);
    }
};

class VLGeolocationTest : public coretest::CoreFixture {};

TEST_F(VLGeolocationTest, GeolocationPublishesTheCountryOncePerAnswer) {
    ManualHttp http;
    auto& geolocation = context.get<vl::VLGeolocation>();
    std::vector<std::pair<std::string, nlohmann::json>> seen;
    geolocation.registerObserver("currentLocale", [&](vl::VLGeolocation&, const std::string& key, const nlohmann::json& value) {
        seen.emplace_back(key, value);
    });
    geolocation.install(http.get());
    http.answer(false, R"({"country": "BR"})");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, "currentLocale");
    EXPECT_EQ(seen[0].second, "BR");
    EXPECT_EQ(geolocation.getCurrentGeolocation(), "BR");
    geolocation.updateGeolocation();
    http.answer(false, "not json");
    geolocation.updateGeolocation();
    http.answer(true, R"({"country": "US"})");
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(geolocation.getCurrentGeolocation(), "BR");
    geolocation.set("register", 1);
    EXPECT_TRUE(geolocation.get("register").is_null());
}

}  // namespace
