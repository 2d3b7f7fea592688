// VLTwitterV1: the earlier microblogging front (see the header).
#include "vlplinthlibrary/old/VLTwitterV1.h"

#include <fmt/format.h>

#include "platform/Runtime.h"
#include "platform/native/Alerts.h"
#include "platform/native/NativeUi.h"
#include "platform/native/SecureStorage.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/persistence/VLTableToDisk.h"

namespace vl {

using nlohmann::json;

namespace {

// Signs a user in, restores a saved token and posts messages, answering through JSON callbacks in
// which a true isError marks failure. tweet logs in first when needed, then asks for confirmation
// and hands over to publish, whose answer onPublished interprets. login tries the saved token
// through restoreSavedAccessToken and validate before it opens a new sign-in. token_, screenName_
// and userId_ are set together on success and reset by logout. The request callbacks capture
// `this`, so the object must outlive its pending requests.
const char* const kClientModule = "vlplinthlibrary.old.ExternalLibraries.Twitter-v1";

json failure(std::optional<std::string> message = {}) {
    json result = {{"isError", true}};
    if (message) result["message"] = *message;
    return result;
}

std::string textField(const json& record, const char* field) {
    // A missing field, a field of another type and a record that is no object all give the empty
    // string, so callers test for emptiness alone.
    return record.is_object() && record.contains(field) && record[field].is_string() ? record[field].get<std::string>()
                                                                                      : std::string();
}

}  // namespace

VLTwitterV1::VLTwitterV1(Context& context) : context_(context) {}

std::optional<std::string> VLTwitterV1::expectedErrorMessage(long long code) {
    // These are the codes whose text the user gets to see; for the others onPublished sends an
    // error hit instead.
    switch (code) {
        case 64: return "Your Twitter account is suspended and is not permitted to access this feature.";
        case 88: return "Rate limit exceeded. Try again later.";
        case 130: return "Twitter is over capacity. Try again later.";
        case 187: return "You've already recently shared this message.";
        default: return std::nullopt;
    }
}

TwitterV1::Config VLTwitterV1::config() const {
    const json record = configurationModule(context_, "VLTwitterConfig");
    TwitterV1::Config config{textField(record, "key"), textField(record, "secret"), textField(record, "webURL")};
    // An empty webURL is let through; a missing key or secret stops the caller here, with an
    // exception and not through its callback.
    if (config.key.empty() || config.secret.empty()) throw Error(kInvalidConfig);
    return config;
}

// The client is loaded on first use and kept, while the host is read again at each call, so a
// changed setting reaches a client already in use.
TwitterV1& VLTwitterV1::client() {
    if (!client_) {
        client_ = context_.get<VLRequire>().require<TwitterV1>(kClientModule);
        if (!client_) throw Error("ERROR : VLTwitter : the OAuth client could not be loaded");
    }
    // The service's host is a setting of the configuration when it names one.
    const std::string host = textField(configurationModule(context_, "VLTwitterConfig"), "apiHost");
    if (!host.empty()) client_->setApiHost(host);
    return *client_;
}

// The saved token; one that an older build left in the table store moves to
// the secure storage (and is emptied there) the first time it is read.
json VLTwitterV1::savedRecord() {
    // Secure storage wins whenever it has an answer, even an empty object; the table store is
    // consulted only when there is none.
    if (auto stored = storage().read(kTokenRecord)) return *stored;
    auto& tables = context_.get<VLTableToDisk>();
    auto old = tables.read(kTokenRecord, platform::Directory::Documents);
    if (!old || !old->is_object() || old->empty()) return json::object();
    // The old copy is emptied only after the secure write succeeded; otherwise it stays, and the
    // move can be tried again at the next read. The token is returned in both cases.
    if (storage().write(kTokenRecord, *old)) tables.write(json::object(), kTokenRecord, platform::Directory::Documents);
    return *old;
}

platform::SecureStorage& VLTwitterV1::storage() {
    if (auto* existing = context_.find<platform::SecureStorage>()) return *existing;
    return context_.set(std::make_shared<platform::SecureStorage>(context_.files()));
}

void VLTwitterV1::setIndicator(bool visible) {
    if (auto* ui = context_.find<platform::NativeUi>()) ui->setActivityIndicator(visible);
}

void VLTwitterV1::errorHit(const std::string& description) {
    if (auto* analytics = context_.find<VLAnalytics>()) analytics->sendErrorHit(description);
}

void VLTwitterV1::validate(const json& record, Callback done) {
    const std::string token = textField(record, "token"), secret = textField(record, "secret");
    if (token.empty() || secret.empty()) {
        // Reported from a zero-delay timer and not directly, so the caller gets its answer after
        // validate has returned.
        context_.runtime().performWithDelay(0, [done](const platform::TimerEvent&) { done(failure()); });
        return;
    }
    const TwitterV1::Config configuration = config();
    TwitterV1::Request request{configuration.key, configuration.secret, token, secret, "tweet",
                               "account/verify_credentials.json", "GET", {{"skip_status", "true"}}, nullptr};
    request.callback = [this, done](const json& answer, bool failed, const std::string& body) {
        if (failed) errorHit("VLTwitter - send_request failed: " + body);
        // An empty errors list counts as no error; a request that went through still fails here
        // when the service lists one.
        const bool hasErrors = answer.contains("errors") && !answer["errors"].empty();
        json result = {{"isError", failed || hasErrors}};
        if (answer.contains("screen_name")) result["screen_name"] = answer["screen_name"];
        if (answer.contains("id")) result["id"] = answer["id"];
        done(result);
    };
    client().send_request(std::move(request));
}

void VLTwitterV1::restoreSavedAccessToken(Callback callback, bool backgroundRequest) {
    const json record = savedRecord();
    if (!textField(record, "token").empty() && !textField(record, "secret").empty()) config();  // stops before the indicator shows
    if (!backgroundRequest) setIndicator(true);
    validate(record, [this, record, backgroundRequest, callback](const json& result) {
        if (!backgroundRequest) setIndicator(false);
        // A result without isError counts as failed. On failure the session fields and the saved
        // record stay as they were, so a later attempt can use the token again.
        const bool ok = !result.value("isError", true);
        if (ok) {
            token_ = Token{textField(record, "token"), textField(record, "secret")};
            screenName_ = textField(result, "screen_name");
            userId_ = result.contains("id") ? result["id"].dump() : std::string();
        }
        if (callback) callback(json{{"isError", !ok}});
    });
}

void VLTwitterV1::requestAccessToken(Callback callback) {
    TwitterV1::Callbacks outcomes;
    outcomes.onSuccess = [this, callback](const std::map<std::string, std::string>& fields) {
        auto field = [&fields](const char* name) {
            auto it = fields.find(name);
            return it == fields.end() ? std::string() : it->second;
        };
        token_ = Token{field("oauth_token"), field("oauth_token_secret")};
        userId_ = field("user_id");
        screenName_ = field("screen_name");
        storage().write(kTokenRecord, json{{"token", token_->token}, {"secret", token_->secret}});
        // Success here is an empty object, so readers of this answer must take a missing isError
        // as success, as tweet does.
        if (callback) callback(json::object());
    };
    outcomes.onError = [this, callback](const std::string& message) {
        errorHit("VLTwitter - requestAccessToken onError: " + message);
        if (callback) callback(failure(message));
    };
    outcomes.onCancel = [callback] {
        if (callback) callback(failure("User cancelled login."));
    };
    client().login(config(), std::move(outcomes));
}

void VLTwitterV1::login(Callback callback, bool skipRestore) {
    if (skipRestore) return requestAccessToken(std::move(callback));
    restoreSavedAccessToken([this, callback](const json& result) {
        // A restored token ends the login here; any other outcome, including no saved token, goes
        // on to a fresh sign-in.
        if (!result.value("isError", true)) {
            if (callback) callback(result);
            return;
        }
        requestAccessToken(callback);
    });
}

void VLTwitterV1::logout(Callback callback) {
    token_.reset();
    screenName_.reset();
    userId_.reset();
    // Overwritten with an empty object, in which validate finds no token, so the next restore
    // fails and login asks the user again.
    storage().write(kTokenRecord, json::object());
    if (callback) callback(json::object());
}

void VLTwitterV1::tweet(const std::string& message, Callback callback) {
    if (!isLoggedIn()) {
        // On success tweet runs again from the top, now logged in, so the confirmation dialog
        // still comes before the post.
        login([this, message, callback](const json& result) {
            if (result.value("isError", false)) {
                if (callback) callback(result);
                return;
            }
            tweet(message, callback);
        });
        return;
    }
    auto* alerts = context_.find<platform::Alerts>();
    // With no way to ask, the message is refused rather than posted unconfirmed.
    if (alerts == nullptr) {
        if (callback) callback(failure("No dialog to confirm the tweet."));
        return;
    }
    const std::string text =
        fmt::format("The following message will be posted to {}'s timeline:\n{}", screenName_.value_or(""), message);
    alerts->show("Twitter", text, {"Cancel", "Tweet!"}, [this, message, callback](const platform::AlertAnswer& answer) {
        if (answer.cancelled) return;  // only a button ends the tweet
        // Answers count the buttons from 1: "Cancel" is 1 and "Tweet!" is 2.
        if (answer.index == 2) {
            publish(message, callback);
        } else if (callback) {
            callback(failure("User refused Tweet."));
        }
    });
}

void VLTwitterV1::publish(const std::string& message, Callback callback) {
    if (auto* analytics = context_.find<VLAnalytics>()) analytics->sendSocialHit("Twitter", "VL-Send Tweet");
    // Read before the indicator shows, since config throws on a missing key or secret and would
    // leave it on. token_ must be set by now; tweet checks isLoggedIn before it asks for
    // confirmation.
    const TwitterV1::Config configuration = config();
    setIndicator(true);
    TwitterV1::Request request{configuration.key, configuration.secret, token_->token, token_->secret, "tweet",
                               "statuses/update.json", "POST", {{"status", message}}, nullptr};
    request.callback = [this, callback](const json& answer, bool failed, const std::string& body) {
        onPublished(answer, failed, body, callback);
    };
    client().send_request(std::move(request));
}

void VLTwitterV1::onPublished(const json& answer, bool failed, const std::string& body, const Callback& callback) {
    setIndicator(false);
    if (failed) errorHit("VLTwitter - send_request failed: " + body);
    const json errors = answer.contains("errors") && answer["errors"].is_array() ? answer["errors"] : json::array();
    // Stops at the first expected code, so the callback runs once. With codes 999 and then 187,
    // 999 becomes an error hit and 187 gives the alert and the answer; errors after it are not
    // looked at.
    for (const json& error : errors) {
        // A missing or non-numeric code becomes 0, which has no expected text, so the error goes
        // to errorHit.
        const long long code = error.contains("code") && error["code"].is_number() ? error["code"].get<long long>() : 0;
        if (auto expected = expectedErrorMessage(code)) {
            if (auto* alerts = context_.find<platform::Alerts>())
                alerts->show("Twitter", "Failed to post message: " + *expected, {"Ok"});
            if (callback) callback(json{{"isError", true}, {"message", *expected}, {"expected", true}});
            return;
        }
        errorHit(fmt::format("Twitter-Error: {} -- {}", code, textField(error, "message")));
    }
    // Reached when no code was an expected one: an answer that arrived but lists errors still
    // counts as failed.
    if (callback) callback(json{{"isError", failed || !errors.empty()}});
}

}  // namespace vl
