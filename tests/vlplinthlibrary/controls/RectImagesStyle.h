// A stand-in for the style module's image factory: every image is a
// rectangle of the params' "width" and "height" (10 by 10 by default),
// named by the params' "name". Installed as "vlplinthlibrary.VLStyle".
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "platform/display/Shapes.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLPresentationContracts.h"

namespace testsupport {

struct RectImagesStyle : vl::contract::StyleFactories {
    std::shared_ptr<platform::DisplayObject> newImage(const nlohmann::json& params) override {
        auto image = platform::Rect::create(params.value("width", 10.0), params.value("height", 10.0));
        image->name = params.value("name", "");
        return image;
    }
    std::shared_ptr<platform::DisplayObject> newText(const nlohmann::json&) override { return nullptr; }

    static void install(vl::Context& context) {
        context.get<vl::VLModuleRegistry>().add("vlplinthlibrary.VLStyle", [](vl::ModuleLoad&) {
            auto images = std::make_shared<RectImagesStyle>();
            return vl::Module::of(images).with<vl::contract::StyleFactories>(images);
        });
    }
};

}  // namespace testsupport
