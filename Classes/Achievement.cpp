#include "Classes/Achievement.h"

#include "Classes/AchivementChecker.h"
#include "Classes/GameOverScene.h"
#include "Classes/ListManager.h"
#include "Classes/Pictures.h"
#include "Classes/SavedKeys.h"
#include "Classes/TaskListValidator.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Saturating.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionMoveIn.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/CallFunc.h"
#include "engine/scene/DelayTime.h"
#include "engine/scene/Label.h"
#include "engine/scene/MoveTo.h"
#include "engine/scene/RepeatForever.h"
#include "engine/scene/ScaleTo.h"
#include "engine/scene/Sequence.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"

#include <algorithm>
#include <string>

namespace
{

const char* const kBoldFont = "fonts/RobotoCondensed-Bold.ttf";
const char* const kRegularFont = "fonts/Roboto-Condensed.ttf";
const char* const kStarDone = "star.png";
const char* const kStarOpen = "star_fill.png";

constexpr float kPanelX = 640.0f;
constexpr std::array<float, 3> kPanelY = {563.0f, 482.0f, 401.0f};
// Where the panels come back to after a level-up (a few points off their first places).
constexpr float kRefilledPanelX = 612.0f;
constexpr std::array<float, 3> kRefilledPanelY = {563.0f, 483.0f, 403.0f};
constexpr std::array<float, 3> kStarX = {570.0f, 630.0f, 691.0f};
constexpr float kStarY = 285.0f;
constexpr float kDividerDoneScale = 4.0f;
constexpr float kDividerOpenScale = 0.1f;

constexpr float kLevelUpDelaySeconds = 0.8f;
// The stagger also keeps the refills in slot order. Counted from `runAction`, each comes after its
// delay + 0.4 s sliding out + 0.4 s off screen, so at 1.0, 1.2 and 1.4 s. `refillSlot` relies on
// slot 2 being last.
constexpr std::array<float, 3> kSlotStartDelaySeconds = {0.2f, 0.4f, 0.6f};
constexpr float kSlideOutSeconds = 0.4f;
constexpr float kOffScreenSeconds = 0.4f;
constexpr float kSlideInSeconds = 0.2f;
constexpr float kDividerGrowSeconds = 0.2f;
constexpr float kResultsTransitionSeconds = 0.1f;
constexpr float kPulseSeconds = 0.5f;

// `init` reads a slot's task number through this table and `refillSlot` writes the new one through
// it, so the order ties each panel to its saved task.
const std::array<const SavedKeys::IntKey*, 3> kSlotKeys = {&SavedKeys::task1, &SavedKeys::task2, &SavedKeys::task3};

// Problems in the list are logged but do not stop the count. An empty "Tasks" gives 0, which
// `init` takes as no level left to play.
int taskCount()
{
    const engine::ValueMap root = ListManager::getInstance()->GetPlistData("task");
    for (const std::string& problem : TaskListValidator::problems(root))
    {
        engine::log("task list (task.plist): %s", problem.c_str());
    }
    return static_cast<int>(root.at("Tasks").asValueVector().size());
}

} // namespace

Achievement* Achievement::create()
{
    return engine::makeAutoreleased<Achievement>();
}

engine::Scene* Achievement::scene()
{
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(Achievement::create());
    return scene;
}

bool Achievement::init()
{
    if (!engine::Layer::init())
    {
        return false;
    }

    const int count = taskCount();
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    for (size_t slot = 0; slot < kSlotKeys.size(); ++slot)
    {
        taskNumbers[slot] = SavedKeys::get(*kSlotKeys[slot]);
    }
    const int level = SavedKeys::get(SavedKeys::LEVEL);

    // Every level already complete (or, in a damaged list, fewer levels than the player has
    // done): nothing to judge.
    if (level >= count / 3)
    {
        addBackground();
        addCentredMessage("More Levels Coming Soon....", true);
        addContinueMenu();
        continueItem->setEnabled(true);
        return true;
    }

    SavedKeys::set(SavedKeys::GameOver, true);
    std::array<bool, 3> done{};
    for (size_t slot = 0; slot < done.size(); ++slot)
    {
        done[slot] = AchivementChecker(taskNumbers[slot]).taskCheck();
    }

    starFillTexture = engine::TextureCache::getInstance()->addImage(kStarOpen);
    starTexture = engine::TextureCache::getInstance()->addImage(kStarDone);
    buildSlots(done);
    SavedKeys::set(SavedKeys::GameOver, false);
    addContinueMenu();

    if (!(done[0] && done[1] && done[2]))
    {
        continueItem->setEnabled(true);
        return true;
    }
    const bool lastLevel = taskNumbers[2] == count - 1;
    if (!saveLevelUp(level, lastLevel))
    {
        // Nothing of the level-up was kept, so nothing of it is shown. The three tasks stay
        // marked done in the task list: the next visit judges them done at once and tries again.
        continueItem->setEnabled(true);
        return true;
    }
    if (lastLevel)
    {
        // The last level of the list: there are no next tasks to slide in.
        updateLevel(0.0f);
        addBackground();
        addCentredMessage("You Completed All Levels", false);
        continueItem->setEnabled(true);
        return true;
    }
    m_medal->runAction(engine::Sequence::create(engine::DelayTime::create(kLevelUpDelaySeconds),
                                                engine::CallFunc::create([this] { runAction(); })));
    return true;
}

