#pragma once

#include "Classes/SceneExit.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layer.h"

#include <array>
#include <string>

namespace engine
{
class Label;
class MenuItemSprite;
class Node;
class Ref;
class Sprite;
class Texture2D;
} // namespace engine

// The levels-and-tasks screen, shown after every ride: it judges the current level's three tasks
// against the ride that just ended, shows each with a star and a tick, and when all three are
// done plays the level-up (the medal's number rises and the three panels slide out and come back
// with the next three tasks). The new level and tasks are saved together the moment the level is
// won; the animation only shows them, and ends in the level-up moment: a fanfare, a burst of
// sparks and the medal growing as its number rises. Every open task shows how far it has come
// ("2 / 3"). Its one exit is the continue button to the results screen, which stays disabled
// (and is drawn so) while the level-up runs.
class Achievement : public engine::Layer
{
public:
    static Achievement* create();
    static engine::Scene* scene();
    bool init() override;

    // The continue button: the results screen moves in from the right.
    void keyBackClicked(engine::Ref* sender);
    // The level-up animation, from 0.8 s after the screen opens.
    void runAction();
    static int findmax(int a, int b, int c);
    // The medal shows the saved "LEVEL" (already raised when the level was won); stars and
    // dividers reset.
    void updateLevel(float dt);

    engine::Size visibleSize;
    std::array<int, 3> taskNumbers{};
    std::array<engine::Sprite*, 3> panels{};
    std::array<engine::Sprite*, 3> stars{};
    std::array<engine::Sprite*, 3> okIcons{};
    std::array<engine::Sprite*, 3> dividers{};
    engine::Label* levelLabel = nullptr;
    std::array<engine::Label*, 3> taskLabels{};
    // The progress of each slot's task while it is open ("2 / 3"; empty once it is done).
    std::array<engine::Label*, 3> progressLabels{};
    engine::RefPtr<engine::Texture2D> starFillTexture;
    engine::RefPtr<engine::Texture2D> starTexture;
    int nextTask = 0;
    engine::MenuItemSprite* continueItem = nullptr;

private:
    // Saves the new "LEVEL", the next three tasks (none after the last level) and the cleared
    // conditions together; false (logged) when none of them was saved.
    bool saveLevelUp(int level, bool lastLevel);
    void buildSlots(const std::array<bool, 3>& done, const std::array<std::string, 3>& progress);
    void showSlot(int slot, bool done);
    // The fanfare, the sparks over `at` (screen points) and the medal's growth.
    void celebrateLevelUp(engine::Vec2 at);
    void refillSlot(int slot);
    void addContinueMenu();
    void addCentredMessage(const char* text, bool pulsing);
    void addBackground();

    engine::Sprite* m_medal = nullptr;
    // The next level's task numbers, by slot, as the level-up saved them.
    std::array<int, 3> m_nextTasks{};
    SceneExit m_exit;
};
