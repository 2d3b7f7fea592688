// VLVersion: save-data migration and install tracking (see the header).
#include "vlplinthlibrary/persistence/VLVersion.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "vlplinthlibrary/persistence/VLPersistenceAnalytics.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/persistence/VLStorageReporter.h"

namespace vl {

using nlohmann::json;

namespace {

// Brings the stored save-data version up to the configured one and notes which build last ran. The
// constructor fills the configuration from a module when the caller gave none, wrapping each named
// step in a function that looks its module up only when it runs. init then either migrates through
// forwardToVersion or runs the initial setup, and compares the build with the logged one to tell
// an install from an update. The settings file is the shared state: version number, logged build
// and install time live there between starts.
std::optional<json> readResourceJson(Context& context, const char* name) {
    platform::ReadResult file = context.files().read(name, platform::Directory::Resource);
    if (!file.ok()) return std::nullopt;
    auto decoded = platform::decodeJson(file.contents);
    if (!decoded.value || !decoded.value->is_object()) return std::nullopt;
    return decoded.value;
}

}  // namespace

// A missing configuration is no error here; config() throws once it is needed. The steps made by
// configFrom hold this object's address, so the object must stay where it is, neither moved nor
// copied, while they can run.
VLVersion::VLVersion(Context& context, VLVersionParams params) : context_(context), params_(std::move(params)) {
    if (!params_.config) {
        if (const json file = configurationModule(context, "VLVersionConfig"); file.is_object()) {
            params_.config = configFrom(file);
        }
    }
}

namespace {

// Null and false mean that a step failed. Other answers count as success, 0 and an empty string
// among them.
bool truthy(const json& answer) { return !answer.is_null() && answer != json(false); }

}  // namespace

// Steps named in the configuration are looked up when they run, as the
// module loader has them then.
VLVersionConfig VLVersion::configFrom(const json& file) {
    VLVersionConfig config;
    config.version = file.value("version", 1);
    const json fixtures = file.value("fixtures", json::object());
    auto addFixture = [&](int version, const json& step) {
        config.fixtures[version] = [this, step] { return truthy(loadFixture(step)); };
    };
    if (fixtures.is_array()) {
        for (size_t i = 0; i < fixtures.size(); ++i) addFixture(static_cast<int>(i) + 1, fixtures[i]);
    } else if (fixtures.is_object()) {
        for (const auto& [key, step] : fixtures.items()) {
            // A key that std::stoi cannot read is logged and left out, so the remaining steps
            // still load.
            try {
                addFixture(std::stoi(key), step);
            } catch (const std::exception&) {
                storageReporter(context_).log("WARNING : VLVersion : fixture under \"" + key + "\" is not a version");
            }
        }
    }
    for (const json& step : file.value("initialSetup", json::array())) {
        config.initialSetup.push_back([this, step] {
            // A setup record for which namedFunction finds nothing is passed over silently,
            // whereas a fixture in the same state throws from loadFixture.
            if (auto function = namedFunction(step, "init")) function();
        });
    }
    return config;
}

std::function<json()> VLVersion::namedFunction(const json& step, const char* field) {
    if (!step.is_object() || !step.contains("module") || !step["module"].is_string()) return nullptr;
    const std::string name = step.value(field, std::string());
    auto functions = context_.get<VLRequire>().require(step["module"].get<std::string>()).as<contract::NamedFunctions>();
    return functions ? functions->find(name) : nullptr;
}

json VLVersion::loadFixture(const json& step) {
    auto function = namedFunction(step, "load");
    if (!function) {
        const std::string name = step.is_object() ? step.value("load", std::string("nil")) : std::string("nil");
        throw Error(fmt::format("VLVersion : loadFixture - load method {} not found!", name));
    }
    return function();
}

const VLVersionConfig& VLVersion::config() const {
    if (!params_.config) throw Error("VLVersion : init - VLVersionConfig not found!");
    return *params_.config;
}

// A stored value that is not a number counts as no version, so init then takes the data for a
// fresh install.
std::optional<int> VLVersion::getVersion() const {
    json stored = context_.get<VLSettingsFile>().read(kVLVersionNumber);
    if (!stored.is_number()) return std::nullopt;
    return static_cast<int>(std::lround(stored.get<double>()));
}

void VLVersion::setVersion(const json& version) {
    if (!version.is_number()) {
        throw Error(fmt::format("VLVersion : setVersion - expected number on version (got {}instead)!",
                                version.type_name()));
    }
    context_.get<VLSettingsFile>().write(kVLVersionNumber, version);
}

bool VLVersion::canForwardToVersion(const json& version) const {
    return version.is_number() && version.get<double>() <= config().version;
}

// With version 2 stored, target 5 and steps 3 and 5 defined, step 3 runs, 4 is stored without
// work, and step 5 runs. A target below the stored version only logs, since the loop has nothing
// to do.
void VLVersion::forwardToVersion(int target) {
    int current = getVersion().value_or(0);
    if (target < current) {
        storageReporter(context_).log(
            "WARNING : VLVersion : forwardToVersion - update version is older that current version!");
    }
    while (current < target) {
        auto step = config().fixtures.find(current + 1);
        // A version without a step counts as migrated, so the configuration needs entries only
        // where the data changes.
        bool succeeded = step == config().fixtures.end() || step->second();
        if (!succeeded) {
            storageReporter(context_).log(
                fmt::format("WARNING : VLVersion : forwardToVersion - failed when running fixture #{}! (current "
                            "version: {})",
                            current + 1, current));
            return;
        }
        ++current;
        // Storing after each step lets a failure at step 4 leave 3 behind, and the next start
        // resumes with step 4 instead of repeating step 3.
        setVersion(current);
    }
}

std::string VLVersion::buildVersion() const {
    if (params_.buildVersion) return *params_.buildVersion;
    if (auto settings = readResourceJson(context_, "VLBuildSettings.json")) {
        if (auto it = settings->find("version"); it != settings->end() && it->is_string()) return it->get<std::string>();
    }
    return "Unknown";
}

bool VLVersion::init() {
    const VLVersionConfig& configuration = config();
    // This must be read before the branch below, because both paths can store a version and the
    // install check still needs the earlier state.
    bool hadVersion = getVersion().has_value();
    if (hadVersion) {
        forwardToVersion(configuration.version);
    } else {
        // The version is stored after the setup steps, so if one of them throws, the next init
        // still finds no version and runs the setup again.
        for (const auto& step : configuration.initialSetup) step();
        setVersion(configuration.version);
    }
    std::string build = buildVersion();
    auto& settings = context_.get<VLSettingsFile>();
    auto& analytics = context_.get<VLPersistenceAnalytics>();
    json logged = settings.read("kLoggedVersion");
    // An install needs both marks missing. Data that has a version but no logged build goes to the
    // other branch, where null differs from the build, and is counted as an update.
    if (logged.is_null() && !hadVersion) {
        firstSession_ = true;
        analytics.hit("VL-General", "Install", build);
        double now = context_.runtime().wallSeconds();
        settings.write("kLoggedVersion", build);
        settings.write("kAppInstallTime", static_cast<std::int64_t>(std::floor(now)));
        settings.write("kAppInstallLocalDateTime", platform::formatTime("%Y-%m-%d %H:%M:%S %Z", now));
    } else if (logged != json(build)) {
        analytics.hit("VL-General", "Update", build);
        settings.write("kLoggedVersion", build);
    }
    return hadVersion;
}

json VLVersion::getInstallTime() const { return context_.get<VLSettingsFile>().read("kAppInstallTime"); }

json VLVersion::getInstallLocalDateTime() const {
    return context_.get<VLSettingsFile>().read("kAppInstallLocalDateTime");
}

}  // namespace vl
