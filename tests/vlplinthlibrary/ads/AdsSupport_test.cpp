/*
 * Checks vl::ads::isTrustedLocation() against a table of addresses: https locations and loopback
 * hosts must be accepted, while plain http to other hosts, file locations and text that is no URL
 * must be refused.
 */
#include "vlplinthlibrary/ads/AdsSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(AdsSupport, OnlySecureOrLoopbackLocationsAreTrusted) {
    const std::pair<const char*, bool> cases[] = {
        {"https://ads.example.test/page.json", true},
        {"http://127.0.0.1:8080/page.json", true},
        {"http://localhost/page.json", true},
        {"http://[::1]:8080/page.json", true},
        {"http://127.1/page.json", true},  // another spelling of the loopback address
        {"http://ads.example.test/page.json", false},
        {"http://127.0.0.1.example.test/", false},
        {"http://localhost@ads.example.test/", false},
        {"http://127.0.0.1\\@ads.example.test/", false},
        {"file:///etc/passwd", false},
        {"not a url", false},
    };
    // The location is streamed into the message so that a failure names its entry.
    for (const auto& [location, trusted] : cases) EXPECT_EQ(vl::ads::isTrustedLocation(location), trusted) << location;
}

}  // namespace
