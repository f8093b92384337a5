#include "HudFixture.h"

#include "Classes/GamePlayLoad.h"
#include "Classes/MainScene.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace
{

using GamePlayLoadTest = HudFixture;

// The loading picture and its label are drawn in at least one frame before the ride is built;
// the ride follows 0.1 s later, with no transition.
TEST_F(GamePlayLoadTest, DrawsThePictureAndLabelBeforeTheRideReplacesIt)
{
    engine::Director* director = engine::Director::getInstance();
    run(GamePlayLoad::createScene());
    GamePlayLoad* screen = runningLayer<GamePlayLoad>();
    ASSERT_NE(screen, nullptr);

    const engine::Sprite* picture = nullptr;
    const engine::Label* label = nullptr;
    for (engine::Node* child : screen->getChildren())
    {
        picture = picture ? picture : dynamic_cast<engine::Sprite*>(child);
        label = label ? label : dynamic_cast<engine::Label*>(child);
    }
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(picture->getTexture(), engine::TextureCache::getInstance()->getTextureForKey("blurbg.jpg"));
    EXPECT_NE(picture->getTexture(), nullptr);
    EXPECT_EQ(picture->getPosition(), engine::Vec2(640, 360));
    EXPECT_EQ(label->getString(), "Loading...");
    EXPECT_EQ(label->getFontSize(), 50.0f);
    EXPECT_EQ(label->getPosition(), engine::Vec2(640, 144));
    EXPECT_NE(label->getTexture(), nullptr);

    // Frames drawn while the loading screen is the one on screen, each with both quads in it.
    unsigned long long drawnWhileLoading = 0;
    int framesUntilRide = 0;
    while (runningLayer<MainScene>() == nullptr && framesUntilRide < 60)
    {
        ASSERT_FALSE(director->isTransitionUnderway());
        ASSERT_NE(runningLayer<GamePlayLoad>(), nullptr);
        const unsigned long long before = director->getDrawnFrames();
        frames(1);
        ++framesUntilRide;
        if (director->getDrawnFrames() > before && runningLayer<GamePlayLoad>())
        {
            ++drawnWhileLoading;
            EXPECT_GE(director->getRenderer()->getLastFrameStats().commands, 2u);
        }
    }
    EXPECT_GE(drawnWhileLoading, 1u);
    EXPECT_GE(framesUntilRide * kFrameSeconds, GamePlayLoad::kRideDelaySeconds - kFrameSeconds);
    EXPECT_LE(framesUntilRide * kFrameSeconds, GamePlayLoad::kRideDelaySeconds + 2 * kFrameSeconds);
    EXPECT_NE(runningLayer<MainScene>(), nullptr);
    EXPECT_EQ(runningLayer<GamePlayLoad>(), nullptr);
}

} // namespace
