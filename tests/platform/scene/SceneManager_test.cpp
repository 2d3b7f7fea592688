// SceneManager: life-cycle events in order across scene changes with an overlay
// open, parameters, purging, modal overlays, loading without showing, changes
// asked for inside the tween step started at the next frame; the images of an
// incoming scene (those it opens and those kept elsewhere that its view
// holds) decoded before it shows in a window, and nothing decoded headless.
#include "platform/scene/SceneManager.h"

#include <algorithm>
#include <functional>
#include <map>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/tween/Tweens.h"
#include "support/TempDir.h"

namespace platform {
namespace {

// Each life-cycle event becomes one string in a log that scenes share, so a single vector
// comparison checks both which events came and their order across scenes.
class LoggingScene : public ::platform::Scene {
public:
    // Keeps a reference to the log, so the log has to outlive the scene, including its destroy
    // event.
    explicit LoggingScene(std::vector<std::string>& log) : log_(log) {}
    void create(const SceneEvent& e) override { note("create", e); }
    void willShow(const SceneEvent& e) override { note("willShow", e); }
    void didShow(const SceneEvent& e) override { note("didShow", e); }
    void willHide(const SceneEvent& e) override { note("willHide", e); }
    void didHide(const SceneEvent& e) override { note("didHide", e); }
    void destroy(const SceneEvent& e) override { note("destroy", e); }
    void overlayBegan(const SceneEvent& e) override { note("overlayBegan:" + e.overlayName, e); }
    void overlayEnded(const SceneEvent& e) override { note("overlayEnded:" + e.overlayName, e); }

private:
    // Builds entries such as "game:create(3)" from the scene name, the event and the "level"
    // parameter. An entry without brackets therefore also tells that the event carried no level.
    void note(const std::string& what, const SceneEvent& event) {
        std::string entry = event.sceneName + ":" + what;
        if (event.params.is_object() && event.params.contains("level")) {
            entry += "(" + std::to_string(event.params["level"].get<int>()) + ")";
        }
        log_.push_back(entry);
    }
    std::vector<std::string>& log_;
};

class SceneManagerRun : public ::testing::Test {
protected:
    SceneManagerRun() {
        // Only the factories are stored here; a scene is built, and logs, when a test first needs
        // it.
        for (const char* name : {"home", "game", "pause"}) {
            scenes.registerScene(name, [this] { return std::make_shared<LoggingScene>(log); });
        }
    }
    // Empties the log as it returns it, so each expectation covers just the events since the
    // previous call.
    std::vector<std::string> takeLog() { return std::exchange(log, {}); }
    // Declared first: the manager's destructor still sends destroy events to the log.
    std::vector<std::string> log;
    // The order of these members matters: display and tweens refer to the runtime, and the manager
    // to both, so destruction in reverse order takes the manager down first.
    Runtime runtime;
    ::platform::Display display{runtime, Files::defaultResourceDir()};
    Tweens tweens{runtime};
    SceneManager scenes{display, tweens};
};

TEST_F(SceneManagerRun, EventsInOrderAcrossAChangeWithAnOverlayOpen) {
    // With purging on, the scene left behind is destroyed after the change, which gives the final
    // home:destroy below.
    scenes.setPurgeOnSceneChange(true);
    ASSERT_TRUE(scenes.gotoScene("home"));
    // No effect was asked for, so the whole change runs inside gotoScene and no frame has to pass
    // before didShow.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"home:create", "home:willShow", "home:didShow"}));

    const nlohmann::json level{{"level", 3}};
    OverlayOptions overlay;
    overlay.effect = "crossFade";
    overlay.time = 200;
    // The options hold only a pointer, so the parameters live in a local that outlasts the calls
    // using it.
    overlay.params = &level;
    overlay.isModal = true;
    ASSERT_TRUE(scenes.showOverlay("pause", overlay));
    // Only the start of the 200 ms effect has happened: didShow waits for its end, which the 250
    // ms below pass.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"pause:create(3)", "pause:willShow(3)"}));
    runtime.advance(250);
    // The scene underneath hears of the overlay only after the overlay's own didShow, and receives
    // the overlay's parameters, hence the (3) on a home entry.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"pause:didShow(3)", "home:overlayBegan:pause(3)"}));
    EXPECT_EQ(scenes.overlayName(), "pause");

    SceneOptions change;
    change.effect = "fade";
    change.time = 400;
    change.params = &level;
    ASSERT_TRUE(scenes.gotoScene("game", change));
    // The open overlay is closed without an effect and destroyed before the next scene is even
    // created. Its closing events carry no parameters, while home:willHide has those of the
    // change.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"pause:willHide", "pause:didHide", "pause:destroy",
                                                   "home:overlayEnded:pause", "game:create(3)", "home:willHide(3)",
                                                   "game:willShow(3)"}));
    EXPECT_TRUE(scenes.isTransitioning());
    // 300 of the 400 ms have passed, so nothing may be logged yet; the next 200 bring the total to
    // 500 and end the fade.
    runtime.advance(300);
    EXPECT_TRUE(takeLog().empty()) << "the change takes its time";
    runtime.advance(200);
    // The old scene is destroyed last, after the new one has had didShow, and that event carries
    // no parameters.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"home:didHide(3)", "game:didShow(3)", "home:destroy"}));
    EXPECT_EQ(scenes.currentSceneName(), "game");
    EXPECT_EQ(scenes.scene("home"), nullptr) << "purged";
    // Purging has to take the old view out of the layer too, or views would pile up with every
    // change.
    EXPECT_EQ(display.sceneLayer()->numChildren(), 1);
    EXPECT_DOUBLE_EQ(scenes.scene("game")->view()->alpha(), 1);
}

