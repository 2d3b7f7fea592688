// VLControlsStyle: the style the controls draw with (images, texts, state
// buttons and counting texts of the style module). The controls sit below
// the presentation, so they never ask for the style module by name: the
// presentation's registration hands over a provider, which the controls ask
// each time they build. Without one (no presentation registered) every ask
// answers null and the control draws what it can without a style.
#pragma once

#include <functional>
#include <memory>

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"

namespace vl {

class VLControlsStyle {
public:
    // Answers the style module (loading it at the first ask), or an empty
    // module when it cannot be loaded.
    using Provider = std::function<Module()>;

    explicit VLControlsStyle(Context&) {}

    void setProvider(Provider provider);
    bool hasProvider() const;
    // The style module, or an empty module when no provider is installed.
    Module style() const;

private:
    Provider provider_;
};

// The facet T (a `contract::Style*` interface) of the style the controls
// were handed, or null.
template <class T>
std::shared_ptr<T> controlsStyle(Context& context) {
    const VLControlsStyle* service = context.find<VLControlsStyle>();
    return service ? service->style().as<T>() : nullptr;
}

}  // namespace vl
