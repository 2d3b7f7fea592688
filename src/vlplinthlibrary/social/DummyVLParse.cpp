// DummyVLParse: failing answers, half a second late.
#include "vlplinthlibrary/social/DummyVLParse.h"

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

using json = nlohmann::json;

namespace {

// An installation that keeps its fields but whose save always fails.
class DummyInstallation : public ParseInstallation {
public:
    // Every operation that takes callbacks ends in failLater, which reports an error from a timer
    // and leaves the success callback uncalled. Installations and queries are handed out as
    // separate objects holding only a weak reference to their maker, so they neither keep it alive
    // nor reach it once it is gone.
    explicit DummyInstallation(std::weak_ptr<DummyVLParse> owner) : owner_(std::move(owner)) {}
    // A field that was not set reads as null.
    json get(const std::string& key) const override { return fields_.value(key, json()); }
    void set(const std::string& key, const json& value) override { fields_[key] = value; }
    void save(ParseCallbacks callbacks) override {
        // Once the owner is gone, no callback is made.
        if (auto owner = owner_.lock()) owner->failLater(std::move(callbacks));
    }
    void setDeviceToken(const std::string& token) override { fields_["deviceToken"] = token; }

private:
    std::weak_ptr<DummyVLParse> owner_;
    json fields_ = json::object();
};

class DummyQuery : public ParseQuery {
public:
    explicit DummyQuery(std::weak_ptr<DummyVLParse> owner) : owner_(std::move(owner)) {}
    // Limit and skip have no effect, since find returns no results to narrow.
    void limit(int) override {}
    void skip(int) override {}
    void find(ParseCallbacks callbacks) override {
        if (auto owner = owner_.lock()) owner->failLater(std::move(callbacks));
    }

private:
    std::weak_ptr<DummyVLParse> owner_;
};

}  // namespace

DummyVLParse::~DummyVLParse() {
    *alive_ = false;
    // Stops errors still waiting, whose callbacks point to this object.
    for (platform::TimerId timer : timers_) context_.runtime().cancelTimer(timer);
}

void DummyVLParse::failLater(ParseCallbacks callbacks) {
    // Without an error callback there is nothing to report, so no timer is started.
    if (!callbacks.error) return;
    std::weak_ptr<bool> alive = alive_;
    auto id = std::make_shared<platform::TimerId>(0);
    *id = context_.runtime().performWithDelay(
        VLParse::kFailureDelayMs, [this, alive, id, error = std::move(callbacks.error)](const platform::TimerEvent&) {
            if (auto living = alive.lock(); !living || !*living) return;
            timers_.erase(*id);
            error(json::object());
        });
    // Kept so the destructor can cancel it; the callback takes its id out before reporting.
    timers_.insert(*id);
}

std::shared_ptr<ParseInstallation> DummyVLParse::getCurrentInstallation() {
    // Each call makes a new installation with empty fields, so values set on one do not appear in
    // the next. The weak reference works only while a shared_ptr owns this object.
    return std::make_shared<DummyInstallation>(weak_from_this());
}

std::shared_ptr<ParseQuery> DummyVLParse::newQuery(const std::string&) {
    return std::make_shared<DummyQuery>(weak_from_this());
}

void DummyVLParse::subscribe(const std::string&, ParseCallbacks callbacks) { failLater(std::move(callbacks)); }

void DummyVLParse::runCloud(const std::string&, const json&, ParseCallbacks callbacks) {
    failLater(std::move(callbacks));
}

void DummyVLParse::logInWithFacebook(const json&, ParseCallbacks callbacks) { failLater(std::move(callbacks)); }

void DummyVLParse::unlink(const json&, ParseCallbacks callbacks) { failLater(std::move(callbacks)); }

void DummyVLParse::facebookLogIn(const json&, ParseCallbacks callbacks) { failLater(std::move(callbacks)); }

}  // namespace vl