// Purging is left at its default here, so this test also pins that default to keeping scenes.
TEST_F(SceneManagerRun, WithoutPurgeTheSceneKeepsItsViewAndIsNotCreatedAgain) {
    scenes.gotoScene("home");
    scenes.gotoScene("game", SceneOptions{"slideLeft", 100, nullptr});
    runtime.advance(200);
    takeLog();
    scenes.gotoScene("home");
    // There is no home:create, as the kept scene is reused. Without an effect the hide and show
    // events interleave: both "will" events come before both "did" events.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"game:willHide", "home:willShow", "game:didHide", "home:didShow"}));
    // home left by a slide, so its reused view must be back at 0 or it would return out of place.
    EXPECT_DOUBLE_EQ(scenes.scene("home")->view()->x(), 0);
}

TEST_F(SceneManagerRun, ModalOverlaySwallowsTouchesAndHidesWithAnEffect) {
    scenes.gotoScene("home");
    int touches = 0;
    auto button = display.newRect(scenes.scene("home")->view().get(), 240, 160, 100, 100);
    // The comma expression counts the touch and then returns true, which marks it as handled.
    button->addTouchListener([&](const TouchEvent&) { return ++touches, true; });
    OverlayOptions modal;
    modal.isModal = true;
    // With time 0 the overlay is up as soon as showOverlay returns, so the touch can follow
    // without advancing the runtime.
    modal.time = 0;
    scenes.showOverlay("pause", modal);
    display.touch().dispatch(1, TouchPhase::Began, 240, 160);
    EXPECT_EQ(touches, 0);
    scenes.hideOverlay("fade", 300);
    // pause:willHide was already sent by hideOverlay and is dropped here; what remains to be
    // checked is what the end of the 300 ms effect sends.
    takeLog();
    runtime.advance(350);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"pause:didHide", "pause:destroy", "home:overlayEnded:pause"}));
    // The same touch at the same point now reaches the button, so it was the overlay that held
    // back the first one.
    display.touch().dispatch(1, TouchPhase::Began, 240, 160);
    EXPECT_EQ(touches, 1);
}

