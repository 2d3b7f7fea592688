/*
 * Checks how the JSON helpers answer malformed, hostile and plain input. Decoding gives back a
 * result with an optional value and an error text, so the tests look at those fields instead of
 * catching exceptions. The prefix decoder adds the offset at which the value ended, which lets a
 * caller find the bytes behind it.
 */
#include "platform/Json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

TEST(Json, MalformedTextIsAnErrorNotACrash) {
    for (const char* text : {"", "{", "{\"a\":}", "[1,2", "nul", "{\"a\":1} trailing"}) {
        auto result = platform::decodeJson(text);
        EXPECT_FALSE(result.value.has_value()) << text;
        EXPECT_FALSE(result.error.empty()) << text;
    }
}

TEST(Json, PrefixReportsWhereTheValueEnded) {
    // The brace inside "b}" would mislead a scan that matched brackets without regard to strings.
    // The value takes 20 bytes, so result.end is 20 and the binary tail starts there.
    std::string text = "{\"files\":[\"a\",\"b}\"]}BINARY\x01\x02";
    auto result = platform::decodeJsonPrefix(text);
    ASSERT_TRUE(result.value.has_value()) << result.error;
    EXPECT_EQ(text.substr(result.end), "BINARY\x01\x02");
    EXPECT_EQ((*result.value)["files"][1], "b}");
}

TEST(Json, EncodeSortsKeys) {
    nlohmann::json value = {{"zeta", 1}, {"alpha", {{"b", true}, {"a", false}}}};
    EXPECT_EQ(platform::encodeJson(value), R"({"alpha":{"a":false,"b":true},"zeta":1})");
}

TEST(Json, NumbersPastDoubleRangeAreAnErrorNotACrash) {
    auto result = platform::decodeJson(R"({"coins": 1e400})");
    EXPECT_FALSE(result.value.has_value());
    EXPECT_FALSE(result.error.empty());
    EXPECT_FALSE(platform::decodeJsonPrefix(R"([1e400] tail)").value.has_value());
}

TEST(Json, NestingPastTheLimitIsRefusedBeforeItCanExhaustTheStack) {
    // nested(2) is [[]]: the text is balanced at any depth, so depth alone can be the reason for a
    // refusal.
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(platform::decodeJson(nested(platform::kMaxJsonDepth)).value);
    for (int depth : {platform::kMaxJsonDepth + 1, 200000}) {
        auto decoded = platform::decodeJson(nested(depth));
        EXPECT_FALSE(decoded.value) << depth;
        EXPECT_NE(decoded.error.find("nested deeper than 512 levels"), std::string::npos) << decoded.error;
        EXPECT_FALSE(platform::decodeJsonPrefix(nested(depth) + "tail").value);
    }
    // Brackets inside strings are no nesting.
    EXPECT_TRUE(platform::decodeJson("[\"" + std::string(2000, '[') + "\"]").value);
}

TEST(Json, ErrorsQuoteOnlyAShortEscapedExcerpt) {
    const std::string hostile = "{\"k\": tru\x1b[2J\r\n" + std::string(5000, 'z') + "}";
    auto decoded = platform::decodeJson(hostile);
    ASSERT_FALSE(decoded.value);
    EXPECT_LT(decoded.error.size(), 200u) << decoded.error;
    EXPECT_EQ(decoded.error.find('\x1b'), std::string::npos) << decoded.error;
    EXPECT_EQ(decoded.error.find('\n'), std::string::npos) << decoded.error;
    // The limit counts input bytes, not output: five bytes under a limit of 10 come out as 14
    // characters, uncut and without dots.
    EXPECT_EQ(platform::escapedExcerpt("a'b\x01\xff", 10), "a\\x27b\\x01\\xff");
    EXPECT_EQ(platform::escapedExcerpt(std::string(50, 'q'), 4), "qqqq...");
}
