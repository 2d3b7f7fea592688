// VLControlsModules: factories of the controls' modules.
#include "vlplinthlibrary/controls/VLControlsModules.h"

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/controls/VLActivityIndicator.h"
#include "vlplinthlibrary/controls/VLAlert.h"
#include "vlplinthlibrary/controls/VLPopUp.h"
#include "vlplinthlibrary/controls/VLScrollList.h"
#include "vlplinthlibrary/controls/VLStateButton.h"
#include "vlplinthlibrary/controls/VLSwipe.h"
#include "vlplinthlibrary/controls/VLUI.h"
#include "vlplinthlibrary/controls/WidgetKit.h"
#include "vlplinthlibrary/controls/WidgetScrollView.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLControlsContracts.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/persistence/records/VLDB.h"

namespace vl {

namespace {

// Only a boolean or a string can name a state: true becomes VLStateName{true} and "on" becomes
// VLStateName{"on"}. A number, null, array or object gives nullopt, which newStateButton stores as
// a state without a name, or takes as no initial state.
std::optional<VLStateName> stateName(const nlohmann::json& value) {
    if (value.is_boolean()) return VLStateName{value.get<bool>()};
    if (value.is_string()) return VLStateName{value.get<std::string>()};
    return std::nullopt;
}

// The kit's buttons for callers that know only the contract (the style factories).
class KitButtons : public contract::WidgetButtons {
public:
    // Keeps a plain reference and no share of the kit, so the kit has to outlive this adapter.
    explicit KitButtons(WidgetKit& kit) : kit_(kit) {}

    std::shared_ptr<platform::Group> newButton(const contract::WidgetButtonRequest& request) override {
        return kit_.newButton(WidgetKit::optionsFrom(request));
    }

    std::shared_ptr<platform::Group> newStateButton(const std::vector<contract::WidgetStateRequest>& states,
                                                    const nlohmann::json& initialState) override {
        VLStateButtonParams params;
        for (const auto& state : states) params.states.push_back({WidgetKit::optionsFrom(state.button), stateName(state.state)});
        // An integer is taken first, as an int, and only then is the value tried as a state name.
        // So 2 is passed on as the int 2 and "on" as a name, while 2.5 or null matches neither and
        // leaves the default initial state of VLStateButtonParams in place.
        if (initialState.is_number_integer()) {
            params.initialState = initialState.get<int>();
        } else if (auto name = stateName(initialState)) {
            params.initialState = *name;
        }
        return VLStateButton::newButton(kit_, params);
    }

private:
    WidgetKit& kit_;
};

// The scroll list for callers that know only the contract (VLStyle's table views).
class ScrollListFactory : public contract::ScrollLists {
public:
    explicit ScrollListFactory(Context& context) : context_(context) {}

