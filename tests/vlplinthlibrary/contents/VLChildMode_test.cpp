// Tests of the remembered child-mode flag.
#include "vlplinthlibrary/contents/VLChildMode.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/persistence/PersistenceFixture.h"

using nlohmann::json;

namespace {

// Checks the child-mode flag from outside: what it posts while a run lasts, and what a later run
// on the same directory reads back. The constructor registers its listener before a test can reach
// the flag through childMode(), so posted holds the payloads in order from the first change on. A
// test sets ages or states, compares posted, and may then open a second run to see what was kept.
struct ChildModeRun : testsupport::PersistenceRun {
    explicit ChildModeRun(const testsupport::TempDir& dir) : PersistenceRun(dir) {
        context.get<vl::VLNotification>().registerListener(
            vl::VLChildMode::childModeNotification,
            [this](vl::VLNotification&, const json& payload) { posted.push_back(payload); });
    }
    vl::VLChildMode& childMode() { return context.get<vl::VLChildMode>(); }
    std::vector<json> posted;
};

TEST(VLChildMode, AgesOnEitherSideOfTheLimitSetTheFlagOnceAndItIsRemembered) {
    struct Case {
        std::vector<std::optional<double>> ages;
        std::optional<bool> flag;
        std::vector<json> posted;
    };
    using Ages = std::vector<std::optional<double>>;
    using Posts = std::vector<json>;
    // The limit lies between 13 and 14: 13 still turns the mode on, 14 turns it off. An unknown
    // age neither posts nor stores, so the flag stays unset.
    const std::vector<Case> cases{
        Case{Ages{20}, false, Posts{json(false)}},  // absent differs from false
        Case{Ages{13}, true, Posts{json(true)}},
        Case{Ages{13, 14}, false, Posts{json(true), json(false)}},
        Case{Ages{5, 9}, true, Posts{json(true)}},  // the same side twice posts once
        Case{Ages{std::nullopt}, std::nullopt, Posts{}},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        {
            ChildModeRun run(dir);
            for (auto age : c.ages) run.childMode().updateChildMode(age);
            EXPECT_EQ(run.posted, c.posted);
        }
        // The first run ended with its scope, so this flag can only come from what was kept in
        // dir.
        ChildModeRun restarted(dir);
        EXPECT_EQ(restarted.childMode().isChildModeEnabled(), c.flag);
    }
}

TEST(VLChildMode, SettingTheSameStateStillSavesAndPosts) {
    testsupport::TempDir dir;
    ChildModeRun run(dir);
    run.childMode().setChildModeState(true);
    run.childMode().setChildModeState(true);
    // Unlike updateChildMode, the direct setter does not compare with the stored state, so two
    // equal calls give two posts.
    EXPECT_EQ(run.posted, (std::vector<json>{json(true), json(true)}));
    EXPECT_EQ(run.childMode().isChildModeEnabled(), true);
}

}  // namespace
