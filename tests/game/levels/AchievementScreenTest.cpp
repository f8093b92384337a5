/*
 * Plays the task screen through a fresh start, partial success, a won level, a refused save and
 * the end of the last level. A test writes the saved counters with ride, then calls open, which
 * shows the screen and has it judge them, and lets time pass with seconds while it compares
 * labels, panels and saved keys. The saved keys and the installed task list are the state that
 * test and screen share, so counters must be written before open. Level n owns tasks 3n to 3n + 2,
 * so level 1 holds 3, 4 and 5.
 */
#include "RefusedKey.h"
#include "ScreenFixture.h"

#include "Classes/Achievement.h"
#include "Classes/Achivement.h"
#include "Classes/GameOverScene.h"
#include "Classes/SavedKeys.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/MenuItemSprite.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

namespace
{

using engine::ValueMap;
using engine::ValueVector;

// Nine tasks, three levels; in each level the slots are judged on back flips, front flips and
// wheelies, so a test chooses which slots a ride completes.
class AchievementScreenTest : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        ValueVector tasks;
        for (int level = 0; level < 3; ++level)
        {
            tasks.push_back(entry("back_flip", "singlerun", 1));
            tasks.push_back(entry("front_flip", "singlerun", 1));
            tasks.push_back(entry("wheelie", "singlerun", 1));
            for (int k = 0; k < 3; ++k)
            {
                // Names the three entries just pushed: in level 1 the list holds six, so k = 0
                // reaches index 6 - 3 + 0 = 3. The text then tells a test which task a label
                // shows.
                tasks[tasks.size() - 3 + static_cast<size_t>(k)].asValueMap().set(
                    "Discription", "level " + std::to_string(level) + " slot " + std::to_string(k));
            }
        }
        install(ValueMap{{"Tasks", tasks}});
    }

    // Held as pointers so that one loop can set or read the three differently named keys.
    static constexpr const SavedKeys::BoolKey* kConditions[] = {&SavedKeys::condition1, &SavedKeys::condition2,
                                                                &SavedKeys::condition3};

    // The saved level and slots, and the conditions a level-up clears.
    static testing::AssertionResult holdsLevel(int level, std::array<int, 3> tasks)
    {
        const std::array<int, 3> saved = {SavedKeys::get(SavedKeys::task1), SavedKeys::get(SavedKeys::task2),
                                          SavedKeys::get(SavedKeys::task3)};
        // At level 0 no level-up has happened yet, so the conditions may hold either value and are
        // not judged.
        const bool cleared = level == 0 || std::none_of(std::begin(kConditions), std::end(kConditions),
                                                        [](const SavedKeys::BoolKey* c) { return SavedKeys::get(*c); });
        if (SavedKeys::get(SavedKeys::LEVEL) == level && saved == tasks && cleared)
        {
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure()
               << "saved: level " << SavedKeys::get(SavedKeys::LEVEL) << ", tasks " << saved[0] << " " << saved[1]
               << " " << saved[2] << (cleared ? "" : ", a condition still set");
    }

    // Sets the counters the tasks are judged on. Each task asks for 1, so 0 leaves its slots open
    // and 1 completes them; ride(1, 1, 0) finishes slots 0 and 1 of the current level.
    static void ride(int backflips, int frontflips, int wheelies)
    {
        SavedKeys::set(SavedKeys::backflip, backflips);
        SavedKeys::set(SavedKeys::frontflip, frontflips);
        SavedKeys::set(SavedKeys::wheely, wheelies);
    }

    // A missing screen is recorded here without stopping the test, so a caller must check the
    // pointer before using it.
    Achievement* open()
    {
        run(Achievement::scene());
        Achievement* screen = runningLayer<Achievement>();
        EXPECT_NE(screen, nullptr);
        return screen;
    }

    // Reads the task file in binary mode, so a comparison sees the exact bytes with no line-end
    // translation.
    std::string fileBytes() const
    {
        std::ifstream in(taskFile(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Done means all three signs agree: the tick is visible, the star has the plain star texture
    // and the divider is stretched to 4.
    static bool showsDone(const Achievement& screen, size_t k)
    {
        return screen.okIcons[k]->isVisible() && screen.stars[k]->getTexture() == screen.starTexture.get() &&
               screen.dividers[k]->getScaleX() == 4.0f;
    }
    // This is not the negation of showsDone: a slot with, say, its tick hidden but its divider
    // still at 4 fails both checks.
    static bool showsOpen(const Achievement& screen, size_t k)
    {
        return !screen.okIcons[k]->isVisible() && screen.stars[k]->getTexture() == screen.starFillTexture.get() &&
               screen.dividers[k]->getScaleX() == 0.1f;
    }
};

TEST_F(AchievementScreenTest, FreshPlayerSeesTheFirstThreeTasksAndMedalZero)
{
    Achievement* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->levelLabel->getString(), "0");
    for (size_t k = 0; k < 3; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(screen->taskNumbers[k], static_cast<int>(k));
        EXPECT_EQ(screen->taskLabels[k]->getString(), "level 0 slot " + std::to_string(k));
        EXPECT_TRUE(showsOpen(*screen, k));
    }
    EXPECT_TRUE(screen->continueItem->isEnabled());
    EXPECT_FALSE(SavedKeys::get(SavedKeys::GameOver)) << "lowered again after judging";
}

TEST_F(AchievementScreenTest, TwoOfThreeDoneShowsTwoTicksAndNoLevelUp)
{
    ride(1, 1, 0);
    Achievement* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(showsDone(*screen, 0));
    EXPECT_TRUE(showsDone(*screen, 1));
    EXPECT_TRUE(showsOpen(*screen, 2));
    EXPECT_TRUE(screen->continueItem->isEnabled());
    // A level-up animation fills its last slot after about 2.2 s, so three seconds would bring a
    // wrongly started one to light.
    seconds(3.0f);
    EXPECT_EQ(SavedKeys::get(SavedKeys::LEVEL), 0);
    EXPECT_EQ(SavedKeys::get(SavedKeys::task1), 0);
    // The done mark is kept per task even though the level did not rise, so slot 0 stays finished
    // while slot 2 is open.
    EXPECT_TRUE(Achivement(0).getIsTaskDone());
    EXPECT_FALSE(Achivement(2).getIsTaskDone());
}

// The level-up is saved whole the moment the level is won (a player who quits during the
// animation keeps it); the animation then shows it slot by slot, and only its end lets the
// player go on.
TEST_F(AchievementScreenTest, LevelUpIsSavedAtOnceThenShownSlotBySlot)
{
    // Raised beforehand so that holdsLevel can prove the level-up cleared them; on a new store
    // they might already read false.
    for (const SavedKeys::BoolKey* condition : kConditions)
    {
        SavedKeys::set(*condition, true);
    }
    ride(1, 1, 1);
    Achievement* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->continueItem->isEnabled());
    // Checked before time moves on: the keys already hold level 1 and its tasks 3, 4 and 5 while
    // the labels still show level 0.
    EXPECT_TRUE(holdsLevel(1, {3, 4, 5}));
    EXPECT_EQ(screen->levelLabel->getString(), "0") << "the medal rises with the animation";
    EXPECT_EQ(screen->taskLabels[0]->getString(), "level 0 slot 0");

    // Continue pressed during the level-up does nothing. By now the first panel waits off the
    // screen's right edge; half a second later it is back with its new task.
    seconds(1.5f);
    EXPECT_EQ(screen->panels[0]->getPosition(), engine::Vec2(1800.0f, 563.0f));
    tap({640.0f, 56.0f});
    seconds(0.5f);
    ASSERT_EQ(runningLayer<Achievement>(), screen);
    EXPECT_FALSE(screen->continueItem->isEnabled());
    EXPECT_EQ(screen->taskLabels[0]->getString(), "level 1 slot 0");
    // Two seconds in, the first slot is new but the third is not, so the medal has yet to rise.
    EXPECT_EQ(screen->levelLabel->getString(), "0");

    // The third slot is refilled about 2.2 s after opening.
    seconds(0.6f);
    EXPECT_TRUE(screen->continueItem->isEnabled());
    EXPECT_EQ(screen->levelLabel->getString(), "1");
    for (size_t k = 0; k < 3; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(screen->taskLabels[k]->getString(), "level 1 slot " + std::to_string(k));
        // The new tasks have the same targets as the ones just finished, yet they show open: one
        // visit raises the level by one and does not judge the next.
        EXPECT_TRUE(showsOpen(*screen, k));
    }
    // Back from the left, a few points off their first places.
    seconds(0.3f);
    // The panels started at x 640 with y 563, 482 and 401; they come back 28 points further left
    // and 80 apart instead of 81.
    EXPECT_EQ(screen->panels[0]->getPosition(), engine::Vec2(612.0f, 563.0f));
    EXPECT_EQ(screen->panels[1]->getPosition(), engine::Vec2(612.0f, 483.0f));
    EXPECT_EQ(screen->panels[2]->getPosition(), engine::Vec2(612.0f, 403.0f));
    EXPECT_TRUE(holdsLevel(1, {3, 4, 5})) << "the animation wrote nothing more";
}

// A level-up the store refuses (whichever of its keys fails) keeps none of its keys and shows no
// level-up; the three tasks stay done, so the next visit raises the level.
TEST_F(AchievementScreenTest, ALevelUpThatCannotBeSavedKeepsTheOldLevelWhole)
{
    // One key of each kind a level-up writes: the level, a task slot and a condition.
    for (const char* refused : {"LEVEL", "task2", "condition3"})
    {
        SCOPED_TRACE(refused);
        // Each round needs an untouched store and task list, so the fixture is taken down and set
        // up by hand; the framework's own tear-down then matches the last SetUp.
        TearDown();
        SetUp();
        ride(1, 1, 1);
        Achievement* screen = nullptr;
        {
            // The refusal lasts for this block. After it the same level-up goes through, which the
            // second open relies on.
            RefusedKey failing(refused);
            screen = open();
            ASSERT_NE(screen, nullptr);
            EXPECT_TRUE(holdsLevel(0, {0, 1, 2}));
            EXPECT_TRUE(screen->continueItem->isEnabled());
            seconds(3.0f);
            EXPECT_TRUE(holdsLevel(0, {0, 1, 2}));
            EXPECT_EQ(screen->levelLabel->getString(), "0");
            EXPECT_EQ(screen->taskLabels[2]->getString(), "level 0 slot 2");
        }
        // With the counters back at zero, the second visit can raise the level from the stored
        // done marks alone.
        ride(0, 0, 0);
        open();
        EXPECT_TRUE(holdsLevel(1, {3, 4, 5}));
    }
}

TEST_F(AchievementScreenTest, FinishingTheLastLevelCompletesEverythingAtOnce)
{
    // Puts the player on the last level by hand: level 2 with tasks 6, 7 and 8.
    SavedKeys::set(SavedKeys::LEVEL, 2);
    SavedKeys::set(SavedKeys::task1, 6);
    SavedKeys::set(SavedKeys::task2, 7);
    SavedKeys::set(SavedKeys::task3, 8);
    ride(1, 1, 1);
    SavedKeys::set(SavedKeys::condition2, true);
    Achievement* screen = open();
    ASSERT_NE(screen, nullptr);
    // The level rises to 3, but the slots keep 6, 7 and 8, because the next tasks would be 9 to 11
    // and the list ends at 8.
    EXPECT_TRUE(holdsLevel(3, {6, 7, 8}));
    // There is no slot-by-slot animation to wait for here, so Continue works from the start.
    EXPECT_TRUE(screen->continueItem->isEnabled());
    bool message = false;
    for (engine::Node* child : screen->getChildren())
    {
        // The cast gives null for children that are not labels, and those are skipped.
        auto* label = dynamic_cast<engine::Label*>(child);
        message = message || (label && label->getString() == "You Completed All Levels");
    }
    EXPECT_TRUE(message);
    seconds(3.0f);
    EXPECT_EQ(SavedKeys::get(SavedKeys::task1), 6) << "no tasks past the list are handed out";
}

TEST_F(AchievementScreenTest, AllLevelsCompleteJudgesNothing)
{
    SavedKeys::set(SavedKeys::LEVEL, 3);
    ride(5, 5, 5);
    // Taken before the screen opens; counters of 5 would satisfy any task of the list, so judging
    // one could show up as a changed file.
    const std::string before = fileBytes();
    Achievement* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(fileBytes(), before);
    // No medal number is created in this state, so code that reads levelLabel must allow for null.
    EXPECT_EQ(screen->levelLabel, nullptr);
    EXPECT_TRUE(screen->continueItem->isEnabled());
    bool message = false;
    for (engine::Node* child : screen->getChildren())
    {
        auto* label = dynamic_cast<engine::Label*>(child);
        message = message || (label && label->getString() == "More Levels Coming Soon....");
    }
    EXPECT_TRUE(message);
}

// Where every piece of the screen stands, in design points (in its panel or on the medal for
// the pieces that belong to one).
TEST_F(AchievementScreenTest, EachPieceStandsInItsPlace)
{
    Achievement* screen = open();
    ASSERT_NE(screen, nullptr);
    const engine::Vec2 panelAt[] = {{640.0f, 563.0f}, {640.0f, 482.0f}, {640.0f, 401.0f}};
    const engine::Vec2 starAt[] = {{570.0f, 285.0f}, {630.0f, 285.0f}, {691.0f, 285.0f}};
    for (size_t k = 0; k < 3; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(screen->panels[k]->getPosition(), panelAt[k]);
        EXPECT_EQ(screen->stars[k]->getPosition(), starAt[k]);
        // The positions that follow are relative to the parent, so the parent is checked along
        // with them.
        EXPECT_EQ(screen->taskLabels[k]->getParent(), screen->panels[k]);
        EXPECT_EQ(screen->taskLabels[k]->getPosition(), engine::Vec2(522.0f, 26.0f));
        EXPECT_EQ(screen->dividers[k]->getParent(), screen->panels[k]);
        EXPECT_EQ(screen->dividers[k]->getPosition(), engine::Vec2(522.0f, 25.0f));
        EXPECT_EQ(screen->dividers[k]->getLocalZOrder(), 30);
        EXPECT_EQ(screen->okIcons[k]->getParent(), screen->panels[k]);
        EXPECT_EQ(screen->okIcons[k]->getPosition(), engine::Vec2(1107.0f, 24.0f));
    }
    const engine::Node* medal = screen->levelLabel->getParent();
    ASSERT_NE(medal, nullptr);
    EXPECT_EQ(medal->getPosition(), engine::Vec2(640.0f, 150.0f));
    EXPECT_EQ(screen->levelLabel->getPosition(), engine::Vec2(21.0f, 56.0f));
    EXPECT_EQ(screen->continueItem->getPosition(), engine::Vec2(640.0f, 56.0f));
    EXPECT_EQ(centreOf(screen->continueItem), engine::Vec2(640.0f, 56.0f)) << "its menu stands at the origin";
}

// Continue clicks once, the plain click, and opens the results screen.
TEST_F(AchievementScreenTest, ContinueClicksAndOpensTheResultsScreen)
{
    open();
    // Drops what opening the screen may have played, so expectOneClick counts the tap alone.
    forgetSounds();
    tap({640.0f, 56.0f});
    expectOneClick();
    seconds(0.3f);
    EXPECT_NE(runningLayer<GameOverScene>(), nullptr);
}

} // namespace
