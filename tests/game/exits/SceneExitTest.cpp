#include "ScreenFixture.h"

#include "Classes/Achievement.h"
#include "Classes/Chosebike.h"
#include "Classes/CompletedAchievement.h"
#include "Classes/ExtraStuff.h"
#include "Classes/GameOverScene.h"
#include "Classes/GamePlayLoad.h"
#include "Classes/MainMenu.h"
#include "Classes/MainScene.h"
#include "Classes/SavedKeys.h"
#include "Classes/Settings.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/MessageBox.h"
#include "engine/ui/PageView.h"

#include <functional>
#include <string>
#include <vector>

namespace
{

using Points = std::vector<engine::Vec2>;

// A phone delivers several taps in one frame whenever a frame stalls; a scene change asked for
// during a frame takes effect only at the next one. Every way out of a screen must therefore be
// taken once, whatever else reaches it in the same frame.
class SceneExitTest : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        install(simpleList(3));
        engine::MessageBox::dismissAll();
    }

    // How often the running scene (transitions left out) changed from `before`, counting the one
    // now running and those of the next `duration` seconds of frames.
    static int sceneChangesWithin(const engine::Scene* before, float duration)
    {
        engine::Director* director = engine::Director::getInstance();
        const engine::Scene* last = before;
        int changes = 0;
        for (float t = 0.0f; t <= duration && !director->hasEnded(); t += kFrameSeconds)
        {
            if (t > 0.0f)
            {
                frames(1);
            }
            const engine::Scene* now = runningScene();
            if (now && now != last)
            {
                ++changes;
                last = now;
            }
        }
        return changes;
    }
};

template <typename T> T* layer()
{
    return ScreenDriver::runningLayer<T>();
}

engine::Vec2 centre(const engine::Node* node)
{
    EXPECT_NE(node, nullptr);
    return node ? ScreenDriver::centreOf(node) : engine::Vec2();
}

engine::Vec2 menuPlay()
{
    return centre(layer<MainMenu>()->layoutRoot->getChildByTag(MainMenu::kPanelTag)->getChildByTag(MainMenu::kPlayTag));
}

engine::Vec2 menuButton(int tag)
{
    return centre(layer<MainMenu>()->layoutRoot->getChildByTag(tag));
}

engine::Vec2 bikeItem(int tag)
{
    return centre(layer<Chosebike>()->beginItem->getParent()->getChildByTag(tag));
}

engine::Vec2 firstBikePicture()
{
    return centre(layer<Chosebike>()->pageView->getPage(0)->getChildByTag(0));
}

engine::Vec2 storeButton(int tag)
{
    return centre(layer<ExtraStuff>()->layoutRoot->getChildByTag(tag));
}

engine::Node* resultsHomeItem()
{
    for (engine::Node* child : layer<GameOverScene>()->getChildren())
    {
        if (auto* menu = dynamic_cast<engine::Menu*>(child))
        {
            return menu->getChildByTag(GameOverScene::kHomeItemTag);
        }
    }
    ADD_FAILURE() << "the results have no menu";
    return nullptr;
}

} // namespace

