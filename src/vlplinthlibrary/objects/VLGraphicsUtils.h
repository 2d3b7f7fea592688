// VLGraphicsUtils: sets the fill colour or the blend mode of everything in a
// group. Fill colours descend into nested groups; blend modes reach only the
// direct children.
#pragma once

#include "platform/display/DisplayObject.h"

namespace vl::VLGraphicsUtils {

void setGroupFillColor(platform::DisplayObject& object, const platform::Color& color);
// The same, skipping text objects (among the children and as `object` itself).
void setGroupFillColorNoText(platform::DisplayObject& object, const platform::Color& color);
void setGroupBlendMode(platform::DisplayObject& object, platform::BlendMode blendMode);

}  // namespace vl::VLGraphicsUtils
