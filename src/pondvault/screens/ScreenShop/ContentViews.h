// ContentViews: what the shop shows under each of its tabs: the frogs list,
// the upgrades list and the packs list. Each content holds one scrolling list
// of shop cells made from its catalogue, the handlers its cells' buttons and
// checkboxes call (store purchase, coins purchase, social share, choice of
// the frog in use) and didBuyProduct, which the shop scene calls after every
// completed purchase so that the cells show the new state. Buying itself is
// the library shop's (VLShop); this module decides what is offered and how
// the cells change afterwards.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Events.h"
#include "platform/display/Group.h"
#include "pondvault/screens/ScreenShop/TableViews.h"
#include "vlplinthlibrary/economy/VLProductRecord.h"

namespace vl {
class Context;
class VLScrollList;
}  // namespace vl

namespace pv {

enum class ShopContentKind { Frogs, Upgrades, Packs };

// The cell placement of every content's list, in content coordinates.
struct ShopContentLayout {
    static constexpr double kListX = 240, kListY = 50;
    static constexpr int kListStyle = 2;
    static constexpr int kCellStyle = 5;
    static constexpr double kCellWidth = 400, kCellHeight = 95;
    static constexpr double kHighlightHoldMs = 2000;
};

class ShopContentView : public platform::Group {
public:
    static std::shared_ptr<ShopContentView> create(vl::Context& context, ShopContentKind kind,
                                                   std::optional<double> listBottom = std::nullopt);

    // Refresh after a completed purchase of `product` (the social share passes its product too).
    void didBuyProduct(const vl::ProductPtr& product);

    // The cells' handlers; the tab contents bind them to the cells.
    void onReleaseCheckbox(ShopCell& cell, const platform::TouchEvent& event);
    void buyCoinsButtonEvent(ShopCell& cell);
    void buyIAPButtonEvent(ShopCell& cell);
    void facebookButtonEvent(ShopCell& cell);

    ShopContentKind kind() const { return kind_; }
    const std::shared_ptr<vl::VLScrollList>& tableView() const { return tableView_; }
    // The cells the list has built so far, in list order.
    std::vector<std::shared_ptr<ShopCell>> cells() const;
    // The frogs in list order (frogs content) and the upgradable items (upgrades content).
    const std::vector<std::string>& characterOrder() const;
    const std::vector<std::string>& upgradeItems() const;

    struct Private {};
    ShopContentView(Private, vl::Context& context, ShopContentKind kind, std::optional<double> listBottom)
        : context_(context), kind_(kind), listBottom_(listBottom) {}

private:
    void build();
    std::vector<ShopCellParams> frogsEntries();
    std::vector<ShopCellParams> packsEntries();
    std::vector<ShopCellParams> upgradesEntries();
    ShopCellParams cellParams();
    void bindBuyCallbacks(ShopCellParams& params);
    void refreshFrogs();
    void refreshPacks(const vl::ProductPtr& product);
    void refreshUpgrades(const vl::ProductPtr& product);
    void shared(const nlohmann::json& response, ShopCell& cell);
    void frogCellBuilt(ShopCell& cell, int index);

    vl::Context& context_;
    ShopContentKind kind_;
    std::optional<double> listBottom_;  // where scrolling stops the list's end; absent: the style's border
    std::shared_ptr<vl::VLScrollList> tableView_;
    std::string currentCharacter_;  // the frog in use, as this content last knew it
};

// The three contents, each built anew. `listBottom` (screen coordinates),
// when given, is the line that the end of the list scrolls up to, in place of
// the list style's bottom border: the shop gives it where its buttons would
// cover the list's end.
std::shared_ptr<ShopContentView> listContentView(vl::Context& context, std::optional<double> listBottom = std::nullopt);
std::shared_ptr<ShopContentView> upgradeContentView(vl::Context& context,
                                                    std::optional<double> listBottom = std::nullopt);
std::shared_ptr<ShopContentView> cellsContentView(vl::Context& context, std::optional<double> listBottom = std::nullopt);

}  // namespace pv
