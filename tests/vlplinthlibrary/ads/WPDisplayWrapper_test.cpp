// Tests of screen capture on the second platform: the per-frame attempts,
// background rendering around a capture, waiting for a saved file, and
// captures that end without a file.
#include "vlplinthlibrary/ads/WPDisplayWrapper.h"

#include "BridgeFixture.h"
#include "platform/display/Display.h"
#include "platform/display/Image.h"

namespace {

using nlohmann::json;

// A capture is a request that the wrapper repeats once per frame until the native side answers
// true or kMaxAttempts is reached, and the callback then gets true or false. The tests set that
// answer through nativeSide(), move time with advanceFrames() and read the results. One capture is
// pending at a time, background rendering is off while it runs, and save() with waitForFile()
// builds on the same attempts.
class WPDisplayWrapper : public bridgetest::BridgeFixture {};

TEST_F(WPDisplayWrapper, ACaptureIsRetriedEachFrameUntilWrittenWithBackgroundRenderingOff) {
    // Counts down with each attempt: 3 to 2 and 2 to 1 answer false, 1 to 0 answers true, so the
    // third attempt writes the file.
    int framesUntilWritten = 3;
    json region;
    auto& side = nativeSide("", [&](const std::string&, const json& asked) {
                                 region = asked;
                                 return --framesUntilWritten == 0;
                             });
    vl::WPDisplayWrapper display(context());
    std::vector<bool> results;
    display.captureScreenToFile("/tmp/shot.png", [&](bool written) { results.push_back(written); });
    // Rendering is switched off by the request itself, before the first frame makes an attempt.
    EXPECT_FALSE(side.backgroundRendering());
    runtime().advanceFrames(2);
    EXPECT_TRUE(results.empty());
    // The first of these three frames makes the successful third attempt. The other two must not
    // ask again, which is why the call count below is 3 and not 5.
    runtime().advanceFrames(3);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_TRUE(side.backgroundRendering());
    EXPECT_EQ(side.callCount("WP8-Display.TryCaptureScreen"), 3u);
    EXPECT_EQ(region, json({{"xMin", 0.0}, {"xMax", 0.0}, {"yMin", 0.0}, {"yMax", 0.0}})) << "the whole screen";
}

TEST_F(WPDisplayWrapper, SavingMakesTheFileUnavailableUntilWrittenAndRunsTheWaitingCallbackOnce) {
    bool ready = false;
    nativeSide("", [&](const std::string&, const json&) { return ready; });
    vl::WPDisplayWrapper display(context());
    display.save(nullptr, "shot.png");
    EXPECT_FALSE(display.isFileAvailable());
    int waited = 0;
    // A failure would add 100 and a success adds 1, so the sum shows both how often the callback
    // ran and with which result.
    display.waitForFile([&](bool written) { waited += written ? 1 : 100; });
    runtime().advanceFrames(3);
    EXPECT_EQ(waited, 0);
    ready = true;
    runtime().advanceFrames(3);
    EXPECT_EQ(waited, 1);
    EXPECT_TRUE(display.isFileAvailable());
    // No frame runs after this call, so the step from 1 to 2 has to happen inside waitForFile().
    display.waitForFile([&](bool written) { waited += written ? 1 : 100; });
    EXPECT_EQ(waited, 2) << "an available file runs the callback at once";
}

TEST_F(WPDisplayWrapper, AFailedSaveLeavesTheFileUnavailableAndTellsTheWaitingCallback) {
    std::string path;
    nativeSide("", [&path](const std::string& asked, const json&) {
                    path = asked;
                    return false;
                });
    vl::WPDisplayWrapper display(context());
    display.save(nullptr, vl::SaveTarget{"shot.png", platform::Directory::Temporary});
    std::vector<bool> waited;
    display.waitForFile([&](bool written) { waited.push_back(written); });
    // Two frames more than the limit, so the save has certainly given up and a second report to
    // the waiting callback would show.
    runtime().advanceFrames(vl::WPDisplayWrapper::kMaxAttempts + 2);
    EXPECT_EQ(waited, std::vector<bool>{false});
    EXPECT_FALSE(display.isFileAvailable());
    // The native side is given a full path, made from the file name and the directory in the save
    // target.
    EXPECT_EQ(path, context().files().pathFor("shot.png", platform::Directory::Temporary).string());
}

// A native side that never writes would leave the caller waiting and the
// background rendering off for ever: the capture gives up and says so.
TEST_F(WPDisplayWrapper, ACaptureNeverWrittenGivesUpAfterItsAttemptsAndFailsItsCallback) {
    auto& side = nativeSide("", [](const std::string&, const json&) { return false; });
    vl::WPDisplayWrapper display(context());
    std::vector<bool> results;
    display.captureScreenToFile("/tmp/shot.png", [&](bool written) { results.push_back(written); });
    // One frame short of the limit: every attempt so far has failed, yet the callback must not
    // have been told.
    runtime().advanceFrames(vl::WPDisplayWrapper::kMaxAttempts - 1);
    EXPECT_TRUE(results.empty());
    // The first of these frames makes the last attempt and ends the capture. The remaining four
    // add no attempts, so the call count equals kMaxAttempts exactly.
    runtime().advanceFrames(5);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(display.capturePending());
    EXPECT_TRUE(side.backgroundRendering());
    EXPECT_EQ(side.callCount("WP8-Display.TryCaptureScreen"), static_cast<size_t>(vl::WPDisplayWrapper::kMaxAttempts));
}

TEST_F(WPDisplayWrapper, AReplacedCaptureFailsTheReplacedCallbackAndTheNewOneGoesOn) {
    std::string written;
    nativeSide("", [&](const std::string& path, const json&) {
                    written = path;
                    return true;
                });
    vl::WPDisplayWrapper display(context());
    std::vector<std::string> results;
    display.captureScreenToFile("/tmp/a.png", [&](bool ok) { results.push_back(ok ? "a written" : "a failed"); });
    display.captureScreenRegionToFile("/tmp/b.png", {10, 20, 30, 40}, [&](bool ok) { results.push_back(ok ? "b written" : "b failed"); });
    // The first callback is failed inside the second request, before any frame has run, so its
    // caller is not left waiting.
    EXPECT_EQ(results, std::vector<std::string>{"a failed"});
    runtime().advanceFrames(1);
    EXPECT_EQ(results, (std::vector<std::string>{"a failed", "b written"}));
    EXPECT_EQ(written, "/tmp/b.png");
}

TEST_F(WPDisplayWrapper, AStoppedWrapperMakesNoAttempts) {
    auto& side = nativeSide("", [](const std::string&, const json&) { return true; });
    vl::WPDisplayWrapper display(context());
    display.stop();
    // A stopped wrapper still takes the request and keeps it pending; a null callback is accepted
    // too. After start() a single frame is enough to finish it.
    display.captureScreenToFile("/tmp/a.png", nullptr);
    runtime().advanceFrames(3);
    EXPECT_EQ(side.callCount("WP8-Display.TryCaptureScreen"), 0u);
    display.start();
    runtime().advanceFrames(1);
    EXPECT_FALSE(display.capturePending());
}

TEST_F(WPDisplayWrapper, CaptureBoundsAnswersTheCaptureAnchoredAtItsTopLeftAtTheBoundsCorner) {
    vl::WPDisplayWrapper display(context());
    EXPECT_EQ(display.captureBounds(platform::Bounds::of(10, 20, 50, 60)), nullptr) << "no display";
    // The display is added after the wrapper was built, and the same wrapper finds it, so it is
    // looked up when a capture is asked for.
    context().set(std::make_shared<platform::Display>(runtime(), PV_GENERATED_ASSETS_DIR));
    // The bounds are given as two corners, so the expected width is 50 - 10 = 40 and the height 60
    // - 20 = 40.
    auto shot = display.captureBounds(platform::Bounds::of(10, 20, 50, 60), true);
    ASSERT_TRUE(shot);
    EXPECT_EQ(std::vector<double>({shot->anchorX(), shot->anchorY(), shot->x(), shot->y(), shot->width(), shot->height()}),
              std::vector<double>({0, 0, 10, 20, 40, 40}));
}

}  // namespace
