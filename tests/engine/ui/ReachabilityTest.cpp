#include "tests/engine/ui/UiFixture.h"

#include "engine/base/RefPtr.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Reachability.h"

#include <functional>

namespace
{

using engine::Reachability;

class ReachabilityTest : public uitest::UiTest
{
};

} // namespace

// The pause overlay's resume button, as the shipped layout makes it, is in reach; each way a
// layout can take it away is named, whether it is done to the button or to the panel it sits on.
// The overlay itself is the screen's to show and hide.
TEST_F(ReachabilityTest, NamesWhatTakesAButtonOutOfReach)
{
    struct Case
    {
        const char* what;
        std::function<void(engine::Node& panel, engine::Button& resume)> change;
        const char* reason; // empty: in reach
    };
    const Case cases[] = {
        {"as shipped", [](engine::Node&, engine::Button&) {}, ""},
        {"the overlay hidden", [](engine::Node& panel, engine::Button&) { panel.getParent()->setVisible(false); }, ""},
        {"half transparent", [](engine::Node& panel, engine::Button&) { panel.setOpacity(128); }, ""},
        {"hidden", [](engine::Node&, engine::Button& resume) { resume.setVisible(false); }, "it is hidden"},
        {"its panel hidden", [](engine::Node& panel, engine::Button&) { panel.setVisible(false); },
         "a parent of it is hidden"},
        {"flattened", [](engine::Node&, engine::Button& resume) { resume.setScaleY(0.0f); }, "it is scaled to nothing"},
        {"its panel transparent", [](engine::Node& panel, engine::Button&) { panel.setOpacity(0); },
         "it is fully transparent"},
        {"disabled", [](engine::Node&, engine::Button& resume) { resume.setEnabled(false); }, "it takes no touches"},
        {"deaf to touches", [](engine::Node&, engine::Button& resume) { resume.setTouchEnabled(false); },
         "it takes no touches"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        engine::RefPtr<engine::Node> overlay(engine::LayoutLoader::createNode("NewFolder/PauseScene.csb"));
        ASSERT_TRUE(overlay);
        engine::Node* panel = overlay->getChildByTag(37);
        ASSERT_NE(panel, nullptr);
        auto* resume = dynamic_cast<engine::Button*>(panel->getChildByTag(39));
        ASSERT_NE(resume, nullptr);
        c.change(*panel, *resume);
        EXPECT_EQ(Reachability::whyOutOfReach(resume, overlay.get()), c.reason);
    }
    EXPECT_EQ(Reachability::whyOutOfReach(nullptr, nullptr), "it is not there");
}
