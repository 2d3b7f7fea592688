// VLGraphicsUtils: colour and blend mode of a whole group (see the header).
#include "vlplinthlibrary/objects/VLGraphicsUtils.h"

#include "platform/display/Group.h"
#include "platform/display/Text.h"

namespace vl::VLGraphicsUtils {

namespace {

// Walks the tree depth first and colours the leaves; a group itself gets no colour. The text test
// comes first, so with skipTexts a text passed as the starting object is left alone too.
void fill(platform::DisplayObject& object, const platform::Color& color, bool skipTexts) {
    if (skipTexts && dynamic_cast<platform::Text*>(&object) != nullptr) return;
    if (!object.isGroup()) {
        object.setFillColor(color);
        return;
    }
    // The cast relies on the isGroup() check above, so keep that early return ahead of it.
    for (const auto& child : static_cast<platform::Group&>(object).children()) fill(*child, color, skipTexts);
}

}  // namespace

void setGroupFillColor(platform::DisplayObject& object, const platform::Color& color) { fill(object, color, false); }

void setGroupFillColorNoText(platform::DisplayObject& object, const platform::Color& color) {
    fill(object, color, true);
}

void setGroupBlendMode(platform::DisplayObject& object, platform::BlendMode blendMode) {
    if (!object.isGroup()) {
        object.setBlendMode(blendMode);
        return;
    }
    // A nested group receives the blend mode itself through this call and its own children are not
    // visited, unlike fill().
    for (const auto& child : static_cast<platform::Group&>(object).children()) child->setBlendMode(blendMode);
}

}  // namespace vl::VLGraphicsUtils
