// VLControlsStyle: what the controls draw and sound with from the presentation
// (images, texts, state buttons and counting texts of the style module; the
// bitmap texts; the sound player). The controls sit below the presentation,
// so they never ask for its modules by name: the presentation's registration
// hands over one provider for each, which the controls ask each time they
// need it. Without one (no presentation registered) every ask answers null
// and the control does what it can without it.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"

namespace vl {

namespace contract {
struct BitmapTexts;
struct SoundPlayer;
}  // namespace contract

class VLControlsStyle {
public:
    // What the presentation hands over, each through its own provider.
    enum class Handed { style, bitmapTexts, soundPlayer };
    // Answers the module (loading it at the first ask), or an empty module
    // when it cannot be loaded.
    using Provider = std::function<Module()>;

    explicit VLControlsStyle(Context&) {}

    void setProvider(Handed what, Provider provider);
    bool hasProvider(Handed what) const;
    // The module handed over, or an empty module when no provider is installed.
    Module module(Handed what) const;

private:
    static constexpr size_t kHandedCount = 3;
    std::array<Provider, kHandedCount> providers_;
};

// The facet T of the module the controls were handed as `what`, or null.
template <class T>
std::shared_ptr<T> handedToControls(Context& context, VLControlsStyle::Handed what) {
    const VLControlsStyle* service = context.find<VLControlsStyle>();
    return service ? service->module(what).as<T>() : nullptr;
}

// The facet T (a `contract::Style*` interface) of the style the controls
// were handed, or null.
template <class T>
std::shared_ptr<T> controlsStyle(Context& context) {
    return handedToControls<T>(context, VLControlsStyle::Handed::style);
}

// The bitmap texts and the sound player the controls were handed, or null.
std::shared_ptr<contract::BitmapTexts> controlsBitmapTexts(Context& context);
std::shared_ptr<contract::SoundPlayer> controlsSoundPlayer(Context& context);

}  // namespace vl
