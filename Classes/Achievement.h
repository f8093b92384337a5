#pragma once

#include "Classes/SceneExit.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layer.h"

#include <array>

namespace engine
{
class Label;
class MenuItemSprite;
class Ref;
class Sprite;
class Texture2D;
} // namespace engine

// The levels-and-tasks screen, shown after every ride: it judges the current level's three tasks
// against the ride that just ended, shows each with a star and a tick, and when all three are
// done plays the level-up (the medal's number rises and the three panels slide out and come back
// with the next three tasks). The new level and tasks are saved together the moment the level is
// won; the animation only shows them. Its one exit is the continue button to the results screen,
// which stays disabled while the level-up runs.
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
    engine::RefPtr<engine::Texture2D> starFillTexture;
    engine::RefPtr<engine::Texture2D> starTexture;
    int nextTask = 0;
    engine::MenuItemSprite* continueItem = nullptr;

private:
    // Saves the new "LEVEL", the next three tasks (none after the last level) and the cleared
    // conditions together; false (logged) when none of them was saved.
    bool saveLevelUp(int level, bool lastLevel);
    void buildSlots(const std::array<bool, 3>& done);
    void showSlot(int slot, bool done);
    void refillSlot(int slot);
    void addContinueMenu();
    void addCentredMessage(const char* text, bool pulsing);
    void addBackground();

    engine::Sprite* m_medal = nullptr;
    // The next level's task numbers, by slot, as the level-up saved them.
    std::array<int, 3> m_nextTasks{};
    SceneExit m_exit;
};
