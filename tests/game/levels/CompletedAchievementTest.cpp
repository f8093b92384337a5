#include "ScreenFixture.h"

#include "Classes/CompletedAchievement.h"
#include "Classes/SavedKeys.h"
#include "engine/core/Director.h"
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
        ValueVector tasks;
        for (int i = 0; i < 9; ++i)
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

    static std::vector<std::string> texts(int level)
    {
        SavedKeys::set(SavedKeys::LEVEL, level);
        CompletedAchievement* screen = CompletedAchievement::create();
        return screen ? screen->completedTexts : std::vector<std::string>{};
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
    installNine({0, 1, 2, 4});
    SavedKeys::set(SavedKeys::LEVEL, 1);
    CompletedAchievement* screen = CompletedAchievement::create();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->scrollView, nullptr);
    EXPECT_EQ(screen->scrollView->getContentSize(), engine::Size(1280.0f, 550.0f));
    EXPECT_EQ(screen->scrollView->getInnerContainerSize(), engine::Size(1280.0f, 1280.0f));
    std::vector<float> labelYs;
    for (engine::Node* child : screen->scrollView->getInnerContainer()->getChildren())
    {
        if (auto* label = dynamic_cast<engine::Label*>(child))
        {
            labelYs.push_back(label->getPosition().y);
        }
    }
    EXPECT_EQ(labelYs, (std::vector<float>{1246.0f, 1156.0f, 1066.0f, 976.0f}));
}

TEST_F(CompletedAchievementTest, BackPopsToTheScreenUnderneath)
{
    installNine({});
    engine::Scene* menu = engine::Scene::create();
    run(menu);
    engine::Director::getInstance()->pushScene(CompletedAchievement::scene());
    frames(2);
    ASSERT_NE(runningLayer<CompletedAchievement>(), nullptr);
    tap({640.0f, 40.0f});
    frames(2);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), menu);
}

} // namespace
