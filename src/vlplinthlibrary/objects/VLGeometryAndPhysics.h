// VLGeometryAndPhysics: transforms and measures the body-part records the
// platform's physics takes when a body is created. A part is a json record
// with either `shape`, a flat list of polygon vertex coordinates
// (x1, y1, x2, y2, ...), or `radius` for a circle, and `density`; every other
// field (friction, bounce, filters) is carried along untouched. The *Part and
// *Shape operations change their argument in place; the *Body operations
// return transformed copies of the parts, in the same order.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

namespace vl::VLGeometryAndPhysics {

using Parts = std::vector<nlohmann::json>;

void translateShape(nlohmann::json& shape, double offX, double offY);
void translatePart(nlohmann::json& part, double offX, double offY);
Parts translateBody(double offX, double offY, const Parts& parts);

// Mirroring (scaleX * scaleY < 0) also reverses the vertex order, so the
// polygon keeps its winding direction.
void scaleShapeDimensions(nlohmann::json& shape, double scaleX, double scaleY);
// A circle's radius is multiplied by |scaleR|.
void scalePartDimensions(nlohmann::json& part, double scaleX, double scaleY, double scaleR);
Parts scaleBodyDimensions(double scaleX, double scaleY, double scaleR, const Parts& parts);

double getShapeArea(const nlohmann::json& shape);
double getPartArea(const nlohmann::json& part);
double getBodyArea(const Parts& parts);

void scalePartDensity(nlohmann::json& part, double densityScale);
Parts scaleBodyDensity(double densityScale, const Parts& parts);
double getPartMass(const nlohmann::json& part);
double getBodyMass(const Parts& parts);
// Copies whose densities are scaled so that they weigh `mass`. A body
// without mass cannot be scaled: its copies come back unchanged.
Parts setBodyMass(double mass, const Parts& parts);

}  // namespace vl::VLGeometryAndPhysics
