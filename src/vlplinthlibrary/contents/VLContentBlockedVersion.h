// VLContentBlockedVersion: tells the player the installed version is
// outdated and offers the store page. A boxed content with a title, an
// "Update" button and, only when it may be closed, a "Later" button. While
// it shows it raises its stack to the front every 150 ms so that nothing
// created later covers it. The minimum-version gate shows it on a content
// stack of its own (`presentOnNewStack`), which goes with the content.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/contents/VLModalContent.h"

namespace vl {

struct VLContentBlockedVersionParams {
    bool finishStack = false;  // the end of the content also stops and removes its stack
    bool canClose = false;     // Later exists and Update closes too
    std::optional<std::string> title;
    std::optional<nlohmann::json> stylesheet;
    // After the content has closed: "later" or "update".
    std::function<void(const std::string& button)> callback;

    // From a push's record {finishStack, canClose, title, stylesheet}.
    static VLContentBlockedVersionParams fromJson(const nlohmann::json& record);
};

class VLContentBlockedVersion : public VLModalContent {
public:
    static constexpr double kRaiseEveryMs = 150;

    static std::shared_ptr<VLContentBlockedVersion> create(VLContentStack& stack, VLContentBlockedVersionParams params);
    VLContentBlockedVersion(Context& context, VLContentBlockedVersionParams params);

    // The default data ({stylesheet, title, canClose}) and its style sheet.
    static nlohmann::json defaultData(Context& context);
    static nlohmann::json defaultStylesheet(Context& context);
    // The content module, for content stacks.
    static VLContentModulePtr module();
    // A new started stack on the display's stage holding the started content.
    static bool presentOnNewStack(Context& context, VLContentBlockedVersionParams params);

    // The buttons' actions (the back key runs `later` when the content may close).
    void later();
    void update();
    bool canClose() const { return params_.canClose; }
    const std::string& title() const { return title_; }

private:
    void build();
    void onBackKey() override;
    void didStartIntro() override;
    void close(const std::string& button);

    VLContentBlockedVersionParams params_;
    std::string title_;
};

}  // namespace vl
