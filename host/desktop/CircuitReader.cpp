/*
 * Turns the running scene and the saved keys into plain values for the task bot. Nothing is kept
 * between calls: the screen, a button's place and the progress are each looked up afresh, so an
 * answer holds only for the moment it was asked. Scene questions go through SceneInspector, while
 * progress joins the saved keys with the task list's records.
 */
#include "host/desktop/CircuitReader.h"

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "host/desktop/SceneInspector.h"

#include "Classes/Achievement.h"
#include "Classes/Achivement.h"
#include "Classes/Chosebike.h"
#include "Classes/ExtraStuff.h"
#include "Classes/GameOverScene.h"
#include "Classes/ListManager.h"
#include "Classes/MainMenu.h"
#include "Classes/MainScene.h"
#include "Classes/SavedKeys.h"
#include "engine/ui/Button.h"
#include "engine/ui/MenuItemSprite.h"

namespace host::CircuitReader
{

namespace
{

// A missing `Tasks` key, or one that is not an array, counts as no tasks, which makes the level
// count 0 as well.
int taskCount()
{
    const engine::ValueMap root = ListManager::getInstance()->GetPlistData("task");
    const engine::Value* tasks = root.find("Tasks");
    if (tasks == nullptr || tasks->type() != engine::Value::Type::Vector)
    {
        return 0;
    }
    return static_cast<int>(tasks->asValueVector().size());
}

} // namespace

Screen runningScreen()
{
    // The checks run in order and the first layer type found decides; when none is found the
    // answer is Other.
    if (SceneInspector::runningLayer<MainMenu>() != nullptr)
    {
        return Screen::MainMenu;
    }
    if (SceneInspector::runningLayer<Chosebike>() != nullptr)
    {
        return Screen::BikeSelection;
    }
    if (SceneInspector::runningLayer<ExtraStuff>() != nullptr)
    {
        return Screen::Store;
    }
    if (SceneInspector::runningLayer<MainScene>() != nullptr)
    {
        return Screen::Ride;
    }
    if (SceneInspector::runningLayer<Achievement>() != nullptr)
    {
        return Screen::Levels;
    }
    if (SceneInspector::runningLayer<GameOverScene>() != nullptr)
    {
        return Screen::Results;
    }
    return Screen::Other;
}

bool resultsButtonsReady()
{
    // The replay button stands for the whole screen. The null checks come first, so asking on
    // another screen simply gives false, and a paused Director also counts as not ready.
    const GameOverScene* results = SceneInspector::runningLayer<GameOverScene>();
    return results != nullptr && results->replayButton != nullptr && results->replayButton->isEnabled() &&
           !engine::Director::getInstance()->isPaused();
}

Progress readProgress()
{
    Progress progress;
    progress.level = SavedKeys::get(SavedKeys::LEVEL);
    // Three tasks make a level, and the integer division drops an incomplete last one: 62 entries
    // give 20 levels.
    progress.levelCount = taskCount() / 3;
    const std::array<int, 3> numbers = {SavedKeys::get(SavedKeys::task1), SavedKeys::get(SavedKeys::task2),
                                        SavedKeys::get(SavedKeys::task3)};
    for (size_t slot = 0; slot < numbers.size(); ++slot)
    {
        // The saved key holds only the task's number; the record built from it supplies the type,
        // mode, target and status. Slot 0 is task1, slot 2 is task3.
        const Achivement record(numbers[slot]);
        TaskPlanner::Task& task = progress.tasks[slot];
        task.type = record.getTaskType();
        task.mode = record.getTaskMode();
        task.target = record.getTaskTarget();
        task.status = record.getTaskStatus();
        // A task the list does not hold can never be done; the bot need not try.
        task.done = record.getIsTaskDone() || !record.isInList();
    }
    TaskPlanner::Player& player = progress.player;
    player.coins = SavedKeys::get(SavedKeys::coins);
    player.helmets = SavedKeys::get(SavedKeys::avalhelemet);
    player.slowMotions = SavedKeys::get(SavedKeys::avalslowmotions);
    player.slowMotionsUsed = SavedKeys::get(SavedKeys::useslowmo);
    player.doubler = SavedKeys::get(SavedKeys::avaldoublerAtResults);
    return progress;
}

std::optional<engine::Vec2> tagPoint(const std::vector<int>& tags)
{
    // Without a settled scene there is nothing to search, so the caller gets the same empty answer
    // as for a tag path that leads nowhere.
    engine::Scene* scene = SceneInspector::settledScene();
    engine::Node* node = scene != nullptr ? SceneInspector::findByTagPath(*scene, tags) : nullptr;
    if (node == nullptr)
    {
        return std::nullopt;
    }
    return SceneInspector::centre(*node);
}

} // namespace host::CircuitReader
