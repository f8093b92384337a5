#pragma once

#include "Classes/SceneExit.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/ui/Layer.h"
#include "engine/ui/Widget.h"

namespace engine
{
class Label;
class MenuItemSprite;
class Node;
class Ref;
class Sprite;
class Texture2D;
} // namespace engine

// The heads-up layer over a ride: the pause button, the slow-motion button with the charges
// left, the distance counter, the helmets owned, the ride's coin multiplier, the first-ride
// tutorial picture, and the two screen halves the ride uses as its brake and accelerator zones.
// It carries out the slow motion itself (the whole game at half speed for one second of scaled
// time) and owns the pause overlay, a panel loaded from "NewFolder/PauseScene.csb" that slides in
// from the left and then pauses the Director.
//
// One per ride, made by the ride scene's factory before the ride layer, so the ride can attach its
// touch listeners to the zones and the tutorial picture and write the distance and helmet labels
// (the public members below). The HUD never touches the ride; it reads the counts once when built
// and writes back only the slow-motion keys and the two volume toggles. Main thread only.
class HudLayer : public engine::Layer
{
public:
    static HudLayer* create();
    bool init() override;
    // A slow motion still running when the ride is left (home, restart, the end of the ride) ends
    // here, so the next screen does not run at half speed.
    void cleanup() override;

    // Both menu items: tag 1 pauses, tag 2 starts a slow motion when a charge is left.
    void menuCloseCallback(engine::Ref* sender);
    // The end of a slow motion, one second of scaled time after it started.
    void setdefaultsacletime(float dt);

    // The pause overlay: built once at the end of `init`; shown by the pause button; the Director
    // stops 0.15 s later, once the panel has slid in.
    void pausescene();
    void pauseMethod(engine::Ref* sender);
    void PauseWithAction();
    // The restart, resume and home buttons of the panel; they act on the touch's first event.
    void onButtonClick(engine::Ref* sender, engine::Widget::TouchEventType eventType);

    static constexpr int kPauseTag = 1;
    static constexpr int kSlowMotionTag = 2;
    static constexpr int kPanelTag = 37;
    static constexpr int kRestartTag = 38;
    static constexpr int kResumeTag = 39;
    static constexpr int kHomeTag = 40;
    static constexpr int kSoundTag = 41;
    static constexpr int kMusicTag = 42;

    // Where the panel waits off screen and where it stops when shown (HUD coordinates).
    static constexpr engine::Vec2 kPanelHidden{-1500.0f, 360.0f};
    static constexpr engine::Vec2 kPanelShown{146.0f, 360.0f};
    static constexpr float kPanelSlideSeconds = 0.1f;
    static constexpr float kPauseDelaySeconds = 0.15f;
    // A slow motion: this time scale for this long in scaled time (so twice as long in real time).
    static constexpr float kSlowMotionScale = 0.5f;
    static constexpr float kSlowMotionSeconds = 1.0f;

    // Window size in design units, read when the HUD is built.
    engine::Size winSize;
    // Counts read from the settings store when the HUD is built; the slow-motion count follows
    // every use, and slowMotionUses is the running total last written to "useslowmo".
    int helmetCount = 0;
    int doublerCount = 0;
    int slowMotionCount = 0;
    int slowMotionUses = 0;

    // The ride's tutorial listener sits on this picture; the ride hides it after the first ride.
    engine::Sprite* tutorialImage = nullptr;
    engine::MenuItemSprite* pauseButton = nullptr;
    engine::MenuItemSprite* slowMotionButton = nullptr;
    engine::Label* slowMotionLabel = nullptr;
    engine::Sprite* slowMotionRing = nullptr;
    // The ride writes the distance (points / 10) here every frame.
    engine::Label* distanceLabel = nullptr;
    engine::Sprite* helmetIcon = nullptr;
    // The ride writes the helmets left here when one is spent.
    engine::Label* helmetLabel = nullptr;
    engine::Sprite* doublerIcon = nullptr;
    engine::Label* doublerLabel = nullptr;
    // The brake (left) and accelerator (right) halves, anchored at their lower-left corners.
    engine::Sprite* leftTouchZone = nullptr;
    engine::Sprite* rightTouchZone = nullptr;

    // The pause overlay: the layout's root (nullptr when the layout cannot be loaded), the sliding
    // panel (tag 37) and the two toggles (tags 41, 42) with their pictures.
    engine::Node* pauseOverlay = nullptr;
    engine::Node* pausePanel = nullptr;
    engine::Sprite* soundIcon = nullptr;
    engine::Sprite* musicIcon = nullptr;
    engine::RefPtr<engine::Texture2D> musicTexture;
    engine::RefPtr<engine::Texture2D> musicOffTexture;
    engine::RefPtr<engine::Texture2D> soundTexture;
    engine::RefPtr<engine::Texture2D> soundOffTexture;

private:
    void buildElements();
    engine::Label* addLabel(int value, const engine::Vec2& position, int localZ);
    void attachOverlayButton(int tag);
    void attachToggle(engine::Sprite* icon, bool isMusic);
    bool toggle(engine::Sprite* icon, bool isMusic);
    void showToggle(engine::Sprite* icon, bool isMusic, bool on);
    void slidePanelOut();
    void stopPendingPause();

    // True between the press of the slow-motion button and `setdefaultsacletime`.
    bool m_slowMotionActive = false;
    // The toggles' states (what they show): on means the volume key is above 0.
    bool m_soundOn = true;
    bool m_musicOn = true;
    // The tutorial picture is drawn over the overlay, so it steps aside while the panel is open.
    bool m_tutorialHiddenByPause = false;

    SceneExit m_exit;
};
