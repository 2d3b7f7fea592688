/*
 * Hands literal argument lists, without a program name, to the parser and reads back its result:
 * filled options when the list is good, no options and a non-empty error text when it is not.
 */
#include "pondvault/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLine, ParsesTheOptions) {
    auto parsed = pv::parseCommandLine(
        {"--headless", "--frames", "120", "--screenshot", "out.png", "--data-dir", "/tmp/d", "--simulator"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_TRUE(parsed.options->headless);
    EXPECT_EQ(parsed.options->frames, 120);
    EXPECT_EQ(parsed.options->screenshot, "out.png");
    EXPECT_EQ(parsed.options->dataDir, "/tmp/d");
    EXPECT_TRUE(parsed.options->simulator);
}

TEST(CommandLine, BadOptionsAreErrors) {
    // Covers an unknown name, names that end the list without their value, and values that are not
    // a number or, for the frame count, below zero.
    for (auto arguments : std::vector<std::vector<std::string>>{
             {"--bogus"}, {"--frames"}, {"--frames", "ten"}, {"--frames", "-3"}, {"--screenshot"},
             {"--seed"}, {"--seed", "x7"}, {"--replay"}}) {
        auto parsed = pv::parseCommandLine(arguments);
        EXPECT_FALSE(parsed.options);
        EXPECT_FALSE(parsed.error.empty());
    }
}

TEST(CommandLine, TakesTheSeedAndTheReplay) {
    auto parsed = pv::parseCommandLine({"--headless", "--seed", "7", "--replay", "run.replay"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->seed, 7u);
    EXPECT_EQ(parsed.options->replay, "run.replay");
}
