// Tests of the cooperative task scheduler: turns, waits, stops, callbacks.
#include "vlplinthlibrary/core/VLNonPreemptionManager.h"

#include <stdexcept>

#include "CoreFixture.h"
#include "vlplinthlibrary/core/VLErrorAnalytics.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"

namespace {

using vl::TaskCoroutine;
using vl::TaskParams;
using vl::VLNonPreemptionManager;

// Builds managers on the fixture's context and gathers the messages of unhandledError events, so
// that a test can see errors which step itself does not throw.
class VLNonPreemptionManagerRun : public coretest::CoreFixture {
protected:
    VLNonPreemptionManagerRun() {
        unhandled = runtime.events().addListener("unhandledError", [this](const platform::Event& event) {
            unhandledMessages.push_back(event.data["errorMessage"].get<std::string>());
        });
    }
    std::shared_ptr<VLNonPreemptionManager> makeManager(VLNonPreemptionManager::Config config = {}) {
        return VLNonPreemptionManager::create(context, std::move(config));
    }
    // The body is stored in the parameters, not run here. Its captures live in that stored
    // function and not in the coroutine frame, so the parameters must outlive the running task.
    static std::shared_ptr<TaskParams> task(std::function<TaskCoroutine()> body) {
        auto params = std::make_shared<TaskParams>();
        params->task = std::move(body);
        return params;
    }