// Every button that leaves its screen, pressed twice in one frame (or pressed with another way
// out of the same screen): the player goes where the first press leads, once, and stays there.
TEST_F(SceneExitTest, EveryWayOutActsOnceInAFrame)
{
    using Act = std::function<void()>;
    struct Case
    {
        const char* name;
        std::function<engine::Scene*()> open;
        // Seconds before the screen's ways out take touches.
        float settle;
        // Two presses (or more) delivered in one frame, and that frame.
        Act presses;
        // Whether the screen the first press leads to is the one running.
        std::function<bool()> arrived;
    };
    const auto taps = [](std::function<Points()> where) -> Act { return [where] { tapsInOneFrame(where()); }; };
    const auto twice = [](std::function<engine::Vec2()> where) -> Act {
        return [where] { tapsInOneFrame({where(), where()}); };
    };
    const Act backKeys = [] { backKeysInOneFrame(2); };
    const Case cases[] = {
        {"levels: continue", [] { return Achievement::scene(); }, 0.1f,
         twice([] { return engine::Vec2(640.0f, 56.0f); }), [] { return layer<GameOverScene>() != nullptr; }},
        {"menu: play", [] { return MainMenu::scene(); }, 1.2f, twice(menuPlay),
         [] { return layer<Chosebike>() != nullptr; }},
        {"menu: settings", [] { return MainMenu::scene(); }, 1.2f,
         twice([] { return menuButton(MainMenu::kSettingsTag); }), [] { return layer<Settings>() != nullptr; }},
        {"menu: play and settings", [] { return MainMenu::scene(); }, 1.2f,
         taps(
             [] {
                 return Points{menuPlay(), menuButton(MainMenu::kSettingsTag)};
             }),
         [] { return layer<Chosebike>() != nullptr; }},
        {"settings: back", [] { return Settings::scene(); }, 0.1f,
         twice([] { return centre(layer<Settings>()->layoutRoot->getChildByTag(Settings::kBackTag)); }),
         [] { return layer<MainMenu>() != nullptr; }},
        {"bike selection: back", [] { return Chosebike::createScene(); }, 0.1f,
         twice([] { return bikeItem(Chosebike::kBackTag); }), [] { return layer<MainMenu>() != nullptr; }},
        {"bike selection: begin", [] { return Chosebike::createScene(); }, 0.1f,
         twice([] { return bikeItem(Chosebike::kBeginTag); }), [] { return layer<ExtraStuff>() != nullptr; }},
        {"bike selection: picture", [] { return Chosebike::createScene(); }, 0.1f, twice(firstBikePicture),
         [] { return layer<ExtraStuff>() != nullptr; }},
        {"bike selection: back key", [] { return Chosebike::createScene(); }, 0.1f, backKeys,
         [] { return layer<MainMenu>() != nullptr; }},
        {"store: back", [] { return ExtraStuff::createScene(); }, 0.1f,
         twice([] { return storeButton(ExtraStuff::kBackTag); }), [] { return layer<Chosebike>() != nullptr; }},
        {"store: back key", [] { return ExtraStuff::createScene(); }, 0.1f, backKeys,
         [] { return layer<Chosebike>() != nullptr; }},
        {"store: back and begin", [] { return ExtraStuff::createScene(); }, 0.1f,
         taps(
             [] {
                 return Points{storeButton(ExtraStuff::kBackTag), storeButton(ExtraStuff::kBeginTag)};
             }),
         [] { return layer<Chosebike>() != nullptr; }},
        {"results: replay", [] { return GameOverScene::createScene(); }, 6.0f,
         twice([] { return centre(layer<GameOverScene>()->replayButton); }),
         [] { return layer<ExtraStuff>() != nullptr; }},
        {"results: home and replay", [] { return GameOverScene::createScene(); }, 6.0f,
         taps(
             [] {
                 return Points{centre(layer<GameOverScene>()->homeButton),
                               centre(layer<GameOverScene>()->replayButton)};
             }),
         [] { return layer<MainMenu>() != nullptr; }},
        // The item lies under the layout, where no touch reaches it: its handler is called.
        {"results: home item", [] { return GameOverScene::createScene(); }, 0.1f,
         []
         {
             // Held as a touch being dispatched holds its target: the first call empties the scene.
             const engine::RefPtr<GameOverScene> results(layer<GameOverScene>());
             engine::Node* item = resultsHomeItem();
             results->menuCloseCallback(item);
             results->menuCloseCallback(item);
             frames(1);
         },
         [] { return layer<Chosebike>() != nullptr; }},
        {"results: back key", [] { return GameOverScene::createScene(); }, 0.1f, backKeys,
         [] { return layer<MainMenu>() != nullptr; }},
    };
    engine::Director* director = engine::Director::getInstance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        director->reset();
        run(c.open());
        seconds(c.settle);
        const engine::Scene* before = runningScene();
        c.presses();
        EXPECT_EQ(sceneChangesWithin(before, 3.0f), 1);
        EXPECT_TRUE(c.arrived());
        EXPECT_EQ(director->getSceneCount(), 1u);
        EXPECT_FALSE(director->hasEnded());
    }
}

// Two presses of continue in one frame open one results screen, which pays the ride once; the
// reveal runs to its end on the screen that stays.
TEST_F(SceneExitTest, ContinueTwiceInAFramePaysTheRideOnce)
{
    SavedKeys::set(SavedKeys::distancecovered, 12345);
    SavedKeys::set(SavedKeys::coins, 1000);
    run(Achievement::scene());
    const engine::Scene* levels = runningScene();
    tapsInOneFrame({{640.0f, 56.0f}, {640.0f, 56.0f}});
    EXPECT_EQ(sceneChangesWithin(levels, 6.0f), 1);
    GameOverScene* results = layer<GameOverScene>();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(SavedKeys::get(SavedKeys::coins), 1000 + 123);
    EXPECT_EQ(SavedKeys::get(SavedKeys::bestDistance), 1234);
    EXPECT_EQ(results->stopIndex, -1) << "the reveal ran to its end";
}

// The completed-tasks list pushed over the menu: a double press of the level button pushes it
// once, and a double press of its back button pops it once, back to the same menu.
TEST_F(SceneExitTest, TheCompletedTasksListIsPushedAndPoppedOnce)
{
    engine::Director* director = engine::Director::getInstance();
    run(MainMenu::scene());
    seconds(1.2f);
    MainMenu* menu = layer<MainMenu>();
    ASSERT_NE(menu, nullptr);
    const engine::Vec2 level = menuButton(MainMenu::kLevelTag);
    tapsInOneFrame({level, level});
    frames(1);
    ASSERT_NE(layer<CompletedAchievement>(), nullptr);
    EXPECT_EQ(director->getSceneCount(), 2u);

    tapsInOneFrame({{640.0f, 40.0f}, {640.0f, 40.0f}});
    frames(2);
    EXPECT_FALSE(director->hasEnded()) << "two pops quit the game";
    EXPECT_EQ(layer<MainMenu>(), menu);
    EXPECT_EQ(director->getSceneCount(), 1u);

    // The menu's ways out work again once it is back.
    tapsInOneFrame({level});
    frames(1);
    EXPECT_NE(layer<CompletedAchievement>(), nullptr);
    EXPECT_EQ(director->getSceneCount(), 2u);
}
