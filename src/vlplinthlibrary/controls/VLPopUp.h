// VLPopUp: one modal pop-up at a time over everything on screen (module
// "VLPopUp"). The content comes from a module named by the caller, loaded
// through the module loader, which offers VLPopUpContentFactory. Beneath it
// a translucent white underlay covers the visible screen and swallows every
// touch. Opening a pop-up while one is open closes the first, so no orphaned
// underlay is left taking touches.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/display/Group.h"
#include "platform/display/Shapes.h"

namespace vl {

class Context;

struct VLPopUpContent {
    std::shared_ptr<platform::DisplayObject> view;  // null: the module made nothing
    std::function<void()> clean;                     // may be empty; runs just before the view goes
};

// What a pop-up content module offers: `new(params)`.
struct VLPopUpContentFactory {
    virtual ~VLPopUpContentFactory() = default;
    virtual VLPopUpContent newContent(const nlohmann::json& params) = 0;
};

class VLPopUp {
public:
    explicit VLPopUp(Context& context) : context_(context) {}
    ~VLPopUp();

    // `name` is the content module's path; `params` go to its factory unchanged.
    void openPopUp(const std::string& name, const nlohmann::json& params = nlohmann::json::object());
    // Closes what is open, then calls `then` when given.
    void closePopUp(const std::function<void()>& then = nullptr);

    bool isOpen() const { return group_ != nullptr; }
    const std::shared_ptr<platform::DisplayObject>& current() const { return content_.view; }
    const std::shared_ptr<platform::Rect>& underlay() const { return underlay_; }

private:
    Context& context_;
    VLPopUpContent content_;
    std::shared_ptr<platform::Rect> underlay_;
    platform::ListenerId underlayListener_ = 0;
    std::shared_ptr<platform::Group> group_;
};

}  // namespace vl
