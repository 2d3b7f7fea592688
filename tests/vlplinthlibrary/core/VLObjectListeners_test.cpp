// Tests of the listener queries over a display object's event listeners.
#include "vlplinthlibrary/core/VLObjectListeners.h"

#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/display/Shapes.h"

namespace {

struct Recorder : platform::ObjectEventListener {
    bool handleObjectEvent(const std::string& name, const nlohmann::json&) override {
        seen.push_back(name);
        return true;
    }
    std::vector<std::string> seen;
};

}  // namespace

TEST(VLObjectListeners, FunctionsComeFirstAndEachKindIsLookedForInItsOwnList) {
    auto object = platform::Rect::create(10, 10);
    auto function = platform::makeObjectEventFunction([](const nlohmann::json&) { return false; });
    auto other = platform::makeObjectEventFunction([](const nlohmann::json&) { return false; });
    auto recorder = std::make_shared<Recorder>();
    object->events().add("touch", recorder);
    object->events().add("touch", function);

    EXPECT_TRUE(vl::hasListenerForEvent(*object, "touch"));
    EXPECT_FALSE(vl::hasListenerForEvent(*object, "tap"));
    EXPECT_TRUE(vl::isListenerOnObject(*object, "touch", function));
    EXPECT_TRUE(vl::isListenerOnObject(*object, "touch", recorder));
    EXPECT_FALSE(vl::isListenerOnObject(*object, "touch", other));
    EXPECT_FALSE(vl::isListenerOnObject(*object, "tap", function));

    const auto listeners = vl::getListenersForEvent(*object, "touch");
    ASSERT_EQ(listeners.size(), 2u);
    EXPECT_EQ(std::get<platform::ObjectEventFunctionPtr>(listeners[0]), function);
    EXPECT_EQ(std::get<platform::ObjectEventListenerPtr>(listeners[1]), recorder);

    object->events().remove("touch", recorder);
    EXPECT_FALSE(vl::isListenerOnObject(*object, "touch", recorder));
    EXPECT_EQ(vl::getListenersForEvent(*object, "touch").size(), 1u);
}

// Touch, tap and finalize listeners are kept apart from the named-event
// lists and named by their ids; they count like any other listener.
TEST(VLObjectListeners, TouchTapAndFinalizeListenersCountForTheirEventNames) {
    struct Case {
        const char* name;
        std::function<platform::ListenerId(platform::DisplayObject&)> add;
    };
    const std::vector<Case> cases = {
        {"touch", [](platform::DisplayObject& o) { return o.addTouchListener([](const platform::TouchEvent&) { return true; }); }},
        {"tap", [](platform::DisplayObject& o) { return o.addTapListener([](const platform::TapEvent&) { return true; }); }},
        {"finalize", [](platform::DisplayObject& o) { return o.addFinalizeListener([](platform::DisplayObject&) {}); }},
    };
    for (const auto& test : cases) {
        auto object = platform::Rect::create(10, 10);
        auto function = platform::makeObjectEventFunction([](const nlohmann::json&) { return false; });
        auto recorder = std::make_shared<Recorder>();
        EXPECT_FALSE(vl::hasListenerForEvent(*object, test.name)) << test.name;
        const platform::ListenerId id = test.add(*object);
        EXPECT_TRUE(vl::hasListenerForEvent(*object, test.name)) << test.name;
        EXPECT_TRUE(vl::isListenerOnObject(*object, test.name, id)) << test.name;
        EXPECT_FALSE(vl::isListenerOnObject(*object, "other", id)) << test.name;
        EXPECT_FALSE(vl::hasListenerForEvent(*object, "other")) << test.name;

        object->events().add(test.name, recorder);
        object->events().add(test.name, function);
        const auto listeners = vl::getListenersForEvent(*object, test.name);
        ASSERT_EQ(listeners.size(), 3u) << test.name;
        EXPECT_EQ(std::get<platform::ObjectEventFunctionPtr>(listeners[0]), function) << test.name;
        EXPECT_EQ(std::get<platform::ListenerId>(listeners[1]), id) << test.name;
        EXPECT_EQ(std::get<platform::ObjectEventListenerPtr>(listeners[2]), recorder) << test.name;

        object->removeListener(id);
        EXPECT_FALSE(vl::isListenerOnObject(*object, test.name, id)) << test.name;
        EXPECT_EQ(vl::getListenersForEvent(*object, test.name).size(), 2u) << test.name;
    }
}
