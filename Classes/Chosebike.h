#pragma once

#include "Classes/SceneExit.h"
#include "engine/base/Size.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layer.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Widget.h"

#include <array>
#include <string>

namespace engine
{
class Label;
class MenuItemSprite;
class Ref;
class Sprite;
class Texture2D;
} // namespace engine

// The bike-selection screen, between the main menu and the store: the three bikes are the pages
// of a page view, turned by a swipe or by two arrows. The first bike is always available; the
// second once the player has liked the game's social page and reached level 4; the third at
// level 7. Under the bikes two hint lines say what a locked bike still needs and strike through
// what is already met, and the begin button turns into an unlock button on a locked bike.
//
// Choosing an available bike (its picture, or begin) records it in `ExtraStuff::biketype` and
// opens the store. Asking for the second bike without the like asks the Java host to open the
// social page and counts the like as granted half a second later, through the notification
// "printSomething"; leaving the screen before then cancels it. Any key release (the device's back
// key) returns to the main menu. Main thread only.
class Chosebike : public engine::Layer
{
public:
    static Chosebike* create();
    static engine::Scene* createScene();
    ~Chosebike() override;

    // Builds the screen; true unless the layer itself cannot be made.
    bool init() override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    // Builds the page view with the three bike pictures and their locks.
    void setbikelayout();
    // The page view's turning handler: the hints and the begin button follow the page shown.
    void pageviewEvent(engine::Ref* sender, engine::PageView::EventType type);
    // The bike pictures' touch handler: a click on the press, the choice on the release.
    void pageviewCallBack(engine::Ref* sender, engine::Widget::TouchEventType type);
    // The handler of the four menu items (back, begin, left arrow, right arrow), by tag.
    void backOrPlay(engine::Ref* sender);
    // Asks the host to open the social page; the like is recorded half a second later.
    void islikedonfb();
    void callnotification(float dt);
    // The observer of "printSomething": records the like.
    void printSomethingInCPP();

    int level = 0;
    engine::Sprite* bike2Lock = nullptr;
    engine::Sprite* bike3Lock = nullptr;
    engine::Size winSize;
    engine::Sprite* beginSprite = nullptr;
    engine::Sprite* beginPressedSprite = nullptr;
    engine::Texture2D* beginTexture = nullptr;
    engine::Texture2D* beginPressedTexture = nullptr;
    engine::Texture2D* unlockTexture = nullptr;
    engine::Texture2D* unlockPressedTexture = nullptr;
    std::array<std::string, 5> bikeImages;
    engine::Label* hintLabel = nullptr;
    engine::Label* subHintLabel = nullptr;
    engine::Sprite* likeStrike = nullptr;
    engine::Sprite* levelStrike = nullptr;
    engine::Sprite* likeIcon = nullptr;
    engine::Sprite* levelIcon = nullptr;
    engine::PageView* pageView = nullptr;
    engine::MenuItemSprite* beginItem = nullptr;

    // Menu item tags.
    static constexpr int kBackTag = 1;
    static constexpr int kBeginTag = 2;
    static constexpr int kLeftArrowTag = 3;
    static constexpr int kRightArrowTag = 4;

    // The levels that unlock the second and the third bike.
    static constexpr int kSecondBikeLevel = 4;
    static constexpr int kThirdBikeLevel = 7;

    static constexpr const char* kLikeNotification = "printSomething";
    // The like counts this long after it was asked for, scaled seconds.
    static constexpr float kLikeDelaySeconds = 0.5f;
    // The host activity's class, which opens the social page ("likeonfb", "()V").
    static constexpr const char* kHostActivityClass = "com/brevtalon/rovastel/AppActivity";

    static constexpr float kBackTransitionSeconds = 0.2f;
    static constexpr float kStoreTransitionSeconds = 0.5f;
    // A swipe shorter than this springs back, points.
    static constexpr float kScrollThreshold = 40.0f;

    // Read afresh from the saved keys at every call.
    static bool isSecondBikeAvailable();
    static bool isThirdBikeAvailable();

private:
    // Records `index` as the chosen bike and opens the store.
    void choose(int index);
    void backToMenu();
    void showBeginImages();
    void showUnlockImages();
    void pulseHint();
    // Hides both strikes and both icons.
    void hideConditions();

    SceneExit m_exit;
};
