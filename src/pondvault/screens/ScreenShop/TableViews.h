// TableViews: the shop's scrolling lists and the cells in them. A cell shows
// one thing for sale (a frog, an upgrade, a pack): background box, title,
// description, icon, up to three buy buttons (store, coins, social share)
// stacked from the bottom right, and, when asked for, a "Use It?" checkbox, a
// credit counter, a level indicator, a lock overlay and extra buttons. After
// a purchase a cell can play a spinning highlight behind its icon. A cell
// knows no shop logic beyond asking its products whether they are owned:
// what its buttons do are callbacks handed in by the tab contents.
//
// Three members of one family differ only in a few placements: the frogs
// list (ShopCellKind::List), the packs list (Cells) and the upgrades list
// (Upgrade). Cell coordinates have the origin at the cell's centre, y down.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Events.h"
#include "platform/display/Group.h"
#include "vlplinthlibrary/economy/VLProductRecord.h"
#include "vlplinthlibrary/presentation/VLStyle.h"

namespace vl {
class Context;
class VLLabelled;
class VLLevelIndicator;
class VLScrollList;
class VLStateButton;
class VLTransitionControls;
class WidgetButton;
}  // namespace vl

namespace pv {

class ShopCell;

using ShopCellAction = std::function<void(ShopCell& cell)>;
using ShopCheckboxAction = std::function<void(ShopCell& cell, const platform::TouchEvent& event)>;

struct ShopCheckboxParams {
    bool selected = false;
    std::optional<bool> isEnabled;  // absent: shown
    ShopCheckboxAction onReleaseCheckbox;
};

struct ShopLevelParams {
    int currentLevel = 0;
    int maxLevel = 0;  // the number of markers
};

struct ShopLockParams {
    std::string text;
    bool isLocked = false;
};

struct ShopExtraButton {
    nlohmann::json params = nlohmann::json::object();  // parameters of VLStyle's newButton
    vl::ButtonHandlers handlers;
    std::optional<bool> isVisible;  // absent: shown
};

struct ShopCellParams {
    nlohmann::json cellStyle = 1;  // id of the style sheet's cell section
    double width = 245, height = 245;
    std::optional<std::string> titleLabel, descriptionLabel;
    nlohmann::json image;  // image parameters of the icon; null: none
    vl::ProductPtr productIAP, productCoin, facebookProduct;
    std::optional<std::string> facebookProductKey;  // settings key telling whether the social product is owned
    nlohmann::json facebookShareInfo;               // share parameters for the social button's handler
    ShopCellAction buyIAPButtonOnRelease, buyCoinsButtonOnRelease, buyFacebookButtonOnRelease;
    std::optional<std::string> amountCredit;  // a credit whose count the cell shows
    std::optional<ShopCheckboxParams> checkbox;
    std::optional<ShopLevelParams> levelIndicator;
    std::optional<ShopLockParams> locked;
    std::vector<ShopExtraButton> buttons;
};

enum class ShopCellKind { List, Cells, Upgrade };

// The products a cell sells; all empty when it has nothing left to sell.
struct ShopCellProducts {
    vl::ProductPtr productIAP, productCoin, facebookProduct;
    std::optional<std::string> facebookProductKey;
    nlohmann::json facebookShareInfo;
};

class ShopCell : public platform::Group {
public:
    static constexpr double kHighlightGrowMs = 500;
    static constexpr double kHighlightFadeMs = 250;
    static constexpr double kHighlightTurnMs = 5000;
    static constexpr double kButtonStep = 37;  // between stacked buy buttons
    static constexpr double kFirstButtonY = 25;
    static constexpr double kStackedButtonHeight = kButtonStep - 3;  // stacked buttons keep a gap

    // Throws the style module's error for a cell style it does not know.
    static std::shared_ptr<ShopCell> create(vl::Context& context, ShopCellKind kind, ShopCellParams params);
    ~ShopCell() override;

