// Tests of the shop's cells: the buy buttons' layout and labels, ownership,
// the icon slot, the purchase highlight, the optional parts and the lock.
#include "pondvault/screens/ScreenShop/TableViews.h"

#include <cmath>

#include "ShopWorld.h"
#include "support/DrawnPixels.h"
#include "support/TempDir.h"
#include "vlplinthlibrary/controls/VLLevelIndicator.h"
#include "vlplinthlibrary/controls/WidgetButton.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/economy/VLProducts.h"
#include "vlplinthlibrary/presentation/VLStyle.h"
#include "vlplinthlibrary/presentation/VLTextCreation.h"

namespace {

using nlohmann::json;

// Builds single cells straight onto the display's default layer, over a running game, so that
// taps, tweens and pictures work as they do in the shop. The world empties that layer before it
// resets the context the cells were made with.
class TableViews : public ::testing::Test {
protected:
    vl::ProductPtr product(const std::string& name) { return world.context.get<vl::VLProducts>().getProduct(name); }
    // Style, width and height are overwritten whatever the caller sets, so a test that needs
    // another style calls ShopCell::create itself. The position is the middle of the 480 by 320
    // window, which keeps the whole cell within reach of taps.
    std::shared_ptr<pv::ShopCell> cell(pv::ShopCellParams params, pv::ShopCellKind kind = pv::ShopCellKind::List) {
        params.cellStyle = 5;
        params.width = 400, params.height = 95;
        auto made = pv::ShopCell::create(world.context, kind, std::move(params));
        made->setPosition(240, 160);
        world.display.defaultLayer()->insert(made);
        return made;
    }
    // Offers the product for both store and coins, leaving it to the cell to decide which buttons
    // the product really supports.
    std::shared_ptr<pv::ShopCell> selling(const char* name) {
        pv::ShopCellParams params;
        params.productIAP = params.productCoin = product(name);
        return cell(std::move(params));
    }
    // Where an object sits in the cell's coordinates.
    static platform::Bounds inCell(const platform::DisplayObject& object, const pv::ShopCell& cell) {
        const platform::Bounds b = object.contentBounds();
        const platform::Point low = cell.contentToLocal(b.xMin, b.yMin), high = cell.contentToLocal(b.xMax, b.yMax);
        return platform::Bounds::of(low.x, low.y, high.x, high.y);
    }

