// ScreenLayout: what a player sees of a screen's texts, buttons and counters
// (holders), for the layout tests. Every visible text (plain, shadowed,
// counting or bitmap) is taken with the box its lines are drawn in, every
// button and holder with its box, all cut by the masks and scroll views that
// clip them (a scrolling list's items are cut to the screen: scrolled out of
// sight is not off screen). The checks: no text overlaps another text, or a
// button or holder it is not part of; no holder overlaps a button; none of
// them leaves the visible screen.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/display/DisplayObject.h"
#include "platform/display/Group.h"
#include "platform/display/Text.h"
#include "vlplinthlibrary/controls/VLButton.h"
#include "vlplinthlibrary/controls/VLScrollList.h"
#include "vlplinthlibrary/controls/VLStateButton.h"
#include "vlplinthlibrary/controls/VLTableView.h"
#include "vlplinthlibrary/controls/WidgetButton.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/objects/VLStage.h"
#include "vlplinthlibrary/presentation/VLStyle.h"
#include "vlplinthlibrary/presentation/VLTextCreation.h"

namespace layout {

enum class Kind { Text, Button, Holder };

struct Item {
    std::string label;  // the text shown, or "button <name>", "holder <text>"
    platform::Bounds box;
    Kind kind = Kind::Text;
    const platform::DisplayObject* object = nullptr;
    std::vector<const platform::DisplayObject*> owners;  // the buttons and holders it lies in (itself included)
    bool partOf(const platform::DisplayObject* owner) const {
        return std::find(owners.begin(), owners.end(), owner) != owners.end();
    }
};

inline bool isButton(const platform::DisplayObject& object) {
    return dynamic_cast<const vl::WidgetButton*>(&object) || dynamic_cast<const vl::VLStateButton*>(&object) ||
           dynamic_cast<const vl::VLButtonGroup*>(&object);
}

inline bool isText(const platform::DisplayObject& object) {
    return dynamic_cast<const platform::Text*>(&object) || dynamic_cast<const vl::TextHolder*>(&object);
}

inline std::string shownText(const platform::DisplayObject& object) {
    if (const auto* text = dynamic_cast<const platform::Text*>(&object)) return text->text();
    if (const auto* holder = dynamic_cast<const vl::TextHolder*>(&object)) return holder->text();
    return {};
}

inline platform::Bounds cut(const platform::Bounds& box, const platform::Bounds& clip) {
    return platform::Bounds::of(std::max(box.xMin, clip.xMin), std::max(box.yMin, clip.yMin),
                                std::min(box.xMax, clip.xMax), std::min(box.yMax, clip.yMax));
}

inline platform::Bounds toContent(const platform::DisplayObject& object, const platform::Bounds& local) {
    platform::Bounds box;
    for (auto [x, y] : {std::pair{local.xMin, local.yMin}, std::pair{local.xMax, local.yMin},
                        std::pair{local.xMin, local.yMax}, std::pair{local.xMax, local.yMax}}) {
        const platform::Point p = object.localToContent(x, y);
        box.add(p.x, p.y);
    }
    return box;
}

// Where the lines of a text are drawn: a wrapping box's lines may end short of it.
inline platform::Bounds drawnBox(const platform::DisplayObject& object) {
    if (const auto* text = dynamic_cast<const platform::Text*>(&object)) {
        platform::Bounds local = text->localBounds();
        const double spare = local.width() - text->linesWidth();
        if (spare > 0) {
            const platform::TextAlign align = text->params().align;
            if (align == platform::TextAlign::Center) local.xMin += spare / 2, local.xMax -= spare / 2;
            else if (align == platform::TextAlign::Right) local.xMin += spare;
            else local.xMax -= spare;
        }
        return toContent(*text, local);
    }
    platform::Bounds box;  // a shadowed or counting text: its texts together
    if (const auto* group = dynamic_cast<const platform::Group*>(&object)) {
        for (const auto& child : group->children()) {
            if (child->isVisible()) box.add(drawnBox(*child));
        }
    }
    return box;
}

struct Walk {
    platform::Bounds screen;
    std::vector<Item> items;