TEST_F(SceneManagerRun, LoadingWithoutAViewCreatesItOnTheWayIn) {
    // The second argument asks for the scene without its view. Since create goes with building the
    // view, the log stays empty until gotoScene.
    ASSERT_TRUE(scenes.loadScene("game", true));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(scenes.scene("game")->view(), nullptr);
    scenes.gotoScene("game");
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"game:create", "game:willShow", "game:didShow"}));
    // An unregistered name makes gotoScene return false and leaves the current scene as it was.
    EXPECT_FALSE(scenes.gotoScene("nowhere"));
    EXPECT_EQ(scenes.currentSceneName(), "game");
}

TEST_F(SceneManagerRun, AChangeAskedDuringATransitionFollowsIt) {
    scenes.gotoScene("home");
    scenes.gotoScene("game", SceneOptions{"crossFade", 200, nullptr});
    // The cross-fade still has its 200 ms to run, so this request is queued. It has no effect of
    // its own, so 250 ms are enough for both changes.
    scenes.gotoScene("home");
    runtime.advance(250);
    EXPECT_EQ(scenes.currentSceneName(), "home");
}

// A scene noting whether it is built inside the tweens' step.
class StepWatchingScene : public ::platform::Scene {
public:
    // Refers to the fixture's Tweens so that every event can ask whether a step is running at that
    // very moment.
    StepWatchingScene(std::vector<std::string>& log, const Tweens& tweens) : log_(log), tweens_(tweens) {}
    void create(const SceneEvent& e) override { note("create", e); }
    void willShow(const SceneEvent& e) override { note("willShow", e); }
    void didShow(const SceneEvent& e) override { note("didShow", e); }

private:
    void note(const std::string& what, const SceneEvent& event) {
        // The suffix makes the exact comparison in the test fail if even one event is sent from
        // within the step.
        log_.push_back(event.sceneName + ":" + what + (tweens_.isStepping() ? " inside the step" : ""));
    }
    std::vector<std::string>& log_;
    const Tweens& tweens_;
};

