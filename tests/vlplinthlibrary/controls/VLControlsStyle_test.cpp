#include "vlplinthlibrary/controls/VLControlsStyle.h"

#include <gtest/gtest.h>

#include "RectImagesStyle.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/objects/ObjectsFixture.h"
#include "vlplinthlibrary/presentation/VLPresentationModules.h"

namespace {

// A stand-in style registered by name, counting its loads.
struct VLControlsStyleWorld : testsupport::ObjectsWorld {
    int loads = 0;
    vl::VLModuleRegistry& registry = context.get<vl::VLModuleRegistry>();

    VLControlsStyleWorld() {
        // Adding stores just the factory; the count rises when the module is loaded.
        registry.add("vlplinthlibrary.VLStyle", [this](vl::ModuleLoad&) {
            ++loads;
            auto images = std::make_shared<testsupport::RectImagesStyle>();
            // StyleFactories is the one facet offered, so asking for another gives null.
            return vl::Module::of(images).with<vl::contract::StyleFactories>(images);
        });
    }
};

TEST(VLControlsStyle, ThePresentationsStyleLoadsAtTheControlsFirstAskNotAtRegistration) {
    VLControlsStyleWorld world;
    world.registry.addDefaults([](vl::VLModuleRegistry& all) { vl::registerPresentationModules(all, "vlplinthlibrary."); });
    EXPECT_EQ(world.loads, 0);
    EXPECT_FALSE(world.registry.isLoaded("vlplinthlibrary.VLStyle"));

    EXPECT_NE(vl::controlsStyle<vl::contract::StyleFactories>(world.context), nullptr);
    EXPECT_NE(vl::controlsStyle<vl::contract::StyleFactories>(world.context), nullptr);
    // Two asks, one load: the second gets the module already built.
    EXPECT_EQ(world.loads, 1);
    EXPECT_EQ(vl::controlsStyle<vl::contract::StyleStateButtons>(world.context), nullptr) << "a facet it does not offer";
}

TEST(VLControlsStyle, WithoutThePresentationTheControlsHaveNoStyle) {
    VLControlsStyleWorld world;
    EXPECT_EQ(vl::controlsStyle<vl::contract::StyleFactories>(world.context), nullptr);
    EXPECT_EQ(world.loads, 0) << "the controls never ask for the style by name";
}

}  // namespace
