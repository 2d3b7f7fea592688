// Tests of the listener queries over a display object's event listeners.
#include "vlplinthlibrary/core/VLObjectListeners.h"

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
