#include "ScreenFixture.h"

#include "Classes/CompletedAchievement.h"
#include "Classes/SavedKeys.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/ui/ScrollView.h"

#include <climits>
#include <vector>

namespace
{

using engine::ValueMap;
using engine::ValueVector;

class CompletedAchievementTest : public ScreenFixture
{
protected:
    // Nine tasks named "task 0" .. "task 8"; `done` lists the finished ones.
    void installNine(const std::vector<int>& done)
    {
        installTasks(9, done);
    }

    // `count` tasks named "task 0" .. "task <count - 1>".
    void installTasks(int count, const std::vector<int>& done)
    {
        ValueVector tasks;
        for (int i = 0; i < count; ++i)
        {
            engine::Value e = entry("back_flip", "singlerun", 1);
            e.asValueMap().set("Discription", "task " + std::to_string(i));
            tasks.push_back(e);
        }
        for (int i : done)
        {
            tasks[static_cast<size_t>(i)].asValueMap().set("IsDone", true);
        }
        install(ValueMap{{"Tasks", tasks}});
    }

    // The level is saved before create(), since the texts are already collected when it returns. A
    // failed create gives an empty list.
    static std::vector<std::string> texts(int level)
    {
        SavedKeys::set(SavedKeys::LEVEL, level);
        CompletedAchievement* screen = CompletedAchievement::create();
        return screen ? screen->completedTexts : std::vector<std::string>{};
    }

    // The screen's labels (rows and any note beside them), by text.
    static engine::Label* labelWithText(engine::Node* root, const std::string& text)
    {
        if (auto* label = dynamic_cast<engine::Label*>(root); label != nullptr && label->getString() == text)
        {
            return label;
        }
        for (engine::Node* child : root->getChildren())
        {
            if (engine::Label* found = labelWithText(child, text))
            {
                return found;
            }
        }
        return nullptr;
    }

    // Drags a finger up the list from low in it to high in it, in steps, then lifts it.
    static void dragUp()
    {
        engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
        events->dispatchTouchBegan(0, {640.0f, 150.0f});
        frames(1);
        for (float y = 200.0f; y <= 650.0f; y += 50.0f)
        {
            events->dispatchTouchMoved(0, {640.0f, y});
            frames(1);
        }
        events->dispatchTouchEnded(0, {640.0f, 650.0f});
        frames(1);
    }
};

TEST_F(CompletedAchievementTest, ListsDoneTasksOfCompletedAndCurrentLevels)
{
    struct Case
    {
        const char* name;
        std::vector<int> done;
        int level;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"fresh player", {}, 0, {}},
        {"current level counts", {0, 1, 2, 3, 4, 5, 7}, 2,
         {"task 0", "task 1", "task 2", "task 3", "task 4", "task 5", "task 7"}},
        {"a done task of a later level is not listed", {0, 7}, 0, {"task 0"}},
        {"all levels complete lists each once", {0, 1, 2, 3, 4, 5, 6, 7, 8}, 3,
         {"task 0", "task 1", "task 2", "task 3", "task 4", "task 5", "task 6", "task 7", "task 8"}},
        {"a level past a damaged list reads nothing beyond it", {8}, 40, {"task 8"}},
        {"the largest saved level still lists every done task", {2, 8}, INT_MAX, {"task 2", "task 8"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        installNine(c.done);
        EXPECT_EQ(texts(c.level), c.expected);
    }
}

TEST_F(CompletedAchievementTest, RowsStepDownNinetyPointsFromTheTopOfTheInnerArea)
{
    // Level 1 covers tasks 0 to 5, so all four are listed; the gap at task 3 must not leave an
    // empty row.
    installNine({0, 1, 2, 4});
    SavedKeys::set(SavedKeys::LEVEL, 1);
    CompletedAchievement* screen = CompletedAchievement::create();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->scrollView, nullptr);
    EXPECT_EQ(screen->scrollView->getContentSize(), engine::Size(1280.0f, 550.0f));
    EXPECT_EQ(screen->scrollView->getInnerContainerSize(), engine::Size(1280.0f, 1280.0f));
    std::vector<float> labelYs;
    // Rows may hold other nodes too, so only the labels are measured, in child order.
    for (engine::Node* child : screen->scrollView->getInnerContainer()->getChildren())
    {
        if (auto* label = dynamic_cast<engine::Label*>(child))
        {
            labelYs.push_back(label->getPosition().y);
        }
    }
    // Row i sits at 1246 - 90 * i, which puts row 3 at 976.
    EXPECT_EQ(labelYs, (std::vector<float>{1246.0f, 1156.0f, 1066.0f, 976.0f}));
}

// Every completed row can be reached: with 36 rows (far more than the fourteen one screen-sized
// inner area holds) dragging the list up brings the last row into the view, and no further.
TEST_F(CompletedAchievementTest, DraggingReachesTheLastOfManyRows)
{
    std::vector<int> all;
    for (int i = 0; i < 36; ++i)
    {
        all.push_back(i);
    }
    installTasks(36, all);
    SavedKeys::set(SavedKeys::LEVEL, 12);
    run(CompletedAchievement::scene());
    CompletedAchievement* screen = runningLayer<CompletedAchievement>();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->completedTexts.size(), 36u);
    const engine::Rect view = screen->scrollView->getBoundingBox();
    auto shownY = [&](const char* text)
    {
        engine::Label* label = labelWithText(screen->scrollView, text);
        EXPECT_NE(label, nullptr) << text;
        return label != nullptr ? label->getParent()->convertToWorldSpace(label->getPosition()).y : -1.0e6f;
    };
    auto inView = [&](float y) { return y > view.minY() && y < view.maxY(); };
    EXPECT_TRUE(inView(shownY("task 0")));
    EXPECT_FALSE(inView(shownY("task 35")));

    for (int drag = 0; drag < 8; ++drag)
    {
        dragUp();
    }
    const float lastY = shownY("task 35");
    EXPECT_TRUE(inView(lastY)) << "the last row sits at y " << lastY;
    // At the bottom of the list: the last row sits as far above the view's bottom as the first
    // sat below its top.
    EXPECT_NEAR(lastY - view.minY(), 76.0f, 0.5f);
    EXPECT_FALSE(inView(shownY("task 0")));
}

// A player with nothing completed is told so; a list with rows shows no such note.
TEST_F(CompletedAchievementTest, AnEmptyListSaysSo)
{
    installNine({});
    SavedKeys::set(SavedKeys::LEVEL, 0);
    CompletedAchievement* empty = CompletedAchievement::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_NE(labelWithText(empty, "No completed tasks yet"), nullptr);

    installNine({0});
    CompletedAchievement* one = CompletedAchievement::create();
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(labelWithText(one, "No completed tasks yet"), nullptr);
}

// Back clicks once, the plain click, and pops the list off the screen it was pushed on.
TEST_F(CompletedAchievementTest, BackClicksAndPopsToTheScreenUnderneath)
{
    installNine({});
    engine::Scene* menu = engine::Scene::create();
    run(menu);
    engine::Director::getInstance()->pushScene(CompletedAchievement::scene());
    frames(2);
    ASSERT_NE(runningLayer<CompletedAchievement>(), nullptr);
    forgetSounds();
    tap({640.0f, 40.0f});
    expectOneClick();
    frames(2);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), menu);
}

} // namespace
