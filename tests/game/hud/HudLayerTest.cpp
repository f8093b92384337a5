#include "HudFixture.h"
#include "RefusedKey.h"

#include "Classes/HudLayer.h"
#include "Classes/SavedKeys.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/MenuItemSprite.h"

#include <climits>
#include <filesystem>
#include <optional>

namespace
{

using HudLayerTest = HudFixture;

float timeScale()
{
    return engine::Director::getInstance()->getScheduler()->getTimeScale();
}

bool zoneHolds(const engine::Node* zone, engine::Vec2 point)
{
    const engine::Vec2 local = zone->convertToNodeSpace(point);
    const engine::Size size = zone->getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

// The counts come from the store once, at build time; the slow-motion button starts disabled
// without a charge. A missing key reads as 0 in the HUD (the doubler too).
TEST_F(HudLayerTest, ShowsTheSavedCountsAndDisablesSlowMotionWithoutACharge)
{
    struct Case
    {
        const char* name;
        std::optional<int> helmets, doubler, slowMotions;
        const char* helmetText;
        const char* doublerText;
        const char* slowText;
        bool slowEnabled;
    };
    const Case cases[] = {
        {"fresh player", std::nullopt, std::nullopt, std::nullopt, "0", "0", "0", false},
        {"bought everything", 3, 2, 4, "3", "2", "4", true},
        {"slow motions spent", 1, 1, 0, "1", "1", "0", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.helmets)
        {
            SavedKeys::set(SavedKeys::avalhelemet, *c.helmets);
            SavedKeys::set(SavedKeys::avaldoubler, *c.doubler);
            SavedKeys::set(SavedKeys::avalslowmotions, *c.slowMotions);
        }
        HudLayer* hud = runHud();
        EXPECT_EQ(hud->helmetLabel->getString(), c.helmetText);
        EXPECT_EQ(hud->doublerLabel->getString(), c.doublerText);
        EXPECT_EQ(hud->slowMotionLabel->getString(), c.slowText);
        EXPECT_EQ(hud->distanceLabel->getString(), "0");
        EXPECT_EQ(hud->slowMotionButton->isEnabled(), c.slowEnabled);
        EXPECT_TRUE(hud->slowMotionButton->isVisible());
    }
}

// The ride hangs its brake and accelerator listeners on the two halves: between them they
// cover the whole screen and meet at the middle; the tutorial picture lies over both, on top.
TEST_F(HudLayerTest, TouchZonesSplitTheScreenAtTheMiddle)
{
    HudLayer* hud = runHud();
    struct Case
    {
        engine::Vec2 point;
        bool left, right;
    };
    const Case cases[] = {
        {{1, 1}, true, false},      {{639, 719}, true, false}, {{641, 1}, false, true},
        {{1279, 719}, false, true}, {{-1, 300}, false, false}, {{1281, 300}, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(zoneHolds(hud->leftTouchZone, c.point), c.left);
        EXPECT_EQ(zoneHolds(hud->rightTouchZone, c.point), c.right);
    }
    EXPECT_TRUE(zoneHolds(hud->tutorialImage, {500, 360}));
    EXPECT_TRUE(zoneHolds(hud->tutorialImage, {780, 360}));
    EXPECT_GT(hud->tutorialImage->getLocalZOrder(), hud->leftTouchZone->getLocalZOrder());
}

// One press: half speed for one second of scaled time, which is two seconds of real time, with
// the charge spent and saved at the press. A second press inside the slow motion spends nothing.
TEST_F(HudLayerTest, SlowMotionRunsOneScaledSecondOverTwoRealSecondsAndSpendsOneCharge)
{
    SavedKeys::set(SavedKeys::avalslowmotions, 2);
    SavedKeys::set(SavedKeys::useslowmo, 5);
    HudLayer* hud = runHud();
    ScaledClock clock(hud);

    tapNode(hud->slowMotionButton);
    EXPECT_FLOAT_EQ(timeScale(), 0.5f);
    EXPECT_FALSE(hud->slowMotionButton->isEnabled());
    EXPECT_EQ(hud->slowMotionLabel->getString(), "1");
    EXPECT_EQ(SavedKeys::get(SavedKeys::avalslowmotions), 1);
    EXPECT_EQ(SavedKeys::get(SavedKeys::useslowmo), 6);
    EXPECT_EQ(hud->slowMotionUses, 6);

    tapNode(hud->slowMotionButton);
    EXPECT_EQ(hud->slowMotionCount, 1);
    EXPECT_EQ(SavedKeys::get(SavedKeys::avalslowmotions), 1);
    EXPECT_EQ(SavedKeys::get(SavedKeys::useslowmo), 6);

    // The press happened before the frame of the first tap; count real frames from there.
    const float scaledAtPress = clock.seconds - 0.5f * kFrameSeconds;
    int realFrames = 1;
    while (timeScale() < 1.0f && realFrames < 400)
    {
        frames(1);
        ++realFrames;
    }
    EXPECT_NEAR(realFrames * kFrameSeconds, 2.0f, 1.5f * kFrameSeconds);
    EXPECT_NEAR(clock.seconds - scaledAtPress, 1.0f, 1.5f * kFrameSeconds);
    EXPECT_TRUE(hud->slowMotionButton->isEnabled());

    // The second charge is still there and works.
    tapNode(hud->slowMotionButton);
    EXPECT_FLOAT_EQ(timeScale(), 0.5f);
    EXPECT_EQ(SavedKeys::get(SavedKeys::avalslowmotions), 0);
    EXPECT_EQ(SavedKeys::get(SavedKeys::useslowmo), 7);
}

// A running total of uses already at the top of the int range stays there: one more use must
// not turn it negative, which would fail every slow-motion task for good.
TEST_F(HudLayerTest, UsesAtTheTopOfTheRangeStayThere)
{
    SavedKeys::set(SavedKeys::avalslowmotions, 1);
    SavedKeys::set(SavedKeys::useslowmo, INT_MAX);
    HudLayer* hud = runHud();
    tapNode(hud->slowMotionButton);
    EXPECT_EQ(SavedKeys::get(SavedKeys::useslowmo), INT_MAX);
    EXPECT_EQ(hud->slowMotionUses, INT_MAX);
    EXPECT_EQ(SavedKeys::get(SavedKeys::avalslowmotions), 0);
}

// A use and the charge it spends are saved together: when the store refuses either, neither the
// total of uses nor the charges change.
TEST_F(HudLayerTest, AUseIsSavedWithItsChargeOrNotAtAll)
{
    for (const char* refused : {"useslowmo", "avalslowmotions"})
    {
        SCOPED_TRACE(refused);
        TearDown();
        SetUp();
        SavedKeys::set(SavedKeys::avalslowmotions, 2);
        SavedKeys::set(SavedKeys::useslowmo, 5);
        HudLayer* hud = runHud();
        RefusedKey failing(refused);
        tapNode(hud->slowMotionButton);
        EXPECT_EQ(SavedKeys::get(SavedKeys::useslowmo), 5);
        EXPECT_EQ(SavedKeys::get(SavedKeys::avalslowmotions), 2);
    }
}

// After the last charge the button comes back enabled, shows 0, and a press does nothing.
TEST_F(HudLayerTest, TheLastChargeLeavesAnEnabledButtonThatDoesNothing)
{
    SavedKeys::set(SavedKeys::avalslowmotions, 1);
    HudLayer* hud = runHud();
    tapNode(hud->slowMotionButton);
    seconds(2.1f);
    ASSERT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_TRUE(hud->slowMotionButton->isEnabled());
    EXPECT_EQ(hud->slowMotionLabel->getString(), "0");

    tapNode(hud->slowMotionButton);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(hud->slowMotionLabel->getString(), "0");
    EXPECT_EQ(SavedKeys::get(SavedKeys::avalslowmotions), 0);
    EXPECT_EQ(SavedKeys::get(SavedKeys::useslowmo), 1);
    EXPECT_FALSE(engine::Director::getInstance()->getScheduler()->isScheduled(hud, "setdefaultsacletime"));
}

// Across rides the running total only grows and the charges only fall, one per use. Leaving a
// ride in the middle of a slow motion keeps it spent, and the next screen runs at full speed.
TEST_F(HudLayerTest, UsesAddUpAcrossRidesAndLeavingDuringASlowMotionKeepsItSpent)
{
    SavedKeys::set(SavedKeys::avalslowmotions, 3);
    HudLayer* first = runHud();
    tapNode(first->slowMotionButton);
    seconds(0.5f);
    ASSERT_FLOAT_EQ(timeScale(), 0.5f);

    engine::Scene* next = engine::Scene::create();
    HudLayer* second = HudLayer::create();
    next->addChild(second);
    engine::Director::getInstance()->replaceScene(next);
    frames(1);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(second->slowMotionCount, 2);
    EXPECT_EQ(second->slowMotionLabel->getString(), "2");

    tapNode(second->slowMotionButton);
    EXPECT_EQ(SavedKeys::get(SavedKeys::avalslowmotions), 1);
    EXPECT_EQ(SavedKeys::get(SavedKeys::useslowmo), 2);
}

// Every picture missing: the HUD is still whole, its labels can be written, the ride's touch
// zones still cover their halves, and without its layout the ride simply cannot be paused.
TEST_F(HudLayerTest, BuildsWithoutAnyAssetsAndThenCannotBePaused)
{
    const std::filesystem::path empty = m_dir / "no-assets";
    std::filesystem::create_directories(empty);
    engine::FileUtils::getInstance()->setAssetsRoot(empty.string());
    engine::TextureCache::getInstance()->removeAllTextures();

    HudLayer* hud = runHud();
    hud->distanceLabel->setString("12");
    hud->helmetLabel->setString("1");
    EXPECT_TRUE(zoneHolds(hud->leftTouchZone, {320, 360}));
    EXPECT_TRUE(zoneHolds(hud->rightTouchZone, {960, 360}));
    EXPECT_FALSE(zoneHolds(hud->rightTouchZone, {320, 360}));
    EXPECT_GT(hud->tutorialImage->getContentSize().width, 0.0f);
    EXPECT_EQ(hud->pauseOverlay, nullptr);
    EXPECT_FALSE(hud->pauseButton->isVisible());

    hud->menuCloseCallback(hud->pauseButton);
    seconds(1.0f);
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());
}

} // namespace