    void setTitle(const std::string& title);
    void setDescription(const std::string& description);
    // Starts the purchase highlight, held for `holdMs` before it shrinks away.
    void playHighlight(double holdMs);
    // The icon, in its slot: a new icon replaces the one shown (list and upgrade cells).
    void setImage(const nlohmann::json& imageParams);
    void setBuyButtonsIsVisible(bool isVisible);
    bool alreadyBoughtProduct() const;
    void setProducts(ShopCellProducts products = {});
    void setButtonsIsVisible(bool isVisible);
    void setButtonIsVisibleAtIndex(bool isVisible, std::size_t index);  // index from 1
    void setCheckboxEnabled(bool isEnabled);
    bool getCheckboxEnabled() const;
    void setSelected(bool selected);
    std::optional<bool> getSelected() const;
    void updateAmount();
    void setLevel(int level);
    void setLocked(bool isLocked);

    const ShopCellProducts& products() const { return products_; }
    ShopCellKind kind() const { return kind_; }
    bool locked() const { return locked_; }

    // The parts, for the tab contents and for tests; null where the cell has none.
    std::shared_ptr<platform::DisplayObject> title, description, highlight, icon;
    std::shared_ptr<vl::WidgetButton> buyIAPButton, buyCoinsButton, buyFacebookButton;
    std::shared_ptr<platform::Group> buyButtonsGroup, lockedGroup;
    std::vector<std::shared_ptr<platform::Group>> buttons;
    std::shared_ptr<vl::VLStateButton> checkbox;
    std::shared_ptr<vl::VLLabelled> amountHolder;
    std::shared_ptr<vl::VLLevelIndicator> levelIndicator;

    struct Private {};
    ShopCell(Private, vl::Context& context, ShopCellKind kind, ShopCellParams params);

private:
    void build();
    void buildTexts();
    void buildHighlight();
    void buildBuyButtons();
    void buildExtraButtons();
    void buildCheckbox();
    void buildAmount();
    void buildLevelIndicator();
    void buildLock();
    std::shared_ptr<vl::WidgetButton> buyButton(const char* id, const nlohmann::json& style, ShopCellAction action);
    void layBuyButtons();
    void anchorBuyButtons();
    void spinHighlight();
    void insertAt(std::shared_ptr<platform::DisplayObject> object, int layer);

    vl::Context& context_;
    ShopCellKind kind_;
    ShopCellParams p_;
    nlohmann::json style_;
    ShopCellProducts products_;
    bool locked_ = false;
    std::unique_ptr<vl::VLTransitionControls> highlightTweens_;
    std::vector<std::pair<int, platform::DisplayObject*>> layers_;  // each part's layer, lowest first
};

struct ShopTableViewParams {
    std::optional<nlohmann::json> style;  // table-view style id; absent: the builder's default
    std::vector<ShopCellParams> itemsParams;
    double x = 0, y = 0;  // the list's centre
    bool disableFocus = false;
    std::optional<double> bottomBorder;  // given: replaces the style's
    // Told of each cell as the list builds it (index from 1), so that a cell
    // built late can take up what changed since the parameters were made.
    std::function<void(ShopCell& cell, int index)> onCellBuilt;
};

// Lists that build their cells as they scroll into view.
std::shared_ptr<vl::VLScrollList> newListTableView(vl::Context& context, ShopTableViewParams params);
std::shared_ptr<vl::VLScrollList> newCellsTableView(vl::Context& context, ShopTableViewParams params);
std::shared_ptr<vl::VLScrollList> newUpgradeTableView(vl::Context& context, ShopTableViewParams params);

// A scroll list laid out by a table-view style of the style sheet
// (orientation, mask, offsets, borders); x and y are the list's centre.
struct StyledTableViewParams {
    nlohmann::json style = 1;
    int numItems = 0;
    std::function<std::shared_ptr<platform::DisplayObject>(int index)> itemCallback;
    double x = 0, y = 0;
    bool disableFocus = false;
    std::optional<double> bottomBorder;  // given: replaces the style's
};
std::shared_ptr<vl::VLScrollList> newTableView(vl::Context& context, StyledTableViewParams params);

}  // namespace pv
