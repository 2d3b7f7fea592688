#include "vlplinthlibrary/controls/VLRadioButtons.h"

#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "StyleButtonsStub.h"
#include "vlplinthlibrary/controls/VLStateButton.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"

namespace {

struct VLRadioButtons : ::testing::Test {
    testsupport::ControlsWorld world;
    std::vector<std::string> log;
    std::shared_ptr<testsupport::StyleButtonsStub> style = std::make_shared<testsupport::StyleButtonsStub>();
    std::shared_ptr<vl::VLRadioButtons> radio;

    VLRadioButtons() {
        style->kit = &world.kit, style->log = &log;
        world.context.get<vl::VLModuleRegistry>().add("vlplinthlibrary.VLStyle", [this](vl::ModuleLoad&) {
            return vl::Module::of(style).with<vl::contract::StyleStateButtons>(style);
        });
        vl::VLRadioButtonsParams p;
        for (int i = 0; i < 3; ++i) {
            vl::VLRadioLook selected{{{"width", 60}}, [this, i] { log.push_back("own selected " + std::to_string(i + 1)); }};
            vl::VLRadioLook deselected{{{"width", 60}}, nullptr};
            p.buttonsParams.push_back({selected, deselected});
        }
        p.onSelectButton = [this](vl::VLStateButton&, int index) { log.push_back("select " + std::to_string(index)); };
        p.onDeselectButton = [this](vl::VLStateButton&, int index) { log.push_back("deselect " + std::to_string(index)); };
        radio = vl::VLRadioButtons::create(world.context, p);
        radio->setPosition(100, 160);
        world.display.defaultLayer()->insert(radio);
    }
    void release(int index) {
        const platform::Bounds b = radio->buttons()[static_cast<size_t>(index - 1)]->contentBounds();
        world.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    }
};

TEST_F(VLRadioButtons, ReleasingSelectsOneAndTheSelectedOneStays) {
    EXPECT_EQ(radio->selectedButtonsCount(), 1);
    EXPECT_EQ(radio->buttons()[0]->currentStateIndex(), 1);
    release(3);
    EXPECT_EQ(log, (std::vector<std::string>{"deselect 1", "select 3"}));
    EXPECT_EQ(radio->buttons()[2]->currentStateIndex(), 1);
    log.clear();
    release(3);
    EXPECT_EQ(log, (std::vector<std::string>{"own selected 3"})) << "the last selected button stays";
    EXPECT_EQ(radio->selectedButtonsCount(), 1);
    radio->deselectAllButtons();
    EXPECT_EQ(radio->selectedButtonsCount(), 0);
    radio->selectButton(7);  // out of range
    EXPECT_EQ(radio->selectedButtonsCount(), 0);
}

}  // namespace
