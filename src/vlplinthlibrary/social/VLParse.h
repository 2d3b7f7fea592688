// VLParse: prepares the client of the cloud backend: loads the platform's
// backend plug-in ("plugin.parse"; DummyVLParse when the build has none),
// initialises it from the configuration "VLParseConfig" (the application id
// and the client key are settings there and are never printed), saves the
// device's installation, registers for push messages, and offers the named
// error codes, callback helpers, a paged query that fetches every result,
// record views of backend objects, and failing stand-ins for the social
// log-in operations an older plug-in lacks.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Events.h"
#include "platform/Plugins.h"
#include "platform/Timers.h"

namespace vl {

class Context;

// {success, error}, both optional, as the backend's operations take them.
struct ParseCallbacks {
    std::function<void(const nlohmann::json&)> success;
    std::function<void(const nlohmann::json&)> error;
};

class ParseObject {
public:
    virtual ~ParseObject() = default;
    virtual nlohmann::json get(const std::string& key) const = 0;
    virtual void set(const std::string& key, const nlohmann::json& value) = 0;
    virtual void save(ParseCallbacks callbacks) = 0;
};

class ParseInstallation : public ParseObject {
public:
    virtual void setDeviceToken(const std::string& token) = 0;
};

class ParseQuery {
public:
    virtual ~ParseQuery() = default;
    virtual void limit(int count) = 0;
    virtual void skip(int count) = 0;
    // `success` receives the page as a list.
    virtual void find(ParseCallbacks callbacks) = 0;
};

// The backend's plug-in, outside this system.
class ParsePlugin : public platform::Plugin {
public:
    virtual void init(const std::string& appId, const std::string& clientKey) = 0;
    virtual void enableLocalDatastore() = 0;
    virtual void enableAutomaticUser() = 0;
    // Null when the plug-in has none.
    virtual std::shared_ptr<ParseInstallation> getCurrentInstallation() = 0;
    virtual void subscribe(const std::string& channel, ParseCallbacks callbacks) = 0;
    virtual void runCloud(const std::string& name, const nlohmann::json& params, ParseCallbacks callbacks) = 0;
    virtual nlohmann::json currentUser() = 0;
    // An older plug-in has neither the social log-in nor its utilities.
    virtual bool hasFacebookUtils() const { return false; }
    virtual bool hasLogInWithFacebook() const { return false; }
    virtual void logInWithFacebook(const nlohmann::json& params, ParseCallbacks callbacks) = 0;
    virtual bool isLinked(const nlohmann::json& user) = 0;
    virtual void unlink(const nlohmann::json& params, ParseCallbacks callbacks) = 0;
    virtual void facebookLogIn(const nlohmann::json& params, ParseCallbacks callbacks) = 0;
};

// A record view of a backend object: reads answer its get, writes call its set.
class ParseObjectProxy {
public:
    explicit ParseObjectProxy(std::shared_ptr<ParseObject> object) : object_(std::move(object)) {}
    nlohmann::json operator[](const std::string& key) const { return object_ ? object_->get(key) : nlohmann::json(); }
    void set(const std::string& key, const nlohmann::json& value) {
        if (object_) object_->set(key, value);
    }

private:
    std::shared_ptr<ParseObject> object_;
};

// A read-only view of a table of backend objects; writes are ignored.
// Iterating it (a range of {key, record view}) visits every key in order.
class ParseTableProxy {
    using Table = std::map<std::string, std::shared_ptr<ParseObject>>;

public:
    class Iterator {
    public:
        using value_type = std::pair<std::string, ParseObjectProxy>;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        explicit Iterator(Table::const_iterator at) : at_(at) {}
        value_type operator*() const { return {at_->first, ParseObjectProxy(at_->second)}; }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++at_;
            return before;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

    private:
        Table::const_iterator at_;
    };

    explicit ParseTableProxy(Table table) : table_(std::move(table)) {}
    std::optional<ParseObjectProxy> operator[](const std::string& key) const;
    void set(const std::string& key, std::shared_ptr<ParseObject> object);  // ignored
    std::size_t size() const { return table_.size(); }
    Iterator begin() const { return Iterator(table_.begin()); }
    Iterator end() const { return Iterator(table_.end()); }

private:
    Table table_;
};

class VLParse {
public:
    static constexpr const char* kConfigName = "VLParseConfig";
    static constexpr const char* kPluginName = "plugin.parse";
    static constexpr double kFailureDelayMs = 500;

    // The named error codes of the backend.
    static const std::map<std::string, int>& ErrorCodes();

    explicit VLParse(Context& context);
    ~VLParse();
    VLParse(const VLParse&) = delete;
    VLParse& operator=(const VLParse&) = delete;

    // The set-up; a configuration whose userVersion is not a number is a vl::Error.
    void load();
    ParsePlugin& backend() { return *backend_; }
    bool usesDummy() const { return usesDummy_; }

    void registerPush();
    static std::function<void(const nlohmann::json&)> callCallback(const std::string& field, ParseCallbacks callbacks);
    static ParseCallbacks combineCallbacks(const ParseCallbacks* newCallbacks, const ParseCallbacks* originalCallbacks);
    // Every result of `query`, `step` at a time; `success` receives them all at once.
    void findAll(std::shared_ptr<ParseQuery> query, ParseCallbacks callbacks, int step = 100);
    static ParseObjectProxy createProxy(std::shared_ptr<ParseObject> object) { return ParseObjectProxy(std::move(object)); }
    static ParseTableProxy createTableProxy(std::map<std::string, std::shared_ptr<ParseObject>> table) {
        return ParseTableProxy(std::move(table));
    }

    // The social log-in operations; they fail 500 ms later on a plug-in without them.
    bool isLinked(const nlohmann::json& user);
    void unlink(const nlohmann::json& params, ParseCallbacks callbacks);
    void logIn(const nlohmann::json& params, ParseCallbacks callbacks);
    void logInWithFacebook(const nlohmann::json& params, ParseCallbacks callbacks);

private:
    void saveInstallation();
    void failLater(ParseCallbacks callbacks);
    void nextPage(std::shared_ptr<ParseQuery> query, ParseCallbacks callbacks, int step, int skip,
                  std::shared_ptr<nlohmann::json> results);

    Context& context_;
    std::shared_ptr<ParsePlugin> backend_;
    bool usesDummy_ = false;
    platform::ScopedListener tokenListener_;
    std::set<platform::TimerId> timers_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vl
