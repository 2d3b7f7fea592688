// ContentsFixture: a library context with a display, the library's modules,
// the library's generated art copied into the test's resources, and one
// started content stack on the stage, for the standard contents.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/display/SoftwareRenderer.h"
#include "vlplinthlibrary/objects/VLBackKeyListeners.h"
#include "vlplinthlibrary/objects/VLContentStack.h"
#include "vlplinthlibrary/presentation/PresentationFixture.h"
#include "PvBuildPaths.h"

namespace contentstest {

class ContentsFixture : public presentationtest::PresentationFixture {
protected:
    // Long enough for any content's intro or closing animation.
    static constexpr double kSettleMs = 700;

    ContentsFixture() {
        const std::filesystem::path art = std::filesystem::path(PV_GENERATED_ASSETS_DIR) / "vlplinthlibrary";
        std::error_code ignored;
        std::filesystem::copy(art, temp.path() / "resources" / "vlplinthlibrary",
                              std::filesystem::copy_options::recursive, ignored);
        stack = vl::VLContentStack::create(context);
        display->stage().insert(stack);
        stack->gameObject().start();
    }
    void pressBack() {
        runtime.dispatchKey(nlohmann::json{{"keyName", "back"}, {"phase", "down"}});
        runtime.dispatchKey(nlohmann::json{{"keyName", "back"}, {"phase", "up"}});
    }
    void settle() { runtime.advance(kSettleMs); }
    // The screen as a PNG in the test build folder's "content-screens".
    void snapshot(const std::string& name) {
        const auto folder = std::filesystem::current_path() / "content-screens";
        std::filesystem::create_directories(folder);
        platform::SoftwareRenderer renderer(480, 320);
        display->render(renderer);
        ASSERT_TRUE(renderer.savePng(folder / (name + ".png")));
    }

    std::shared_ptr<vl::VLContentStack> stack;
};

}  // namespace contentstest
