/*
 * Takes the loading screen through its life on a simulated display whose clock the tests advance
 * by hand. On a phone, gotoSceneWithLoading puts a launch image and a bar in the top layer, fills
 * the bar over the load time, then has the scene manager change the scene and takes the screen
 * down; a desktop changes at once. With a renderer attached, the launch image also covers the time
 * in which workers decode the new scene's images. The last tests cover how launch images are
 * chosen and placed.
 */
#include "vlplinthlibrary/objects/VLLoadingScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ObjectsFixture.h"
#include "platform/Device.h"
#include "platform/display/SdlRenderer.h"
#include "platform/scene/SceneManager.h"
#include "support/TempDir.h"

using vl::VLLaunchImage;

namespace {

// Records its life cycle calls in a log that belongs to the fixture, of which it keeps only a
// reference.
class TargetScene : public platform::Scene {
public:
    explicit TargetScene(std::vector<std::string>& log) : log_(log) {}
    void create(const platform::SceneEvent&) override { log_.push_back("create"); }
    void didShow(const platform::SceneEvent&) override { log_.push_back("didShow"); }

private:
    std::vector<std::string>& log_;
};

struct VLLoadingScreen : ::testing::Test {
    testsupport::DisplayWorld world;
    platform::SceneManager& scenes = world.context.set(std::make_shared<platform::SceneManager>(world.display, world.tweens));
    // Members are initialised in the order of declaration, so the scene manager is already in the
    // context when the loading screen is fetched.
    vl::VLLoadingScreen& loading = world.context.get<vl::VLLoadingScreen>();
    std::vector<std::string> log;

