// ContentsFixture: a library context with a display, the library's modules,
// the library's generated art copied into the test's resources, and one
// started content stack on the stage, for the standard contents.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/SoftwareRenderer.h"
#include "platform/native/Alerts.h"
#include "platform/native/NativeUi.h"
#include "vlplinthlibrary/analytics/AnalyticsBackend.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/contents/VLInteractionCenter.h"
#include "vlplinthlibrary/contents/VLInteractionManager.h"
#include "vlplinthlibrary/objects/VLBackKeyListeners.h"
#include "vlplinthlibrary/persistence/VLTagsManager.h"
#include "vlplinthlibrary/objects/VLContentStack.h"
#include "vlplinthlibrary/presentation/PresentationFixture.h"
#include "PvBuildPaths.h"

namespace contentstest {

// Keeps the analytics events it is handed.
struct RecordingAnalytics : vl::AnalyticsBackend {
    std::vector<std::string> events;
    std::vector<nlohmann::json> parameters;
    std::string name() const override { return "recording"; }
    void track(const std::string& event, nlohmann::json& params) override {
        events.push_back(event);
        parameters.push_back(params);
    }
    void logPurchase(const std::string&, std::optional<double>, const std::string&, const nlohmann::json&) override {}
};

// Remote tables by key, as the tag manager's remote provider answers them.
struct RemoteTables : vl::TagProvider {
    explicit RemoteTables(nlohmann::json values) : values(std::move(values)) {}
    std::string name() const override { return "channel"; }
    bool hasLoadedData() const override { return true; }
    std::optional<std::string> getString(const std::string&) override { return std::nullopt; }
    std::optional<bool> getBoolean(const std::string&) override { return std::nullopt; }
    std::optional<double> getNumber(const std::string&) override { return std::nullopt; }
    std::optional<nlohmann::json> getTable(const std::string& key) override {
        if (values.contains(key)) return values[key];
        return std::nullopt;
    }
    void fetch(std::function<void(bool)> done) override { done(true); }
    nlohmann::json apply() override { return nullptr; }
    nlohmann::json values;
};

class ContentsFixture : public presentationtest::PresentationFixture {
protected:
    // Long enough for any content's intro or closing animation.
    static constexpr double kSettleMs = 700;

    ContentsFixture() {
        const std::filesystem::path art = std::filesystem::path(PV_GENERATED_ASSETS_DIR) / "vlplinthlibrary";
        std::error_code ignored;
        std::filesystem::copy(art, temp.path() / "resources" / "vlplinthlibrary",
                              std::filesystem::copy_options::recursive, ignored);
        stack = vl::VLContentStack::create(context);
        display->stage().insert(stack);
        stack->gameObject().start();
    }
    // Scripted native views and alerts, a recording analytics back-end and
    // the library's English texts.
    void useNativeServices() {
        writeResource("VLConfig/VLI18nConfig.json", R"({"supportedLocales": {"en": true}, "fallbackLocale": "en"})");
        ui = &context.set(std::make_shared<platform::NativeUi>(runtime, files,
                                                               platform::NativeUiParams{platform::NativeMode::Scripted}));
        alerts = &context.set(std::make_shared<platform::Alerts>(runtime));
        analytics = std::make_shared<RecordingAnalytics>();
        context.get<vl::VLAnalytics>().addModule(analytics);
    }
    // The game's own rating configuration.
    void useGameRatingConfig() {
        std::ifstream file(std::filesystem::path(PV_SOURCE_ASSETS_DIR) / "VLConfig" / "VLRatingConfig.json");
        std::stringstream text;
        text << file.rdbuf();
        writeResource("VLConfig/VLRatingConfig.json", text.str());
    }
    // Records the signals posted on the interaction centre, in order.
    void recordInteractionSignals() {
        if (recording) return;
        recording = true;
        auto& center = context.get<vl::VLInteractionManager>().notificationCenter();
        for (const char* signal :
             {vl::interaction::kDisplayedRateDialogue, vl::interaction::kDisplayedFeedbackContent,
              vl::interaction::kAcceptedRating, vl::interaction::kRefusedRating, vl::interaction::kDelayedRating,
              vl::interaction::kAcceptedFeedback, vl::interaction::kCancelFeedback, vl::interaction::kRefusedFeedback}) {
            center.registerListener(signal, [this, signal](vl::VLNotification&, const nlohmann::json&) {
                signals.push_back(signal);
            });
        }
    }
    std::vector<std::string> signals;
    bool recording = false;
    // Remote tags by key; the first call before anything reads a tag.
    void remoteTags(nlohmann::json tables) {
        if (remote) {
            remote->values = std::move(tables);
            return;
        }
        remote = std::make_shared<RemoteTables>(std::move(tables));
        context.set(std::make_shared<vl::VLTagProviderList>(vl::VLTagProviderList{{remote}}));
    }
    std::shared_ptr<RemoteTables> remote;
    void pressBack() {
        runtime.dispatchKey(nlohmann::json{{"keyName", "back"}, {"phase", "down"}});
        runtime.dispatchKey(nlohmann::json{{"keyName", "back"}, {"phase", "up"}});
    }
    void settle() { runtime.advance(kSettleMs); }
    // The screen as a PNG in the test build folder's "content-screens".
    void snapshot(const std::string& name) {
        const auto folder = std::filesystem::current_path() / "content-screens";
        std::filesystem::create_directories(folder);
        platform::SoftwareRenderer renderer(480, 320);
        display->render(renderer);
        ASSERT_TRUE(renderer.savePng(folder / (name + ".png")));
    }

    std::shared_ptr<vl::VLContentStack> stack;
    platform::NativeUi* ui = nullptr;
    platform::Alerts* alerts = nullptr;
    std::shared_ptr<RecordingAnalytics> analytics;
};

}  // namespace contentstest
