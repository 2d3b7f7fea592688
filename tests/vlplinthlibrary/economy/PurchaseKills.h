// PurchaseKills: the loop of the purchase kill tests. A child process buys
// until it is killed, writing one progress byte after each purchase. Half
// of the rounds it is killed by SIGKILL just before a table write of its
// choosing (so every gap between two writes of a purchase is met), the
// other half by the parent at a random moment; then the parent checks what
// the next start reads.
#pragma once

#include <csignal>
#include <functional>
#include <memory>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/persistence/VLTableToDisk.h"

namespace economytest {

// A table store whose process is killed just before its n-th write.
class KillingStrategy : public vl::VLTableStrategy {
public:
    KillingStrategy(vl::VLTableStrategy& store, int writesLeft) : store_(store), writesLeft_(writesLeft) {}
    vl::TableRead read(std::string_view name, platform::Directory directory,
                       const std::optional<vl::StrategyDefault>& fallback) override {
        return store_.read(name, directory, fallback);
    }
    bool write(const nlohmann::json& table, std::string_view name, platform::Directory directory) override {
        if (writesLeft_ > 0 && --writesLeft_ == 0) ::kill(::getpid(), SIGKILL);
        return store_.write(table, name, directory);
    }
    std::string getFilenameInDiskFor(std::string_view name) const override { return store_.getFilenameInDiskFor(name); }
    std::optional<std::string> keepAside(std::string_view name, platform::Directory directory) override {
        return store_.keepAside(name, directory);
    }

private:
    vl::VLTableStrategy& store_;
    int writesLeft_;
};

// Table storage for a buyer: JSON files or the tables database, killing the
// process before its `killAtWrite`-th write (0: never).
inline void installBuyerStorage(vl::Context& context, bool jsonFiles, int killAtWrite) {
    auto& disk = context.set(std::make_shared<vl::VLTableToDisk>(context, vl::VLTableToDiskParams{jsonFiles, {}}));
    if (killAtWrite > 0)
        disk.registerStrategy(disk.primaryPath(),
                              std::make_shared<KillingStrategy>(*disk.strategyAt(disk.primaryPath()), killAtWrite));
}

// `buyUntilKilled(tick, killAtWrite)` runs in the child and calls tick()
// after each purchase; `check(round)` runs in the parent after each kill.
inline void killDuringPurchasesOf(int rounds, unsigned seed,
                                  const std::function<void(const std::function<void()>&, int)>& buyUntilKilled,
                                  const std::function<void(int)>& check) {
    std::mt19937 random(seed);
    for (int round = 0; round < rounds; ++round) {
        const bool selfKill = round % 2 == 0;
        const int killAtWrite = selfKill ? 2 + static_cast<int>(random() % 12) : 0;
        const int purchases = 1 + static_cast<int>(random() % 3);
        const useconds_t delay = static_cast<useconds_t>(random() % 2000);
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            const int progress = pipeEnds[1];
            buyUntilKilled(
                [progress] {
                    const char tick = 1;
                    if (::write(progress, &tick, 1) != 1) ::_exit(1);
                },
                killAtWrite);
            ::_exit(0);
        }
        ::close(pipeEnds[1]);
        if (selfKill) {
            char tick = 0;
            while (::read(pipeEnds[0], &tick, 1) == 1) {
            }
        } else {
            for (int i = 0; i < purchases; ++i) {
                char tick = 0;
                ASSERT_EQ(::read(pipeEnds[0], &tick, 1), 1) << "the buyer stopped in round " << round;
            }
            ::usleep(delay);
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(pipeEnds[0]);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;
        check(round);
        if (::testing::Test::HasFailure()) return;
    }
}

}  // namespace economytest
