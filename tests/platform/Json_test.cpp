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