    platform::ListenerId unhandled = 0;
    std::vector<std::string> unhandledMessages;
};

TEST_F(VLNonPreemptionManagerRun, OneStepRunsOneTaskStepAndTasksTakeTurns) {
    auto manager = makeManager();
    EXPECT_TRUE(manager->isEmpty());
    manager->step();  // nothing to do, nothing raised
    int first = 0, second = 0;
    // The first task gives up its turn at the check, so the steps run first, second, then first
    // again from where it stopped.
    manager->registerTask(task([&]() -> TaskCoroutine {
        first = 1;
        co_await VLNonPreemptionManager::checkPreemption();
        first = 2;
    }));
    manager->registerTask(task([&]() -> TaskCoroutine {
        second = 1;
        co_return;
    }));
    EXPECT_FALSE(manager->isEmpty());
    manager->step();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    manager->step();
    EXPECT_EQ(second, 1);
    manager->step();
    EXPECT_EQ(first, 2);
}

TEST_F(VLNonPreemptionManagerRun, EndedTaskIsNoticedAtItsNextVisit) {
    int completed = 0, emptied = 0;
    // The one config field set here is the callback for the moment when the manager runs out of
    // tasks.
    auto manager = makeManager({[&] { ++emptied; }});
    auto params = task([]() -> TaskCoroutine { co_return; });
    params->onComplete = [&] { ++completed; };
    manager->registerTask(params);
    manager->step();
    // The first step runs the body to its end, yet the manager still holds the task. The second
    // step finds it finished, removes it and fires both callbacks.
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(manager->isEmpty());
    manager->step();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(emptied, 1);
    EXPECT_TRUE(manager->isEmpty());
    // Given a task after it was emptied, the manager runs it on the next step.
    bool ran = false;
    manager->registerTask(task([&]() -> TaskCoroutine {
        ran = true;
        co_return;
    }));
    manager->step();
    EXPECT_TRUE(ran);
}

TEST_F(VLNonPreemptionManagerRun, StopTaskSkipsNothingAndCallsNoCallback) {
    int emptied = 0;
    auto manager = makeManager({[&] { ++emptied; }});
    int a = 0, b = 0;
    auto first = task([&]() -> TaskCoroutine {
        a = 1;
        co_await VLNonPreemptionManager::checkPreemption();
        a = 2;
    });
    auto second = task([&]() -> TaskCoroutine {
        b = 1;
        co_await VLNonPreemptionManager::checkPreemption();
        b = 2;
    });
    manager->registerTask(first);
    manager->registerTask(second);
    manager->step();
    // The first task is suspended at its check when it is stopped, so a stays 1. The next step
    // must go straight to the second task: removing an entry may not cost its neighbour a turn.
    manager->stopTask(first);
    manager->step();
    EXPECT_EQ(b, 1);
    manager->step();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    // The second task has run to its end but has not been visited since, so the manager still
    // holds it. Stopping it empties the manager without the callback that a normal end would
    // bring.
    manager->stopTask(second);
    EXPECT_TRUE(manager->isEmpty());
    EXPECT_EQ(emptied, 0);
}

TEST_F(VLNonPreemptionManagerRun, PreemptionChecksYieldEveryNthCall) {
    auto manager = makeManager();
    int count = 0;
    auto params = task([&]() -> TaskCoroutine {
        for (int i = 0; i < 6; ++i) {
            ++count;
            co_await VLNonPreemptionManager::checkPreemption();
        }
    });
    // With 3, two checks pass straight through and the third yields. Step one therefore counts to
    // 3, and step two to 6, where the sixth check yields again.
    params->preeptionChecks = 3;
    manager->registerTask(params);
    manager->step();
    EXPECT_EQ(count, 3);
    manager->step();
    EXPECT_EQ(count, 6);
}

TEST_F(VLNonPreemptionManagerRun, WaitingTaskIsSkippedAndResumedInsideTheCallback) {
    auto manager = makeManager();
    // Kept outside the task, because the test itself plays the part of the callback and resumes it
    // later.
    vl::WaitForCallback wait;
    nlohmann::json answer;
    int other = 0;
    manager->registerTask(task([&]() -> TaskCoroutine {
        wait = co_await VLNonPreemptionManager::createWaitForCallback();
        answer = co_await wait.yield();
    }));
    manager->registerTask(task([&]() -> TaskCoroutine {
        for (other = 1; other < 3; ++other) co_await VLNonPreemptionManager::checkPreemption();
    }));
    // The other task needs three turns to bring its counter to 3. Six steps leave room for that
    // and for visits to the waiting task, which must not be resumed by them.
    for (int i = 0; i < 6; ++i) manager->step();
    EXPECT_EQ(other, 3);
    EXPECT_TRUE(answer.is_null());
    // resume continues the task within this very call, so the answer is set before any further
    // step. The finished task stays registered until a later visit notices it.
    wait.resume("foo");
    EXPECT_EQ(answer, "foo");
    EXPECT_FALSE(manager->isEmpty());
    manager->step();
    manager->step();
    EXPECT_TRUE(manager->isEmpty());
}

TEST_F(VLNonPreemptionManagerRun, RunOutsideCoroutineRunsOnALaterTimerAndGoesOn) {
    auto manager = makeManager();
    std::vector<std::string> order;
    manager->registerTask(task([&]() -> TaskCoroutine {
        order.push_back("before");
        co_await VLNonPreemptionManager::runOutsideCoroutine([&] { order.push_back("outside"); });
        order.push_back("after");
    }));
    manager->step();
    EXPECT_EQ(order, std::vector<std::string>{"before"});
    // No further step is called by hand: advancing the frames runs the function and then the rest
    // of the task.
    runtime.advanceFrames(2);
    EXPECT_EQ(order, (std::vector<std::string>{"before", "outside", "after"}));
}

TEST_F(VLNonPreemptionManagerRun, NestedCoroutinesYieldForTheirTask) {
    auto manager = makeManager();
    int inner = 0;
    auto helper = [&]() -> TaskCoroutine {
        inner = 1;
        co_await VLNonPreemptionManager::checkPreemption();
        inner = 2;
    };
    bool done = false;
    manager->registerTask(task([&]() -> TaskCoroutine {
        // A check inside the helper suspends the whole task, not just the helper. The second step
        // resumes in the helper, and when that ends the outer body goes on in the same step, so
        // done is set without a third turn.
        co_await helper();
        done = true;
    }));
    manager->step();
    EXPECT_EQ(inner, 1);
    EXPECT_FALSE(done);
    manager->step();
    EXPECT_EQ(inner, 2);
    EXPECT_TRUE(done);
}

TEST_F(VLNonPreemptionManagerRun, ErrorInATaskIsReportedNowAndHandedToOnErrorLater) {
    // Installed before the task runs, so that the report lands in the recorder.
    auto reporter = coretest::installRecordingCrashReporter(context);

    auto manager = makeManager();
    std::string handed;
    auto params = task([]() -> TaskCoroutine {
        co_await VLNonPreemptionManager::checkPreemption();
        throw std::runtime_error("task failed");
    });
    params->name = "failing";
    params->onError = [&](const std::string& message) { handed = message; };
    manager->registerTask(params);
    // Three steps, three stages: the first reaches the check, the second throws and sends the
    // report, and the third finds the failed task and calls onError.
    manager->step();
    manager->step();
    EXPECT_EQ(reporter->reports, std::vector<std::string>{"task failed"});
    EXPECT_TRUE(handed.empty());
    manager->step();
    // rfind with position 0 can match at the start only, so this is a test for a prefix. The
    // task's name has to appear somewhere in the same text.
    EXPECT_EQ(handed.rfind("task failed\nstack traceback:", 0), 0u);
    EXPECT_NE(handed.find("failing"), std::string::npos);
}

// A task whose callback raises is removed before the callback runs, so it
// does not come round and raise again on every later step.
TEST_F(VLNonPreemptionManagerRun, RaisingCallbackRunsOnceAndTheManagerStillEmpties) {
    int emptied = 0;
    auto manager = makeManager({[&] { ++emptied; }});
    int calls = 0;
    auto params = task([]() -> TaskCoroutine { co_return; });
    params->onComplete = [&] {
        ++calls;
        throw std::runtime_error("onComplete failed");
    };
    manager->registerTask(params);
    // The first step ends the task and the second calls the raising callback. The remaining steps
    // show that nothing is repeated and that the emptied callback still comes, once.
    for (int i = 0; i < 5; ++i) manager->step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(unhandledMessages, std::vector<std::string>{"onComplete failed"});
    EXPECT_TRUE(manager->isEmpty());
    EXPECT_EQ(emptied, 1);
}

TEST_F(VLNonPreemptionManagerRun, MisuseStopsWithItsMessage) {
    auto manager = makeManager();
    EXPECT_THROW(manager->registerTask(nullptr), vl::Error);
    // A coroutine that is no registered task awaiting the scheduler's operations.
    TaskCoroutine stray = []() -> TaskCoroutine { co_await VLNonPreemptionManager::checkPreemption(); }();
    // The coroutine is started by hand, without a manager, so the check finds no task it belongs
    // to. The error does not leave resume; it is kept in the promise, which is why the test
    // rethrows it from there.
    stray.handle().resume();
    ASSERT_TRUE(stray.handle().done());
    try {
        std::rethrow_exception(stray.handle().promise().error);
    } catch (const vl::Error& error) {
        EXPECT_STREQ(error.what(), "ERROR : checkPreemption called from an unknown coroutine");
    }
}

}  // namespace
