#include "platform/Url.h"

#include <gtest/gtest.h>

using platform::parseUrl;

TEST(Url, EscapeKeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(platform::urlEscape("AZaz09-_.~"), "AZaz09-_.~");
    EXPECT_EQ(platform::urlEscape("a b&c=d/e?"), "a%20b%26c%3Dd%2Fe%3F");
    EXPECT_EQ(platform::urlEscape("caf\xc3\xa9"), "caf%C3%A9");
    EXPECT_EQ(platform::urlEscape(std::string("\0", 1)), "%00");
}

TEST(Url, WordCharacterEscapeKeepsOnlyLettersDigitsAndUnderscore) {
    EXPECT_EQ(platform::urlEscapeWordCharacters("AZaz09_"), "AZaz09_");
    EXPECT_EQ(platform::urlEscapeWordCharacters("-.~ {\"a\":1}"), "%2d%2e%7e%20%7b%22a%22%3a1%7d");
    EXPECT_EQ(platform::urlEscapeWordCharacters("caf\xc3\xa9"), "caf%c3%a9");
    const std::string tricky = std::string("a;b/c?d#e%f+g\0", 15);
    EXPECT_EQ(platform::urlUnescape(platform::urlEscapeWordCharacters(tricky)), tricky);
}

TEST(Url, UnescapeDecodesAndKeepsMalformedEscapes) {
    const std::pair<const char*, const char*> cases[] = {
        {"a%20b", "a b"},   {"a+b", "a b"},     {"%41%62", "Ab"}, {"%e9", "\xe9"},
        {"100%", "100%"},   {"%4", "%4"},       {"%zz1", "%zz1"}, {"%%41", "%A"},
        {"caf%C3%A9", "caf\xc3\xa9"}, {"%2B+", "+ "},
    };
    for (const auto& [text, plain] : cases) EXPECT_EQ(platform::urlUnescape(text), plain) << text;
    std::string tricky = "x=1&y=2 / ~ é";
    EXPECT_EQ(platform::urlUnescape(platform::urlEscape(tricky)), tricky);
}

TEST(Url, ParseCases) {
    struct Case {
        const char* text;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
        const char* query;
        const char* fragment;
    };
    const Case cases[] = {
        {"http://example.com", "http", "example.com", 0, "", "", ""},
        {"HTTPS://Example.COM/A/b", "https", "example.com", 0, "/A/b", "", ""},
        {"http://127.0.0.1:8080/api/v1?x=1&y=2#top", "http", "127.0.0.1", 8080, "/api/v1", "x=1&y=2", "top"},
        {"http://host?q=a/b", "http", "host", 0, "", "q=a/b", ""},
        {"http://user:secret@host:81/p", "http", "host", 81, "/p", "", ""},
        {"http://[::1]:9000/x", "http", "::1", 9000, "/x", "", ""},
        {"pondvault://open/level?id=3", "pondvault", "open", 0, "/level", "id=3", ""},
        {"file:///tmp/a.txt", "file", "", 0, "/tmp/a.txt", "", ""},
    };
    for (const auto& c : cases) {
        auto url = parseUrl(c.text);
        ASSERT_TRUE(url.has_value()) << c.text;
        EXPECT_EQ(url->scheme, c.scheme) << c.text;
        EXPECT_EQ(url->host, c.host) << c.text;
        EXPECT_EQ(url->port, c.port) << c.text;
        EXPECT_EQ(url->path, c.path) << c.text;
        EXPECT_EQ(url->query, c.query) << c.text;
        EXPECT_EQ(url->fragment, c.fragment) << c.text;
    }
}

TEST(Url, ParseRefusesMalformedUrls) {
    for (const char* text : {"", "example.com/path", "://host", "1http://host", "http://", "http:///path",
                             "http://host:0", "http://host:70000", "http://host:8x", "http://[::1", "ht tp://host"}) {
        EXPECT_FALSE(parseUrl(text).has_value()) << text;
    }
}

