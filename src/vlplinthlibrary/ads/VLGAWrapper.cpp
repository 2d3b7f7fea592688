// VLGAWrapper: hits to the measurement client, with per-device sampling.
#include "vlplinthlibrary/ads/VLGAWrapper.h"

#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Random.h"
#include "platform/vendors/MeasurementClient.h"
#include "vlplinthlibrary/ads/SystemInfoWrapper.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

using nlohmann::json;

namespace {

// An absent value becomes JSON null, so a hit carries the same set of keys whichever fields the
// caller left out.
json optional(const OptText& text) { return text ? json(*text) : json(); }
json optional(OptNumber number) { return number ? json(*number) : json(); }

// Calls may pass fewer arguments than a function takes: an index past the end, or args that are no
// array, reads as null. The typed readers below then turn null, or a value of the wrong type, into
// an empty optional.
json argument(const json& args, size_t index) { return args.is_array() && args.size() > index ? args[index] : json(); }
OptText text(const json& args, size_t index) {
    const json value = argument(args, index);
    return value.is_string() ? OptText(value.get<std::string>()) : std::nullopt;
}
OptNumber number(const json& args, size_t index) {
    const json value = argument(args, index);
    return value.is_number() ? OptNumber(value.get<double>()) : std::nullopt;
}

}  // namespace

VLGAWrapper::VLGAWrapper(Context& context) : context_(context), client_(context.findShared<platform::vendors::MeasurementClient>()) {
    // Without a client in the context the wrapper makes its own, so client_ is set from here on
    // and the other methods use it unchecked.
    if (!client_) client_ = std::make_shared<platform::vendors::MeasurementClient>();
}

void VLGAWrapper::newTracker(const std::string& propertyId) {
    const platform::ReadResult read = context_.files().read("VLBuildSettings.json", platform::Directory::Resource);
    const json build = read.ok() ? platform::decodeJsonOrDiscarded(read.contents) : json();
    // A file that can't be read or parsed leaves something other than an object here; the tracker
    // is then still started, only without app name and version.
    const bool usable = build.is_object();
    platform::vendors::MeasurementSetup setup;
    setup.liveMode = true;
    setup.debug = false;
    // Both ids get the same property, so hits go to it whichever of the two the client picks.
    setup.testTrackingId = propertyId;
    setup.productionTrackingId = propertyId;
    // The contains test must come first: operator[] on a const JSON object requires the key to
    // exist.
    if (usable && build.contains("appName") && build["appName"].is_string()) setup.appName = build["appName"];
    if (usable && build.contains("version") && build["version"].is_string()) setup.appVersion = build["version"];
    setup.clientId = SystemInfoWrapper(context_).getAnonId();
    client_->initialize(std::move(setup));
}

void VLGAWrapper::setScreenName(const std::string& screenName) {
    if (collecting_) client_->enterScreen(screenName);
}

// A device keeps its decision while the rate stays the same, across runs; a
// new rate draws again and replaces the whole record.
void VLGAWrapper::setSampleRate(double sampleRate) {
    const platform::ReadResult read = context_.files().read(kSamplingFile);
    const json stored = read.ok() ? platform::decodeJsonOrDiscarded(read.contents) : json();
    // The record counts only when it is complete and its rate is exactly equal. With {rate: 10,
    // collecting: false} stored, setting 10 again keeps the device silent, while setting 20 falls
    // through to a new draw.
    const bool keep = stored.is_object() && stored.contains("rate") && stored["rate"].is_number() &&
                      stored["rate"].get<double>() == sampleRate && stored.contains("collecting") &&
                      stored["collecting"].is_boolean();
    if (keep) {
        collecting_ = stored["collecting"].get<bool>();
        return;
    }
    // The rate is a percentage and the draw is compared with its fraction. At rate 10 the limit is
    // 0.1, so a draw of 0.07 turns collecting on and 0.5 turns it off.
    collecting_ = context_.random().next() <= sampleRate / 100.0;
    // Saved with the rate it was drawn for, which is what lets the next run recognise and reuse
    // the decision.
    context_.files().write(kSamplingFile, platform::encodeJson({{"rate", sampleRate}, {"collecting", collecting_}}));
}

void VLGAWrapper::sendSocialHit(const OptText& network, const OptText& action, const OptText& target) {
    if (!collecting_) return;
    client_->hit("social", {{"network", optional(network)}, {"target", optional(target)}, {"action", optional(action)}});
}

void VLGAWrapper::sendTimingHit(const OptText& category, OptNumber value, const OptText& name, const OptText& label) {
    if (!collecting_) return;
    client_->hit("timing", {{"value", optional(value)}, {"category", optional(category)}, {"name", optional(name)},
                            {"label", optional(label)}});
}

void VLGAWrapper::sendEventHit(const OptText& category, const OptText& action, const OptText& label, OptNumber value) {
    if (!collecting_) return;
    client_->hit("event", {{"category", optional(category)}, {"action", optional(action)}, {"label", optional(label)},
                           {"value", optional(value)}});
}

void VLGAWrapper::sendErrorHit(const std::string& description) {
    client_->hit("exception", {{"description", description}, {"fatal", true}});
}

// Maps a function name and positional arguments to the tracker methods. A missing text becomes ""
// where the method takes a plain string and stays absent where it takes an optional one. The
// number stands second for timing hits but fourth for event hits. A setSampleRate without a number
// is ignored, so the current decision stands, and a name not listed here does nothing.
json VLGAWrapper::call(std::string_view function, json args) {
    if (function == "newTracker") newTracker(text(args, 0).value_or(""));
    else if (function == "setScreenName") setScreenName(text(args, 0).value_or(""));
    else if (function == "setSampleRate") { if (auto rate = number(args, 0)) setSampleRate(*rate); }
    else if (function == "sendSocialHit") sendSocialHit(text(args, 0), text(args, 1), text(args, 2));
    else if (function == "sendTimingHit") sendTimingHit(text(args, 0), number(args, 1), text(args, 2), text(args, 3));
    else if (function == "sendEventHit") sendEventHit(text(args, 0), text(args, 1), text(args, 2), number(args, 3));
    else if (function == "sendErrorHit") sendErrorHit(text(args, 0).value_or(""));
    return nullptr;
}

}  // namespace vl
