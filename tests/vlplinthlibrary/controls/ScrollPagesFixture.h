// A scroll-pages container over the controls world: builders of given sizes
// whose pages are plain rectangles named after their index, so tests can see
// which pages exist and where.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "vlplinthlibrary/controls/ScrollPages.h"

namespace testsupport {

struct ScrollPagesWorld : ControlsWorld {
    int builds = 0;

    vl::LineMosaicBuilderPtr builder(double limited, double scroll, int tag = 0) {
        auto b = std::make_shared<vl::LineMosaicBuilder>();
        b->scrollSizeX = limited, b->scrollSizeY = scroll;  // scrolling along y
        b->extra["tag"] = tag;
        b->build = [this](vl::LineMosaicBuilder& self) {
            ++builds;
            auto page = platform::Rect::create(self.scrollSizeX, self.scrollSizeY);
            page->name = "page" + std::to_string(self.extra["tag"].get<int>());
            return vl::ScrollPage{page, nullptr};
        };
        return b;
    }

    // A window 100 long along x, lines 80 across.
    static vl::LineMosaicConfig horizontalModel() {
        vl::LineMosaicConfig model;
        model.scrollableCoord = vl::ScrollAxis::X, model.limitedCoord = vl::ScrollAxis::Y;
        model.maxLimitedSize = 80, model.maxScrollableSize = 100;
        return model;
    }
    // `count` builders of `length` along x, one per line.
    void addHorizontalBuilders(vl::ScrollPages& pages, int count, double length) {
        for (int i = 1; i <= count; ++i) {
            auto b = builder(0, 0, i);
            b->scrollSizeX = length, b->scrollSizeY = 80;
            pages.model().insertBuilder(b);
        }
    }

    std::shared_ptr<vl::ScrollPages> container(
        vl::LineMosaicConfig model,
        std::function<std::shared_ptr<vl::ScrollController>(vl::ScrollPages&)> controller) {
        vl::ScrollPagesConfig config;
        config.modelConfig = std::move(model);
        config.controller = std::move(controller);
        auto pages = vl::ScrollPages::create(context, std::move(config));
        display.defaultLayer()->insert(pages);
        return pages;
    }

    // Names of the loaded pages, in content order.
    static std::vector<std::string> loaded(vl::ScrollPages& pages) {
        std::vector<std::string> names;
        for (const auto& child : pages.content().children()) names.push_back(child->name);
        return names;
    }
};

}  // namespace testsupport
