// Tests of crash reporting: the traceback parser, the error listener and the
// tracebacks made of the C++ stack.
#include "vlplinthlibrary/analytics/VLCrashlytics.h"

#include <stdexcept>

#include "platform/native/Alerts.h"
#include "vlplinthlibrary/analytics/AnalyticsFixture.h"
#include "vlplinthlibrary/core/VLSafeCall.h"

namespace {

using analyticstest::AnalyticsRun;
using json = nlohmann::json;

// Each case is a single traceback line and the frame it must give. A missing line number becomes
// 0, angle brackets around a function are removed, and a line without any colon still gives a
// frame with placeholder texts.
TEST(VLCrashlytics, TracebackParserCases) {
    struct Case {
        const char* line;
        json frame;
    };
    // The last case fixes where a line is split: "a:b: in c: in d" is cut at the last ": in ", so
    // the file is "a:b: in c" and the location "d".
    const std::vector<Case> cases{
        {"\tgame/Run.lua:10: in function <game/Frog.lua:5>", {{"file", "game/Run.lua"}, {"line", 10}, {"location", "function game/Frog.lua:5"}}},
        {"\t[C]: in function 'error'", {{"file", "[C]"}, {"line", 0}, {"location", "function 'error'"}}},
        {"\tmain.lua: in main chunk", {{"file", "main.lua"}, {"line", 0}, {"location", "main chunk"}}},
        {"\tlib/a.lua: ?", {{"file", "lib/a.lua"}, {"line", 0}, {"location", "?"}}},
        {"\tno colon at all", {{"file", "Unknown file"}, {"line", 0}, {"location", "Unknown location"}}},
        {"\ta:b: in c: in d", {{"file", "a:b: in c"}, {"line", 0}, {"location", "d"}}},
    };
    for (const Case& c : cases) {
        // A message and the header are put in front of the line, so the single expected frame also
        // shows that neither of them was taken for one.
        const json stack = vl::VLCrashlytics::parseTraceback(std::string("message\nstack traceback:\n") + c.line, false);
        ASSERT_EQ(stack.size(), 1u) << c.line;
        EXPECT_EQ(stack[0], c.frame) << c.line;
    }
}

TEST(VLCrashlytics, MessageLinesAreSkippedOnlyWhenThereIsAHeader) {
    // The blank line between the two frames must not produce a frame of its own.
    const std::string frames = "\ta.lua:1: in x\n\n\tb.lua:2: in y";
    EXPECT_EQ(vl::VLCrashlytics::parseTraceback("first\nsecond\nstack traceback:\n" + frames, false).size(), 2u);
    // Without the header nothing marks where the message ends, so its line is parsed like the
    // others: one frame for the message plus two real ones makes 3.
    const json all = vl::VLCrashlytics::parseTraceback("only a message\n" + frames, false);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]["file"], "Unknown file");  // "only a message" has no colon
}

// The flag turns on shortening: everything up to and including the "Plinth" directory becomes
// "plinth", so the reported path does not depend on where the project was checked out. With the
// flag off the path stays whole.
TEST(VLCrashlytics, DevelopmentPathsAreShortenedOnIos) {
    const std::string trace = "stack traceback:\n\t/Users/dev/work/Plinth/game/Run.lua:3: in function <x:1>";
    EXPECT_EQ(vl::VLCrashlytics::parseTraceback(trace, true)[0]["file"], "plinth/game/Run.lua");
    EXPECT_EQ(vl::VLCrashlytics::parseTraceback(trace, false)[0]["file"], "/Users/dev/work/Plinth/game/Run.lua");
}

TEST(VLCrashlytics, TracebackWithInvalidUtf8IsStillReported) {
    testsupport::TempDir dir;
    AnalyticsRun run(dir);
    auto reporter = run.fake(vl::VLCrashlytics::kPluginName);
    vl::VLCrashlytics& crashlytics = run.context.get<vl::VLCrashlytics>();
    crashlytics.init();
    // The bytes FF and FE do not occur in valid UTF-8. The traceback adds two cut-off sequences:
    // C3 without its second byte and E2 82 without its third.
    const std::string broken = "bad \xff\xfe bytes";
    // By default the JSON library throws when it serialises invalid UTF-8, which here would lose
    // the crash report, so the bad bytes have to be replaced and not passed through.
    EXPECT_NO_THROW(crashlytics.logVeskException(broken, broken + "\nstack traceback:\n\tf\xc3.lua:4: in \xe2\x82"));
    const json args = reporter->lastArgs("logVeskException");
    ASSERT_EQ(args.size(), 2u);
    EXPECT_NE(args[1].get<std::string>().find("\xEF\xBF\xBD"), std::string::npos);  // replacement characters
}

