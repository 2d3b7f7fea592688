// VLContentYearPicker: a boxed content that asks for the player's year of
// birth on a vertical wheel (every year from a hundred years ago to this
// one, with a blank "----" entry just above the year of the target age, so
// that the player has to turn the wheel), with arrows above and below it, a
// confirm button and the legal links under the box. Confirming a real year
// hands it to `onConfirm` and closes the box; on the blank entry the button
// does nothing. While it shows, the back key asks whether to quit the app.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/contents/VLModalContent.h"

namespace vl {

class ScrollPages;
class LineMosaicSnapScroll;

struct VLContentYearPickerParams {
    std::optional<nlohmann::json> stylesheet;  // default: the default data's
    int targetAge = 15;                        // kept within 0 to 100
    std::function<void(int year)> onConfirm;
};

class VLContentYearPicker : public VLModalContent {
public:
    static constexpr const char* kBlank = "----";
    static constexpr double kCellAcross = 80, kCellAlong = 24;

    static std::shared_ptr<VLContentYearPicker> create(VLContentStack& stack, VLContentYearPickerParams params);
    VLContentYearPicker(Context& context, VLContentYearPickerParams params);
    ~VLContentYearPicker() override;

    static nlohmann::json defaultStylesheet(Context& context);
    static VLContentModulePtr module();
    // The wheel's entries from top to bottom for `currentYear`: 101 years and the blank.
    static std::vector<std::string> yearList(int currentYear, int targetAge);

    // The focused entry's year; nothing on the blank entry.
    std::optional<int> getYear() const;
    const std::string& focusedEntry() const;
    void focusPrevious();
    void focusNext();
    void confirm();
    const nlohmann::json& stylesheet() const { return stylesheet_; }
    // The up and down arrows, in the wheel's group.
    std::pair<std::shared_ptr<platform::Group>, std::shared_ptr<platform::Group>> arrows() const { return {up_, down_}; }

private:
    void build();
    void buildWheel(platform::Group& wheel);
    void onBackKey() override;

    VLContentYearPickerParams params_;
    nlohmann::json stylesheet_;
    std::vector<std::string> years_;
    std::shared_ptr<ScrollPages> pages_;
    std::shared_ptr<LineMosaicSnapScroll> scroller_;
    std::shared_ptr<platform::Group> up_, down_;
};

}  // namespace vl
