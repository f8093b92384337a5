/*
 * Opens the main menu on a running director and checks it from outside, through touches, key
 * events and the state of its nodes after measured stretches of time. Tests open the menu through
 * one helper, which resets the director first, and look buttons up by tag through another, which
 * knows which of them sit inside the panel. The menu's nodes slide in after it opens, so tests
 * that press a button first let 1.2 seconds pass. Results are read from the running layer, the
 * director's scene count and the log of played effects.
 */
#include "HubFixture.h"

#include "Classes/Chosebike.h"
#include "Classes/CompletedAchievement.h"
#include "Classes/MainMenu.h"
#include "Classes/SavedKeys.h"
#include "Classes/Settings.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionMoveIn.h"
#include "engine/events/EventDispatcher.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <optional>

namespace
{

class MainMenuTest : public HubFixture
{
protected:
    // The reset lets a loop reopen the menu for each case: after the level case has left two
    // scenes, the share case can still expect a count of one. Gives null when the running scene
    // holds no menu.
    MainMenu* openMenu()
    {
        engine::Director::getInstance()->reset();
        run(MainMenu::scene());
        return runningLayer<MainMenu>();
    }
    // A button of the layout: in panel 4 for the panel's tags, a child of the root otherwise.
    static engine::Node* button(MainMenu* menu, int tag)
    {
        // A new panel button has to be added to this list, otherwise it is looked for under the
        // root and comes back null. The layout's own more-apps tag belongs here too, so that a
        // null result for it means the panel no longer has it.
        const bool inPanel = tag == MainMenu::kLeaderboardTag || tag == MainMenu::kPlayTag ||
                             tag == MainMenu::kLayoutMoreAppsTag || tag == MainMenu::kMoreAppsTag;
        engine::Node* parent = inPanel ? menu->layoutRoot->getChildByTag(MainMenu::kPanelTag) : menu->layoutRoot;
        return parent ? parent->getChildByTag(tag) : nullptr;
    }
};

// Where a press leads. Nothing means that the same menu object is still running and is the only
// scene.
enum class Opens
{
    Nothing,
    BikeSelection,
    Settings,
    CompletedTasks,
};

} // namespace

// Every button acts on the press, with one click, before the finger is lifted; lifting it adds
// nothing. Service buttons (no Java host here) leave the menu where it is.
TEST_F(MainMenuTest, ButtonsRouteByTagOnThePress)
{
    struct Case
    {
        const char* name;
        int tag;
        Opens opens;
    };
    const Case cases[] = {
        {"leaderboard", MainMenu::kLeaderboardTag, Opens::Nothing},
        {"play", MainMenu::kPlayTag, Opens::BikeSelection},
        {"more apps", MainMenu::kMoreAppsTag, Opens::Nothing},
        {"level", MainMenu::kLevelTag, Opens::CompletedTasks},
        {"settings", MainMenu::kSettingsTag, Opens::Settings},
        {"share", MainMenu::kShareTag, Opens::Nothing},
        {"rate", MainMenu::kRateTag, Opens::Nothing},
        {"gift", MainMenu::kGiftTag, Opens::Nothing},
    };
    engine::Director* director = engine::Director::getInstance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MainMenu* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        // The point is measured once and pressed afterwards, so the button must have stopped
        // moving; the last one arrives at 0.95 s.
        seconds(1.2f);
        engine::Node* pressed = button(menu, c.tag);
        ASSERT_NE(pressed, nullptr);
        const engine::Vec2 point = centreOf(pressed);
        // Drops the effects logged so far, so the next call returns only those of the press.
        playedEffects();

        press(point);
        EXPECT_EQ(playedEffects(), std::vector<std::string>{"click3.mp3"});
        switch (c.opens)
        {
        case Opens::Nothing:
            EXPECT_EQ(runningLayer<MainMenu>(), menu);
            EXPECT_EQ(director->getSceneCount(), 1u);
            break;
        case Opens::BikeSelection:
        {
            // During the slide the running scene is the transition itself, so it is checked first;
            // 0.25 s then outlasts its 0.2 s and leaves bike selection running.
            auto* transition = dynamic_cast<engine::TransitionMoveIn*>(director->getRunningScene());
            ASSERT_NE(transition, nullptr);
            EXPECT_EQ(transition->getEdge(), engine::TransitionMoveIn::Edge::Left);
            EXPECT_FLOAT_EQ(transition->getDuration(), 0.2f);
            seconds(0.25f);
            EXPECT_NE(runningLayer<Chosebike>(), nullptr);
            break;
        }
        case Opens::Settings:
            EXPECT_NE(runningLayer<Settings>(), nullptr);
            break;
        case Opens::CompletedTasks:
            EXPECT_NE(runningLayer<CompletedAchievement>(), nullptr);
            // The list is pushed, not swapped in, so the menu still counts beneath it.
            EXPECT_EQ(director->getSceneCount(), 2u);
            break;
        }
        // Another screen may be up by now, so this also shows that lifting the finger sets off no
        // click there.
        release(point);
        EXPECT_TRUE(playedEffects().empty());
    }
}

// Leaving the completed-tasks list comes back to the very menu that pushed it, not a new one;
// the back key there does not end the game through the menu underneath.
TEST_F(MainMenuTest, CompletedTasksListIsPushedOverTheSameMenu)
{
    MainMenu* menu = openMenu();
    seconds(1.2f);
    press(centreOf(button(menu, MainMenu::kLevelTag)));
    ASSERT_NE(runningLayer<CompletedAchievement>(), nullptr);

    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    // The menu ends the game on the release of this key, so both halves are sent.
    events->dispatchKey(engine::KeyCode::Back, true);
    events->dispatchKey(engine::KeyCode::Back, false);
    frames(1);
    EXPECT_FALSE(engine::Director::getInstance()->hasEnded());

    // Also shows that the key left the list in place: had it popped the list, this pop would take
    // the menu.
    engine::Director::getInstance()->popScene();
    frames(1);
    EXPECT_EQ(runningLayer<MainMenu>(), menu);
    EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), 1u);
}

