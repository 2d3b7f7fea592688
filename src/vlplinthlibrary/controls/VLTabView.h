// VLTabView: a strip of tab buttons beside one content area (module
// "VLTabView"). Each tab is a two-state style button (states false and true)
// made by VLStyle's `newStateButton`, reached through the module loader.
// Releasing a tab asks the content callback for that tab's content and swaps
// it in; the callbacks hear each insertion and removal. No selected index is
// stored: the tab buttons' states show it. Positions are content units
// relative to the tab view.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/controls/VLButtonCollection.h"
#include "platform/display/Group.h"

namespace vl {

class Context;
class VLTabView;

struct VLTabRecord {
    std::string label;
    nlohmann::json defaultStyle, selectedStyle;  // button style ids (a number and its text are different ids)
    std::optional<std::string> sound;                 // played on release
    nlohmann::json defaultParams = nlohmann::json::object();   // further button params per state
    nlohmann::json selectedParams = nlohmann::json::object();
    std::function<void()> selectedOnRelease;           // the selected state's own release, if any
};

struct VLTabViewPlace {
    double x = 0, y = 0;
    int zIndex = 1;                          // place among the tab view's children
    nlohmann::json backgroundImage;          // image params of VLStyle's newImage; null: none
};

struct VLTabViewParams {
    VLTabViewPlace buttonViewParams{0, 0, 2, nullptr};
    std::string orientation = "horizontal";  // or "vertical"
    VLTabViewPlace contentViewParams{0, 0, 1, nullptr};
    int initialContentIndex = 1;
    std::vector<VLTabRecord> buttons;
    double buttonOffsetX = 0, buttonOffsetY = 0;  // added between consecutive tabs
    std::function<std::shared_ptr<platform::DisplayObject>(int index)> contentCallback;
    std::function<void(VLTabView&, platform::DisplayObject&)> onInsert, onRemove;
    bool ignoreReferencePoint = false;  // keep the content's anchor as given
};

class VLTabView : public platform::Group, public VLButtonCollection {
public:
    static std::shared_ptr<VLTabView> create(Context& context, VLTabViewParams params);

    void setContentIndex(int index);
    std::shared_ptr<platform::DisplayObject> getContent() const { return content_; }
    // Tab `index` takes the selected look, every other tab the default one; the content stays.
    void selectButton(int index);
    void deselectAllButtons(int selectedIndex) { selectButton(selectedIndex); }
    void insertTabViewContent(std::shared_ptr<platform::DisplayObject> content);
    void removeTabViewContent();

    platform::Group& contentView() const { return *contentView_; }
    platform::Group& buttonView() const { return *buttonView_; }
    // Null entries where the style module made no button.
    const std::vector<std::shared_ptr<platform::Group>>& buttons() const { return buttons_; }
    std::vector<std::shared_ptr<platform::DisplayObject>> buttonObjects() const override {
        return buttonObjectsOf(buttons_);
    }

    struct Private {};
    VLTabView(Private, Context& context, VLTabViewParams params);

private:
    void build();
    std::shared_ptr<platform::Group> makeView(const VLTabViewPlace& place);
    void makeTab(int index, double& cursorX, double& cursorY);
    void onTabReleased(int index);

    Context& context_;
    VLTabViewParams p_;
    std::shared_ptr<platform::Group> contentView_, buttonView_;
    std::vector<std::shared_ptr<platform::Group>> buttons_;
    std::shared_ptr<platform::DisplayObject> content_;
};

}  // namespace vl
