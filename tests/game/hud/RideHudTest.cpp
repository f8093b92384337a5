#include "HudFixture.h"

#include "Classes/HudLayer.h"
#include "Classes/MainSceneView.h"
#include "Classes/SavedKeys.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/MenuItemSprite.h"


#include <box2d/box2d.h>


namespace
{

// The HUD inside a real ride: the ride's own layers, monster and terrain from the shipped assets,
// driven by taps on the HUD's nodes.
class RideHudTest : public HudFixture
{
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        MainScene::setnextbike(0);
        engine::FileUtils* files = engine::FileUtils::getInstance();
        for (const char* rig : {"improvebike.json", "monster_7.json"})
        {
            ASSERT_FALSE(files->fullPathForFilename(rig).empty()) << "the shipped rig " << rig << " is missing";
        }
    }

    void startRide()
    {
        run(MainScene::createScene());
        ride = runningLayer<MainScene>();
        hud = runningLayer<HudLayer>();
        ASSERT_NE(ride, nullptr);
        ASSERT_NE(hud, nullptr);
        ASSERT_NE(ride->view().chassis(), nullptr);
    }

    bool stepping() const
    {
        return engine::Director::getInstance()->getScheduler()->isUpdateScheduled(ride);
    }

    MainScene* ride = nullptr;
    HudLayer* hud = nullptr;
};

// The first ride's tutorial is drawn over the pause panel, so it steps aside while the panel is
// open; after resume it is back and its tap still ends the tutorial (the ride shows the hint).
TEST_F(RideHudTest, TheTutorialStepsAsideForThePausePanelAndStillWorksAfterResume)
{
    startRide();
    ASSERT_TRUE(hud->tutorialImage->isVisible());
    pauseGame(hud);
    EXPECT_FALSE(hud->tutorialImage->isVisible());
    tap(centreOf(hud->tutorialImage));
    EXPECT_FALSE(SavedKeys::get(SavedKeys::tutorial));

    tapNode(hud->pausePanel->getChildByTag(HudLayer::kResumeTag));
    ASSERT_TRUE(hud->tutorialImage->isVisible());
    tapNode(hud->tutorialImage);
    EXPECT_FALSE(hud->tutorialImage->isVisible());
    EXPECT_TRUE(SavedKeys::get(SavedKeys::tutorial));
    ASSERT_NE(ride->view().hint(), nullptr);
    EXPECT_TRUE(ride->view().hint()->isVisible());
}

// Restart from the paused ride, in the middle of a slow motion: a new ride with its own HUD, at
// full speed and running, with the charge spent.
TEST_F(RideHudTest, RestartBuildsAFreshRideAtFullSpeed)
{
    SavedKeys::set(SavedKeys::tutorial, true);
    SavedKeys::set(SavedKeys::avalslowmotions, 1);
    startRide();
    tap({1100, 100});
    seconds(1.0f);
    tapNode(hud->slowMotionButton);
    pauseGame(hud);

    const engine::RefPtr<MainScene> oldRide(ride);
    const engine::RefPtr<HudLayer> oldHud(hud);
    tapNode(hud->pausePanel->getChildByTag(HudLayer::kRestartTag));
    startRide();
    EXPECT_NE(ride, oldRide.get());
    EXPECT_NE(hud, oldHud.get());
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());
    EXPECT_FLOAT_EQ(engine::Director::getInstance()->getScheduler()->getTimeScale(), 1.0f);
    EXPECT_EQ(ride->view().distance(), 0);
    EXPECT_TRUE(ride->view().helmetready());
    EXPECT_EQ(hud->slowMotionCount, 0);
    EXPECT_FALSE(hud->slowMotionButton->isEnabled());
    EXPECT_TRUE(stepping());
}

} // namespace