// The layout's more-apps button never shows: a "gift.png" button with tag 9 stands in its place.
TEST_F(MainMenuTest, MoreAppsButtonIsReplacedByTheGiftButton)
{
    // A separate copy of the layout supplies the original button's position, since the opened menu
    // no longer has that button.
    engine::Node* layout = engine::LayoutLoader::createNode("NewFolder/MainScene.csb");
    ASSERT_NE(layout, nullptr);
    engine::Node* original = layout->getChildByTag(MainMenu::kPanelTag)->getChildByTag(MainMenu::kLayoutMoreAppsTag);
    ASSERT_NE(original, nullptr);
    const engine::Vec2 place = original->getPosition();

    MainMenu* menu = openMenu();
    EXPECT_EQ(button(menu, MainMenu::kLayoutMoreAppsTag), nullptr);
    auto* gift = dynamic_cast<engine::Button*>(button(menu, MainMenu::kMoreAppsTag));
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->getNormalImage(), "gift.png");
    EXPECT_EQ(gift->getPosition(), place);
}

// The panel and the decorations slide to their places; the bottom row rises one button after
// another, each waiting for the one before it and a pause, the last arriving at 0.95 s.
TEST_F(MainMenuTest, PanelsAndButtonsMoveToTheirPlacesInTurn)
{
    struct Check
    {
        float seconds;
        int tag;
        bool arrived;
    };
    // Rows must stay in order of time, because the loop only runs forward. They bracket each
    // arrival: the gift button is still on its way at 0.8 s and in place at 1.02 s.
    const Check checks[] = {
        {0.1f, MainMenu::kPanelTag, false},
        {0.1f, MainMenu::kLevelTag, false},
        {0.22f, MainMenu::kPanelTag, true},
        {0.22f, MainMenu::kLevelTag, true},
        {0.22f, MainMenu::kSettingsTag, false},
        {0.4f, MainMenu::kSettingsTag, true},
        {0.4f, MainMenu::kShareTag, false},
        {0.4f, MainMenu::kLeftDecorationTag, false},
        {0.6f, MainMenu::kShareTag, true},
        {0.6f, MainMenu::kLeftDecorationTag, true},
        {0.8f, MainMenu::kRateTag, true},
        {0.8f, MainMenu::kGiftTag, false},
        {0.9f, MainMenu::kRightDecorationTag, false},
        {1.02f, MainMenu::kGiftTag, true},
        {1.02f, MainMenu::kRightDecorationTag, true},
    };
    MainMenu* menu = openMenu();
    engine::Node* root = menu->layoutRoot;
    ASSERT_NE(root, nullptr);
    const float startY = root->getChildByTag(MainMenu::kGiftTag)->getPositionY();
    // If the button started on its final row, the height check below would count it as arrived
    // from the beginning.
    ASSERT_NE(startY, MainMenu::kBottomRowY);
    EXPECT_EQ(root->getChildByTag(MainMenu::kPanelTag)->getPosition(), engine::Vec2(1600.0f, 360.0f));

    float now = 0.0f;
    for (const Check& check : checks)
    {
        SCOPED_TRACE("tag " + std::to_string(check.tag) + " at " + std::to_string(check.seconds) + " s");
        // Runs only the time since the previous row: going from 0.1 to 0.22 takes 0.12 s more, and
        // a row with the same time adds none.
        seconds(check.seconds - now);
        now = check.seconds;
        const engine::Node* node = root->getChildByTag(check.tag);
        bool arrived = false;
        // Places are compared exactly, so a node that stops just short of its place counts as not
        // arrived.
        switch (check.tag)
        {
        case MainMenu::kPanelTag:
            arrived = node->getPosition() == engine::Vec2(1177.0f, 360.0f);
            break;
        case MainMenu::kLeftDecorationTag:
            arrived = node->getPositionX() == 533.0f;
            break;
        case MainMenu::kRightDecorationTag:
            arrived = node->getPositionX() == 615.0f;
            break;
        default:
            arrived = node->getPositionY() == MainMenu::kBottomRowY;
            break;
        }
        EXPECT_EQ(arrived, check.arrived);
    }
}

TEST_F(MainMenuTest, LevelButtonShowsTheSavedLevel)
{
    // The case without a saved level must come first, as the later ones store a value that would
    // remain.
    const std::pair<std::optional<int>, const char*> cases[] = {{std::nullopt, "0"}, {7, "7"}, {123, "123"}};
    for (const auto& [level, shown] : cases)
    {
        SCOPED_TRACE(shown);
        if (level)
        {
            SavedKeys::set(SavedKeys::LEVEL, *level);
        }
        MainMenu* menu = openMenu();
        auto* text =
            dynamic_cast<engine::Text*>(button(menu, MainMenu::kLevelTag)->getChildByTag(MainMenu::kLevelTextTag));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getString(), shown);
    }
}

// On the menu the back key ends the game, on its release.
TEST_F(MainMenuTest, BackKeyReleaseEndsTheGame)
{
    openMenu();
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    events->dispatchKey(engine::KeyCode::Back, true);
    // Gives the press a frame of its own, so an end caused by it would show in the next check.
    frames(1);
    EXPECT_FALSE(engine::Director::getInstance()->hasEnded());
    events->dispatchKey(engine::KeyCode::Back, false);
    frames(1);
    EXPECT_TRUE(engine::Director::getInstance()->hasEnded());
}
