#include "vlplinthlibrary/objects/VLTweenTarget.h"

namespace vl {

namespace {
constexpr std::array<std::string_view, kTweenPropertyCount> kNames = {
    "x",     "y",     "width",      "height",     "xScale",       "yScale", "alpha",   "rotation", "maskX",
    "maskY", "maskScaleX", "maskScaleY", "maskRotation", "vx", "vy", "targetX", "targetY"};

size_t indexOf(TweenProperty property) { return static_cast<size_t>(property); }
}  // namespace

std::string_view tweenPropertyName(TweenProperty property) { return kNames[indexOf(property)]; }

VLTweenRecord::VLTweenRecord() {
    for (TweenProperty property : {TweenProperty::X, TweenProperty::Y, TweenProperty::Width, TweenProperty::Height,
                                   TweenProperty::Rotation, TweenProperty::MaskX, TweenProperty::MaskY,
                                   TweenProperty::MaskRotation}) {
        values_[indexOf(property)] = 0.0;
    }
    for (TweenProperty property : {TweenProperty::XScale, TweenProperty::YScale, TweenProperty::Alpha,
                                   TweenProperty::MaskScaleX, TweenProperty::MaskScaleY}) {
        values_[indexOf(property)] = 1.0;
    }
}

std::optional<double> VLTweenRecord::read(TweenProperty property) const { return values_[indexOf(property)]; }

void VLTweenRecord::write(TweenProperty property, double value) {
    if (values_[indexOf(property)].has_value()) values_[indexOf(property)] = value;
}

void VLTweenRecord::translate(double dx, double dy) {
    *values_[indexOf(TweenProperty::X)] += dx;
    *values_[indexOf(TweenProperty::Y)] += dy;
}

void VLTweenRecord::rotate(double degrees) { *values_[indexOf(TweenProperty::Rotation)] += degrees; }

void VLTweenRecord::set(TweenProperty property, std::optional<double> value) { values_[indexOf(property)] = value; }

}  // namespace vl