TEST(VLCrashlytics, UnhandledErrorsAreCountedAndReported) {
    testsupport::TempDir dir;
    AnalyticsRun run(dir);
    auto reporter = run.fake(vl::VLCrashlytics::kPluginName);
    vl::VLCrashlytics& crashlytics = run.context.get<vl::VLCrashlytics>();
    crashlytics.init();

    // The listener answers true to the dispatcher. The safeCall flag only adds the "(safecall) "
    // prefix to the message.
    const json answer = run.runtime.events().dispatch(
        "unhandledError", {{"errorMessage", "boom"}, {"stackTrace", "boom\nstack traceback:\n\ta.lua:4: in f"}, {"safeCall", true}});
    EXPECT_EQ(answer, true);
    // The frames are passed as JSON text, not as an array. Comparing that text is stable because
    // the library keeps object keys sorted: file, line, location.
    EXPECT_EQ(reporter->lastArgs("logVeskException"),
              json({"(safecall) boom", R"([{"file":"a.lua","line":4,"location":"f"}])"}));
    // The unparsed traceback goes to the reporter's log as well, message line included.
    EXPECT_EQ(reporter->lastArgs("log"), json({"boom\nstack traceback:\n\ta.lua:4: in f"}));

    // An event without any fields is still reported, with "nil" as its message, and still counted.
    // That makes the next error the third of the session.
    run.runtime.events().dispatch("unhandledError", json::object());
    EXPECT_EQ(reporter->lastArgs("logVeskException")[0], "nil");
    run.runtime.events().dispatch("unhandledError", {{"errorMessage", "third"}});
    EXPECT_EQ(reporter->lastArgs("setInt"), json({"Vesk Errors This Session", 3}));
    EXPECT_EQ(crashlytics.errorCount(), 3);
}

TEST(VLCrashlytics, FailedSafeCallsAndLoopExceptionsReachTheReporterWithAStack) {
    testsupport::TempDir dir;
    AnalyticsRun run(dir);
    auto reporter = run.fake(vl::VLCrashlytics::kPluginName);
    run.context.get<vl::VLCrashlytics>().init();

    // safeCall catches the exception, so the test carries on, and the error arrives with the same
    // prefix as a flagged event.
    vl::safeCall(run.context, [] { throw std::runtime_error("bad move"); });
    json args = reporter->lastArgs("logVeskException");
    EXPECT_EQ(args[0], "(safecall) bad move");
    json stack = json::parse(args[1].get<std::string>());
    ASSERT_FALSE(stack.empty());
    // There is no script traceback here, so the frames come from the C++ stack. The first one must
    // lie in this test file, where the exception was raised, and not in the reporting code.
    EXPECT_NE(stack[0]["file"].get<std::string>().find("VLCrashlytics_test.cpp"), std::string::npos);

    // An exception that escaped the loop is reported without the "(safecall) " prefix.
    vl::reportUncaughtException(run.context, std::logic_error("loop failure"));
    args = reporter->lastArgs("logVeskException");
    EXPECT_EQ(args[0], "loop failure");
    stack = json::parse(args[1].get<std::string>());
    ASSERT_FALSE(stack.empty());
    // rfind with position 0 can match only at the start, so this checks that each location begins
    // with "function '".
    for (const json& frame : stack) EXPECT_EQ(frame["location"].get<std::string>().rfind("function '", 0), 0u) << frame;
}

// A reporter whose exception report fails once `failing` is set.
class FailingReporter : public analyticstest::FakePlugin {
public:
    using FakePlugin::FakePlugin;
    // Throws before the base class sees the call, so a failed report is not recorded. Other
    // functions keep working while `failing` is set.
    json call(std::string_view function, json args) override {
        if (failing && function == "logVeskException") throw std::runtime_error("reporter down");
        return FakePlugin::call(function, std::move(args));
    }
    bool failing = false;
};

