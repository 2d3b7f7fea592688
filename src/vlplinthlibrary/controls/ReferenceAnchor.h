// ReferenceAnchor: the controls whose parameters take a reference point
// beside an anchor (the bars' fills and label, the directional pad) let the
// reference point win.
#pragma once

#include <optional>

#include "vlplinthlibrary/core/VLHelpers.h"

namespace vl {

// Replaces (anchorX, anchorY) by the anchor of `point` when one is given.
inline void anchorFromReferencePoint(const std::optional<ReferencePoint>& point, double& anchorX, double& anchorY) {
    if (!point) return;
    const Anchor anchor = convertReferencePointConstantsToAnchor(*point);
    anchorX = anchor.x;
    anchorY = anchor.y;
}

}  // namespace vl