    // The tests start out as an Android phone, which makes the bar run; a test for another device
    // replaces the DeviceInfo in the context.
    VLLoadingScreen() {
        scenes.registerScene("home", [this] { return std::make_shared<TargetScene>(log); });
        platform::DeviceInfo phone;
        phone.isAndroid = true;
        world.context.set(std::make_shared<platform::DeviceInfo>(phone));
    }
};

TEST_F(VLLoadingScreen, ThePhoneGoesToTheSceneWhenTheBarIsFull) {
    loading.gotoSceneWithLoading("home");
    ASSERT_TRUE(loading.isUp());
    EXPECT_EQ(loading.loadingGroup()->parent(), world.display.topLayer().get());
    // Held from here on, because the loading screen is already down when the final width is read.
    auto fill = loading.barFill();
    EXPECT_DOUBLE_EQ(fill->y(), 260);  // 100 below the screen centre
    EXPECT_DOUBLE_EQ(fill->x(), 240 - 98);
    world.runtime.advance(2500);
    EXPECT_NEAR(fill->width(), 105, 1);
    // At half time the distance to the centre has halved from 98 to 49: the fill moves right while
    // it widens.
    EXPECT_NEAR(fill->x(), 240 - 49, 1);
    EXPECT_EQ(scenes.currentSceneName(), "");
    // Together with the first step this is 5020, a little past the full load time, because the
    // scene change follows the end of the bar.
    world.runtime.advance(2520);
    EXPECT_DOUBLE_EQ(fill->width(), 200);
    EXPECT_EQ(scenes.currentSceneName(), "home");
    EXPECT_FALSE(loading.isUp());
    EXPECT_EQ(world.display.topLayer()->numChildren(), 0);
}

// A scene with an image of its own, for the window's preparation of images.
class PicturedScene : public platform::Scene {
public:
    explicit PicturedScene(platform::Display& display) : display_(display) {}
    void create(const platform::SceneEvent&) override {
        picture = display_.newImageRect(view().get(), "Sprites/demo.png", 32, 32);
    }
    std::shared_ptr<platform::Image> picture;

private:
    platform::Display& display_;
};

TEST_F(VLLoadingScreen, InAWindowTheLoadingScreenStaysUntilTheScenesImagesAreReady) {
    auto renderer = platform::SdlRenderer::offscreen(480, 320);
    ASSERT_TRUE(renderer);
    world.display.setRenderer(renderer.get(), platform::DrawSchedule::EveryFrame);
    // Decoding on workers leaves images unready until the test waits for them, so the states in
    // between can be observed.
    world.display.imagePreparer().setDecoding(platform::ImagePreparer::Decoding::OnWorkers);
    scenes.registerScene("pictured", [this] { return std::make_shared<PicturedScene>(world.display); });
    vl::VLLoadingScreenParams quick;
    quick.loadTime = 200;
    loading.gotoSceneWithLoading("pictured", quick);

    // The launch image shows once a worker has decoded it, never decoded by a frame.
    platform::BitmapList launchImage;
    // The bitmaps are collected although the group is still hidden, which lets its image be
    // prepared before it is shown.
    loading.loadingGroup()->collectBitmaps(launchImage);
    ASSERT_EQ(launchImage.size(), 1u);
    EXPECT_FALSE(loading.loadingGroup()->isVisible());
    // Waiting puts the end of the decoding at a known point; the frame after it is what brings the
    // image on screen.
    world.display.imagePreparer().waitForWorkers();
    world.runtime.advanceFrames(1);
    EXPECT_TRUE(loading.loadingGroup()->isVisible());
    EXPECT_TRUE(renderer->isPrepared(*launchImage.front()));

    // The limit of 60 frames ends the loop even if the bar never fills, and the assertion after it
    // then reports that.
    for (int frame = 0; frame < 60 && loading.pendingScene(); ++frame) world.runtime.advanceFrames(1);
    ASSERT_FALSE(loading.pendingScene()) << "the bar is full";
    world.runtime.advanceFrames(1);  // the change starts at the frame after the bar's end
    EXPECT_TRUE(scenes.isPreparingImages());
    // The bar and its pending scene are finished, so isUp is false even though the launch image
    // remains in the top layer.
    EXPECT_FALSE(loading.isUp());
    EXPECT_EQ(world.display.topLayer()->numChildren(), 1) << "the launch image hides the scene being prepared";
    world.display.imagePreparer().waitForWorkers();
    world.runtime.advanceFrames(1);
    EXPECT_FALSE(scenes.isPreparingImages());
    EXPECT_EQ(world.display.topLayer()->numChildren(), 0);
    // Casting to a reference throws if the scene has another type, so no null check is needed.
    auto& pictured = dynamic_cast<PicturedScene&>(*scenes.scene("pictured"));
    EXPECT_TRUE(pictured.picture->bitmap()->decoded());
    EXPECT_TRUE(renderer->isPrepared(*pictured.picture->bitmap()));

    // A change given up while its images are prepared takes the launch image with it.
    scenes.removeAll();
    // The scenes were just removed, so this change has to create the scene and prepare its images
    // once more.
    loading.gotoSceneWithLoading("pictured", quick);
    for (int frame = 0; frame < 60 && loading.pendingScene(); ++frame) world.runtime.advanceFrames(1);
    world.runtime.advanceFrames(1);
    ASSERT_TRUE(scenes.isPreparingImages());
    EXPECT_EQ(world.display.topLayer()->numChildren(), 1);
    scenes.removeAll();
    EXPECT_EQ(world.display.topLayer()->numChildren(), 0);
    world.display.imagePreparer().waitForWorkers();
    // The renderer is a local of this test, while the display belongs to the fixture and lives
    // longer, so the display must let go of it here.
    world.display.setRenderer(nullptr);
}

TEST_F(VLLoadingScreen, AFailedSceneChangeLeavesNoLaunchScreen) {
    vl::VLLoadingScreenParams quick;
    quick.loadTime = 200;
    // No scene is registered under this name. Whatever the failed change prints is captured and
    // dropped, to keep it out of the test output.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    loading.gotoSceneWithLoading("nowhere", quick);
    world.runtime.advance(300);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(loading.isUp());
    EXPECT_EQ(world.display.topLayer()->numChildren(), 0);
}

TEST_F(VLLoadingScreen, ADesktopChangesTheSceneAtOnce) {
    // A default DeviceInfo replaces the phone set up by the fixture.
    world.context.set(std::make_shared<platform::DeviceInfo>());
    loading.gotoSceneWithLoading("home");
    EXPECT_FALSE(loading.isUp());
    EXPECT_EQ(scenes.currentSceneName(), "home");
}

TEST_F(VLLoadingScreen, HidingDuringTheFillCancelsTheSceneChange) {
    vl::VLLoadingScreenParams params;
    params.loadTime = 1000;
    params.barY = 40;
    loading.gotoSceneWithLoading("home", params);
    // barY is a position on the screen, not an offset from the default of 260.
    EXPECT_DOUBLE_EQ(loading.barFill()->y(), 40);
    world.runtime.advance(500);
    loading.hideLoadingScreen();
    EXPECT_FALSE(loading.isUp());
    // Well past the load time of 1000, so a change that had not been cancelled would have happened
    // by now.
    world.runtime.advance(2000);
    EXPECT_EQ(scenes.currentSceneName(), "");

    // Shown without a target scene, the bar fills and then stays up until it is hidden explicitly.
    loading.showLoadingScreen(params);
    world.runtime.advance(2000);
    EXPECT_TRUE(loading.isUp());
    EXPECT_DOUBLE_EQ(loading.barFill()->width(), 200);
    EXPECT_EQ(scenes.currentSceneName(), "");
    loading.hideLoadingScreen();
    EXPECT_EQ(world.display.topLayer()->numChildren(), 0);
}

TEST_F(VLLoadingScreen, HeadlessPictureOfTheBarAtHalfTime) {
    loading.showLoadingScreen();
    world.runtime.advance(2500);
    auto renderer = platform::SdlRenderer::offscreen(480, 320);
    ASSERT_TRUE(renderer);
    world.display.render(*renderer);
    // The filled part is grey, the rest of the inner plate white.
    auto red = [](std::uint32_t argb) { return (argb >> 16) & 0xff; };
    // At half time the fill is about 105 wide around x = 191, so it covers x = 150 but ends well
    // before 320. Both points lie at the bar's height, 260.
    EXPECT_NEAR(red(renderer->pixelAt(150, 260)), 219, 3);
    EXPECT_EQ(red(renderer->pixelAt(320, 260)), 255u);
    EXPECT_NE(renderer->pixelAt(240, 100) & 0xffffffu, 0u);  // the game's launch image behind the bar, not black
    testsupport::TempDir dir;
    // Setting this variable keeps the picture in a chosen directory; otherwise it goes to the
    // temporary one.
    const char* keep = std::getenv("PV_SCREENSHOT_DIR");
    const std::filesystem::path file = std::filesystem::path(keep ? keep : dir.path().string()) / "loading-screen-half.png";
    EXPECT_TRUE(renderer->savePng(file));
}

TEST(VLLoadingScreenLaunchImages, TheFirstImageThatExistsIsShownCentredAndTurned) {
    testsupport::TempDir resources;
    {
        // A launch image of our own, drawn and saved headless.
        platform::Runtime runtime;
        // This display lives only inside the block and serves to paint the file; the world below
        // gets its own display on the same directory.
        platform::Display painter(runtime, resources.path());
        painter.backgroundColor = platform::Color{0, 0.5f, 1, 1};
        auto renderer = platform::SdlRenderer::offscreen(32, 48);
        ASSERT_TRUE(renderer);
        painter.render(*renderer);
        ASSERT_TRUE(renderer->savePng(resources.path() / "Default.png"));
    }
    testsupport::ObjectsWorld world;
    // The display has to read from the directory with the new image, and it is replaced before the
    // scene manager and the loading screen are made from the context.
    auto& display = world.context.set(std::make_shared<platform::Display>(world.runtime, resources.path()));
    world.context.set(std::make_shared<platform::SceneManager>(display, world.tweens));
    platform::DeviceInfo android;
    android.isAndroid = true;
    world.context.set(std::make_shared<platform::DeviceInfo>(android));
    auto& loading = world.context.get<vl::VLLoadingScreen>();
    loading.showLoadingScreen();
    // Child 1 is the backmost object, so the image lies behind the bar. The cast gives null if it
    // is not an image.
    auto splash = std::dynamic_pointer_cast<platform::Image>(loading.loadingGroup()->child(1));
    ASSERT_TRUE(splash);
    // The size comes from the launch image's entry, not from the 32 x 48 pixels in the file.
    EXPECT_DOUBLE_EQ(splash->width(), 320);
    EXPECT_DOUBLE_EQ(splash->height(), 480);
    // The picture is upright and the screen is 480 x 320, so a quarter turn about the centre makes
    // it cover the screen.
    EXPECT_DOUBLE_EQ(splash->rotation(), -90);
    EXPECT_DOUBLE_EQ(splash->x(), 240);
    EXPECT_DOUBLE_EQ(splash->y(), 160);
}

TEST(VLLoadingScreenLaunchImages, ChosenByOrientationAndDevice) {
    platform::DeviceInfo android;
    android.isAndroid = true;
    platform::DeviceInfo iphone;
    iphone.isIos = true;
    // A copy of the iphone, so isIos stays set and the tablet flag is the only difference.
    platform::DeviceInfo ipad = iphone;
    ipad.isTablet = true;

    // Candidates come in order of preference: a tall screen tries the 568 picture first and then
    // the shorter ones. A height of 570 is close enough to count as 568.
    EXPECT_EQ(vl::launchImagesFor(android, 320, 570, 1),
              (std::vector<VLLaunchImage>{{"Default-568h@2x.png", 320, 568, 0},
                                          {"Default.png", 320, 480, 0},
                                          {"Default~iphone.png", 320, 480, 0}}));
    // On a landscape screen the width is the long side, so 568 x 320 picks the same picture turned
    // by -90.
    EXPECT_EQ(vl::launchImagesFor(iphone, 568, 320, 0.5),
              (std::vector<VLLaunchImage>{{"Default-568h@2x.png", 320, 568, -90}}));
    EXPECT_EQ(vl::launchImagesFor(android, 480, 320, 1), (std::vector<VLLaunchImage>{{"Default.png", 320, 480, -90}}));
    // A scale of 0.5 means two pixels per unit and selects the @2x name; at scale 1 the same
    // device gets the plain one.
    EXPECT_EQ(vl::launchImagesFor(iphone, 480, 320, 0.5),
              (std::vector<VLLaunchImage>{{"Default@2x~iphone.png", 320, 480, -90}}));
    // The tablet has a landscape picture of its own, which needs no turn. Its 480 x 360 has the
    // 4:3 ratio of 1024 x 768.
    EXPECT_EQ(vl::launchImagesFor(ipad, 1024, 768, 1),
              (std::vector<VLLaunchImage>{{"Default-Landscape~ipad.png", 480, 360, 0}}));
    EXPECT_EQ(vl::launchImagesFor(ipad, 768, 1024, 0.5).front().name, "Default-Portrait@2x~ipad.png");
    EXPECT_EQ(vl::launchImagesFor(iphone, 320, 480, 1).front().name, "Default~iphone.png");
}

}  // namespace