    testsupport::TempDir data;
    shoptest::ShopWorld world{data.path()};
};

TEST_F(TableViews, BuyButtonsStackFromTheBottomRightAndShowThePrice) {
    struct Case {
        const char* product;
        bool store, coins;
        double coinsY;
        const char* price;
    };
    // With both buttons the store button takes y 25 and the coins button sits 37 higher, at -12;
    // alone, the coins button drops to 25. In the row without coins, the 0 and the empty price are
    // never compared.
    for (const Case& c : {Case{"kProductCharacterType4", true, true, -12, "3000"},  // store below, coins above
                          Case{"kProductCharacterType2", false, true, 25, "1500"},
                          Case{"kProductCoinsPack1", true, false, 0, ""},
                          // Priced in tokens only: no coins, so the coins button reads 0.
                          Case{"kProductBuff1", false, true, 25, "0"}}) {
        auto made = selling(c.product);
        EXPECT_EQ(made->buyIAPButton->isVisible(), c.store) << c.product;
        EXPECT_EQ(made->buyCoinsButton->isVisible(), c.coins) << c.product;
        EXPECT_FALSE(made->buyFacebookButton->isVisible());
        if (c.store) {
            EXPECT_DOUBLE_EQ(made->buyIAPButton->y(), 25) << c.product;
        }
        if (c.coins) {
            EXPECT_DOUBLE_EQ(made->buyCoinsButton->y(), c.coinsY) << c.product;
            EXPECT_EQ(made->buyCoinsButton->getLabel(), c.price) << c.product;
        }
        EXPECT_EQ(made->buyIAPButton->getLabel(), "") << "the store button has no label";
        // The same right and bottom edges are expected for one button and for two, so the group
        // must grow upwards from a fixed corner.
        const platform::Bounds group = inCell(*made->buyButtonsGroup, *made);
        EXPECT_NEAR(group.xMax, 190, 0.01) << c.product;
        EXPECT_NEAR(group.yMax, 37, 0.01) << c.product;
        // Takes the cell off the layer, as the next one is put at the same place.
        made->removeSelf();
    }
}

TEST_F(TableViews, OwnershipDecidesTheButtonsAndConsumablesNeverCount) {
    auto& credits = world.context.get<vl::VLCredits>();
    auto nothing = cell(pv::ShopCellParams());
    EXPECT_TRUE(nothing->alreadyBoughtProduct()) << "a cell with nothing to sell counts as owned";
    EXPECT_FALSE(nothing->buyCoinsButton->isVisible());

    auto frog = selling("kProductCharacterType2");
    EXPECT_FALSE(frog->alreadyBoughtProduct());
    // Ownership is read from the ledger when asked, so it changes as soon as the credit is there.
    // The buttons are only checked after setProducts, which is given the cell's own products again
    // to work out their visibility anew.
    credits.setCredits("kCreditCharacterType2", 100);
    EXPECT_TRUE(frog->alreadyBoughtProduct());
    frog->setProducts(frog->products());
    EXPECT_FALSE(frog->buyCoinsButton->isVisible());

    auto pack = selling("kProductCoinsPack1");
    // The pack's credit is plain coins, which the player may hold for other reasons. If holding
    // them counted as ownership, a pack could be bought only once.
    credits.addCredits("kCreditCoins", 3000);  // what buying it grants
    EXPECT_FALSE(pack->alreadyBoughtProduct());
    pack->setProducts(pack->products());
    EXPECT_TRUE(pack->buyIAPButton->isVisible());

    frog->setProducts();  // nothing left to sell
    EXPECT_TRUE(frog->alreadyBoughtProduct());
    EXPECT_FALSE(frog->buyIAPButton->isVisible() || frog->buyCoinsButton->isVisible());
}

TEST_F(TableViews, ANewIconGoesAboveAllTheCellShowsAndTheEarlierOneStaysBeneath) {
    pv::ShopCellParams params;
    params.image = json{{"name", "icon_frog00"}, {"imageSheet", "ScreenShop/Shop-sheet.png"},
                        {"sheetInfo", "ScreenShop.Shop-sheet"}};
    auto made = cell(params, pv::ShopCellKind::Upgrade);
    ASSERT_TRUE(made->icon);
    // A copy of the pointer, because setImage puts the new icon in the cell's icon field and the
    // earlier one could not be found through it any more.
    const auto first = made->icon;
    const int children = made->numChildren();
    EXPECT_LT(made->indexOf(first.get()), made->indexOf(made->buyButtonsGroup.get())) << "built below the buttons";
    params.image["name"] = "icon_frog01";
    made->setImage(params.image);
    // Exactly one more child means that the new icon was added and the earlier one was not
    // removed.
    EXPECT_EQ(made->numChildren(), children + 1);
    // indexOf counts from 1, so the topmost child has an index equal to the number of children.
    EXPECT_EQ(made->indexOf(made->icon.get()), made->numChildren()) << "the new icon is on top";
    EXPECT_GE(made->indexOf(first.get()), 1) << "the earlier icon stays beneath";
    // Left edge plus half the width gives the icon's centre, so the check holds for icons of any
    // width.
    EXPECT_NEAR(inCell(*made->icon, *made).xMin + made->icon->contentWidth() / 2, -160, 0.5);
}

// Follows one highlight along the virtual clock: nearly zero size at the start, full size by 600
// ms, shrinking at 2400 ms and hidden by 2600 ms. The 2000 passed in is the holding time, so the
// whole effect lasts longer than that.
TEST_F(TableViews, ThePurchaseHighlightGrowsSpinsShrinksAndRestarts) {
    pv::ShopCellParams params;
    params.titleLabel.emplace("Moriarty");
    params.descriptionLabel.emplace("Quite flamboyant for a swamp creature.");
    params.image = json{{"name", "icon_frog01"}, {"imageSheet", "ScreenShop/Shop-sheet.png"},
                        {"sheetInfo", "ScreenShop.Shop-sheet"}};
    params.productIAP = params.productCoin = product("kProductCharacterType4");
    auto made = cell(std::move(params));
    auto& highlight = *made->highlight;
    EXPECT_FALSE(highlight.isVisible());
    EXPECT_LT(made->indexOf(&highlight), made->indexOf(made->icon.get())) << "it glows behind the icon";

    made->playHighlight(2000);
    EXPECT_TRUE(highlight.isVisible());
    EXPECT_LT(highlight.xScale(), 0.01);
    world.runtime.advance(600);
    EXPECT_NEAR(highlight.xScale(), 1, 0.01);
    EXPECT_NEAR(highlight.alpha(), 1, 0.01);
    // At one turn per 5000 ms, 600 ms gives about 43 degrees, which leaves some margin over 30.
    EXPECT_GT(highlight.rotation(), 30) << "it turns once per 5000 ms";
    // Taken at a fixed moment of the virtual clock, so size and angle are the same in every run
    // and can be held to a reference picture.
    EXPECT_TRUE(world.savePicture("ShopCell-highlight.png"));
    world.runtime.advance(1800);  // 2400 ms: shrinking
    EXPECT_LT(highlight.xScale(), 0.8);
    EXPECT_TRUE(highlight.isVisible());
    world.runtime.advance(200);  // 2600 ms
    EXPECT_FALSE(highlight.isVisible());

    made->playHighlight(2000);
    world.runtime.advance(1000);
    made->playHighlight(2000);  // during the first: starts over
    EXPECT_LT(highlight.xScale(), 0.01);
    // This is 3400 ms after the first start, when the first run would long have hidden the
    // highlight, but only 2400 ms after the second. Still being visible shows that the earlier
    // run's ending was cancelled.
    world.runtime.advance(2400);
    EXPECT_TRUE(highlight.isVisible()) << "held 2000 ms from the second start";

    pv::ShopCellParams plain;
    // A style can be given as a record of its own instead of an id. This one names only a box, so
    // the cell gets no highlight and playHighlight must cope with its absence.
    plain.cellStyle = json{{"boxStyle", 2}};
    auto bare = pv::ShopCell::create(world.context, pv::ShopCellKind::List, plain);
    bare->playHighlight(2000);  // a style without a highlight: nothing
    EXPECT_FALSE(bare->highlight);
}

// The highlight is drawn above the title and the description: turning at
// full size, whatever its angle, it reaches neither and stays on the card,
// in each member of the family (their texts begin at different places).
TEST_F(TableViews, ThePurchaseHighlightTurnsClearOfTheTextsAndOnTheCard) {
    for (pv::ShopCellKind kind : {pv::ShopCellKind::List, pv::ShopCellKind::Cells, pv::ShopCellKind::Upgrade}) {
        pv::ShopCellParams params;
        params.titleLabel.emplace("Enormous firefly jar");
        params.descriptionLabel.emplace("30000 fireflies. More than there are stars in the sky!");
        auto made = cell(std::move(params), kind);
        ASSERT_TRUE(made->highlight && made->title && made->description);
        made->playHighlight(2000);
        // By 600 ms the highlight has its full size, so the reach measured below is the largest
        // one.
        world.runtime.advance(600);
        const platform::Image* highlight = dynamic_cast<const platform::Image*>(made->highlight.get());
        ASSERT_NE(highlight, nullptr);
        const platform::Point centre = highlight->localToContent(0, 0);
        // The farthest drawn pixel from the centre, in content units. A circle of this radius
        // covers the highlight at every angle, so one measurement stands for the whole turn.
        const double reach = testsupport::drawnPart(*highlight).radius * highlight->xScale();
        // Without this, a highlight with nothing drawn would have a reach near 0 and pass every
        // distance check below.
        ASSERT_GT(reach, 20) << "the highlight shows";
        for (const platform::DisplayObject* text : {made->title.get(), made->description.get()}) {
            const platform::Bounds b = text->contentBounds();
            // Distance from the centre to the text's rectangle along one axis, 0 when the centre
            // lies within its span. For a centre at x 80 and a text from 100 to 300 it is the
            // largest of 20, 0 and -220, so 20.
            const double dx = std::max({b.xMin - centre.x, 0.0, centre.x - b.xMax});
            const double dy = std::max({b.yMin - centre.y, 0.0, centre.y - b.yMax});
            EXPECT_GT(std::hypot(dx, dy), reach) << static_cast<int>(kind) << " " << vl::displayText(*text);
        }
        // The box is the cell's first child, so it is drawn beneath everything else; its
        // background is the visible card.
        const auto box = std::dynamic_pointer_cast<vl::VLBox>(made->children().front());
        ASSERT_TRUE(box && box->background);
        const platform::Bounds card = box->background->contentBounds();
        EXPECT_GE(centre.x - reach, card.xMin) << static_cast<int>(kind);
        EXPECT_GE(centre.y - reach, card.yMin) << static_cast<int>(kind);
        EXPECT_LE(centre.y + reach, card.yMax) << static_cast<int>(kind);
    }
}

TEST_F(TableViews, MissingPartsIgnoreTheirOperationsAndALockSwallowsPresses) {
    // A cell with no title, level, button list, checkbox or lock. The calls below must return
    // quietly, and the getters must not pretend that a part exists: even after setLocked(true) the
    // cell reports that it is not locked.
    auto made = cell(pv::ShopCellParams());
    made->setTitle("x");
    made->setLevel(2);
    made->setButtonIsVisibleAtIndex(false, 3);
    made->setSelected(true);
    made->setLocked(true);
    EXPECT_FALSE(made->getSelected().has_value());
    EXPECT_FALSE(made->getCheckboxEnabled());
    EXPECT_FALSE(made->locked());

    pv::ShopCellParams params;
    // Made without the fixture's cell(), which would replace this style. The lock needs the image
    // and text style given here, and the coins button needs its own style to be there for tapping.
    params.cellStyle = json{{"boxStyle", 2},
                            {"buyCoinsButtonStyle", 61},
                            {"lockedImage", {{"name", "holder_bg_highscore"}, {"imageSheet", "General/General-sheet.png"},
                                             {"sheetInfo", "General.General-sheet"}}},
                            {"lockedTextStyle", 54}};
    params.width = 400, params.height = 95;
    params.productCoin = product("kProductCharacterType2");
    int presses = 0;
    params.buyCoinsButtonOnRelease = [&presses](pv::ShopCell&) { ++presses; };
    params.locked.emplace(pv::ShopLockParams{"Soon", true});
    auto locked = pv::ShopCell::create(world.context, pv::ShopCellKind::List, params);
    locked->setPosition(240, 160);
    world.display.defaultLayer()->insert(locked);
    // The tap goes through the display at the button's position, not to the button itself, so
    // whatever lies on top there gets it first. The same tap after unlocking shows that only the
    // lock had held it back.
    world.tap(*locked->buyCoinsButton);
    EXPECT_EQ(presses, 0) << "the lock lies over everything";
    locked->setLocked(false);
    world.tap(*locked->buyCoinsButton);
    EXPECT_EQ(presses, 1);

    // The lock stays in the parameters and only the style loses its image, so the error can only
    // come from that missing image.
    params.cellStyle = json{{"boxStyle", 2}};
    EXPECT_THROW(pv::ShopCell::create(world.context, pv::ShopCellKind::List, params), vl::Error)
        << "a lock needs the style's lockedImage";
    pv::ShopCellParams unknown;
    unknown.cellStyle = 9999;
    EXPECT_THROW(pv::ShopCell::create(world.context, pv::ShopCellKind::List, unknown), std::exception)
        << "a style id that names no record";
}

TEST_F(TableViews, TheCheckboxLeavesItsStateToItsHandler) {
    pv::ShopCellParams params;
    int calls = 0;
    // The checkbox is made with default settings apart from the handler; its "Use It?" label is
    // not set here.
    params.checkbox.emplace().onReleaseCheckbox = [&calls](pv::ShopCell&, const platform::TouchEvent&) { ++calls; };
    auto made = cell(std::move(params));
    ASSERT_TRUE(made->getCheckboxEnabled());
    EXPECT_EQ(shoptest::textsOf(*made->checkbox), "Use It?");
    world.tap(*made->checkbox);
    EXPECT_EQ(calls, 1);
    // The getter returns an optional, and an empty one does not equal false. The check therefore
    // also proves that the checkbox has a state.
    EXPECT_EQ(made->getSelected(), false) << "a handler that does nothing leaves it as it was";
    made->setSelected(true);
    EXPECT_EQ(made->getSelected(), true);
}

TEST_F(TableViews, UpgradeMarkersFollowTheTitle) {
    pv::ShopCellParams params;
    params.titleLabel.emplace("Magnet Bug");
    // Level 1 of 3 markers: the first is full and the others are empty.
    params.levelIndicator.emplace(pv::ShopLevelParams{1, 3});
    auto made = cell(std::move(params), pv::ShopCellKind::Upgrade);
    ASSERT_TRUE(made->levelIndicator);
    ASSERT_EQ(made->levelIndicator->markers().size(), 3u);
    EXPECT_TRUE(made->levelIndicator->markers()[0]->isFull());
    EXPECT_FALSE(made->levelIndicator->markers()[1]->isFull());
    // The markers begin 5 units after the title's right edge, so their place depends on how long
    // the title is.
    EXPECT_NEAR(inCell(*made->levelIndicator, *made).xMin, inCell(*made->title, *made).xMax + 5, 0.5);
    // Level 7 is beyond the three markers; it must fill the last one and not reach past the end of
    // the list.
    made->setLevel(7);
    EXPECT_TRUE(made->levelIndicator->markers()[2]->isFull()) << "clamped to the markers";
}

}  // namespace
