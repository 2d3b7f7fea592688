// Tests of the geolocation manager's observable country.
#include "vlplinthlibrary/core/VLGeolocation.h"

#include "CoreFixture.h"

namespace {

using coretest::ManualHttp;

// Checks how the geolocation manager turns HTTP answers into the observable key currentLocale.
// install() and updateGeolocation() each start a request, which stays open until the test answers
// it by hand. An accepted answer changes the stored country and reaches the observer.
class VLGeolocation : public coretest::CoreFixture {};

TEST_F(VLGeolocation, GeolocationPublishesTheCountryOncePerAnswer) {
    ManualHttp http;
    auto& geolocation = context.get<vl::VLGeolocation>();
    std::vector<std::pair<std::string, nlohmann::json>> seen;
    // Registered before install() so that the first answer is seen.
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
    // An unreadable body and a failed request, even one with a usable body, keep the old country
    // and notify nobody.
    http.answer(false, "not json");
    geolocation.updateGeolocation();
    http.answer(true, R"({"country": "US"})");
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(geolocation.getCurrentGeolocation(), "BR");
    // An answer without a country: the country becomes absent, and observers hear it.
    geolocation.updateGeolocation();
    http.answer(false, R"({"city": "Lisbon"})");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[1].second.is_null());
    EXPECT_EQ(geolocation.getCurrentGeolocation(), std::nullopt);
    EXPECT_TRUE(geolocation.get("currentLocale").is_null());
    // This name cannot be used as a property: the value is not stored.
    geolocation.set("register", 1);
    EXPECT_TRUE(geolocation.get("register").is_null());
}

}  // namespace
