// Tests of OAuth 1.0 signing of addresses that carry a query: the address is
// signed without it and its parameters with the others, as the protocol's
// published examples do.
#include "vlplinthlibrary/old/ExternalLibraries/OAuth1.h"

#include <gtest/gtest.h>

namespace {

using vl::oauth1::Params;

// RFC 5849, 3.4.1.1: a query with escapes, a body and the protocol parameters.
TEST(OAuth1, AnAddressWithAQueryIsSignedWithoutItAndItsParametersWithTheOthers) {
    const Params params = {
        {"c2", ""},
        {"a3", "2 q"},
        {"oauth_consumer_key", "9djdj82h48djs9d2"},
        {"oauth_token", "kkk9d7dh3k39sjv7"},
        {"oauth_signature_method", "HMAC-SHA1"},
        {"oauth_timestamp", "137131201"},
        {"oauth_nonce", "7d8f3e4a"},
    };
    const std::string expected =
        "POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q%26a3%3Da%26b5%3D%253D%25253D%26"
        "c%2540%3D%26c2%3D%26oauth_consumer_key%3D9djdj82h48djs9d2%26oauth_nonce%3D7d8f3e4a%26"
        "oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D137131201%26oauth_token%3Dkkk9d7dh3k39sjv7";
    EXPECT_EQ(vl::oauth1::signatureBaseString("POST", "http://example.com/request?b5=%3D%253D&a3=a&c%40=&a2=r%20b",
                                              params),
              expected);
    // Scheme and host in any case, the scheme's own port and a fragment sign the same.
    EXPECT_EQ(vl::oauth1::signatureBaseString(
                  "POST", "HTTP://Example.COM:80/request?b5=%3D%253D&a3=a&c%40=&a2=r%20b#top", params),
              expected);
    EXPECT_EQ(vl::oauth1::baseAddress("https://api.example.com:8443").address, "https://api.example.com:8443/");
}

// OAuth 1.0, Appendix A.5: the photos request, its query in the address.
TEST(OAuth1, ThePublishedGetExampleWithItsQueryInTheAddress) {
    const Params protocol = {
        {"oauth_consumer_key", "dpf43f3p2l4k3l03"}, {"oauth_token", "nnch734d00sl2jdk"},
        {"oauth_signature_method", "HMAC-SHA1"},    {"oauth_timestamp", "1191242096"},
        {"oauth_nonce", "kllo9940pd9333jh"},        {"oauth_version", "1.0"},
    };
    const std::string base =
        vl::oauth1::signatureBaseString("GET", "http://photos.example.net/photos?file=vacation.jpg&size=original", protocol);
    EXPECT_EQ(base,
              "GET&http%3A%2F%2Fphotos.example.net%2Fphotos&file%3Dvacation.jpg%26oauth_consumer_key%3Ddpf43f3p2l4k3l03%26"
              "oauth_nonce%3Dkllo9940pd9333jh%26oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D1191242096%26"
              "oauth_token%3Dnnch734d00sl2jdk%26oauth_version%3D1.0%26size%3Doriginal");
    EXPECT_EQ(vl::oauth1::signature(base, "kd94hf93k423kf44", "pfkkdhi9sl3r4s00"), "tR3+Ty81lMeYAr/Fid0kMTYa/WM=");
}

}  // namespace
