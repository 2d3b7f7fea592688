/*
 * Exercises geometry helpers on JSON data, where a shape is a flat list of x, y pairs and a part
 * carries either a shape or a radius. The shape and part functions change their argument in place,
 * while the body functions take a const list of parts and return a changed copy.
 */
#include "vlplinthlibrary/objects/VLGeometryAndPhysics.h"

#include <gtest/gtest.h>

#include <numbers>

using nlohmann::json;
namespace geometry = vl::VLGeometryAndPhysics;

TEST(VLGeometryAndPhysics, MirroringReversesTheVertexOrder) {
    json triangle = {0, 0, 10, 0, 0, 10};
    geometry::scaleShapeDimensions(triangle, -1, 1);
    // Scaling x by -1 gives (0,0), (-10,0), (0,10) and flips the winding, so the points are stored
    // last to first. With both factors negative the winding survives and the order stays.
    EXPECT_EQ(triangle, (json{0, 10, -10, 0, 0, 0}));
    json other = {0, 0, 10, 0, 0, 10};
    geometry::scaleShapeDimensions(other, -1, -1);
    EXPECT_EQ(other, (json{0, 0, -10, 0, 0, -10}));
}

TEST(VLGeometryAndPhysics, AreasInEitherVertexOrder) {
    EXPECT_DOUBLE_EQ(geometry::getShapeArea(json{0, 0, 1, 0, 1, 1, 0, 1}), 1);
    EXPECT_DOUBLE_EQ(geometry::getShapeArea(json{0, 1, 1, 1, 1, 0, 0, 0}), 1);
    EXPECT_DOUBLE_EQ(geometry::getPartArea(json{{"radius", 2}}), 4 * std::numbers::pi);
    EXPECT_DOUBLE_EQ(geometry::getBodyArea({json{{"shape", {0, 0, 2, 0, 2, 2, 0, 2}}}, json{{"radius", 1}}}),
                     4 + std::numbers::pi);
}

TEST(VLGeometryAndPhysics, PartsAndBodies) {
    json circle = {{"radius", 2}, {"density", 1}, {"friction", 0.3}};
    // The sign of the radius factor is dropped: 2 * 3 = 6.
    geometry::scalePartDimensions(circle, 1, 1, -3);
    EXPECT_EQ(circle["radius"], 6);
    json before = circle;
    geometry::translatePart(circle, 5, 5);
    EXPECT_EQ(circle, before);

    const geometry::Parts body{json{{"shape", {0, 0, 2, 0, 2, 2, 0, 2}}, {"density", 1}, {"bounce", 0.5}}};
    EXPECT_DOUBLE_EQ(geometry::getBodyMass(body), 4);
    // The wanted mass becomes a density factor, 8 / 4 = 2.
    auto heavier = geometry::setBodyMass(8, body);
    EXPECT_DOUBLE_EQ(heavier[0]["density"], 2);
    EXPECT_EQ(heavier[0]["bounce"], 0.5);
    EXPECT_EQ(body[0]["density"], 1);
    auto moved = geometry::translateBody(1, -1, body);
    EXPECT_EQ(moved[0]["shape"], (json{1, -1, 3, -1, 3, 1, 1, 1}));
    auto scaled = geometry::scaleBodyDimensions(2, 3, 1, body);
    EXPECT_EQ(scaled[0]["shape"], (json{0, 0, 4, 0, 4, 6, 0, 6}));
    EXPECT_DOUBLE_EQ(geometry::scaleBodyDensity(3, body)[0]["density"], 3);
}

TEST(VLGeometryAndPhysics, AMasslessBodyKeepsItsDensities) {
    const geometry::Parts body{json{{"shape", {0, 0, 1, 0, 1, 1}}, {"density", 0}}};
    // Mass 0 cannot be scaled up to 5 by any factor, so the parts come back unchanged.
    EXPECT_EQ(geometry::setBodyMass(5, body), body);
}
