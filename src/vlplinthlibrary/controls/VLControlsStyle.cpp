// VLControlsStyle: the providers the presentation hands to the controls.
#include "vlplinthlibrary/controls/VLControlsStyle.h"

#include "vlplinthlibrary/core/VLPresentationContracts.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"

namespace vl {

void VLControlsStyle::setProvider(Handed what, Provider provider) {
    // The enumerator's value is the array index and operator[] does not check it, so kHandedCount
    // has to grow with Handed. A second call replaces the earlier provider.
    providers_[static_cast<size_t>(what)] = std::move(provider);
}

bool VLControlsStyle::hasProvider(Handed what) const {
    return static_cast<bool>(providers_[static_cast<size_t>(what)]);
}

Module VLControlsStyle::module(Handed what) const {
    const Provider& provider = providers_[static_cast<size_t>(what)];
    // Calling an empty std::function throws, hence the test. The provider runs at each ask and its
    // result is not kept here.
    return provider ? provider() : Module();
}

std::shared_ptr<contract::BitmapTexts> controlsBitmapTexts(Context& context) {
    return handedToControls<contract::BitmapTexts>(context, VLControlsStyle::Handed::bitmapTexts);
}

std::shared_ptr<contract::SoundPlayer> controlsSoundPlayer(Context& context) {
    return handedToControls<contract::SoundPlayer>(context, VLControlsStyle::Handed::soundPlayer);
}

}  // namespace vl
