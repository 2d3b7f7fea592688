// Tests of getting a screen's contents ready ahead: the results built after
// their contents were got ready open no font and read no sheet description,
// the work is spread over frames, and stopping drops what is left.
#include "pondvault/screens/ContentsAhead.h"

#include <set>
#include <string>

#include "ScreensWorld.h"
#include "pondvault/screens/ScreenGameOver/ScreenGameOver.h"
#include "vlplinthlibrary/presentation/VLStyle.h"

namespace {

std::set<std::string> descriptionsRead(vl::Context& context) {
    std::set<std::string> paths;
    for (const auto& [path, description] : context.get<vl::VLStyle>().sheetDescriptions()) paths.insert(path);
    return paths;
}

void showResults(screens::World& world) {
    const nlohmann::json params{{"score", 1067}, {"highScore", 1067}, {"coins", 5}, {"tokens", 0}};
    platform::SceneOptions options;
    options.params = &params;
    world.scenes.gotoScene(std::string(pv::gameOverScreenVeskFile), options);
    world.settle();
}

}  // namespace

TEST(ContentsAhead, ResultsBuiltAfterTheirContentsWereReadyOpenNoFontAndReadNoDescription) {
    screens::World world;
    world.start();
    const std::size_t fontsBefore = world.display.fonts().openFonts();
    const std::set<std::string> descriptionsBefore = descriptionsRead(world.context);

    pv::ContentsAhead ahead(world.context);
    ahead.start(pv::ScreenGameOver::contentsAhead(world.context));
    EXPECT_EQ(world.display.fonts().openFonts(), fontsBefore);  // nothing before the frames
    world.runtime.advanceFrames(1);
    EXPECT_FALSE(ahead.done());  // one small step a frame
    world.runtime.advanceFrames(120);
    ASSERT_TRUE(ahead.done());
    const std::size_t fontsReady = world.display.fonts().openFonts();
    const std::set<std::string> descriptionsReady = descriptionsRead(world.context);
    EXPECT_GT(fontsReady, fontsBefore);
    EXPECT_GT(descriptionsReady.size(), descriptionsBefore.size());

    showResults(world);
    ASSERT_NE(world.screen<pv::ScreenGameOver>(pv::gameOverScreenVeskFile), nullptr);
    EXPECT_EQ(world.display.fonts().openFonts(), fontsReady);
    EXPECT_EQ(descriptionsRead(world.context), descriptionsReady);
}

TEST(ContentsAhead, StoppingDropsTheStepsLeft) {
    screens::World world;
    world.start();
    const std::size_t fontsBefore = world.display.fonts().openFonts();
    pv::ContentsAhead ahead(world.context);
    ahead.start(pv::ScreenGameOver::contentsAhead(world.context));
    ahead.stop();
    EXPECT_TRUE(ahead.done());
    world.runtime.advanceFrames(120);
    EXPECT_EQ(world.display.fonts().openFonts(), fontsBefore);
}