TEST(VLCrashlytics, DebugBuildsShowEachErrorAsANativeAlert) {
    testsupport::TempDir dir;
    AnalyticsRun run(dir);
    run.setDebug(true);
    platform::Alerts alerts(run.runtime);
    // The alerts object lives on the stack, so the shared pointer handed to the context gets a
    // deleter that does nothing; the default one would delete a stack object.
    run.context.set(std::shared_ptr<platform::Alerts>(&alerts, [](platform::Alerts*) {}));
    auto reporter = std::make_shared<FailingReporter>(vl::VLCrashlytics::kPluginName);
    // Registers the failing reporter directly, in place of the plain fake the other tests use, and
    // does so before init().
    run.plugins.registerInstance(vl::VLCrashlytics::kPluginName, reporter);
    run.context.get<vl::VLCrashlytics>().init();
    // A flagged error is titled "Recoverable error", an unflagged one "Serious error". The alert
    // text is the message, an empty line and the traceback.
    run.runtime.events().dispatch("unhandledError", {{"errorMessage", "soft"}, {"stackTrace", "t1"}, {"safeCall", true}});
    run.runtime.events().dispatch("unhandledError", {{"errorMessage", "hard"}, {"stackTrace", "t2"}});
    // No alert is dismissed in this test, so they pile up and the indexes below follow the order
    // in which they were shown.
    ASSERT_EQ(alerts.pending().size(), 2u);
    EXPECT_EQ(alerts.pending()[0].title, "Recoverable error");
    EXPECT_EQ(alerts.pending()[0].message, "(safecall) soft\n\nt1");
    EXPECT_EQ(alerts.pending()[0].buttons, std::vector<std::string>{"Ok!"});
    EXPECT_EQ(alerts.pending()[1].title, "Serious error");
    EXPECT_TRUE(run.printed("VL - Serious error: hard t2"));

    // A report that fails is printed and shown first, then the error itself.
    reporter->failing = true;
    run.runtime.events().dispatch("unhandledError", {{"errorMessage", "third"}, {"stackTrace", "t3"}});
    EXPECT_TRUE(run.printed("VLCrashlytics - Error Handling Error: reporter down"));
    // The third error adds two alerts to the two already pending: index 2 is the failed report and
    // index 3 the error itself.
    ASSERT_EQ(alerts.pending().size(), 4u);
    EXPECT_EQ(alerts.pending()[2].title, "Error Handling Error!");
    EXPECT_EQ(alerts.pending()[2].message,
              "Could not report error due to bad parameters passed to unhandledErrorListener!\n\nreporter down");
    EXPECT_EQ(alerts.pending()[3].title, "Serious error");
}

TEST(VLCrashlytics, DefaultsWhenNothingIsGivenAndSilenceWithoutThePlugin) {
    testsupport::TempDir dir;
    AnalyticsRun run(dir);
    auto reporter = run.fake(vl::VLCrashlytics::kPluginName);
    vl::VLCrashlytics& crashlytics = run.context.get<vl::VLCrashlytics>();
    // With neither message nor traceback given, a default message is used and the stack is taken
    // from the running code, so the frames are not empty.
    crashlytics.logVeskException(std::nullopt, std::nullopt);
    const json args = reporter->lastArgs("logVeskException");
    EXPECT_EQ(args[0], "No message given to VLCrashlytics.logVeskException.");
    EXPECT_FALSE(json::parse(args[1].get<std::string>()).empty());

    testsupport::TempDir other;
    // A second run without the reporter plug-in: the error is still counted, but nothing is
    // printed about the missing plug-in.
    AnalyticsRun bare(other);
    vl::VLCrashlytics& silent = bare.context.get<vl::VLCrashlytics>();
    silent.init();
    bare.runtime.events().dispatch("unhandledError", {{"errorMessage", "x"}});
    EXPECT_EQ(silent.errorCount(), 1);
    EXPECT_TRUE(bare.console.empty());
}

}  // namespace
