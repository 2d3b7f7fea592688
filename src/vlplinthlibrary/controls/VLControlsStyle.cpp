// VLControlsStyle: the style provider the presentation hands to the controls.
#include "vlplinthlibrary/controls/VLControlsStyle.h"

namespace vl {

void VLControlsStyle::setProvider(Provider provider) {
    provider_ = std::move(provider);
}

bool VLControlsStyle::hasProvider() const {
    return static_cast<bool>(provider_);
}

Module VLControlsStyle::style() const {
    return provider_ ? provider_() : Module();
}

}  // namespace vl
