// Tests of safeCall and the error front.
#include "vlplinthlibrary/core/VLSafeCall.h"

#include <stdexcept>
#include <tuple>

#include <nlohmann/json.hpp>

#include "CoreFixture.h"
#include "vlplinthlibrary/core/VLErrorAnalytics.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"

namespace {

// Supplies the context, runtime and console that the tests below use.
class VLSafeCall : public coretest::CoreFixture {};

TEST_F(VLSafeCall, AnswersEveryResultOfAFunctionThatReturns) {
    // Three results of different types come back as one tuple inside the answer, so the answer
    // tests true and is dereferenced for comparison.
    auto answer = vl::safeCall(context, [] { return std::make_tuple(1, std::string("two"), 3.0); });
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, std::make_tuple(1, std::string("two"), 3.0));
    // A function without a result still has to tell success from failure, so its answer is true as
    // well.
    EXPECT_TRUE(vl::safeCall(context, [] {}));
}

TEST_F(VLSafeCall, ErrorBecomesOneUnhandledErrorEventAndAnswersNothing) {
    std::vector<nlohmann::json> events;
    runtime.events().addListener("unhandledError", [&](const platform::Event& event) { events.push_back(event.data); });
    // The return type is spelled out because a lambda that only throws would be deduced as void,
    // and this test needs a function with a result.
    auto answer = vl::safeCall(context, []() -> int { throw std::runtime_error("bad thing"); });
    EXPECT_FALSE(answer);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["name"], "unhandledError");
    EXPECT_EQ(events[0]["errorMessage"], "bad thing");
    EXPECT_EQ(events[0]["safeCall"], true);
    // The trace has to name the place of the throwing call, so renaming this file means changing
    // this text too.
    EXPECT_NE(events[0]["stackTrace"].get<std::string>().find("VLSafeCall_test.cpp"), std::string::npos);
}

TEST_F(VLSafeCall, FailingErrorListenerDoesNotEscape) {
    // This listener throws while the first error is being reported. The second error must end
    // inside safeCall, or it would reach the test and fail it.
    runtime.events().addListener("unhandledError", [](const platform::Event&) { throw std::runtime_error("again"); });
    EXPECT_FALSE(vl::safeCall(context, [] { throw std::runtime_error("first"); }));
}

// Counts starts and keeps each description with its trace, in call order, so the tests can check
// what arrived.
struct Reporter : vl::CrashReporter {
    int started = 0;
    std::vector<std::pair<std::string, std::string>> reports;
    void init() override { ++started; }
    void logVeskException(const std::string& description, const std::string& traceback) override {
        reports.emplace_back(description, traceback);
    }
};

TEST_F(VLSafeCall, SendErrorMessageReachesTheCrashReporterWithTheCallersTrace) {
    auto reporter = std::make_shared<Reporter>();
    // The module is added before init(), which finds the reporter through the registry and starts
    // it once.
    context.get<vl::VLModuleRegistry>().add("vlplinthlibrary.VLCrashlytics", [&](vl::ModuleLoad&) {
        return vl::Module::of(reporter).with<vl::CrashReporter>(reporter);
    });
    auto& front = context.get<vl::VLErrorAnalytics>();
    front.init();
    EXPECT_EQ(reporter->started, 1);
    front.sendErrorMessage("broken");
    front.sendErrorMessage("with trace", "my trace");
    ASSERT_EQ(reporter->reports.size(), 2u);
    EXPECT_EQ(reporter->reports[0].first, "broken");
    // The caller's place, relative to the source tree (no build paths in reports).
    EXPECT_EQ(reporter->reports[0].second.rfind("\nstack traceback:\n\ttests/vlplinthlibrary/core/VLSafeCall_test.cpp:", 0),
              0u)
        << reporter->reports[0].second;
    // A trace given by the caller is passed on unchanged; one is built only when the argument is
    // left out, as for the first report.
    EXPECT_EQ(reporter->reports[1].second, "my trace");
}

TEST_F(VLSafeCall, OnlyDebugBuildsShowTheErrorAndWarnWithoutReporter) {
    auto& front = context.get<vl::VLErrorAnalytics>();
    int shown = 0;
    front.setRecoverableErrorPresenter([&](const std::string&, const std::string&) { ++shown; });
    // No reporter module is added in this test. Outside debug mode the message then leaves no
    // mark: no presenter call and no console line.
    front.sendErrorMessage("release");
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(console.empty());
    // The front already exists here, so it has to look at the debug setting on each message and
    // not just when it is created.
    setDebug(true);
    front.sendErrorMessage("debug");
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(consoleHas("VLErrorAnalytics.sendErrorMessage called with no VLCrashlytics!"));
}

}  // namespace
