// VLGeometryAndPhysics: body-part geometry, areas and masses (see the header).
#include "vlplinthlibrary/objects/VLGeometryAndPhysics.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace vl::VLGeometryAndPhysics {

namespace {

// A `shape` that is not an array does not count, and the callers then treat the part as a circle.
bool hasShape(const nlohmann::json& part) { return part.is_object() && part.contains("shape") && part["shape"].is_array(); }

template <class Change>
Parts transformedCopies(const Parts& parts, Change change) {
    Parts copies = parts;
    for (auto& part : copies) change(part);
    return copies;
}

// Swaps whole vertices from both ends towards the middle.
void reverseVertices(nlohmann::json& shape) {
    const std::size_t vertices = shape.size() / 2;
    // With no vertices, j wraps round to a huge value; the test of vertices keeps the loop from
    // running. Three vertices need one swap, 0 with 2, and the middle one stays.
    for (std::size_t i = 0, j = vertices - 1; vertices > 0 && i < j; ++i, --j) {
        std::swap(shape[2 * i], shape[2 * j]);
        std::swap(shape[2 * i + 1], shape[2 * j + 1]);
    }
}

}  // namespace

void translateShape(nlohmann::json& shape, double offX, double offY) {
    // Writing the bound as i + 1 < size handles an empty list without unsigned wrap-around and
    // leaves a trailing odd coordinate untouched.
    for (std::size_t i = 0; i + 1 < shape.size(); i += 2) {
        shape[i] = shape[i].get<double>() + offX;
        shape[i + 1] = shape[i + 1].get<double>() + offY;
    }
}

void translatePart(nlohmann::json& part, double offX, double offY) {
    if (hasShape(part)) translateShape(part["shape"], offX, offY);
}

Parts translateBody(double offX, double offY, const Parts& parts) {
    return transformedCopies(parts, [&](nlohmann::json& part) { translatePart(part, offX, offY); });
}

void scaleShapeDimensions(nlohmann::json& shape, double scaleX, double scaleY) {
    for (std::size_t i = 0; i + 1 < shape.size(); i += 2) {
        shape[i] = shape[i].get<double>() * scaleX;
        shape[i + 1] = shape[i + 1].get<double>() * scaleY;
    }
    // Scaling the triangle (0,0, 2,0, 0,1) by -1 and 1 gives (0,0, -2,0, 0,1), which turns the
    // other way round; reversing yields (0,1, -2,0, 0,0). Two negative factors amount to a half
    // turn, keep the winding and need no reversal.
    if (scaleX * scaleY < 0) reverseVertices(shape);
}

void scalePartDimensions(nlohmann::json& part, double scaleX, double scaleY, double scaleR) {
    if (hasShape(part)) {
        scaleShapeDimensions(part["shape"], scaleX, scaleY);
    } else if (part.is_object() && part.contains("radius")) {
        // Density stays as it is, so the mass changes with the area: a scaleR of 2 makes a circle
        // four times as heavy.
        part["radius"] = part["radius"].get<double>() * std::abs(scaleR);
    }
}

Parts scaleBodyDimensions(double scaleX, double scaleY, double scaleR, const Parts& parts) {
    return transformedCopies(parts, [&](nlohmann::json& part) { scalePartDimensions(part, scaleX, scaleY, scaleR); });
}

double getShapeArea(const nlohmann::json& shape) {
    const std::size_t vertices = shape.size() / 2;
    double sum = 0;
    for (std::size_t i = 0; i < vertices; ++i) {
        // Adding vertices before subtracting 1 keeps the unsigned index from wrapping: with four
        // vertices, the one before 0 is 3, which closes the polygon.
        const std::size_t before = (i + vertices - 1) % vertices;
        const double x = shape[2 * i].get<double>(), y = shape[2 * i + 1].get<double>();
        const double xBefore = shape[2 * before].get<double>(), yBefore = shape[2 * before + 1].get<double>();
        // Each edge adds twice its signed trapezoid against the y axis. For the rectangle (0,0,
        // 2,0, 2,1, 0,1) the terms are 0, 0, -4 and 0, so the area is |-4 / 2| = 2.
        sum += (xBefore + x) * (yBefore - y);
    }
    // The sign of the sum depends on the winding direction; taking the absolute value makes both
    // directions give the same area. An empty shape gives 0.
    return std::abs(sum / 2);
}

double getPartArea(const nlohmann::json& part) {
    if (hasShape(part)) return getShapeArea(part["shape"]);
    // A part with neither shape nor radius has area 0, and therefore no mass.
    const double radius = part.value("radius", 0.0);
    return std::numbers::pi * radius * radius;
}

double getBodyArea(const Parts& parts) {
    double area = 0;
    // Parts are measured one by one, so where two overlap the common region counts twice, here and
    // in getBodyMass().
    for (const auto& part : parts) area += getPartArea(part);
    return area;
}

void scalePartDensity(nlohmann::json& part, double densityScale) {
    // A part without a density gets the field with the value 0.
    part["density"] = part.value("density", 0.0) * densityScale;
}

Parts scaleBodyDensity(double densityScale, const Parts& parts) {
    return transformedCopies(parts, [&](nlohmann::json& part) { scalePartDensity(part, densityScale); });
}

double getPartMass(const nlohmann::json& part) { return getPartArea(part) * part.value("density", 0.0); }

double getBodyMass(const Parts& parts) {
    double mass = 0;
    for (const auto& part : parts) mass += getPartMass(part);
    return mass;
}

Parts setBodyMass(double mass, const Parts& parts) {
    const double present = getBodyMass(parts);
    if (present == 0) return parts;
    // Mass is proportional to density at a fixed area, so one factor serves all parts and keeps
    // their ratios: to bring a body from 2 to 6, each density is multiplied by 3.
    return scaleBodyDensity(mass / present, parts);
}

}  // namespace vl::VLGeometryAndPhysics
