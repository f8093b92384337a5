#pragma once

#include "Classes/SceneExit.h"
#include "engine/base/Size.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layer.h"
#include "engine/ui/Widget.h"

namespace engine
{
class Button;
class Node;
class Ref;
} // namespace engine

// The hub of the game: the screen the start-up opens and the pause overlay, the bike selection,
// the results and the settings return to. Built from the layout "NewFolder/MainScene.csb" on every
// visit: its panels slide in, the level button shows the player's level, and each button opens a
// screen or asks the Java host for a service. Buttons act on the press, not on the release. Any
// key release (the device's back key) ends the game from here.
class MainMenu : public engine::Layer
{
public:
    static MainMenu* create();
    // A new scene holding a new menu.
    static engine::Scene* scene();

    // Builds the menu from its layout; false only when the layer itself cannot be made. A layout
    // that is missing or lacks a tagged node leaves that part out (logged); the back key still
    // works.
    bool init() override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;
    // Back from under the completed-tasks list: the menu's ways out work again.
    void onEnter() override;

    // The country code the menu logs; this build always answers "false".
    const char* checkcountry();
    // Every menu button's touch handler: on the press, a click, then the action of the sender's tag.
    void onButtonClick(engine::Ref* sender, engine::Widget::TouchEventType type);

    engine::Node* layoutRoot = nullptr;
    engine::Size visibleSize;
    engine::Button* settingsButton = nullptr;
    engine::Button* shareButton = nullptr;
    engine::Button* rateButton = nullptr;
    engine::Button* giftButton = nullptr;

    // Layout tags.
    static constexpr int kPanelTag = 4;
    static constexpr int kLeaderboardTag = 6;
    static constexpr int kPlayTag = 7;
    static constexpr int kLayoutMoreAppsTag = 8;
    static constexpr int kMoreAppsTag = 9;
    static constexpr int kLevelTag = 10;
    static constexpr int kSettingsTag = 11;
    static constexpr int kShareTag = 12;
    static constexpr int kRateTag = 13;
    static constexpr int kGiftTag = 14;
    static constexpr int kLeftDecorationTag = 16;
    static constexpr int kRightDecorationTag = 17;
    static constexpr int kLevelTextTag = 99;

    // Where the panels go, points, and how fast, seconds.
    static constexpr float kPanelStartX = 1600.0f;
    static constexpr float kPanelEndX = 1177.0f;
    static constexpr float kPanelY = 360.0f;
    static constexpr float kPanelSeconds = 0.2f;
    static constexpr float kBottomRowY = 70.0f;
    static constexpr float kLevelButtonSeconds = 0.15f;
    static constexpr float kBottomButtonSeconds = 0.1f;
    static constexpr float kBottomPauseSeconds = 0.1f;
    static constexpr float kLeftDecorationX = 533.0f;
    static constexpr float kLeftDecorationSeconds = 0.5f;
    static constexpr float kRightDecorationX = 615.0f;
    static constexpr float kRightDecorationSeconds = 1.0f;
    static constexpr float kPlayTransitionSeconds = 0.2f;

private:
    void replaceMoreAppsButton(engine::Node* panel);
    // Moves the bottom-row button at `index` (level, settings, share, rate, gift) up into the
    // row, then starts the next one: each waits for the one before it.
    void raiseBottomButton(size_t index);
    void listen(engine::Node* parent, int tag);
    void showLevel();
    engine::Node* child(engine::Node* parent, int tag, const char* what) const;
    static void openLeaderboard();

    SceneExit m_exit;
};