    std::shared_ptr<platform::Group> newScrollList(const contract::ScrollListRequest& request) override {
        // The options have to be a JSON object: the value() calls below throw on any other type,
        // and also when a key is present with a value that cannot be converted to the default's
        // type.
        const nlohmann::json& o = request.options;
        // A key that is absent or holds something other than a number gives nullopt, so a wrongly
        // typed number never throws here; the field then stays unset or takes the fallback written
        // beside it.
        auto number = [&](const char* key) -> std::optional<double> {
            return o.contains(key) && o[key].is_number() ? std::optional<double>(o[key].get<double>()) : std::nullopt;
        };
        VLScrollListParams p;
        // The cast drops the fraction, so 3.7 items become 3. Without a number the assignment is
        // skipped, and the count keeps the default of VLScrollListParams.
        if (auto count = number("numItems")) p.numItems = static_cast<int>(*count);
        p.itemCallback = request.itemCallback;
        p.centerX = number("centerX"), p.centerY = number("centerY");
        p.scrollMaskFile = o.value("scrollMaskFile", std::string());
        p.disableFocus = o.value("disableFocus", false);
        p.initialFocus = static_cast<int>(number("initialFocus").value_or(1));
        p.leftBorder = number("leftBorder"), p.rightBorder = number("rightBorder");
        p.topBorder = number("topBorder"), p.bottomBorder = number("bottomBorder");
        p.xOffset = number("xOffset").value_or(0), p.yOffset = number("yOffset").value_or(0);
        p.disableLazy = o.value("disableLazy", false);
        p.sectionHeaderCallback = request.sectionHeaderCallback;
        p.sectionSizeCallback = request.sectionSizeCallback;
        p.headerPreviousOffSet = number("headerPreviousOffSet").value_or(0);
        p.headerNextOffSet = number("headerNextOffSet").value_or(0);
        // The parameters are moved into the list, so p must not be read after this point; just one
        // of the two branches runs.
        return request.horizontal ? VLScrollList::newHorizontalScrollList(context_, std::move(p))
                                  : VLScrollList::newVerticalScrollList(context_, std::move(p));
    }

private:
    Context& context_;
};

class KitScrollViews : public contract::WidgetScrollViews {
public:
    explicit KitScrollViews(Context& context) : context_(context) {}
    std::shared_ptr<platform::Group> newScrollView(const nlohmann::json& options) override {
        return WidgetScrollView::create(context_, WidgetScrollViewOptions::from(options));
    }

private:
    Context& context_;
};

// Finds the context's kit or has the context make it, so loads under either registered path share
// one kit. The two adapters are new at each call, but they hold nothing except references to the
// kit and the context.
Module kitModule(Context& context) {
    auto kit = context.findShared<WidgetKit>();
    if (!kit) {
        context.get<WidgetKit>();
        // The lookup is repeated because the module needs a shared pointer to the kit, which the
        // get call above is relied on to have left in the context.
        kit = context.findShared<WidgetKit>();
    }
    return Module::of(kit)
        .with<contract::WidgetButtons>(std::make_shared<KitButtons>(*kit))
        .with<contract::WidgetScrollViews>(std::make_shared<KitScrollViews>(context));
}

// The counted alerts on their own connection to the library's database.
struct AlertsOnDatabase {
    // Members are destroyed in reverse order, so the alerts, which were built on this connection,
    // are let go before it closes. Swapping the two declarations would reverse that.
    std::unique_ptr<platform::SqlDatabase> database;
    std::shared_ptr<VLAlert> alerts;
};

// The first successful call opens the database and stores connection and alerts together in the
// context; later calls answer the same alerts.
Module alertModule(Context& context) {
    auto held = context.findShared<AlertsOnDatabase>();
    if (!held) {
        platform::SqlError error;
        auto database = platform::SqlDatabase::open(VLDB(context).path(), &error);
        if (!database) {
            // On failure nothing is stored in the context. The module is then a bare marker
            // without alerts, and the next call of this function tries to open the database again.
            context.get<VLLogger>().printLine("VLAlert: cannot open the database: " + error.message);
            return Module::marker("VLAlert");
        }
        held = std::make_shared<AlertsOnDatabase>();
        held->alerts = std::make_shared<VLAlert>(context, *database);
        // Moving the unique_ptr hands over ownership but leaves the database object at its
        // address, so what the alerts were given one line earlier still refers to the same
        // connection.
        held->database = std::move(database);
        // Stored only once both members are filled, so an exception from the steps above leaves no
        // half-built record for the next load to find.
        context.set(held);
    }
    return Module::of(held->alerts);
}

// For a service the context can build by itself: get makes sure it is there, and findShared then
// gives the shared pointer that the module holds.
template <class T>
Module service(Context& context) {
    context.get<T>();
    return Module::of(context.findShared<T>());
}

}  // namespace

// The prefix is joined to each name as it stands, so libPath has to bring its own trailing
// separator: "vlplinthlibrary." and "VLUI" give "vlplinthlibrary.VLUI".
void registerControlsModules(VLModuleRegistry& registry, const std::string& libPath) {
    // The button entry of the kit builds push-button widgets; both paths give the kit.
    registry.add(libPath + "widgetLibrary.widget", [](ModuleLoad& load) { return kitModule(load.context); });
    registry.add(libPath + "widgetLibrary.widget_button", [](ModuleLoad& load) { return kitModule(load.context); });
    registry.add(libPath + "VLUI", [](ModuleLoad& load) { return service<VLUI>(load.context); });
    registry.add(libPath + "VLSwipe", [](ModuleLoad& load) { return service<VLSwipe>(load.context); });
    registry.add(libPath + "VLPopUp", [](ModuleLoad& load) { return service<VLPopUp>(load.context); });
    registry.add(libPath + "VLAlert", [](ModuleLoad& load) { return alertModule(load.context); });
    registry.add(libPath + "VLScrollList", [](ModuleLoad& load) {
        // A new factory for each run of this loader is enough, since it keeps no state besides the
        // context reference.
        auto lists = std::make_shared<ScrollListFactory>(load.context);
        return Module::of(lists).with<contract::ScrollLists>(lists);
    });
    // The busy indicator: one per context, captured from the platform when first loaded.
    registry.add(libPath + "VLActivityIndicator", [](ModuleLoad& load) {
        // The lookup comes first so that a second run of this loader reuses the stored indicator
        // rather than building another.
        auto indicator = load.context.findShared<VLActivityIndicator>();
        if (!indicator) {
            indicator = std::make_shared<VLActivityIndicator>(load.context);
            load.context.set(indicator);
        }
        return Module::of(indicator)
            .with<contract::ActivityIndicator>(indicator)
            .with<contract::NativeReplacement>(indicator);
    });
    // Class modules: their C++ factories are called directly; loading them by
    // name only tells the start-up that they exist.
    for (const char* name : {"VLStateButton", "VLTouchControl", "VLTabView", "VLLevelIndicator", "VLLoadingBar", "VLDPad", "VLRadioButtons",
                             "VLTableView", "VLLifeBar", "VLPowerBar", "VLMapScroll", "VLGestureRecognizer",
                             "VLAccelerometerControl", "VLTimedButton", "VLWidget.Core.VLButton", "VLWidget.ButtonBaseOld",
                             "VLWidget.ButtonOld", "VLWidget.ButtonBaseBasic", "VLWidget.ButtonBasic",
                             "VLWidget.ButtonBaseSkeleton", "VLWidget.ButtonSkeleton", "VLWidget.ButtonMultiState",
                             "VLWidget.ScrollPages.ScrollPages", "VLWidget.ScrollPages.Models.LineMosaic",
                             "VLWidget.ScrollPages.Controllers.LineMosaicScroll",
                             "VLWidget.ScrollPages.Controllers.LineMosaicSnapScroll",
                             "VLWidget.ScrollPages.Controllers.LineSnapScroll"}) {
        // The lambda copies only the pointer. That holds after the loop because the names are
        // string literals, which live as long as the program; a name built at run time would have
        // to be captured as a std::string.
        registry.add(libPath + name, [name](ModuleLoad&) { return Module::marker(name); });
    }
}

}  // namespace vl