// Addresses written to make a host check see one host while the request goes
// to another: the parsed host must be the one a client connects to, or the
// address is refused.
TEST(Url, HostileAddressesNameTheHostAClientWouldReach) {
    struct Case {
        const char* text;
        const char* host;  // nullptr: refused
        int port;
    };
    const Case cases[] = {
        {"https://good.test@evil.test/", "evil.test", 0},
        {"https://good.test:443@evil.test:8443/", "evil.test", 8443},
        {"https://good.test%2f@evil.test/", "evil.test", 0},
        {"https://evil.test#@good.test/", "evil.test", 0},
        {"https://evil.test?@good.test/", "evil.test", 0},
        {"https://a@good.test@evil.test/", nullptr, 0},
        {"https://evil.test\\@good.test/", nullptr, 0},  // a web view reads the backslash as "/"
        {"https://good.test\\evil.test/", nullptr, 0},
        {"https://evil%2etest/", "evil.test", 0},
        {"https://%65vil.test/", "evil.test", 0},
        {"https://good.test%40evil.test/", nullptr, 0},
        {"https://good.test%00.evil.test/", nullptr, 0},
        {"https://good.test%7f.evil.test/", nullptr, 0},
        {"https://EVIL.test:0443/", "evil.test", 443},
        {"https://evil.test:443:80/", nullptr, 0},
        {"https://evil.test:+443/", nullptr, 0},
        {"http://127.1/", "127.0.0.1", 0},
        {"http://2130706433:8080/", "127.0.0.1", 8080},
        {"https://[::1]@evil.test/", "evil.test", 0},
        {"http://[::ffff:127.0.0.1]:81/", "::ffff:127.0.0.1", 81},
        {"http://[::1]x/", nullptr, 0},
        {"http:///evil.test/", nullptr, 0},
        {"http:/evil.test/", nullptr, 0},
    };
    for (const auto& c : cases) {
        auto url = parseUrl(c.text);
        if (c.host == nullptr) {
            EXPECT_FALSE(url.has_value()) << c.text << " parsed to host " << url->host;
            continue;
        }
        ASSERT_TRUE(url.has_value()) << c.text;
        EXPECT_EQ(url->host, c.host) << c.text;
        EXPECT_EQ(url->port, c.port) << c.text;
    }
}

TEST(Url, QueryValuesAndBuildQuery) {
    auto url = parseUrl("http://h/p?name=O%27Neil&empty=&flag&n=1&n=2&sp=a+b");
    ASSERT_TRUE(url);
    auto values = url->queryValues();
    EXPECT_EQ(values["name"], "O'Neil");
    EXPECT_EQ(values["empty"], "");
    EXPECT_EQ(values.count("flag"), 1u);
    EXPECT_EQ(values["n"], "2");
    EXPECT_EQ(values["sp"], "a b");

    std::map<std::string, std::string> pairs = {{"b", "x y"}, {"a", "1&2=3"}};
    EXPECT_EQ(platform::buildQuery(pairs), "a=1%262%3D3&b=x%20y");
    EXPECT_EQ(parseUrl("http://h/?" + platform::buildQuery(pairs))->queryValues(), pairs);
    EXPECT_EQ(platform::buildQuery({}), "");
}

TEST(Url, ControlBytesThatWouldSplitOrCutARequestAreRefused) {
    for (std::string text : {std::string("http://h/a\r\nX-Injected: 1"), std::string("http://h/a\nb"),
                             std::string("http://h/a\0.json", 16), std::string("http://h/?q=\r"),
                             std::string("http://h\t/")}) {
        EXPECT_FALSE(platform::parseUrl(text)) << platform::holdsControlBytes(text);
    }
    EXPECT_TRUE(platform::parseUrl("http://h/a%0D%0A?q=%00"));  // escaped, they are only data
}