// Everything a level-up changes is saved at once, in one transaction, the moment the level is
// won: the animation that follows takes two seconds, and a player who quits (or a phone that
// kills the game) during it must find the old level or the new one, never a level with some of
// the next level's tasks. The next three tasks follow the largest of the current ones.
bool Achievement::saveLevelUp(int level, bool lastLevel)
{
    SavedKeys::Batch levelUp;
    levelUp.set(SavedKeys::LEVEL, engine::saturatingAdd(level, 1));
    if (!lastLevel)
    {
        const int largest = findmax(taskNumbers[0], taskNumbers[1], taskNumbers[2]);
        for (size_t k = 0; k < kSlotKeys.size(); ++k)
        {
            m_nextTasks[k] = engine::saturatingAdd(largest, static_cast<int>(k) + 1);
            levelUp.set(*kSlotKeys[k], m_nextTasks[k]);
        }
    }
    for (const SavedKeys::BoolKey* condition : {&SavedKeys::condition1, &SavedKeys::condition2, &SavedKeys::condition3})
    {
        levelUp.set(*condition, false);
    }
    if (!levelUp.save())
    {
        engine::log("Achievement: the level-up from level %d could not be saved; it is not shown", level);
        return false;
    }
    return true;
}

void Achievement::keyBackClicked(engine::Ref* /*sender*/)
{
    engine::AudioEngine::getInstance()->playEffect("click3.mp3");
    if (!m_exit.take())
    {
        return;
    }
    engine::Director::getInstance()->replaceScene(
        engine::TransitionMoveIn::createFromRight(kResultsTransitionSeconds, GameOverScene::createScene()));
}

void Achievement::runAction()
{
    // Counting goes on from the largest number, whatever the order of the slots: tasks 3, 4 and 5
    // start the counter at 5, and the refills take 6, 7 and 8.
    nextTask = findmax(taskNumbers[0], taskNumbers[1], taskNumbers[2]);
    for (int slot = 0; slot < 3; ++slot)
    {
        const size_t k = static_cast<size_t>(slot);
        dividers[k]->runAction(engine::ScaleTo::create(kDividerGrowSeconds, kDividerDoneScale));
        panels[k]->runAction(engine::Sequence::create(
            engine::DelayTime::create(kSlotStartDelaySeconds[k]),
            engine::MoveTo::create(kSlideOutSeconds, engine::Vec2(1800.0f, kRefilledPanelY[k])),
            engine::DelayTime::create(kOffScreenSeconds),
            engine::CallFunc::create([this, slot] { refillSlot(slot); })));
    }
}

int Achievement::findmax(int a, int b, int c)
{
    return std::max({a, b, c});
}

void Achievement::updateLevel(float /*dt*/)
{
    for (size_t k = 0; k < 3; ++k)
    {
        stars[k]->setTexture(starFillTexture.get());
        dividers[k]->setScale(kDividerOpenScale);
    }
    // The new level was saved when it was won; the medal only catches up with it.
    levelLabel->setString(std::to_string(SavedKeys::get(SavedKeys::LEVEL)));
}

