// DummyFacebook: fake users, fixed graph answers and alert dialogs.
#include "vlplinthlibrary/social/DummyFacebook.h"

#include "platform/Json.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/native/Alerts.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"

namespace vl {

using json = nlohmann::json;

namespace {

// Every public call that takes a request id ends in answer, which stamps the id on an event and
// delivers it from a timer, so the listener is not run inside the call itself. The login state is
// a single optional user number, mirrored in the settings file so that a later run can log in
// without asking. Alert and timer callbacks may fire after this object is gone, so each one first
// checks a shared alive flag. Graph answers are built from the fixed users below.
json fakeUser(const std::string& digits, int number, int score) {
    const std::string n = std::to_string(number);
    return {{"id", "fake-" + digits},
            {"name", "Fake Facebook User #" + n},
            {"first_name", "Fake #" + n},
            {"last_name", "Friend"},
            {"score", {{"data", json::array({{{"score", score}}})}}}};
}

}  // namespace

json DummyFacebook::fakeUsers() {
    return json::array({fakeUser("1111111111", 1, 2), fakeUser("2222222222", 2, 2), fakeUser("3333333333", 3, 3)});
}

json DummyFacebook::friendWithoutApp() {
    return {{"id", "fake-88123123123"},
            {"name", "Without App Friend #1"},
            {"first_name", "Fake #1"},
            {"last_name", "Friend"}};
}

DummyFacebook::DummyFacebook(Context& context) : context_(context) {}

DummyFacebook::~DummyFacebook() {
    *alive_ = false;
    // Pending timers hold a pointer to this object, so they are cancelled here; the flag cleared
    // above covers alert callbacks, which cannot be cancelled from here.
    for (platform::TimerId timer : timers_) context_.runtime().cancelTimer(timer);
}

void DummyFacebook::print(const std::string& line) const { context_.get<VLLogger>().printLine(line); }

json DummyFacebook::getCurrentAccessToken() {
    if (!currentUser_) return nullptr;
    // The token is the plain user number, not a string.
    return {{"token", *currentUser_},
            {"grantedPermissions", json::array({"public_profile", "user_friends", "publish_actions"})}};
}

json DummyFacebook::rawCurrentUserInfo() const {
    if (!currentUser_) return nullptr;
    // User numbers start at 1 and the array at 0, so user 3 is entry 2. The index stays in range
    // because login accepts only 1 to 3.
    return fakeUsers()[static_cast<size_t>(*currentUser_ - 1)];
}

// The timer's id is known only once performWithDelay returns, yet the callback needs it to remove
// itself from the set. The shared id is therefore created first and filled in afterwards.
void DummyFacebook::answer(json event, std::uint64_t requestId) {
    event["requestId"] = requestId;
    const double delay = static_cast<double>(context_.random().next(100, 150));
    std::weak_ptr<bool> alive = alive_;
    auto id = std::make_shared<platform::TimerId>(0);
    *id = context_.runtime().performWithDelay(delay, [this, alive, id, event = std::move(event)](const platform::TimerEvent&) {
        if (auto living = alive.lock(); !living || !*living) return;
        // Removed before the listener runs, so the set holds only timers still waiting.
        timers_.erase(*id);
        // The listener is looked up when the timer fires, so one set after the request still gets
        // the answer.
        if (listener_) listener_(event);
    });
    timers_.insert(*id);
}

void DummyFacebook::logInAs(int userNumber) { currentUser_ = userNumber; }

// Tries three sources in turn: the user already logged in, the user saved in the settings, and the
// developer's choice in an alert. The requested permissions are ignored.
void DummyFacebook::login(const std::vector<std::string>&, std::uint64_t requestId) {
    const json loginEvent = {{"type", "session"}, {"phase", "login"}};
    if (currentUser_) {
        answer(loginEvent, requestId);
        return;
    }
    auto& settings = context_.get<VLSettingsFile>();
    const json saved = settings.read(kCurrentUserKey);
    // The range check keeps a stale or edited setting from selecting a user that does not exist;
    // such a value leads on to the alert.
    if (saved.is_number_integer() && saved.get<int>() >= 1 && saved.get<int>() <= 3) {
        logInAs(saved.get<int>());
        answer(loginEvent, requestId);
        return;
    }
    auto* alerts = context_.find<platform::Alerts>();
    const json cancelled = {{"type", "session"}, {"phase", "loginCancelled"}};
    // With nobody to ask, the login counts as cancelled and the saved choice is cleared.
    if (alerts == nullptr) {
        settings.write(kCurrentUserKey, nullptr);
        answer(cancelled, requestId);
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    alerts->show("DummyFacebook", "Who do you wish to login as?",
                 {"Abort", "Fake Facebook User #1", "Fake Facebook User #2", "Fake Facebook User #3"},
                 [this, alive, requestId, loginEvent, cancelled](const platform::AlertAnswer& pressed) {
                     if (auto living = alive.lock(); !living || !*living) return;
                     auto& settings = context_.get<VLSettingsFile>();
                     // Buttons count from 1 and the first is Abort, so only 2 to 4 name a user.
                     if (pressed.cancelled || pressed.index < 2 || pressed.index > 4) {
                         settings.write(kCurrentUserKey, nullptr);
                         answer(cancelled, requestId);
                         return;
                     }
                     // Button 3, "Fake Facebook User #2", gives user 2.
                     const int user = pressed.index - 1;
                     settings.write(kCurrentUserKey, user);
                     logInAs(user);
                     answer(loginEvent, requestId);
                 });
}

void DummyFacebook::logout(std::uint64_t requestId) {
    currentUser_.reset();
    // Without this, the next login would pick the same user again instead of asking.
    context_.get<VLSettingsFile>().write(kCurrentUserKey, nullptr);
    answer({{"type", "session"}, {"phase", "logout"}}, requestId);
}

// Paths are tested in order, the exact "me" first and then fragments found anywhere in the path.
// The method and parameters are ignored, so a read and a write to one path get the same answer.
void DummyFacebook::request(const std::string& path, const std::string&, const json&, std::uint64_t requestId) {
    // The response is encoded JSON text holding a "data" field, not a JSON object.
    auto listOf = [](json data) { return platform::encodeJson({{"data", std::move(data)}}); };
    if (path == "me") {
        if (currentUser_) {
            answer({{"type", "request"}, {"response", platform::encodeJson(rawCurrentUserInfo())}}, requestId);
        } else {
            answer({{"type", "request"}, {"isError", true}, {"response", "Not logged, or not self + dummyvlfb"}},
                   requestId);
        }
        return;
    }
    if (path.find("me/invitable_friends") != std::string::npos) {
        answer({{"type", "request"}, {"response", listOf(json::array({friendWithoutApp()}))}}, requestId);
        return;
    }
    if (path.find("me/friends") != std::string::npos) {
        json friends = json::array();
        const json users = fakeUsers();
        for (size_t index = 0; index < users.size(); ++index) {
            // A user is not their own friend: user 2 gets users 1 and 3, while a logged-out caller
            // gets all three.
            if (!currentUser_ || static_cast<int>(index) + 1 != *currentUser_) friends.push_back(users[index]);
        }
        answer({{"type", "request"}, {"response", listOf(friends)}}, requestId);
        return;
    }
    const size_t requests = path.find("/apprequests");
    // Something must stand before the slash: "me/apprequests" matches, a bare "/apprequests" does
    // not.
    if (requests != std::string::npos && requests > 0) {
        answer({{"type", "request"}, {"response", listOf(json::array())}}, requestId);
        return;
    }
    print("DummyFacebook request doesn't know how to handle this path: " + path);
    answer({{"type", "request"}, {"response", "unsupported operation"}, {"isError", true}}, requestId);
}

void DummyFacebook::showDialog(const std::string& action, const json& params, std::uint64_t requestId) {
    auto* alerts = context_.find<platform::Alerts>();
    // A feed dialog without an alert service fails with the same error as an unknown action, but
    // only the unknown action is printed.
    if (action != "feed" || alerts == nullptr) {
        if (action != "feed") print("DummyFacebook showDialog doesn't know how to handle this action:" + action);
        answer({{"type", "dialog"}, {"response", "unsupported operation"}, {"isError", true}}, requestId);
        return;
    }
    // A missing or non-string parameter gives the fallback, so the alert has text to show for any
    // params.
    const auto text = [&params](const char* key, const char* fallback) {
        return params.is_object() && params.contains(key) && params[key].is_string() ? params[key].get<std::string>()
                                                                                     : std::string(fallback);
    };
    std::weak_ptr<bool> alive = alive_;
    alerts->show(text("caption", "DummyVLFB"), text("description", ""), {"Share!", "No"},
                 [this, alive, requestId](const platform::AlertAnswer& pressed) {
                     if (auto living = alive.lock(); !living || !*living) return;
                     // Button 1 is "Share!"; refusing and dismissing the alert both give an error
                     // event.
                     if (!pressed.cancelled && pressed.index == 1) {
                         answer({{"type", "dialog"}, {"response", ""}}, requestId);
                     } else {
                         answer({{"type", "dialog"}, {"isError", true}}, requestId);
                     }
                 });
}

}  // namespace vl
