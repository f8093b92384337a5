#include "HudFixture.h"

#include "Classes/HudLayer.h"
#include "Classes/MainMenu.h"
#include "Classes/MainScene.h"
#include "Classes/SavedKeys.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/MenuItemSprite.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace
{

using engine::SoundLog;

engine::Director* director()
{
    return engine::Director::getInstance();
}

// Where the panel stands, in the HUD's coordinates: off screen to the left, and on screen.
const engine::Vec2 kPanelOffScreen(-1500.0f, 360.0f);
const engine::Vec2 kPanelOnScreen(146.0f, 360.0f);

float timeScale()
{
    return director()->getScheduler()->getTimeScale();
}

class PauseOverlayTest : public HudFixture
{
protected:
    static engine::Node* panelButton(HudLayer* hud, int tag)
    {
        return hud->pausePanel->getChildByTag(tag);
    }

    // A widget button acts on the touch's first event.
    static void press(HudLayer* hud, int tag)
    {
        tapNode(panelButton(hud, tag));
    }

    // Counts the touches offered to `node` with scene-graph priority (claiming them), the way
    // the ride listens on the HUD's zones.
    static std::shared_ptr<int> listenOn(engine::Node* node)
    {
        auto counter = std::make_shared<int>(0);
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [counter, node](engine::Touch* touch, engine::Event*)
        {
            const engine::Vec2 local = node->convertToNodeSpace(touch->getLocation());
            const engine::Size size = node->getContentSize();
            if (local.x < 0 || local.y < 0 || local.x > size.width || local.y > size.height)
            {
                return false;
            }
            ++*counter;
            return true;
        };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        return counter;
    }
};

// The panel slides in over 0.1 s while the game still runs; the Director stops at 0.15 s.
TEST_F(PauseOverlayTest, PauseSlidesThePanelInThenStopsTheGame)
{
    SavedKeys::set(SavedKeys::avalslowmotions, 1);
    HudLayer* hud = runHud();
    ASSERT_NE(hud->pauseOverlay, nullptr);
    EXPECT_FALSE(hud->pauseOverlay->isVisible());
    EXPECT_EQ(hud->pausePanel->getPosition(), kPanelOffScreen);

    tapNode(hud->pauseButton);
    EXPECT_TRUE(hud->pauseOverlay->isVisible());
    EXPECT_FALSE(hud->pauseButton->isVisible());
    EXPECT_FALSE(hud->slowMotionButton->isVisible());
    EXPECT_FALSE(hud->slowMotionLabel->isVisible());

    frames(6);
    EXPECT_EQ(hud->pausePanel->getPosition(), kPanelOnScreen);
    EXPECT_FALSE(director()->isPaused());
    frames(3);
    EXPECT_TRUE(director()->isPaused());

    // Paused: nothing scheduled moves.
    float ticked = 0.0f;
    hud->schedule([&ticked](float dt) { ticked += dt; }, "probe");
    seconds(1.0f);
    EXPECT_EQ(ticked, 0.0f);
}

// Resume brings back the visibility of the buttons, not the slow-motion button's enabled state;
// the tutorial picture, which would cover the panel, steps aside while paused.
TEST_F(PauseOverlayTest, ResumeRestoresVisibilityButNotTheEnabledState)
{
    HudLayer* hud = runHud();
    ASSERT_FALSE(hud->slowMotionButton->isEnabled());
    pauseGame(hud);
    EXPECT_FALSE(hud->tutorialImage->isVisible());

    press(hud, HudLayer::kResumeTag);
    EXPECT_FALSE(director()->isPaused());
    EXPECT_TRUE(hud->pauseButton->isVisible());
    EXPECT_TRUE(hud->slowMotionButton->isVisible());
    EXPECT_TRUE(hud->slowMotionLabel->isVisible());
    EXPECT_FALSE(hud->slowMotionButton->isEnabled());
    EXPECT_FALSE(hud->pauseOverlay->isVisible());
    EXPECT_TRUE(hud->tutorialImage->isVisible());
    frames(7);
    EXPECT_EQ(hud->pausePanel->getPosition(), kPanelOffScreen);

    // A tutorial picture the ride had already hidden stays hidden.
    hud->tutorialImage->setVisible(false);
    pauseGame(hud);
    press(hud, HudLayer::kResumeTag);
    EXPECT_FALSE(hud->tutorialImage->isVisible());
}

// A pause in the middle of a slow motion keeps the half time scale; on resume the slow motion
// runs for the rest of its second of scaled time, however long the game stood still.
TEST_F(PauseOverlayTest, PauseDuringASlowMotionResumesItsRemainingTime)
{
    SavedKeys::set(SavedKeys::avalslowmotions, 1);
    HudLayer* hud = runHud();
    ScaledClock clock(hud);
    tapNode(hud->slowMotionButton);
    frames(29);
    pauseGame(hud);
    const float slowedBeforePause = clock.seconds;
    EXPECT_GT(slowedBeforePause, 0.3f);
    seconds(3.0f);
    EXPECT_FLOAT_EQ(timeScale(), 0.5f);
    EXPECT_FLOAT_EQ(clock.seconds, slowedBeforePause);
    EXPECT_FALSE(hud->slowMotionButton->isEnabled());

    press(hud, HudLayer::kResumeTag);
    int realFrames = 1;
    while (timeScale() < 1.0f && realFrames < 400)
    {
        frames(1);
        ++realFrames;
    }
    EXPECT_NEAR(clock.seconds, 1.0f, 1.5f * kFrameSeconds);
    EXPECT_NEAR(realFrames * kFrameSeconds, 2.0f * (1.0f - slowedBeforePause), 2.5f * kFrameSeconds);
    EXPECT_TRUE(hud->slowMotionButton->isEnabled());
}

// Home and restart work from the paused state: sound stops, the Director runs again, the new
// scene replaces the ride, and a slow motion in progress does not follow the player there.
TEST_F(PauseOverlayTest, HomeAndRestartLeaveThePausedRideForARunningScene)
{
    struct Case
    {
        const char* name;
        int tag;
        bool expectMenu;
    };
    const Case cases[] = {{"home", HudLayer::kHomeTag, true}, {"restart", HudLayer::kRestartTag, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SavedKeys::set(SavedKeys::avalslowmotions, 1);
        HudLayer* hud = runHud();
        const engine::RefPtr<engine::Scene> ride(director()->getRunningScene());
        tapNode(hud->slowMotionButton);
        pauseGame(hud);
        engine::AudioEngine::getInstance()->getSoundLog().clear();

        press(hud, c.tag);
        EXPECT_FALSE(director()->isPaused());
        EXPECT_NE(director()->getRunningScene(), ride.get());
        EXPECT_EQ(runningLayer<MainMenu>() != nullptr, c.expectMenu);
        EXPECT_EQ(runningLayer<MainScene>() != nullptr, !c.expectMenu);
        EXPECT_FLOAT_EQ(timeScale(), 1.0f);
        seconds(0.5f);
        EXPECT_FALSE(director()->isPaused());

        std::vector<SoundLog::What> calls;
        for (const SoundLog::Entry& entry : engine::AudioEngine::getInstance()->getSoundLog().take())
        {
            calls.push_back(entry.what);
        }
        EXPECT_NE(std::find(calls.begin(), calls.end(), SoundLog::What::StopAllEffects), calls.end());
        EXPECT_NE(std::find(calls.begin(), calls.end(), SoundLog::What::StopMusic), calls.end());
    }
}

// Home and restart pressed in one frame (a phone delivers both when a frame stalls): the first
// acts, once, and the menu stays.
TEST_F(PauseOverlayTest, OnlyTheFirstWayOutOfAFrameActs)
{
    HudLayer* hud = runHud();
    pauseGame(hud);
    const engine::Vec2 home = centreOf(panelButton(hud, HudLayer::kHomeTag));
    tapsInOneFrame({home, home, centreOf(panelButton(hud, HudLayer::kRestartTag))});
    MainMenu* menu = runningLayer<MainMenu>();
    ASSERT_NE(menu, nullptr);
    seconds(0.5f);
    EXPECT_EQ(runningLayer<MainMenu>(), menu);
}

// A button pressed after the panel has arrived but before the Director stops (0.1 s to 0.15 s)
// must not be followed by the pause it overtook.
TEST_F(PauseOverlayTest, AButtonPressedDuringTheSlideInCancelsThePendingPause)
{
    for (int tag : {HudLayer::kResumeTag, HudLayer::kHomeTag})
    {
        SCOPED_TRACE(tag);
        HudLayer* hud = runHud();
        tapNode(hud->pauseButton);
        frames(6);
        ASSERT_FALSE(director()->isPaused());
        press(hud, tag);
        seconds(0.5f);
        EXPECT_FALSE(director()->isPaused());
    }
}

// Each toggle flips its picture, its saved volume and the volume in force. A value the settings
// screen left between 0 and 1 shows as on and comes back as 1.0 after two taps.
TEST_F(PauseOverlayTest, TogglesSaveAndApplyAtOnceAndTwoTapsComeBack)
{
    struct Case
    {
        const char* name;
        bool music;
        std::optional<float> stored;
        bool shownOn;
    };
    const Case cases[] = {
        {"sound never stored", false, std::nullopt, true},
        {"music never stored", true, std::nullopt, true},
        {"sound off", false, 0.0f, false},
        {"music off", true, 0.0f, false},
        {"sound from the settings slider", false, 0.4f, true},
        {"music from the settings slider", true, 0.4f, true},
    };
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const SavedKeys::FloatKey& key = c.music ? SavedKeys::MUSIC : SavedKeys::SOUND;
        if (c.stored)
        {
            SavedKeys::set(key, *c.stored);
        }
        HudLayer* hud = runHud();
        engine::Sprite* icon = c.music ? hud->musicIcon : hud->soundIcon;
        engine::Texture2D* on = (c.music ? hud->musicTexture : hud->soundTexture).get();
        engine::Texture2D* off = (c.music ? hud->musicOffTexture : hud->soundOffTexture).get();
        ASSERT_NE(on, nullptr);
        ASSERT_NE(off, nullptr);
        const auto volume = [&] { return c.music ? audio->getBackgroundMusicVolume() : audio->getEffectsVolume(); };
        EXPECT_EQ(icon->getTexture(), c.shownOn ? on : off);

        pauseGame(hud);
        tapNode(icon);
        const float first = c.shownOn ? 0.0f : 1.0f;
        EXPECT_EQ(icon->getTexture(), c.shownOn ? off : on);
        EXPECT_FLOAT_EQ(SavedKeys::get(key), first);
        EXPECT_FLOAT_EQ(volume(), first);

        tapNode(icon);
        EXPECT_EQ(icon->getTexture(), c.shownOn ? on : off);
        EXPECT_FLOAT_EQ(SavedKeys::get(key), 1.0f - first);
        EXPECT_FLOAT_EQ(volume(), 1.0f - first);
        press(hud, HudLayer::kResumeTag);
    }
}

// A tap just outside a toggle is not taken by it: it changes nothing and reaches the node
// beneath (here the panel).
TEST_F(PauseOverlayTest, ATapJustOutsideAToggleReachesTheNodeBeneath)
{
    HudLayer* hud = runHud();
    engine::Node* background = hud->pausePanel->getChildByName("panelBackground");
    ASSERT_NE(background, nullptr);
    auto panelTouches = listenOn(background);
    pauseGame(hud);

    const engine::Rect box = hud->soundIcon->getBoundingBox();
    const engine::Vec2 outside = hud->pausePanel->convertToWorldSpace(
        engine::Vec2(box.origin.x + box.size.width + 2, box.origin.y + box.size.height / 2));
    tap(outside);
    EXPECT_EQ(*panelTouches, 1);
    EXPECT_EQ(hud->soundIcon->getTexture(), hud->soundTexture.get());
    EXPECT_FLOAT_EQ(SavedKeys::get(SavedKeys::SOUND), 1.0f);

    const engine::Vec2 inside = hud->pausePanel->convertToWorldSpace(
        engine::Vec2(box.origin.x + box.size.width - 2, box.origin.y + box.size.height / 2));
    tap(inside);
    EXPECT_EQ(*panelTouches, 1);
    EXPECT_EQ(hud->soundIcon->getTexture(), hud->soundOffTexture.get());
}

// While the panel is open the ride's zones under it hear nothing: a paused game does not brake
// or rev. Before and after, they hear every tap.
TEST_F(PauseOverlayTest, TheOpenPanelKeepsTouchesFromTheRideZones)
{
    HudLayer* hud = runHud();
    auto brakes = listenOn(hud->leftTouchZone);
    auto throttles = listenOn(hud->rightTouchZone);
    hud->tutorialImage->setVisible(false);

    tap({400, 300});
    tap({1000, 300});
    EXPECT_EQ(*brakes, 1);
    EXPECT_EQ(*throttles, 1);

    pauseGame(hud);
    tap({400, 300});
    tap({1000, 300});
    EXPECT_EQ(*brakes, 1);
    EXPECT_EQ(*throttles, 1);

    press(hud, HudLayer::kResumeTag);
    tap({400, 300});
    tap({1000, 300});
    EXPECT_EQ(*brakes, 2);
    EXPECT_EQ(*throttles, 2);
}

} // namespace