    void collect(const platform::DisplayObject& object, platform::Bounds clip,
                 std::vector<const platform::DisplayObject*> owners) {
        if (!object.isVisible() || object.alpha() <= 0.01) return;
        if (isText(object)) {
            const std::string label = shownText(object);
            const platform::Bounds box = cut(drawnBox(object), clip);
            if (!label.empty() && !box.empty() && box.width() > 0.5 && box.height() > 0.5) {
                items.push_back({"\"" + label + "\"", box, Kind::Text, &object, owners});
            }
            return;  // a shadowed or counting text's parts belong to it
        }
        const bool button = isButton(object);
        const bool holder = !button && dynamic_cast<const vl::VLLabelled*>(&object) != nullptr;
        if (button || holder) {
            owners.push_back(&object);
            const platform::Bounds box = cut(object.contentBounds(), clip);
            const std::string label = button ? "button " + object.name : "holder";
            if (!box.empty()) items.push_back({label, box, button ? Kind::Button : Kind::Holder, &object, owners});
        }
        const auto* group = dynamic_cast<const platform::Group*>(&object);
        if (group == nullptr) return;
        if (auto area = group->clipArea()) clip = cut(clip, toContent(*group, *area));
        if (dynamic_cast<const vl::VLScrollList*>(&object) || dynamic_cast<const vl::VLTableView*>(&object)) {
            clip = cut(clip, screen);
        }
        for (const auto& child : group->children()) collect(*child, clip, owners);
    }
};

inline std::vector<Item> itemsUnder(const platform::DisplayObject& root, const vl::ScreenGeometry& screen) {
    Walk walk;
    walk.screen = platform::Bounds::of(screen.screenLeft, screen.screenTop, screen.screenRight, screen.screenBottom);
    const double far = 1e9;
    walk.collect(root, platform::Bounds::of(-far, -far, far, far), {});
    return walk.items;
}

inline bool overlap(const platform::Bounds& a, const platform::Bounds& b, double tolerance) {
    return a.xMin < b.xMax - tolerance && b.xMin < a.xMax - tolerance && a.yMin < b.yMax - tolerance &&
           b.yMin < a.yMax - tolerance;
}

inline bool inside(const platform::Bounds& inner, const platform::Bounds& outer, double tolerance) {
    return inner.xMin >= outer.xMin - tolerance && inner.xMax <= outer.xMax + tolerance &&
           inner.yMin >= outer.yMin - tolerance && inner.yMax <= outer.yMax + tolerance;
}

inline std::string describe(const Item& item) {
    const platform::Bounds& b = item.box;
    return item.label + " (" + std::to_string(static_cast<int>(b.xMin)) + "," + std::to_string(static_cast<int>(b.yMin)) +
           ")-(" + std::to_string(static_cast<int>(b.xMax)) + "," + std::to_string(static_cast<int>(b.yMax)) + ")";
}

// Whether `item` may lie over `other`: a text over its own button or holder,
// a caption or price drawn wholly on a button's face (a card); nested ones.
inline bool belongs(const Item& item, const Item& other) {
    if (item.partOf(other.object) || other.partOf(item.object)) return true;
    return item.kind != Kind::Button && other.kind == Kind::Button && inside(item.box, other.box, 1);
}

// A counter of the screen's own: a holder on no button, and what is in it.
inline bool inCounter(const Item& item, const std::vector<Item>& items) {
    for (const platform::DisplayObject* owner : item.owners) {
        for (const Item& other : items) {
            if (other.object == owner && other.kind == Kind::Holder && other.owners.size() == 1) return true;
        }
    }
    return false;
}

// Boxes that only touch overlap by less than a unit (antialiased edges).
// `counters` false leaves the screen's counters out.
inline void expectTidy(const platform::DisplayObject& root, const vl::ScreenGeometry& screen, const std::string& where,
                       bool counters = true) {
    std::vector<Item> items = itemsUnder(root, screen);
    if (!counters) {
        const std::vector<Item> all = items;
        items.erase(std::remove_if(items.begin(), items.end(), [&all](const Item& item) { return inCounter(item, all); }),
                    items.end());
    }
    EXPECT_FALSE(items.empty()) << where;
    const platform::Bounds visible =
        platform::Bounds::of(screen.screenLeft, screen.screenTop, screen.screenRight, screen.screenBottom);
    for (const Item& item : items) {
        EXPECT_TRUE(inside(item.box, visible, 0.5)) << where << ": " << describe(item) << " leaves the screen";
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            const Item &a = items[i], &b = items[j];
            const bool watched = a.kind == Kind::Text || b.kind == Kind::Text || (a.kind != b.kind);
            if (!watched || belongs(a, b) || belongs(b, a)) continue;
            EXPECT_FALSE(overlap(a.box, b.box, 1)) << where << ": " << describe(a) << " overlaps " << describe(b);
        }
    }
}

}  // namespace layout
