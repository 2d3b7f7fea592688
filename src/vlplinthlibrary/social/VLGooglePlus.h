// VLGooglePlus: the "+1" button for the app over the game screen (module
// "VLNatives.VLGooglePlus"). The button is native, made and removed by the
// maker's plug-in "VLNGooglePlus"; where the plug-in cannot be used the module
// answers the same operations by drawing a red placeholder rectangle of the
// button's size (for checking layouts) or by doing nothing. The variant is
// chosen once, when the module loads.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Plugins.h"

namespace platform {
class Rect;
}

namespace vl {

class Context;

// The maker's plug-in, outside this system.
class VLNGooglePlusPlugin : public platform::Plugin {
public:
    std::string name() const override { return "VLNGooglePlus"; }
    virtual void init(const std::string& androidBundle) = 0;
    // Native coordinates of the button's top-left corner.
    virtual nlohmann::json createPlusOneButton(double x, double y, int size, int annotationType) = 0;
    virtual void removePlusOneButton() = 0;
};

class VLGooglePlus {
public:
    static constexpr int ButtonSizeSmall = 0;
    static constexpr int ButtonSizeMedium = 1;
    static constexpr int ButtonSizeTall = 2;
    static constexpr int ButtonSizeStandard = 3;
    static constexpr int AnnotationTypeNone = 0;
    static constexpr int AnnotationTypeBubble = 1;
    static constexpr int AnnotationTypeInline = 2;

    enum class Variant { NoOp, Placeholder, Native, Combined };

    explicit VLGooglePlus(Context& context);
    ~VLGooglePlus();

    // Chooses the variant (the module's load).
    void load();
    Variant variant() const { return variant_; }

    // The native variant answers the plug-in's answer; the others nothing.
    nlohmann::json newPlusOneButton(double x, double y, int size = ButtonSizeStandard,
                                    int annotationType = AnnotationTypeNone, double anchorX = 0, double anchorY = 0);
    void removePlusOneButton();
    bool isVisible() const { return variant_ != Variant::NoOp; }

    // Width and height before scaling to the device.
    static std::pair<double, double> buttonSize(int size, int annotationType);
    // The placeholder shown now, if any.
    std::shared_ptr<platform::Rect> placeholder() const { return placeholder_; }

private:
    nlohmann::json nativeButton(double x, double y, int size, int annotationType, double anchorX, double anchorY);
    void placeholderButton(double x, double y, int size, int annotationType, double anchorX, double anchorY);
    void removePlaceholder();

    Context& context_;
    Variant variant_ = Variant::NoOp;
    std::shared_ptr<VLNGooglePlusPlugin> plugin_;
    std::shared_ptr<platform::Rect> placeholder_;
};

}  // namespace vl