void Achievement::buildSlots(const std::array<bool, 3>& done)
{
    addBackground();
    for (size_t k = 0; k < 3; ++k)
    {
        panels[k] = Pictures::sprite("panel.png");
        panels[k]->setPosition(kPanelX, kPanelY[k]);
        addChild(panels[k]);

        // Stars are children of the layer and stay in place during the level-up, while the label,
        // divider and tick below are children of the panel and travel with it.
        stars[k] = Pictures::sprite(kStarDone);
        stars[k]->setPosition(kStarX[k], kStarY);
        addChild(stars[k]);
    }

    m_medal = Pictures::sprite("medal.png");
    m_medal->setPosition(640.0f, 150.0f);
    addChild(m_medal);
    levelLabel = engine::Label::createWithTTF(std::to_string(SavedKeys::get(SavedKeys::LEVEL)), kBoldFont, 30.0f);
    levelLabel->setTextColor(engine::Color4B{0, 0, 0, 255});
    levelLabel->setPosition(21.0f, 56.0f);
    m_medal->addChild(levelLabel);

    for (size_t k = 0; k < 3; ++k)
    {
        taskLabels[k] = engine::Label::createWithTTF(Achivement(taskNumbers[k]).getTaskName(), kBoldFont, 30.0f);
        taskLabels[k]->setTextColor(engine::Color4B{255, 255, 255, 255});
        taskLabels[k]->setPosition(522.0f, 26.0f);
        panels[k]->addChild(taskLabels[k]);

        dividers[k] = Pictures::sprite("NewFolder/divider_main_screen.png");
        dividers[k]->setPosition(522.0f, 25.0f);
        panels[k]->addChild(dividers[k], 30);

        okIcons[k] = Pictures::sprite("ok_icon.png");
        okIcons[k]->setPosition(1107.0f, 24.0f);
        panels[k]->addChild(okIcons[k]);

        showSlot(static_cast<int>(k), done[k]);
    }
}

// Done: tick shown, the plain star, the divider drawn out; open: no tick, the filled star, the
// divider shrunk.
void Achievement::showSlot(int slot, bool done)
{
    const size_t k = static_cast<size_t>(slot);
    okIcons[k]->setVisible(done);
    stars[k]->setTexture(done ? starTexture.get() : starFillTexture.get());
    dividers[k]->setScale(done ? kDividerDoneScale : kDividerOpenScale);
}

// A panel comes back from the left with the next task of the list.
void Achievement::refillSlot(int slot)
{
    const size_t k = static_cast<size_t>(slot);
    panels[k]->setPosition(-1800.0f, kRefilledPanelY[k]);
    panels[k]->runAction(engine::MoveTo::create(kSlideInSeconds, engine::Vec2(kRefilledPanelX, kRefilledPanelY[k])));
    okIcons[k]->setVisible(false);
    // The slot's new task, saved with the level-up (one past the last one handed out).
    nextTask = m_nextTasks[k];
    taskLabels[k]->setString(Achivement(nextTask).getTaskName());
    stars[k]->setTexture(starFillTexture.get());
    if (slot == 2)
    {
        updateLevel(0.0f);
        if (!continueItem->isEnabled())
        {
            continueItem->setEnabled(true);
        }
    }
}

void Achievement::addContinueMenu()
{
    continueItem = Pictures::menuItem("continue.png", "continue_touch.png",
                                      [this](engine::Ref* sender) { keyBackClicked(sender); });
    continueItem->setPosition(640.0f, 56.0f);
    // After this call each way through `init` must enable the button or start the level-up, which
    // does so at its end; otherwise the player could not continue.
    continueItem->setEnabled(false);
    engine::Menu* menu = engine::Menu::create(continueItem);
    menu->setPosition(0.0f, 0.0f);
    addChild(menu, 3);
}

void Achievement::addCentredMessage(const char* text, bool pulsing)
{
    engine::Label* label = engine::Label::createWithTTF(text, kRegularFont, 60.0f);
    label->setTextColor(engine::Color4B{0, 0, 0, 255});
    label->setPosition(visibleSize.width / 2.0f, visibleSize.height / 2.0f);
    addChild(label);
    if (pulsing)
    {
        // One beat takes 1 s and ends at the scale of 1 it began with, so the repeats join without
        // a jump.
        label->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::ScaleTo::create(kPulseSeconds, 1.5f), engine::ScaleTo::create(kPulseSeconds, 1.0f))));
    }
}

void Achievement::addBackground()
{
    engine::Sprite* background = Pictures::sprite("blurr.jpg");
    background->setPosition(640.0f, 360.0f);
    addChild(background);
}