TEST_F(SceneManagerRun, AChangeAskedInsideTheTweenStepStartsAtTheNextFrame) {
    scenes.registerScene("results", [this] { return std::make_shared<StepWatchingScene>(log, tweens); });
    // Both ways of asking end in gotoScene being acted on while tweens are stepping: directly from
    // a completion, or from the queue when the overlay's effect ends.
    struct Case {
        const char* what;
        std::function<void()> ask;  // asks for the results, from a tween's completion
    };
    const Case cases[] = {
        {"asked by a tween's completion", [this] {
             // The record and its value "t" serve only to have something to tween; what counts is
             // the completion after 90 ms.
             tweens.to(std::make_shared<PropertyRecord>(),
                       TweenParams{{{"t", 1}}, 90, 0, "linear", nullptr, false, "", nullptr,
                                   [this] { scenes.gotoScene("results"); }, nullptr});
         }},
        {"queued behind an overlay's hide effect", [this] {
             scenes.showOverlay("pause", OverlayOptions{});
             scenes.hideOverlay("crossFade", 90);
             scenes.gotoScene("results");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the scenes of the previous case, so "results" has to be created anew and logs its
        // create event again.
        scenes.removeAll();
        scenes.gotoScene("home");
        runtime.advance(50);
        takeLog();
        c.ask();
        // The 90 ms run out in the last frame of these 100; had they ended a frame earlier, the
        // change would already have begun.
        runtime.advance(100);
        std::vector<std::string> log = takeLog();
        // Only this entry is counted, because the overlay case also logs the pause scene's events
        // in this stretch.
        EXPECT_EQ(std::count(log.begin(), log.end(), "results:create"), 0) << "not in the frame the tween ended";
        // A change that is waiting for the next frame already counts as a transition, although
        // none of its events has been sent.
        EXPECT_TRUE(scenes.isTransitioning()) << "the change is under way: touches wait";
        runtime.advanceFrames(1);
        log = takeLog();
        // One frame carries the whole change, as it has no effect, and no entry bears the "inside
        // the step" suffix.
        EXPECT_EQ(log, (std::vector<std::string>{"results:create", "home:willHide", "results:willShow", "home:didHide",
                                                 "results:didShow"}));
        EXPECT_EQ(scenes.currentSceneName(), "results");
        EXPECT_FALSE(scenes.isTransitioning());
    }
}


// A scene that still holds a callback into its manager when the manager goes.
class ReturningScene : public ::platform::Scene {
public:
    // Asks for another scene while the manager may itself be going away. The null check covers a
    // scene that has already been detached from its manager.
    void destroy(const SceneEvent&) override {
        if (manager() != nullptr) manager()->gotoScene("back");
    }
};

TEST(SceneManager, CanGoWhileScenesStillHoldCallbacks) {
    Runtime runtime;
    ::platform::Display display{runtime, Files::defaultResourceDir()};
    Tweens tweens{runtime};
    // Declared outside the inner block, so the scene and the callback outlive the manager.
    std::shared_ptr<::platform::Scene> kept;
    std::function<void()> heldCallback;
    {
        SceneManager scenes{display, tweens};
        scenes.registerScene("back", [] { return std::make_shared<ReturningScene>(); });
        scenes.registerScene("front", [] { return std::make_shared<ReturningScene>(); });
        ASSERT_TRUE(scenes.gotoScene("front", {}));
        scenes.gotoScene("back");  // queued behind the running change
        kept = scenes.scene("front");
        // Captures the scene, not the manager, and looks the manager up when called; this works
        // only because the manager clears the scene's pointer when it goes.
        heldCallback = [scene = kept] {
            if (scene->manager() != nullptr) scene->manager()->gotoScene("front");
        };
    }
    EXPECT_EQ(kept->manager(), nullptr);
    heldCallback();  // reaches no manager
    // Lets frames run after the manager's end, so that a tween or listener it had left behind
    // would show itself here.
    runtime.advance(1000);
}


// Writes a small opaque image of one colour. Real files are needed because the tests check when a
// bitmap's file gets decoded.
void writeScenePng(const std::filesystem::path& file) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(surface, nullptr, 0xffc04020u);
    IMG_SavePNG(surface, file.c_str());
    SDL_FreeSurface(surface);
}

// Draws nothing but reads the pixels of what it draws, as a window does, and
// counts the bitmaps whose file a draw had to decode.
class DecodeWatchingRenderer : public NullRenderer {
public:
    DecodeWatchingRenderer() : NullRenderer(480, 320) {}
    // Reporting that pixels are read is what makes scene changes prepare images; the plain
    // NullRenderer in the headless test lacks this.
    bool drawsPixels() const override { return true; }
    // Asking for the surface decodes the file, so a prepared bitmap no longer needs decoding when
    // it is drawn.
    void prepare(const Bitmap& bitmap) override { bitmap.surface(); }
    bool isPrepared(const Bitmap& bitmap) const override { return !bitmap.needsDecoding(); }
    void drawTriangles(const Bitmap* bitmap, BlendMode blend, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override {
        // The check must come before surface() below, which decodes the bitmap and would hide the
        // late decoding being counted.
        if (bitmap != nullptr && bitmap->needsDecoding()) ++decodedWhileDrawing;
        if (bitmap != nullptr) bitmap->surface();
        NullRenderer::drawTriangles(bitmap, blend, vertices, vertexCount, indices, indexCount);
    }
    int decodedWhileDrawing = 0;
};

// Three images of files of its own: one shown, one hidden until later (made
// with the scene all the same), one made in willShow; and one of a bitmap
// opened and kept elsewhere before the scene (as the style keeps its sheets).
class PictureScene : public ::platform::Scene {
public:
    PictureScene(::platform::Display& display, std::string prefix, std::shared_ptr<const Bitmap> keptElsewhere)
        : display_(display), prefix_(std::move(prefix)), keptElsewhere_(std::move(keptElsewhere)) {}
    void create(const SceneEvent&) override {
        shown = display_.newImageRect(view().get(), prefix_ + "shown.png", 40, 40);
        later = display_.newImageRect(view().get(), prefix_ + "later.png", 40, 40);
        later->setVisible(false);
        // Made from a bitmap that is already open, not through the display, so only a walk through
        // the view's contents can find it.
        kept = Image::create(keptElsewhere_, 40, 40);
        view()->insert(kept);
    }
    void willShow(const SceneEvent&) override {
        // The guard keeps a second showing of the same scene from adding another image.
        if (!onShow) onShow = display_.newImageRect(view().get(), prefix_ + "onShow.png", 40, 40);
    }
    // Call this only after willShow, since onShow is null before it.
    bool allDecoded() const {
        return shown->bitmap()->decoded() && later->bitmap()->decoded() && onShow->bitmap()->decoded() &&
               kept->bitmap()->decoded();
    }
    // Leaves out kept on purpose: the fixture's map holds that bitmap across cases, so a frame
    // captured in an earlier case may have decoded it.
    bool noneDecoded() const {
        return !shown->bitmap()->decoded() && !later->bitmap()->decoded() && !onShow->bitmap()->decoded();
    }
    std::shared_ptr<Image> shown, later, onShow, kept;

private:
    ::platform::Display& display_;
    std::string prefix_;
    std::shared_ptr<const Bitmap> keptElsewhere_;
};

class SceneManagerImages : public ::testing::Test {
protected:
    SceneManagerImages() {
        for (const char* prefix : {"run-", "pause-"}) {
            for (const char* name : {"shown.png", "later.png", "onShow.png", "kept.png"}) {
                writeScenePng(files / (std::string(prefix) + name));
            }
        }
        scenes.registerScene("menu", [] { return std::make_shared<::platform::Scene>(); });
        for (const char* name : {"run", "pause"}) {
            // name is captured by value because the loop variable is gone when the factory runs;
            // the literal it points to stays valid.
            scenes.registerScene(name, [this, name] {
                auto& kept = keptBitmaps[name];
                // The first build opens the bitmap and later builds reuse it until a test clears
                // the map.
                if (!kept) kept = display.resources().bitmap(std::string(name) + "-kept.png");
                return std::make_shared<PictureScene>(display, std::string(name) + "-", kept);
            });
        }
    }
    // Use it only for "run" and "pause" while they are loaded; with another scene the cast gives
    // null, which is dereferenced here.
    PictureScene& picture(const std::string& name) { return *std::dynamic_pointer_cast<PictureScene>(scenes.scene(name)); }
    // Frames until the change is over; workers have decoded what was asked before each.
    void playUntilShown() {
        // The limit of 120 frames turns a change that never ends into a failed expectation instead
        // of a hanging test.
        for (int frame = 0; frame < 120 && scenes.isTransitioning(); ++frame) {
            display.imagePreparer().waitForWorkers();
            runtime.advanceFrames(1);
        }
    }

    // Declared before the display that reads from it, so the directory is removed only after the
    // display is gone.
    testsupport::TempDir files;
    std::map<std::string, std::shared_ptr<const Bitmap>> keptBitmaps;  // opened outside any scene's building
    Runtime runtime;
    ::platform::Display display{runtime, files.path()};
    Tweens tweens{runtime};
    SceneManager scenes{display, tweens};
};

TEST_F(SceneManagerImages, InAWindowNoFrameOfTheIncomingSceneOrOverlayDecodes) {
    for (auto decoding : {ImagePreparer::Decoding::AtOnce, ImagePreparer::Decoding::OnWorkers}) {
        SCOPED_TRACE(decoding == ImagePreparer::Decoding::AtOnce ? "decoded at once" : "decoded on workers");
        DecodeWatchingRenderer renderer;
        display.setRenderer(&renderer, DrawSchedule::EveryFrame);
        display.imagePreparer().setDecoding(decoding);
        scenes.removeAll();
        // Without this the second pass would get bitmaps decoded in the first and prove nothing
        // about kept images.
        keptBitmaps.clear();
        scenes.setPurgeOnSceneChange(true);
        scenes.gotoScene("menu");
        runtime.advance(100);

        bool showing = false;
        scenes.gotoScene("run", SceneOptions{"crossFade", 300, nullptr}, [&] { showing = true; });
        // Only workers leave a gap in which the scene waits; decoding at once is over before
        // gotoScene returns.
        if (decoding == ImagePreparer::Decoding::OnWorkers) {
            EXPECT_TRUE(scenes.isPreparingImages());
            EXPECT_FALSE(picture("run").view()->isVisible()) << "hidden while its images are got ready";
            EXPECT_FALSE(showing);
        }
        playUntilShown();
        EXPECT_TRUE(showing);
        EXPECT_EQ(scenes.currentSceneName(), "run");
        EXPECT_TRUE(picture("run").view()->isVisible());
        EXPECT_TRUE(picture("run").allDecoded());

        OverlayOptions overlay;
        overlay.effect = "fade";
        overlay.time = 200;
        scenes.showOverlay("pause", overlay);
        playUntilShown();
        EXPECT_EQ(scenes.overlayName(), "pause");
        // The images hidden so far are now drawn for the first time, so one that was skipped for
        // being invisible would raise the count.
        picture("run").later->setVisible(true);
        picture("pause").later->setVisible(true);
        runtime.advanceFrames(2);
        EXPECT_EQ(renderer.decodedWhileDrawing, 0);
        EXPECT_TRUE(picture("pause").allDecoded());
        scenes.removeAll();
        // The renderer is local to this pass while the display lives on, so it has to be detached
        // before the pass ends.
        display.setRenderer(nullptr);
    }
}

TEST_F(SceneManagerImages, HeadlessNothingIsDecodedUnlessAFrameIsCaptured) {
    NullRenderer counting(480, 320);
    DecodeWatchingRenderer capturing;
    struct Case {
        const char* what;
        Renderer* renderer;
        DrawSchedule schedule;
    };
    // Three separate reasons not to prepare images: frames drawn only on request, a renderer that
    // reads no pixels, and no renderer.
    for (const Case& c : {Case{"frames drawn on request", &capturing, DrawSchedule::OnRequest},
                          Case{"a renderer that reads no pixels", &counting, DrawSchedule::EveryFrame},
                          Case{"no renderer", nullptr, DrawSchedule::EveryFrame}}) {
        SCOPED_TRACE(c.what);
        display.setRenderer(c.renderer, c.schedule);
        display.imagePreparer().setDecoding(ImagePreparer::Decoding::OnWorkers);
        scenes.removeAll();
        scenes.setPurgeOnSceneChange(true);
        scenes.gotoScene("menu");
        runtime.advance(100);
        scenes.gotoScene("run", SceneOptions{"crossFade", 300, nullptr});
        EXPECT_FALSE(scenes.isPreparingImages());
        // The effect started at once instead of waiting for images: after 250 of 300 ms it still
        // runs, and 100 more end it.
        runtime.advance(250);
        EXPECT_TRUE(scenes.isTransitioning()) << "the change keeps its time";
        runtime.advance(100);
        EXPECT_FALSE(scenes.isTransitioning());
        EXPECT_TRUE(picture("run").noneDecoded());
        if (c.renderer == &capturing) {
            // Requests a single frame. It decodes the visible image, while the invisible one is
            // not drawn and stays undecoded.
            display.drawNextFrame();
            runtime.advanceFrames(1);
            EXPECT_TRUE(picture("run").shown->bitmap()->decoded()) << "the captured frame decodes what it shows";
            EXPECT_FALSE(picture("run").later->bitmap()->decoded());
        }
        scenes.removeAll();
    }
    display.setRenderer(nullptr);
}

}  // namespace
}  // namespace platform
